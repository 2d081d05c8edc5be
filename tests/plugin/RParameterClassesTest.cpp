/*
 * Checks how parameter descriptions appear to a host: mapping to and from 0..1, value texts,
 * parsing, notifications, interpolation, identifiers and custom callbacks. Most tests fill a
 * description with a small builder, let RCreateParameterObjects wrap it, update the plugin's
 * layout and then work through the plugin's calls by index. The objects write into the test's own
 * descriptions, which is how results are read back, so a description must outlive the plugin using
 * it. Bound does this setup for one description, while tests with several do it by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/RException.h"
#include "plugin/effect/RParameterClasses.h"
#include "support/RStringPrint.h"

namespace
{
// One item is the beginning of the other, so a parser that compared only the start of the text
// could confuse them.
const char* const algorithmItems[] = {"Standard", "Standard with phase"};
const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                               "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};

class TestProduct : public RAudioEffectMultiPlugin<TestProduct>
{
public:
  void Process(RProcessingContext*, float**, float**, int32_t) override {}
  // Keeps every index in call order, repeats included, so tests can check the number of calls as
  // well as their target.
  void OnParameterChanged(int32_t index) override { changed.push_back(index); }
  std::vector<int32_t> changed;
};

// The curve is set after SetupFloat because it is not one of its arguments. The expected values
// below show curve 1 as a square and curve 2 as a fourth power of the normalised value.
RParameterDescription Real(double minimum, double maximum, double current, int32_t curve = 0)
{
  RParameterDescription d;
  d.SetupFloat("Gain", "gain", "", minimum, maximum, current, "", nullptr);
  d.curve = curve;
  return d;
}

RParameterDescription Integer(int32_t minimum, int32_t maximum, int32_t current)
{
  RParameterDescription d;
  d.SetupInteger("Count", "count", "", minimum, maximum, current, "", nullptr);
  return d;
}

// The item table is handed over by pointer and has to outlive the description, which the static
// tables above do.
RParameterDescription Enumeration(const char* const* items, int32_t count, int32_t current)
{
  RParameterDescription d;
  d.kind = RParameterDescription::Enumeration;
  d.name = "Mode";
  d.data.enumeration = {items, count, current, current, 0, 0};
  return d;
}

// Time callback in the product's style: seconds shown as milliseconds, input in ms.
void MillisecondsText(RString& result, RParameterDescription& d, const RString& input)
{
  // Empty input asks for the text of the current value, anything else is parsed into it. With 0.05
  // held, empty input gives "50.0 ms", while "25" stores 0.025.
  if (input.IsEmpty())
  {
    result = RString::FromReal(d.data.real.current * 1000.0, 1) + " ms";
    return;
  }
  d.data.real.current = RString::ToReal(input) * 0.001;
  result = RString();
}

// Builds one object of the matching class over ParameterBase.
struct Bound
{
  explicit Bound(RParameterDescription& d) : description(d)
  {
    // Points at the caller's description, not a copy, so a test sees the effect of SetParameter in
    // its own variable.
    product.state.descriptions = &description;
    product.state.descriptionCount = 1;
    RCreateParameterObjects(plugin, product, map, &panelLink, "");
    // Has to follow the creation of the objects and come before any call by index.
    plugin.UpdateParameterLayout();
  }
  RParameterDescription& description;
  RAudioPlugin plugin;
  TestProduct product;
  RParameterMap map;
  RPluginParameters* panelLink = nullptr;
};

TEST(RParameterClassesTest, MappingsOfEveryKind)
{
  uint8_t enable = 1;
  // The normalised value is read before setTo is applied, so one case checks both directions with
  // different numbers.
  struct Case
  {
    RParameterDescription description;
    double normalized;       // of the current value
    int32_t type;
    double setTo;            // normalised value set
    double storedValue;      // what the description then holds
  };
  RParameterDescription group;
  group.kind = RParameterDescription::Group;
  group.name = "Section";
  group.data.group = {&enable, 0, 0};
  RParameterDescription onOff;
  onOff.SetupBool("Invert", "invert", "", true, false);

  // For -10..10, the value 5 is 15/20 = 0.75, and 0.25 maps back to -5. With curve 2 over 0..16,
  // 0.5 to the fourth power is 1/16, hence 1. For the integer -32..32, 0.508 is 32.512 of 64
  // steps; cutting that off would give 0, but 1 is expected.
  std::vector<Case> cases = {
      {Real(-10.0, 10.0, 5.0), 0.75, 1, 0.25, -5.0},
      {Real(0.0001, 1.0, 0.01, 1), std::sqrt((0.01 - 0.0001) / 0.9999), 1, 0.5, 0.0001 + 0.25 * 0.9999},
      {Real(0.0, 16.0, 1.0, 2), 0.5, 1, 0.5, 1.0},
      {Integer(-32, 32, 16), 0.75, 2, 0.508, 1.0},
      {Integer(-32, 32, 0), 0.5, 2, 0.5, 0.0},
      {Enumeration(letters, 26, 25), 1.0, 3, 0.0385, 1.0},
      {Enumeration(letters, 26, 0), 0.0, 3, 1.0, 25.0},
      {onOff, 1.0, 4, 0.49, 0.0},
      {group, 1.0, 4, 0.5, 1.0},
  };
  // Taken by reference because the bound objects write into the description that the switch reads
  // afterwards.
  for (Case& c : cases)
  {
    Bound bound(c.description);
    ASSERT_EQ(bound.plugin.GetParameterCount(), 1);
    EXPECT_NEAR(bound.plugin.GetParameter(0), c.normalized, 1e-12) << c.description.kind;
    EXPECT_EQ(bound.plugin.GetParameterType(0), c.type);
    bound.plugin.SetParameter(0, c.setTo, 0);
    double stored = 0.0;
    // The current value sits in a different member of data for each kind. A group has its state in
    // the byte it points to, so that is read from enable.
    switch (c.description.kind)
    {
      case RParameterDescription::Real: stored = c.description.data.real.current; break;
      case RParameterDescription::Integer: stored = c.description.data.integer.current; break;
      case RParameterDescription::Enumeration: stored = c.description.data.enumeration.current; break;
      case RParameterDescription::OnOff: stored = c.description.data.onOff.current; break;
      case RParameterDescription::Group: stored = enable; break;
    }
    EXPECT_NEAR(stored, c.storedValue, 1e-12) << c.description.kind;
  }
}

TEST(RParameterClassesTest, CurveRoundTripAndDefaults)
{
  RParameterDescription d = Real(0.0001, 1.0, 0.01, 1);
  Bound bound(d);
  const double x = bound.plugin.GetParameter(0);
  // Writing back the value just read must not move the parameter: 0.01 is about 0.0995 on the
  // square curve and has to return to 0.01.
  bound.plugin.SetParameter(0, x, 0);
  EXPECT_NEAR(d.data.real.current, 0.01, 1e-12);
  EXPECT_NEAR(bound.plugin.GetParameterDefaultValue(0), x, 1e-12);

  RParameterDescription i = Integer(0, 10, 7);
  // Makes the default differ from the current value: 2 of 10 is 0.2, whereas reading the current 7
  // by mistake would give 0.7.
  i.data.integer.defaultValue = 2;
  Bound integer(i);
  EXPECT_DOUBLE_EQ(integer.plugin.GetParameterDefaultValue(0), 0.2);
}

TEST(RParameterClassesTest, ValueTexts)
{
  struct Case
  {
    RParameterDescription description;
    double from01;
    const char* current;
    const char* ofValue;
  };
  RParameterDescription formatted = Real(0.0, 100.0, 25.0);
  // The digits after the point in the placeholder set the decimals, giving "25.00 samples".
  // Without a format a real value shows six decimals.
  formatted.format = "{0.2} samples";
  RParameterDescription formattedInt = Integer(0, 10, 3);
  formattedInt.format = "{0} steps";
  RParameterDescription timed = Real(0.0, 0.1, 0.05);
  timed.callback = &MillisecondsText;
  RParameterDescription onOff;
  onOff.SetupBool("Invert", "invert", "", false, false);
  // The last column is the text for from01, not for the current value. For -32..32, 0.512 is
  // 32.768 steps, which gives 1; for 0..10, 0.96 is 9.6 steps, which gives 10. For the timed case
  // 0.2 of 0.1 s is 20 ms.
  std::vector<Case> cases = {
      {Real(0.0, 1.0, 0.5), 0.25, "0.500000", "0.250000"},
      {formatted, 0.5, "25.00 samples", "50.00 samples"},
      {Integer(-32, 32, -4), 0.512, "-4", "1"},
      {formattedInt, 0.96, "3 steps", "10 steps"},
      {timed, 0.2, "50.0 ms", "20.0 ms"},
      {Enumeration(algorithmItems, 2, 1), 0.3, "Standard with phase", "Standard"},
      {onOff, 0.5, "Off", "On"},
  };
  for (Case& c : cases)
  {
    Bound bound(c.description);
    EXPECT_EQ(bound.plugin.GetParameterValueName(0), RString(c.current));
    EXPECT_EQ(bound.plugin.GetParameterValueNameFrom01(0, c.from01), RString(c.ofValue));
    // The unit is part of the value text, as in "50.0 ms", so the separate unit name stays empty
    // even for formatted parameters.
    EXPECT_EQ(bound.plugin.GetParameterUnitsName(0), RString());
  }
  // The callback ran on a copy: the live value is untouched.
  EXPECT_DOUBLE_EQ(cases[4].description.data.real.current, 0.05);
  RParameterDescription off;
  off.SetupBool("Invert", "invert", "", false, false);
  Bound bound(off);
  // The counterpart of the 0.5 case above: below one half the text is "Off", from one half on it
  // is "On".
  EXPECT_EQ(bound.plugin.GetParameterValueNameFrom01(0, 0.3), RString("Off"));
}

TEST(RParameterClassesTest, Parsing)
{
  struct Case
  {
    RParameterDescription description;
    const char* text;
    double expected;
  };
  RParameterDescription timed = Real(0.0, 0.1, 0.05);
  timed.callback = &MillisecondsText;
  RParameterDescription onOff;
  onOff.SetupBool("Invert", "invert", "", false, false);
  // "8.9" loses its fraction and becomes 8, which is 40 of 64 steps. "25" goes through the
  // callback as 0.025 s, a quarter of 0.1. An unknown item gives 0.0 even though item 1 is
  // current, so the result does not fall back to the held value. An on-off parameter takes "1" as
  // on, but the word "On" gives 0.0.
  std::vector<Case> cases = {
      {Real(0.0, 10.0, 1.0), "2.5", 0.25},
      {Real(0.0, 10.0, 1.0), "20", 2.0},        // no clamping
      {Real(-10.0, 10.0, 1.0), "junk", 0.5},    // unparsed text is 0 before mapping
      {Real(0.0, 16.0, 1.0, 2), "1", 0.5},
      {Integer(-32, 32, 0), "16", 0.75},
      {Integer(-32, 32, 0), "8.9", 40.0 / 64.0},
      {timed, "25", 0.25},
      {Enumeration(algorithmItems, 2, 1), "standard", 0.0},
      {Enumeration(algorithmItems, 2, 0), "Standard with phase", 1.0},
      {Enumeration(algorithmItems, 2, 1), "Other", 0.0},
      {onOff, "1", 1.0},
      {onOff, "On", 0.0},
  };
  for (Case& c : cases)
  {
    Bound bound(c.description);
    EXPECT_NEAR(bound.plugin.ParseParameterValueName(0, RString(c.text)), c.expected, 1e-12) << c.text;
  }
  EXPECT_DOUBLE_EQ(cases[6].description.data.real.current, 0.05);  // parsing changes nothing
}

TEST(RParameterClassesTest, NotificationsUnlessSilent)
{
  // The two parameters differ only in AffectsOthers, so a difference in the pending flag comes
  // from that flag alone.
  RParameterDescription d[2] = {Real(0.0, 1.0, 0.5), Real(0.0, 1.0, 0.5)};
  d[0].flags0 &= ~RParameterDescription::AffectsOthers;  // set by default
  RAudioPlugin plugin;
  TestProduct product;
  product.state.descriptions = d;
  product.state.descriptionCount = 2;
  RParameterMap map;
  RPluginParameters* panel = nullptr;
  RCreateParameterObjects(plugin, product, map, &panel, "");
  plugin.UpdateParameterLayout();

  // A last argument of 1 makes the change silent: neither the product's callback nor the pending
  // flag reacts, even for the parameter that affects others.
  plugin.SetParameter(0, 0.1, 1);
  plugin.SetParameter(1, 0.1, 1);
  EXPECT_TRUE(product.changed.empty());
  EXPECT_EQ(product.state.flags1 & RPluginState::ParametersChangedPending, 0);

  // Not silent, so the product hears of it, but without AffectsOthers no pending flag is raised.
  plugin.SetParameter(0, 0.2, 0);
  EXPECT_EQ(product.changed, std::vector<int32_t>{0});
  EXPECT_EQ(product.state.flags1 & RPluginState::ParametersChangedPending, 0);
  EXPECT_EQ(plugin.updateList.GetCount(), 0);  // no panel

  panel = reinterpret_cast<RPluginParameters*>(&product);  // any non-null panel
  // The panel set just now is noticed because creation received the address of the pointer, not
  // its value. Two changes of one parameter call the product twice but leave a single entry in the
  // update list.
  plugin.SetParameter(1, 0.3, 0);
  plugin.SetParameter(1, 0.4, 0);
  EXPECT_EQ(product.changed, (std::vector<int32_t>{0, 1, 1}));
  EXPECT_NE(product.state.flags1 & RPluginState::ParametersChangedPending, 0);
  EXPECT_EQ(plugin.updateList.GetCount(), 1);

  int32_t calls = 0;
  struct Counter : TestProduct
  {
    int32_t* calls;
    void OnParametersChanged() override { ++*calls; }
  } counting;
  counting.calls = &calls;
  // The flag is raised by hand here. The first call below consumes it, so the second finds nothing
  // pending and the count stays at 1.
  counting.state.flags1 |= RPluginState::ParametersChangedPending;
  counting.ApplyPendingParametersChanged();
  counting.ApplyPendingParametersChanged();
  EXPECT_EQ(calls, 1);
}

TEST(RParameterClassesTest, InterpolationWritesTheInterpolationValue)
{
  RParameterDescription d = Real(0.0, 1.0, 0.5);
  d.flags0 |= RParameterDescription::Interpolated;
  Bound bound(d);
  RAudioPlugin::AutomationAdapter* adapter = bound.plugin.adapters[0];
  EXPECT_TRUE(adapter->IsInterpolated(0));
  // While interpolation is active, writes go to the interpolation value and leave current at 0.5.
  adapter->SetInterpolationActive(0, true);
  adapter->SetParameter(0, 0.25, true);
  EXPECT_DOUBLE_EQ(d.data.real.interpolation, 0.25);
  EXPECT_DOUBLE_EQ(d.data.real.current, 0.5);
  adapter->SetInterpolationActive(0, false);
  adapter->SetParameter(0, 0.75, true);
  EXPECT_DOUBLE_EQ(d.data.real.current, 0.75);
  // After switching off, the interpolation value is no longer the 0.25 written earlier but 0.5,
  // which current held before the last write.
  EXPECT_DOUBLE_EQ(d.data.real.interpolation, 0.5);

  RParameterDescription e = Enumeration(letters, 26, 3);
  // The flag alone is not enough: an enumeration reports no interpolation even when it is set.
  e.flags0 |= RParameterDescription::Interpolated;
  Bound enumeration(e);
  EXPECT_FALSE(enumeration.plugin.adapters[0]->IsInterpolated(0));
}

TEST(RParameterClassesTest, FactoryGroupsIdentifiersAndPasses)
{
  uint8_t enable = 1;
  // Entry 1 opens a group that covers entry 2, entry 3 is kept from the host, entry 4 is plain
  // text, and entry 5 ends the group and already lies outside it.
  RParameterDescription d[6];
  d[0] = Real(0.0, 1.0, 0.5);
  d[0].identifier = "gain";
  d[1].kind = RParameterDescription::Group;
  d[1].name = "Delay";
  d[1].identifier = "delaygroup";
  d[1].data.group = {&enable, 1, 0};
  d[2] = Integer(0, 10, 1);
  d[2].identifier = "steps";
  d[2].namePart1 = "Main";
  d[2].namePart2 = "Steps";
  d[3] = Real(0.0, 1.0, 0.5);
  d[3].identifier = "hidden";
  d[3].flags0 &= ~RParameterDescription::HostParameter;
  d[4].kind = RParameterDescription::Text;
  d[5] = Real(0.0, 1.0, 0.5);
  d[5].identifier = "after";
  d[5].flags1 |= RParameterDescription::EndsGroup;
  RParameterDescription further = Real(0.0, 1.0, 0.5);
  further.identifier = "extra";

  RAudioPlugin plugin;
  TestProduct product;
  product.state.descriptions = d;
  product.state.descriptionCount = 6;
  product.state.furtherDescriptions.Add(&further);
  // The additional description is only used while this flag is set. The last part of the test
  // clears it again although the list still holds the entry.
  product.state.flags0 |= RPluginState::FurtherDescriptions;
  RParameterMap map;
  RPluginParameters* panel = nullptr;
  const RParameterCreationFlags flags = RCreateParameterObjects(plugin, product, map, &panel, "Pre");
  plugin.UpdateParameterLayout();

  EXPECT_TRUE(flags.transportWanted);
  EXPECT_TRUE(flags.rebuildable);
  EXPECT_TRUE(plugin.usesHostTime);
  // The product holds a pointer to a lock inside the plugin, so the plugin has to exist for as
  // long as the product uses that lock.
  EXPECT_EQ(product.lockInUse, &plugin.processingLock);
  // Objects exist for entries 0, 1, 2 and 5 and for the additional one at index 6. The hidden
  // entry and the text get none.
  EXPECT_EQ(map.count, 5);
  EXPECT_EQ(map.Find(3), nullptr);
  EXPECT_NE(map.Find(6), nullptr);  // the running index counts both passes
  EXPECT_EQ(plugin.totalParameterCount, 5);
  // One less than the total, because the additional parameter is temporary and not counted for the
  // host.
  EXPECT_EQ(plugin.GetParameterCount(), 4);

  // Host identifiers: prefix, the object's names and group, then the display name.
  const char* ids[] = {"Pre - Gain", "Pre - Delay - Delay", "Pre - Main - Steps - Delay - Count", "Pre - Gain"};
  // These are the middle parts of the identifiers above: "Main - Steps - Delay" becomes "Pre -
  // Main - Steps - Delay - Count". Empty parts bring no separator, so "Pre" and "Gain" join
  // directly.
  const char* own[] = {"", "Delay", "Main - Steps - Delay", ""};
  for (int32_t i = 0; i < 4; ++i)
  {
    EXPECT_EQ(plugin.GetParameterID(i), RString(ids[i])) << i;
    EXPECT_EQ(plugin.adapters[i]->GetParameterID(0), RString(own[i])) << i;
  }
  EXPECT_TRUE(plugin.adapters[4]->temporary);
  EXPECT_DOUBLE_EQ(plugin.GetParameterDefaultValue(1), 1.0);

  RParameterDescription bad;
  bad.kind = RParameterDescription::Button;
  product.state.descriptions = &bad;
  product.state.descriptionCount = 1;
  product.state.flags0 &= ~RPluginState::FurtherDescriptions;
  RAudioPlugin other;
  // The inner catch checks the message and throws again, since EXPECT_THROW itself only looks at
  // the type and needs the exception to reach it.
  EXPECT_THROW(
      {
        try
        {
          RCreateParameterObjects(other, product, map, &panel, "");
        }
        catch (const RException& e)
        {
          EXPECT_EQ(e.GetMessage(), RString("Invalid plugin parameter type."));
          throw;
        }
      },
      RException);
}

TEST(RParameterClassesTest, CustomParameterSendsItsCallbackAlways)
{
  RParameterDescription d = Enumeration(algorithmItems, 2, 0);
  // Set to a value other than the 9 passed below, which shows that the argument replaces the
  // description's own key.
  d.orderKey = 3;
  RAudioPlugin plugin;
  int32_t sent = 0;
  ParameterMainBase* parameter = RCreateCustomParameter(plugin, d, "MIDI", 9);
  ASSERT_NE(parameter, nullptr);
  EXPECT_EQ(d.parameterObject, parameter);
  EXPECT_EQ(parameter->orderKey, 9);
  auto* custom = static_cast<ParameterBaseCustom*>(parameter);
  // The callback is a plain function with a context pointer, so the lambda captures nothing and
  // reaches the counter through its context.
  custom->changeCallback = {[](void* context, ParameterMainBase*) { ++*static_cast<int32_t*>(context); }, &sent};
  plugin.UpdateParameterLayout();
  // Silent, yet counted: together with the next, audible change the callback has run twice.
  plugin.SetParameter(0, 1.0, 1);
  plugin.SetParameter(0, 0.0, 0);
  EXPECT_EQ(sent, 2);
  EXPECT_EQ(plugin.updateList.GetCount(), 0);
  // Until this is set, changes of a custom parameter leave the update list empty.
  custom->updateEditor = true;
  plugin.SetParameter(0, 1.0, 0);
  EXPECT_EQ(plugin.updateList.GetCount(), 1);
  EXPECT_EQ(d.data.enumeration.current, 1);

  RParameterDescription group;
  group.kind = RParameterDescription::Group;
  // A group is refused with a null result, not with an exception as for an invalid type in
  // RCreateParameterObjects.
  EXPECT_EQ(RCreateCustomParameter(plugin, group, "", 0), nullptr);
}

TEST(RParameterClassesTest, JoinNamesAndClamp)
{
  EXPECT_EQ(JoinNames("a", "b"), RString("a - b"));
  EXPECT_EQ(JoinNames("", "b"), RString("b"));
  EXPECT_EQ(JoinNames("a", ""), RString("a"));
  EXPECT_EQ(JoinNames("", ""), RString());

  // The builders accept values outside the range, so each clamp has something to do. For an
  // enumeration the upper limit is the last index, so 40 with 26 items becomes 25.
  RParameterDescription r = Real(0.0, 1.0, 2.0);
  r.ClampValue();
  EXPECT_DOUBLE_EQ(r.data.real.current, 1.0);
  RParameterDescription i = Integer(-5, 5, -9);
  i.ClampValue();
  EXPECT_EQ(i.data.integer.current, -5);
  RParameterDescription e = Enumeration(letters, 26, 40);
  e.ClampValue();
  EXPECT_EQ(e.data.enumeration.current, 25);
}
}  // namespace
