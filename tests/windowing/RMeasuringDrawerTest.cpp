// The drawer a control's style lends for measuring, handed back to the same provider.

#include "RWindowTestSupport.h"
#include "windowing/control/RMeasuringDrawer.h"

namespace {

class RCountingRenderer : public RRenderer_RBitmap
{
public:
  RDrawerUsingStyle<RDrawerToRBitmap, RControl, RStyle>* CreateDrawer(RControl* control) override
  {
    lentFor.push_back(control);
    auto* made = RRenderer_RBitmap::CreateDrawer(control);
    lent.push_back(made);
    return made;
  }
  void DeleteDrawer(RDrawer* drawer) override
  {
    returned.push_back(drawer);
    RRenderer_RBitmap::DeleteDrawer(drawer);
  }
  std::vector<RControl*> lentFor;
  std::vector<RDrawer*> lent;
  std::vector<RDrawer*> returned;
};

class RMeasuringDrawers : public RWindowSystemTest
{
};

TEST_F(RMeasuringDrawers, TheLentDrawerGoesBackWhenTheScopeEnds)
{
  auto* counting = new RCountingRenderer;
  counting->SetWindows(windows);
  style->SetRenderer(counting);
  RTestWindow window(10, 10, 100, 80);
  RControl control(&window, "measured");
  {
    RMeasuringDrawer measuring(&control);
    ASSERT_NE(measuring.Get(), nullptr);
    EXPECT_EQ(counting->lentFor, std::vector<RControl*>{&control});
    EXPECT_TRUE(counting->returned.empty());
  }
  EXPECT_EQ(counting->returned, counting->lent);
}

}  // namespace
