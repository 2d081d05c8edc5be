#include "dsp/RAudioSample.h"
#include "dsp/audiofile/RAudioFileSupport.h"
#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"
#include "io/RStdFileStream.h"

namespace {

// The text after the last '.', empty when there is none.
RString ExtensionOf(const RString& path)
{
  const int32_t dot = path.FindReverse(u'.');
  if (dot < 0)
    return RString();
  return path.Mid(dot + 1, RString::WholeText);
}

bool IsExtension(const RString& extension, const char* name)
{
  return RString::CompareNoCase(extension, RString(name)) == 0;
}

} // namespace

void RAudioSample::LoadWavFile(const RString& path)
{
  RStdFileStream stream(path, RStdFileStream::kRead);
  LoadWav(stream);
}

void RAudioSample::LoadAiffFile(const RString& path)
{
  RStdFileStream stream(path, RStdFileStream::kRead);
  LoadAiff(stream);
}

void RAudioSample::LoadRafFile(const RString& path)
{
  RStdFileStream stream(path, RStdFileStream::kRead);
  LoadRaf(stream);
}

void RAudioSample::LoadFlacFile(const RString& path)
{
  RStdFileStream stream(path, RStdFileStream::kRead);
  LoadFlac(stream);
}

void RAudioSample::LoadMpegFile(const RString& path)
{
  RStdFileStream stream(path, RStdFileStream::kRead);
  LoadMpeg(stream);
}

void RAudioSample::LoadFile(const RString& path)
{
  const RString extension = ExtensionOf(path);
  if (IsExtension(extension, "mp3"))
    LoadMpegFile(path);
  else if (IsExtension(extension, "flac"))
    LoadFlacFile(path);
  else if (IsExtension(extension, "wav"))
    LoadWavFile(path);
  else if (extension.GetLength() >= 3 && RString::CompareNoCase(extension, 0, RString("aif"), 0, 3) == 0)
    LoadAiffFile(path);
  else if (IsExtension(extension, "raf"))
    LoadRafFile(path);
  else
  {
    using Loader = void (RAudioSample::*)(const RString&);
    static const Loader loaders[] = {&RAudioSample::LoadWavFile, &RAudioSample::LoadAiffFile,
                                     &RAudioSample::LoadRafFile, &RAudioSample::LoadFlacFile,
                                     &RAudioSample::LoadMpegFile};
    bool loaded = false;
    for (Loader loader : loaders)
    {
      try
      {
        (this->*loader)(path);
        loaded = true;
        break;
      }
      catch (const RAudioLoadLimitError&)
      {
        // The reader knew the format: its refusal is the answer.
        throw;
      }
      catch (const RException&)
      {
      }
    }
    if (!loaded)
      throw RException(RString(),
                       RFormatter(Translate("Unknown audio format {0}.")).ArgString(path).GetResult(),
                       RException::General);
  }
  if (frames < 1)
    throw RException(RString(), "Empty audio file.", RException::General);
}
