#pragma once

#include <cstdint>

#include "styles/base/RBaseStyle.h"
#include "styles/textured/RTexturedItem.h"

class RXmlItem;

// The style that skins every control kind with bitmaps: a base style to which the
// definition adds, per kind, textured items read after the base part. What only the control
// classes above this layer know (values, check states, caption panels) comes through
// protected virtuals that a style seeing them overrides; scroll bars answer through the
// window layer's scroll-bar interface. [GUI thread]
class RTexturedStyle : public RBaseStyle
{
public:
  using Image = RTextured::Image;
  using State = RTextured::State;
  using Item = RTextured::Item;
  using ItemDefaults = RTextured::ItemDefaults;

  struct Caption
  {
    Item item;
    RColor textColor = RColor(255, 255, 255, 255);
    int32_t textOp = ColorOpAlphablend;
    int32_t font = StdFontNormal;
    int32_t captionHeight = 0;
    int32_t topBorder = 0;
    int32_t captionImageHeight = 0;
    int32_t contentTopBorder = 0;
    int32_t contentBottomBorder = 0;
    int32_t contentLeftBorder = 0;
    int32_t contentRightBorder = 0;
    int32_t textOffset = 0;
    int32_t backgroundUnderCaption = 0;
    int32_t centreText = 1;
  };
  struct CaptionItem
  {
    Item image;
    Caption captions[3];  // small, normal, large
    // The record of caption kind 1 to 3, none for any other.
    const Caption* GetCaption(int32_t type) const;
    int32_t GetCaptionHeight(int32_t type, bool thin) const;
  };
  struct ButtonItem
  {
    Item image;
    int32_t contentMoveX = 0;
    int32_t contentMoveY = 0;
  };
  struct CheckItems
  {
    Item image;
    Item on;
    Item off;
    Item grayed;
  };
  struct ValueItem
  {
    Item image;
    Item selector;
    Item valueButton;
    int32_t selectorOverlay = 0;
    int32_t borderSize = 0;
    int32_t enableValueButton = 0;
    // The style's horizontal scale, which widens the value button with the text it shows.
    double valueButtonScale = 1.0;
    // The value button's width: its picture's minimal width at the style's scale.
    int32_t GetValueButtonWidth() const;
    // A horizontal bar whose part between low and high (0..1) shows the selector; the value
    // button at the right end when the control is flagged and wide enough.
    void Draw(RDrawer& drawer, RControl* control, double low, double high, const RRectangle& rectangle,
              uint8_t drawState) const;
  };
  struct RotaryItem
  {
    Item image;
    Item selector;
    Item valueButton;
    double baseAngle = 0.785398;
    double selectorRatio = 0.5;
  };
  struct ScrollBarItem
  {
    Item image;
    Item locator;
    int32_t arrowSize = 0;
    int32_t locatorHeight = 0;
  };
  struct TabItem
  {
    Item image;
    Item item;
    Item selectedItem;
  };
  struct SelectionItems
  {
    Item selector;
    Item selectedItem;
  };
  struct IconBitmaps
  {
    RBitmap on;
    RBitmap off;
    RBitmap grayed;
  };
  struct KindMetrics
  {
    int32_t borderX = 0;
    int32_t borderY = 0;
    int32_t contentOffsetX = 0;
    int32_t contentOffsetY = 0;
  };

  RTexturedStyle();
  ~RTexturedStyle() override;

  RStyleInfo& GetInfo(RStyleInfo& info) override;
  // The styles folder when set, else the installed textured styles' folder.
  RString GetStylesFolder() override;
  // A styles folder of the caller's choice in place of the installed one; empty: the installed.
  void SetStylesFolder(const RString& folder) { stylesFolder = folder; }
  // Loads the definition that the configuration's "Style" chooses in the styles folder and
  // applies the configuration's colours and factors to it.
  void LoadConfiguration(RXmlItem& configuration) override;
  void StoreConfiguration(RXmlItem& configuration) override;
  void Init(RWindows* windows) override;
  // The textured configuration window (style choice, size and colours), like the base's.
  bool Configure(RControl* owner) override;
  static inline bool (*configureTextured)(RTexturedStyle& style, RControl* owner) = nullptr;
  // Reads the textured part of the loaded definition (what Init does after the base part).
  void ReadTexturedDefinition();
  int32_t GetCaptionHeight(int32_t kind, RCaptionType type, bool thinFrame) override;
  void GetBorderSize(int32_t kind, int32_t which, int32_t& x, int32_t& y) override;

