/*
 * Keeps one family's presets in an XML file that is read again for each operation, so no tree
 * outlives a call. Reads and updates both get their path from GetPresetFilePath, which may first
 * merge in an older file. Changes run as a step inside UpdatePresetFile, between a fresh read and
 * the write. RAddPresetToFile builds on that, filling its preset through the virtual
 * StorePresetElement.
 */
#include "presets/RPresetManager.h"

#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"
#include "io/RFile.h"
#include "values/RStoreContext.h"
#include "windowing/control/RControl.h"

namespace
{
constexpr int32_t KeptBackups = 3;
}

RPresetManagerBase::~RPresetManagerBase() = default;

RString RPresetManagerBase::GetFileName() const
{
  return name + RString("presets.xml");
}

RString RPresetManagerBase::GetPresetFilePath()
{
  const RString folder = RFile::GetSystemPath(RFile::kUserData);
  const RString path = CombinePath(folder, GetFileName());
  const RString older = CombinePath(ExtractDirectory(folder), GetFileName());
  if (!FileExists(older))
    return path;
  try
  {
    // The rename comes only after the merge succeeded. If the merge throws, the older file keeps
    // its name and the next call tries again; presets already merged are not added twice, as their
    // names exist.
    MergePresetFiles(path, older, 0);
    // Kept as a backup rather than deleted, after earlier ones (".bak" the oldest); of the
    // backups only the newest few stay.
    const auto backup = [&older](int32_t n) {
      return n == 0 ? older + RString(".bak") : older + RString(".") + RString::FromInteger(n) + RString(".bak");
    };
    int32_t free = 0;
    while (free < KeptBackups && FileExists(backup(free)))
      ++free;
    // With all three taken, ".bak" is deleted, ".1.bak" becomes ".bak", ".2.bak" becomes ".1.bak",
    // and the older file takes the freed ".2.bak".
    if (free == KeptBackups)
    {
      RFile::Delete(backup(0));
      for (int32_t n = 1; n < KeptBackups; ++n)
        RFile::Rename(backup(n), backup(n - 1));
      free = KeptBackups - 1;
    }
    RFile::Rename(older, backup(free));
  }
  catch (const RException&)
  {
  }
  catch (...)
  {
    ReportSystemException("SYSTEM EXCEPTION! Merge " + older);
  }
  return path;
}

int32_t RPresetManagerBase::GetPresetCount()
{
  RXmlItem tree;
  RPresetList list;
  return ReadPresets(tree, list) ? list.GetCount() : 0;
}

void RPresetManagerBase::ExchangeCurrentPresetIndex(RStoreContext& context)
{
  if (context.storing)
  {
    context.item->SetAttributeInt("CurrentPresetIndex", currentPresetIndex);
    return;
  }
  if (!context.item->HasAttribute("CurrentPresetIndex"))
    return;
  const RString text = context.item->GetAttribute("CurrentPresetIndex", RString());
  // Eleven characters fit "-2147483648", the longest 32-bit decimal.
  if (text.IsEmpty() || text.GetLength() > 11)
    return;
  int32_t used = 0;
  const int64_t value = RString::ToInteger(text, 10, &used);
  // The whole text must be consumed, so "12x" leaves the index unchanged.
  if (used == text.GetLength() && value >= -1 && value <= INT32_MAX)
    currentPresetIndex = static_cast<int32_t>(value);
}

bool RPresetManagerBase::ReadPresets(RXmlItem& tree, RPresetList& list)
{
  tree.name = name + RString("presets");
  if (ReadPresetFile(GetPresetFilePath(), tree) != RPresetFileState::Read)
    return false;
  // The list points into the tree, so it is usable only while the tree lives.
  CollectPresets(&tree, list);
  return true;
}

bool RPresetManagerBase::UpdatePresetFile(bool createWhenMissing,
                                          const std::function<bool(RXmlItem&, RPresetList&)>& step)
{
  const RString path = GetPresetFilePath();
  if (createWhenMissing)
    RFile::CreatePath(ExtractDirectory(path));
  // Taken after the path is known, because the merge in GetPresetFilePath locks this same file
  // itself. It is held until return, covering read, step and write.
  RPresetFileLock lock(path);
  RXmlItem tree;
  tree.name = name + RString("presets");
  const RPresetFileState state = ReadPresetFile(path, tree);
  if (state == RPresetFileState::Unreadable || (state == RPresetFileState::Missing && !createWhenMissing))
    return false;
  RPresetList list;
  CollectPresets(&tree, list);
  if (!step(tree, list))
    return false;
  WritePresetFile(path, tree);
  return true;
}

void RPresetManagerBase::RedrawControl(RControl* control)
{
  if (control)
    control->Redraw();
}

// Without an overriding owner these refuse, so RAddPresetToFile ends before writing.
bool RPresetManagerBase::ApplyPresetElement(RXmlItem&, RControl*)
{
  return false;
}

bool RPresetManagerBase::StorePresetElement(RXmlItem&, int32_t, RControl*, bool)
{
  return false;
}

bool RPresetManagerBase::CreatePresetContent(RXmlItem&, RSharedContentData&, RControl*)
{
  return false;
}

void RAddPresetToFile(RPresetManagerBase& manager)
{
  const RString path = manager.GetPresetFilePath();
  // Checked before the owner asks a name that could not be kept.
  {
    RXmlItem probe;
    if (ReadPresetFile(path, probe) == RPresetFileState::Unreadable)
      ThrowUnreadablePresetFile(path);
  }
  // Filled outside the file's lock: a naming owner waits for the user.
  RXmlItem preset;
  preset.name = RString("preset");
  if (!manager.StorePresetElement(preset, 0, nullptr, false))
    return;
  const bool written = manager.UpdatePresetFile(true, [&preset](RXmlItem& tree, RPresetList&) {
    RXmlItem* added = new RXmlItem;
    tree.AppendChild(added);
    *added = preset;
    CompressPresets(tree);
    return true;
  });
  // The step always answers true and a missing file is created, so false here means the file
  // became unreadable after the first check.
  if (!written)
    ThrowUnreadablePresetFile(path);
}
