#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/RException.h"
#include "foundation/RString.h"
#include "io/RFile.h"
#include "support/RStringPrint.h"

inline RString Text(const std::string& text)
{
  return RFile::FromSystemPath(text.c_str());
}

inline void WriteTextFile(const std::filesystem::path& path, const std::string& content)
{
  std::ofstream out(path, std::ios::binary);
  out << content;
}

inline std::string ReadTextFile(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh temporary folder that stands in for the user's home: HOME and the XDG folders
// point into it for the fixture's life, and the previous values come back afterwards.
class TempHomeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    char pattern[] = "/tmp/kelvane-home-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    for (const char* name : kVariables)
    {
      const char* value = std::getenv(name);
      saved.push_back(value ? std::make_pair(true, std::string(value)) : std::make_pair(false, std::string()));
    }
    ::setenv("HOME", root.c_str(), 1);
    for (const char* name : kVariables)
      if (std::string(name) != "HOME" && std::string(name) != "PATH")
        ::unsetenv(name);
  }

  void TearDown() override
  {
    for (size_t i = 0; i < std::size(kVariables); ++i)
    {
      if (saved[i].first)
        ::setenv(kVariables[i], saved[i].second.c_str(), 1);
      else
        ::unsetenv(kVariables[i]);
    }
    std::error_code error;
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, error);
    std::filesystem::remove_all(root, error);
  }

  RString Home() const { return Text(root.string()); }
  std::filesystem::path Path(const std::string& relative) const { return root / relative; }
  RString PathText(const std::string& relative) const { return Text((root / relative).string()); }

  static constexpr const char* kVariables[] = {"HOME",           "XDG_DATA_HOME",     "XDG_CONFIG_HOME",
                                               "XDG_DATA_DIRS",  "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR",
                                               "TMPDIR",         "PATH"};
  std::filesystem::path root;
  std::vector<std::pair<bool, std::string>> saved;
};

// Runs body and expects an RException whose message is exactly message, or starts with
// it when prefix is set (file-system messages end with the system's error text).
template <typename Body>
void ExpectRException(Body&& body, const RString& message, bool prefix = false)
{
  try
  {
    body();
    ADD_FAILURE() << "no RException";
  }
  catch (const RException& e)
  {
    const RString& got = e.GetMessage();
    if (prefix)
      EXPECT_EQ(RString::Compare(got, 0, message, 0, message.GetLength()), 0) << Utf8(got);
    else
      EXPECT_EQ(got, message) << Utf8(got);
  }
}
