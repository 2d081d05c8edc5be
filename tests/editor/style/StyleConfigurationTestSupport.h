#pragma once
// The product's textured style over a window server with the toolkit's services, a shown
// owner window, a script of user actions inside the modal windows and clicks on controls
// and caption buttons through the window server.

#include <filesystem>
#include <memory>
#include <string>

#include "controls/button/RButton.h"
#include "editor/RUserInterfaceServices.h"
#include "io/RFile.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/styles/GeneratedStylesSupport.h"
#include "windowing/RWindowTestSupport.h"
#include "windowing/control/RCaptionButton.h"

// The textured style with a style choice of the test's own.
class RChoosingTexturedStyle : public RTestTexturedStyle
{
public:
  void SetChoice(const RString& choice) { styleChoice = choice; }
};

class StyleConfigurationTest : public RWindowSystemTest
{
protected:
  using Driver = RWin32TestDriver;

  void SetUp() override
  {
    textured = new RChoosingTexturedStyle;
    ASSERT_EQ(Load(*textured, RString::FromText(GeneratedStyles::Folder), GeneratedStyles::Silver), "");
    StartWindows(textured, nullptr);
    std::filesystem::create_directories(Utf8(RFile::GetSystemPath(RFile::kUserData)));
    Driver::SetVirtualClock(1000);
    RInstallUserInterfaceServices();
    owner = std::make_unique<RTestWindow>(60, 60, 320, 200);
    owner->ShowWindow();
    Pump();
  }
  void TearDown() override
  {
    owner.reset();
    RWindowSystemTest::TearDown();
    RTexturedStyle::SetCaptionRow(nullptr);
  }
  // The named style of the folder with the editor's first colours.
  static std::string Load(RTestTexturedStyle& style, const RString& folder, const char* name)
  {
    return Outcome([&] {
      style.SetStylesFolder(folder);
      RXmlItem configuration;
      configuration.SetAttribute(RString("Style"), RString::FromText(name));
      for (int32_t i = 0; i < 4; ++i)
        configuration.SetAttribute(RString("maincolor") + RString::FromInteger(i),
                                   RString::FromText(GeneratedStyles::SilverColors[i]));
      style.LoadConfiguration(configuration);
    });
  }
  // A click at a point of a control of a shown window, in the control's coordinates.
  static void ClickIn(RControl* control, int32_t x, int32_t y)
  {
    RECT r{};
    GetWindowRect(HandleOf(control->GetWindow()), &r);
    Driver::AdvanceClock(600);
    Driver::Click(Driver::Left, r.left + control->windowX + x, r.top + control->windowY + y);
    control->GetWindow()->ProcessPendingMessages();
  }
  static void Key(RControl* window, int32_t vk) { RDialogScript::PressKey(window, vk); }
  // A click on the control's caption button.
  void ClickCaptionButton(RControl* control, const char* identifier)
  {
    RButton* button = nullptr;
    for (RCaptionButton* b : control->captionButtons)
      if (b->GetIdentifier() == RString(identifier))
        button = textured->GetSpecialCaptionButton(control, b);
    ASSERT_NE(button, nullptr) << identifier;
    ClickIn(button, button->GetDisplayWidth() / 2, button->GetDisplayHeight() / 2);
  }
  static std::string PicturePath(const char* name)
  {
    return (std::filesystem::path(GeneratedStyles::Folder).parent_path() / name).string();
  }
  RColor MainColorOfDefinition(int32_t index)
  {
    return HexTextToColor(
        textured->GetResources().GetIndex().GetAttribute(RString("maincolor") + RString::FromInteger(index), RString()));
  }

  RChoosingTexturedStyle* textured = nullptr;
  std::unique_ptr<RTestWindow> owner;
  RDialogScript script;
};
