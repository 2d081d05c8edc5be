// Bounded random trees and typed names: every operation either does what it was asked or
// throws RException leaving the tree as it was, and nothing outside the tree ever changes,
// whatever the links inside point at.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialogs/files/RFileOperations.h"
#include "foundation/RException.h"
#include "support/SeededRandom.h"
#include "support/TempFolder.h"
#include "FileTreeSnapshot.h"

namespace
{
// Builds a random tree next to an outside folder, runs random operations on random entries and
// compares snapshots of the disk around each one. TreeMaker fills the tree and records each path,
// the test picks from those paths and from these typed names, and a thrown RException must leave
// the whole temporary folder as it was. The outside folder is compared after every step, whether
// the operation succeeded or threw. The names mix plain ones with blank, dotted, separated,
// accented and control-character ones.
const char* const typedNames[] = {"a", "b", "new", " spaced ", "", " ", ".", "..", "a/b", "/", "x\\y", "song.wav",
                                  "\t", "..a", "a..", "\xC3\xA9t\xC3\xA9", "line\nbreak", "very long name of a folder"};

class TreeMaker : public SeededRandom
{
public:
  using SeededRandom::SeededRandom;

  // Folders, files and links (to the outside, inside, to themselves, dangling).
  void Fill(const std::string& folder, const std::string& outside, int32_t depth, std::vector<std::string>& entries)
  {
    // Zero to four entries, so empty folders occur too.
    const size_t count = Below(5);
    for (size_t i = 0; i < count; ++i)
    {
      std::string path = folder;
      path += '/';
      path += Pick(typedNamesSafe);
      // The index makes the name unique within its folder, so two entries never claim the same
      // path: "take0" and "take1", not "take" twice.
      path += std::to_string(i);
      entries.push_back(path);
      // From depth 3 on only files and links are drawn, which ends the recursion: folders lie at
      // most three levels below the starting one.
      switch (Below(depth >= 3 ? 2 : 3))
      {
        case 0:
        {
          // The content holds the file's own path, so no two files are alike and a swapped or
          // overwritten one shows in a snapshot.
          const std::string text = "bytes " + path;
          FILE* f = std::fopen(path.c_str(), "wb");
          if (f)
          {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
          }
          break;
        }
        case 1:
        {
          const std::string targets[] = {outside, outside + "/keep.txt", folder, path, folder + "/missing"};
          // A link that couldn't be made is taken off the list again; its path was the last one
          // added.
          if (::symlink(targets[Below(5)].c_str(), path.c_str()) != 0)
            entries.pop_back();
          break;
        }
        default:
          if (::mkdir(path.c_str(), 0755) == 0)
            Fill(path, outside, depth + 1, entries);
          break;
      }
    }
  }
  template <size_t n>
  const char* Pick(const char* const (&list)[n])
  {
    return list[Below(n)];
  }

private:
  // These names hold no separators or dots, so what Fill creates stays inside the folder it is
  // given.
  static constexpr const char* typedNamesSafe[] = {"a", "b", "music", "take", "old"};
};
}  // namespace

TEST(RFileOperationsFuzz, RandomTreesChangeOnlyWhatWasAsked)
{
  const uint32_t fuzzSeed = FuzzSeed(20261227u);
  for (int32_t round = 0; round < 60; ++round)
  {
    // Each round gets a seed of its own from the base seed and its number, so its tree doesn't
    // depend on how many values earlier rounds drew.
    TreeMaker random(RoundSeed(fuzzSeed, uint32_t(round)));
    TempFolder top("kelvane-fileops-fuzz");
    const std::string outside = top.Path("outside");
    const std::string tree = top.Path("tree");
    ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(tree.c_str(), 0755), 0);
    top.WriteFile("outside/keep.txt", Bytes{'k', 'e', 'e', 'p'});
    // The tree's own folder is listed as well, so an operation may rename or delete the whole
    // tree.
    std::vector<std::string> entries{tree};
    random.Fill(tree, outside, 0, entries);
    const FileTreeSnapshot outsideBefore = TakeFileTree(outside);
    for (int32_t step = 0; step < 6; ++step)
    {
      // The list isn't updated after an operation, so later steps also meet paths that have been
      // renamed or deleted.
      const std::string entry = entries[random.Below(entries.size())];
      const RString path = RString::FromText(entry.c_str());
      const RString typed = RString::FromText(random.Pick(typedNames));
      const FileTreeSnapshot before = TakeFileTree(top.GetPath());
      const size_t kind = random.Below(4);
      try
      {
        switch (kind)
        {
          case 0: RFileOperations::CreateFolder(path, typed); break;
          case 1: RFileOperations::Rename(path, typed); break;
          case 2: RFileOperations::DeleteFile(path); break;
          default: RFileOperations::DeleteFolderTree(path); break;
        }
      }
      catch (const RException& e)
      {
        EXPECT_FALSE(e.GetMessage().IsEmpty()) << round;
        EXPECT_EQ(TakeFileTree(top.GetPath()), before) << round << " " << kind << " " << entry;
      }
      EXPECT_EQ(TakeFileTree(outside), outsideBefore) << round << " " << kind << " " << entry;
    }
  }
}
