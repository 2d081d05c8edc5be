#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "foundation/RBackgroundWork.h"
#include "foundation/REventProcessor.h"
#include "foundation/RRandom.h"
#include "io/RMemoryStream.h"
#include "io/RXmlClipboard.h"
#include "io/RXmlItem.h"
#include "io/RZLibStream.h"
#include "support/HeldMemory.h"
#include "support/ProcessorTime.h"
#include "support/TempFolder.h"
#include "support/ThreadTestSupport.h"
#include "support/ZlibBomb.h"
#include "tests/io/XmlTestSupport.h"

namespace
{
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

std::string Compressed(const RXmlItem& item)
{
  RMemoryStream stream;
  item.SaveCompressed(stream, RString("utf-8"));
  return StreamText(stream);
}

}

TEST(RXmlDocumentTest, LayoutsAreExact)
{
  RXmlItem single;
  single.name = "a";
  single.SetAttribute("x", "1");
  EXPECT_EQ(SaveText(single, false), kDeclaration + "<a x=\"1\"/>\n");
  EXPECT_EQ(SaveText(single, true), kDeclaration + "<a x=\"1\"/>\n");

  RXmlItem withChild;
  withChild.name = "a";
  AddChild(withChild, "b");
  EXPECT_EQ(SaveText(withChild, true), kDeclaration + "<a><b/>\n</a>\n");
  EXPECT_EQ(SaveText(withChild, false), kDeclaration + "<a>\n\t<b/>\n</a>\n");

  // Only the root and its children end their lines in the compact layout.
  RXmlItem nested;
  nested.name = "r";
  nested.value = "v";
  RXmlItem* c = AddChild(nested, "c");
  c->SetAttribute("k", "<&>");
  AddChild(*c, "d")->value = "x";
  AddChild(*c, "e");
  EXPECT_EQ(SaveText(nested, true), kDeclaration + "<r>v<c k=\"&lt;&amp;&gt;\"><d>x</d><e/></c>\n</r>\n");
  EXPECT_EQ(SaveText(nested, false),
            kDeclaration + "<r>\n\tv\n\t<c k=\"&lt;&amp;&gt;\">\n\t\t<d>\n\t\t\tx\n\t\t</d>\n\t\t<e/>\n\t</c>\n</r>\n");

  RMemoryStream odd;
  single.SaveToStream(odd, true, RString("UTF8"));
  EXPECT_EQ(StreamText(odd), "<?xml version=\"1.0\" encoding=\"UTF8\"?>\n<a x=\"1\"/>\n");

  RMemoryStream wide;
  single.SaveToStream(wide, true, RString("utf-16"));
  EXPECT_EQ(StreamText(wide).substr(0, 6), std::string("\xFF\xFE<\0?\0", 6));
}

TEST(RXmlDocumentTest, CodePageDocumentsReadBackThroughTheirDeclaration)
{
  RXmlItem item;
  item.name = RString(u"caf\u00e9");
  item.value = RString(u"\u20ac 5");
  item.SetAttribute("n", RString(u"\u00e9t\u00e9"));
  RMemoryStream stream;
  item.SaveToStream(stream, false, RString("windows-1252"));
  const std::string text = StreamText(stream);
  EXPECT_NE(text.find("<caf\xE9 n=\"\xE9t\xE9\">"), std::string::npos);
  RXmlItem back;
  ASSERT_TRUE(LoadText(back, text));
  EXPECT_EQ(Dump(back), Dump(item));
}

TEST(RXmlDocumentTest, LongValuesWrapAtSpacesAndReadBack)
{
  RXmlItem item;
  item.name = "a";
  for (int32_t i = 0; i < 15; ++i)
  {
    if (i > 0)
      item.value.AppendChars(u" ", 1);
    item.value.AppendText("abcdefghi");
  }
  ASSERT_EQ(item.value.GetLength(), 149);
  const std::string text = SaveText(item, false);
  std::istringstream lines(text.substr(kDeclaration.size()));
  std::string line;
  std::vector<size_t> lengths;
  while (std::getline(lines, line))
    if (line.size() > 1 && line[0] == '\t')
      lengths.push_back(line.size() - 1);
  EXPECT_EQ(lengths, (std::vector<size_t>{69, 69, 9}));
  RXmlItem back;
  ASSERT_TRUE(LoadText(back, text));
  EXPECT_EQ(Utf8(back.value), Utf8(item.value));
}

