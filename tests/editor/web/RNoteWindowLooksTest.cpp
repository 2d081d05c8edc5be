// The note and the preset submission windows in the Silver style, laid out and written as PNG
// pictures beside the build's other pictures for a look.

#include <gtest/gtest.h>

#include "controls/edit/REdit.h"
#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "editor/web/RNoteWindow.h"
#include "tests/editor/web/WebTestSupport.h"

namespace
{
using namespace WebTest;

class RNoteWindowLooksTest : public WebCommandTest
{
protected:
  // The controls lie inside the window, one below the other without overlapping.
  static void ExpectStacked(RControl& window, const std::vector<RControl*>& controls)
  {
    ExpectControlsInside(&window, &window);
    for (size_t i = 0; i < controls.size(); ++i)
    {
      EXPECT_GT(controls[i]->width, 100) << Utf8(controls[i]->GetName());
      EXPECT_GT(controls[i]->height, 10) << Utf8(controls[i]->GetName());
      if (i > 0)
      {
        EXPECT_GE(controls[i]->windowY, controls[i - 1]->windowY + controls[i - 1]->height)
            << Utf8(controls[i]->GetName());
      }
    }
  }
  // A step that writes the window's picture, checks its caption and layout, and cancels it.
  template <class Window>
  static RDialogScript::Step Look(const char* picture, const char* caption,
                                  std::function<void(Window&, RControl* info)> check)
  {
    return [=](RControl* dialog) {
      auto* window = dynamic_cast<Window*>(dialog);
      ASSERT_NE(window, nullptr);
      SaveWindowPicture(HandleOf(window), picture);
      EXPECT_EQ(Utf8(window->caption), caption);
      RControl* info = FindNamed(window, "info");
      ASSERT_NE(info, nullptr);
      check(*window, info);
      ClickOn(window->buttons.cancel);
    };
  }
};

TEST_F(RNoteWindowLooksTest, TheNoteWindowShowsTheInformationTheAddressAndTheNote)
{
  Run([&] { ContactSupport(owner.get(), owner.get(), QuickLimits()); },
      {Look<RNoteWindow>("RNoteWindow.png", "Enter your note", [](RNoteWindow& window, RControl* info) {
        ExpectStacked(window, {info, window.email, window.text, window.buttons.first});
        EXPECT_GE(window.text->height, 200);
        EXPECT_TRUE(window.email->GetText().IsEmpty());
      })});
}

TEST_F(RNoteWindowLooksTest, TheSubmissionWindowShowsTheExplanationAndFourRows)
{
  ROstrevoAudioEffectPlugin plugin;
  Run([&] { SubmitPreset(plugin, owner.get(), QuickLimits()); },
      {Look<RNoteWindowWithAttachement>(
          "RNoteWindowWithAttachement.png", "Submit preset", [](RNoteWindowWithAttachement& window, RControl* info) {
            ExpectStacked(window, {info, window.name, window.email, window.www, window.note, window.buttons.first});
          })});
}
}  // namespace
