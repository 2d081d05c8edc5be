// The online preset exchange against a loopback server started here, in its normal form and
// in hostile forms, over preset files in a temporary home.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/RBackgroundWork.h"
#include "foundation/REventProcessor.h"
#include "foundation/RException.h"
#include "io/RFile.h"
#include "io/net/RHTTPStream.h"
#include "presets/RPresetExchange.h"
#include "presets/RPresetManager.h"
#include "tests/presets/PresetExchangeTestSupport.h"
#include "tests/presets/PresetTestSupport.h"
#include "support/ProcessorTime.h"
#include "support/ThreadTestSupport.h"

namespace
{
using namespace ExchangeTest;

const char* const kUnreachable = "Could not access the preset exchange server.";

// The message of the RException the body throws, "" when it throws none.
template <class Body>
std::string MessageOf(Body&& body)
{
  try
  {
    body();
  }
  catch (const RException& error)
  {
    return Utf8(error.GetMessage());
  }
  return "";
}

class RPresetExchangeTest : public TempHomeTest
{
protected:
  void SetUp() override
  {
    TempHomeTest::SetUp();
    folder = RFile::GetSystemPath(RFile::kUserData);
    std::filesystem::create_directories(Utf8(folder));
    manager.name = "RTest";
  }
  std::filesystem::path File() const { return std::filesystem::path(Utf8(folder)) / "RTestpresets.xml"; }
  RString Address(const LoopbackServer& server) const
  {
    return RString::FromText(("http://127.0.0.1:" + std::to_string(server.Port()) + "/ronlinepresetexchange.php").c_str());
  }
  void Saved(RXmlItem& tree) { LoadPresetFile(RString::FromText(File().string().c_str()), tree); }
  // Runs an exchange and answers its error message, "" when it succeeded.
  std::string Exchange(const LoopbackServer& server, const RPresetExchangeLimits& limits, int32_t* added = nullptr)
  {
    try
    {
      const int32_t result = PerformOnlinePresetExchange(manager, Address(server), nullptr, limits);
      if (added)
        *added = result;
      return "";
    }
    catch (const RException& error)
    {
      return Utf8(error.GetMessage());
    }
  }

  // The automatic step over the tree and, when it started an exchange, that exchange's
  // outcome: whether the window would read the file again.
  struct Automatic
  {
    bool started;
    bool added;
  };
  Automatic RunAutomatic(const RString& address, RXmlItem& tree, const RDateTime& now)
  {
    Automatic outcome{false, false};
    outcome.started =
        RunAutomaticPresetExchange(manager, address, 7, tree, [&outcome] { outcome.added = true; }, now, QuickLimits());
    EXPECT_TRUE(RWaitForBackgroundWork(QuickLimits().totalMilliseconds * 3));
    REventProcessor::Global().DispatchEvents();
    return outcome;
  }

