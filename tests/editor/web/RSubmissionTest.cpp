// The note and the preset submission: their windows filled in through the window server, the
// form the loopback server receives, and the outcome in normal and hostile server forms.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

#include "controls/edit/REdit.h"
#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "editor/web/RNoteWindow.h"
#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "io/crypto/RMD5Stream.h"
#include "product/RKelvaneAudioEffectPlugin.h"
#include "tests/editor/web/WebTestSupport.h"
#include "values/RStoreContext.h"

namespace
{
using namespace WebTest;

constexpr int32_t TestConstant = 4321;  // the tests' own; not the server's

const char* const Posted = "Your note has successfully been posted.";
const char* const NoConnection = "Couldn't connect to Ostrevo server. Please check your internet connection.";

// Undoes the form's percent-encoding.
std::string Decoded(const std::string& text)
{
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '%' && i + 2 < text.size())
    {
      out.push_back(char(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    }
    else
      out.push_back(text[i] == '+' ? ' ' : text[i]);
  return out;
}

std::string Md5Hex(const std::string& bytes)
{
  RMD5Stream md5;
  md5.Init();
  md5.Write(bytes.data(), int32_t(bytes.size()));
  md5.Finish();
  return Utf8(md5.GetDigestHex());
}

std::string ExpectedCheckValue()
{
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return std::to_string(int64_t(utc.tm_year + 1900) * TestConstant);
}

class RSubmissionTest : public WebCommandTest
{
protected:
  void SetUp() override
  {
    WebCommandTest::SetUp();
    savedConstant = GetSubmissionCheckConstant();
    SetSubmissionCheckConstant(TestConstant);
  }
  void TearDown() override
  {
    SetSubmissionCheckConstant(savedConstant);
    WebCommandTest::TearDown();
  }
  // Types the e-mail and the note into the note window and presses the button.
  static RDialogScript::Step FillNote(const std::string& email, const std::string& note, bool ok = true)
  {
    return [=](RControl* dialog) {
      auto* window = dynamic_cast<RNoteWindow*>(dialog);
      ASSERT_NE(window, nullptr) << "no note window";
      TypeInto(window->email, email);
      Driver::AdvanceClock(600);
      TypeInto(window->text, note);
      Driver::AdvanceClock(600);
      ClickOn(ok ? window->buttons.first : window->buttons.cancel);
      window->ProcessPendingMessages();
    };
  }
  int32_t savedConstant = 0;
};

TEST_F(RSubmissionTest, TheNoteIsPostedAndTheOutcomeShownAsPlainText)
{
  const ServerCase cases[] = {
      {"an empty body", Replying(ExchangeTest::Ok("")), "Information", Posted},
      {"an empty body with an error status", Replying("HTTP/1.0 500 Oops\r\n\r\n"), "Information", Posted},
      {"the server's text", Replying(ExchangeTest::Ok("Try <b>later</b>\x01\r\n")), "Error", "Try <b>later</b>\n"},
      {"a lone line end", Replying(ExchangeTest::Ok("\r\n")), "Error", "\n"},
      {"a silent server", Silent(), "Error", "The network connection timed out."},
      {"an endless reply", Endless(), "Error", "The reply of the Ostrevo server is too large."},
      {"a redirection elsewhere", RedirectElsewhere(), "Error", NoConnection},
  };
  for (const ServerCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    const auto requests = RunCase(c, [&] { ContactSupport(owner.get(), owner.get(), QuickLimits()); },
                                  {FillNote("me@example.com", "Hi & bye = 100%"), Answer()});
    ASSERT_EQ(requests.size(), 1u);
    const std::string& request = requests[0];
    EXPECT_EQ(request.substr(0, request.find('\n')), "POST /submitnoteprog.php HTTP/1.0");
    const std::string text = ExchangeTest::Field(request, "text");
    EXPECT_EQ(text.find_first_of("&= "), std::string::npos) << text;
    EXPECT_EQ(Decoded(text), "Hi & bye = 100%");
    EXPECT_EQ(Decoded(ExchangeTest::Field(request, "email")), "me@example.com");
    EXPECT_EQ(Decoded(ExchangeTest::Field(request, "subject")), "RKELVANE (PROG)");
    EXPECT_EQ(ExchangeTest::Field(request, "hash"), Md5Hex(ExpectedCheckValue() + "RKELVANE (PROG)me@example.com"));
    EXPECT_EQ(request.find("attachement"), std::string::npos);
  }
}

TEST_F(RSubmissionTest, AnEmptyNoteOrCancelSendsNothing)
{
  LoopbackServer server(Replying(ExchangeTest::Ok("")));
  UseServer(server.Port());
  Run([&] { ContactSupport(owner.get(), owner.get(), QuickLimits()); }, {FillNote("", ""), Answer()});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Error");
  EXPECT_EQ(boxes[0].message, "You did not specify any note.");

  Run([&] { ContactSupport(owner.get(), owner.get(), QuickLimits()); }, {FillNote("a@b.c", "note", false)});
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(RSubmissionTest, AnEmptyAddressIsSentEmptyAndLeftOutOfTheHash)
{
  LoopbackServer server(Replying(ExchangeTest::Ok("")));
  UseServer(server.Port());
  Run([&] { ContactSupport(owner.get(), owner.get(), QuickLimits()); }, {FillNote("", "  "), Answer()});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, Posted);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].find("email=&"), std::string::npos);
  EXPECT_EQ(ExchangeTest::Field(requests[0], "hash"), Md5Hex(ExpectedCheckValue() + "RKELVANE (PROG)"));
}

