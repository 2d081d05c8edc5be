// The addresses on the maker's web server follow its one "host:port" setting, and the
// submission check value of the year and the constant.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "editor/web/RMakerWebServer.h"
#include "editor/web/RSubmissionForm.h"
#include "presets/RPresetExchange.h"
#include "support/RStringPrint.h"

namespace
{
class RMakerWebServerTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    SetPresetExchangeServer(savedServer);
    SetSubmissionCheckConstant(savedConstant);
  }
  RString savedServer = GetPresetExchangeServer();
  int32_t savedConstant = GetSubmissionCheckConstant();
};

TEST_F(RMakerWebServerTest, EveryPageIsOnTheOneServerSetting)
{
  struct Case
  {
    const char* server;
    const char* host;
    const char* base;
  };
  const Case cases[] = {
      {"www.example.com", "www.example.com", "http://www.example.com"},
      {"127.0.0.1:8080", "127.0.0.1", "http://127.0.0.1:8080"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.server);
    SetPresetExchangeServer(RString(c.server));
    const std::string base = c.base;
    EXPECT_EQ(Utf8(GetMakerWebHost()), c.host);
    EXPECT_EQ(Utf8(GetProductPageAddress()), base + "/plugins/product.php?id=RKelvane");
    EXPECT_EQ(Utf8(GetAudioTutorialsAddress()), base + "/audiotutorials/");
    EXPECT_EQ(Utf8(GetUpdateDownloadAddress()), base + "/updatecheck.php?cmd=redirect&product=RKelvane");
    EXPECT_EQ(Utf8(GetPresetExchangeAddress()), base + "/ronlinepresetexchange.php");
    EXPECT_EQ(Utf8(GetNotePageAddress()), std::string(c.server) + "/submitnoteprog.php");
  }
}

TEST_F(RMakerWebServerTest, TheCheckValueIsTheYearTimesTheConstantIn32Bits)
{
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const int64_t year = utc.tm_year + 1900;
  struct Case
  {
    int32_t constant;
    int64_t value;
  };
  // The second product passes 2^31 and wraps to a negative number.
  const Case cases[] = {{7, year * 7}, {2000000, year * 2000000 - (int64_t(1) << 32)}, {0, 0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.constant);
    SetSubmissionCheckConstant(c.constant);
    EXPECT_EQ(Utf8(MakeSubmissionCheckValue()), std::to_string(c.value));
  }
}
}  // namespace
