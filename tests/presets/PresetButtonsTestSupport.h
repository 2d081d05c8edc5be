#pragma once
// A window in the generated default style with the caption rows of the textured style, over
// a temporary home, and clicks on caption buttons through the window server.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "controls/button/RButton.h"
#include "controls/caption/RCaptionButtonRow.h"
#include "dialogs/richtext/RSTML.h"
#include "io/RFile.h"
#include "presets/RPluginPresetManagers.h"
#include "support/TempFolder.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/styles/GeneratedStylesSupport.h"

// HOME points into a temporary folder for the test's life, without XDG folders.
class TemporaryHome : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (const char* name : kVariables)
    {
      const char* value = std::getenv(name);
      saved.push_back(value ? std::make_pair(true, std::string(value)) : std::make_pair(false, std::string()));
      ::unsetenv(name);
    }
    ::setenv("HOME", home.GetPath().c_str(), 1);
  }
  void TearDown() override
  {
    for (size_t i = 0; i < std::size(kVariables); ++i)
      if (saved[i].first)
        ::setenv(kVariables[i], saved[i].second.c_str(), 1);
      else
        ::unsetenv(kVariables[i]);
  }
  static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
  TempFolder home{"kelvane-presets"};
  std::vector<std::pair<bool, std::string>> saved;
};

class RPresetCaptionTest : public TemporaryHome
{
protected:
  RPresetNameQuestion savedQuestion = nullptr;
  using Driver = RWin32TestDriver;
  struct Pictures : RWindowSystemTest
  {
    using RWindowSystemTest::SaveWindowPicture;
  };

  void SetUp() override
  {
    TemporaryHome::SetUp();
    std::filesystem::create_directories(Utf8(RFile::GetSystemPath(RFile::kUserData)));
    Driver::Reset();
    Driver::SetVirtualClock(1000);
    RSTML::RegisterAsContentDocument();
    module = std::make_unique<RWindowsModule>();
    style = new GeneratedStyles::ValuedStyle;
    ASSERT_EQ(GeneratedStyles::Load(*style, GeneratedStyles::Default), "");
    RWindows::CreateWindows(module.get(), style, nullptr);
    RCaptionButtonRow::Install();
    window = std::make_unique<RTestWindow>(WindowX, WindowY, 460, 220);
    // No name question unless a test answers it.
    savedQuestion = presetNameQuestion;
    presetNameQuestion = nullptr;
  }
  void TearDown() override
  {
    presetNameQuestion = savedQuestion;
    window.reset();
    module.reset();
    REventProcessor::Global().DispatchEvents();
    Driver::Reset();
    RTexturedStyle::SetCaptionRow(nullptr);
    TemporaryHome::TearDown();
  }
  void Show(RControl* top = nullptr)
  {
    (top ? top : window.get())->ShowWindow();
    Pump();
  }
  void Pump()
  {
    for (int32_t i = 0; i < 30 && RWindows::Get()->GetWindowSystem()->ProcessMessages(nullptr) > 0; ++i)
    {
    }
    // A drain runs what was queued when it began; events that post events take more rounds.
    for (int32_t i = 0; i < 100000 && REventProcessor::Global().DispatchEvents(); ++i)
    {
    }
  }
  void WritePresetFile(const char* family, const std::string& body)
  {
    const std::string name = std::string(family) + "presets";
    std::ofstream(std::filesystem::path(Utf8(RFile::GetSystemPath(RFile::kUserData))) / (name + ".xml"), std::ios::binary)
        << "<" << name << ">" << body << "</" << name << ">";
  }
  RButton* ButtonOf(RControl* control, const char* identifier)
  {
    for (RCaptionButton* b : control->captionButtons)
      if (b->GetIdentifier() == RString(identifier))
        return style->GetSpecialCaptionButton(control, b);
    return nullptr;
  }
  // A click on the caption button of the control, optionally with Ctrl held.
  void Click(RControl* control, const char* identifier, bool ctrl = false)
  {
    RButton* button = ButtonOf(control, identifier);
    ASSERT_NE(button, nullptr) << identifier;
    POINT p{button->windowX + button->GetDisplayWidth() / 2, button->windowY + button->GetDisplayHeight() / 2};
    ClientToScreen(HandleOf(control->GetWindow() ? control->GetWindow() : control), &p);
    if (ctrl)
      Driver::KeyDown(VK_CONTROL);
    Driver::AdvanceClock(1000);
    Driver::Click(Driver::Left, p.x, p.y);
    Pump();
    if (ctrl)
      Driver::KeyUp(VK_CONTROL);
    Pump();
  }
  // Identifiers of the shown caption buttons, left to right.
  std::vector<std::string> Row(RControl* control)
  {
    std::vector<std::pair<int32_t, std::string>> shown;
    for (RCaptionButton* b : control->captionButtons)
      if (RButton* button = style->GetSpecialCaptionButton(control, b); button && button->visible)
        shown.push_back({button->windowX, Utf8(b->GetIdentifier())});
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> names;
    for (auto& s : shown)
      names.push_back(s.second);
    return names;
  }
  // A picture file beside the build's styles folder.
  static std::string PicturePath(const char* name)
  {
    return (std::filesystem::path(GeneratedStyles::Folder).parent_path() / name).string();
  }

  static constexpr int32_t WindowX = 100;
  static constexpr int32_t WindowY = 100;
  std::unique_ptr<RWindowsModule> module;
  GeneratedStyles::ValuedStyle* style = nullptr;
  std::unique_ptr<RTestWindow> window;
};
