/*
 * Writes text, byte buffers and streams to the system clipboard and reads them back, both as text
 * and as the raw bytes of a given format. Tests reset the simulated window server before and after
 * they run, since the clipboard is state they all share. Failing calls are checked through the
 * message of their exception, and afterwards the clipboard is opened once more to prove that the
 * failed call did not keep it open.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "foundation/RException.h"
#include "io/RMemoryStream.h"
#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32TestDriver.h"
#include "support/AudioFileTestSupport.h"
#include "support/RStringPrint.h"
#include "windowing/win32/RClipboard.h"

// The clipboard through the window server: text, streams and named private formats.
namespace
{
RSharedBuffer BufferOf(const std::string& text)
{
  RSharedBuffer buffer;
  buffer->Allocate(int32_t(text.size()));
  std::memcpy(buffer.GetData(), text.data(), text.size());
  return buffer;
}

// The length comes from the buffer, so zero bytes inside the data are kept instead of ending the
// string.
std::string Text(const RSharedBuffer& buffer)
{
  return std::string(reinterpret_cast<const char*>(buffer.GetData()), size_t(buffer.GetSize()));
}

// The clipboard can be opened again at once: nothing left it open.
bool ClipboardIsClosed()
{
  if (!OpenClipboard(nullptr))
    return false;
  // Without this the probe itself would hold the clipboard open for the calls that follow.
  CloseClipboard();
  return true;
}
}  // namespace

class RClipboard : public ::testing::Test
{
protected:
  void SetUp() override { RWin32TestDriver::Reset(); }
  void TearDown() override { RWin32TestDriver::Reset(); }
};

TEST_F(RClipboard, TextRoundTripsAsUnicodeWithATerminatingZero)
{
  const RString text(u"Gr\u00fc\u00dfe \u2603 and more");
  SetClipboardText(text);
  EXPECT_EQ(Units(GetClipboardText()), Units(text));
  RSharedBuffer raw;
  GetClipboardBuffer(CF_UNICODETEXT, raw);
  // The raw size is in bytes: 16 characters and the zero make 17 units, so 34 bytes.
  ASSERT_EQ(raw.GetSize(), 2 * (text.GetLength() + 1));
  EXPECT_EQ(raw.GetData()[raw.GetSize() - 1], 0);
  EXPECT_EQ(raw.GetData()[raw.GetSize() - 2], 0);
  // The other programs see the text in its 8-bit form too.
  RSharedBuffer narrow;
  GetClipboardBuffer(CF_TEXT, narrow);
  // Only the first three bytes are compared: the umlaut has an 8-bit form, the snowman further on
  // has none.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(narrow.GetData())).substr(0, 3), "Gr\xfc");
}

TEST_F(RClipboard, EmptyTextStoresOneZeroCharacter)
{
  SetClipboardText(RString(""));
  RSharedBuffer raw;
  GetClipboardBuffer(CF_UNICODETEXT, raw);
  EXPECT_EQ(raw.GetSize(), 2);
  EXPECT_EQ(Units(GetClipboardText()), u"");
}

TEST_F(RClipboard, EightBitTextIsWidenedByteForByte)
{
  // The explicit length of 9 carries the zero and "tail" into the buffer; reading as text must
  // stop at that zero.
  SetClipboardBuffer(CF_TEXT, BufferOf(std::string("caf\xe9\0tail", 9)));
  EXPECT_EQ(Units(GetClipboardText()), u"caf\u00e9");
}

TEST_F(RClipboard, StreamsTravelUnderANamedPrivateFormat)
{
  const uint32_t color = RegisterPrivateClipboardFormat(RClipboardColorFormat);
  const uint32_t settings = RegisterPrivateClipboardFormat(RClipboardPluginSettingsFormat);
  EXPECT_NE(color, 0u);
  EXPECT_NE(settings, 0u);
  EXPECT_NE(color, settings);
  // Registering a name again yields the identifier it already has, which is how two programs agree
  // on a private format.
  EXPECT_EQ(RegisterPrivateClipboardFormat("OstrevoColor"), color);
  EXPECT_GT(color, uint32_t(CF_UNICODETEXT));

  RMemoryStream out;
  const char payload[] = "\x01\x02\x03 settings";
  // The terminating zero of the literal is left out, so 12 bytes travel.
  out.Write(payload, int32_t(sizeof payload - 1));
  SetClipboardStream(out, settings);
  RMemoryStream in;
  GetClipboardStream(settings, in);
  EXPECT_EQ(in.GetSize(), int64_t(sizeof payload - 1));
  RSharedBuffer raw;
  GetClipboardBuffer(settings, raw);
  EXPECT_EQ(Text(raw), std::string(payload, sizeof payload - 1));
  // Only the latest data stays on the clipboard.
  EXPECT_EQ(MessageOf([&] { GetClipboardBuffer(color, raw); }).rfind("No data present in clipboard. ", 0), 0u);
}

TEST_F(RClipboard, EmptyDataLeavesTheClipboardAsItWas)
{
  SetClipboardText(RString("kept"));
  RMemoryStream empty;
  // Neither empty write may clear the clipboard first, or "kept" would be lost.
  SetClipboardStream(empty, RegisterPrivateClipboardFormat(RClipboardColorFormat));
  SetClipboardBuffer(CF_TEXT, RSharedBuffer());
  EXPECT_EQ(Units(GetClipboardText()), u"kept");
}

TEST_F(RClipboard, FailuresCarryTheSystemTextAndLeaveTheClipboardClosed)
{
  struct Case
  {
    const char* what;
    std::function<void()> action;
    const char* message;
    bool locked;
  };
  const Case cases[] = {
    {"a missing format", [] { RSharedBuffer b; GetClipboardBuffer(4711, b); }, "No data present in clipboard. ", false},
    {"an empty clipboard", [] { GetClipboardText(); }, "No data present in clipboard. ", false},
    {"writing while another program holds it", [] { SetClipboardText(RString("x")); },
     "Error opening system clipboard. Access is denied.", true},
    {"reading while another program holds it", [] { RSharedBuffer b; GetClipboardBuffer(CF_TEXT, b); },
     "Error accessing clipboard. Access is denied.", true},
  };
  for (const Case& c : cases)
  {
    RWin32TestDriver::LockClipboard(c.locked);
    const std::string message = MessageOf(c.action);
    // A search from position 0 that finds position 0 is a prefix test; the system's own wording
    // may follow.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.what << ": " << message;
    EXPECT_GT(message.size(), std::strlen("No data present in clipboard. ")) << c.what << ": the system text";
    // The lock has to go before the check, which could not open a clipboard that another program
    // still holds.
    RWin32TestDriver::LockClipboard(false);
    EXPECT_TRUE(ClipboardIsClosed()) << c.what;
  }
}