  RString folder;
  RPresetManagerBase manager;
};

// A preset file's tree without the time of the last exchange, which a failed receive records.
std::string Unrecorded(const std::string& file)
{
  RXmlItem tree;
  if (!LoadText(tree, file))
    return file;
  tree.RemoveAttribute(RString("LastOnlineExchange"));
  return Dump(tree);
}

// A preset's attribute, "-" when it or the preset is missing.
std::string Attribute(RXmlItem& tree, const char* preset, const char* attribute)
{
  RPresetList presets;
  CollectPresets(&tree, presets);
  for (RXmlItem* p : presets)
    if (Utf8(p->GetAttribute("name", RString())) == preset)
      return Utf8(p->GetAttribute(RString(attribute), RString("-")));
  return "-";
}

const char* const kUser =
    "<RTestpresets>"
    "<preset name=\"Mine\" v=\"1\"/><preset name=\"My Preset 2\"/><preset name=\"\"/>"
    "<preset name=\"Old\" ExchangeIndex=\"3\"/>"
    "<Directory Name=\"F\"><preset name=\"Deep\"/></Directory><Directory Name=\"Empty\"/>"
    "</RTestpresets>";

// Published presets: A is new, B below the base, Mine already there, C joins F, New is a
// new folder; the script and the stray element are no presets.
const char* const kPublished =
    "<presets ExchangeIndex=\"5\">"
    "<preset name=\"A\" ExchangeIndex=\"5\" a=\"1\"/><preset name=\"B\" ExchangeIndex=\"4\"/>"
    "<preset name=\"Mine\" ExchangeIndex=\"6\" v=\"theirs\"/>"
    "<Directory Name=\"F\"><preset name=\"C\" ExchangeIndex=\"7\"/><stray/></Directory>"
    "<Directory Name=\"New\"><preset name=\"D\" ExchangeIndex=\"5\"/></Directory>"
    "<script>alert(1)</script>"
    "</presets>";

TEST_F(RPresetExchangeTest, AnExchangeMergesNewPresetsUploadsTheUnofferedAndRecordsItself)
{
  WriteTextFile(File(), kUser);
  LoopbackServer server(Serve(Ok(Hex(Deflate(kPublished)))));
  int32_t added = -1;
  ASSERT_EQ(Exchange(server, RPresetExchangeLimits(), &added), "");
  EXPECT_EQ(added, 3);

  RXmlItem saved;
  Saved(saved);
  EXPECT_EQ(Utf8(saved.GetAttribute("ExchangeIndex", RString())), "8");
  EXPECT_TRUE(saved.HasAttribute("LastOnlineExchange"));
  RDateTime::FromText(saved.GetAttribute("LastOnlineExchange", RString()));
  struct Case
  {
    const char* preset;
    const char* index;
  };
  const Case cases[] = {{"A", "8"},   {"C", "8"},   {"D", "8"},           {"B", "-"},  {"Mine", "0"},
                        {"Deep", "0"}, {"Old", "3"}, {"My Preset 2", "0"}, {"", "0"}};
  for (const Case& c : cases)
    EXPECT_EQ(Attribute(saved, c.preset, "ExchangeIndex"), c.index) << c.preset;
  EXPECT_EQ(Attribute(saved, "Mine", "v"), "1");
  EXPECT_EQ(saved.FindSubItem(RString("script")), nullptr);
  EXPECT_EQ(SaveText(saved, true).find("stray"), std::string::npos);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].substr(0, 40), "POST /ronlinepresetexchange.php HTTP/1.0");
  EXPECT_EQ(Field(requests[0], "id"), "RTest");
  EXPECT_EQ(Field(requests[0], "cmd"), "receive");
  EXPECT_EQ(Field(requests[1], "cmd"), "send");
  const std::string data = Field(requests[1], "data");
  EXPECT_EQ(data.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  RXmlItem upload;
  Parse(upload, Inflate(Unhex(data)));
  RPresetList uploaded;
  CollectPresets(&upload, uploaded);
  EXPECT_EQ(PresetNames(uploaded), "Mine Deep");
  EXPECT_EQ(upload.GetSubItemCount(), 3);  // an empty folder with its name goes too
}

// The upload is the user's tree less the presets offered before or not to be offered, and
// less the folders then left with neither attributes nor children; other elements go whole.
TEST_F(RPresetExchangeTest, TheUploadHoldsWhatWasNeverOffered)
{
  WriteTextFile(File(), "<RTestpresets a=\"1\"><x k=\"v\"><preset name=\"InX\" ExchangeIndex=\"0\"/></x>"
                        "<Directory Name=\"A\"><preset name=\"Sent\" ExchangeIndex=\"0\"/></Directory>"
                        "<Directory Name=\"B\"><Directory Name=\"Kept\"/><Directory/>"
                        "<Directory><preset name=\"Sent\" ExchangeIndex=\"0\"/><preset name=\"preset 1\"/></Directory>"
                        "<preset name=\"New\" v=\"2\"><b/></preset></Directory>"
                        "</RTestpresets>");
  LoopbackServer server(Serve(Ok(Hex("<p><preset name=\"R\" ExchangeIndex=\"1\"/></p>"))));
  ASSERT_EQ(Exchange(server, QuickLimits()), "");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  RXmlItem upload;
  Parse(upload, Inflate(Unhex(Field(requests[1], "data"))));
  EXPECT_EQ(Dump(upload), "RTestpresets a=[1] (x k=[v] (preset ExchangeIndex=[0] name=[InX];);Directory Name=[A];"
                          "Directory Name=[B] (Directory Name=[Kept];preset name=[New] v=[2] (b;););)");
}

