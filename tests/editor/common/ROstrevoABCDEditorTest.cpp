// ABCD morphing from the editor's "Morph" button: the pad driven by mouse presses and drags
// in the window server, the mix checked against the four stored slots, and what the host
// hears (never while the processing lock is held).

#include <array>
#include <atomic>
#include <cmath>
#include <thread>

#include "editor/common/OstrevoCommandsTestSupport.h"
#include "editor/common/ROstrevoABCDEditor.h"

namespace
{
using Morph = ROstrevoAudioEffectPlugin::ABCDEditor;

// Half a step of Delay: the mix lands on the nearest whole sample.
constexpr double DelayTolerance = 0.5 / 64 + 1e-9;

// What the host heard while the morph ran, and whether the processing lock was free then.
ROstrevoAudioEffectPlugin* watched = nullptr;
std::atomic<int32_t> automated{0};
std::atomic<int32_t> automatedUnderLock{0};

VstIntPtr WatchingHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
  if (opcode == audioMasterAutomate && watched != nullptr)
  {
    ++automated;
    // The audio thread's view: another thread tries the lock.
    std::thread audio([] {
      if (watched->processingLock.Acquire(0) == 0)
        watched->processingLock.Release();
      else
        ++automatedUnderLock;
    });
    audio.join();
  }
  return vst2test::RecordingHost(effect, opcode, index, value, ptr, opt);
}

class OstrevoABCDEditor : public OstrevoCommandsTest
{
protected:
  void SetUp() override
  {
    OstrevoCommandsTest::SetUp();
    // This suite's host watches the processing lock.
    Dispatch(effClose);
    plugin = new ROstrevoAudioEffectPlugin;
    plugin->Initialize(RString("RKelvane"), RString("Ostrevo"), &RAudioEffectMultiPlugin<RKelvaneAudioEffectPlugin>::Entry,
                       450, 0);
    effect = (new RAudioPluginVSTAdapter(&WatchingHost, plugin))->getAeffect();
    watched = plugin;
    automated = 0;
    automatedUnderLock = 0;
    count = plugin->totalParameterCount;
    ASSERT_GT(count, 0);
  }
  void TearDown() override
  {
    watched = nullptr;
    OstrevoCommandsTest::TearDown();
  }
  // Slots A to D get their own Delay, the product's parameter that the slots hold (an
  // integer of 65 steps: A -32, B 32, C -16, D 16 samples); then the slot to morph from is
  // chosen. Answers the four values of each parameter as the slots hold them.
  std::vector<std::array<double, 4>> FillSlots(int32_t current, bool equal = false)
  {
    std::vector<std::array<double, 4>> held(static_cast<size_t>(count));
    const double delays[4] = {0.0, 1.0, 0.25, 0.75};
    for (int32_t k = 0; k < 4; ++k)
    {
      plugin->selectedSlot = k;
      plugin->OnChangePreset();
      plugin->SetParameter(Delay, equal ? 0.625 : delays[k], 0);
      for (int32_t i = 0; i < count; ++i)
        held[size_t(i)][size_t(k)] = plugin->GetParameter(i);
    }
    plugin->selectedSlot = current;
    plugin->OnChangePreset();
    if (equal)
      plugin->SetParameter(Delay, 0.625, 0);
    return held;
  }
  std::vector<double> Parameters()
  {
    std::vector<double> values;
    for (int32_t i = 0; i < count; ++i)
      values.push_back(plugin->GetParameter(i));
    return values;
  }
  // Presses, moves and releases the left button on the pad at pad positions.
  static void Drag(RControl* pad, std::vector<RPoint2D> path)
  {
    RECT r{};
    GetWindowRect(HandleOf(pad->GetWindow()), &r);
    const int32_t left = r.left + pad->windowX;
    const int32_t top = r.top + pad->windowY;
    RWin32TestDriver::AdvanceClock(600);  // no double click
    Driver::PressButton(Driver::Left, left + path.front().x, top + path.front().y);
    pad->ProcessPendingMessages();
    for (size_t i = 1; i < path.size(); ++i)
    {
      Driver::MoveMouse(left + path[i].x, top + path[i].y);
      pad->ProcessPendingMessages();
    }
    Driver::ReleaseButton(Driver::Left, left + path.back().x, top + path.back().y);
    pad->ProcessPendingMessages();
  }
  // The morph window shown by a click on "Morph", with the steps run on it.
  void RunMorph(std::vector<RDialogScript::Step> steps)
  {
    script.Start(Editor(), std::move(steps));
    Click(FindNamed(Editor(), "Morph"));
    script.PumpUntilDone([&] { Pump(); });
    EXPECT_TRUE(script.Done());
  }
  static double Bilinear(const std::array<double, 4>& v, double x, double y)
  {
    return (1 - x) * ((1 - y) * v[0] + y * v[2]) + x * ((1 - y) * v[1] + y * v[3]);
  }

