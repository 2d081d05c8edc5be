#include "presets/RPresetFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "foundation/RBackgroundWork.h"
#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"
#include "io/RFile.h"
#include "io/RStdFileStream.h"
#include "io/RMemoryStream.h"
#include "io/RReplacingFileStream.h"
#include "io/RXmlItem.h"
#include "io/RXmlItemIterator.h"
#include "values/RSharedContentData.h"

namespace
{
const char* const kPreset = "preset";
const char* const kFolder = "Directory";

bool IsNamed(const RXmlItem& item, const char* name)
{
  return RString::CompareNoCase(item.name, RString(name)) == 0;
}

// Names in case-insensitive order, searched by bisection; one table per bucket.
class RNameIndex
{
public:
  explicit RNameIndex(int32_t buckets) : table(static_cast<size_t>(buckets)) {}

  void Add(const RString& name, RXmlItem* item)
  {
    auto& bucket = BucketOf(name);
    bucket.insert(bucket.begin() + static_cast<ptrdiff_t>(LowerBound(bucket, name)), {name, item});
  }

  RXmlItem* Find(const RString& name) const
  {
    const auto& bucket = BucketOf(name);
    const size_t at = LowerBound(bucket, name);
    if (at < bucket.size() && RString::CompareNoCase(bucket[at].first, name) == 0)
      return bucket[at].second;
    return nullptr;
  }

private:
  using Bucket = std::vector<std::pair<RString, RXmlItem*>>;

  // The hash is of the case-folded name so that names equal without regard to case meet.
  Bucket& BucketOf(const RString& name) { return table[Slot(name)]; }
  const Bucket& BucketOf(const RString& name) const { return table[Slot(name)]; }
  size_t Slot(const RString& name) const
  {
    return static_cast<uint32_t>(name.ToUpper().Hash()) & (table.size() - 1);
  }

  static size_t LowerBound(const Bucket& bucket, const RString& name)
  {
    size_t low = 0, high = bucket.size();
    while (low < high)
    {
      const size_t middle = (low + high) / 2;
      if (RString::CompareNoCase(bucket[middle].first, name) < 0)
        low = middle + 1;
      else
        high = middle;
    }
    return low;
  }

  std::vector<Bucket> table;
};

RXmlItem* AppendCopy(RXmlItem& parent, const RXmlItem& source)
{
  RXmlItem* child = new RXmlItem;
  parent.AppendChild(child);
  *child = source;
  return child;
}
}  // namespace

void CollectPresets(RXmlItem* folder, RPresetList& list)
{
  for (RXmlItem* child : folder->GetSubItems())
    if (IsNamed(*child, kPreset))
      list.Add(child);
  for (RXmlItem* child : folder->GetSubItems())
    if (IsNamed(*child, kFolder))
      CollectPresets(child, list);
}

int32_t CompressPresets(RXmlItem& tree)
{
  int32_t count = 0;
  RXmlItemTreeIterator walk(&tree);
  while (RXmlItem* item = walk.Next())
  {
    if (!IsNamed(*item, kPreset))
      continue;
    if (!item->HasAttribute("name"))
      return 0;
    if (item->HasAttribute("compressed"))
      continue;
    const RString name = item->GetAttribute("name", RString());
    RMemoryStream stream;
    item->SaveCompressed(stream, "utf-8");
    item->ClearContent();
    item->SetAttribute("name", name);
    item->SetAttribute("compressed", "1");
    stream.Seek(0, RStream::kFromStart);
    item->SetBinaryValue(stream, false);
    ++count;
  }
  return count;
}

void ExpandPreset(const RXmlItem& preset, RXmlItem& output)
{
  if (!const_cast<RXmlItem&>(preset).HasAttribute("compressed"))
  {
    output = preset;
    return;
  }
  RMemoryStream bytes;
  preset.GetBinaryValue(bytes, false);
  bytes.Seek(0, RStream::kFromStart);
  output.name = RString();
  output.LoadFromZlibOrPlainStream(bytes, MaxExpandedPresetBytes);
  if (output.name.IsEmpty())  // the plain reader found no document at all
    throw RException(Translate(RString("The XML does not contain any elements.")), RException::DataError);
}

namespace
{
// The merge, or with apply false only its checks, in the same order, so that it throws the
// same and nothing is copied.
int32_t Merge(RXmlItem& destination, RXmlItem& source, int32_t exchangeIndex, bool apply)
{
  const RString exchange = RString::FromInteger(exchangeIndex);
  int32_t added = 0;

  RNameIndex presets(32);
  for (RXmlItem* child : destination.GetSubItems())
    if (IsNamed(*child, kPreset))
      presets.Add(child->GetRequiredAttribute("name"), child);
  // Snapshots: appended copies are never matched or walked again.
  const std::vector<RXmlItem*> sourceChildren(source.GetSubItems().begin(), source.GetSubItems().end());
  // A stopped background work ends a long merge.
  for (RXmlItem* child : sourceChildren)
  {
    RThrowIfBackgroundWorkStopped();
    if (IsNamed(*child, kPreset) && !presets.Find(child->GetRequiredAttribute("name")))
    {
      if (apply)
        AppendCopy(destination, *child)->SetAttribute("ExchangeIndex", exchange);
      ++added;
    }
  }

  RNameIndex folders(8);
  for (RXmlItem* child : destination.GetSubItems())
    if (IsNamed(*child, kFolder))
      folders.Add(child->GetRequiredAttribute("Name"), child);
  for (RXmlItem* child : sourceChildren)
  {
    RThrowIfBackgroundWorkStopped();
    if (!IsNamed(*child, kFolder))
      continue;
    if (RXmlItem* existing = folders.Find(child->GetRequiredAttribute("Name")))
    {
      added += Merge(*existing, *child, exchangeIndex, apply);
      continue;
    }
    RPresetList inside;
    if (apply)
    {
      RXmlItem* copy = AppendCopy(destination, *child);
      CollectPresets(copy, inside);
      for (RXmlItem* preset : inside)
        preset->SetAttribute("ExchangeIndex", exchange);
    }
    else
      CollectPresets(child, inside);
    added += inside.GetCount();
  }
  return added;
}
}  // namespace

