#include "io/RZLibStream.h"

#include <zlib.h>

#include <algorithm>
#include <string>

#include "support/ZlibBomb.h"
#include "tests/io/StreamTestSupport.h"

namespace
{
Bytes Sample(size_t size, bool compressible)
{
  Bytes data(size);
  uint32_t state = 12345;
  for (size_t i = 0; i < size; ++i)
  {
    state = state * 1103515245u + 12345u;
    data[i] = compressible ? static_cast<uint8_t>("kelvane aligns tracks "[i % 22] + (i % 4096 == 0))
                           : static_cast<uint8_t>(state >> 24);
  }
  return data;
}

Bytes Compress(const Bytes& data, int32_t quality = 100)
{
  RMemoryStream target;
  RZLibStream writer(&target, RZLibStream::kCompress, quality);
  writer.Write(data.data(), static_cast<int32_t>(data.size()));
  EXPECT_EQ(writer.GetPosition(), static_cast<int64_t>(data.size()));
  writer.Finish();
  writer.Close();
  return Contents(target);
}

Bytes Inflate(const Bytes& compressed, size_t expected)
{
  Bytes out(expected + 1);
  uLongf size = static_cast<uLongf>(out.size());
  EXPECT_EQ(uncompress(out.data(), &size, compressed.data(), static_cast<uLong>(compressed.size())), Z_OK);
  out.resize(size);
  return out;
}

struct Reader
{
  explicit Reader(const Bytes& data) : stream(&source, RZLibStream::kDecompress, 100)
  {
    Fill(source, data);
  }
  RMemoryStream source;
  RZLibStream stream;
};
}  // namespace

