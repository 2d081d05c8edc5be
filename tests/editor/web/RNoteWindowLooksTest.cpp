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
};

TEST_F(RNoteWindowLooksTest, TheNoteWindowShowsTheInformationTheAddressAndTheNote)
{
  Run([&] { ContactSupport(owner.get(), owner.get(), QuickLimits()); },
      {[&](RControl* dialog) {
        auto* window = dynamic_cast<RNoteWindow*>(dialog);
        ASSERT_NE(window, nullptr);
        SaveWindowPicture(HandleOf(window), "RNoteWindow.png");
        EXPECT_EQ(Utf8(window->caption), "Enter your note");
        RControl* info = FindNamed(window, "info");
        ASSERT_NE(info, nullptr);
        ExpectStacked(*window, {info, window->email, window->text, window->buttons.first});
        EXPECT_GE(window->text->height, 200);
        EXPECT_TRUE(window->email->GetText().IsEmpty());
        ClickOn(window->buttons.cancel);
      }});
}

TEST_F(RNoteWindowLooksTest, TheSubmissionWindowShowsTheExplanationAndFourRows)
{
  ROstrevoAudioEffectPlugin plugin;
  Run([&] { SubmitPreset(plugin, owner.get(), QuickLimits()); },
      {[&](RControl* dialog) {
        auto* window = dynamic_cast<RNoteWindowWithAttachement*>(dialog);
        ASSERT_NE(window, nullptr);
        SaveWindowPicture(HandleOf(window), "RNoteWindowWithAttachement.png");
        EXPECT_EQ(Utf8(window->caption), "Submit preset");
        RControl* info = FindNamed(window, "info");
        ASSERT_NE(info, nullptr);
        ExpectStacked(*window, {info, window->name, window->email, window->www, window->note, window->buttons.first});
        ClickOn(window->buttons.cancel);
      }});
}
}  // namespace
