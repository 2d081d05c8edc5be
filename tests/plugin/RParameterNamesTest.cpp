// The names a host sees of the effect layer's parameter objects.

#include <gtest/gtest.h>

#include "plugin/effect/RParameterClasses.h"

namespace
{
TEST(ParameterNames, TheIdentifierJoinsItsPartsThatAreGiven)
{
  struct Case
  {
    const char* identifier;
    const char* fullName;
    const char* group;
    const char* expected;
  };
  const Case cases[] = {
      {"Pre", "Main - Gain", "Output", "Pre - Main - Gain - Output"},
      {"", "Main - Gain", "Output", "Main - Gain - Output"},
      {"", "", "Output", "Output"},
      {"", "Gain", "", "Gain"},
      {"Pre", "Gain", "", "Pre - Gain"},
      {"", "", "", ""},
  };
  for (const Case& c : cases)
  {
    ParameterMainBase parameter;
    parameter.identifier = RString(c.identifier);
    parameter.nameSuffix = RString(c.fullName);
    parameter.groupText = RString(c.group);
    parameter.name = RString("Display");
    EXPECT_EQ(parameter.GetParameterID(0), RString(c.expected)) << c.expected;
    // The name is the display name, whatever the index, never the full name.
    for (int32_t index : {0, 1, -1})
      EXPECT_EQ(parameter.GetParameterName(index), RString("Display"));
  }
}

TEST(ParameterNames, ACustomParameterHasNoGroup)
{
  RAudioPlugin owner;
  RParameterDescription description;
  description.name = RString("Value");
  description.namePart1 = RString("Controller 1");
  description.namePart2 = RString("Value");
  description.orderKey = 7;
  ParameterValueT<ParameterBaseCustom> parameter;
  parameter.owned = false;
  parameter.Setup(&owner, &description);
  parameter.identifier = RString("Pre");
  EXPECT_EQ(parameter.plugin, &owner);
  EXPECT_EQ(parameter.orderKey, 7);
  EXPECT_EQ(parameter.GetParameterName(0), RString("Value"));
  EXPECT_EQ(parameter.GetParameterID(0), RString("Pre - Controller 1 - Value"));
}
}  // namespace
