#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/scroll/RContainer.h"
#include "dsp/meter/RMeterLevels.h"
#include "graphs/axis/RAxisRenderer.h"
#include "graphs/meters/RBarMeter.h"

class RButton;
class RControlInvalidator;
class RMenu;
class RStatic;

// A row of up to three meter items (title, segmented bar, held peak in dB) with dB scales.
// Levels live in RMeterLevels, written by the audio thread without locks; the GUI thread turns
// them into bar positions and text when it updates the display.
class RPeakMeter
{
public:
  static constexpr int32_t ItemCount = 3;

  // One entry of the channel menu.
  struct ChannelMenuEntry
  {
    RString title;
    int32_t icon = 0;  // standard icon: 48 checked, 47 not
    int32_t identifier = 0;
  };

  class Item : public RContainer
  {
  public:
    // Without outside levels the item owns a record of the kind.
    Item(RControl* parent, const RString& name, RMeterLevels* levels, RMeterLevels::Kind kind);
    ~Item() override;
    virtual void ResetPeak() { levels->ResetPeak(); }
    virtual void ShowContextMenu();
    virtual void SetSampleRate(const double* rate) { levels->SetSampleRate(*rate); }
    virtual void SetChannelCount(int32_t count) { channelCount = count; }
    virtual void UpdateChannels();
    virtual void ResetLevels() { levels->ResetLevels(); }
    virtual RString GetLevelText(const double* level);
    // The level that the value box shows: the peak since the last reset.
    virtual double GetShownLevel() const { return levels->Peak(); }
    // [audio thread]
    void SetLevel1(int32_t channel, double level, int32_t samples) { levels->SetLevel1(channel, level, samples); }
    void SetLevel2(int32_t channel, double level, int32_t samples) { levels->SetLevel2(channel, level, samples); }
    void ProcessBlock1(int32_t channel, const float* samples, int32_t count) { levels->ProcessBlock1(channel, samples, count); }
    void ProcessBlock2(int32_t channel, const float* samples, int32_t count) { levels->ProcessBlock2(channel, samples, count); }
    // [GUI thread] Bar positions from the levels, then the value box text; repaints the bar or
    // the box only when it shows something else.
    virtual void UpdateDisplay();

    RBarMeter* barMeter = nullptr;
    RButton* valueBox = nullptr;
    int32_t channelCount = 1;
    RPeakMeter* set = nullptr;
    RMeterLevels* levels;
    // The value box's text as last set.
    RString shownText;
    // The channel menu last shown, deleted with the item when owned.
    RMenu* menu = nullptr;
    bool ownsMenu = true;

  protected:
    void BuildBody(const RString& title);

  private:
    int32_t OnValueClick(ROnClickParams* params);
    int32_t OnContextClick(ROnClickParams* params);
    int32_t OnMenuClosed(ROnNotifyParams* params);
    std::unique_ptr<RMeterLevels> ownLevels;
  };

  // Input bar, coloured above the output level in colour 7.
  class IOPeakMeter : public Item
  {
  public:
    IOPeakMeter(RControl* parent, const RString& name, RMeterLevels* levels = nullptr);
    void UpdateDisplay() override;
    RBarMeter::Range2Colors range;
  };

  // Two reductions hanging from the top, with a held-peak segment.
  class GainReductionDoubleMeter : public Item
  {
  public:
    GainReductionDoubleMeter(RControl* parent, const RString& name, int32_t color1, int32_t color2,
                             RMeterLevels* levels = nullptr);
    RString GetLevelText(const double* level) override;
    // The held reduction, which the hold indicator shows too: it falls with the bar once
    // the hold time has passed without a larger one.
    double GetShownLevel() const override { return levels->Held(0); }
    void UpdateDisplay() override;
    RBarMeter::Range2Colors range;
    RBarMeter::RangeColor hold;
  };

  // The dB scale column lined up with the items.
  class AxisdB : public RContainer
  {
  public:
    AxisdB(RControl* parent, bool oppositeSide, bool ticks);
    // The scale reaches over the strips above and below its cell, where its end labels' outer
    // halves stand.
    void UpdateLayout() override;
    // The rows of the scale's top (maximum) and bottom in the axis' coordinates: level with the
    // ends of a neighbouring item's bar, else the ends of the cell the layout gave the axis.
    void GetScaleRows(int32_t& top, int32_t& bottom) const;
    RAxisRendererVolumedB renderer{0};
    RStaticAxis* axis = nullptr;

  private:
    // The axis' cell, in this column's coordinates.
    int32_t cellTop = 0;
    int32_t cellBottom = -1;
  };

  RPeakMeter();
  ~RPeakMeter();

  // Each levels pointer, when given, is the audio side's record; else the item owns one.
  IOPeakMeter* AddIOPeakMeter(RControl* parent, int32_t index, const RString& name, RMeterLevels* levels = nullptr);
  GainReductionDoubleMeter* AddGainReductionDoubleMeter(RControl* parent, int32_t index, const RString& name,
                                                        int32_t color1, int32_t color2, RMeterLevels* levels = nullptr);
  static AxisdB* CreateAxisdB(RControl* container, bool oppositeSide, bool ticks);
  // Resets every item's peak and asks for a repaint. [any thread once the items are added]
  void ResetAll();
  void SetSampleRate(double rate, bool force);
  void SetChannelCount(int32_t n);
  // [GUI thread] Displays of the items; each repaints what of it moved.
  void Refresh();
  // Forgets a destroyed item. [GUI thread]
  void Detach(Item* item);
  std::vector<ChannelMenuEntry> FillChannelMenu() const;
  void OnChannelSelected(int32_t identifier);

  Item* items[ItemCount] = {nullptr, nullptr, nullptr};
  double sampleRate = 0.0;
  int32_t channelsPerItem = 1;
  int32_t totalChannels = 1;
  int32_t firstShownChannel = 0;
  // Repaints the container of the first item added, which the row of items shares; none
  // before an item is added.
  std::unique_ptr<RControlInvalidator> invalidator;

private:
  void Attach(Item* item, int32_t index);
};