TEST(RXmlDocumentTest, DeepTreesIndentAtMostThirtyTwoTabs)
{
  RXmlItem root;
  root.name = "l0";
  RXmlItem* item = &root;
  for (int32_t level = 1; level < 40; ++level)
  {
    item = AddChild(*item, "l");
    item->value = "v";
  }
  const std::string text = SaveText(root, false);
  const std::string tabs32(32, '\t');
  EXPECT_NE(text.find("\n" + tabs32 + "<l>\n" + tabs32 + "\tv\n" + tabs32 + "<l>"), std::string::npos);
  EXPECT_EQ(text.find(tabs32 + "\t<"), std::string::npos);
  RXmlItem back;
  ASSERT_TRUE(LoadText(back, text));
  EXPECT_EQ(Dump(back), Dump(root));
}

TEST(RXmlDocumentTest, EntitiesAndWhitespaceRoundTrip)
{
  RXmlItem item;
  item.name = "a";
  item.value = "one\ntwo  three & <four> \"five\" 'six'";
  item.SetAttribute("q", "say \"hi\" & go\tnow\n");
  const std::string text = SaveText(item, true);
  EXPECT_NE(text.find("one&#10;two  three &amp; &lt;four&gt; &quot;five&quot; &apos;six&apos;"), std::string::npos);
  EXPECT_NE(text.find("q=\"say &quot;hi&quot; &amp; go&#9;now&#10;\""), std::string::npos);
  RXmlItem back;
  ASSERT_TRUE(LoadText(back, text));
  EXPECT_EQ(Utf8(back.value), "one\ntwo three & <four> \"five\" 'six'");
  EXPECT_EQ(Utf8(back.GetAttribute("q", "")), "say \"hi\" & go\tnow\n");
}

TEST(RXmlDocumentTest, ControlCharactersRoundTripAsReferences)
{
  RXmlItem item;
  item.name = "a";
  // Wider than one line of the indented layout, with control codes at both ends.
  item.value = u"\tone\rtwo\x01three\x1f four five six seven eight nine ten eleven twelve thirteen\t\r";
  item.SetAttribute("q", u"cr\r tab\t \x02\r");
  for (bool compact : {false, true})
  {
    const std::string text = SaveText(item, compact);
    EXPECT_NE(text.find("q=\"cr&#13; tab&#9; &#2;&#13;\""), std::string::npos) << text;
    EXPECT_NE(text.find("&#9;one&#13;two&#1;three&#31; four"), std::string::npos) << text;
    RXmlItem back;
    ASSERT_TRUE(LoadText(back, text));
    EXPECT_EQ(Dump(back), Dump(item)) << text;
  }
  // References at the ends of a text are the text's own, not whitespace around it.
  RXmlItem edges;
  ASSERT_TRUE(LoadText(edges, "<a> &#10;x&#10; <b/> &#9;</a>"));
  EXPECT_EQ(Dump(edges), "a {\nx\n \t} (b;)");
}

TEST(RXmlDocumentTest, RepeatedAttributesKeepTheirOrderThroughSaveAndLoad)
{
  RXmlItem item;
  ASSERT_TRUE(LoadText(item, "<a k=\"1\" z=\"0\" K=\"2\" k=\"3\"/>"));
  const std::string first = Dump(item);
  EXPECT_EQ(first, "a k=[1] K=[2] k=[3] z=[0]");
  const RString answer = item.GetAttribute("k", "");
  for (int32_t cycle = 0; cycle < 3; ++cycle)
  {
    RXmlItem back;
    ASSERT_TRUE(LoadText(back, SaveText(item, cycle % 2 == 0)));
    EXPECT_EQ(Dump(back), first);
    EXPECT_EQ(Utf8(back.GetAttribute("k", "")), Utf8(answer));
    item = back;
  }
}

