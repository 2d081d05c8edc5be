#pragma once

#include <cstdint>

#include "foundation/RList.h"
#include "values/RValue.h"
#include "windowing/control/RButtonFamilyInterfaces.h"
#include "windowing/control/RControlContent.h"

class RBitmap;
class RCheckBoxGroup;

// A content with a box at its left that the style draws in the box's state: off, on or (for a
// three-state box) grayed. The state is the box's own byte or a bound outside byte; in a
// group exactly the last chosen box is on. [GUI thread]
class RCheckBox : public RControlContent, public RCheckBoxInterface
{
public:
  // A state outside 0..2 is clamped into it, a bound variable included.
  RCheckBox(RControl* parent, const RString& name, const RSharedContentData& content,
            const RBinding<int8_t>& state = RBinding<int8_t>(CheckBoxOff));

  void LoadFromXml(RXmlItem& item) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  void AdjustClientRectangle(RRectangle& rectangle, RRectangle& client) override;
  int32_t ProcessEvent(RSystemEvent* event) override;
  RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor) override;
  bool StoreState(RXmlItem& item) override;
  // A stored state outside 0..2 is clamped into it.
  void LoadState(RXmlItem& item) override;

  // Binds the state to an outside byte, writes a given value (clamped into 0..2), or goes
  // back to the own byte. A change in a group makes this box the group's box that is on.
  void SetState(const RBinding<int8_t>& state);
  int8_t GetState();
  // The next state: three-state boxes cycle 0, 1, 2; others go 0 to 1 and anything else to 0.
  void Toggle(int32_t x, int32_t y);
  // The box's own picture for the state (none: the style's) and its alpha; throws for a
  // state outside 0..2.
  RBitmap* GetStateImage(int32_t state, uint8_t& alpha);
  void GetCheckLook(bool& radio, int8_t& state) override;
  const RBitmap* GetOwnStatePicture(int8_t state, uint8_t& alpha) override;
  void SetThreeState(bool value);
  bool IsThreeState() const { return threeState; }
  RCheckBoxGroup* GetGroup() const { return group; }
  int32_t GetDefaultState() const { return defaultState; }

private:
  friend class RCheckBoxGroup;
  void WriteState(int8_t value);

  int32_t defaultState = 0;
  int8_t ownState = 0;
  int8_t* statePointer = &ownState;
  uint8_t valueGiven = 1;
  RCheckBoxGroup* group = nullptr;
  RBitmap* images[3] = {nullptr, nullptr, nullptr};
  uint8_t alphas[3] = {255, 255, 255};
  bool threeState = false;
};

// Makes radio buttons of check boxes: the box last chosen is on, every other off. Owners
// hold it by value; it owns neither the boxes nor their states. [GUI thread]
class RCheckBoxGroup
{
public:
  // A box that is on joins as the group's box that is on unless the group has one: then it
  // is turned off, without a redraw.
  RCheckBox* Add(RCheckBox* box);
  // Turns the box on and every other off, redrawing those that changed.
  void Select(RCheckBox* box);
  RCheckBox* GetSelected() const { return selected; }

private:
  RList<RCheckBox*> boxes;
  RCheckBox* selected = nullptr;
};
