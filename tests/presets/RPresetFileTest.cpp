/*
 * Checks listing, compressing, expanding, merging and naming presets in element trees, and then
 * reading, merging and writing preset files on disk. The in-memory tests parse short markup, run
 * one operation and compare the Dump text of the result with an expected string. The on-disk tests
 * write dest.xml and source.xml as plain bytes, call the preset functions on them, and compare the
 * destination's bytes afterwards. Failures are expected as RException, so those tests look at the
 * thrown message, or at its absence, as well as at the tree or file left behind.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "io/RFile.h"
#include "io/RMemoryStream.h"
#include "presets/RPresetFile.h"
#include "tests/presets/PresetTestSupport.h"
#include "values/RSharedContentData.h"

namespace
{
// Covers the shapes compression has to carry over: escaped text, mixed content, nested folders and
// an empty name. It holds five presets, but CollectPresets lists only four, because it does not go
// into "other".
const char* const kSample =
  "<root LastOnlineExchange=\"x\">"
  "<preset name=\"Drums\" gain=\"-3\" mode=\"2\"><band q=\"1\">low &amp; wide</band><band q=\"2\"/>text</preset>"
  "<Directory Name=\"Live\"><preset name=\"Stage\" a=\"1\"><x/></preset>"
  "<Directory Name=\"Deep\"><preset name=\"Bottom\"/></Directory></Directory>"
  "<preset name=\"\" b=\"2\"/>"
  "<other><preset name=\"Hidden\"/></other>"
  "</root>";

// Two digits stand for one byte, so an odd length fails. The empty text is ruled out on its own,
// since it holds no wrong digit and would otherwise pass.
bool IsUpperHex(const RString& text)
{
  const std::string bytes = Utf8(text);
  return !bytes.empty() && bytes.size() % 2 == 0 &&
         bytes.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}
}  // namespace

// P and S come first although folder F precedes them in the markup, and the upper-case PRESET tag
// counts too. F then gives its own Q and Q2 before G's R, although G stands between them, and H
// gives T last.
TEST(RPresetFileTest, PresetOrderIsOwnPresetsThenFoldersDepthFirst)
{
  RXmlItem tree;
  Parse(tree,
        "<r><Directory Name=\"F\"><preset name=\"Q\"/><Directory Name=\"G\"><preset name=\"R\"/></Directory>"
        "<preset name=\"Q2\"/></Directory><preset name=\"P\"/><PRESET name=\"S\"/><Directory Name=\"H\">"
        "<preset name=\"T\"/></Directory><other><preset name=\"no\"/></other></r>");
  RPresetList list;
  CollectPresets(&tree, list);
  EXPECT_EQ(PresetNames(list), "P S Q Q2 R T");
}

TEST(RPresetFileTest, CompressedPresetsExpandToTheOriginalElements)
{
  RXmlItem original;
  Parse(original, kSample);
  RXmlItem tree;
  // Compression changes the tree in place, so it runs on a copy and the original stays available
  // for comparison.
  tree = original;
  EXPECT_EQ(CompressPresets(tree), 5);  // the one below "other" is a preset too

  RPresetList before, after;
  CollectPresets(&original, before);
  CollectPresets(&tree, after);
  // Fatal on purpose: the loop uses one index for both lists.
  ASSERT_EQ(after.GetCount(), before.GetCount());
  for (int32_t i = 0; i < after.GetCount(); ++i)
  {
    const RXmlItem& compressed = *after[i];
    // Only the name and the compressed flag stay on the element. Other attributes, such as gain
    // and mode of Drums, travel inside the hexadecimal text.
    ASSERT_EQ(compressed.GetAttributeCount(), 2);
    EXPECT_EQ(compressed.GetAttribute("compressed", RString()), RString("1"));
    // The two defaults differ so that a name missing on both sides shows up as a mismatch instead
    // of comparing equal.
    EXPECT_EQ(compressed.GetAttribute("name", RString("-")), before[i]->GetAttribute("name", RString("+")));
    EXPECT_EQ(compressed.GetSubItemCount(), 0);
    EXPECT_TRUE(IsUpperHex(compressed.value));
    EXPECT_EQ(Utf8(compressed.value).substr(0, 4), "78DA");  // zlib header of level 9
    RXmlItem expanded;
    ExpandPreset(compressed, expanded);
    EXPECT_EQ(Dump(expanded), Dump(*before[i]));
  }
  // The file form reads back to the same tree, and a second pass changes nothing.
  RXmlItem again;
  Parse(again, SaveText(tree, false));
  EXPECT_EQ(Dump(again), Dump(tree));
  // Presets that already carry the attribute are skipped. Compressing them again would wrap the
  // hexadecimal text in another layer.
  EXPECT_EQ(CompressPresets(again), 0);
  EXPECT_EQ(Dump(again), Dump(tree));
  EXPECT_EQ(tree.GetAttribute("LastOnlineExchange", RString()), RString("x"));
}

// A zero result does not mean an untouched tree. In the second row A is compressed, the unnamed
// preset then stops the pass, B stays plain, and the count is still 0. The third row also gives 0,
// as its only preset is compressed already.
TEST(RPresetFileTest, APresetWithoutNameEndsCompressionWithZero)
{
  struct Case
  {
    const char* markup;
    // Listed in CollectPresets order and separated by spaces; an empty string means that no plain
    // preset is left.
    const char* plainAfter;  // names of presets still plain, "-" for unnamed
  };
  const Case cases[] = {
    {"<preset><preset value=\"1\"/><preset value=\"2\"/></preset>", "- -"},
    {"<r><preset name=\"A\"/><preset value=\"1\"/><preset name=\"B\"/></r>", "- B"},
    {"<r><preset name=\"A\" compressed=\"1\">00</preset></r>", ""},
  };
  for (const Case& c : cases)
  {
    RXmlItem tree;
    Parse(tree, c.markup);
    EXPECT_EQ(CompressPresets(tree), 0) << c.markup;
    RPresetList list, plain;
    CollectPresets(&tree, list);
    for (RXmlItem* preset : list)
      if (!preset->HasAttribute("compressed"))
        plain.Add(preset);
    EXPECT_EQ(PresetNames(plain), c.plainAfter) << c.markup;
    EXPECT_EQ(tree.GetAttributeCount(), 0) << "the root is never compressed";
  }
}

// The presence of the attribute decides, not its value, so "0" is expanded like "1". The content
// may be the hexadecimal text of plain XML as well as of zlib data. A broken stream, empty content
// and non-hexadecimal digits each raise an RException.
TEST(RPresetFileTest, CompressedContentReadsWhateverItsFlagValueOrDataForm)
{
  const std::string plainXml = "<?xml version=\"1.0\"?><preset name=\"P\" k=\"v\"><c/></preset>";
  std::string hex;
  // The unsigned type keeps the shifted value within 0 to 15, a valid index into digits. For
  // example '<' is 0x3C and becomes "3C".
  for (unsigned char byte : plainXml)
  {
    static const char digits[] = "0123456789ABCDEF";
    hex.push_back(digits[byte >> 4]);
    hex.push_back(digits[byte & 15]);
  }
  struct Case
  {
    std::string markup;
    std::string expected;  // Dump of the expanded element; empty: an RException
  };
  const Case cases[] = {
    {"<preset name=\"P\" compressed=\"0\">" + hex + "</preset>", "preset k=[v] name=[P] (c;)"},
    {"<preset name=\"P\" compressed=\"1\">" + hex + "</preset>", "preset k=[v] name=[P] (c;)"},
    {"<preset name=\"P\" compressed=\"1\">78DA0000</preset>", ""},
    {"<preset name=\"P\" compressed=\"1\"></preset>", ""},
    {"<preset name=\"P\" compressed=\"1\">zz</preset>", ""},
  };
  for (const Case& c : cases)
  {
    RXmlItem preset;
    Parse(preset, c.markup);
    RXmlItem expanded;
    bool thrown = false;
    try
    {
      ExpandPreset(preset, expanded);
    }
    catch (const RException&)
    {
      thrown = true;
    }
    // If a row that should expand throws instead, expanded stays empty and the Dump comparison
    // reports it.
    if (c.expected.empty())
      EXPECT_TRUE(thrown) << c.markup;
    else
      EXPECT_EQ(Dump(expanded), c.expected) << c.markup;
  }
}

// Names match without regard to case, for presets and folders alike. Only names the destination
// had before the merge block an addition, so both source presets called B arrive in the first row.
// A folder that matches takes in the missing presets but not the source folder's attributes, as
// x="y" in the third row shows.
TEST(RPresetFileTest, MergeAddsOnlyMissingNamesAndMarksThem)
{
  struct Case
  {
    const char* destination;
    const char* source;
    // Written as ExchangeIndex on each added preset, replacing a value it brought along: the 9 in
    // the fourth row becomes 7. Presets already in the destination are not marked.
    int32_t index;
    // Counts presets, not folders: the fourth row brings in folders G and H with one preset each
    // and gives 2.
    int32_t added;
    const char* result;  // Dump of the destination afterwards
  };
  const Case cases[] = {
    {"<r><preset name=\"A\" v=\"1\"/></r>", "<r><preset name=\"B\" v=\"2\"/><preset name=\"B\" v=\"3\"/></r>", 4, 2,
     "r (preset name=[A] v=[1];preset ExchangeIndex=[4] name=[B] v=[2];preset ExchangeIndex=[4] name=[B] v=[3];)"},
    {"<r><preset name=\"Bass\" v=\"1\"/></r>", "<r><preset name=\"BASS\" v=\"2\"/></r>", 1, 0,
     "r (preset name=[Bass] v=[1];)"},
    {"<r><Directory Name=\"F\"><preset name=\"A\"/></Directory><preset name=\"Z\"/></r>",
     "<r><Directory Name=\"f\" x=\"y\"><preset name=\"a\"/><preset name=\"B\"/></Directory></r>", 0, 1,
     "r (Directory Name=[F] (preset name=[A];preset ExchangeIndex=[0] name=[B];);preset name=[Z];)"},
    {"<r><Directory Name=\"F\"/><preset name=\"Z\"/></r>",
     "<r><Directory Name=\"G\"><preset name=\"A\" ExchangeIndex=\"9\"/><Directory Name=\"H\"><preset "
     "name=\"B\"/></Directory></Directory></r>",
     7, 2,
     "r (Directory Name=[F];preset name=[Z];Directory Name=[G] (preset ExchangeIndex=[7] name=[A];Directory "
     "Name=[H] (preset ExchangeIndex=[7] name=[B];););)"},
    {"<r><preset name=\"A\"/></r>", "<r/>", 3, 0, "r (preset name=[A];)"},
    {"<r/>", "<r><preset name=\"C\" compressed=\"1\">00</preset></r>", 2, 1,
     "r (preset compressed=[1] ExchangeIndex=[2] name=[C] {00};)"},
  };
  for (const Case& c : cases)
  {
    RXmlItem destination, source;
    Parse(destination, c.destination);
    Parse(source, c.source);
    EXPECT_EQ(MergePresetTrees(destination, source, c.index), c.added) << c.source;
    EXPECT_EQ(Dump(destination), c.result) << c.source;
    ExpectLinked(destination);
  }
}

// A missing name is an error on either side: the first and third rows lack it in the destination,
// the second in the source. An empty message, meaning nothing was thrown, fails the check too.
TEST(RPresetFileTest, MergeOfUnnamedPresetsOrFoldersNamesTheMissingAttribute)
{
  const std::pair<const char*, const char*> cases[] = {
    {"<r><preset v=\"1\"/></r>", "<r><preset name=\"A\"/></r>"},
    {"<r/>", "<r><preset v=\"1\"/></r>"},
    {"<r><Directory/></r>", "<r><Directory Name=\"F\"/></r>"},
  };
  for (const auto& [destinationMarkup, sourceMarkup] : cases)
  {
    RXmlItem destination, source;
    Parse(destination, destinationMarkup);
    Parse(source, sourceMarkup);
    const std::string message = ThrownMessage([&] { MergePresetTrees(destination, source, 0); });
    EXPECT_TRUE(message == "Could not find required attribute (name)." ||
                message == "Could not find required attribute (Name).")
      << message;
  }
}

// An empty name and a missing one differ: the first succeeds with a substitute text, the second
// returns false.
TEST(RPresetFileTest, DisplayNameIsTheNameAsSingleLineText)
{
  const std::pair<const char*, const char*> cases[] = {
    {"<preset name=\"Warm pad\"/>", "Warm pad"},
    {"<preset name=\"\"/>", "Unnamed preset"},
    {"<preset value=\"1\"/>", nullptr},
  };
  for (const auto& [markup, expected] : cases)
  {
    RXmlItem preset;
    Parse(preset, markup);
    // Starting from a known text and flag value shows that a refused call leaves both as they
    // were.
    RSharedContentData content("before", 8);
    EXPECT_EQ(GetPresetDisplayName(preset, content, nullptr), expected != nullptr) << markup;
    EXPECT_EQ(content.GetText(), RString(expected ? expected : "before")) << markup;
    EXPECT_EQ(content.GetTextFlags(), expected ? 24 : 8) << markup;
  }
}

// Gives the two paths as RString for the preset functions; the tests reach the same files through
// Path to handle raw bytes.
class RPresetFileOnDiskTest : public TempHomeTest
{
protected:
  RString Destination() const { return PathText("dest.xml"); }
  RString Source() const { return PathText("source.xml"); }
};

TEST_F(RPresetFileOnDiskTest, MergedFilesWriteOnlyWhenSomethingArrives)
{
  const std::string destination =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>\n\t<preset name=\"A\" v=\"1\"/>\n</r>\n";
  WriteTextFile(Path("dest.xml"), destination);
  WriteTextFile(Path("source.xml"), "<r><preset name=\"a\"/></r>");
  EXPECT_EQ(MergePresetFiles(Destination(), Source(), 0), 0);
  EXPECT_EQ(ReadTextFile(Path("dest.xml")), destination);

  WriteTextFile(Path("source.xml"), "<r><preset name=\"B\"><c/></preset></r>");
  // The new preset goes after the existing one, carries index 5, and is indented by one tab per
  // level like the rest.
  EXPECT_EQ(MergePresetFiles(Destination(), Source(), 5), 1);
  EXPECT_EQ(ReadTextFile(Path("dest.xml")),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>\n\t<preset name=\"A\" v=\"1\"/>\n"
            "\t<preset ExchangeIndex=\"5\" name=\"B\">\n\t\t<c/>\n\t</preset>\n</r>\n");
}

// What WritePresetFile writes, LoadPresetFile reads: a tree past the reader's bound, by its
// cost or by the length of its text, is refused, and the old file stays.
TEST_F(RPresetFileOnDiskTest, ATreeItsReaderWouldRefuseIsNotWritten)
{
  // Each of these helpers returns a builder that runs later, from the case table. The count is
  // captured by value because the helper's parameter is gone by then.
  const auto elements = [](int32_t count) {
    return [count](RXmlItem& tree) {
      RXmlItem* preset = AddChild(tree, "preset");
      preset->SetAttribute("name", "many");
      for (int32_t i = 0; i < count; ++i)
        AddChild(*preset, "a");
    };
  };
  const auto longNames = [](int32_t count) {
    return [count](RXmlItem& tree) {
      // A text of its own: a literal's text is borrowed.
      const RString name = RString::FromText(std::string(1000, 'n').c_str());
      for (int32_t i = 0; i < count; ++i)
        AddChild(tree, "")->name = name;
    };
  };
  // Quotes have to be escaped inside a quoted attribute, so the file's text grows to several times
  // the value's length. This reaches the length bound with a single preset.
  const auto quotes = [](int32_t count) {
    return [count](RXmlItem& tree) {
      RXmlItem* preset = AddChild(tree, "preset");
      preset->SetAttribute("name", "quoted");
      preset->SetAttribute("v", RString::FromText(std::string(size_t(count), '"').c_str()));
    };
  };
  struct Case
  {
    const char* what;
    std::function<void(RXmlItem&)> build;
    bool written;
  };
  // The rows come in pairs on either side of a bound, so changing the reader's limits means
  // choosing these counts anew.
  const Case cases[] = {
      {"340,000 elements", elements(340'000), true},
      {"360,000 elements", elements(360'000), false},
      {"30,000 names of 1,000 letters", longNames(30'000), true},
      {"34,000 names of 1,000 letters", longNames(34'000), false},
      {"5 million quotes", quotes(5'000'000), true},
      {"6 million quotes", quotes(6'000'000), false},
  };
  const std::string old = "<r><preset name=\"Old\"/></r>";
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    WriteTextFile(Path("dest.xml"), old);
    {
      // The inner scope releases the large tree before the file is read back into another one.
      RXmlItem tree;
      tree.name = "r";
      c.build(tree);
      const std::string message = ThrownMessage([&] { WritePresetFile(Destination(), tree); });
      EXPECT_EQ(message.empty(), c.written) << message;
    }
    RXmlItem read;
    // Must succeed in every row: the file holds either the new tree or, after a refusal, the old
    // one.
    EXPECT_EQ(ThrownMessage([&] { LoadPresetFile(Destination(), read); }), "");
    if (!c.written)
    {
      EXPECT_TRUE(ReadTextFile(Path("dest.xml")) == old);
    }
  }
}

// An existing but empty file counts as Unreadable, not Missing. The source is valid in every row,
// so the merge fails because of the destination alone, and it must not create a file that was
// absent.
TEST_F(RPresetFileOnDiskTest, AMissingOrUnreadableDestinationIsNeverWritten)
{
  WriteTextFile(Path("source.xml"), "<r><preset name=\"B\"/></r>");
  const std::string garbage = "<r><preset name=\"A\"></r";
  struct Case
  {
    const char* contents;  // null: no file
    RPresetFileState state;
  };
  const Case cases[] = {{nullptr, RPresetFileState::Missing}, {garbage.c_str(), RPresetFileState::Unreadable},
                        {"", RPresetFileState::Unreadable}, {"\x78\xDA\x01\x02", RPresetFileState::Unreadable}};
  for (const Case& c : cases)
  {
    // Removing a file that does not exist is no error here, which the first round relies on.
    std::filesystem::remove(Path("dest.xml"));
    if (c.contents)
      WriteTextFile(Path("dest.xml"), c.contents);
    EXPECT_FALSE(ThrownMessage([&] { MergePresetFiles(Destination(), Source(), 0); }).empty());
    RXmlItem tree;
    tree.name = "kept";
    EXPECT_EQ(ReadPresetFile(Destination(), tree), c.state);
    if (c.contents)
      EXPECT_EQ(ReadTextFile(Path("dest.xml")), c.contents);
    else
      EXPECT_FALSE(std::filesystem::exists(Path("dest.xml")));
  }
}

// A writer that dies (file size limit reached: killed, or told the disk is full) after
// starting the temporary file leaves the old file whole.
TEST_F(RPresetFileOnDiskTest, AWriteThatDiesBeforeTheMoveKeepsTheOldFile)
{
  const std::string old = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>\n\t<preset name=\"Old\"/>\n</r>\n";
  for (bool killed : {true, false})
  {
    WriteTextFile(Path("dest.xml"), old);
    // The size limit and the signal setting belong to a process, so a child takes them and the
    // test process keeps its own. The child leaves through _exit, so it never runs the fixture's
    // teardown or the test reporting.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
      ::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
      RXmlItem tree;
      tree.name = "r";
      // Each preset takes at least 18 bytes as text, so 2,000 of them need over 36,000 bytes, far
      // beyond the limit of 4,096.
      for (int i = 0; i < 2000; ++i)
        AddChild(tree, "preset")->SetAttribute("name", RString::FromInteger(i));
      const rlimit limit{4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      try
      {
        WritePresetFile(Destination(), tree);
      }
      catch (const RException&)
      {
        ::_exit(3);
      }
      ::_exit(0);
    }
    int status = 0;
    // With the default action the signal kills the child. With the signal ignored the write fails
    // with an error instead, which must surface as an RException and so as exit code 3; code 0
    // would mean the write went through.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (killed)
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    else
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    EXPECT_EQ(ReadTextFile(Path("dest.xml")), old);
    RXmlItem tree;
    EXPECT_EQ(ReadPresetFile(Destination(), tree), RPresetFileState::Read);
    // The next write goes through over whatever the dead one left.
    WritePresetFile(Destination(), tree);
    // The bytes match because the old text is already in the writer's own form, with its
    // declaration, tab indentation and final line break. Changing the output format means changing
    // that text as well.
    EXPECT_EQ(ReadTextFile(Path("dest.xml")), old);
  }
}