TEST(RXmlDocumentTest, RandomTreesRoundTripInEveryForm)
{
  for (uint32_t seed = 1; seed <= 40; ++seed)
  {
    RXmlItem tree;
    TreeMaker(seed).Fill(tree, 0);
    const std::string expected = Dump(tree);
    for (bool compact : {false, true})
    {
      RXmlItem back;
      ASSERT_TRUE(LoadText(back, SaveText(tree, compact))) << seed;
      EXPECT_EQ(Dump(back), expected) << "seed " << seed << " compact " << compact;
      ExpectLinked(back);
    }
    for (bool zlib : {false, true})
    {
      RMemoryStream stream;
      FillStream(stream, zlib ? Compressed(tree) : SaveText(tree, true));
      RXmlItem back;
      back.LoadFromZlibOrPlainStream(stream);
      EXPECT_EQ(Dump(back), expected) << "seed " << seed << " zlib " << zlib;
    }
  }
}

TEST(RXmlDocumentTest, LoadingReplacesContentAndBuildsTheTree)
{
  struct Case
  {
    const char* input;
    const char* tree;
  };
  const Case cases[] = {
    {"<a x=\"1\"><b>t</b><b/></a>", "a x=[1] (b {t};b;)"},
    {"<a>x<b/>y</a>", "a {x y} (b;)"},
    {"<a/><second/>", "a"},
    {"<a></a>trailing garbage <<<", "a"},
    {"\xEF\xBB\xBF<a/>", "a"},
    {"<A><b></B></a>", "A (b;)"},
    {"<a t=\"2\" s=\"1\" t=\"3\"/>", "a s=[1] t=[2] t=[3]"},
    {"<!-- c --><?xml version=\"1.0\"?>\n<a>\n  <![CDATA[ <raw> ]]>\n</a>", "a {<raw>}"},
    // A declaration written as an empty-element tag is no element.
    {"<?pi/><a/>", "a"},
    {"<?xml encoding=\"windows-1252\"/>\n<a>\xE9</a>", "a {\xC3\xA9}"},
    // Without references to control codes, files read as they always did.
    {"<a v=\"x\ty\">\n\t one\ttwo \n</a>", "a v=[x\ty] {one two}"},
    // A reference is a whole one or stays as written: "&#100;" is not "&#10;" and a "0".
    {"&#10; <a>x &#100;</a>", "a {x &#100;}"},
    {"<a>&amp;#9; &#32; &#0;</a>", "a {&#9; &#32; &#0;}"},
  };
  for (const Case& c : cases)
  {
    RXmlItem item;
    item.name = "old";
    item.value = "old";
    item.SetAttribute("old", "1");
    AddChild(item, "old");
    ASSERT_TRUE(LoadText(item, c.input)) << c.input;
    EXPECT_EQ(Dump(item), c.tree) << c.input;
    ExpectLinked(item);
  }

  // Loading into a child keeps the tree it hangs in.
  RXmlItem holder;
  RXmlItem* child = AddChild(holder, "slot");
  ASSERT_TRUE(LoadText(*child, "<p><q/></p>"));
  EXPECT_EQ(Dump(holder), " (p (q;);)");
  ExpectLinked(holder);
}

TEST(RXmlDocumentTest, EmptyInputsAndBrokenDocumentsAreTold)
{
  for (const char* blank : {"", "  \n\t\n  "})
  {
    RXmlItem item;
    item.name = "keep";
    item.value = "gone";
    EXPECT_FALSE(LoadText(item, blank));
    EXPECT_EQ(Dump(item), "keep");
  }
  struct Case
  {
    const char* input;
    const char* message;
    int32_t code;
  };
  const Case cases[] = {
    {"just words", "Text outside of any element.", 0},
    {"words <a/>", "Text outside of any element.", 0},
    {"<?xml version=\"1.0\"?>", "The XML does not contain any elements.", 0},
    {"<!-- only a comment -->", "The XML does not contain any elements.", 0},
    {"<?xml/>", "The XML does not contain any elements.", 0},
    {"<?/>x</?>", "Text outside of any element.", 0},
    {"<a></b>", "Invalid file contents. Invalid closing element name.", 256},
    {"</a>", "Invalid file contents. Invalid closing element name.", 256},
    {"<a>", "Invalid file contents. Unexpected end of file.", 256},
    {"<a><b></b>", "Invalid file contents. Unexpected end of file.", 256},
    {"<a x=\"1\">text", "Invalid file contents. Unexpected end of file.", 256},
    {"<a><b/", "Invalid file contents. Invalid element finishing sequence.", 256},
    {"<a x=\"1", "Invalid file contents. No ending delimiter found.", 256},
    {"<?xml encoding=\"nothing\"?><a/>", "No codec found for encoding nothing.", 0},
  };
  for (const Case& c : cases)
  {
    RXmlItem item;
    int32_t code = -1;
    EXPECT_EQ(ThrownMessage([&] { LoadText(item, c.input); }, &code), c.message) << c.input;
    EXPECT_EQ(code, c.code) << c.input;
    // The zlib-or-plain loader reports the plain attempt's error.
    RMemoryStream stream;
    FillStream(stream, c.input);
    EXPECT_EQ(ThrownMessage([&] { item.LoadFromZlibOrPlainStream(stream); }), c.message) << c.input;
  }
  // What was read before the error stays.
  RXmlItem partial;
  EXPECT_NE(ThrownMessage([&] { LoadText(partial, "<a k=\"v\"><b>x</b><c>"); }), "");
  EXPECT_EQ(Dump(partial), "a k=[v] (b {x};c;)");
}

