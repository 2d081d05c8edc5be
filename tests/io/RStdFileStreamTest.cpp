/*
 * Exercises RStdFileStream on real files, and RConsoleStream on files put in place of standard
 * input and output. Most tests prepare a file in a temporary folder, work on it through a stream,
 * and then compare contents, size and position or the exact error text. Where the result is read
 * back by other means, the stream is closed first by leaving an inner scope. Special files (a
 * pipe, a folder and /dev/full) provoke failures that ordinary files don't give.
 */
#include "io/RStdFileStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>

#include "io/RConsoleStream.h"
#include "support/TempFolder.h"
#include "tests/io/StreamTestSupport.h"

namespace
{
// Googletest makes a new fixture object for each test, so each starts with its own folder. PathOf
// gives the path for the system and the expected messages, Path the same one as the stream takes
// it.
class RStdFileStreamTest : public ::testing::Test
{
protected:
  std::string PathOf(const char* name) const { return folder.Path(name); }
  RString Path(const char* name) const { return RString::FromText(PathOf(name).c_str()); }
  void Put(const char* name, const Bytes& data) const { folder.WriteFile(name, data); }
  Bytes Get(const char* name) const { return ReadFileBytes(PathOf(name)); }

  TempFolder folder{"kelvane-file"};
};
}  // namespace

TEST_F(RStdFileStreamTest, ArbitraryBytesRoundTrip)
{
  Bytes data(100000);
  // 97 is odd, so each run of 256 bytes holds all byte values, including zero and line ends. The
  // shifted term adds 1 every 512 bytes: byte 0 is 0 and byte 512 is 1, so a misplaced block shows
  // up.
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<uint8_t>(i * 97 + (i >> 9));
  {
    RStdFileStream stream(Path("data.bin"), RStdFileStream::kReadWrite | RStdFileStream::kCreate);
    stream.Write(data.data(), 60000);
    stream.Write(data.data() + 60000, 40000);
    EXPECT_EQ(stream.GetPosition(), 100000);
    // Reading back through the same handle after writing.
    stream.Seek(-100, RStream::kFromEnd);
    uint8_t tail[100];
    EXPECT_EQ(stream.Read(tail, 100), 100);
    EXPECT_EQ(Bytes(tail, tail + 100), Bytes(data.end() - 100, data.end()));
  }
  // Read through a separate helper after the stream has closed, so this sees what really reached
  // the file.
  EXPECT_EQ(Get("data.bin"), data);

  RStdFileStream stream(Path("data.bin"), RStdFileStream::kRead);
  EXPECT_EQ(stream.GetSize(), 100000);
  // Ten bytes more than the file holds: the read must report 100000, not fail.
  Bytes back(100010);
  EXPECT_EQ(stream.Read(back.data(), static_cast<int32_t>(back.size())), 100000);
  back.resize(100000);
  EXPECT_EQ(back, data);
  // At the end: a short read, no error.
  EXPECT_EQ(stream.Read(back.data(), 10), 0);
  EXPECT_TRUE(stream.IsEnd());
}

TEST_F(RStdFileStreamTest, OpenFailuresNameThePath)
{
  const RString missing = Path("missing.txt");
  const std::string path = PathOf("missing.txt");
  struct Case
  {
    RString path;
    int32_t flags;
    std::string message;
  };
  // Without kCreate a missing file is an open failure, also with no flags at all or an empty path.
  // With kCreate the text differs, and the missing parent folders are not made.
  const Case cases[] = {
    {missing, RStdFileStream::kRead, "File \"" + path + "\" could not be open. Make sure it exists."},
    {missing, RStdFileStream::kReadWrite, "File \"" + path + "\" could not be open. Make sure it exists."},
    {missing, 0, "File \"" + path + "\" could not be open. Make sure it exists."},
    {RString(), RStdFileStream::kRead, "File \"\" could not be open. Make sure it exists."},
    {Path("no/such/folder.txt"), RStdFileStream::kReadWrite | RStdFileStream::kCreate,
     "File \"" + PathOf("no/such/folder.txt") +
       "\" could not be created. Make sure there is no write-protected file already existing."},
  };
  for (const Case& c : cases)
    ExpectRException([&] { RStdFileStream stream(c.path, c.flags); }, c.message.c_str(), RException::OpenError);
}

