#pragma once
// A browsed folder of a test's own, and the pictures such a folder may hold.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/RString.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/bitmap/RImageFiles.h"
#include "io/RMemoryStream.h"

class RFolderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    char pattern[] = "/tmp/kelvane-dirsettings-XXXXXX";
    folder = mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  RString Folder() const { return RString::FromText(folder.c_str()); }
  std::string folder;
};

// A PNG of one colour, as a folder's ".directoryicon" would hold it.
inline std::string PngBytes(int32_t width, int32_t height, RColor color)
{
  RBitmap picture;
  picture.Create(width, height);
  picture.Fill(color);
  RMemoryStream stream;
  RImageFiles::SavePNG(picture, stream);
  return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}