  int32_t count = 0;
};

TEST_F(OstrevoABCDEditor, PressesGiveTheBilinearMixAndCancelRestoresEverything)
{
  Open();
  const auto held = FillSlots(5);
  const std::vector<double> before = Parameters();
  struct Press
  {
    int32_t x, y;  // on the pad, from its inner corner; beyond it clamps
    double expectedX, expectedY;
  };
  RunMorph({[&](RControl* dialog) {
              auto* morph = dynamic_cast<Morph*>(dialog);
              ASSERT_NE(morph, nullptr);
              EXPECT_EQ(Utf8(morph->caption), "ABCD morphing");
              for (int32_t k = 0; k < 4; ++k)
                EXPECT_EQ(morph->values[size_t(4 * Delay + k)], held[Delay][size_t(k)]) << k;
              EXPECT_EQ(morph->positionX, 0.5);  // slot F: the centre
              EXPECT_EQ(morph->positionY, 0.5);
              EXPECT_EQ(Parameters(), before);  // opening changes nothing
              Morph::Pad* pad = morph->pad;
              ASSERT_GE(pad->width, 300);
              ASSERT_GE(pad->height, 250);
              const int32_t w = pad->width - 16;
              const int32_t h = pad->height - 16;
              const Press presses[] = {
                  {8 + w / 4, 8 + h / 5, double(w / 4) / w, double(h / 5) / h},
                  {8 + w - 3, 8 + 2, double(w - 3) / w, 2.0 / h},
                  {8 + 10, 8 + h - 1, 10.0 / w, double(h - 1) / h},
                  {2, 3, 0.0, 0.0},                           // left of and above the inner pad
                  {pad->width - 1, pad->height - 1, 1.0, 1.0},  // beyond its far corner
              };
              for (const Press& p : presses)
              {
                Drag(pad, {{p.x, p.y}});
                EXPECT_DOUBLE_EQ(morph->positionX, p.expectedX);
                EXPECT_DOUBLE_EQ(morph->positionY, p.expectedY);
                EXPECT_NEAR(plugin->GetParameter(Delay), Bilinear(held[Delay], p.expectedX, p.expectedY),
                            DelayTolerance)
                    << p.x << "," << p.y;
              }
              Drag(pad, {{8 + w * 2 / 3, 8 + h / 3}});
              dialog->Redraw();
              dialog->ProcessPendingMessages();
              SaveWindowPicture(HandleOf(dialog), (std::string(GeneratedStyles::Folder) + "/../abcd-morphing.png").c_str());
              RDialogScript::ClickNamed(dialog, "cancelbutton");
            }});
  EXPECT_EQ(Parameters(), before);
  EXPECT_EQ(plugin->currentSlot, 5);
  EXPECT_GT(automated.load(), 0);
  EXPECT_EQ(automatedUnderLock.load(), 0);
}

TEST_F(OstrevoABCDEditor, TheHandleKeepsItsGrabAndDragsClampToTheCorners)
{
  Open();
  const auto held = FillSlots(1);  // B: the top right corner
  RunMorph({[&](RControl* dialog) {
              auto* morph = dynamic_cast<Morph*>(dialog);
              ASSERT_NE(morph, nullptr);
              EXPECT_EQ(morph->positionX, 1.0);
              EXPECT_EQ(morph->positionY, 0.0);
              Morph::Pad* pad = morph->pad;
              const RRectangle handle = pad->GetHandleRectangle();
              EXPECT_EQ(handle.x1, pad->width - 16);  // its centre on the inner pad's far edge
              EXPECT_EQ(handle.y1, 0);
              // A press on the handle, 3 pixels off its centre, does not move it.
              const int32_t grabX = handle.x1 + 8 - 3, grabY = handle.y1 + 8 + 2;
              automated = 0;
              Drag(pad, {{grabX, grabY}});
              EXPECT_EQ(morph->positionX, 1.0);
              EXPECT_EQ(morph->positionY, 0.0);
              EXPECT_EQ(automated.load(), 0);
              // Dragging it keeps the distance to the mouse.
              const int32_t w = pad->width - 16, h = pad->height - 16;
              Drag(pad, {{grabX, grabY}, {grabX - w / 2, grabY + h / 4}});
              EXPECT_NEAR(morph->positionX, 0.5, 1.0 / w);
              EXPECT_NEAR(morph->positionY, 0.25, 1.0 / h);
              // Past the bottom left of the inner pad: exactly C.
              Drag(pad, {{pad->GetHandleRectangle().x1 + 8, pad->GetHandleRectangle().y1 + 8}, {2, pad->height - 2}});  // past the inner pad
              EXPECT_EQ(morph->positionX, 0.0);
              EXPECT_EQ(morph->positionY, 1.0);
              EXPECT_EQ(plugin->GetParameter(Delay), held[Delay][2]);
              RDialogScript::ClickNamed(dialog, "okbutton");
            },
            // OK on slot B asks whether E should take the morph; Yes.
            [&](RControl* dialog) {
              ASSERT_NE(dialog, nullptr);
              EXPECT_EQ(MessageText(dialog), "");  // rich text: no plain text
              RDialogScript::ClickNamed(dialog, "Button");
            }});
  EXPECT_EQ(plugin->currentSlot, 4);
  EXPECT_EQ(plugin->selectedSlot, 4);
  EXPECT_EQ(plugin->GetParameter(Delay), held[Delay][2]);
  // B keeps its own settings.
  plugin->selectedSlot = 1;
  plugin->OnChangePreset();
  for (int32_t i = 0; i < count; ++i)
    EXPECT_EQ(plugin->GetParameter(i), held[size_t(i)][1]) << i;
  EXPECT_EQ(automatedUnderLock.load(), 0);
}

