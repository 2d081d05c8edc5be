// Parameter names shortened for the 24 characters of a VST 2 host's field.

#include <gtest/gtest.h>

#include <string>

#include "plugin/host/vst2/RVst2ParameterName.h"

namespace
{
std::string Short(const char* name, int32_t length = 24)
{
  const RSharedBuffer bytes = RVst2ParameterName(RString(name), length).ToSingleByte(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

TEST(Vst2ParameterName, TheWordsThatTellParametersApartSurvive)
{
  struct Case
  {
    const char* name;
    const char* shortened;
  } cases[] = {
      {"Gain", "Gain"},
      {"Exactly twenty-four char", "Exactly twenty-four char"},
      {"Preset trigger - previous", "Prst trigger - previous"},
      {"MIDI controllers - Controller 1 Enabled", "MC 1 Enabled"},
      {"MIDI controllers - Controller 32 MaxValue", "MC 32 MaxValue"},
      {"MIDI note controllers - Note controller 32 MaxValue", "MNC 32 MaxValue"},
      {"Group - Group extraordinarily lengthy name", "G extrrdnrly lngthy name"},
      // Without groups only the end is cut.
      {"A parameter name that is longer than twenty-four", "A parameter name that is"},
      // When nothing else fits, the shortened words are cut.
      {"Group - Extraordinarily lengthy description words", "G Extrrdnrly lngthy dscr"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Short(c.name), c.shortened) << c.name;
}

TEST(Vst2ParameterName, NoRoomGivesAnEmptyName)
{
  EXPECT_EQ(Short("MIDI controllers - Controller 1 Enabled", 0), "");
  EXPECT_EQ(Short("", 24), "");
}
}  // namespace