TEST_F(RStdFileStreamTest, ClosedStreamRefusesEveryOperation)
{
  Put("a.txt", ToBytes("abc"));
  RStdFileStream stream(Path("a.txt"), RStdFileStream::kRead);
  EXPECT_TRUE(stream.IsOpen());
  stream.Close();
  // Closing twice is allowed; the operations below throw instead.
  stream.Close();
  EXPECT_FALSE(stream.IsOpen());
  uint8_t byte;
  // Wrapped alike so that one loop can demand the same error from each. None gets as far as
  // touching the uninitialised byte.
  const std::function<void()> calls[] = {
    [&] { stream.Write(&byte, 1); }, [&] { stream.Read(&byte, 1); },   [&] { stream.Seek(0, 0); },
    [&] { stream.GetPosition(); },   [&] { stream.Flush(); },          [&] { stream.IsEnd(); },
    [&] { stream.Truncate(); },      [&] { stream.GetSize(); },
  };
  for (const auto& call : calls)
    ExpectRException(call, "File stream is not initialized.", RException::NotInitialized);

  // An empty path reopens the last file; a failed reopen leaves the stream closed.
  stream.Open(RString(), RStdFileStream::kRead);
  // Three bytes are "abc", so the empty path did lead back to a.txt.
  EXPECT_EQ(stream.GetSize(), 3);
  // The remembered path now leads nowhere. The stream was open until this reopen, and must not
  // stay on the old file when it fails.
  std::filesystem::remove(PathOf("a.txt"));
  EXPECT_THROW(stream.Open(RString(), RStdFileStream::kRead), RException);
  EXPECT_FALSE(stream.IsOpen());
  ExpectRException([&] { stream.GetSize(); }, "File stream is not initialized.", RException::NotInitialized);
}

TEST_F(RStdFileStreamTest, CreateEmptiesAnExistingFile)
{
  Put("old.txt", ToBytes("old contents"));
  RStdFileStream stream(Path("old.txt"), RStdFileStream::kReadWrite | RStdFileStream::kCreate);
  // Size 0 also puts the fresh position at the end, so the next check holds before any read.
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_TRUE(stream.IsEnd());
}

TEST_F(RStdFileStreamTest, EndTestUsesTheCurrentSize)
{
  Put("grow.txt", ToBytes("0123456789"));
  RStdFileStream stream(Path("grow.txt"), RStdFileStream::kReadWrite);
  // Position 10 of 10 is the end. Writing four bytes moves both to 14, so going back to 10 is no
  // longer the end and four bytes can be read.
  stream.Seek(0, RStream::kFromEnd);
  EXPECT_TRUE(stream.IsEnd());
  stream.Write("more", 4);
  EXPECT_TRUE(stream.IsEnd());
  stream.Seek(10, RStream::kFromStart);
  EXPECT_FALSE(stream.IsEnd());
  EXPECT_EQ(stream.GetSize(), 14);
  char rest[8];
  EXPECT_EQ(stream.Read(rest, 8), 4);
  EXPECT_TRUE(stream.IsEnd());
  // Shorter again: the end moves back.
  stream.Seek(5, RStream::kFromStart);
  // Truncate cuts at the current position, so size and position are both 5.
  stream.Truncate();
  EXPECT_TRUE(stream.IsEnd());
}

// Failures of the system calls behind truncating, seeking and replacing are told, not
// dropped.
TEST_F(RStdFileStreamTest, SystemFailuresAreReported)
{
  Put("read-only.txt", ToBytes("0123456789"));
  {
    RStdFileStream stream(Path("read-only.txt"), RStdFileStream::kRead);
    // Position 5 would leave five bytes if the cut took effect; the file must keep all ten.
    stream.Seek(5, RStream::kFromStart);
    ExpectRException([&] { stream.Truncate(); },
                     "Error writing to file \"" + PathOf("read-only.txt") + "\". Probably disk full.",
                     RException::DataError);
  }
  EXPECT_EQ(Get("read-only.txt").size(), 10u);

  // A pipe has no size and no position.
  const std::string pipe = PathOf("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  {
    // Opened for both directions because a pipe opened only for reading waits for a writer. On
    // Linux this returns at once.
    RStdFileStream stream(Path("pipe"), RStdFileStream::kReadWrite);
    ExpectRException([&] { stream.GetSize(); }, "Could not perform file seek.", RException::DataError);
    ExpectRException([&] { stream.IsEnd(); }, "Could not perform file seek.", RException::DataError);
    ExpectRException([&] { stream.GetPosition(); }, "Could not perform file seek.", RException::DataError);
  }

  // A folder that stands where the new file should go is neither removed nor replaced.
  const std::string folderPath = PathOf("folder");
  ASSERT_EQ(::mkdir(folderPath.c_str(), 0700), 0);
  // The folder is empty, so a create that first deleted whatever stood there could succeed in
  // removing it.
  ExpectRException([&] { RStdFileStream(Path("folder"), RStdFileStream::kReadWrite | RStdFileStream::kCreate); },
                   "File \"" + folderPath +
                     "\" could not be created. Make sure there is no write-protected file already existing.",
                   RException::OpenError);
  EXPECT_TRUE(std::filesystem::is_directory(folderPath));
}

// Finding the size must not move the position. If GetSize left it at 100, the Truncate below would
// cut nothing instead of leaving ten bytes.
TEST_F(RStdFileStreamTest, TruncateAndSizeKeepThePosition)
{
  Put("cut.txt", Bytes(100, 'x'));
  {
    RStdFileStream stream(Path("cut.txt"), RStdFileStream::kReadWrite);
    stream.Seek(10, RStream::kFromStart);
    EXPECT_EQ(stream.GetSize(), 100);
    EXPECT_EQ(stream.GetPosition(), 10);
    stream.Truncate();
    EXPECT_EQ(stream.GetSize(), 10);
    ExpectRException([&] { stream.Seek(-1, RStream::kFromStart); }, "Could not perform file seek.",
                     RException::DataError);
    // An unknown origin is the caller's mistake and has its own error, apart from a seek that the
    // system refuses.
    ExpectRException([&] { stream.Seek(0, 3); }, "Invalid seek origin.", RException::InvalidArgument);
  }
  EXPECT_EQ(Get("cut.txt").size(), 10u);
}

