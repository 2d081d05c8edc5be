/*
 * Checks that RResourceContainer loads, looks up, saves and refuses containers in the same way
 * whether it borrows memory or reads a stream. An image is three 32-bit words (zero, index length,
 * data length), then an XML index, plain or zlib, then the data area. Most tests build one with
 * MakeContainer, load it through LoadBytes and compare the resources with what went in. The
 * hostile cases pin the error and also what the container holds afterwards. The last test swaps
 * the global allocator table and must put it back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "io/FileTestSupport.h"
#include "foundation/RMemory.h"
#include "io/RMemoryStream.h"
#include "io/RResourceContainer.h"
#include "io/RStdFileStream.h"
#include "io/ResourceTestSupport.h"
#include "support/HeldMemory.h"
#include "support/ProcessorTime.h"

namespace
{
// Reads from the current position, not from the start, until Read returns 0. The 3004 inflated
// bytes of the sample take four reads of up to 777 bytes and a last empty one.
std::vector<uint8_t> ReadAll(RStream& stream)
{
  std::vector<uint8_t> out;
  uint8_t buffer[777];
  int32_t n;
  while ((n = stream.Read(buffer, sizeof buffer)) > 0)
    out.insert(out.end(), buffer, buffer + n);
  return out;
}

// After a memory load the container points into bytes, so the caller must keep that vector alive
// and unresized for as long as the container is used. The local source stream may go, since it
// only refers to the same bytes.
void LoadBytes(RResourceContainer& container, ContainerBytes& bytes, bool fromMemory = true)
{
  RMemoryStream source;
  source.Attach(bytes.data(), int32_t(bytes.size()));
  if (fromMemory)
    container.LoadFromMemory(source);
  else
    container.LoadFromStream(source);
}

// Bounds memory and processor time for a large index that loads and for a larger one that must be
// refused. The second is small on disk, so the length of the file alone can't reveal its cost.
TEST(RResourceContainer, EntriesCostWhatTheirIndexCostsAndHugeIndexesAreRefused)
{
  struct Case
  {
    int32_t entries;
    bool loads;
    int64_t maxHeld;
  };
  // The shipped styles list about 200 resources. 110,000 entries make 4.2 MB of index text,
  // within the inflate bound, in 12 kB of zlib data.
  const Case cases[] = {{5'000, true, int64_t(8) << 20}, {110'000, false, int64_t(64) << 20}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.entries);
    const ContainerBytes data = Deflate("data");
    // The entries all share one id and one data range. Neither duplicates nor overlaps are errors,
    // so the count must still equal the number of entries.
    const std::string entry =
      "<resource id=\"a\" offset=\"0\" size=\"" + std::to_string(data.size()) + "\" compressed=\"1\"/>";
    std::string index = "<index><resources>";
    for (int32_t i = 0; i < c.entries; ++i)
      index += entry;
    index += "</resources></index>";
    ContainerBytes bytes = MakeContainer(index, data, true);
    for (const bool fromMemory : {true, false})
    {
      RResourceContainer container;
      const HeldMemory held;
      // The clock starts after the image is built, so deflating the index is not charged to the
      // load.
      const auto started = ProcessorTime();
      if (c.loads)
      {
        LoadBytes(container, bytes, fromMemory);
        EXPECT_EQ(container.GetResourceCount(), c.entries);
      }
      else
        EXPECT_THROW(LoadBytes(container, bytes, fromMemory), RException);
      const double seconds = std::chrono::duration<double>(ProcessorTime() - started).count();
      EXPECT_LT(held.Bytes(), c.maxHeld);
      EXPECT_LT(seconds, 1.0);
      std::printf("%d entries: %zu bytes, held %.1f MB, %.2f s\n", c.entries, bytes.size(),
                  double(held.Bytes()) / (1 << 20), seconds);
      if (c.loads)
      {
        // Zero-filled, so the four bytes read are already terminated for the string comparison.
        char content[16] = {};
        // Fetched by position, because a lookup of the shared id couldn't single out the last
        // entry.
        EXPECT_EQ(container.GetResourceAt(c.entries - 1).OpenContent().Read(content, sizeof content), 4);
        EXPECT_STREQ(content, "data");
      }
    }
  }
}

// Loads the image built into the program and checks a few known pictures from their TGA headers,
// so a wrong offset or size in the index shows up as a wrong type, width or height.
TEST(RResourceContainer, BuiltInImage)
{
  ContainerBytes image = BuiltInImage();
  RResourceContainer container;
  LoadBytes(container, image);
  EXPECT_TRUE(container.IsBorrowed());
  // The data area is the tail of the image itself: its address is the image's end less the data
  // length, which also proves that nothing was copied.
  EXPECT_EQ(container.GetData(), image.data() + image.size() - size_t(container.GetDataLength()));
  EXPECT_EQ(container.GetIndex().name, RString("solution"));
  ASSERT_EQ(container.GetResourceCount(), 28);  // 29 elements, one of them "xresource"
  EXPECT_FALSE(container.HasResource(RString("rstyle")));  // the "xresource" element is skipped
  ExpectRException([&] { container.GetResource(RString("rstyle")); },
                   RString("Cannot find requested resource (rstyle)."));

  struct Group
  {
    const char* id;
    const char* element;
    int32_t width;
    int32_t height;
  };
  const Group groups[] = {{"logo", "resource", 32, 32},          {"MultiBandMute0", "resourceMultiBand", 11, 11},
                          {"MultiBandBypass1", "resourceMultiBand", 11, 11}, {"EQPEAK", "resourceEq", 26, 16},
                          {"eqeqpoint", "resourceEq", 19, 19},    {"Eqeqpoint10", "resourceEq", 19, 19}};
  // Greatest end of a checked resource, as an offset from the start of the data area.
  int64_t end = 0;
  for (const Group& g : groups)
  {
    RResource& r = container.GetResource(RString(g.id));
    // Lookup ignores case, so the stored id may be spelled differently from the one asked for.
    EXPECT_EQ(RString::CompareNoCase(r.GetId(), RString(g.id)), 0);
    EXPECT_EQ(r.GetElement()->name, RString(g.element));
    EXPECT_FALSE(r.IsCompressed());
    RMemoryStream& stream = r.GetMemoryStream();
    stream.Seek(5, RStream::kFromStart);  // moved away: the next lookup rewinds
    RMemoryStream& again = container.GetResource(RString(g.id)).stream;
    EXPECT_EQ(again.GetPosition(), 0);
    const std::vector<uint8_t> bytes = ReadAll(again);
    // A TGA header has 18 bytes. Stopping here on a shorter resource keeps the indexing below in
    // range.
    ASSERT_GE(bytes.size(), 18u) << g.id;
    EXPECT_EQ(bytes[2], 2) << "uncompressed true-colour TGA";
    // Width and height are 16-bit values, low byte first. The shift binds tighter than the OR, so
    // bytes 26 and 0 give 26.
    EXPECT_EQ(bytes[12] | bytes[13] << 8, g.width) << g.id;
    EXPECT_EQ(bytes[14] | bytes[15] << 8, g.height) << g.id;
    EXPECT_EQ(bytes[16], 32) << g.id;
    // Header plus four bytes a pixel. EQPEAK needs 18 + 4 * 26 * 16 = 1682 bytes, exactly the size
    // checked after the loop; a picture may also carry more behind its pixels.
    EXPECT_GE(bytes.size(), size_t(18 + 4 * g.width * g.height));
    // ReadAll has left the stream at its end, so its pointer marks where this resource stops.
    end = std::max<int64_t>(end, again.GetCurrentPointer() - container.GetData());
  }
  EXPECT_EQ(container.GetResource(RString("Eqpeak")).stream.GetSize(), 1682);
  EXPECT_EQ(end, container.GetDataLength());  // the last resource ends the data area
}

// Resources with varied sizes, one of them compressed, in a plain or compressed index.
struct Sample
{
  // The 300 raw bytes, then the zlib data from offset 300 on.
  ContainerBytes data;
  std::string index;
  // What the compressed resource must read back as.
  std::string inflated;
};

Sample MakeSample()
{
  Sample s;
  s.inflated = std::string(3000, 'a') + "tail";
  const ContainerBytes packed = Deflate(s.inflated);
  ContainerBytes raw;
  // Values wrap at 256: byte 36 is 252 and byte 37 is 3. Bytes 1 and 2 are 7 and 14, which
  // ExpectSample looks for in the resource "upper".
  for (int i = 0; i < 300; ++i)
    raw.push_back(uint8_t(i * 7));
  s.data = raw;
  s.data.insert(s.data.end(), packed.begin(), packed.end());
  // An element counts as a resource when its name begins with "resource" in any case, so
  // "RESOURCE9" is in, while "resourc" and "xresource" are skipped. Ranges may overlap: "upper"
  // lies inside "raw", and the empty one starts where "zip" does.
  s.index = "<?xml version=\"1.0\" encoding=\"utf-8\"?><pack><settings colour=\"red\"/><resources>"
            "<resource id=\"raw\" offset=\"0\" size=\"300\" note=\"kept\"/>"
            "<resourceZip id=\"zip\" offset=\"300\" size=\"" + std::to_string(packed.size()) + "\" compressed=\"1\"/>"
            "<resourceEmpty id=\"empty\" offset=\"300\" size=\"0\"/>"
            "<RESOURCE9 id=\"upper\" offset=\"1\" size=\"2\"/>"
            "<resourc id=\"short\" offset=\"0\" size=\"1\"/><xresource id=\"x\" offset=\"0\" size=\"1\"/>"
            "</resources></pack>";
  return s;
}

// Takes a container loaded by any route and checks it against the sample. A failed ASSERT leaves
// only this helper; the calling test goes on.
void ExpectSample(RResourceContainer& c, const Sample& s)
{
  ASSERT_EQ(c.GetResourceCount(), 4);
  const char* ids[] = {"raw", "zip", "empty", "upper"};
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(c.GetResourceAt(i).GetId(), RString(ids[i]));
  EXPECT_FALSE(c.HasResource(RString("short")));
  EXPECT_FALSE(c.HasResource(RString("x")));

  const std::vector<uint8_t> raw = ReadAll(c.GetResource(RString("RAW")).GetMemoryStream());
  EXPECT_EQ(raw, ContainerBytes(s.data.begin(), s.data.begin() + 300));
  // Attributes the container has no use for stay readable through the element.
  EXPECT_EQ(c.GetResource(RString("raw")).GetElement()->GetAttribute(RString("note"), RString()), RString("kept"));
  EXPECT_EQ(ReadAll(c.GetResource(RString("upper")).GetMemoryStream()), ContainerBytes({7, 14}));
  EXPECT_EQ(c.GetResource(RString("empty")).GetMemoryStream().GetSize(), 0);

  RResource& zip = c.GetResource(RString("zip"));
  EXPECT_TRUE(zip.IsCompressed());
  // A memory stream would expose the packed bytes, so compressed resources refuse it and must be
  // read through OpenContent, which inflates them.
  ExpectRException([&] { zip.GetMemoryStream(); },
                   RString("Attempt to attach compressed resource using memory-stream."));
  const std::vector<uint8_t> inflated = ReadAll(zip.OpenContent());
  EXPECT_EQ(std::string(inflated.begin(), inflated.end()), s.inflated);
  // Parts of the index outside the resource list are kept too, and must survive a save.
  EXPECT_NE(c.GetIndex().FindSubItem(RString("settings")), nullptr);
}

// Covers both index forms with both loaders, saves each result and loads it again. Save writes a
// zlib index even when the container was loaded from a plain one.
TEST(RResourceContainer, RoundTripThroughSaveFromEveryLoader)
{
  const Sample s = MakeSample();
  for (bool compressedIndex : {false, true})
    for (bool fromMemory : {true, false})
    {
      SCOPED_TRACE(testing::Message() << "compressed index " << compressedIndex << ", memory " << fromMemory);
      ContainerBytes bytes = MakeContainer(s.index, s.data, compressedIndex);
      RResourceContainer container;
      LoadBytes(container, bytes, fromMemory);
      EXPECT_EQ(container.IsBorrowed(), fromMemory);
      ExpectSample(container, s);

      RMemoryStream saved;
      container.Save(saved);
      // Declared before the container that may borrow it, so it is destroyed later.
      ContainerBytes written(saved.GetData(), saved.GetData() + saved.GetSize());
      ASSERT_GT(written.size(), 14u);
      EXPECT_EQ(written[0] | written[1] | written[2] | written[3], 0);
      // Byte 12 is the first after the three header words, and 0x78 is the usual first byte of
      // zlib data.
      EXPECT_EQ(written[12], 0x78) << "the index part is zlib data";
      // The data area is written back byte for byte; resources are not packed again.
      EXPECT_EQ(ContainerBytes(written.end() - s.data.size(), written.end()), s.data);

      RResourceContainer reloaded;
      // Uses the other loader than the first time, so what one route saved is read by the opposite
      // one.
      LoadBytes(reloaded, written, !fromMemory);
      ExpectSample(reloaded, s);
    }
}

TEST(RResourceContainer, IndexWithoutResourcesAndReloads)
{
  ContainerBytes empty = MakeContainer("<?xml version=\"1.0\"?><solution a=\"1\"/>", {1, 2, 3}, false);
  RResourceContainer container;
  LoadBytes(container, empty);
  EXPECT_EQ(container.GetResourceCount(), 0);

  // A later load replaces everything; a failed one leaves no old records behind.
  const Sample s = MakeSample();
  // Container and vectors share the scope, so borrowed bytes outlast each step. The copy cut below
  // is a separate vector.
  ContainerBytes full = MakeContainer(s.index, s.data, true);
  LoadBytes(container, full);
  EXPECT_EQ(container.GetResourceCount(), 4);
  ContainerBytes broken = full;
  // Eight bytes are less than the 12-byte header, so the load fails before there is an index to
  // read. The old records, data and index must be gone by then.
  broken.resize(8);
  ExpectRException([&] { LoadBytes(container, broken); }, RString("Could not read required data from stream."));
  EXPECT_EQ(container.GetResourceCount(), 0);
  EXPECT_EQ(container.GetDataLength(), 0);
  EXPECT_EQ(container.GetIndex().GetSubItemCount(), 0);
}

// A zlib index cut short is refused at every cut of its end, whether its text fills its last
// block of 1024 bytes or not.
TEST(RResourceContainer, AZlibIndexCutShortIsRefusedWhateverTheLengthOfItsText)
{
  const std::string head = "<?xml version=\"1.0\"?><solution pad=\"";
  const std::string tail = "\"/>\n";
  for (const size_t textLength : {size_t(2048), size_t(2049), size_t(2500)})
    for (size_t cut = 0; cut <= 6; ++cut)
      for (const bool fromMemory : {true, false})
      {
        SCOPED_TRACE(std::to_string(textLength) + " bytes of text, " + std::to_string(cut) + " cut");
        // Padding makes up the exact length: head and tail take 40 characters, so 2048 needs 2008
        // times 'p'. That text fills two blocks of 1024, 2049 spills one byte into a third and
        // 2500 fills part of it.
        const std::string text = head + std::string(textLength - head.size() - tail.size(), 'p') + tail;
        ContainerBytes index = Deflate(text);
        // Zlib data ends in a four-byte checksum. Cuts of 1 to 4 bytes leave the whole text
        // recoverable and damage only that checksum, so getting all the text is not proof enough;
        // cuts of 5 and 6 reach the deflate data.
        index.resize(index.size() - cut);
        ContainerBytes bytes;
        PutWord(bytes, 0);
        // The header states the length after the cut, so the lengths agree with the image and only
        // the zlib data itself can give the damage away.
        PutWord(bytes, uint32_t(index.size()));
        PutWord(bytes, 3);
        bytes.insert(bytes.end(), index.begin(), index.end());
        bytes.insert(bytes.end(), {1, 2, 3});
        RResourceContainer container;
        if (cut == 0)
        {
          LoadBytes(container, bytes, fromMemory);
          EXPECT_EQ(container.GetIndex().name, RString("solution"));
          EXPECT_EQ(container.GetDataLength(), 3);
        }
        else
          EXPECT_THROW(LoadBytes(container, bytes, fromMemory), RException);
      }
}

// Puts one bad entry behind a good one and expects the exact message from both loaders.
TEST(RResourceContainer, HostileIndexEntries)
{
  const ContainerBytes data(100, 9);
  struct Row
  {
    const char* entry;
    const char* message;
  };
  // The large numbers catch narrowing and overflow. 4294967297 is 2^32 + 1: cut to 32 bits it
  // would be 1, and offset 99 would then fit the 100 bytes. 9223372036854775807 + 2 overflows a
  // signed 64-bit sum, so the range check can't rest on simply adding offset and size.
  const Row rows[] = {
    {"<resource offset=\"0\" size=\"1\"/>", "Could not find required attribute (id)."},
    {"<resource id=\"a\" offset=\"0\"/>", "Could not find required attribute (size)."},
    {"<resource id=\"a\" size=\"1\"/>", "Could not find required attribute (offset)."},
    {"<resource id=\"a\" offset=\"0\" size=\"101\"/>", "Resource (a) lies outside the data area."},
    {"<resource id=\"a\" offset=\"100\" size=\"1\"/>", "Resource (a) lies outside the data area."},
    {"<resource id=\"a\" offset=\"-1\" size=\"1\"/>", "Resource (a) lies outside the data area."},
    {"<resource id=\"a\" offset=\"99\" size=\"4294967297\"/>", "Resource (a) lies outside the data area."},
    {"<resource id=\"a\" offset=\"9223372036854775807\" size=\"2\"/>", "Resource (a) lies outside the data area."},
    {"<resource id=\"a\" offset=\"x\" size=\"1\"/>", "Invalid number in resource index (x)."},
    {"<resource id=\"a\" offset=\"0\" size=\"1\" compressed=\"yes\"/>", "Invalid number in resource index (yes)."},
    // The flag is 0 or 1 only: these are not read by their low bits.
    {"<resource id=\"a\" offset=\"0\" size=\"1\" compressed=\"256\"/>", "Invalid number in resource index (256)."},
    {"<resource id=\"a\" offset=\"0\" size=\"1\" compressed=\"2\"/>", "Invalid number in resource index (2)."},
    {"<resource id=\"a\" offset=\"0\" size=\"1\" compressed=\"-1\"/>", "Invalid number in resource index (-1)."},
  };
  for (const Row& r : rows)
    for (bool fromMemory : {true, false})
    {
      ContainerBytes bytes = MakeContainer(
        std::string("<x><resources><resource id=\"ok\" offset=\"0\" size=\"100\"/>") + r.entry + "</resources></x>",
        data, false);
      RResourceContainer container;
      ExpectRException([&] { LoadBytes(container, bytes, fromMemory); }, RString(r.message));
      EXPECT_EQ(container.GetResourceCount(), 1) << r.entry;  // the records before it stay
    }
}

// Gives the header lengths that the image can't satisfy. Unlike a bad entry, which keeps the
// records before it, a bad header leaves no records at all.
TEST(RResourceContainer, HostileHeaders)
{
  const Sample s = MakeSample();
  const ContainerBytes good = MakeContainer(s.index, s.data, true);
  struct Row
  {
    uint32_t indexLength;
    uint32_t dataLength;
    size_t keep;  // bytes kept of the container
  };
  // In turn: index lengths far too large, one that forgets the 12 header bytes, a data length one
  // byte too long, one close to 4 GiB, and an image one byte short of a header.
  const Row rows[] = {
    {0xFFFFFFFFu, 0, good.size()},
    {0x7FFFFFFFu, 0, good.size()},
    {uint32_t(good.size()), 0, good.size()},
    {uint32_t(good.size() - 12 - s.data.size()), uint32_t(s.data.size() + 1), good.size()},
    {uint32_t(good.size() - 12 - s.data.size()), 0xFFFFFFF0u, good.size()},
    {0, 0, 11},
  };
  for (const Row& r : rows)
    for (bool fromMemory : {true, false})
    {
      ContainerBytes bytes(good.begin(), good.begin() + std::ptrdiff_t(r.keep));
      // With 11 bytes there is no complete length word to patch, and writing bytes[11] would run
      // past the end.
      if (bytes.size() >= 12)
        for (int i = 0; i < 4; ++i)
        {
          bytes[4 + i] = uint8_t(r.indexLength >> (8 * i));
          bytes[8 + i] = uint8_t(r.dataLength >> (8 * i));
        }
      RResourceContainer container;
      EXPECT_THROW(LoadBytes(container, bytes, fromMemory), RException) << r.indexLength << " " << r.dataLength;
      EXPECT_EQ(container.GetResourceCount(), 0);
    }
  // Both lengths are right here, so the refusal must come from parsing the index.
  ContainerBytes notXml = MakeContainer("this is not markup", s.data, false);
  RResourceContainer container;
  EXPECT_THROW(LoadBytes(container, notXml), RException);
  EXPECT_EQ(container.GetResourceCount(), 0);
}

// Googletest wants one fixture class for each suite name, so the test that needs the disk has its
// own suite.
class RResourceContainerFileTest : public TempHomeTest
{
};

TEST_F(RResourceContainerFileTest, SaveAndLoadFile)
{
  const Sample s = MakeSample();
  ContainerBytes bytes = MakeContainer(s.index, s.data, false);
  RResourceContainer source;
  LoadBytes(source, bytes);
  {
    // The inner scope closes the file before it is loaded, so no saved bytes are still waiting in
    // a buffer.
    RStdFileStream file(PathText("pack.rrf"), RStdFileStream::kReadWrite | RStdFileStream::kCreate);
    source.Save(file);
  }
  RResourceContainer loaded;
  loaded.LoadFromFile(PathText("pack.rrf"));
  EXPECT_FALSE(loaded.IsBorrowed());
  ExpectSample(loaded, s);
  // A file that can't be opened also clears what the container held before.
  EXPECT_THROW(loaded.LoadFromFile(PathText("missing.rrf")), RException);
  EXPECT_EQ(loaded.GetResourceCount(), 0);
}
}  // namespace

namespace
{
// Two malloc-based allocators that remember which blocks they made and were given back.
struct AllocatorLog
{
  std::set<void*> made;
  std::set<void*> freed;
};
// Entry n belongs to the functions instantiated for n, and is reset before use.
AllocatorLog logs[2];

// The table holds plain function pointers, which carry no state, so the number of the log is fixed
// by the template argument.
template <int Which>
void* LoggedAllocate(size_t size)
{
  // malloc(0) may return null; asking for one byte gives each request a real address to log.
  void* block = std::malloc(size == 0 ? 1 : size);
  logs[Which].made.insert(block);
  return block;
}
template <int Which>
void LoggedFree(void* block)
{
  // Logged before the free, since the pointer's value must not be used afterwards.
  logs[Which].freed.insert(block);
  std::free(block);
}
// Not logged: a block that moves here gets an address that neither set knows.
void* PlainReallocate(void* block, size_t size)
{
  return std::realloc(block, size);
}
void NoOperation() {}

const RAllocatorTable kLoggedTables[2] = {
  {LoggedAllocate<0>, LoggedFree<0>, PlainReallocate, NoOperation, NoOperation},
  {LoggedAllocate<1>, LoggedFree<1>, PlainReallocate, NoOperation, NoOperation},
};
}  // namespace

// The data area read from a stream goes back to the allocator that made it, even when the
// table is replaced while it lives; growing it never hands that block to another allocator.
TEST(RResourceContainer, DataIsFreedByTheAllocatorThatMadeIt)
{
  // 3,145,733 bytes, five more than 3 MiB, so the last piece read is a partial one.
  const ContainerBytes data(3 * (1 << 20) + 5, 7);  // grows past several chunks
  ContainerBytes bytes = MakeContainer("<x><resources><resource id=\"a\" offset=\"0\" size=\"3\"/></resources></x>", data, true);
  const RAllocatorTable saved = GetAllocatorTable();
  const uint8_t* area = nullptr;
  {
    logs[0] = logs[1] = AllocatorLog{};
    ReplaceAllocatorTable(kLoggedTables[0]);
    RResourceContainer container;
    // Must be a stream load: a memory load would borrow the vector and allocate no data area.
    LoadBytes(container, bytes, false);
    // Kept as an address to look up in the logs; it is not read once the container is gone.
    area = container.GetData();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(container.GetResourceCount(), 1);
    EXPECT_TRUE(logs[0].made.count(const_cast<uint8_t*>(area)));
    // The container is still alive, so its destructor at the end of this scope runs with the
    // second table in force.
    ReplaceAllocatorTable(kLoggedTables[1]);
  }
  // Restored after the container is destroyed and before the checks, so later code doesn't use the
  // logging functions.
  ReplaceAllocatorTable(saved);
  void* block = const_cast<uint8_t*>(area);
  EXPECT_TRUE(logs[0].freed.count(block));
  EXPECT_FALSE(logs[1].freed.count(block));
}