TEST(RXmlDocumentTest, NestingIsBounded)
{
  auto nested = [](int32_t levels) {
    std::string text;
    for (int32_t i = 0; i < levels; ++i)
      text += "<n>";
    for (int32_t i = 0; i < levels; ++i)
      text += "</n>";
    return text;
  };
  RXmlItem item;
  ASSERT_TRUE(LoadText(item, nested(1024)));
  int32_t depth = 0;
  for (const RXmlItem* i = &item; i->GetSubItemCount() > 0; i = i->GetSubItem(0))
    ++depth;
  EXPECT_EQ(depth, 1023);
  int32_t code = -1;
  EXPECT_EQ(ThrownMessage([&] { LoadText(item, nested(1025)); }, &code),
            "Invalid file contents. Elements are nested too deeply.");
  EXPECT_EQ(code, 256);
}

TEST(RXmlDocumentTest, CodePageDeclarationsDecodeTheFollowingLines)
{
  RXmlItem item;
  ASSERT_TRUE(LoadText(item, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a v=\"\xE9\">\x80</a>"));
  EXPECT_EQ(Units(item.GetAttribute("v", "")), u"\u00e9");
  EXPECT_EQ(Units(item.value), u"\u20ac");
}

TEST(RXmlDocumentTest, ZlibOrPlainStartsAtTheStreamPosition)
{
  RXmlItem tree;
  TreeMaker(7).Fill(tree, 0);
  for (bool zlib : {false, true})
  {
    RMemoryStream stream;
    const std::string prefix = "prefix";
    FillStream(stream, prefix + (zlib ? Compressed(tree) : SaveText(tree, false)));
    stream.Seek(static_cast<int64_t>(prefix.size()), RStream::kFromStart);
    RXmlItem back;
    back.LoadFromZlibOrPlainStream(stream);
    EXPECT_EQ(Dump(back), Dump(tree));
  }
}

TEST(RXmlDocumentTest, WritingRefusesEmptyNamesAndUnknownEncodings)
{
  RXmlItem item;
  item.name = "a";
  AddChild(item, "");
  RMemoryStream stream;
  EXPECT_EQ(ThrownMessage([&] { item.SaveToStream(stream, false, RString("utf-8")); }),
            "XML entity cannot have empty name.");
  EXPECT_EQ(ThrownMessage([&] { item.SaveToStream(stream, true, RString("utf-8")); }),
            "XML entity cannot have empty name.");
  RMemoryStream untouched;
  EXPECT_EQ(ThrownMessage([&] { item.SaveToStream(untouched, false, RString("klingon")); }),
            "No codec found for encoding klingon.");
  EXPECT_EQ(untouched.GetSize(), 0);
}

class RXmlFileTest : public ::testing::Test
{
protected:
  static std::string Read(const std::string& file)
  {
    const Bytes bytes = ReadFileBytes(file);
    return std::string(bytes.begin(), bytes.end());
  }
  TempFolder temp{"rxmlfile"};
  std::string folder = temp.GetPath();
  std::string path = temp.Path("doc.xml");
};

