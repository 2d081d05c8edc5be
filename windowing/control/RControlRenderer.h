/*
 * Static functions give the renderer a control's geometry, dirty state, style, drawing calls and
 * drawers, with the control passed in each time and no state kept here. The cached bitmap lives in
 * the control's tags under RTagCacheBitmap, where it is attached, looked up and released.
 */
#pragma once

#include "graphics/drawer/RRenderer_RBitmap.h"
#include "windowing/control/RControl.h"
#include "windowing/win32/RWindowSystem.h"
#include "windowing/win32/RWindows.h"

// How the control renderer reaches the control tree.
struct RControlTree
{
  using Control = RControl;
  using Style = RStyle;
  using Windows = RWindows;

  static int32_t Kind(Control& c) { return c.controlType; }
  static RRectangle& DirtyRect(Control& c) { return c.dirtyRect; }
  static void SetRepaintPending(Control& c) { c.repaintPending = true; }
  static Control* Parent(Control& c) { return c.parent; }
  // Derived from window positions: windowX 120 under a parent at 100 gives 20. A control without a
  // parent is at 0.
  static int32_t X(Control& c) { return c.parent ? c.windowX - c.parent->windowX : 0; }
  static int32_t Y(Control& c) { return c.parent ? c.windowY - c.parent->windowY : 0; }
  static int32_t Width(Control& c) { return c.GetDisplayWidth(); }
  static int32_t Height(Control& c) { return c.GetDisplayHeight(); }
  static RRectangle VisibleRect(Control& c) { return c.visibleRect; }
  static int32_t WindowX(Control& c) { return c.windowX; }
  static int32_t WindowY(Control& c) { return c.windowY; }
  static bool IsCollapsed(Control& c) { return c.collapsed; }
  static RBitmap* GetCache(Control& c) { return static_cast<RBitmap*>(c.tags.GetObject(RTagCacheBitmap)); }
  static void AttachCache(Control& c, RBitmap* bitmap)
  {
    // The tag owns the bitmap from here on, so the caller must not delete it.
    c.tags.Add(RTagCacheBitmap, ROwnedPointer(bitmap, ROwnedPointer::Owned));
  }
  static void ReleaseCache(Control& c) { c.tags.Free(RTagCacheBitmap); }
  static void PaintBackground(Control& c, RDrawer& drawer) { c.PaintBackground(drawer); }
  static void Paint(Control& c, RDrawer& drawer) { c.Paint(drawer); }
  static Style* GetStyle(Control& c, Windows*) { return c.GetStyle(); }
  // Null without a window system or before the native window exists, so callers have to test the
  // result.
  static RDrawer* GetWindowDrawer(Control& c, Windows* windows)
  {
    RWindowSystem* system = windows ? windows->GetWindowSystem() : nullptr;
    return system && c.window->hasNativeWindow ? system->GetWindowDrawer(c.window) : nullptr;
  }
};
