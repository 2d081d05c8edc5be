#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "values/RValue.h"
#include "windowing/control/RControl.h"

// Every step of an enumerated value side by side (or stacked) as choices, one of them
// selected. The selected index lives in the selector or in an outside variable the owner
// binds; the value's step follows it. [GUI thread]
class RSelector : public RControl
{
public:
  RSelector(RControl* parent, const RString& name, RValue* value, bool ownsValue);
  ~RSelector() override;

  // Rebuilds the choices from the value's steps and selects its step.
  void SetValue(RValue* value);
  // Appends a choice showing a private copy of the content, centred.
  void AddChoice(const RSharedContentData& content);
  // A bound outside variable becomes the index in use; an own value with its given flag is
  // written into the index in use; an empty holder switches back to the own index.
  void SetSelected(RBinding<int32_t> selection, bool notify);
  int32_t GetSelected();
  int32_t GetChoiceCount() const { return int32_t(choices.size()); }
  RRectangle GetChoiceRectangle(int32_t index);
  // The first choice whose rectangle holds the point (control coordinates), else -1.
  int32_t GetChoiceAt(int32_t x, int32_t y);
  RValue* GetValue() const { return value; }

  void GetContentSize(int32_t& width, int32_t& height) override;
  void UpdateLayout() override;
  void Paint(RDrawer& drawer) override;
  void Invalidate() override;
  int32_t ProcessEvent(RSystemEvent* event) override;
  RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor) override;
  bool StoreState(RXmlItem& item) override;
  void LoadState(RXmlItem& item) override;

  bool ownsValue = false;
  bool vertical = false;
  bool gradientSelection = false;
  bool backgroundAlways = false;
  int32_t highlighted = -1;

private:
  std::vector<RSharedContentData> choices;
  // The selected index, perhaps a model's that other threads (a state load) write: read and
  // written whole, through Selected and StoreSelected. [any thread]
  RBinding<int32_t> selected{0};
  int32_t Selected() const { return std::atomic_ref<int32_t>(*selected.target).load(std::memory_order_relaxed); }
  void StoreSelected(int32_t index) { std::atomic_ref<int32_t>(*selected.target).store(index, std::memory_order_relaxed); }
  uint8_t notifyOnChange = 1;
  RValue* value = nullptr;
};
