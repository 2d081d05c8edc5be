// Bounded random mount tables: the reader never fails, keeps within its limits, and gives only
// absolute, normal paths.

#include <gtest/gtest.h>

#include <string>

#include "io/RFile.h"
#include "io/RMountTable.h"
#include "support/SeededRandom.h"

namespace {

TEST(RMountTableFuzz, RandomTablesGiveOnlyNormalAbsolutePaths)
{
  static const char* const pieces[] = {"/dev/sda1", " ", "\t", "\n", "/", "/media", "/run/media/u", "..", ".",
                                       "\\040", "\\134", "\\0", "\\", "ext4", "tmpfs", "proc", "nfs", "rw 0 0",
                                       "fuse.sshfs", "\xC3\xA9", "\xFF", "//", "/mnt/a", "/proc/x"};
  SeededRandom random(FuzzSeed(4242));
  for (int round = 0; round < 3000; ++round)
  {
    std::string table;
    const size_t count = random.Below(40);
    for (size_t i = 0; i < count; ++i)
    {
      if (random.Below(5) == 0)
        table.push_back(char(random.Next()));
      else
        table += pieces[random.Below(sizeof pieces / sizeof pieces[0])];
    }
    RStringList points;
    ParseMountTable(table.data(), table.size(), points);
    ASSERT_LE(points.GetCount(), MountPointLimit);
    for (const RString& point : points)
    {
      ASSERT_GE(point.GetLength(), 2);
      EXPECT_EQ(point.At(0), u'/');
      EXPECT_NE(point.At(point.GetLength() - 1), u'/');
      const RSharedBuffer bytes = RFile::ToSystemPath(point);
      const std::string name(reinterpret_cast<const char*>(bytes.GetData()));
      EXPECT_EQ(name.find("/../"), std::string::npos);
      EXPECT_EQ(name.find("//"), std::string::npos);
    }
  }
}

}  // namespace
