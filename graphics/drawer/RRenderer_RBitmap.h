#pragma once

#include <cstdint>

#include "foundation/RRectangle.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawerToRBitmap.h"
#include "graphics/drawer/RDrawerUsingStyle.h"

// The control renderer of the textured style: paints each control into a cache bitmap of
// its own, then copies the painted area into the window's back buffer, and records dirty
// areas. The control tree is reached through Tree, which the window layer supplies:
//   types Control, Style, Windows;
//   int32_t Kind(Control&)                 // 0 "empty", 2 "window"
//   RRectangle& DirtyRect(Control&); void SetRepaintPending(Control&);
//   Control* Parent(Control&); int32_t X(Control&), Y(Control&) (in the parent);
//   int32_t Width(Control&), Height(Control&); RRectangle VisibleRect(Control&);
//   int32_t WindowX(Control&), WindowY(Control&); bool IsCollapsed(Control&);
//   RBitmap* GetCache(Control&); void AttachCache(Control&, RBitmap*) (owned, tag 'RBCP');
//   void ReleaseCache(Control&) (removes the entry and deletes the bitmap);
//   void PaintBackground(Control&, RDrawer&); void Paint(Control&, RDrawer&);
//   Style* GetStyle(Control&, Windows*)    // the window's style, else the default one
//   RDrawer* GetWindowDrawer(Control&, Windows*).
// [GUI thread]
template <class Tree>
class RRenderer_RBitmapT
{
public:
  using Control = typename Tree::Control;
  using Style = typename Tree::Style;
  using Windows = typename Tree::Windows;
  using Drawer = RDrawerUsingStyle<RDrawerToRBitmap, Control, Style>;

  static constexpr int32_t KindEmpty = 0;
  static constexpr int32_t KindWindow = 2;

  virtual ~RRenderer_RBitmapT() = default;

  virtual void SetWindows(Windows* value) { windows = value; }
  // Called when a control is bound to its style; nothing to do.
  virtual void Reserved(Control*) {}

  // Unions the rectangle into the control's dirty area, or into that of its nearest
  // ancestor that is not "empty"; false when it was dirty already.
  virtual bool InvalidateRectangle(Control* control, const RRectangle& rectangle)
  {
    if (!Union(*control, rectangle))
      return false;
    if (Tree::Kind(*control) != KindEmpty)
      return true;
    RRectangle moved = rectangle;
    for (Control* c = control; Tree::Parent(*c); c = Tree::Parent(*c))
    {
      Move(moved, Tree::X(*c), Tree::Y(*c));
      Control* parent = Tree::Parent(*c);
      if (Tree::Kind(*parent) != KindEmpty)
      {
        Union(*parent, Intersect(moved, Tree::VisibleRect(*parent)));
        return true;
      }
    }
    return true;
  }

  // Paints the region of the control (its coordinates) into its cache and copies it into
  // the window's back buffer.
  virtual void Render(Control* control, const RRectangle& region)
  {
    if (Tree::Kind(*control) == KindEmpty)
      return;
    const RPoint extent = CacheExtent(*control);
    RBitmap* cache = Tree::GetCache(*control);
    if (!cache)
    {
      cache = new RBitmap;
      Tree::AttachCache(*control, cache);
      cache->Create(extent.x, extent.y, true);
      cache->Fill(RColor(0, 0, 0, 255));
    }
    else
      cache->Create(extent.x, extent.y, true);
    cache->SetClipRectangle(region);

    if (Control* parent = Tree::Parent(*control))
    {
      int32_t dx = Tree::X(*control);
      int32_t dy = Tree::Y(*control);
      Control* ancestor = parent;
      while (ancestor && Tree::Kind(*ancestor) == KindEmpty)
      {
        dx += Tree::X(*ancestor);
        dy += Tree::Y(*ancestor);
        ancestor = Tree::Parent(*ancestor);
      }
      if (ancestor)
      {
        if (const RBitmap* background = Tree::GetCache(*ancestor))
          cache->CopyPixels(region, *background, region.x1 + dx, region.y1 + dy);
      }
    }
    else if (Tree::Kind(*control) != KindWindow && clearRootBackground)
      cache->FillRectangleSolid(region, RColor(0, 0, 0, 255));

    Drawer drawer(control, Tree::GetStyle(*control, windows));
    drawer.SetTarget(cache);
    drawer.SetSystemDrawingAllowed(systemDrawingAllowed);
    cache->SetClipRectangle(region);
    Tree::PaintBackground(*control, drawer);
    if (!Tree::IsCollapsed(*control))
      Tree::Paint(*control, drawer);
    cache->ResetClipRectangle();

    if (RDrawer* window = Tree::GetWindowDrawer(*control, windows))
    {
      RRectangle target = region;
      Move(target, Tree::WindowX(*control), Tree::WindowY(*control));
      window->BitBlt(target, *cache, region.x1, region.y1, 255, ColorOpCopy);
    }
  }