  // Readers of the definition's elements; each throws RException on a missing required
  // element or attribute, a bad name or a bad image.
  void LoadItem(Item& item, const RXmlItem& element);
  void LoadState(State& state, const RXmlItem& element, ItemDefaults defaults);
  void LoadImage(Image& image, const RXmlItem& element, const RTextured::ImageSettings& defaults);
  void LoadCaption(Caption& caption, const RXmlItem& element);
  void LoadCaptionItem(CaptionItem& group, const RXmlItem& element);
  void LoadButtonItem(ButtonItem& group, const RXmlItem& element);
  void LoadCheckItems(CheckItems& group, const RXmlItem& element);
  void LoadValueItem(ValueItem& group, const RXmlItem& element);
  void LoadRotaryItem(RotaryItem& group, const RXmlItem& element);
  void LoadScrollBarItem(ScrollBarItem& group, const RXmlItem& element, bool horizontal);
  // The item's pictures at the style's scale, their resized pixels charged to the reading's
  // bound first; unchanged at 1.
  void ScaleToStyle(Item& item);
  void LoadTabItem(TabItem& group, const RXmlItem& element);
  void LoadSelectionItems(SelectionItems& group, const RXmlItem& element);
  // Raises the kind's default and minimal sizes to the item's normal minimal size.
  void RaiseKindSizes(const Item& item, int32_t kind);

  // A pressed button or caption button moves its content by the group's content move.
  void ApplyPressedOffset(RControl* control, RRectangle& rectangle) override;
  // The face of a button or caption button: the group's "image" item over the control's
  // display rectangle in its draw state; other kinds draw nothing.
  void DrawButtonFace(RControl* control, RDrawer& drawer);

  // The body of the control in its draw state, by kind.
  void DrawControl(RControl* control, RDrawer& drawer) override;
  // The triangle in the bottom right corner of a resizable window.
  void DrawResizeGrip(RControl* control, RDrawer& drawer);
  // A scroll bar's track, then its thumb over the extent the bar reports.
  void DrawScrollBar(RControl* control, RDrawer& drawer);
  // The box of a check box or radio button, then the picture of its state at the left.
  void DrawCheckBox(RControl* control, RDrawer& drawer);
  // The dial fitted into the control, then the pointer at the value's angle.
  void DrawRotator(RControl* control, RDrawer& drawer);
  // The value frame over the whole control, the dial at its left, the value box right of
  // it (drawn as an edit field), then the pointer.
  void DrawKnob(RControl* control, RDrawer& drawer);
  // Where a knob of the size puts its dial, its value box and the texts inside the box.
  struct KnobParts
  {
    RRectangle dial;
    RRectangle box;
    RRectangle text;
  };
  KnobParts GetKnobParts(int32_t width, int32_t height) const;
  // Whether the definition gave the knob its dial and frame.
  bool HasKnobPictures() const;
  // Centres of the dials and the pointer's unit direction for a value 0..1: a sweep of
  // 2 pi - 2 x base angle, straight up at 0.5.
  void GetRotatorCenter(RControl* control, int32_t& x, int32_t& y);
  void GetKnobCenter(RControl* control, int32_t& x, int32_t& y);
  // The knob's round dial: its picture fitted into the square of the knob's standard height
  // inside the frame, centred on the height.
  void GetKnobDial(RControl* control, RRectangle& dial);
  void GetRotatorDirection(RControl* control, double value, double& dx, double& dy);
  void GetKnobDirection(RControl* control, double value, double& dx, double& dy);
  // The title in the caption bar: centred on the whole bar when that keeps it clear of the
  // caption buttons, else in the room left of them. No title without a laid-out caption panel.
  void DrawCaptionContent(RControl* control, RDrawer& drawer);

  // The bar's own mouse handling and cursor, given the arrow size of its direction's group;
  // a control that is no scroll bar takes no mouse and shows the arrow.
  int32_t ProcessScrollBarMouse(RControl* scrollBar, RSystemEvent* event) override;
  int32_t GetScrollBarCursor(RControl* scrollBar, int32_t x, int32_t y, int32_t flags) override;

