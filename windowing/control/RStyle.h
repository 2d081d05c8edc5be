/*
 * Declares the interface through which controls and layouts get their look, sizes and input
 * handling. A concrete style supplies the pure virtual methods; the others have a neutral default
 * in the base. Init provides the window-system object and SetRenderer the renderer; until the
 * latter runs, the default GetDrawerProvider returns null, which callers have to expect. Layouts
 * take their spacing from the style of their first item's window.
 */
#pragma once

#include <cstdint>

#include "foundation/REnumerations.h"
#include "foundation/REventTarget.h"
#include "foundation/RRectangle.h"
#include "foundation/RString.h"
#include "graphics/RColor.h"

class RAlphaMask;
class RBitmap;
class RButton;
class RCaptionButton;
class RControl;
class RCursor;
class RDrawer;
class RFont;
class RStream;
class RWindows;
class RXmlItem;
struct RControlTree;
struct RSystemEvent;
// Only declared here, so that users of a style need not include the renderer. Code that deletes
// one needs the full definition, or its destructor would not run.
template <class Tree>
class RRenderer_RBitmapT;
using RRenderer_RBitmap = RRenderer_RBitmapT<RControlTree>;

constexpr int32_t RStdCursorCount = 14;

// Bits of a control's draw state.
enum RDrawState : uint8_t
{
  // The values combine by or: an enabled control with the focus has 1 + 2 = 3.
  RDrawStateEnabled = 1,
  RDrawStateFocused = 2,
  RDrawStateHighlighted = 4,
  RDrawStateClicked = 8,
};

// What a style tells about itself.
struct RStyleInfo
{
  int32_t first = 0;
  int32_t second = 0;
  RString name;
  RString description;
  RString notice;
};

// The look of the user interface: every control is measured, hit-tested and drawn through
// its window's style (else the default style of RWindows). Styles themselves live in a
// layer above the window system; this is the interface the window system calls.
// [GUI thread]
class RStyle : public REventTarget
{
public:
  RStyle();
  // Deletes the renderer.
  ~RStyle() override;
  // A copy would hold the same renderer pointer and delete it a second time.
  RStyle(const RStyle&) = delete;
  RStyle& operator=(const RStyle&) = delete;