  // A new drawer for the control and its effective style; the caller owns it.
  virtual Drawer* CreateDrawer(Control* control) { return new Drawer(control, Tree::GetStyle(*control, windows)); }
  virtual void DeleteDrawer(RDrawer* drawer) { delete drawer; }
  virtual void UpdateBitmap(RBitmap& bitmap) { RDrawerToRBitmap::UpdateBitmap(bitmap); }
  virtual void CreateBitmap(RBitmap& bitmap, int32_t width, int32_t height)
  {
    RDrawerToRBitmap::CreateBitmap(bitmap, width, height);
  }
  // Drops the control's cache bitmap, if any.
  virtual void ReleaseControl(Control* control) { Tree::ReleaseCache(*control); }
  virtual void ReleaseControlAgain(Control* control) { Tree::ReleaseCache(*control); }

  Windows* GetWindows() const { return windows; }

  bool systemDrawingAllowed = false;
  bool clearRootBackground = true;

private:
  // The control's size, cut at the right and bottom edges of its window: nothing beyond them
  // is shown, nor read as a background.
  static RPoint CacheExtent(Control& control)
  {
    Control* top = &control;
    while (Tree::Parent(*top))
      top = Tree::Parent(*top);
    const auto cut = [](int32_t size, int32_t position, int32_t windowSize) {
      const int64_t shown = int64_t(windowSize) - position;
      return shown < size ? int32_t(shown > 1 ? shown : 1) : size;
    };
    return RPoint{cut(Tree::Width(control), Tree::WindowX(control), Tree::Width(*top)),
                    cut(Tree::Height(control), Tree::WindowY(control), Tree::Height(*top))};
  }
  static void Move(RRectangle& r, int32_t dx, int32_t dy)
  {
    r.x1 += dx;
    r.x2 += dx;
    r.y1 += dy;
    r.y2 += dy;
  }
  static RRectangle Intersect(const RRectangle& a, const RRectangle& b)
  {
    return RRectangle{a.x1 > b.x1 ? a.x1 : b.x1, a.y1 > b.y1 ? a.y1 : b.y1, a.x2 < b.x2 ? a.x2 : b.x2,
                      a.y2 < b.y2 ? a.y2 : b.y2};
  }
  // False, changing nothing, when the rectangle lies wholly inside the dirty one.
  static bool Union(Control& control, const RRectangle& r)
  {
    RRectangle& dirty = Tree::DirtyRect(control);
    const bool dirtyEmpty = RIsEmpty(dirty);
    if (!dirtyEmpty && r.x1 >= dirty.x1 && r.y1 >= dirty.y1 && r.x2 <= dirty.x2 && r.y2 <= dirty.y2)
      return false;
    if (dirtyEmpty)
      dirty = r;
    else if (!RIsEmpty(r))
      dirty = RRectangle{r.x1 < dirty.x1 ? r.x1 : dirty.x1, r.y1 < dirty.y1 ? r.y1 : dirty.y1,
                         r.x2 > dirty.x2 ? r.x2 : dirty.x2, r.y2 > dirty.y2 ? r.y2 : dirty.y2};
    Tree::SetRepaintPending(control);
    return true;
  }

  Windows* windows = nullptr;
};
