#pragma once

#include <cstdint>

#include "foundation/RList.h"
#include "values/RSharedContentData.h"
#include "values/RValue.h"
#include "windowing/control/RControl.h"

class RMenu;
class RRepeaterButton;

// A row of tabs, one selected, each with content and an optional page control that is shown
// while its tab is selected. Tabs that do not fit scroll under two repeater buttons; in
// fit-all mode they share the width. The selected index is the tab set's own or an outside
// integer. [GUI thread; changes under the tree lock]
class RTabSet : public RControl
{
public:
  struct Tab
  {
    RControl* page = nullptr;  // not owned
    RSharedContentData content;
    int32_t width = 0;
    uint8_t* indicator = nullptr;  // an outside flag byte, or none
    RRectangle indicatorRect{0, 0, -1, -1};
  };
  RTabSet(RControl* parent, const RString& name, bool fitAll);
  ~RTabSet() override;

  // Width 0 measures the content.
  Tab* AddTab(const RSharedContentData& content, RControl* page, int32_t width);
  int32_t GetTabCount() const { return tabs.GetCount(); }
  Tab* GetTab(int32_t index) const { return tabs[index]; }
  // An outside variable binds; an own value with its flag is written; neither returns to the
  // own index. A change clamps the index, shows its page, redraws and, when asked, notifies.
  void SetSelected(RBinding<int32_t> selection, bool notify);
  int32_t GetSelected() const { return *selected.target; }
  void SetFitAllButtons(bool value);
  bool IsFitAll() const { return fitAll; }
  int32_t GetScrollOffset() const { return scrollOffset; }
  int32_t GetHighlighted() const { return highlighted; }
  RRepeaterButton* GetScrollBackButton() const { return backButton; }
  RRepeaterButton* GetScrollForwardButton() const { return forwardButton; }

  RRectangle GetTabArea();
  RRectangle GetTabRectangle(int32_t index);
  int32_t GetTabAt(int32_t px, int32_t py);
  RRectangle GetTabContentRectangle(const RRectangle& tab);
  void ScrollToTab(int32_t index);
  void UpdateScrollButtons();
  // Shows the selected tab's page and scrolls it into view.
  void Actualise();
  // The menu's choice: selects the tab, then notifies.
  void OnContextMenuChoice(int32_t index);
  // The last menu of all tabs shown; none before the first.
  RMenu* GetContextMenu() const { return contextMenu; }

  virtual void DrawTabContent(RDrawer& drawer, int32_t index, const RRectangle& rectangle, uint8_t state);
  virtual void ShowContextMenu();

  void LoadFromXml(RXmlItem& item) override;
  void GetContentSize(int32_t& w, int32_t& h) override;
  int32_t GetStretchAxes() override { return fitAll ? 0 : 3; }
  void UpdateLayout() override;
  void Paint(RDrawer& drawer) override;
  void Invalidate() override { Actualise(); }
  void StoreHelpInfo(RXmlItem& item) override;
  bool HasHelpInfo() override { return true; }
  int32_t PreprocessEvent(RControl* child, RSystemEvent* event) override;
  int32_t ProcessEvent(RSystemEvent* event) override;
  RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor) override;
  bool StoreState(RXmlItem& item) override;
  void LoadState(RXmlItem& item) override;

  // Posted with the tab index when a tab's indicator was toggled.
  REvent<ROnItemParams<int32_t>, RHandlerNoAdditionals> OnItem;

private:
  int32_t Left() const;
  int32_t Right() const;
  int32_t Overlap() const;
  void ClampSelected();
  void UpdateHighlight(int32_t px, int32_t py);
  int32_t OnScrollBack(ROnClickParams*);
  int32_t OnScrollForward(ROnClickParams*);
  int32_t OnContextMenuClosed(ROnNotifyParams*);

  RList<Tab, 2> tabs;
  RBinding<int32_t> selected{0};
  int32_t highlighted = -1;
  int32_t scrollOffset = 0;
  int32_t actualiseDepth = 0;
  bool fitAll = false;
  RRepeaterButton* backButton = nullptr;
  RRepeaterButton* forwardButton = nullptr;
  // Owned; a window of its own.
  RMenu* contextMenu = nullptr;
};
