#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/RList.h"
#include "foundation/RString.h"

struct RParameterDescription;

// Value-text function: with an empty text, result becomes the text of the description's
// current value; with a typed text, it is parsed into the current value (result is then
// emptied and ignored).
using RParameterTextCallback = void (*)(RString& result, RParameterDescription& description, const RString& text);

// One parameter as a product declares it.
struct RParameterDescription
{
  enum Kind : int32_t
  {
    None = 0,
    Real = 1,
    Integer = 2,
    Enumeration = 3,
    OnOff = 4,
    Group = 5,
    Button = 6,
    Text = 7
  };

  // flags0
  static constexpr uint8_t HostParameter = 0x01;
  static constexpr uint8_t BoldLabel = 0x02;
  static constexpr uint8_t Hidden = 0x04;
  static constexpr uint8_t Interpolated = 0x08;
  static constexpr uint8_t Interpolating = 0x10;
  static constexpr uint8_t AffectsOthers = 0x20;
  static constexpr uint8_t Randomisable = 0x40;
  // flags1
  static constexpr uint8_t CaptionedGroup = 0x01;
  static constexpr uint8_t Enabled = 0x04;
  static constexpr uint8_t EndsGroup = 0x08;
  static constexpr uint8_t SecondDisplayFlag = 0x10;
  // flags2
  static constexpr uint8_t OutputGain = 0x02;
  static constexpr uint8_t StandardPanel = 0x04;
  static constexpr uint8_t AdvancedPanel = 0x08;

  struct RealData
  {
    double minimum, maximum, defaultValue, current, interpolation, previous;
  };
  struct IntegerData
  {
    int32_t minimum, maximum, defaultValue, current;
    uint8_t switcherStyle;
    int32_t interpolation;  // written while interpolating
  };
  struct EnumerationData
  {
    const char* const* items;
    int32_t count, defaultValue, current;
    uint8_t loadedByName, selectorStyle;
    // The first item named text (any case), or -1.
    int32_t FindItem(const RString& text) const;
  };
  struct OnOffData
  {
    uint8_t defaultValue, current, captionToggle, pushButton;
  };
  struct GroupData
  {
    uint8_t* enable;  // owned by the product
    uint8_t defaultValue;
    int32_t icon;
  };

  RParameterDescription() : data{} {}

  void SetupFloat(const RString& displayName, const RString& id, const RString& helpText, double minimum,
                  double maximum, double defaultValue, const RString& formatText, RParameterTextCallback textCallback);
  void SetupInteger(const RString& displayName, const RString& id, const RString& helpText, int32_t minimum,
                    int32_t maximum, int32_t defaultValue, const RString& formatText, RParameterTextCallback textCallback);
  void SetupBool(const RString& displayName, const RString& id, const RString& helpText, bool defaultValue,
                 bool captionToggle);
  RString GetFullName() const;
  void ClampValue();

  // Mappings between the description's value and 0..1.
  double MapToNormalized(double value) const;  // real, integer, enumeration
  double GetNormalized() const;                // current value
  double GetDefaultNormalized() const;
  double ValueFromNormalized(double x) const;  // what SetParameter stores for x
  // Stores x; writes the interpolation value while interpolating.
  void SetNormalized(double x);
  void SetInterpolating(bool on);
  // The current and interpolation values are read by other threads than the one writing
  // them (the editor, the host's automation and state threads, other instances' audio threads
  // for a group index): every access to them goes whole and atomically through these.
  // [any thread]
  void SetEnumerationCurrent(int32_t value) { WriteShared(data.enumeration.current, value); }
  template <class T>
  static T ReadShared(const T& value)
  {
    return std::atomic_ref<T>(const_cast<T&>(value)).load(std::memory_order_relaxed);
  }
  template <class T>
  static void WriteShared(T& target, T value)
  {
    std::atomic_ref<T>(target).store(value, std::memory_order_relaxed);
  }

  // Texts: of the current value, of x, and the parse of a text into 0..1.
  RString GetValueText();
  RString GetValueTextFrom01(double x) const;
  double ParseValueText(const RString& text) const;

  uint8_t flags0 = 0x61;
  uint8_t flags1 = 0x05;
  uint8_t flags2 = 0x04;
  int32_t kind = None;
  RString name;  // display name
  RString identifier;
  RString help;
  RString namePart2;
  RString namePart1;
  RList<void*> list;
  int32_t word = 0;
  RParameterTextCallback callback = nullptr;
  void (*pressHandler)(int32_t index) = nullptr;  // kind 6
  RString format;
  int32_t orderKey = 0;
  union
  {
    RealData real;
    IntegerData integer;
    EnumerationData enumeration;
    OnOffData onOff;
    GroupData group;
  } data;
  int32_t curve = 0;  // kind 1: 0 linear, 1 square, 2 fourth power
  void* groupPresetRow = nullptr;  // kind 5: the group's RPluginGroupPresetRow, or null
  uint8_t byte1 = 1;
  int32_t columnCounts[3] = {};
  int32_t positionShifts[3] = {};
  uint8_t byte2 = 0;
  RString textValue;
  void* standardControl = nullptr;
  void* advancedControl = nullptr;
  void* parameterObject = nullptr;

private:
  void SetValue(double value);  // into the current value
};

// A compound parameter (envelopes, signal generators, ADSR, a product's own object).
struct RSpecialParameterDescription
{
  RString GetFullName() const { return JoinNames(namePart1, namePart2); }

  int32_t kind = 0;
  RString name;
  RString namePart2;
  RString namePart1;
  RList<void*> list;
  void* object = nullptr;
  void* editorLink = nullptr;
  void* secondObject = nullptr;
  int32_t orderKey = 0;
  int32_t chanceDivisor = 1;
};
