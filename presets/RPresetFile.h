#pragma once

#include <cstdint>
#include <string>

#include "foundation/RList.h"
#include "foundation/RString.h"

class RXmlItem;
class RSharedContentData;
class RControl;

using RPresetList = RList<RXmlItem*>;

// Preset trees: folders are "Directory" elements with "Name", presets "preset" elements
// with "name", plain or compressed (hexadecimal zlib text of the whole element).
// No lock: the caller owns the trees.

// Appends the presets below a folder: its own first, then each sub-folder depth first.
void CollectPresets(RXmlItem* folder, RPresetList& list);
// Compresses every plain preset; returns how many, or 0 at the first preset without "name".
int32_t CompressPresets(RXmlItem& tree);
// What a compressed preset's document may inflate to: a preset is one plug-in's or
// editor's settings, a few kB.
constexpr int64_t MaxExpandedPresetBytes = 4 << 20;
// Makes output the plain form of the preset; damaged content throws the reader's RException.
void ExpandPreset(const RXmlItem& preset, RXmlItem& output);
// Adds the source's presets and folders whose names the destination lacks; returns the
// number of presets added, each marked with the exchange index.
int32_t MergePresetTrees(RXmlItem& destination, RXmlItem& source, int32_t exchangeIndex);
// Throws what MergePresetTrees would throw for the two trees (a preset without "name", a
// folder without "Name"), changing and copying neither.
void CheckPresetTreesMerge(RXmlItem& destination, RXmlItem& source);
// The same for two files; the destination is written only when something was added, under
// its lock and from a fresh read.
int32_t MergePresetFiles(const RString& destinationPath, const RString& sourcePath, int32_t exchangeIndex);
// The preset's "name" as single-line text ("Unnamed preset" when empty); false without one.
bool GetPresetDisplayName(RXmlItem& preset, RSharedContentData& content, RControl* control);

enum class RPresetFileState
{
  Missing,
  Read,
  Unreadable,
};

// What the tree of a preset file or preset folder file may take, by RXmlItem's costs: a bank
// takes about twice its text, so banks of up to 32 MB load, while no file of 1 MB, however
// it is made, builds more than about 50 MB.
constexpr int64_t MaxPresetTreeBytes = 64 << 20;
// What the tree takes as a load counts it, by RXmlItem's costs (a written tree read again
// takes no more).
int64_t PresetTreeCost(const RXmlItem& tree);
// Reads the file into tree; a missing, unreadable or empty file throws the reader's RException.
void LoadPresetFile(const RString& path, RXmlItem& tree);
// Reads the file into tree (whose name stays when the file is missing). An existing file
// that cannot be read reports Unreadable and must not be written over.
RPresetFileState ReadPresetFile(const RString& path, RXmlItem& tree);
// Throws the RException that tells the user an existing preset file is not overwritten
// because it cannot be read.
[[noreturn]] void ThrowUnreadablePresetFile(const RString& path);
// Writes the whole tree, tab-indented, as "utf-8", through a temporary file moved over the old one.
// A tree that LoadPresetFile would refuse, by its cost or its text's length, is not written:
// that throws RException and the file stays as it was.
void WritePresetFile(const RString& path, const RXmlItem& tree);

// Exclusive lock of one preset file, held on a lock file beside it (beside the file a link
// names) for the object's life and removed with it; a file of that name that no lock made stays.
// Serialises read-modify-write between threads and processes; without a writable folder it
// holds nothing (the write then fails on its own). [any thread]
class RPresetFileLock
{
public:
  explicit RPresetFileLock(const RString& path);
  RPresetFileLock(const RPresetFileLock&) = delete;
  RPresetFileLock& operator=(const RPresetFileLock&) = delete;
  ~RPresetFileLock();

  bool IsHeld() const { return handle >= 0; }

private:
  std::string name;
  int handle = -1;
  bool created = false;
};