class RPresetSubmissionTest : public RSubmissionTest
{
protected:
  void SetUp() override
  {
    RSubmissionTest::SetUp();
    plugin = std::make_unique<ROstrevoAudioEffectPlugin>();
    plugin->Initialize(RString("RKelvane"), RString("Ostrevo"), &RAudioEffectMultiPlugin<RKelvaneAudioEffectPlugin>::Entry,
                       450, 0);
  }
  void TearDown() override
  {
    plugin.reset();
    RSubmissionTest::TearDown();
  }
  // Types the four author fields (the window may offer what was typed last) and presses the
  // button.
  static RDialogScript::Step FillAuthor(const std::vector<std::string>& values, bool ok = true)
  {
    return [=](RControl* dialog) {
      auto* window = dynamic_cast<RNoteWindowWithAttachement*>(dialog);
      ASSERT_NE(window, nullptr) << "no submission window";
      REdit* fields[] = {window->name, window->email, window->www, window->note};
      for (size_t i = 0; i < 4; ++i)
        TypeInto(fields[i], values[i]);
      ClickOn(ok ? window->buttons.first : window->buttons.cancel);
      window->ProcessPendingMessages();
    };
  }
  std::unique_ptr<ROstrevoAudioEffectPlugin> plugin;
};

TEST_F(RPresetSubmissionTest, TheSettingsGoAsAHexadecimalDocumentWithTheAuthorAndAReport)
{
  struct Case
  {
    const char* what;
    std::vector<std::string> fields;
    std::string report;
    std::string author;
  };
  const Case cases[] = {
      {"every field", {"Bob", "bob@example.com", "bob.example", "Warm"},
       "TESTING PRESET\nName: Bob\nE-mail: bob@example.com\nWWW: bob.example\nNotes: Warm\n",
       "<AUTHOR Email=\"bob@example.com\" Name=\"Bob\" WWW=\"bob.example\">Warm</AUTHOR>"},
      {"no field", {"", "", "", ""}, "TESTING PRESET\n", "<AUTHOR/>"},
  };
  RXmlItem direct;
  direct.name = RString("preset");
  RStoreContext context{true, &direct};
  plugin->StoreSettings(&context);
  ASSERT_GT(direct.GetAttributeCount(), 0);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    LoopbackServer server(Replying(ExchangeTest::Ok("")));
    UseServer(server.Port());
    Run([&] { SubmitPreset(*plugin, owner.get(), QuickLimits()); }, {FillAuthor(c.fields), Answer()});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Your preset has successfully been submitted.");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& request = requests[0];
    EXPECT_EQ(Decoded(ExchangeTest::Field(request, "text")), c.report);
    EXPECT_EQ(Decoded(ExchangeTest::Field(request, "subject")), "RKELVANE (PRESET)");
    EXPECT_EQ(ExchangeTest::Field(request, "hash"), Md5Hex(ExpectedCheckValue() + "RKELVANE (PRESET)" + c.fields[1]));
    const std::string name = Decoded(ExchangeTest::Field(request, "attachementname"));
    EXPECT_EQ(name.size(), std::string("RKelvanepresets2026-12-27 08:45:00.xml").size()) << name;
    EXPECT_EQ(name.rfind("RKelvanepresets", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".xml");

    const std::string document = ExchangeTest::Unhex(ExchangeTest::Field(request, "attachementhex"));
    EXPECT_NE(document.find(c.author), std::string::npos) << document;
    RMemoryStream stream;
    stream.Write(document.data(), int32_t(document.size()));
    stream.Seek(0, RStream::kFromStart);
    RXmlItem tree;
    ASSERT_TRUE(tree.LoadFromStream(stream));
    EXPECT_EQ(Utf8(tree.name), "TESTINGPRESET");
    ASSERT_EQ(tree.GetSubItemCount(), 2);
    RXmlItem* preset = tree.GetSubItem(0);
    EXPECT_EQ(Utf8(preset->name), "preset");
    EXPECT_EQ(Utf8(preset->GetAttribute(RString("name"), RString("?"))), "TEST " + c.fields[0]);
    EXPECT_EQ(preset->GetAttributeCount(), direct.GetAttributeCount() + 1);
    for (int32_t i = 0; i < direct.GetAttributeCount(); ++i)
    {
      const RAttribute& stored = direct.GetAttributeAt(i);
      EXPECT_EQ(Utf8(preset->GetAttribute(stored.name, RString("?"))), Utf8(stored.value)) << Utf8(stored.name);
    }
    EXPECT_EQ(Utf8(tree.GetSubItem(1)->name), "AUTHOR");
  }
}

TEST_F(RPresetSubmissionTest, CancelSendsNothingAndAFailureIsShown)
{
  LoopbackServer server(Silent());
  UseServer(server.Port());
  Run([&] { SubmitPreset(*plugin, owner.get(), QuickLimits()); }, {FillAuthor({"", "", "", ""}, false)});
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(server.Requests().empty());

  Run([&] { SubmitPreset(*plugin, owner.get(), QuickLimits()); }, {FillAuthor({"Bob", "", "", ""}), Answer()});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Error");
  EXPECT_EQ(boxes[0].message, "The network connection timed out.");
}
}  // namespace