  // Item-level pictures that controls ask for while painting their items, in the drawer's
  // draw state: a row's selection and current-row marker, a tab, a menu bar entry, a splitter bar.
  void DrawItemSelection(RControl* control, RDrawer& drawer, RRectangle rectangle, uint8_t itemFlags,
                         uint8_t isCurrent) override;
  void DrawTab(RControl* control, RDrawer& drawer, RRectangle rectangle, uint8_t selected) override;
  // The list, tree or menu item's check icon for the state (0 off, 2 grayed, else on),
  // stretched to the rectangle at the icons' alpha times the state alpha factor.
  void DrawItemCheckBox(RControl* control, RDrawer& drawer, uint8_t checkState, RRectangle rectangle) override;
  // 1.0, or the disabled factor without the enabled bit, times the factor of each other bit set.
  double GetStateAlphaFactor(uint8_t drawState) const;
  // trunc(alpha x the state's factor), held to 0..255.
  uint8_t ApplyStateAlpha(uint8_t alpha, uint8_t drawState) const;
  void DrawMenuBarItem(RControl* control, RDrawer& drawer, RRectangle rectangle, uint8_t selected,
                       uint8_t enabled) override;
  void DrawSplitterBar(RControl* control, RDrawer& drawer, RRectangle rectangle, int32_t direction,
                       uint8_t pressed) override;
  // The tree's round expand box (minus bar, and the plus bar when collapsed) and its dotted
  // connecting lines, drawn straight into the control's cache bitmap; nothing without one.
  void DrawTreeExpandBox(RControl* control, RDrawer& drawer, RRectangle rectangle, int32_t crossX, int32_t crossY,
                         uint8_t expanded) override;
  void DrawTreeLines(RControl* control, RDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;

  // The caption item group of a captioned kind, none for any other.
  const CaptionItem* GetCaptionGroup(int32_t kind) const;
  // The caption record of the kind's group for caption kind 1 to 3, else none.
  const Caption* GetKindCaption(int32_t kind, int32_t captionType) const;
  // The body item and, for a caption kind of 1 to 3, the caption bar at its natural height,
  // over or above the body as the record says. The title is not drawn here.
  void DrawCaptionItem(const CaptionItem& group, RControl* control, RDrawer& drawer, const RRectangle& rectangle,
                       uint8_t drawState);

  // Tag under which a tracker marks that it may show a value button; trackers add it when
  // they are made (with SetValueButtonFlag).
  static constexpr uint32_t ValueButtonTag = 0x74627652;  // 'Rvbt'
  static void SetValueButtonFlag(RControl& control);
  static bool HasValueButtonFlag(const RControl& control);
  // The tracker's value button width when it shows one (its group enables it and the control
  // is flagged), else 0.
  int32_t GetValueButtonWidth(RControl* control) const;
  // The same for a control of that width: the button widens for the texts as far as the track
  // keeps its share.
  int32_t GetValueButtonWidth(RControl* control, int64_t width) const;
  // True when the control, a tracker, is wide enough to lay out its value button.
  bool LaysOutValueButton(RControl* control) const;

  // Trackers with a laid-out value button take it as inner and client rectangle; rotators
  // the whole control; then every kind moves both by its content offset.
  void GetControlRectangles(RControl* control, RRectangle& inner, RRectangle& client) override;
  // A tracker's value button comes beside the room its client asks for, so the track keeps it.
  void GetFrameSize(RControl* control, int32_t clientWidth, int32_t clientHeight, int32_t& width, int32_t& height,
                    int32_t which) override;
  // The caption band and frame of a collapsed control; the caption's "topborder" is not added.
  void GetCaptionSize(RControl* control, int32_t& width, int32_t& height) override;
  // The value 0..1 (not clamped) under the position, between the track's borders.
  double TrackerPositionToValue(RControl* control, int32_t x) override;
  // The value button at the right end of the tracker, else (0, 0, -1, -1).
  RRectangle GetTrackerValueButtonRectangle(RControl* control) override;

  const KindMetrics& GetKindMetrics(int32_t kind) const { return kindMetrics[kind]; }
  const RString& GetStyleChoice() const { return styleChoice; }
  const RString& GetDefaultStyleChoice() const { return defaultStyleChoice; }

  // The row of real buttons in the caption bar of a captioned control. Its buttons are
  // controls of the layer above, which installs the row; without one, captions have no buttons.
  class ControlCaptionInstance;
  class SpecialCaptionButtonTag;
  class CaptionRow
  {
  public:
    virtual ~CaptionRow() = default;
    // At every layout of the control, with the caption record of its kind and caption kind
    // or none.
    virtual void Update(RTexturedStyle& style, RControl& control, const Caption* caption) = 0;
    // The control lets go of the style: its row goes, with the buttons made for it.
    virtual void Release(RControl& control) = 0;
    virtual RButton* GetButton(RCaptionButton& captionButton) = 0;
  };
  // [GUI thread, before the first layout]
  static void SetCaptionRow(CaptionRow* row);
  static CaptionRow* GetCaptionRow();
  // The base style's work, then the caption row.
  void InitControl(RControl* control) override;
  void ReleaseControl(RControl* control) override;
  // The button the row made for the caption button; the control is not asked.
  RButton* GetSpecialCaptionButton(RControl* control, RCaptionButton* captionButton) override;

  CaptionItem window;
  CaptionItem panel;
  CaptionItem control;
  CaptionItem menu;
  CaptionItem edit;
  ButtonItem button;
  ButtonItem captionButton;
  CheckItems checkBox;
  CheckItems radioButton;
  ValueItem tracker;
  ValueItem progressBar;
  RotaryItem rotator;
  RotaryItem knob;
  ScrollBarItem horizontalScrollBar;
  ScrollBarItem verticalScrollBar;
  TabItem tabSet;
  TabItem menuBar;
  IconBitmaps checkBoxIcons;
  uint8_t checkBoxIconAlpha = 255;
  SelectionItems listSelection;
  SelectionItems menuSelection;
  RColor treeLineColor;
  RColor treeFillColor;
  int32_t treeParentCrossOffset = 3;
  Item splitterVertical;
  Item splitterHorizontal;

protected:
  // What the controls above this layer know; a style that can see them overrides these.
  // The tracker's selected range (0..1); none here.
  virtual void GetTrackerRange(RControl* control, double& low, double& high);
  // The progress bar's relative position (0..1), from a control with RProgressBarInterface;
  // 0 for any other.
  virtual double GetProgressPosition(RControl* control);
  // Brings the scroll bar's thumb extent up to date for the arrow size and thumb height and
  // gives its first and last pixel along the bar; no thumb (first > last) for a control that
  // is no scroll bar.
  virtual void UpdateScrollBarThumb(RControl* control, int32_t arrowSize, int32_t locatorHeight, int32_t& first,
                                    int32_t& last);
  // Whether the check box is a radio button, and its check state (0 off, 1 on, 2 grayed),
  // from a control with RCheckBoxInterface; a check box that is off for any other.
  virtual void GetCheckBoxState(RControl* control, bool& radio, int8_t& state);
  // The box's own picture for the state with its alpha (given as 255), or none for the
  // style's picture; none for a control without RCheckBoxInterface.
  virtual const RBitmap* GetCheckBoxImage(RControl* control, int8_t state, uint8_t& alpha);
  // The rotator's or knob's value (0..1); 0 here.
  virtual double GetRotaryValue(RControl* control);
  // The panel that holds the caption buttons: its inner rectangle is the room they leave,
  // its whole client rectangle the bar. Here the control's overlay child "CaptionPanel",
  // which exists from the first layout; none before.
  virtual RControl* GetCaptionPanel(RControl* control);

  // Reads an optional rotary group; an error inside it is reported and leaves the group
  // empty rather than half-read. True when the group was read whole.
  bool LoadOptionalRotary(RotaryItem& group, const RXmlItem& root, const char* name, const char* traceName);
  void FillKindMetrics();
  // The button group of kinds 6 and 7, none for any other.
  const ButtonItem* GetButtonGroup(int32_t kind) const;
  // The horizontal group for kind 12, the vertical one for any other.
  const ScrollBarItem& GetScrollBarGroup(int32_t kind) const;
  // The group's pointer picture at its own size, centred on the point that lies the group's
  // selector ratio of the way from (cx, cy) toward the dial's edge in direction (dx, dy).
  // Nothing when that lies outside the bounds.
  static void DrawRotaryPointer(const RotaryItem& group, RDrawer& drawer, const RRectangle& bounds, int32_t cx,
                                int32_t cy, int32_t hw, int32_t hh, double dx, double dy, uint8_t drawState);

  KindMetrics kindMetrics[ControlTypeCount];
  RString styleChoice;
  RString defaultStyleChoice = RString("Default");
};