TEST_F(RPresetExchangeTest, RepliesOfEveryAcceptedFormAndTheirOutcomes)
{
  struct Case
  {
    const char* what;
    const char* user;  // null: no file
    std::string reply;
    const char* sendReply;
    std::string message;
    int32_t added;
    size_t requests;
    const char* rootIndex;
  };
  const std::string plain = "<p ExchangeIndex=\"0\"><preset name=\"X\" ExchangeIndex=\"2\"/><preset name=\"Y\"/></p>";
  const Case cases[] = {
      {"plain XML in lower case with a line feed", nullptr, Hex(plain, false) + "\n", "", "", 1, 1, "3"},
      {"the upload answered in any case", "<r><preset name=\"U\"/></r>", Hex(plain), " ok \r\nignored", "", 1, 2, "3"},
      {"nothing left to send", "<r><preset name=\"S\" ExchangeIndex=\"0\"/></r>", Hex(Deflate(plain)), "", "", 1, 1, "3"},
      {"only an attribute", "<r ExchangeIndex=\"9\"/>", Hex(Deflate("<p a=\"1\"/>")), "", "", 0, 1, "1"},
      {"only old presets", "<r/>", Hex(Deflate("<p ExchangeIndex=\"5\"><preset name=\"Q\" ExchangeIndex=\"2\"/></p>")), "", "", 0, 1,
       "3"},
      {"a nameless published preset", "<r/>", Hex(Deflate("<p><preset ExchangeIndex=\"2\"/></p>")), "", "", 0, 1, nullptr},
      {"a line that ends in CR LF", "<r/>", Hex(plain) + "\r\n", "", "", 1, 1, "3"},
      {"not hexadecimal", "<r/>", "3C7X", "", kUnreachable, 0, 1, nullptr},
      {"an empty document", "<r/>", Hex("<p/>"), "", kUnreachable, 0, 1, nullptr},
      {"the upload is refused", "<r><preset name=\"U\"/></r>", Hex(plain), "OKAY", kUnreachable, 0, 2, nullptr},
      {"the upload reply is markup", "<r><preset name=\"U\"/></r>", Hex(plain), "<b>Server error</b>", kUnreachable, 0, 2, nullptr},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(File());
    if (c.user)
      WriteTextFile(File(), c.user);
    const std::string before = c.user ? ReadTextFile(File()) : "";
    LoopbackServer server(Serve(Ok(c.reply), Ok(c.sendReply)));
    int32_t added = -1;
    EXPECT_EQ(Exchange(server, QuickLimits(), &added), c.message);
    EXPECT_EQ(server.Requests().size(), c.requests);
    if (c.rootIndex)
    {
      EXPECT_EQ(added, c.added);
      RXmlItem saved;
  Saved(saved);
      EXPECT_EQ(Utf8(saved.GetAttribute("ExchangeIndex", RString())), c.rootIndex);
    }
    else if (c.user)
    {
      EXPECT_EQ(Unrecorded(ReadTextFile(File())), Unrecorded(before));
    }
  }
}

