// Bounded random mount tables: the reader never fails, keeps within its limits, and gives only
// absolute, normal paths.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "io/RFile.h"
#include "io/RMountTable.h"
#include "support/SeededRandom.h"

namespace {

// The names of a table's mount-point fields, each decoded from its octal escapes.
std::vector<std::string> MountPointFields(const std::string& table)
{
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= table.size())
  {
    size_t end = table.find('\n', start);
    if (end == std::string::npos)
      end = table.size();
    std::vector<std::string> fields;
    std::string field;
    for (size_t i = start; i <= end; ++i)
      if (i == end || table[i] == ' ' || table[i] == '\t')
      {
        if (!field.empty())
          fields.push_back(field);
        field.clear();
      }
      else
        field.push_back(table[i]);
    if (fields.size() >= 2)
    {
      std::string name;
      const std::string& raw = fields[1];
      for (size_t i = 0; i < raw.size(); ++i)
        if (raw[i] == '\\' && i + 3 < raw.size())
        {
          name.push_back(char((raw[i + 1] - '0') * 64 + (raw[i + 2] - '0') * 8 + (raw[i + 3] - '0')));
          i += 3;
        }
        else
          name.push_back(raw[i]);
      names.push_back(name);
    }
    start = end + 1;
  }
  return names;
}

TEST(RMountTableFuzz, RandomTablesGiveOnlyNormalAbsolutePaths)
{
  static const char* const pieces[] = {"/dev/sda1", " ", "\t", "\n", "/", "/media", "/run/media/u", "..", ".",
                                       "\\040", "\\134", "\\0", "\\", "ext4", "tmpfs", "proc", "nfs", "rw 0 0",
                                       "fuse.sshfs", "\xC3\xA9", "\xFF", "//", "/mnt/a", "/proc/x"};
  const uint32_t fuzzSeed = FuzzSeed(4242);
  for (int round = 0; round < 3000; ++round)
  {
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    std::string table;
    const size_t count = random.Below(40);
    for (size_t i = 0; i < count; ++i)
    {
      if (random.Below(5) == 0)
        table.push_back(char(random.Next()));
      else if (random.Below(8) == 0)
        table.push_back('\0');
      else
        table += pieces[random.Below(sizeof pieces / sizeof pieces[0])];
    }
    // A line of the right shape whose mount point is made of path pieces.
    if (random.Below(2) == 0)
    {
      static const char* const parts[] = {"/mnt", "/a", "b", "/", "\\040", ".", "\\000", "\\0"};
      table += "\n/dev/sdb1 ";
      for (size_t i = 1 + random.Below(4); i > 0; --i)
      {
        if (random.Below(4) == 0)
          table.push_back('\0');
        else
          table += parts[random.Below(sizeof parts / sizeof parts[0])];
      }
      table += " ext4 rw 0 0\n";
    }
    const std::vector<std::string> fields = MountPointFields(table);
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
      // A point is a whole field of the table, never a cut one.
      EXPECT_NE(std::find(fields.begin(), fields.end(), name), fields.end()) << name;
    }
  }
}

}  // namespace
