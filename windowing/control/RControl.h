#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "foundation/REventTarget.h"
#include "foundation/RList.h"
#include "foundation/RRectangle.h"
#include "foundation/RString.h"
#include "foundation/RTagTable.h"
#include "graphics/RColor.h"
#include "platform/win32/RWin32Types.h"
#include "values/RSharedContentData.h"
#include "windowing/control/RRectangleMath.h"
#include "windowing/control/RStyle.h"
#include "windowing/events/REventParams.h"
#include "windowing/events/ROnKeyboardShortcut.h"
#include "windowing/events/RSystemEvent.h"

class RCaptionButton;
class RCursor;
class RDrawer;
class RERWLock;
class RSynchronizationObject;
class RStringList;
class RWindowSystem;
class RXmlItem;
class RLayout;

struct RPoint2D
{
  int32_t x = 0;
  int32_t y = 0;
};

// Tags of the control's attachments.
constexpr uint32_t RTagNativeWindow = 0x44573357;  // "W3WD": the native window record
constexpr uint32_t RTagCacheBitmap = 0x50434252;   // "RBCP": the renderer's cache bitmap

// An element of the user interface. A control without a parent is a top-level window: it
// owns the lock of its tree, its native window and the list of windows it owns. Every public
// operation takes the tree lock, shared for queries and exclusive for changes.
// [GUI thread] unless noted.
class RControl : public REventTarget
{
public:
  RControl(RControl* parent, const RString& name);
  ~RControl() override;
  RControl(const RControl&) = delete;
  RControl& operator=(const RControl&) = delete;

