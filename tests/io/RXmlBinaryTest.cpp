#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "tests/io/XmlTestSupport.h"

namespace
{
std::vector<uint8_t> Pattern(int32_t size)
{
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  uint32_t state = 12345;
  for (uint8_t& b : bytes)
  {
    state = state * 1103515245u + 12345u;
    b = static_cast<uint8_t>(size > 100 && (state >> 20) % 3 ? 'a' : state >> 16);
  }
  return bytes;
}

std::vector<uint8_t> StreamBytes(RMemoryStream& stream)
{
  return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}
}

TEST(RXmlBinaryTest, PlainValuesAreUpperCaseHexadecimal)
{
  const uint8_t bytes[] = {0x00, 0xAB, 0xFF};
  RXmlItem item;
  item.SetBinaryValueFromBuffer(bytes, 3, false);
  EXPECT_EQ(Utf8(item.value), "00ABFF");

  struct Case
  {
    int32_t n;
    std::vector<uint8_t> block;
  };
  const Case cases[] = {
    {2, {0x00, 0xAB, 0x77, 0x77}},
    {3, {0x00, 0xAB, 0xFF, 0x77}},
  };
  for (const Case& c : cases)
  {
    std::vector<uint8_t> block(4, 0x77);
    item.GetBinaryValueIntoBuffer(block.data(), c.n, false);
    EXPECT_EQ(block, c.block) << c.n;
  }
  // Fewer bytes than asked is an error, as for compressed values, and the buffer is untouched.
  std::vector<uint8_t> block(4, 0x77);
  EXPECT_EQ(ThrownMessage([&] { item.GetBinaryValueIntoBuffer(block.data(), 4, false); }),
            "Value doesn't have correct format.");
  EXPECT_EQ(block, std::vector<uint8_t>(4, 0x77));

  RXmlItem lower;
  lower.value = "0a1b2";  // lower-case digits read too; an odd digit is ignored
  RMemoryStream target;
  lower.GetBinaryValue(target, false);
  EXPECT_EQ(StreamBytes(target), (std::vector<uint8_t>{0x0A, 0x1B}));
}

TEST(RXmlBinaryTest, CompressedAndPlainValuesGiveBackTheBytes)
{
  for (int32_t size : {0, 1, 3, 1000, 70000})
    for (bool compressed : {false, true})
    {
      const std::vector<uint8_t> bytes = Pattern(size);
      RMemoryStream source;
      if (size > 0)
        source.Write(bytes.data(), size);
      RXmlItem fromStream;
      fromStream.SetBinaryValue(source, compressed);
      RXmlItem fromBuffer;
      fromBuffer.SetBinaryValueFromBuffer(bytes.data(), size, compressed);
      EXPECT_EQ(Utf8(fromStream.value), Utf8(fromBuffer.value));
      for (int32_t i = 0; i < fromStream.value.GetLength(); ++i)
        ASSERT_TRUE(std::strchr("0123456789ABCDEF", static_cast<char>(fromStream.value.At(i))));
      if (compressed)
      {
        EXPECT_FALSE(fromStream.value.IsEmpty());  // zlib data even of no bytes
      }

      // The bytes land at the target's position, which is restored.
      RMemoryStream target;
      target.WriteZeros(10);
      fromStream.GetBinaryValue(target, compressed);
      EXPECT_EQ(target.GetPosition(), 10);
      std::vector<uint8_t> written = StreamBytes(target);
      EXPECT_EQ(std::vector<uint8_t>(written.begin() + 10, written.end()), bytes) << size;

      std::vector<uint8_t> block(static_cast<size_t>(size) + 1, 0x5A);
      if (size > 0)
      {
        fromBuffer.GetBinaryValueIntoBuffer(block.data(), size, compressed);
        EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.end() - 1), bytes);
        EXPECT_EQ(block.back(), 0x5A);
      }
    }
}

TEST(RXmlBinaryTest, BadValuesThrowAndMixedFlagsGiveTheZlibBytes)
{
  const std::vector<uint8_t> bytes = Pattern(300);
  RXmlItem item;
  item.SetBinaryValueFromBuffer(bytes.data(), 300, true);
  std::vector<uint8_t> block(301);
  EXPECT_EQ(ThrownMessage([&] { item.GetBinaryValueIntoBuffer(block.data(), 301, true); }),
            "Value doesn't have correct format.");

  RMemoryStream zlibBytes;
  item.GetBinaryValue(zlibBytes, false);
  EXPECT_EQ(zlibBytes.GetSize(), item.value.GetLength() / 2);
  EXPECT_EQ(zlibBytes.GetData()[0], 0x78);

  struct Case
  {
    RString value;
    const char* message;
  };
  const Case cases[] = {
    {item.value.Mid(0, 20), "Source compressed stream has invalid content."},
    {RString("00112233445566778899"), "Source compressed stream has invalid content."},
    {RString("0G"), "Invalid character to be converted to a number."},
  };
  for (const Case& c : cases)
  {
    RXmlItem bad;
    bad.value = c.value;
    RMemoryStream target;
    EXPECT_EQ(ThrownMessage([&] { bad.GetBinaryValue(target, true); }), c.message) << Utf8(c.value);
  }
  RXmlItem bad;
  bad.value = "0G";
  RMemoryStream target;
  EXPECT_EQ(ThrownMessage([&] { bad.GetBinaryValue(target, false); }), "Invalid character to be converted to a number.");
}

TEST(RXmlBinaryTest, ItemsTravelAsDocuments)
{
  RXmlItem inner;
  inner.name = "preset";
  inner.SetAttribute("name", "Warm & \"soft\"");
  RXmlItem* child = new RXmlItem;
  child->name = "band";
  child->value = "1 2 3";
  inner.AppendChild(child);
  for (bool compressed : {false, true})
  {
    RXmlItem holder;
    holder.name = "holder";
    holder.SetBinaryValueFromItem(inner, compressed);
    RMemoryStream document;
    holder.GetBinaryValue(document, compressed);
    std::string text(reinterpret_cast<const char*>(document.GetData()), static_cast<size_t>(document.GetSize()));
    EXPECT_EQ(text, SaveText(inner, false));
    RXmlItem back;
    holder.GetBinaryValueAsItem(back, compressed);
    EXPECT_EQ(Dump(back), Dump(inner));
  }
}
