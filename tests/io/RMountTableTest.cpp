// The drives of the machine: the root and the mount points of the mount table that a user
// browses, read from the table's own form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/RFile.h"
#include "io/RMountTable.h"

using namespace std::string_literals;

namespace {

std::vector<std::string> Parsed(const std::string& table)
{
  RStringList points;
  ParseMountTable(table.data(), table.size(), points);
  std::vector<std::string> out;
  for (const RString& point : points)
  {
    const RSharedBuffer bytes = RFile::ToSystemPath(point);
    out.emplace_back(reinterpret_cast<const char*>(bytes.GetData()));
  }
  return out;
}

TEST(RMountTable, KeepsTheFileSystemsAUserBrowses)
{
  struct Case
  {
    std::string line;
    std::vector<std::string> points;
  };
  const Case cases[] = {
      {"/dev/sda2 /home ext4 rw,relatime 0 0", {"/home"}},
      {"/dev/sdb1 /run/media/ann/USB\\040STICK vfat rw 0 0", {"/run/media/ann/USB STICK"}},
      {"server:/share /mnt/share nfs4 rw 0 0", {"/mnt/share"}},
      {"sshfs#a@b: /mnt/remote fuse.sshfs rw 0 0", {"/mnt/remote"}},
      {"/dev/sda1 / ext4 rw 0 0", {}},                    // the root is listed already
      {"proc /proc proc rw 0 0", {}},                       // the kernel's own
      {"tmpfs /tmp tmpfs rw 0 0", {}},                      // memory
      {"/dev/loop3 /snap/core/1 squashfs ro 0 0", {}},      // a program's image
      {"tmpfs /run/user/1000 tmpfs rw 0 0", {}},
      {"/dev/sdc1 /run/lock ext4 rw 0 0", {}},              // under /run, but not media
      {"/dev/sdc1 /sys/x ext4 rw 0 0", {}},
      {"/dev/sdc1 relative ext4 rw 0 0", {}},               // not absolute
      {"/dev/sdc1 /a/../etc ext4 rw 0 0", {}},              // not normal
      {"/dev/sdc1 /a//b ext4 rw 0 0", {}},
      {"/dev/sdc1 /a/ ext4 rw 0 0", {}},
      {"/dev/sdc1 /bad\\08 ext4 rw 0 0", {}},               // a broken escape
      {"/dev/sdc1 /nul\\000 ext4 rw 0 0", {}},
      {"/dev/sdc1 /mnt/a/\0b ext4 rw 0 0"s, {}},            // a raw NUL, refused as the escaped one
      {"/dev/sdc1 /mnt/a\0b ext4 rw 0 0"s, {}},
      {"/dev/sdc1 /\0mnt ext4 rw 0 0"s, {}},
      {"/dev/sdc1 /cut\\04", {}},                           // too few fields
      {"/dev/sdc1 /media/only", {}},
      {"/dev/sdc1 /mnt/\xFF ext4 rw 0 0", {"/mnt/\xFF"}},  // not UTF-8, kept byte for byte
      {"", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Parsed(c.line), c.points) << c.line;
}

TEST(RMountTable, ListsEachPointOnceInOrderAndWithinTheLimits)
{
  std::string table =
      "/dev/sdb1 /media/b ext4 rw 0 0\n"
      "/dev/sdb1 /media/a ext4 rw 0 0\r\n"
      "/dev/sdb1 /media/b ext4 rw 0 0\n"
      "\n   \t \n"
      "/dev/sdb1\t/media/tab\text4 rw 0 0\n";
  EXPECT_EQ(Parsed(table), (std::vector<std::string>{"/media/a", "/media/b", "/media/tab"}));
  // No more points than the limit, however long the table.
  std::string many;
  for (int i = 0; i < 500; ++i)
    many += "/dev/x /mnt/m" + std::to_string(1000 + i) + " ext4 rw 0 0\n";
  EXPECT_EQ(int32_t(Parsed(many).size()), MountPointLimit);
  // Nothing past the first MountTableLimit bytes is read.
  std::string late(MountTableLimit, '\n');
  late += "/dev/x /mnt/late ext4 rw 0 0\n";
  EXPECT_TRUE(Parsed(late).empty());
  RStringList none;
  ParseMountTable(nullptr, 100, none);
  EXPECT_EQ(none.GetCount(), 0);
}

TEST(RMountTable, TheMachinesDrivesStartWithTheRoot)
{
  RStringList drives;
  RFile::GetDrives(drives);
  ASSERT_GE(drives.GetCount(), 1);
  EXPECT_EQ(drives[0], RString("/"));
  for (int32_t i = 1; i < drives.GetCount(); ++i)
    EXPECT_EQ(drives[i].At(0), u'/');
}

}  // namespace
