#include "io/RReplacingFileStream.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "io/RXmlItem.h"
#include "support/FullFileSystem.h"
#include "tests/io/StreamTestSupport.h"
#include "tests/io/XmlTestSupport.h"

namespace
{
Bytes Pattern(size_t size, uint8_t seed)
{
  Bytes data(size);
  for (size_t i = 0; i < size; ++i)
    data[i] = uint8_t(i * 31 + seed + (i >> 8));
  return data;
}

// The names in a folder, but the filler of a full file system.
std::set<std::string> Names(const std::string& folder)
{
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != ".filler")
      names.insert(entry.path().filename().string());
  return names;
}

void Save(const std::string& path, const Bytes& bytes)
{
  RReplacingFileStream file(RString::FromText(path.c_str()));
  file.WriteAll(bytes.data(), int64_t(bytes.size()));
  file.Close();
}

std::string LinkText(const std::string& link)
{
  std::error_code error;
  return std::filesystem::read_symlink(link, error).string();
}

// A save over an old file either puts the whole new file in its place or leaves the old one
// exactly as it was, with no new file left beside it.
TEST(RReplacingFileStreamTest, TheOldFileIsReplacedOnlyByACompleteNewOne)
{
  enum Ending
  {
    Fits,
    DiskFull,
    WriterFails,  // the writer throws before Close
    StoppedAfterSync,  // the writer syncs, then throws before Close
  };
  for (const Ending ending : {Fits, DiskFull, WriterFails, StoppedAfterSync})
  {
    FullFileSystem disk(64);
    if (!disk.IsMounted())
      GTEST_SKIP() << "no small file system of our own: " << disk.Reason();
    const std::string path = disk.Path("user file.bin");
    const Bytes old = Pattern(20000, 1);
    const Bytes next = Pattern(30000, 2);
    Save(path, old);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    if (ending == DiskFull)
      disk.Fill();
    std::string message;
    try
    {
      RReplacingFileStream file(RString::FromText(path.c_str()));
      file.WriteAll(next.data(), int64_t(next.size()));
      if (ending == StoppedAfterSync)
        file.Sync();
      if (ending == WriterFails || ending == StoppedAfterSync)
        throw RException(RString(), RString("The writer failed."));
      file.Close();
    }
    catch (const RException& e)
    {
      message = Narrow(e.GetMessage());
    }
    const Bytes expected = ending == Fits ? next : old;
    EXPECT_EQ(ReadFileBytes(path), expected) << int(ending);
    EXPECT_EQ(Names(disk.Path("")), std::set<std::string>{"user file.bin"}) << int(ending);
    struct stat status{};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u) << int(ending);
    const char* const expectedMessage[] = {"", "Error writing to file \"", "The writer failed.", "The writer failed."};
    EXPECT_EQ(message.substr(0, std::strlen(expectedMessage[ending])), expectedMessage[ending]) << int(ending);
    if (ending == DiskFull)
    {
      EXPECT_EQ(message, "Error writing to file \"" + path + "\". Probably disk full. No space left on device");
    }
  }
}

// The new file's name is the save's own: a file of the user's beside the target, under the
// name of the target with ".tmp" or any other, is never touched.
TEST(RReplacingFileStreamTest, FilesBesideTheTargetAreNeverTouched)
{
  TempFolder folder("kelvane-replace");
  const std::string path = folder.Path("RTestpresets.xml");
  const std::map<std::string, Bytes> users = {
    {"RTestpresets.xml.tmp", ToBytes("the user's own notes")},
    {"RTestpresets.xml.lock.tmp", ToBytes("more")},
  };
  for (const auto& [name, bytes] : users)
    folder.WriteFile(name, bytes);
  for (uint8_t round = 0; round < 20; ++round)
  {
    Save(path, Pattern(3000 + round, round));
    EXPECT_EQ(ReadFileBytes(path), Pattern(3000 + round, round));
  }
  std::map<std::string, Bytes> expected = users;
  expected["RTestpresets.xml"] = Pattern(3019, 19);
  EXPECT_EQ(FolderContents(folder.GetPath()), expected);
}

// Two processes that save one file at the same time each replace it whole at every save:
// none fails, and what stays is one of the last two saves.
TEST(RReplacingFileStreamTest, TwoProcessesSavingOneFileLoseNoSave)
{
  constexpr int32_t kSaves = 300;
  TempFolder folder("kelvane-replace");
  const std::string path = folder.Path("bank.xml");
  pid_t children[2];
  for (int32_t writer = 0; writer < 2; ++writer)
  {
    children[writer] = ::fork();
    ASSERT_GE(children[writer], 0);
    if (children[writer] == 0)
    {
      int32_t failed = 0;
      for (int32_t save = 0; save < kSaves; ++save)
        try
        {
          RXmlItem item;
          item.name = RString("RTestpresets");
          item.SetAttributeInt(RString("save"), save);
          item.value = RString::FromText(std::string(size_t(2000 + 100 * writer), 'v').c_str());
          item.SaveToFile(RString::FromText(path.c_str()), false, RString("utf-8"));
        }
        catch (const RException&)
        {
          ++failed;
        }
      ::_exit(failed > 250 ? 250 : failed);
    }
  }
  for (const pid_t child : children)
  {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed in one of the processes";
  }
  RXmlItem last;
  last.LoadFromFile(RString::FromText(path.c_str()));
  EXPECT_EQ(last.GetAttribute(RString("save"), RString()), RString::FromInteger(kSaves - 1));
  EXPECT_EQ(Names(folder.GetPath()), std::set<std::string>{"bank.xml"});
}

