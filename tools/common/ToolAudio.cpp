#include "tools/common/ToolAudio.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "tools/common/ToolFiles.h"

namespace
{
// From libsndfile's log of the header: the data chunk's length that the header gives, and the
// length the file holds, when the header says more; false otherwise.
bool ShorterThanItsHeader(SNDFILE* file, long long& said, long long& held)
{
  char log[8192] = {};
  sf_command(file, SFC_GET_LOG_INFO, log, sizeof(log));
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("data", 0) == 0 || line.rfind("SSND", 0) == 0)
      if (std::sscanf(line.c_str() + 4, " : %lld (should be %lld)", &said, &held) == 2 && held < said)
        return true;
  return false;
}
}  // namespace

SNDFILE* OpenAudioInput(const std::string& path, SF_INFO& info, std::string& error, std::string& warning)
{
  warning.clear();
  if (!CheckInputFile(path, error))
    return nullptr;
  info = SF_INFO{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr)
  {
    const std::string why = sf_strerror(nullptr);
    // libsndfile's answer to a header whose rate or channel count does not fit its fields.
    error = "cannot read " + path + ": " +
            (why.find("SF_INFO struct incomplete") != std::string::npos
                 ? "its header gives a sample rate or a channel count that cannot be used"
                 : why);
    return nullptr;
  }
  if (info.frames <= 0 || info.channels <= 0 || info.samplerate <= 0)
  {
    sf_close(file);
    error = path + " holds no audio";
    return nullptr;
  }
  long long said = 0, held = 0;
  if (ShorterThanItsHeader(file, said, held))
    warning = path + " is shorter than its header says (" + std::to_string(held) + " of " + std::to_string(said) +
              " bytes of audio): it was cut short; the " + std::to_string(info.frames) + " frames it holds are read";
  return file;
}
