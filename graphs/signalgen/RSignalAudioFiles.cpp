/*
 * Lets the user choose an audio file and decodes one into a sample under a size limit; the two
 * steps share nothing, so a path from elsewhere can be loaded too.
 */
#include "graphs/signalgen/RSignalAudioFiles.h"

#include "dialogs/files/RFileDialog.h"
#include "dsp/RAudioSample.h"
#include "foundation/RStringList.h"
#include "foundation/RTranslate.h"
#include "io/RFile.h"
#include "io/RFileFilter.h"

const char* const LoadableAudioExtensions = "wav;mp3;flac";

bool AskAudioFile(RControl* owner, const RString& caption, RString& path)
{
  RFileFilterList filters;
  auto* audio = new RFileFilter;
  audio->description = Translate(RString("Audio files"));
  RString(LoadableAudioExtensions).Split(u';', audio->extensions);
  audio->extensions.Sort([](const RString& a, const RString& b) { return RString::CompareNoCase(a, b); });
  filters.Add(audio);
  RFileDialog::Settings settings;
  settings.name = RString("AudioFileAnalysis");
  settings.caption = Translate(caption);
  settings.filters = &filters;
  RFileDialog dialog(settings);
  if (dialog.ShowModal(owner) != 1)
    return false;
  path = dialog.GetFilePath();
  // A dialog that was accepted without a path counts as cancelled.
  return !path.IsEmpty();
}

void LoadBoundedAudioFile(RAudioSample& sample, const RString& path, int64_t limit)
{
  RAudioSample loaded;
  loaded.loadLimit = limit;
  loaded.LoadFile(path);
  // The sample's own loadLimit is put back after the copy, so the limit given here holds for this
  // one load.
  const int64_t keep = sample.loadLimit;
  sample.CopyFrom(loaded);
  sample.loadLimit = keep;
}