TEST_F(RPresetExchangeTest, HostileRepliesEndWithAMessageInTimeAndLeaveTheFileAlone)
{
  const std::string header = "HTTP/1.0 200 OK\r\n\r\n";
  auto endless = [header](int socket, const std::string& request, LoopbackServer& self) {
    LoopbackServer::Send(socket, header);
    const std::string block(4096, '0');
    for (int i = 0; i < 20000 && !self.Stopping(); ++i)
      if (::send(socket, block.data(), block.size(), MSG_NOSIGNAL) <= 0)
        return;
    (void)request;
  };
  auto silent = [header](int socket, const std::string&, LoopbackServer& self) {
    LoopbackServer::Send(socket, header + "3C");
    self.Hang();
  };
  auto trickle = [header](int socket, const std::string&, LoopbackServer& self) {
    LoopbackServer::Send(socket, header);
    for (int i = 0; i < 100 && !self.Stopping(); ++i)
    {
      LoopbackServer::Send(socket, "3");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  };
  const std::string bomb = Hex(Deflate("<presets><preset name=\"B\" v=\"", std::string(1 << 16, ' '), 1 << 10, "\"/></presets>"));
  std::string nested;
  for (int i = 0; i < 10000; ++i)
    nested += "<a>";
  for (int i = 0; i < 10000; ++i)
    nested += "</a>";
  const std::string deep = Hex(nested);
  const std::string biggest = Hex(Deflate("<p><preset name=\"Z\" ExchangeIndex=\"2147483647\"/></p>"));
  const std::string beyond = Hex(Deflate("<p><preset name=\"Z\" ExchangeIndex=\"99999999999999999999\"/></p>"));
  const std::string redirect = "HTTP/1.0 302 Found\r\nLocation: http://192.0.2.1/ronlinepresetexchange.php\r\n\r\n" +
                               Hex(Deflate("<p><preset name=\"Z\" ExchangeIndex=\"1\"/></p>"));
  const char* const invalidIndex = "The preset exchange server sent an invalid preset index.";
  struct Case
  {
    const char* what;
    LoopbackServer::Handler handler;
    const char* message;
    // The server holds the exchange, which must then end at its time limit; the other
    // replies end on what they hold, in processor time a loaded machine may stretch.
    bool holds = false;
  };
  const Case cases[] = {
      {"a reply that never ends", endless, kUnreachable, true},
      {"a reply that stops without closing", silent, kUnreachable, true},
      {"a reply that trickles", trickle, kUnreachable, true},
      {"a zlib bomb", Serve(Ok(bomb)), kUnreachable},
      {"a 10,000-deep document", Serve(Ok(deep)), kUnreachable},
      {"an index of 2147483647", Serve(Ok(biggest)), invalidIndex},
      {"an index beyond 32 bits", Serve(Ok(beyond)), invalidIndex},
      {"a redirect to another host", Serve(redirect), kUnreachable},
  };
  const RPresetExchangeLimits limits = QuickLimits();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    WriteTextFile(File(), kUser);
    const std::string before = ReadTextFile(File());
    LoopbackServer server(c.handler);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(server, limits), c.message);
    if (c.holds)
    {
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(limits.totalMilliseconds + 1000));
    }
    EXPECT_EQ(Unrecorded(ReadTextFile(File())), Unrecorded(before));
    EXPECT_EQ(server.Requests().size(), 1u);
  }
}

TEST_F(RPresetExchangeTest, AReceivedPresetThatInflatesPastTheLimitIsDroppedAndTheRestKept)
{
  const RPresetExchangeLimits limits = QuickLimits();
  const std::string bomb = Hex(Deflate("<preset v=\"", std::string(1 << 16, ' '), (limits.maxDocumentBytes >> 16) + 1, "\"/>"));
  const std::string published = "<p><preset name=\"Bomb\" compressed=\"1\" ExchangeIndex=\"1\">" + bomb +
                                "</preset><preset name=\"Fine\" ExchangeIndex=\"1\"/></p>";
  WriteTextFile(File(), "<RTestpresets/>");
  LoopbackServer server(Serve(Ok(Hex(Deflate(published)))));
  int32_t added = -1;
  EXPECT_EQ(Exchange(server, limits, &added), "");
  EXPECT_EQ(added, 1);
  RXmlItem saved;
  Saved(saved);
  EXPECT_NE(Attribute(saved, "Fine", "name"), "-");
  EXPECT_EQ(Attribute(saved, "Bomb", "name"), "-");
}