TEST_F(RXmlFileTest, FilesRoundTripAndFailedSavesKeepTheOldFile)
{
  RXmlItem tree;
  TreeMaker(3).Fill(tree, 0);
  tree.SaveToFile(FromUtf8(path), false, RString("utf-8"));
  const std::string saved = Read(path);
  EXPECT_EQ(saved, SaveText(tree, false));
  RXmlItem back;
  back.LoadFromFile(FromUtf8(path));
  EXPECT_EQ(Dump(back), Dump(tree));

  RXmlItem broken;
  broken.name = "broken";
  AddChild(broken, "fine");
  AddChild(broken, "");
  EXPECT_EQ(ThrownMessage([&] { broken.SaveToFile(FromUtf8(path), true, RString("utf-8")); }),
            "XML entity cannot have empty name.");
  EXPECT_EQ(ThrownMessage([&] { broken.SaveToFile(FromUtf8(path), true, RString("nope")); }),
            "No codec found for encoding nope.");
  EXPECT_EQ(Read(path), saved);
  EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);

  int32_t code = -1;
  const std::string missing = folder + "/no/such/doc.xml";
  EXPECT_EQ(ThrownMessage([&] { tree.SaveToFile(FromUtf8(missing), false, RString("utf-8")); }, &code),
            "File \"" + missing +
              "\" could not be created. Make sure there is no write-protected file already existing. No such file or "
              "directory");
  EXPECT_EQ(code, 257);
  EXPECT_EQ(ThrownMessage([&] { back.LoadFromFile(FromUtf8(missing)); }),
            "File \"" + missing + "\" could not be open. Make sure it exists.");

  // An empty file gives an empty item without error.
  std::ofstream(path, std::ios::trunc).close();
  RXmlItem empty;
  empty.name = "n";
  empty.LoadFromFile(FromUtf8(path));
  EXPECT_EQ(Dump(empty), "n");
}

// A stopped background work ends a long load within a few thousand tags and replaces no file;
// the same load on another thread goes on.
TEST_F(RXmlFileTest, OnAStoppedBackgroundWorkALoadEndsAndASaveReplacesNothing)
{
  std::string document = "<r>";
  for (int32_t i = 0; i < 5000; ++i)
    document += "<a/>text";
  document += "</r>";
  RXmlItem tree;
  ASSERT_TRUE(LoadText(tree, "<old/>"));
  tree.SaveToFile(FromUtf8(path), false, RString("utf-8"));
  const std::string saved = Read(path);
  struct Outcome
  {
    std::string load, save;
  };
  auto outcome = std::make_shared<Outcome>();
  const uint64_t work = RRunInBackground(
      [outcome, document, target = FromUtf8(path)] {
        WaitUntil([] { return RBackgroundWorkStopped(); });
        RXmlItem loaded;
        outcome->load = ThrownMessage([&] { LoadText(loaded, document); });
        RXmlItem other;
        other.name = "new";
        outcome->save = ThrownMessage([&] { other.SaveToFile(target, false, RString("utf-8")); });
      },
      [] {});
  RStopBackgroundWork(work);
  ASSERT_TRUE(RWaitForBackgroundWork(5000));
  REventProcessor::Global().DispatchEvents();  // joins the work's thread
  EXPECT_EQ(outcome->load, "The work was stopped.");
  EXPECT_EQ(outcome->save, "The work was stopped.");
  EXPECT_EQ(Read(path), saved);
  EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);
  RXmlItem here;
  ASSERT_TRUE(LoadText(here, document));
  EXPECT_EQ(here.GetSubItemCount(), 5000);
}

TEST(RXmlDocumentTest, ClipboardCarriesAnIndentedDocument)
{
  RXmlItem tree;
  TreeMaker(11).Fill(tree, 0);
  SetClipboardXml(49161, tree);
  RMemoryStream bytes;
  GetClipboardBytes(49161, bytes);
  EXPECT_EQ(StreamText(bytes), SaveText(tree, false));
  RXmlItem back;
  GetClipboardXml(49161, back);
  EXPECT_EQ(Dump(back), Dump(tree));
  EXPECT_EQ(ThrownMessage([&] { GetClipboardXml(1, back); }), "No data present in clipboard. ");
}

// Remembers how far the compressed attempt read before the loader went back to the start.
class FallbackWatchingStream : public RMemoryStream
{
public:
  int32_t Read(void* buffer, int32_t size) override
  {
    const int32_t got = RMemoryStream::Read(buffer, size);
    if (!wentBack)
      readBeforeGoingBack = std::max(readBeforeGoingBack, GetPosition());
    return got;
  }
  void Seek(int64_t offset, int32_t origin) override
  {
    if (origin == kFromStart)
      wentBack = true;
    RMemoryStream::Seek(offset, origin);
  }
  int64_t readBeforeGoingBack = 0;
  bool wentBack = false;
};

