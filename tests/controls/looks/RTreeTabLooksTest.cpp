// The tree, the tab set, the splitter and the zoomer drawn by the generated textured styles in
// a shown window, written as PNG pictures for a look.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "controls/button/RRepeaterButton.h"
#include "controls/caption/RCaptionButtonRow.h"
#include "controls/panel/RSplitter.h"
#include "controls/scroll/RZoomer.h"
#include "controls/tab/RTabSet.h"
#include "controls/tree/RTreeControl.h"
#include "styles/GeneratedStylesSupport.h"
#include "styles/ScaledStyleSupport.h"
#include "windowing/RWindowTestSupport.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RPanel.h"

namespace {

// The generated style; real scroll bars answer for their thumbs themselves.
using RLooksStyle = GeneratedStyles::ValuedStyle;

class RTreeTabLooks : public RWindowSystemTest
{
};

TEST_F(RTreeTabLooks, EachGeneratedStyleDrawsTreesTabsSplittersAndZoomers)
{
  RCaptionButtonRow::Install();
  const struct
  {
    const char* name;
    double scale;
    const char* suffix;
  } cases[] = {{GeneratedStyles::Default, 1.0, ""},
               {GeneratedStyles::Silver, 1.0, ""},
               {GeneratedStyles::Default, 1.5, "-150"},
               {GeneratedStyles::Silver, 1.5, "-150"}};
  for (const auto& c : cases)
  {
    const char* name = c.name;
    const double scale = c.scale;
    RLooksStyle looks;
    ASSERT_EQ(Narrow(LoadStyleAtScale(looks, name, scale)), "") << name;
    looks.Init(windows);
    auto window = std::make_unique<RTestWindow>(100, 100, 520, 330);
    window->SetStyle(&looks);
    // Caption buttons with text and no icon: a switched toggle, a plain one and a disabled one.
    window->SetCaption("Trees and tabs", CaptionNormal);
    window->SetCaptionFlags(0x01);
    uint8_t bypass = 1;
    const char* titles[] = {"Bypass", "A/B", "Solo"};
    for (int32_t i = 0; i < 3; ++i)
    {
      auto* button = new RCaptionButton(RString::FromText(titles[i]), RSharedContentData(RString::FromText(titles[i]), 0),
                                        i == 0, i == 0 ? RBinding<uint8_t>::Bind(&bypass) : RBinding<uint8_t>(uint8_t(0)));
      button->SetFlags(RCaptionButton::FlagEnabled, i != 2);
      window->AddCaptionButton(button);
    }
    auto place = [scale](RControl* control, int32_t x, int32_t y, int32_t w, int32_t h) {
      control->SetPosition(int32_t(x * scale), int32_t(y * scale));
      control->SetSize(int32_t(w * scale), int32_t(h * scale));
      return control;
    };
    auto* tabs = static_cast<RTabSet*>(place(new RTabSet(window.get(), "tabs", false), 10, 10, 500, 26));
    for (const char* title : {"General", "Filters", "Envelopes", "Modulation", "Effects", "Output", "About"})
      tabs->AddTab(RSharedContentData(RString::FromText(title), 16), nullptr, 0);
    tabs->SetSelected(RBinding<int32_t>(1), false);

    auto* tree = static_cast<RTreeControl*>(place(new RTreeControl(window.get(), "tree"), 10, 46, 200, 200));
    tree->SetFlag(RTreeControl::ItemChecks, true);
    tree->CreateRoot();
    RTreeControlItem* root = tree->GetRoot();
    root->caption.SetText(RString("Presets"));
    const char* groups[] = {"Bass", "Leads", "Pads"};
    for (const char* group : groups)
    {
      RTreeControlItem* item = root->AddChild(new RTreeControlItem);
      item->caption = RSharedContentData(RString::FromText(group), 16);
      for (int32_t i = 1; i <= 4; ++i)
      {
        RTreeControlItem* leaf = item->AddChild(new RTreeControlItem);
        leaf->caption = RSharedContentData(RString::FromText(group) + RString(" ") + RString::FromInteger(i), 16);
        leaf->state = uint8_t(leaf->state | (i == 2 ? 1 : 0));
      }
    }
    root->GetChild(1)->state &= uint8_t(~RTreeItemState::Open);
    root->GetChild(2)->GetChild(3)->state &= uint8_t(~RTreeItemState::Enabled);
    tree->SetSelected(root->GetChild(0)->GetChild(2), false);

    auto* splitter = static_cast<RSplitter*>(place(new RSplitter(window.get(), "split", true), 220, 46, 290, 200));
    splitter->SetGrid({2, 2});
    for (int32_t i = 0; i < 4; ++i)
      splitter->SetControl({i % 2, i / 2}, new RPanel(splitter, "cell", true));

    auto* zoomer = place(new RZoomer(window.get(), "zoom", 1, 0, 10, 0.5, 7), 10, 256, 500, 20);
    static_cast<RZoomer*>(zoomer)->SetRange(0, 10, 3, 4, false);
    window->ShowWindow();
    Pump();
    const std::string file = std::string("controls-tree-tabs-") + (name == GeneratedStyles::Default ? "default" : "silver") +
                             c.suffix + ".png";
    SaveWindowPicture(window->Handle(), file.c_str());
    // The selected row and tab stand out from their neighbours.
    auto pixel = [&](RControl* control, int32_t x, int32_t y) {
      return RWin32TestDriver::ReadWindowPixel(window->Handle(), control->windowX + x, control->windowY + y);
    };
    RRectangle row;
    ASSERT_GE(tree->GetItemRect(tree->GetSelected(), row), 0);
    EXPECT_NE(pixel(tree, 150, (row.y1 + row.y2) / 2), pixel(tree, 150, (row.y1 + row.y2) / 2 + (row.y2 - row.y1 + 1)))
        << name;
    const RRectangle chosen = tabs->GetTabRectangle(1), other = tabs->GetTabRectangle(3);
    EXPECT_NE(pixel(tabs, chosen.x1 + 6, 3), pixel(tabs, other.x1 + 6, 3)) << name;
    // The root's expand box is 13 pixels across, rounded at other scales: its widest rows
    // just above and below the branch line, against the row's own background.
    {
      RRectangle rootRow;
      ASSERT_GE(tree->GetItemRect(tree->GetRoot(), rootRow), 0);
      const int32_t x0 = tree->GetCheckBoxRect(tree->GetRoot(), rootRow.y1 - tree->clientRect.y1).x1;
      const int32_t middle = (rootRow.y1 + rootRow.y2) / 2;
      int32_t widest = 0, leftmost = INT32_MAX, centre = 0;
      for (int32_t y : {middle - 1, middle + 1})
      {
        const auto background = pixel(tree, x0 - 2, y);
        int32_t first = -1, last = -1;
        for (int32_t x = tree->clientRect.x1; x <= x0 - 3; ++x)
          if (pixel(tree, x, y) != background)
          {
            first = first < 0 ? x : first;
            last = x;
          }
        widest = std::max(widest, first < 0 ? 0 : last - first + 1);
        if (first >= 0)
        {
          leftmost = std::min(leftmost, first);
          centre = (first + last) / 2;
        }
      }
      EXPECT_EQ(widest, int32_t(13 * scale + 0.5)) << name << " " << scale;
      // No line comes down to the box from above the first row.
      EXPECT_GE(leftmost, tree->clientRect.x1) << name << " " << scale;
      EXPECT_EQ(pixel(tree, centre, rootRow.y1), pixel(tree, x0 - 2, rootRow.y1)) << name << " " << scale;
    }
    // Rows are the style's item height, which the style has scaled already.
    EXPECT_EQ(row.y2 - row.y1 + 1, looks.GetStdValue(StdValueDefaulttreeitemheight)) << name << " " << scale;
    // Scrolled to the end, the last tab shows whole: its text's ink sits centred in the tab's
    // content and stays more than 2 pixels clear of the forward scroll button.
    {
      tabs->SetSelected(RBinding<int32_t>(tabs->GetTabCount() - 1), false);
      Pump();
      SaveWindowPicture(window->Handle(), (std::string("controls-tree-tabs-") +
                                           (name == GeneratedStyles::Default ? "default" : "silver") + "-end" +
                                           c.suffix + ".png").c_str());
      const int32_t last = tabs->GetTabCount() - 1;
      const RRectangle tab = tabs->GetTabRectangle(last);
      const RRectangle content = tabs->GetTabContentRectangle(tab);
      RControl* forward = tabs->GetScrollForwardButton();
      const int32_t buttonLeft = forward->windowX - tabs->windowX;
      EXPECT_LT(tab.x2, buttonLeft) << name << " " << scale;
      int32_t first = INT32_MAX, lastInk = -1;
      for (int32_t y = content.y1 + 2; y <= content.y2 - 2; ++y)
      {
        const auto ground = pixel(tabs, content.x1 - 3, y);
        for (int32_t x = content.x1; x <= content.x2; ++x)
        {
          const auto p = pixel(tabs, x, y);
          int32_t distance = 0;
          for (int32_t shift : {0, 8, 16})
            distance += std::abs(int32_t((p >> shift) & 255) - int32_t((ground >> shift) & 255));
          if (distance > 200)
          {
            first = std::min(first, x);
            lastInk = std::max(lastInk, x);
          }
        }
      }
      ASSERT_GE(lastInk, 0) << name << " " << scale;
      EXPECT_LT(lastInk, buttonLeft - 2) << name << " " << scale;
      // A text cut by the row's end would come nearer the right edge of its content than the left.
      EXPECT_NEAR(first - content.x1, content.x2 - lastInk, 2) << name << " " << scale;
    }
    window.reset();
  }
  RTexturedStyle::SetCaptionRow(nullptr);
}

}  // namespace
