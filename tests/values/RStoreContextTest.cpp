/*
 * Checks how RStoreContext moves byte and float arrays to and from numbered keys of an RXmlItem.
 * The context's flag gives the direction: true writes the array into the item, false fills the
 * array from it. Bytes equal to the default are left out when writing and restored when loading,
 * so both calls must use the same default, as well as the same prefix and numbering. Missing
 * floats load as zero.
 */
#include <gtest/gtest.h>

#include "foundation/RException.h"
#include "values/RStoreContext.h"
#include "io/RXmlItem.h"
#include "support/RStringPrint.h"

namespace
{
TEST(StoreContextTest, BytesTakeNoRoomWhenEqualToTheDefault)
{
  RXmlItem item;
  // A leftover value must be removed, not just skipped: byte 0 equals the default, and a remaining
  // "9" would be loaded in its place.
  item.SetAttribute(RString("P0"), RString("9"));
  uint8_t bytes[] = {0, 1, 0, 255};
  RStoreContext{true, &item}.ExchangeByteArray(bytes, 4, RString("P"), 0, 0);
  EXPECT_FALSE(item.HasAttribute(RString("P0")));
  EXPECT_EQ(Narrow(item.GetAttribute(RString("P1"), RString())), "1");
  EXPECT_FALSE(item.HasAttribute(RString("P2")));
  EXPECT_EQ(Narrow(item.GetAttribute(RString("P3"), RString())), "255");

  RXmlItem source;
  source.SetAttribute(RString("P1"), RString("5"));
  const struct
  {
    uint8_t defaultByte;
    uint8_t expected[3];
  } cases[] = {{0, {0, 5, 0}}, {1, {1, 5, 1}}};
  for (const auto& c : cases)
  {
    // The 7s show that missing elements are overwritten with the default and not left alone.
    uint8_t loaded[3] = {7, 7, 7};
    RStoreContext{false, &source}.ExchangeByteArray(loaded, 3, RString("P"), 0, c.defaultByte);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(loaded[k], c.expected[k]) << k;
  }
  uint8_t untouched = 7;
  RStoreContext{false, &source}.ExchangeByteArray(&untouched, 0, RString("P"), 0, 0);
  EXPECT_EQ(untouched, 7);
}

TEST(StoreContextTest, EveryByteRoundTripsUnderEveryDefault)
{
  uint8_t bytes[256];
  for (int k = 0; k < 256; ++k)
    bytes[k] = static_cast<uint8_t>(k);
  // The key numbered like the default is the one left out: with 127, B127 is absent and its value
  // comes back from the default alone.
  for (const int defaultByte : {0, 1, 2, 127, 128, 255})
  {
    RXmlItem item;
    RStoreContext{true, &item}.ExchangeByteArray(bytes, 256, RString("B"), 0, static_cast<uint8_t>(defaultByte));
    EXPECT_FALSE(item.HasAttribute(RString("B") + RString::FromInteger(defaultByte)));
    uint8_t loaded[256] = {};
    RStoreContext{false, &item}.ExchangeByteArray(loaded, 256, RString("B"), 0, static_cast<uint8_t>(defaultByte));
    for (int k = 0; k < 256; ++k)
      ASSERT_EQ(loaded[k], k) << "default " << defaultByte;
  }
}

TEST(StoreContextTest, OlderNegativeBytesStillLoad)
{
  RXmlItem item;
  // Negative numbers wrap modulo 256: -1 gives 255, -128 gives 128 and -2 gives 254.
  item.SetAttribute(RString("P0"), RString("-1"));
  item.SetAttribute(RString("P1"), RString("-128"));
  item.GetOrAddSubItem(RString("P2"))->SetAttribute(RString("value"), RString("-2"));
  uint8_t loaded[3] = {};
  RStoreContext{false, &item}.ExchangeByteArray(loaded, 3, RString("P"), 0, 0);
  EXPECT_EQ(loaded[0], 255);
  EXPECT_EQ(loaded[1], 128);
  EXPECT_EQ(loaded[2], 254);
}

TEST(StoreContextTest, FloatsRoundTripAndMissingOnesLoadAsZero)
{
  RXmlItem item;
  float values[32];
  for (int k = 0; k < 32; ++k)
    values[k] = 0.1f * k;
  // Numbering starts at 3, so element k is stored under k + 3: element 1 is Gain4 and the last,
  // 31, is Gain34.
  RStoreContext{true, &item}.ExchangeFloatArrayFrom(values, RString("Gain"), 3);
  EXPECT_EQ(Narrow(item.GetAttribute(RString("Gain4"), RString())), "0.100000");
  EXPECT_TRUE(item.HasAttribute(RString("Gain34")));
  EXPECT_FALSE(item.HasAttribute(RString("Gain35")));
  // Gain10 belongs to element 10 - 3 = 7, the one expected to load as zero.
  item.RemoveAttribute(RString("Gain10"));

  float loaded[32];
  for (float& v : loaded)
    v = 9.0f;
  RStoreContext{false, &item}.ExchangeFloatArrayFrom(loaded, RString("Gain"), 3);
  // The text keeps six decimals, so values are compared with a tolerance.
  for (int k = 0; k < 32; ++k)
    EXPECT_NEAR(loaded[k], k == 7 ? 0.0f : 0.1f * k, 1e-6) << k;
}

TEST(StoreContextTest, ChildItemsHoldElementsWhenLoading)
{
  RXmlItem item;
  // An element may be a child item with a "value" attribute in place of an attribute on the item
  // itself.
  item.GetOrAddSubItem(RString("F0"))->SetAttribute(RString("value"), RString("2.5"));
  item.GetOrAddSubItem(RString("B0"))->SetAttribute(RString("value"), RString("3"));
  float f = 0.0f;
  uint8_t b = 0;
  RStoreContext{false, &item}.ExchangeFloatArray(&f, 1, RString("F"), 0);
  RStoreContext{false, &item}.ExchangeByteArray(&b, 1, RString("B"), 0, 0);
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(b, 3);

  // A child without "value" stops the load; earlier elements are kept.
  item.SetAttribute(RString("F1"), RString("1.5"));
  item.GetOrAddSubItem(RString("F2"));
  // F0 comes from its child and F1 from the attribute, then F2 throws, so the last 9 must survive.
  float row[3] = {9.0f, 9.0f, 9.0f};
  try
  {
    RStoreContext{false, &item}.ExchangeFloatArray(row, 3, RString("F"), 0);
    ADD_FAILURE() << "no exception";
  }
  catch (const RException& e)
  {
    EXPECT_EQ(Narrow(e.GetMessage()), "Could not find required attribute (value).");
  }
  EXPECT_EQ(row[0], 2.5f);
  EXPECT_EQ(row[1], 1.5f);
  EXPECT_EQ(row[2], 9.0f);
}
}  // namespace