TEST_F(RStdFileStreamTest, LinesThroughTheGenericReader)
{
  // Three line endings in turn: CR LF, LF alone, and none at the end of the file. None may appear
  // in the returned text.
  Put("lines.txt", ToBytes("first\r\nsecond\nlast"));
  RStdFileStream stream(Path("lines.txt"), RStdFileStream::kRead);
  EXPECT_EQ(Narrow(stream.LoadLine()), "first");
  EXPECT_EQ(Narrow(stream.LoadLine()), "second");
  EXPECT_EQ(Narrow(stream.LoadLine()), "last");
  RString line;
  // With nothing left, the Try form answers false instead of throwing.
  EXPECT_FALSE(stream.TryLoadLine(line));
}

TEST_F(RStdFileStreamTest, NonAsciiPathsAreUtf8)
{
  // U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC. Looking the file up by those bytes shows how
  // its name was encoded.
  const RString path = Path("x") + RString(u"\u00E9\u20AC.txt");
  {
    RStdFileStream stream(path, RStdFileStream::kReadWrite | RStdFileStream::kCreate);
    stream.WriteString(RString("ok"));
  }
  EXPECT_EQ(Get("x\xC3\xA9\xE2\x82\xAC.txt"), ToBytes("ok"));
}

TEST(RConsoleStreamTest, UsesAndLeavesStandardInputAndOutput)
{
  const TempFolder folder("kelvane-console");
  const std::string inPath = folder.Path("in.txt");
  {
    std::ofstream in(inPath, std::ios::binary);
    in << "0123456789abcdef\r\nxy\nz";
  }
  const std::string outPath = folder.Path("out.txt");
  // Kept so that the real streams can be put back before the replacements are closed.
  FILE* savedIn = stdin;
  FILE* savedOut = stdout;
  FILE* input = std::fopen(inPath.c_str(), "rb");
  FILE* output = std::fopen(outPath.c_str(), "wb");
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  stdin = input;
  stdout = output;
  {
    RConsoleStream console;
    console.Write("ab", 2);
    console.WriteLine(RString(u"é"));
    char buffer[8];
    // An eight-byte buffer takes seven characters and the terminator, so the 16-character line
    // arrives as 7, 7 and 2. The rest of a long line stays for the next call, and the CR LF is
    // dropped.
    EXPECT_EQ(console.ReadLine(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "0123456");
    EXPECT_EQ(console.ReadLine(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "789abcd");
    EXPECT_EQ(console.ReadLine(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "ef");
    uint8_t bytes[8];
    // Read doesn't stop at line ends: it returns the four remaining bytes with the newline among
    // them.
    EXPECT_EQ(console.Read(bytes, 8), 4);
    EXPECT_EQ(Bytes(bytes, bytes + 4), ToBytes("xy\nz"));
    // With the input used up the result is 2, not the 0 that came with text.
    EXPECT_EQ(console.ReadLine(buffer, sizeof buffer), 2);
  }
  // Still open after the console stream is gone.
  EXPECT_EQ(std::fseek(input, 0, SEEK_SET), 0);
  EXPECT_EQ(std::fgetc(input), '0');
  EXPECT_EQ(std::fputc('!', output), '!');
  stdin = savedIn;
  stdout = savedOut;
  std::fclose(input);
  std::fclose(output);
  // The accented letter is written as two UTF-8 bytes and the line ends in a bare LF. The '!'
  // comes last because it was added after the console stream had gone.
  EXPECT_EQ(ReadFileBytes(outPath), (Bytes{'a', 'b', 0xC3, 0xA9, '\n', '!'}));
}

// Bytes the C library still buffers must not vanish silently when the disk is full.
TEST_F(RStdFileStreamTest, FullDiskFailsFlushAndClose)
{
  const char message[] = "Error writing to file \"/dev/full\". Probably disk full.";
  {
    RStdFileStream stream(RString("/dev/full"), RStdFileStream::kReadWrite);
    // Linux refuses data written to /dev/full as if the disk were full. Three bytes only reach the
    // buffer, so Write succeeds and the error appears at the flush.
    stream.Write("abc", 3);
    ExpectRException([&] { stream.Flush(); }, message, RException::DataError);
  }
  RStdFileStream stream(RString("/dev/full"), RStdFileStream::kReadWrite);
  stream.Write("abc", 3);
  // Close has to flush too. It reports the loss but still leaves the stream closed, so no second
  // Close is needed.
  ExpectRException([&] { stream.Close(); }, message, RException::DataError);
  EXPECT_FALSE(stream.IsOpen());
}