// A save through a symbolic link writes the file the link names, beside it, and the link
// stays a link; so does a link to a link, and a link to nothing names the file made.
TEST(RReplacingFileStreamTest, ASaveThroughALinkWritesWhereTheLinkPoints)
{
  struct Case
  {
    const char* name;
    const char* link;    // the link's text, from the folder "user" where the link lies
    bool chained;        // the link names a second link "user/second" with that text
    bool targetExists;
  };
  const Case cases[] = {
    {"absolute", nullptr, false, true},
    {"relative", "../elsewhere/bank.xml", false, true},
    {"chained", "../elsewhere/bank.xml", true, true},
    {"to nothing", "../elsewhere/bank.xml", false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    TempFolder root("kelvane-replace");
    std::filesystem::create_directories(root.Path("user"));
    std::filesystem::create_directories(root.Path("elsewhere"));
    const std::string target = root.Path("elsewhere/bank.xml");
    if (c.targetExists)
      root.WriteFile("elsewhere/bank.xml", ToBytes("old"));
    const std::string linkText = c.link ? c.link : target;
    const std::string link = root.Path("user/bank.xml");
    if (c.chained)
    {
      ASSERT_EQ(::symlink(linkText.c_str(), root.Path("user/second").c_str()), 0);
      ASSERT_EQ(::symlink("second", link.c_str()), 0);
    }
    else
      ASSERT_EQ(::symlink(linkText.c_str(), link.c_str()), 0);
    const std::set<std::string> userNames = Names(root.Path("user"));

    Save(link, ToBytes("new content"));
    EXPECT_EQ(ReadFileBytes(target), ToBytes("new content"));
    EXPECT_EQ(LinkText(link), c.chained ? "second" : linkText);
    EXPECT_EQ(Names(root.Path("user")), userNames);
    EXPECT_EQ(Names(root.Path("elsewhere")), std::set<std::string>{"bank.xml"});

    // A failed save through the link leaves the file it names as it was.
    EXPECT_NE(ThrownMessage([&] {
                RReplacingFileStream file(RString::FromText(link.c_str()));
                file.WriteAll("half", 4);
                throw RException(RString(), RString("The writer failed."));
              }),
              "");
    EXPECT_EQ(ReadFileBytes(target), ToBytes("new content"));
    EXPECT_EQ(Names(root.Path("elsewhere")), std::set<std::string>{"bank.xml"});
  }
}

// A writer that can only write a file by its name writes the new file, and Close puts it in
// place; until then the old file stays.
TEST(RReplacingFileStreamTest, AWriterByNameWritesTheNewFile)
{
  TempFolder folder("kelvane-replace");
  const std::string path = folder.Path("take.wav");
  folder.WriteFile("take.wav", ToBytes("old"));
  RReplacingFileStream file(RString::FromText(path.c_str()));
  const std::string temporary = file.GetTemporarySystemPath();
  EXPECT_EQ(temporary.rfind(path + ".", 0), 0u) << temporary;
  FILE* byName = std::fopen(temporary.c_str(), "wb");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(std::fwrite("new", 1, 3, byName), 3u);
  EXPECT_EQ(std::fclose(byName), 0);
  EXPECT_EQ(ReadFileBytes(path), ToBytes("old"));
  file.Close();
  EXPECT_EQ(ReadFileBytes(path), ToBytes("new"));
  EXPECT_EQ(Names(folder.GetPath()), std::set<std::string>{"take.wav"});
}

// A save that fails says why, with the system's reason after the message.
TEST(RReplacingFileStreamTest, AFailedSaveSaysWhy)
{
  TempFolder folder("kelvane-replace");
  const std::string created = "\" could not be created. Make sure there is no write-protected file already existing. ";
  std::filesystem::create_directories(folder.Path("a folder"));
  folder.WriteFile("protected", ToBytes("keep"));
  ASSERT_EQ(::chmod(folder.Path("protected").c_str(), 0444), 0);
  ASSERT_EQ(::symlink("loop", folder.Path("loop").c_str()), 0);
  struct Case
  {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
    {folder.Path("no such folder/file.xml"), "No such file or directory"},
    {folder.Path("a folder"), "Is a directory"},
    {folder.Path("protected"), "Permission denied"},
    {folder.Path("loop"), "Too many levels of symbolic links"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ThrownMessage([&] { Save(c.path, ToBytes("new")); }), "File \"" + c.path + created + c.reason);
  EXPECT_EQ(ReadFileBytes(folder.Path("protected")), ToBytes("keep"));

  ReadOnlyFolder readOnly(folder.GetPath());
  if (!readOnly.IsMounted())
    GTEST_SKIP() << "no read-only folder of our own: " << readOnly.Reason();
  const std::string inReadOnly = folder.Path("file.xml");
  EXPECT_EQ(ThrownMessage([&] { Save(inReadOnly, ToBytes("new")); }),
            "File \"" + inReadOnly + created + "Read-only file system");
}
}  // namespace
