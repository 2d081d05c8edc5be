#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "foundation/RRectangle.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RCacheBitmap.h"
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
      moved = Moved(moved, Tree::X(*c), Tree::Y(*c));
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
    const RRectangle area = CacheArea(*control);
    const RPoint origin{area.x1, area.y1};
    const int32_t width = area.x2 - area.x1 + 1, height = area.y2 - area.y1 + 1;
    const bool atOrigin = origin.x == 0 && origin.y == 0;
    RBitmap* cache = Tree::GetCache(*control);
    // A bitmap given from outside holds the control from its own origin.
    if (cache && !atOrigin && !dynamic_cast<RCacheBitmap*>(cache))
    {
      Tree::ReleaseCache(*control);
      cache = nullptr;
    }
    if (!cache)
    {
      cache = new RCacheBitmap;
      Tree::AttachCache(*control, cache);
      cache->Create(width, height, true);
      cache->Fill(RColor(0, 0, 0, 255));
    }
    else
    {
      cache->Create(width, height, true);
      // Pixels kept from an earlier origin stand elsewhere in the control now.
      const RPoint before = RCacheOrigin(*cache);
      if (before.x != origin.x || before.y != origin.y)
        cache->Fill(RColor(0, 0, 0, 255));
    }
    if (auto* withOrigin = dynamic_cast<RCacheBitmap*>(cache))
      withOrigin->origin = origin;
    const RRectangle local = Moved(region, -int64_t(origin.x), -int64_t(origin.y));
    cache->SetClipRectangle(local);

    if (Tree::Parent(*control))
    {
      Control* ancestor = Tree::Parent(*control);
      while (ancestor && Tree::Kind(*ancestor) == KindEmpty)
        ancestor = Tree::Parent(*ancestor);
      if (ancestor)
      {
        if (const RBitmap* background = Tree::GetCache(*ancestor))
        {
          // The region in the ancestor's coordinates, then in its cache's.
          const RPoint from = RCacheOrigin(*background);
          const int64_t dx = int64_t(Tree::WindowX(*control)) - Tree::WindowX(*ancestor) - from.x;
          const int64_t dy = int64_t(Tree::WindowY(*control)) - Tree::WindowY(*ancestor) - from.y;
          cache->CopyPixels(local, *background, RClampToInt32(region.x1 + dx), RClampToInt32(region.y1 + dy));
        }
      }
    }
    else if (Tree::Kind(*control) != KindWindow && clearRootBackground)
      cache->FillRectangleSolid(local, RColor(0, 0, 0, 255));

    Drawer drawer(control, Tree::GetStyle(*control, windows));
    drawer.SetTarget(cache);
    drawer.SetOrigin(origin);
    drawer.SetSystemDrawingAllowed(systemDrawingAllowed);
    cache->SetClipRectangle(local);
    Tree::PaintBackground(*control, drawer);
    if (!Tree::IsCollapsed(*control))
      Tree::Paint(*control, drawer);
    cache->ResetClipRectangle();

    if (RDrawer* window = Tree::GetWindowDrawer(*control, windows))
      window->BitBlt(Moved(region, Tree::WindowX(*control), Tree::WindowY(*control)), *cache, local.x1, local.y1, 255,
                     ColorOpCopy);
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
  // The part of the control its cache holds, in the control's coordinates: the control cut at
  // the edges of its window, at least one pixel. Nothing beyond them is shown, nor read as a
  // background. The part starts at even coordinates, so that checkered patterns keep their phase.
  static RRectangle CacheArea(Control& control)
  {
    Control* top = &control;
    while (Tree::Parent(*top))
      top = Tree::Parent(*top);
    // The first position and the count along one axis.
    const auto cut = [](int32_t size, int32_t position, int32_t windowSize) {
      const int64_t first = std::clamp<int64_t>(-int64_t(position), 0, std::max(size - 1, 0)) & ~int64_t(1);
      const int64_t shown = std::min<int64_t>(size, int64_t(windowSize) - position) - first;
      return std::pair<int32_t, int32_t>{int32_t(first), shown < size ? int32_t(std::max<int64_t>(shown, 1)) : size};
    };
    const auto [x, width] = cut(Tree::Width(control), Tree::WindowX(control), Tree::Width(*top));
    const auto [y, height] = cut(Tree::Height(control), Tree::WindowY(control), Tree::Height(*top));
    return RRectangle{x, y, RClampToInt32(int64_t(x) + width - 1), RClampToInt32(int64_t(y) + height - 1)};
  }
  static RRectangle Moved(const RRectangle& r, int64_t dx, int64_t dy)
  {
    return RClampedRectangle(r.x1 + dx, r.y1 + dy, r.x2 + dx, r.y2 + dy);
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