  // Virtual operations.
  // Reads the attributes every control knows, then builds the child elements through
  // RXmlInterfaceRegistry. Kinds call it first and then read their own attributes. Exceptions
  // of the parsers and setters leave it; what was read before stays applied.
  virtual void LoadFromXml(RXmlItem& item);
  virtual void GetContentSize(int32_t& width, int32_t& height);
  virtual void GetMinimalContentSize(int32_t& width, int32_t& height);
  virtual int32_t GetStretchAxes();
  virtual void ComputeMinimalSize();
  virtual int32_t ComputePlasticSize(bool heightGiven, int32_t size);
  virtual void AdjustClientRectangle(RRectangle& rectangle, RRectangle& client);
  virtual void UpdateLayout();
  virtual void OnWindowResized(RPoint2D oldSize, RPoint2D newSize);
  virtual RColor GetColor(int32_t index);
  virtual uint8_t GetDrawState();
  virtual void PaintBackground(RDrawer& drawer);
  virtual void Paint(RDrawer& drawer);
  virtual void Invalidate();
  virtual void StoreHelpInfo(RXmlItem& item);
  virtual bool HasHelpInfo();
  virtual void ShowHelp(int32_t mode, RControl* control);
  virtual void PostNotify();
  virtual bool SendNotify();
  virtual int32_t PreprocessEvent(RControl* child, RSystemEvent* event);
  virtual int32_t ProcessUnhandledEvent(RSystemEvent* event);
  virtual int32_t ProcessEvent(RSystemEvent* event);
  virtual bool QueryClose();
  virtual void OnCollapsedChanged();
  virtual void CancelMouseCapture();
  virtual void OnMouseEnter();
  virtual void OnMouseLeave();
  virtual RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor);
  virtual void NotifyClosed();
  virtual int32_t ShowModal(RControl* owner);
  virtual void ShowModeless(RControl* owner);
  virtual void BeginResize(int32_t x, int32_t y, uint8_t edges);
  virtual void BeginMove(int32_t x, int32_t y);
  virtual void Resize(int32_t width, int32_t height);
  virtual uint8_t HitTestBorder(int32_t x, int32_t y);
  virtual bool DropFiles(RStringList& files);
  virtual void OnTimer();
  virtual bool StoreState(RXmlItem& item);
  virtual void LoadState(RXmlItem& item);

  // Names and texts.
  RString GetName() const { return name; }
  RString GetPath(int32_t limit = -1) const;
  void SetHelp(const RString& text);
  void SetFont(int32_t value);
  void SetControlType(RControlType type);
  void SetButtonLook(bool button) { controlType = button ? ControlTypeButton : ControlTypeNobackground; }
  void EnableFeedback() { noFeedback = false; }
  void SetCaption(const RString& text, RCaptionType type);
  void SetCaptionType(RCaptionType type);
  // Content the caption is drawn with instead of its text; released when the caption changes.
  void SetCaptionContent(const RSharedContentData& content);
  void SetCaptionFlags(uint8_t flags);
  // The control owns its caption buttons; the style shows them in its caption bar.
  void AddCaptionButton(RCaptionButton* button);
  void ClearCaptionButtons();
  void SetClientControl(RControl* control);
  void RegisterUnhandledEventListener();
  // Deletes the control's layouts, which detach their items.
  void ClearLayouts();
  void StartTimer(int32_t milliseconds);
  void StopTimer();
  void SetStyle(RStyle* value);
  void UseStyleOf(RControl* other);
  void ReleaseStyleResources();
  bool DeleteChildren(int32_t firstIndex);

  // The effective style: the window's, else the default style of RWindows.
  RStyle* GetStyle() const;
  RWindowSystem* GetWindowSystem() const;
  bool IsEnabledInTree() const;
  bool IsDisplayed() const;
  bool IsTopLevel() const { return parent == nullptr; }
  RControl* GetParent() const { return parent; }
  RControl* GetWindow() const { return window; }
  int32_t GetChildCount() const { return children.GetCount(); }
  RControl* GetChild(int32_t index) const { return children[index]; }
  RERWLock* GetTreeLock() const { return window->treeLock; }
  // The tree lock as the guard takes it; null before the window made it.
  RSynchronizationObject* TreeLock() const;
  // Whether the control still exists; any thread. Posted messages that name a control
  // reach it only through this check.
  static bool IsAlive(const RControl* control);

  // Geometry. Positions count from the parent's top-left corner; the window's own position
  // is in screen coordinates.
  void SetPosition(int32_t newX, int32_t newY);
  void SetSize(int32_t newWidth, int32_t newHeight);
  void SetVisible(bool value);
  void SetCollapsed(bool value);
  int32_t GetPositionX() const;
  int32_t GetPositionY() const;
  RPoint2D GetPositionInParent() const { return RPoint2D{GetPositionX(), GetPositionY()}; }
  RRectangle GetRectangleInParent() const;
  // The control's own rectangle with its corner at (0, 0).
  RRectangle GetLocalRectangle() const;
  void UpdateWindowPosition();
  void UpdateRectangles();
  RRectangle GetInnerRect();
  // Runs the layouts over the client rectangle and places the client control.
  void ArrangeLayouts();
  // Places the control in a cell of its parent by its layout ratios, borders and placement.
  void PlaceInCell(const RRectangle& cell);
  void FlagForLayout();
  // Minimal sizes of the whole subtree, from the bottom up.
  void UpdateMinimalSizes();
  void ComputePreferredSize(int32_t& preferredWidth, int32_t& preferredHeight);
  // Axis 0: the extent is a width and the height is answered; axis 1 the reverse.
  int32_t ComputePlasticExtent(int32_t axis, int32_t extent);
  void ApplyDefaultSize();
  void ApplyDefaultSizes();
  void AdaptSizes();
  RRectangle GetScreenWorkArea(const RControl* control) const;
  void MoveToScreenCenter();
  void SetScreenPosition(RPoint2D point);
  int32_t GetDisplayWidth() const { return collapsed && collapsedWidth != 0 ? collapsedWidth : width; }
  int32_t GetDisplayHeight() const { return collapsed && collapsedHeight != 0 ? collapsedHeight : height; }
  // The layout pass: UpdateLayout of the control and of every visible descendant.
  void UpdatePlacement();
  RPoint2D GetSizeLimit() const;
  // The largest width or height a window takes, whatever its content asks: window messages
  // carry sizes as signed 16-bit words.
  static constexpr int32_t MaxWindowExtent = 32767;
  // The window system's largest window size, within MaxWindowExtent.
  RPoint2D GetLargestWindowSize() const;
  // A window held smaller than its minimal size lays its contents out at that size and shows
  // a part of them: scrolls that part by (dx, dy) within them; false when it did not move.
  bool ScrollOverflow(int32_t dx, int32_t dy);
  // Scrolls such a window so that as much of the control as fits is shown.
  void ScrollOverflowToShow(const RControl* control);
  // How far one step of the wheel scrolls such a window.
  static constexpr int32_t OverflowWheelStep = 60;

  // Painting.
  // The area in the control's coordinates, clipped to its visible rectangle.
  void InvalidateRect(const RRectangle& area);
  // Records the area as dirty with the renderer; true when that changed the dirty area.
  bool RequestRepaint(const RRectangle& area);
  // Records the whole control as dirty, without native invalidation.
  bool FlagAllDirty();
  // A deferred request (posted message, invalidator): the native area is invalidated even
  // when the renderer held the area dirty already, so that no repaint is lost.
  void InvalidateDeferred(const RRectangle& area);
  static void InvalidateControls(const RList<RControl*>& controls);
  // The two walks of a window paint: dirty areas into paint areas, then rendering.
  void CollectPaintAreas(const RRectangle* area);
  void PaintTree();
  void RepaintNow();
  void UpdateWindow();
  // Lays the control out again and repaints it, when its window may paint.
  void Redraw();
  // The next refresh computes the minimal sizes again.
  void InvalidateMinimalSize();

  // Windows: showing, hiding and closing.
  void RefreshWindow();
  void ShowWindow();
  void HideWindow();
  void CloseWindow();
  void Close(int32_t result);
  void CloseWithOwnedWindows();
  void ActivateWindow();
  bool IsInputAllowed();
  // The innermost window shown with an owner that keeps input from this one; none.
  RControl* GetBlockingWindow();
  void ShowAndActivate();
  void NotifyHidden();
  void SetEnabled(bool value);
  void Maximize();
  void Restore();
  void Minimize();
  // The close caption button: asks QueryClose, then closes with the owned windows.
  void CloseByUser();
  // The owner argument of ShowModal and ShowModeless that keeps the current owner.
  static RControl* KeepOwner() { return reinterpret_cast<RControl*>(intptr_t(-1)); }
  void SetOwner(RControl* newOwner);
  bool IsMaximized();
  bool IsWindowVisible();
  int32_t ProcessPendingMessages();
  // The same, taking no further message once the time given has passed.
  int32_t ProcessPendingMessages(std::chrono::steady_clock::time_point until);
  // Embeds the window in a host's native window (none: a window of its own again).
  void SetNativeParent(HWND nativeParent);
  void UpdateFromNativeRectangle(bool resize);

  // Window state files: "<name>.winstate" in the data folder of the window module.
  RString GetStateFilePath();
  // True when writing failed.
  bool StoreStateToFile();
  // 0 when a state file was read and applied; 1 when there was none or it was unusable.
  int32_t LoadStateFromFile();

  // Routing, focus and the mouse.
  int32_t DispatchEvent(RSystemEvent* event);
  void ForwardEvent(RControl* target, RSystemEvent* event);
  bool DropFilesAtMouse(RStringList& files);
  void SetFocus();
  void FocusNext();
  void FocusPrevious();
  bool IsFocused() const { return window->focusedControl == this; }
  bool ContainsFocus() const;
  bool IsFocusable();
  void BuildTabOrder();
  void CaptureMouse();
  void ReleaseMouse();
  void UpdateMouseOver(int32_t x, int32_t y, RControl* child);
  void SetHoveredChild(RControl* control);
  bool HitTest(int32_t x, int32_t y);
  bool IsInCaption(int32_t x, int32_t y);
  RControl* GetChildAt(int32_t x, int32_t y);
  RControl* GetDeepestChildAt(int32_t x, int32_t y);
  void UpdateCursor(int32_t x, int32_t y);
  void UpdateMouseCursor();
  RPoint2D GetMousePositionInWindow();
  RPoint2D GetMousePosition();
  RPoint2D GetScreenMousePosition();
  void SetMousePosition(int32_t px, int32_t py);
  uint8_t GetMouseKeyState();
  void ComputeDragRectangle(int32_t px, int32_t py);
  bool DefaultPreProcess(RSystemEvent* event);
  int32_t DefaultPostProcess(RSystemEvent* event, int32_t result);

  // Flags.
  bool collapsed = false;
  bool collapsable = false;
  bool arranged = false;
  bool unscrolled = false;
  bool painting = false;
  bool layoutSaveRatio = false;
  bool noFeedback = false;
  bool hotTracking = false;
  bool visible = true;
  bool helpOnF1 = true;
  bool useParentHelp = false;
  bool leftPressed = false;
  bool middlePressed = false;
  bool rightPressed = false;
  bool enabled = true;
  bool tabStop = true;
  bool mouseOver = false;
  bool dragging = false;
  bool ownedShow = false;
  bool shown = false;
  bool closeOnEscape = true;
  bool resizableX = true;
  bool resizableY = true;
  bool movable = true;
  bool embedded = false;
  bool moveByCaption = true;
  bool moving = false;
  bool active = false;
  bool autoMinimalSize = true;
  bool autoSize = true;
  bool hasNativeWindow = false;
  bool captionControl = false;
  bool overlay = false;
  bool keepOnClear = false;
  bool plastic = false;
  bool adaptSize = true;
  bool sizesAdapted = true;
  bool plasticAdaptSize = false;
  bool moveToScreenCenter = true;
  bool autoSaveState = true;
  bool stateLoaded = false;
  bool saveWindowPos = true;
  bool enableSaveState = true;
  bool minimalSizesValid = false;
  bool menuWindow = false;
  bool dropDownMenu = false;  // a menu window opened from a box or a menu-bar entry, below or by it
  bool positionRestored = false;
  bool modalExempt = false;
  bool nativeOwner = false;
  bool styleBound = false;
  bool saveSubControlState = true;
  bool childrenDefineSize = true;
  bool pressedLook = true;
  bool saveOnConfirmOnly = false;
  bool helpProvider = false;
  bool collectChildHelp = true;
  bool keepSize = false;
  bool layoutsSetMinimum = true;
  bool closeOnDeactivate;
  bool link = false;
  bool askBeforeClose = false;
  bool layoutDirty = false;
  bool childrenEnabled = true;
  bool minimumFixed = false;
  bool acceptsFiles = false;
  bool sizeIsMinimum = false;
  bool focusable = true;
  bool inHelp = true;
  bool noAutoCapture = false;
  // The pointer left the window while a child held the capture. [GUI thread]
  bool leftUnderCapture = false;
  bool styleAlpha = true;
  bool ratioFromMinimum = false;
  bool timerRunning = false;
  bool modeless = false;
  bool saveWindowSize = true;
  // Style flags: frame borders of the window border (the progress window), content drawn
  // inverted (set by the style's InitControl), background drawn inverted.
  bool windowBorder = false;
  bool contentInverted = false;
  bool invertedBackground = false;

  // The default of closeOnDeactivate for controls made from now on. [any thread]
  static void SetCloseOnDeactivateDefault(bool value);

  RTagTable<16> tags;
  RString name;
  RStyle* style = nullptr;
  RList<RControl*> children;
  RControl* window;
  RList<RControl*> unhandledEventListeners;
  RControl* parent;
  RControl* tabNext = nullptr;
  RControl* tabPrevious = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t minWidth = 0;
  int32_t minHeight = 0;
  int32_t maxWidth = 2147483647;
  int32_t maxHeight = 2147483647;
  int32_t minClientWidth = 0;
  int32_t minClientHeight = 0;
  int32_t collapsedWidth = 0;
  int32_t collapsedHeight = 0;
  int32_t scrollOffsetX = 0;
  int32_t scrollOffsetY = 0;
  // Of a window smaller than its minimal size: where the part shown starts in its contents.
  int32_t overflowScrollX = 0;
  int32_t overflowScrollY = 0;
  int32_t windowX = 0;
  int32_t windowY = 0;
  RRectangle contentRect = REmptyRectangle();
  RRectangle clientRect = REmptyRectangle();
  RRectangle styleClientRect = REmptyRectangle();
  RRectangle visibleRect = REmptyRectangle();
  float aspectFactor = 1.0f;
  RControl* collapseGroupNext = nullptr;
  int32_t layoutValue = 0;
  int32_t layoutRatioX = 100;
  int32_t layoutRatioY = 100;
  int32_t layoutBorderX = 0;
  int32_t layoutBorderY = 0;
  RControl* clientControl = nullptr;
  RList<RLayout*> layouts;
  RLayout* layout = nullptr;
  uint8_t layoutPlacement = 1;
  RRectangle dirtyRect = REmptyRectangle();
  bool repaintPending = false;
  RRectangle paintRect = REmptyRectangle();
  bool paintPending = false;
  RString caption;
  RCaptionType captionType = CaptionNone;
  std::unique_ptr<RSharedContentData> captionContent;
  RControlType controlType = ControlTypeControl;
  int32_t font = 0;
  uint8_t captionFlags = 0x0F;
  RList<RCaptionButton*> captionButtons;
  RString help;
  ROnClick OnClick;
  ROnClick OnRightClick;
  ROnClick OnMiddleClick;
  ROnClick OnMouseDown;
  ROnClick OnDoubleClick;
  ROnClick OnRightDoubleClick;
  ROnClick OnMiddleDoubleClick;
  ROnNotify OnNotify;
  ROnNotifyCallback OnChange;
  ROnNotify OnClose;
  ROnNotifyCallback OnPaint;
  ROnKeyboardShortcut OnKeyboardShortcut;
  RControl* focusedControl = nullptr;
  RControl* focusChild = nullptr;
  RControl* label = nullptr;
  RControl* hoveredChild = nullptr;
  RControl* capturedChild = nullptr;
  int32_t modalResult = 0;
  RControl* owner = nullptr;
  RList<RControl*> ownedWindows;
  int8_t resizeBorder = 6;
  uint8_t dragEdges = 0;
  int32_t dragX = 0;
  int32_t dragY = 0;
  int32_t dragWidth = 0;
  int32_t dragHeight = 0;
  RERWLock* treeLock = nullptr;

protected:
  // The window part of a window class's construction: tree lock, style, native window.
  friend class RWindow;

private:
  bool IsInnermostCaptureHolder() const { return parent && parent->capturedChild == this && !capturedChild; }
  // False when a handler deleted the control.
  bool ProcessAtControl(RSystemEvent* event, int32_t& result);
  bool DragStep(int32_t px, int32_t py);
  bool DragEnd(int32_t px, int32_t py);
  void ReleaseCaptureChain();
  void ReleaseNativeCapture();
  void GiveCaptureTo(RControl* child);
  void RouteMouseNotice(int32_t type);
  void DeleteChild(RControl* child, bool& focusedDeleted);
  void InvalidateFeedback();
  void PostClick(ROnClick& event, const RSystemEvent& source);
  void RestoreWindowGeometry(const RXmlItem& item);

  bool destroying = false;
  void InvalidateArea(const RRectangle& area, bool alwaysNative);
  void CollectPaintAreasFrom(const RRectangle* area, bool displayed);
  void PaintDisplayedTree();
};