TEST(RXmlDocumentTest, ZlibDataIsInflatedOnlyUpToTheBound)
{
  struct Case
  {
    int64_t spaces;
    int64_t bound;
    bool loads;
  };
  // The bomb inflates to 512 MB; the bounded loader stops after a few kB of its input.
  const Case cases[] = {{int64_t(512) << 20, RXmlItem::DefaultInflateLimit, false},
                        {int64_t(512) << 20, 1 << 20, false},
                        {(1 << 20) - 20, 1 << 20, true},
                        {(1 << 20) - 10, 1 << 20, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.spaces);
    const std::vector<uint8_t> bomb = ZlibBomb("<r a=\"1\"><!--", ' ', c.spaces, "--></r>");
    FallbackWatchingStream stream;
    stream.Write(bomb.data(), static_cast<int32_t>(bomb.size()));
    stream.Seek(0, RStream::kFromStart);
    stream.wentBack = false;
    RXmlItem item;
    if (c.loads)
    {
      item.LoadFromZlibOrPlainStream(stream, c.bound);
      EXPECT_EQ(Utf8(item.GetAttribute("a", "")), "1");
      continue;
    }
    // The plain attempt then fails on the zlib bytes, as for any other damaged data.
    EXPECT_THROW(item.LoadFromZlibOrPlainStream(stream, c.bound), RException);
    EXPECT_TRUE(stream.wentBack);
    EXPECT_LT(stream.readBeforeGoingBack, c.bound / 512 + (16 << 10)) << bomb.size();
  }
}

TEST(RXmlDocumentTest, HostileDocumentsAreRefusedWithinMemoryAndTime)
{
  struct Case
  {
    const char* what;
    std::string prefix;
    std::string unit;
    int64_t repeats;
    std::string suffix;
  };
  // Each inflates to about 30 MB, within the default inflate bound, from some ten kB.
  const Case cases[] = {
    {"empty elements", "<r>", "<a/>", 8'000'000, "</r>"},
    {"attributes of one tag", "<r", " a=\"\"", 6'000'000, "/>"},
    {"elements with attributes", "<r>", "<a b=\"1\" c=\"2\"/>", 1'900'000, "</r>"},
    {"text of one line", "<r>", "x", 30'000'000, "</r>"},
    {"texts of elements", "<r>", "<a>x y</a>\n", 2'800'000, "</r>"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> bomb = ZlibBomb(c.prefix, c.unit, c.repeats, c.suffix);
    RMemoryStream stream;
    stream.Write(bomb.data(), static_cast<int32_t>(bomb.size()));
    stream.Seek(0, RStream::kFromStart);
    RXmlItem item;
    const HeldMemory held;
    const auto started = ProcessorTime();
    EXPECT_THROW(item.LoadFromZlibOrPlainStream(stream), RException);
    const double seconds = std::chrono::duration<double>(ProcessorTime() - started).count();
    item.ClearContent();
    EXPECT_LT(held.Bytes(), int64_t(64) << 20);
    EXPECT_LT(seconds, kSanitizedBuild ? 3.0 : 1.0);
    std::printf("%s: %zu bytes, held %.1f MB, %.2f s\n", c.what, bomb.size(), double(held.Bytes()) / (1 << 20),
                seconds);
  }
}

TEST(RXmlDocumentTest, LargeOrdinaryDocumentsStillLoad)
{
  // A bank of 20,000 presets of a few attributes and a hexadecimal text each: far more than
  // any product file holds.
  std::string text = "<bank>";
  for (int32_t i = 0; i < 20'000; ++i)
    text += "<preset name=\"p" + std::to_string(i) + "\" compressed=\"1\">" + std::string(200, 'A') + "</preset>\n";
  text += "</bank>";
  RMemoryStream stream;
  FillStream(stream, text);
  RXmlItem item;
  item.LoadFromZlibOrPlainStream(stream);
  EXPECT_EQ(item.GetSubItemCount(), 20'000);
  EXPECT_EQ(item.GetSubItem(19'999)->GetText().GetLength(), 200);
}
