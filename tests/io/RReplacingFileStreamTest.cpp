#include "io/RReplacingFileStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include "support/FullFileSystem.h"
#include "tests/io/StreamTestSupport.h"

namespace
{
Bytes Pattern(size_t size, uint8_t seed)
{
  Bytes data(size);
  for (size_t i = 0; i < size; ++i)
    data[i] = uint8_t(i * 31 + seed + (i >> 8));
  return data;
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
    {
      RReplacingFileStream first(RString::FromText(path.c_str()));
      first.WriteAll(old.data(), int64_t(old.size()));
      first.Close();
    }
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
    EXPECT_NE(::access((path + ".tmp").c_str(), F_OK), 0) << int(ending);
    struct stat status{};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u) << int(ending);
    const char* const expectedMessage[] = {"", "Error writing to file \"", "The writer failed.", "The writer failed."};
    EXPECT_EQ(message.substr(0, std::strlen(expectedMessage[ending])), expectedMessage[ending]) << int(ending);
    if (ending == DiskFull)
    {
      EXPECT_EQ(message, "Error writing to file \"" + path + "\". Probably disk full.");
    }
  }
}
}  // namespace