  virtual RStyleInfo& GetInfo(RStyleInfo& info) = 0;
  virtual void LoadDefinition(RStream& stream) = 0;
  virtual void SaveDefinition(RStream& stream) = 0;
  // The stylesFolder member when it is set, else "RStyles" under the system path.
  virtual RString GetStylesFolder();
  virtual void LoadConfiguration(RXmlItem& configuration);
  virtual void StoreConfiguration(RXmlItem& configuration);
  // Remembers the window-system object.
  virtual void Init(RWindows* windows);
  // The base does nothing and returns false.
  virtual bool Configure(RControl* owner);
  virtual RBitmap* GetStdIcon(int32_t icon, RControl* control, uint8_t state) = 0;
  virtual RBitmap* GetStdBitmap(int32_t bitmap, RControl* control, uint8_t state) = 0;
  virtual RFont* GetStdFont(int32_t font, RControl* control, uint8_t state) = 0;
  virtual RCursor* GetStdCursor(int32_t cursor, RControl* control, uint8_t state) = 0;
  virtual RColor GetStdColor(int32_t color, RControl* control, uint8_t state) = 0;
  // Value 0 is the base gap between layout items; RLayout::GetSpacing adds the layout's own
  // spacing to it.
  virtual int32_t GetStdValue(int32_t value) = 0;
  // The base answers 255, the top of the byte's range, for every control.
  virtual uint8_t GetAlpha(RControl* control);
  virtual void AdjustClientRectangle(RControl* control, RRectangle& rectangle) = 0;
  virtual int32_t AddFrame(RControl* control, bool vertical, int32_t size) = 0;
  virtual int32_t SubtractFrame(RControl* control, bool vertical, int32_t size) = 0;
  virtual void GetControlRectangles(RControl* control, RRectangle& inner, RRectangle& client) = 0;
  // The point in window coordinates.
  virtual bool HitTest(RControl* control, int32_t x, int32_t y) = 0;
  virtual bool IsInCaption(RControl* control, int32_t x, int32_t y) = 0;
  virtual void GetMinimalClientSize(RControl* control, int32_t& width, int32_t& height) = 0;
  // RPanel calls this from its constructor with its own width and height as output, so the control
  // may still be under construction when a style receives it.
  virtual void GetDefaultSize(RControl* control, int32_t& width, int32_t& height) = 0;
  virtual void GetCaptionSize(RControl* control, int32_t& width, int32_t& height) = 0;
  virtual RButton* GetSpecialCaptionButton(RControl* control, RCaptionButton* captionButton) = 0;
  // The base returns the value unchanged. RLayoutSide passes minimal client sizes through the
  // scaling before it measures a lone plastic item.
  virtual int32_t ScaleX(int32_t value);
  virtual int32_t ScaleY(int32_t value);
  virtual void GetFrameSize(RControl* control, int32_t clientWidth, int32_t clientHeight, int32_t& width,
                            int32_t& height, int32_t which) = 0;
  virtual void InitControl(RControl* control) = 0;
  // Offered every event of a control first; non-zero takes it.
  virtual int32_t PreprocessControlEvent(RControl* control, RSystemEvent* event) = 0;
  // RMeasuringDrawer asks once to create a drawer and again to delete it, so the answer for a
  // control should stay the same in between.
  virtual RRenderer_RBitmap* GetDrawerProvider(RControl* control);
  virtual void DrawControl(RControl* control, RDrawer& drawer) = 0;
  virtual void ReleaseControl(RControl* control) = 0;
  // The base leaves the mask as the caller passed it.
  virtual void GetWindowAlphaMask(RControl* window, RAlphaMask& mask);
  virtual void ApplyPressedOffset(RControl* control, RRectangle& rectangle) = 0;
  virtual double TrackerPositionToValue(RControl* control, int32_t x) = 0;
  virtual RRectangle GetTrackerValueButtonRectangle(RControl* control) = 0;
  virtual int32_t ProcessScrollBarMouse(RControl* scrollBar, RSystemEvent* event) = 0;
  virtual int32_t GetScrollBarCursor(RControl* scrollBar, int32_t x, int32_t y, int32_t flags) = 0;
  virtual void DrawItemCheckBox(RControl* control, RDrawer& drawer, uint8_t checkState, RRectangle rectangle) = 0;
  virtual void DrawItemSelection(RControl* control, RDrawer& drawer, RRectangle rectangle, uint8_t itemFlags,
                                 uint8_t isCurrent) = 0;
  virtual void DrawTreeExpandBox(RControl* control, RDrawer& drawer, RRectangle rectangle, int32_t crossX,
                                 int32_t crossY, uint8_t expanded) = 0;
  virtual void DrawTreeLines(RControl* control, RDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  virtual void DrawTab(RControl* control, RDrawer& drawer, RRectangle rectangle, uint8_t selected) = 0;
  virtual void DrawMenuBarItem(RControl* control, RDrawer& drawer, RRectangle rectangle, uint8_t selected,
                               uint8_t enabled) = 0;
  virtual void DrawSplitterBar(RControl* control, RDrawer& drawer, RRectangle rectangle, int32_t direction,
                               uint8_t pressed) = 0;

  // The renderer passes to the style, which deletes it.
  void SetRenderer(RRenderer_RBitmap* value);
  RWindows* GetWindows() const { return windows; }

protected:
  // Owned; null until SetRenderer, which deletes the one held before.
  RRenderer_RBitmap* renderer = nullptr;
  // Set by Init and not deleted by the style; null before that.
  RWindows* windows = nullptr;
  // Empty selects the default folder in GetStylesFolder.
  RString stylesFolder;
};