TEST(RZLibStreamTest, WrittenDataIsStandardZlibAndReadsBack)
{
  struct Case
  {
    size_t size;
    bool compressible;
  };
  const Case cases[] = {{0, true}, {1, true}, {4096, false}, {100000, false}, {1 << 20, true}};
  for (const Case& c : cases)
  {
    const Bytes data = Sample(c.size, c.compressible);
    const Bytes compressed = Compress(data);
    EXPECT_EQ(Inflate(compressed, c.size), data) << c.size;

    Reader reader(compressed);
    Bytes back(c.size + 16);
    // In uneven pieces.
    size_t done = 0;
    for (int32_t piece = 1; done < back.size(); piece = piece * 5 % 7919 + 1)
    {
      const int32_t n = reader.stream.Read(back.data() + done, static_cast<int32_t>(std::min<size_t>(piece, back.size() - done)));
      done += static_cast<size_t>(n);
      if (n == 0)
        break;
    }
    back.resize(done);
    EXPECT_EQ(back, data) << c.size;
    EXPECT_EQ(reader.stream.GetPosition(), static_cast<int64_t>(c.size));
  }
  // Nothing written: header and checksum only.
  EXPECT_EQ(Compress(Bytes()), (Bytes{0x78, 0xDA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
}

TEST(RZLibStreamTest, QualityChoosesTheLevel)
{
  const int32_t qualities[][2] = {{0, 0}, {1, 0}, {10, 0}, {11, 1}, {55, 5}, {91, 9}, {100, 9}, {250, 9}, {-30, 0}};
  for (const auto& q : qualities)
    EXPECT_EQ(RZLibStream::LevelForQuality(q[0]), q[1]) << q[0];
  // Level 0 stores: larger than the input, still standard.
  const Bytes data = Sample(10000, true);
  const Bytes stored = Compress(data, 0);
  EXPECT_GT(stored.size(), data.size());
  EXPECT_EQ(Inflate(stored, data.size()), data);
  EXPECT_LT(Compress(data, 55).size(), data.size() / 10);
}

TEST(RZLibStreamTest, BrokenInputThrowsInsteadOfCrashing)
{
  const Bytes data = Sample(50000, false);
  const Bytes good = Compress(data);
  struct Case
  {
    const char* what;
    Bytes input;
    int32_t code;
  };
  ASSERT_GT(good.size(), 8u);
  Bytes badChecksum(good.begin(), good.end() - 1);
  badChecksum.push_back(static_cast<uint8_t>(good[good.size() - 1] ^ 0x55));
  Bytes badHeader = good;
  badHeader[0] = 0x00;
  const Case cases[] = {
    {"plain text", ToBytes("<settings version=\"1\"/>\n"), RException::DataError},
    {"bad header", badHeader, RException::DataError},
    {"bad checksum", badChecksum, RException::DataError},
    {"empty", Bytes(), RException::General},
    {"one byte", Bytes(good.begin(), good.begin() + 1), RException::General},
    {"half", Bytes(good.begin(), good.begin() + good.size() / 2), RException::General},
    {"no trailer byte", Bytes(good.begin(), good.end() - 1), RException::General},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Reader reader(c.input);
    Bytes out(data.size() + 10);
    ExpectRException([&] { reader.stream.Read(out.data(), static_cast<int32_t>(out.size())); },
                     "Source compressed stream has invalid content.", c.code);
  }
  // Random damage in the middle: an exception of either kind, never a crash.
  for (size_t at = 2; at < good.size() - 4; at += good.size() / 37)
  {
    Bytes damaged = good;
    damaged[at] ^= 0xA5;
    damaged[at + 1] ^= 0x3C;
    Reader reader(damaged);
    Bytes out(data.size() + 10);
    EXPECT_THROW(reader.stream.Read(out.data(), static_cast<int32_t>(out.size())), RException) << at;
  }
}

TEST(RZLibStreamTest, ReadsAfterTheEndReturnNothing)
{
  const Bytes data = ToBytes("short text");
  for (const bool trailing : {false, true})
  {
    Bytes input = Compress(data);
    if (trailing)
      input.insert(input.end(), {'m', 'o', 'r', 'e'});
    Reader reader(input);
    uint8_t out[64];
    EXPECT_EQ(reader.stream.Read(out, sizeof out), 10);
    EXPECT_EQ(Bytes(out, out + 10), data);
    EXPECT_EQ(reader.stream.Read(out, sizeof out), 0);
    EXPECT_EQ(reader.stream.Read(out, sizeof out), 0);
    EXPECT_EQ(reader.stream.GetPosition(), 10);
  }
}

// The source is left just behind the compressed data: what follows is the next reader's.
TEST(RZLibStreamTest, BytesAfterTheCompressedDataStayInTheSource)
{
  for (size_t size : {size_t{10}, size_t{20000}, size_t{200000}})
  {
    const Bytes data = Sample(size, size == 20000);
    const Bytes packed = Compress(data);
    Bytes input = packed;
    const Bytes tail = Sample(9000, false);
    input.insert(input.end(), tail.begin(), tail.end());
    Reader reader(input);
    Bytes out(size);
    EXPECT_EQ(reader.stream.Read(out.data(), static_cast<int32_t>(size)), static_cast<int32_t>(size));
    // The end may come with the last byte asked for or with the next read.
    uint8_t more[4];
    EXPECT_EQ(reader.stream.Read(more, 4), 0);
    EXPECT_EQ(out, data);
    EXPECT_EQ(reader.source.GetPosition(), static_cast<int64_t>(packed.size())) << size;
    Bytes rest(tail.size() + 1);
    EXPECT_EQ(reader.source.Read(rest.data(), static_cast<int32_t>(rest.size())), static_cast<int32_t>(tail.size()));
    rest.resize(tail.size());
    EXPECT_EQ(rest, tail);
  }
}

// A reader's Close reads the rest of the compressed data and checks it: all the bytes read
// before tell nothing of whether the data was whole.
TEST(RZLibStreamTest, AReadersCloseChecksTheEndOfTheCompressedData)
{
  const Bytes data = Sample(4096, false);
  const Bytes packed = Compress(data);
  struct Case
  {
    size_t cut;   // bytes cut from the end of the compressed data
    size_t read;  // bytes read before Close
  };
  for (const Case c : {Case{0, 0}, Case{0, 100}, Case{0, 4096}, Case{1, 4096}, Case{4, 4096}, Case{6, 4000},
                       Case{6, 100}, Case{packed.size() / 2, 0}})
  {
    SCOPED_TRACE(std::to_string(c.cut) + " cut, " + std::to_string(c.read) + " read");
    Bytes input(packed.begin(), packed.end() - std::ptrdiff_t(c.cut));
    if (c.cut == 0)
      for (const uint8_t b : ToBytes("next"))
        input.push_back(b);
    Reader reader(input);
    Bytes out(c.read);
    EXPECT_EQ(reader.stream.Read(out.data(), int32_t(out.size())), int32_t(out.size()));
    EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
    if (c.cut == 0)
    {
      reader.stream.Close();
      // What follows the compressed data stays in the source.
      EXPECT_EQ(reader.source.GetPosition(), int64_t(packed.size()));
    }
    else
      ExpectRException([&] { reader.stream.Close(); }, "Source compressed stream has invalid content.",
                       RException::General);
    reader.stream.Close();  // closed all the same
  }
  // Damaged data past what was read fails the Close too.
  Bytes damaged = packed;
  damaged[damaged.size() - 2] ^= 0x5A;
  Reader reader(damaged);
  Bytes out(4096);
  reader.stream.Read(out.data(), 100);
  ExpectRException([&] { reader.stream.Close(); }, "Source compressed stream has invalid content.",
                   RException::DataError);
  // The rest counts against the output limit.
  Reader limited(packed);
  limited.stream.SetOutputLimit(1000);
  limited.stream.Read(out.data(), 100);
  ExpectRException([&] { limited.stream.Close(); }, "Source compressed stream has invalid content.",
                   RException::DataError);
}

TEST(RZLibStreamTest, ForwardOnlySourcesStillEndCleanly)
{
  // A source that cannot seek back keeps the trailing bytes consumed; the data still reads.
  const Bytes data = Sample(5000, true);
  Bytes input = Compress(data);
  const Bytes tail = Sample(300, false);
  input.insert(input.end(), tail.begin(), tail.end());
  ScriptStream source(input);
  RZLibStream stream(&source, RZLibStream::kDecompress, 100);
  Bytes out(data.size());
  EXPECT_EQ(stream.Read(out.data(), static_cast<int32_t>(out.size())), static_cast<int32_t>(out.size()));
  uint8_t more[4];
  EXPECT_EQ(stream.Read(more, 4), 0);
  EXPECT_EQ(out, data);
}

TEST(RZLibStreamTest, WriterMustBeFinishedBeforeClosing)
{
  RMemoryStream target;
  {
    RZLibStream writer(&target, RZLibStream::kCompress, 100);
    writer.Write("abc", 3);
    ExpectRException([&] { writer.Close(); }, "ZLIB stream has not been terminated.", RException::DataError);
    ExpectRException([&] { writer.Open(&target, RZLibStream::kCompress, 100); },
                     "ZLIB stream has not been terminated.", RException::DataError);
    EXPECT_EQ(writer.GetSubstream(), &target);
    // Destroyed unfinished: released without a throw.
  }
  RZLibStream writer(&target, RZLibStream::kCompress, 100);
  writer.Finish();
  writer.Finish();
  writer.Close();
  writer.Close();
  EXPECT_EQ(writer.GetSubstream(), nullptr);
  ExpectRException([&] { writer.Write("x", 1); }, "ZLIB stream is not initialized.", RException::NotInitialized);
}

TEST(RZLibStreamTest, ForwardsAndRefusesTheRest)
{
  const Bytes data = Sample(3000, true);
  Reader reader(Compress(data));
  EXPECT_EQ(reader.stream.GetSubstream(), &reader.source);
  EXPECT_FALSE(reader.stream.IsEnd());
  reader.stream.Flush();
  reader.stream.Seek(1000, RStream::kFromCurrent);
  uint8_t byte;
  ASSERT_EQ(reader.stream.Read(&byte, 1), 1);
  EXPECT_EQ(byte, data[1000]);
  ExpectRException([&] { reader.stream.Seek(0, RStream::kFromStart); },
                   "Service \"backward seek in a stream\" is not implemented.", RException::NotImplemented);
  ExpectRException([&] { reader.stream.GetSize(); }, "Service \"stream size detection\" is not implemented.",
                   RException::NotImplemented);
  ExpectRException([&] { reader.stream.Truncate(); }, "Service \"truncate stream\" is not implemented.",
                   RException::NotImplemented);
  ExpectRException([&] { reader.stream.Write("x", 1); }, "Service \"write to stream\" is not implemented.",
                   RException::NotImplemented);
  // A closed object holds nothing.
  RZLibStream closed(nullptr, RZLibStream::kDecompress, 100);
  EXPECT_EQ(closed.GetSubstream(), nullptr);
  closed.Close();
}

TEST(RZLibStreamTest, TheOutputLimitRefusesMoreAndStopsInflatingThere)
{
  const Bytes data = Sample(100000, true);
  const Bytes good = Compress(data);
  struct Case
  {
    int64_t limit;
    bool refused;
  };
  const Case cases[] = {{100000, false}, {100001, false}, {99999, true}, {0, true}, {4096, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.limit);
    Reader reader(good);
    reader.stream.SetOutputLimit(c.limit);
    Bytes out(data.size() + 10);
    // Small reads as a text reader makes them, so the bound falls inside one.
    const auto readAll = [&] {
      int32_t total = 0;
      while (int32_t got = reader.stream.Read(out.data() + total, 1000))
        total += got;
      return total;
    };
    if (c.refused)
      ExpectRException(readAll, "Source compressed stream has invalid content.", RException::DataError);
    else
    {
      EXPECT_EQ(readAll(), 100000);
      EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
    }
  }
  // A stream that inflates to 512 MB stops at a 1 MB bound, having read a few kB of its
  // 0.5 MB of input; reopening lifts the bound.
  const std::vector<uint8_t> bomb = ZlibBomb("<r><!--", ' ', int64_t(512) << 20, "-->");
  Reader reader(bomb);
  reader.stream.SetOutputLimit(1 << 20);
  Bytes out(1 << 16);
  ExpectRException(
    [&] {
      while (reader.stream.Read(out.data(), static_cast<int32_t>(out.size())) > 0)
      {
      }
    },
    "Source compressed stream has invalid content.", RException::DataError);
  EXPECT_LT(reader.source.GetPosition(), 32 << 10) << bomb.size();
  reader.source.Seek(0, RStream::kFromStart);
  reader.stream.Open(&reader.source, RZLibStream::kDecompress, 100);
  EXPECT_EQ(reader.stream.Read(out.data(), 7), 7);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 7), "<r><!--");
}

TEST(RZLibStreamTest, TheTestBombInflatesToWhatItSays)
{
  const std::vector<uint8_t> bomb = ZlibBomb("<a>", 'x', (3 << 20) + 5, "</a>");
  Reader reader(bomb);
  Bytes out(4 << 20);
  int32_t total = 0;
  while (int32_t got = reader.stream.Read(out.data() + total, 65536))
    total += got;
  ASSERT_EQ(total, 3 + (3 << 20) + 5 + 4);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "<a>x");
  EXPECT_EQ(std::string(out.begin() + total - 5, out.begin() + total), "x</a>");
  EXPECT_EQ(std::count(out.begin() + 3, out.begin() + total - 4, 'x'), (3 << 20) + 5);
}