int32_t MergePresetTrees(RXmlItem& destination, RXmlItem& source, int32_t exchangeIndex)
{
  return Merge(destination, source, exchangeIndex, true);
}

void CheckPresetTreesMerge(RXmlItem& destination, RXmlItem& source)
{
  Merge(destination, source, 0, false);
}

int32_t MergePresetFiles(const RString& destinationPath, const RString& sourcePath, int32_t exchangeIndex)
{
  RPresetFileLock lock(destinationPath);
  RXmlItem destination;
  LoadPresetFile(destinationPath, destination);
  RXmlItem source;
  LoadPresetFile(sourcePath, source);
  const int32_t added = MergePresetTrees(destination, source, exchangeIndex);
  if (added > 0)
    WritePresetFile(destinationPath, destination);
  return added;
}

bool GetPresetDisplayName(RXmlItem& preset, RSharedContentData& content, RControl*)
{
  if (!preset.HasAttribute("name"))
    return false;
  const RString name = preset.GetAttribute("name", RString());
  content = RSharedContentData(name.IsEmpty() ? RString("Unnamed preset") : name, 24);
  return true;
}

void LoadPresetFile(const RString& path, RXmlItem& tree)
{
  RStdFileStream file(path, RStdFileStream::kRead);
  if (!tree.LoadFromStream(file, MaxPresetTreeBytes))
    throw RException(Translate(RString("The XML does not contain any elements.")), RException::DataError);
  file.Close();
}

RPresetFileState ReadPresetFile(const RString& path, RXmlItem& tree)
{
  if (!FileExists(path))
    return RPresetFileState::Missing;
  try
  {
    LoadPresetFile(path, tree);
    return RPresetFileState::Read;
  }
  catch (const RException&)
  {
    return RPresetFileState::Unreadable;
  }
}

void ThrowUnreadablePresetFile(const RString& path)
{
  throw RException(
    RFormatter(Translate(RString("File \"{0}\" could not be read. It is left unchanged; repair or remove it to store presets.")))
      .ArgString(path)
      .GetResult(),
    RException::DataError);
}

int64_t PresetTreeCost(const RXmlItem& tree)
{
  int64_t cost = 0;
  std::vector<const RXmlItem*> pending{&tree};
  while (!pending.empty())
  {
    const RXmlItem* item = pending.back();
    pending.pop_back();
    cost += RXmlItem::ElementCost;
    for (const RAttribute* attribute : item->GetAttributes())
      cost += RXmlItem::AttributeCost + RXmlItem::CharacterCost * attribute->value.GetLength();
    if (!item->value.IsEmpty())
      cost += RXmlItem::CharacterCost * (item->value.GetLength() + 1);
    for (const RXmlItem* child : item->GetSubItems())
      pending.push_back(child);
  }
  return cost;
}

namespace
{
// Counts what is written to it.
class RCountingStream : public RStream
{
public:
  void Write(const void*, int32_t size) override { count += size > 0 ? size : 0; }
  int64_t count = 0;
};
}  // namespace

void WritePresetFile(const RString& path, const RXmlItem& tree)
{
  // The reader's bounds: the tree's cost, and its text at half of it.
  bool fits = PresetTreeCost(tree) <= MaxPresetTreeBytes;
  if (fits)
  {
    RCountingStream text;
    tree.SaveToStream(text, false, "utf-8");
    fits = text.count <= MaxPresetTreeBytes / RXmlItem::CharacterCost;
  }
  if (!fits)
    throw RException(RFormatter(Translate(RString("The presets are too large to be stored in \"{0}\". The file is left unchanged.")))
                       .ArgString(path)
                       .GetResult(),
                     RException::DataError);
  tree.SaveToFile(path, false, "utf-8");
}

RPresetFileLock::RPresetFileLock(const RString& path)
{
  // The lock goes beside the file a link names, as the save does, so that every path to one
  // file takes one lock.
  const RSharedBuffer systemName = RFile::ToSystemPath(path);
  name = RFollowFileLinks(reinterpret_cast<const char*>(systemName.GetData()));
  if (name.empty())
    return;
  name.append(".lock");
  // The holder that made the lock file removes it when done; a waiter that then gets the lock
  // of a removed file tries again on the one that stands there now. A file of that name that
  // no lock made (the user's own) is locked as it stands and never removed.
  for (;;)
  {
    created = true;
    handle = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle < 0 && errno == EEXIST)
    {
      created = false;
      handle = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
      if (handle < 0 && errno == ENOENT)
        continue;  // its holder removed it meanwhile
    }
    if (handle < 0)
      return;
    int locked;
    while ((locked = ::flock(handle, LOCK_EX)) != 0 && errno == EINTR)
    {
    }
    struct stat held;
    struct stat standing;
    if (locked == 0 && ::fstat(handle, &held) == 0 && ::stat(name.c_str(), &standing) == 0 &&
        held.st_dev == standing.st_dev && held.st_ino == standing.st_ino)
      return;
    ::close(handle);
    handle = -1;
    if (locked != 0)
      return;
  }
}

RPresetFileLock::~RPresetFileLock()
{
  if (handle < 0)
    return;
  if (created)
    ::unlink(name.c_str());  // while still held, so no one locks it after this
  ::close(handle);           // closing the only descriptor releases the lock
}
