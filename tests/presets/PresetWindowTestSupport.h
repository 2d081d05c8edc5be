#pragma once
// The preset window suites: a shown owner window, a per-test home and data folder, an owner
// of presets that names them through the name question, and input at the window's controls.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "controls/edit/REdit.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/text/REditTextDialog.h"
#include "foundation/RException.h"
#include "io/RFile.h"
#include "presets/RPresetFile.h"
#include "presets/RPresetManager.h"
#include "presets/RPresetWindow.h"
#include "support/TempFolder.h"

inline RString Text(const std::string& text)
{
  return RFile::FromSystemPath(text.c_str());
}

inline void WriteTextFile(const std::filesystem::path& path, const std::string& content)
{
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadTextFile(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline RXmlItem* AppendElement(RXmlItem& parent, const char* name)
{
  auto* child = new RXmlItem;
  parent.AppendChild(child);
  child->name = RString(name);
  return child;
}

// Keeps its settings as attribute "v"; names new presets through the question unless told
// not to, and then lists them by "v". A preset named "Gone" gets no row.
struct RWindowTestOwner
{
  bool LoadPreset(RXmlItem& element, RControl*)
  {
    loaded.push_back(Utf8(element.GetAttribute("name", RString("-"))) + "=" +
                     Utf8(element.GetAttribute("v", RString())));
    return true;
  }
  bool StorePreset(RXmlItem& element, int32_t count, RControl* parent, bool keepName)
  {
    storedCounts.push_back(count);
    if (names && !AskNewPresetName(element, count, parent, keepName))
      return false;
    element.SetAttribute("v", settings);
    return true;
  }
  bool CreatePresetIcon(RXmlItem& element, RSharedContentData& content, RControl* control)
  {
    if (element.GetAttribute("name", RString()) == RString("Gone"))
      return false;
    if (names)
      return GetPresetDisplayName(element, content, control);
    content = RSharedContentData(element.GetAttribute("v", RString("?")), 24);
    return true;
  }

  bool names = true;
  RString settings = "now";
  std::vector<std::string> loaded;
  std::vector<int32_t> storedCounts;
};

// The folder as text: presets as name=v (expanded first), folders as [Name: ...].
inline std::string Describe(const RXmlItem& folder)
{
  std::string text;
  for (RXmlItem* child : folder.GetSubItems())
  {
    if (!text.empty())
      text += " ";
    if (RString::CompareNoCase(child->name, RString("Directory")) == 0)
    {
      const std::string inside = Describe(*child);
      text += "[" + Utf8(child->GetAttribute("Name", RString("?"))) + ":" + (inside.empty() ? "" : " " + inside) + "]";
    }
    else if (RString::CompareNoCase(child->name, RString("preset")) == 0)
    {
      RXmlItem plain;
      ExpandPreset(*child, plain);
      text += Utf8(plain.GetAttribute("name", RString("-"))) + "=" + Utf8(plain.GetAttribute("v", RString()));
    }
    else
      text += "<" + Utf8(child->name) + ">";
  }
  return text;
}

class RPresetWindowTest : public RDialogTest
{
protected:
  void SetUp() override
  {
    const char* home = std::getenv("HOME");
    savedHome = home ? home : "";
    ::setenv("HOME", homeFolder.GetPath().c_str(), 1);
    RDialogTest::SetUp();
    // Wide enough that the preset window, owned by it, opens beside it at full size.
    window->SetSize(300, 200);
    folder = Utf8(RFile::GetSystemPath(RFile::kUserData));
    std::filesystem::create_directories(folder);
    manager.owner = &owner;
    manager.name = "RTest";
  }
  void TearDown() override
  {
    delete manager.presetWindow;
    manager.presetWindow = nullptr;
    Pump();
    RDialogTest::TearDown();
    ::setenv("HOME", savedHome.c_str(), 1);
  }

  std::filesystem::path File() const { return std::filesystem::path(folder) / "RTestpresets.xml"; }
  void WriteFile(const std::string& markup) { WriteTextFile(File(), markup); }
  // The family's preset file holding the body in its root element.
  void WritePresetFile(const char* family, const std::string& body)
  {
    const std::string root = std::string(family) + "presets";
    WriteTextFile(std::filesystem::path(folder) / (root + ".xml"), "<" + root + ">" + body + "</" + root + ">");
  }
  // The preset file as text; "missing" without one.
  std::string FileContent() const
  {
    if (!std::filesystem::exists(File()))
      return "missing";
    RXmlItem tree;
    tree.LoadFromFile(Text(File().string()));
    return Describe(tree);
  }

  RPresetWindow* Open()
  {
    RPresetWindow* shown = manager.ShowPresetWindow(window.get());
    Pump();
    return shown;
  }
  // Clicks a point of a control of a top-level window and runs what follows.
  void ClickIn(RControl* top, RControl* control, int32_t x, int32_t y, bool twice = false)
  {
    RWin32TestDriver::AdvanceClock(600);
    RECT r{};
    GetWindowRect(HandleOf(top), &r);
    const int32_t sx = r.left + control->windowX + x, sy = r.top + control->windowY + y;
    RWin32TestDriver::Click(RWin32TestDriver::Left, sx, sy);
    if (twice)
      RWin32TestDriver::Click(RWin32TestDriver::Left, sx, sy);
    Pump();
  }
  void Click(RControl* top, RControl* control) { ClickIn(top, control, control->width / 2, control->height / 2); }
  // Clicks a button of the preset window; the steps answer the windows it opens.
  void Press(RPresetWindow* shown, RButton* button, std::vector<RDialogScript::Step> steps = {})
  {
    if (!steps.empty())
    {
      script.Start(window.get(), std::move(steps));
      script.Ignore(shown);
    }
    Click(shown, button);
    Pump();
    EXPECT_TRUE(script.Done());
  }
  static RButton* FolderButton(RPresetWindow* shown, const char* name)
  {
    return static_cast<RButton*>(FindNamed(shown->folderTree, name));
  }
  static RButton* ListButton(RPresetWindow* shown, const char* name)
  {
    return static_cast<RButton*>(FindNamed(shown->presetList, name));
  }
  // Clicks the row of the folder tree that shows the node.
  void ClickFolder(RPresetWindow* shown, RPresetTreeItem* node)
  {
    RRectangle row;
    ASSERT_GE(shown->folderTree->GetItemRect(node, row), 0);
    ClickIn(shown, shown->folderTree, row.x1 + 40, (row.y1 + row.y2) / 2);
  }
  void ClickRow(RPresetWindow* shown, int32_t index, bool twice = false)
  {
    const RRectangle row = shown->presetList->GetItemRect(index);
    ClickIn(shown, shown->presetList, row.x1 + 8, (row.y1 + row.y2) / 2, twice);
  }
  static std::vector<std::string> Rows(RPresetWindow* shown)
  {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < shown->presetList->GetItemCount(); ++i)
      rows.push_back(Utf8(shown->presetList->GetItem(i)->content.GetText()));
    return rows;
  }

  // Steps that answer one window. Their input is only queued: the dialog's own loop takes it
  // after the step, so a window that follows is there for the next step.
  static void ClickLater(RControl* dialog, const char* name) { RDialogScript::ClickLater(dialog, name); }
  static RDialogScript::Step Typing(const char* text, std::string* proposed = nullptr)
  {
    return [text, proposed](RControl* d) {
      auto* dialog = dynamic_cast<REditTextDialog*>(d);
      ASSERT_NE(dialog, nullptr);
      if (proposed)
        *proposed = Utf8(dialog->editor->GetText());
      // The proposal starts selected: typing replaces it, a backspace empties the field.
      if (*text)
        for (const char* c = text; *c; ++c)
          RWin32TestDriver::TypeCharacter(char16_t(*c));
      else
      {
        RWin32TestDriver::KeyDown(VK_BACK);
        RWin32TestDriver::KeyUp(VK_BACK);
      }
      ClickLater(d, "Ok");
    };
  }
  static RDialogScript::Step Accepting()
  {
    return [](RControl* d) {
      ASSERT_NE(dynamic_cast<REditTextDialog*>(d), nullptr);
      ClickLater(d, "Ok");
    };
  }
  static RDialogScript::Step Cancelling(std::string* proposed = nullptr)
  {
    return [proposed](RControl* d) {
      auto* dialog = dynamic_cast<REditTextDialog*>(d);
      ASSERT_NE(dialog, nullptr);
      if (proposed)
        *proposed = Utf8(dialog->editor->GetText());
      ClickLater(d, "Cancel");
    };
  }
  // "Button" is Yes (or Close), "Button2" No; the message goes to the text when given.
  static RDialogScript::Step Answering(const char* button, std::string* message = nullptr)
  {
    return [button, message](RControl* d) {
      auto* box = dynamic_cast<RMessageDialogWindow*>(d);
      ASSERT_NE(box, nullptr);
      if (message)
        *message = Utf8(box->info->GetContent().GetText());
      ClickLater(d, button);
    };
  }

  TempFolder homeFolder{"kelvane-presetwin"};
  std::string savedHome;
  std::string folder;
  RWindowTestOwner owner;
  RPresetManagerT<RWindowTestOwner> manager;
};
