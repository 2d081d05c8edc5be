#pragma once
// A small style for the window-system tests: flat colours by kind and draw state, a caption
// band of 20 pixels on windows, and one cursor bitmap per standard cursor.

#include <memory>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawer.h"
#include "graphics/font/RAlphaMask.h"
#include "graphics/gdi/RCursor.h"
#include "windowing/control/RControl.h"
#include "windowing/control/RControlRenderer.h"

class RTestStyle : public RStyle
{
public:
  // The font of every index; none by default.
  RFont* font = nullptr;
  static constexpr int32_t CaptionHeight = 20;

  RTestStyle()
  {
    for (int32_t i = 0; i < RStdCursorCount; ++i)
    {
      cursors[i] = std::make_unique<RCursor>();
      cursors[i]->bitmap = new RBitmap;
      cursors[i]->bitmap->Create(4, 4);
      cursors[i]->bitmap->Fill(RColor(uint8_t(i * 10), 0, 0, 255));
    }
  }

  // The colour a control of the kind is painted with in the state.
  static RColor ColorFor(int32_t kind, uint8_t state)
  {
    if (kind == ControlTypeWindow)
      return RColor(40, 40, 60);
    if (kind == ControlTypePanel)
      return RColor(80, 80, 120);
    if (state & RDrawStateClicked)
      return RColor(250, 250, 0);
    if (state & RDrawStateFocused)
      return RColor(60, 200, 60);
    return RColor(200, 60, 60);
  }

  // The native cursor made for the kind, or null before it was shown.
  HCURSOR NativeCursor(int32_t kind)
  {
    auto* native = static_cast<RWin32Cursor*>(cursors[kind]->tags.GetObject(RCursor::NativeCursorTag));
    return native ? native->GetHandle() : nullptr;
  }

  RStyleInfo& GetInfo(RStyleInfo& info) override
  {
    info.name = "RTestStyle";
    return info;
  }
  void LoadDefinition(RStream&) override {}
  void SaveDefinition(RStream&) override {}
  void Init(RWindows* owner) override
  {
    RStyle::Init(owner);
    auto* made = new RRenderer_RBitmap;
    made->SetWindows(owner);
    SetRenderer(made);
  }
  RBitmap* GetStdIcon(int32_t, RControl*, uint8_t) override { return nullptr; }
  RBitmap* GetStdBitmap(int32_t, RControl*, uint8_t) override { return nullptr; }
  RFont* GetStdFont(int32_t, RControl*, uint8_t) override { return font; }
  RCursor* GetStdCursor(int32_t cursor, RControl*, uint8_t) override
  {
    return cursor >= 0 && cursor < RStdCursorCount ? cursors[cursor].get() : nullptr;
  }
  RColor GetStdColor(int32_t, RControl*, uint8_t) override { return RColor(255, 255, 255); }
  int32_t GetStdValue(int32_t value) override { return value == 10 ? 255 : value == 11 ? 128 : 0; }
  void AdjustClientRectangle(RControl*, RRectangle&) override {}
  int32_t AddFrame(RControl*, bool, int32_t size) override { return size; }
  int32_t SubtractFrame(RControl*, bool, int32_t size) override { return size; }
  void GetControlRectangles(RControl* control, RRectangle& inner, RRectangle& client) override
  {
    inner = RRectangle{0, 0, control->GetDisplayWidth() - 1, control->GetDisplayHeight() - 1};
    client = inner;
    if (control->controlType == ControlTypeWindow && control->captionType != CaptionNone)
      client.y1 = CaptionHeight;
  }
  bool HitTest(RControl* control, int32_t x, int32_t y) override
  {
    x -= control->windowX;
    y -= control->windowY;
    return x >= 0 && y >= 0 && x < control->GetDisplayWidth() && y < control->GetDisplayHeight();
  }
  bool IsInCaption(RControl* control, int32_t, int32_t y) override
  {
    return control->captionType != CaptionNone && y >= 0 && y < CaptionHeight;
  }
  void GetMinimalClientSize(RControl*, int32_t& width, int32_t& height) override { width = height = 0; }
  void GetDefaultSize(RControl*, int32_t& width, int32_t& height) override { width = height = 20; }
  void GetCaptionSize(RControl*, int32_t& width, int32_t& height) override
  {
    width = 0;
    height = CaptionHeight;
  }
  RButton* GetSpecialCaptionButton(RControl*, RCaptionButton*) override { return nullptr; }
  // The caption that GetControlRectangles reserves above a window's client area.
  void GetFrameSize(RControl* control, int32_t clientWidth, int32_t clientHeight, int32_t& width, int32_t& height,
                    int32_t) override
  {
    width = clientWidth;
    height = clientHeight;
    if (control->controlType == ControlTypeWindow && control->captionType != CaptionNone)
      height += CaptionHeight;
  }
  void InitControl(RControl*) override {}
  int32_t PreprocessControlEvent(RControl*, RSystemEvent*) override { return 0; }
  void DrawControl(RControl* control, RDrawer& drawer) override
  {
    ++drawCount;
    drawer.FillRectangle(RRectangle{0, 0, control->GetDisplayWidth() - 1, control->GetDisplayHeight() - 1},
                         ColorFor(control->controlType, control->GetDrawState()), ColorOpCopy);
  }
  void ReleaseControl(RControl*) override { ++releaseCount; }
  void ApplyPressedOffset(RControl*, RRectangle&) override {}
  double TrackerPositionToValue(RControl*, int32_t) override { return 0; }
  RRectangle GetTrackerValueButtonRectangle(RControl*) override { return RRectangle{0, 0, -1, -1}; }
  int32_t ProcessScrollBarMouse(RControl*, RSystemEvent*) override { return 0; }
  int32_t GetScrollBarCursor(RControl*, int32_t, int32_t, int32_t) override { return 0; }
  void DrawItemCheckBox(RControl*, RDrawer&, uint8_t, RRectangle) override {}
  void DrawItemSelection(RControl*, RDrawer&, RRectangle, uint8_t, uint8_t) override {}
  void DrawTreeExpandBox(RControl*, RDrawer&, RRectangle, int32_t, int32_t, uint8_t) override {}
  void DrawTreeLines(RControl*, RDrawer&, int32_t, int32_t, int32_t, int32_t) override {}
  void DrawTab(RControl*, RDrawer&, RRectangle, uint8_t) override {}
  void DrawMenuBarItem(RControl*, RDrawer&, RRectangle, uint8_t, uint8_t) override {}
  void DrawSplitterBar(RControl*, RDrawer&, RRectangle, int32_t, uint8_t) override {}
  // With a shape width set, windows take the shape of their left shapeWidth columns.
  void GetWindowAlphaMask(RControl* window, RAlphaMask& mask) override
  {
    if (shapeWidth <= 0)
      return;
    mask.Create(window->GetDisplayWidth(), window->GetDisplayHeight());
    for (int32_t y = 0; y < window->GetDisplayHeight(); ++y)
      for (int32_t x = 0; x < shapeWidth && x < window->GetDisplayWidth(); ++x)
        mask.SetValue(x, y, 255);
  }

  int32_t drawCount = 0;
  int32_t shapeWidth = 0;
  int32_t releaseCount = 0;

private:
  std::unique_ptr<RCursor> cursors[RStdCursorCount];
};