TEST_F(OstrevoABCDEditor, OkOnSlotsEToHAsksNothingAndEqualSlotsSendNothing)
{
  Open();
  FillSlots(6, true);  // G, and all four alike
  const std::vector<double> before = Parameters();
  RunMorph({[&](RControl* dialog) {
              auto* morph = dynamic_cast<Morph*>(dialog);
              ASSERT_NE(morph, nullptr);
              automated = 0;
              Drag(morph->pad, {{20, 20}, {200, 40}, {60, 250}});
              EXPECT_EQ(automated.load(), 0);
              RDialogScript::ClickNamed(dialog, "okbutton");
            },
            [&](RControl* dialog) { EXPECT_EQ(dialog, nullptr); }});
  EXPECT_EQ(plugin->currentSlot, 6);
  EXPECT_EQ(Parameters(), before);
}
TEST_F(OstrevoABCDEditor, AHostClosingTheEditorWhileTheMorphOrItsQuestionIsUpLeavesTheRestUntouched)
{
  enum class When
  {
    MorphThenOk,     // the editor closes, then OK is clicked on the closed window
    OkWithMorph,     // OK and the editor's end in one turn
    YesWithQuestion, // the question over the morph: Yes and the editor's end in one turn
  };
  struct Case
  {
    const char* what;
    When when;
    int32_t slot;  // current afterwards
  };
  const Case cases[] = {
    {"editor closed, then OK", When::MorphThenOk, 1},
    {"OK and the editor closed in one turn", When::OkWithMorph, 1},
    {"Yes on the question and the editor closed in one turn", When::YesWithQuestion, 4},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Open();
    FillSlots(1);  // B: OK asks whether E should take the morph
    // The script runs on a window of its own: the editor goes.
    RTestWindow poster(0, 0, 50, 50);
    RModalDeadline deadline(std::chrono::seconds(20));
    int32_t questions = 0;
    // As the instance's removal deletes it.
    const auto closeEditor = [&] { plugin->DestroyEditor(); };
    std::vector<RDialogScript::Step> steps{[&](RControl* dialog) {
      ASSERT_NE(dynamic_cast<Morph*>(dialog), nullptr);
      deadline.Watch(dialog);
      if (c.when == When::MorphThenOk)
      {
        closeEditor();
        RDialogScript::ClickLater(dialog, "okbutton");
        return;
      }
      RDialogScript::ClickLater(dialog, "okbutton");
      if (c.when == When::OkWithMorph)
      {
        RDialogScript::TakeInput(dialog);
        closeEditor();
      }
    }};
    if (c.when == When::YesWithQuestion)
      steps.push_back([&](RControl* dialog) {
        ASSERT_NE(dialog, nullptr);
        deadline.Watch(dialog);
        ++questions;
        RDialogScript::ClickNamed(dialog, "Button");
        closeEditor();
      });
    script.Start(&poster, std::move(steps));
    script.Ignore(Editor());
    Click(FindNamed(Editor(), "Morph"));
    script.PumpUntilDone([&] { Pump(); });
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(deadline.Stop()) << "a modal loop outlived its owner";
    EXPECT_EQ(plugin->editor, nullptr);
    EXPECT_EQ(questions, c.when == When::YesWithQuestion ? 1 : 0);
    EXPECT_EQ(plugin->currentSlot, c.slot);
    // Nothing of the morph is left open.
    for (int32_t i = 0; i < RWindows::Get()->windowList.GetCount(); ++i)
      EXPECT_FALSE(IsWindowVisible(HandleOf(RWindows::Get()->windowList[i])));
  }
}

}  // namespace
