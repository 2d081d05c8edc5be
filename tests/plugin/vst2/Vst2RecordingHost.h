#pragma once

// A VST 2 host that writes down, in order, the parameter gestures and window sizes it hears
// and plays every automated value straight back to the plug-in, as hosts do.

#include <string>
#include <vector>

#include "platform/vst2/Vst2Interface.h"

namespace vst2test
{
inline std::vector<std::string> heard;

inline VstIntPtr RecordingHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float opt)
{
  switch (opcode)
  {
  case audioMasterVersion:
    return 2400;
  case audioMasterBeginEdit:
    heard.push_back("begin " + std::to_string(index));
    return 1;
  case audioMasterEndEdit:
    heard.push_back("end " + std::to_string(index));
    return 1;
  case audioMasterAutomate:
    heard.push_back("automate " + std::to_string(index) + " " + std::to_string(opt));
    if (effect != nullptr)
      effect->setParameter(effect, index, opt);  // the host's echo
    return 0;
  case audioMasterSizeWindow:
    heard.push_back("size " + std::to_string(index) + "x" + std::to_string(value));
    return 1;
  default:
    return 0;
  }
}
}  // namespace vst2test
