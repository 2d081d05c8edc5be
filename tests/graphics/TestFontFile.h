#pragma once

// A small TrueType font made byte by byte for the font tests: glyph 0 is empty and the
// characters 'A', 'B', ... are filled squares of the given sides in font units.

#include <cstdint>
#include <string>
#include <vector>

class TestFontWriter
{
public:
  std::vector<uint8_t> bytes;

  void U8(uint32_t v) { bytes.push_back(uint8_t(v)); }
  void U16(uint32_t v)
  {
    U8(v >> 8);
    U8(v);
  }
  void U32(uint32_t v)
  {
    U16(v >> 16);
    U16(v & 0xFFFF);
  }
  void Pad()
  {
    while (bytes.size() % 4 != 0)
      U8(0);
  }
};

inline std::vector<uint8_t> MakeTestFont(uint16_t unitsPerEm, const std::vector<int16_t>& squares,
                                         int16_t ascender, int16_t descender)
{
  const uint16_t glyphCount = uint16_t(squares.size() + 1);
  int16_t largest = 0;
  for (const int16_t side : squares)
    largest = side > largest ? side : largest;
  struct Table
  {
    std::string tag;
    TestFontWriter data;
  };
  std::vector<Table> tables;
  auto add = [&](const char* tag) -> TestFontWriter& {
    tables.push_back(Table{tag, {}});
    return tables.back().data;
  };

  // Character map: one segment from 'A', then the closing one.
  {
    TestFontWriter& t = add("cmap");
    t.U16(0);
    t.U16(1);
    t.U16(3);
    t.U16(1);
    t.U32(12);
    const uint16_t last = uint16_t('A' + squares.size() - 1);
    t.U16(4);
    t.U16(16 + 2 * 8);
    t.U16(0);
    t.U16(4);  // two segments
    t.U16(4);
    t.U16(1);
    t.U16(0);
    t.U16(last);
    t.U16(0xFFFF);
    t.U16(0);
    t.U16('A');
    t.U16(0xFFFF);
    t.U16(uint16_t(1 - 'A'));
    t.U16(1);
    t.U16(0);
    t.U16(0);
  }
  // Outlines: each square one contour of four corner points; short offsets in the locations.
  std::vector<uint32_t> offsets{0, 0};
  {
    TestFontWriter& t = add("glyf");
    for (const int16_t side : squares)
    {
      t.U16(1);
      t.U16(0);
      t.U16(0);
      t.U16(uint16_t(side));
      t.U16(uint16_t(side));
      t.U16(3);
      t.U16(0);
      for (int i = 0; i < 4; ++i)
        t.U8(0x01);
      for (const int16_t dx : {int16_t(0), int16_t(0), side, int16_t(0)})
        t.U16(uint16_t(dx));
      for (const int16_t dy : {int16_t(0), side, int16_t(0), int16_t(-side)})
        t.U16(uint16_t(dy));
      offsets.push_back(uint32_t(t.bytes.size()));
    }
  }
  {
    TestFontWriter& t = add("head");
    t.U32(0x00010000);
    t.U32(0x00010000);
    t.U32(0);
    t.U32(0x5F0F3CF5);
    t.U16(0x000B);
    t.U16(unitsPerEm);
    for (int i = 0; i < 4; ++i)
      t.U32(0);
    t.U16(0);
    t.U16(0);
    t.U16(uint16_t(largest));
    t.U16(uint16_t(largest));
    t.U16(0);
    t.U16(8);
    t.U16(2);
    t.U16(0);  // short locations
    t.U16(0);
  }
  {
    TestFontWriter& t = add("hhea");
    t.U32(0x00010000);
    t.U16(uint16_t(ascender));
    t.U16(uint16_t(descender));
    t.U16(0);
    t.U16(uint16_t(largest));
    t.U16(0);
    t.U16(0);
    t.U16(uint16_t(largest));
    t.U16(1);
    t.U16(0);
    t.U16(0);
    for (int i = 0; i < 5; ++i)
      t.U16(0);
    t.U16(glyphCount);
  }
  {
    TestFontWriter& t = add("hmtx");
    t.U16(uint16_t(unitsPerEm / 2));
    t.U16(0);
    for (const int16_t side : squares)
    {
      t.U16(uint16_t(side));
      t.U16(0);
    }
  }
  {
    TestFontWriter& t = add("loca");
    for (const uint32_t offset : offsets)
      t.U16(offset / 2);
  }
  {
    TestFontWriter& t = add("maxp");
    t.U32(0x00010000);
    t.U16(glyphCount);
    t.U16(4);
    t.U16(1);
    t.U16(0);
    t.U16(0);
    t.U16(2);
    for (int i = 0; i < 7; ++i)
      t.U16(0);
    t.U16(0);
  }
  // Family "Tiny", style "Regular", in UTF-16 big-endian.
  {
    TestFontWriter& t = add("name");
    const std::u16string family = u"Tiny", style = u"Regular";
    t.U16(0);
    t.U16(2);
    t.U16(6 + 2 * 12);
    t.U16(3);
    t.U16(1);
    t.U16(0x409);
    t.U16(1);
    t.U16(uint16_t(2 * family.size()));
    t.U16(0);
    t.U16(3);
    t.U16(1);
    t.U16(0x409);
    t.U16(2);
    t.U16(uint16_t(2 * style.size()));
    t.U16(uint16_t(2 * family.size()));
    for (const char16_t c : family + style)
      t.U16(c);
  }

  TestFontWriter out;
  const uint16_t count = uint16_t(tables.size());
  out.U32(0x00010000);
  out.U16(count);
  out.U16(128);  // search fields for 8 tables
  out.U16(3);
  out.U16(uint16_t(count * 16 - 128));
  uint32_t offset = 12 + 16 * count;
  for (Table& table : tables)
  {
    const uint32_t length = uint32_t(table.data.bytes.size());
    table.data.Pad();
    uint32_t sum = 0;
    for (size_t i = 0; i < table.data.bytes.size(); i += 4)
      sum += uint32_t(table.data.bytes[i]) << 24 | uint32_t(table.data.bytes[i + 1]) << 16 |
             uint32_t(table.data.bytes[i + 2]) << 8 | table.data.bytes[i + 3];
    for (const char c : table.tag)
      out.U8(uint8_t(c));
    out.U32(sum);
    out.U32(offset);
    out.U32(length);
    offset += uint32_t(table.data.bytes.size());
  }
  for (const Table& table : tables)
    out.bytes.insert(out.bytes.end(), table.data.bytes.begin(), table.data.bytes.end());
  return out.bytes;
}
