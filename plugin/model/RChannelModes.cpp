#include "plugin/model/RChannelModes.h"

#include "foundation/REnumNameTable.h"

namespace
{
struct ModeRow
{
  const char* stored;
  const char* display;
  const char* shortName;
  const char* description;
  int32_t processed;
  int32_t carried;
  bool midSide;
  bool bothInputs;
};

const ModeRow kModes[RChannelModes::Count] = {
    {"Left + Right", "Left + Right", "L+R", "Default setting for stereo (or mono) processing.", 2, 2, false, false},
    {"Left", "Left", "L", "Processes the left channel only.", 1, 2, false, false},
    {"Right", "Right", "R", "Processes the right channel only.", 1, 2, false, false},
    {"Mono", "Mid", "M", "Processes mono content.", 1, 2, true, true},
    {"Stereo", "Side", "S", "Processes stereo content.", 1, 2, true, true},
    {"Mono + Stereo", "Mid + Side", "M+S", "Processes mono & stereo contents separately.", 2, 2, true, true},
    {"Left + Right (neg)", "Left + Right (neg)", "L+R-", "Processes both channels, but inverts the right one.", 2,
     2, false, true},
    {"Surround", "Surround", "7.1", "Surround processing of up to 8 channels.", 8, 8, false, false},
};

const char* const kStoredNames[RChannelModes::Count] = {kModes[0].stored, kModes[1].stored, kModes[2].stored,
                                                        kModes[3].stored, kModes[4].stored, kModes[5].stored,
                                                        kModes[6].stored, kModes[7].stored};
int32_t gEntries[RChannelModes::Count];
int32_t gNext[RChannelModes::Count];
REnumNameTable gTable(kStoredNames, RChannelModes::Count, gEntries, gNext);

const ModeRow* Row(int32_t mode)
{
  return mode >= 0 && mode < RChannelModes::Count ? &kModes[mode] : nullptr;
}
}  // namespace

int32_t RChannelModes::ProcessedChannels(int32_t mode)
{
  const ModeRow* row = Row(mode);
  return row != nullptr ? row->processed : 2;
}

int32_t RChannelModes::CarriedChannels(int32_t mode)
{
  const ModeRow* row = Row(mode);
  return row != nullptr ? row->carried : 2;
}

bool RChannelModes::IsMidSide(int32_t mode)
{
  const ModeRow* row = Row(mode);
  return row != nullptr && row->midSide;
}

bool RChannelModes::OutputFromBothInputs(int32_t mode)
{
  const ModeRow* row = Row(mode);
  return row != nullptr && row->bothInputs;
}

RString RChannelModes::DisplayName(int32_t mode)
{
  const ModeRow* row = Row(mode);
  return row != nullptr ? RString(row->display) : RString();
}

RString RChannelModes::ShortName(int32_t mode)
{
  const ModeRow* row = Row(mode);
  return row != nullptr ? RString(row->shortName) : RString();
}

RString RChannelModes::Description(int32_t mode)
{
  const ModeRow* row = Row(mode);
  return row != nullptr ? RString(row->description) : RString();
}

RString ChannelModeName(int32_t mode)
{
  const ModeRow* row = Row(mode);
  return row != nullptr ? RString(row->stored) : RString();
}

int32_t ParseChannelMode(const RString& text)
{
  const int32_t found = gTable.Parse(text, 0);
  return found < 0 ? 0 : found;
}
