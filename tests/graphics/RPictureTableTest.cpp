#include <gtest/gtest.h>

#include "graphics/bitmap/RPictureTable.h"

namespace
{
TEST(RPictureTableTest, SlotsProbeAndDuplicates)
{
  RPictureTable table;
  RBitmap* const bitmap = reinterpret_cast<RBitmap*>(uintptr_t(0x1000));
  struct Step
  {
    int32_t key, value, index;
  };
  // 1 and 257 take slots 1 and 0; 65 finds 1 taken and goes to 2; 1 again goes to 3.
  const Step steps[] = {{1, 10, 1}, {257, 11, 0}, {65, 12, 2}, {1, 13, 3}, {63, 14, 63}, {127, 15, 4}};
  for (const Step& s : steps)
  {
    EXPECT_TRUE(table.Insert(s.key, s.value, bitmap));
    EXPECT_EQ(table.GetEntry(s.index).key, s.key);
    EXPECT_EQ(table.GetEntry(s.index).value, s.value);
    EXPECT_EQ(table.GetEntry(s.index).bitmap, bitmap);
  }
  EXPECT_EQ(RPictureTable::SlotOf(int32_t(0x01020304)), (1 ^ 2 ^ 3 ^ 4) & 63);
  EXPECT_EQ(RPictureTable::SlotOf(int32_t(0xFF000000u)), 0xFF & 63);
  EXPECT_EQ(table.GetEntry(5).key, -1);
  EXPECT_EQ(table.GetEntry(5).value, 0);
  EXPECT_EQ(table.GetEntry(5).bitmap, nullptr);
}

TEST(RPictureTableTest, FullTableRefuses)
{
  RPictureTable table;
  for (int32_t i = 0; i < RPictureTable::Size; ++i)
    EXPECT_TRUE(table.Insert(i * 7, i, nullptr));
  EXPECT_FALSE(table.Insert(5, 99, nullptr));
  for (int32_t i = 0; i < RPictureTable::Size; ++i)
    EXPECT_NE(table.GetEntry(i).value, 99);
}
}  // namespace
