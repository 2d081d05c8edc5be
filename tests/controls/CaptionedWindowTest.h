#pragma once

#include "controls/ControlTestSupport.h"
#include "controls/caption/RCaptionButtonRow.h"

// As the editor's services do: caption strips show their titles and buttons.
class RCaptionedWindowTest : public RControlWindowTest
{
protected:
  void SetUp() override
  {
    RControlWindowTest::SetUp();
    RCaptionButtonRow::Install();
  }
  void TearDown() override
  {
    RControlWindowTest::TearDown();
    RTexturedStyle::SetCaptionRow(nullptr);
  }
};