// Published presets, each compressed and expanding to 80,000 empty elements (a few hundred
// bytes of reply hold gigabytes of tree).
std::string ExpandingPresets(int32_t count)
{
  const std::string inner = Hex(Deflate("<preset v=\"1\">", "<a/>", 80'000, "</preset>"));
  std::string published = "<p>";
  for (int32_t i = 0; i < count; ++i)
    published += "<preset name=\"E" + std::to_string(i) + "\" compressed=\"1\" ExchangeIndex=\"1\">" + inner + "</preset>";
  return Hex(Deflate(published + "</p>"));
}

// What a whole reply expands to is bounded, not only each of its presets: the exchange stays
// within the load bound, and what it writes its reader takes, the user's presets in it.
TEST_F(RPresetExchangeTest, AReplyOfManyExpandingPresetsStaysWithinTheLoadBound)
{
  for (const int32_t count : {64, 16})
  {
    SCOPED_TRACE(count);
    const std::string reply = ExpandingPresets(count);
    WriteTextFile(File(), "<RTestpresets><preset name=\"Mine\"/><preset name=\"Yours\"/></RTestpresets>");
    LoopbackServer server(Serve(Ok(reply)));
    {
      const LoadBoundMeasure measure;
      EXPECT_EQ(Exchange(server, RPresetExchangeLimits()), "");
      measure.Check(("[ figure ] an exchange of " + std::to_string(count) + " expanding presets").c_str(), reply.size() / 2);
    }
    RXmlItem saved;
    ASSERT_NO_THROW(Saved(saved));
    RPresetList presets;
    CollectPresets(&saved, presets);
    std::printf("[ figure ] the file holds %d presets\n", presets.GetCount());
    EXPECT_NE(Attribute(saved, "Mine", "name"), "-");
    EXPECT_NE(Attribute(saved, "Yours", "name"), "-");
    EXPECT_GE(presets.GetCount(), 3);
  }
}

// A user's file near its reader's bound and a reply that would carry it past: nothing is
// written, and the file stays as it was, readable.
TEST_F(RPresetExchangeTest, AMergeItsReaderWouldRefuseIsNotWritten)
{
  std::string user = "<RTestpresets><preset name=\"Big\" ExchangeIndex=\"0\">";
  for (int32_t i = 0; i < 300'000; ++i)
    user += "<a/>";
  user += "</preset></RTestpresets>";
  WriteTextFile(File(), user);
  const std::string before = ReadTextFile(File());
  LoopbackServer server(Serve(Ok(ExpandingPresets(1))));
  const std::string message = Exchange(server, RPresetExchangeLimits());
  EXPECT_NE(message.find("too large to be stored"), std::string::npos) << message;
  EXPECT_TRUE(ReadTextFile(File()) == before);
  RXmlItem saved;
  ASSERT_NO_THROW(Saved(saved));
  EXPECT_NE(Attribute(saved, "Big", "name"), "-");
}

TEST_F(RPresetExchangeTest, AFailedReceiveIsRecordedSoTheAutomaticStepWaitsAnInterval)
{
  WriteTextFile(File(), kUser);
  LoopbackServer failing(Serve(Ok("")));
  EXPECT_EQ(Exchange(failing, QuickLimits()), kUnreachable);
  RXmlItem saved;
  Saved(saved);
  ASSERT_TRUE(saved.HasAttribute("LastOnlineExchange"));
  // Nothing else of the file changed.
  EXPECT_EQ(Unrecorded(ReadTextFile(File())), Unrecorded(kUser));
  // The next window opening within the interval asks no server.
  const RDateTime recorded = RDateTime::FromText(RString::FromText(
      [&] {
        RXmlItem again;
        Saved(again);
        return Utf8(again.GetAttribute("LastOnlineExchange", RString()));
      }()
          .c_str()));
  LoopbackServer later(Serve(Ok("")));
  RXmlItem tree;
  Saved(tree);
  EXPECT_FALSE(RunAutomatic(Address(later), tree, recorded).started);
  EXPECT_TRUE(later.Requests().empty());
}

TEST_F(RPresetExchangeTest, AFileThatCannotBeReadIsNeverReplacedAndNoServerIsAsked)
{
  WriteTextFile(File(), "<RTestpresets><preset name=\"A\">");
  const std::string before = ReadTextFile(File());
  LoopbackServer server(Serve(Ok(Hex(Deflate(kPublished)))));
  EXPECT_EQ(Exchange(server, QuickLimits()), "Could not read the preset file \"" + File().string() + "\".");
  EXPECT_EQ(ReadTextFile(File()), before);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(RPresetExchangeTest, AnUnreachableServerIsReportedAndTheConnectionErrorOfTheUploadToo)
{
  WriteTextFile(File(), kUser);
  const std::string before = ReadTextFile(File());
  const RString closed = RString::FromText(
      ("http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/ronlinepresetexchange.php").c_str());
  EXPECT_EQ(MessageOf([&] { PerformOnlinePresetExchange(manager, closed, nullptr, QuickLimits()); }), kUnreachable);
  EXPECT_EQ(Unrecorded(ReadTextFile(File())), Unrecorded(before));
}

TEST_F(RPresetExchangeTest, TheAutomaticStepWaitsForTheIntervalToPass)
{
  const RDateTime now = RDateTime::FromText(RString("2026-03-10 12:00:00"));
  struct Case
  {
    const char* what;
    const char* last;  // null: none recorded
    bool withAddress;
    size_t requests;
  };
  const Case cases[] = {
      {"never exchanged", nullptr, true, 1},
      {"exactly seven days", "2026-03-03 12:00:00", true, 0},
      {"seven days and a second", "2026-03-03 11:59:59", true, 1},
      {"in the future", "2026-04-01 00:00:00", true, 0},
      {"without an address", nullptr, false, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The server publishes one new preset; the window's tree is its own copy.
    LoopbackServer server(Serve(Ok(Hex(Deflate("<p><preset name=\"N\" ExchangeIndex=\"0\"/></p>")))));
    WriteTextFile(File(), "<RTestpresets/>");
    RXmlItem tree;
    if (c.last)
      tree.SetAttribute(RString("LastOnlineExchange"), RString(c.last));
    const Automatic outcome = RunAutomatic(c.withAddress ? Address(server) : RString(), tree, now);
    EXPECT_EQ(server.Requests().size(), c.requests);
    EXPECT_EQ(outcome.started, c.requests > 0);
    EXPECT_EQ(outcome.added, c.requests > 0);
  }
  // A failing exchange is dropped; a recorded time that cannot be read is not.
  LoopbackServer failing(Serve(Ok("")));
  RXmlItem tree;
  const Automatic outcome = RunAutomatic(Address(failing), tree, now);
  EXPECT_TRUE(outcome.started);
  EXPECT_FALSE(outcome.added);
  tree.SetAttribute(RString("LastOnlineExchange"), RString("yesterday"));
  EXPECT_EQ(MessageOf([&] { RunAutomatic(Address(failing), tree, now); }), "Invalid datetime format.");
}

// The close at the library's unload stops an exchange in the background wherever it is:
// waiting on a silent server, or working through a reply heavy on processor time in its
// reading, parsing, shaping or merging. The close returns at once with the thread ended, and
// the stopped exchange writes no preset file.
TEST_F(RPresetExchangeTest, AStoppedExchangeEndsAtOnceAndWritesNoFile)
{
  using Clock = std::chrono::steady_clock;
  std::string compressed;  // presets whose plain forms are 4 MB each
  const std::string inner = Hex(Deflate("<preset v=\"", std::string(1 << 16, ' '), 64, "\"/>"));
  for (int i = 0; i < 200; ++i)
    compressed += "<preset name=\"C" + std::to_string(i) + "\" compressed=\"1\" ExchangeIndex=\"1\">" + inner + "</preset>";
  std::string many;  // new presets to merge and write, as many as a reply's tree may hold
  for (int i = 0; i < 40000; ++i)
    many += "<preset name=\"N" + std::to_string(i) + "\" ExchangeIndex=\"1\"/>";
  struct Case
  {
    const char* what;
    std::string reply;  // empty: the server never answers
    // When the close comes, in ms after the reply: the later ones find a long exchange in
    // its merge, or freeing what it built.
    std::vector<int32_t> afters = {50, 400};
  };
  const Case cases[] = {
      {"a silent server", ""},
      // 65 KB of hexadecimal text, just within the bound of an inflated document.
      {"8.4 million empty elements", Hex(Deflate("<p>", "<a/>", 8388000, "</p>"))},
      {"60,000 plain siblings", Hex(Deflate("<p>", "<s/>", 60000, "</p>"))},
      {"200 compressed presets", Hex(Deflate("<p>" + compressed + "</p>"))},
      {"40,000 new presets", Hex(Deflate("<p>" + many + "</p>"))},
      // A few hundred bytes whose presets would expand to gigabytes of tree.
      {"32 presets expanding to 80,000 elements each", ExpandingPresets(32)},
      {"96 presets expanding to 80,000 elements each", ExpandingPresets(96), {50, 400, 1600, 2800}},
  };
  for (const Case& c : cases)
    for (const int32_t after : c.afters)
  {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(after);
    std::filesystem::remove(File());
    std::atomic<bool> answered{false};
    LoopbackServer server([&c, &answered](int socket, const std::string&, LoopbackServer& self) {
      if (c.reply.empty())
      {
        answered = true;
        self.Hang();
        return;
      }
      LoopbackServer::Send(socket, Ok(c.reply));
      answered = true;
    });
    // What the work reaches stays alive as long as its thread might run.
    auto user = std::make_shared<RPresetManagerBase>();
    user->name = manager.name;
    auto returned = std::make_shared<std::atomic<bool>>(false);
    RRunInBackground(
        [user, returned, address = Address(server)] {
          try
          {
            PerformOnlinePresetExchange(*user, address, nullptr, RPresetExchangeLimits());
          }
          catch (const RException&)
          {
          }
          *returned = true;
        },
        [] {});
    ASSERT_TRUE(WaitUntil([&answered] { return answered.load(); }, 20000));
    // The reply is in flight: the exchange reads or works on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(after));
    // An exchange that ended, or failed and recorded its failure, before the close stopped nothing.
    const bool early = *returned || std::filesystem::exists(File());
    const auto closing = Clock::now();
    const bool ended = REndBackgroundWork(1000);
    const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closing);
    std::printf("[ figure ] %s, %d ms after the reply: the close held its caller %lld ms%s\n", c.what, after,
                static_cast<long long>(held.count()), early ? " (the exchange had ended before it)" : "");
    EXPECT_TRUE(ended);
    if (early)
      continue;  // nothing was stopped: the exchange wrote what a failed receive writes
    // Within 100 ms on an idle machine; the bound leaves room for a loaded one.
    EXPECT_LT(held, std::chrono::milliseconds(250));
    EXPECT_FALSE(std::filesystem::exists(File()));
  }
}

// A server that keeps its connections open after replies of known length: the exchange reads
// each reply to its length and goes on, and the upload is recorded.
TEST_F(RPresetExchangeTest, RepliesOfKnownLengthOnConnectionsKeptOpenEndTheirReads)
{
  const std::string published = Hex("<p><preset name=\"K\" ExchangeIndex=\"1\"/></p>");
  LoopbackServer server([&published](int socket, const std::string& request, LoopbackServer& self) {
    const std::string body = request.find("cmd=send") != std::string::npos ? "OK" : published;
    LoopbackServer::Send(socket, "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    self.HoldUntilClosed(socket);
  });
  RPresetExchangeLimits limits;
  limits.waitMilliseconds = 3000;
  limits.totalMilliseconds = 8000;
  WriteTextFile(File(), kUser);
  const auto start = std::chrono::steady_clock::now();
  int32_t added = -1;
  EXPECT_EQ(Exchange(server, limits, &added), "");
  const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::printf("[ figure ] an exchange over connections kept open took %lld ms\n", static_cast<long long>(held.count()));
  EXPECT_LT(held, std::chrono::milliseconds(limits.waitMilliseconds));
  EXPECT_EQ(added, 1);
  EXPECT_EQ(server.Requests().size(), 2u);
  RXmlItem saved;
  Saved(saved);
  EXPECT_EQ(Attribute(saved, "K", "ExchangeIndex"), "2");
  EXPECT_EQ(Attribute(saved, "Mine", "ExchangeIndex"), "0");  // the upload was taken
}

// A redirection to another port of the same host goes to another server: neither request is
// sent there, and the user's presets never reach it.
TEST_F(RPresetExchangeTest, ARedirectionToAnotherPortIsNotFollowed)
{
  LoopbackServer other(Serve(Ok(Hex(Deflate(kPublished)))));
  const std::string redirect = "HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(other.Port()) +
                               "/ronlinepresetexchange.php\r\n\r\n";
  struct Case
  {
    const char* what;
    std::string receiveReply;
    std::string sendReply;
  };
  const Case cases[] = {
      {"the receive redirected", redirect, Ok("OK")},
      {"the upload redirected", Ok(Hex(Deflate(kPublished))), redirect},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    WriteTextFile(File(), kUser);
    const std::string before = ReadTextFile(File());
    LoopbackServer server(Serve(c.receiveReply, c.sendReply));
    EXPECT_EQ(Exchange(server, QuickLimits()), kUnreachable);
    EXPECT_EQ(Unrecorded(ReadTextFile(File())), Unrecorded(before));
  }
  EXPECT_TRUE(other.Requests().empty());
}

// One time limit spans the receive and the upload: a server that trickles a whole reply
// until just before the limit, then trickles the upload's reply, holds the exchange no longer.
TEST_F(RPresetExchangeTest, OneTimeLimitSpansTheReceiveAndTheUpload)
{
  RPresetExchangeLimits limits;
  limits.waitMilliseconds = 800;
  limits.totalMilliseconds = 2000;
  const std::string reply = Ok(Hex("<p ExchangeIndex=\"1\"><preset name=\"T\" ExchangeIndex=\"1\"/></p>"));
  LoopbackServer server([&reply](int socket, const std::string& request, LoopbackServer& self) {
    const bool send = request.find("cmd=send") != std::string::npos;
    // The receive's reply in 14 pieces over 1.4 s, the upload's in spaces every 100 ms for 5 s.
    const std::string body = send ? "HTTP/1.0 200 OK\r\n\r\n" + std::string(50, ' ') : reply;
    const size_t pieces = send ? body.size() : 14;
    const size_t size = (body.size() + pieces - 1) / pieces;
    for (size_t at = 0; at < body.size() && !self.Stopping(); at += size)
    {
      LoopbackServer::Send(socket, body.substr(at, size));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  WriteTextFile(File(), kUser);
  const std::string before = ReadTextFile(File());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Exchange(server, limits), kUnreachable);
  const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::printf("[ figure ] the exchange took %lld ms against a limit of %d ms\n", static_cast<long long>(held.count()),
              limits.totalMilliseconds);
  EXPECT_LT(held, std::chrono::milliseconds(limits.totalMilliseconds + 700));
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(ReadTextFile(File()), before);
}

// Shaping a reply and dropping the presets taken before are linear in the children: 200,000
// strays, or 200,000 presets below the base index in a folder, beside 200 that stay, in their
// order. A measuring test: one-by-one deletes took over 4 s of processor time.
TEST(RPresetExchangeShapesTest, StraysAndPresetsTakenBeforeGoInOnePass)
{
  struct Case
  {
    const char* what;
    bool strays;
  };
  const Case cases[] = {{"strays", true}, {"presets taken before", false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    RXmlItem received;
    received.name = "presets";
    received.SetAttribute("ExchangeIndex", "10");
    RXmlItem* folder = received.GetOrAddSubItem("Directory");
    folder->SetAttribute("Name", "F");
    std::string expected;
    for (int32_t i = 0; i < 200200; ++i)
    {
      const bool stays = i % 1001 == 0;
      RXmlItem* child = new RXmlItem;
      child->name = c.strays && !stays ? "stray" : "preset";
      child->SetAttribute("name", RString::FromInteger(i));
      if (!c.strays)
        child->SetAttribute("ExchangeIndex", stays ? "12" : "3");
      folder->AppendChild(child);
      if (stays)
        expected += std::to_string(i) + " ";
    }
    const auto start = ProcessorTime();
    if (c.strays)
      KeepExchangeShapes(received, RPresetExchangeLimits());
    else
      EXPECT_EQ(DropTakenExchangePresets(received), 13);
    const auto spent = ProcessorTime() - start;
    std::printf("[ figure ] 200,000 %s went in %lld ms of processor time\n", c.what,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count()));
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const auto bound = std::chrono::seconds(15);  // the sanitizers' checks of every access
#else
    const auto bound = std::chrono::seconds(1);
#endif
    EXPECT_LT(spent, bound);
    RPresetList kept;
    CollectPresets(&received, kept);
    EXPECT_EQ(PresetNames(kept) + " ", expected);
    ExpectLinked(received);
  }
}

TEST(RPresetExchangeServerTest, TheServerIsASettingOfHostAndPort)
{
  const RString saved = GetPresetExchangeServer();
  SetPresetExchangeServer(RString("127.0.0.1:8123"));
  RString host, path;
  uint16_t port = 0;
  ParseURL(GetPresetExchangeAddress(), host, path, port);
  EXPECT_EQ(Utf8(host), "127.0.0.1");
  EXPECT_EQ(port, 8123);
  EXPECT_EQ(Utf8(path), "/ronlinepresetexchange.php");
  SetPresetExchangeServer(saved);
}
}  // namespace
