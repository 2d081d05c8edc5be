// The HTML documentation export: pages with hostile names and texts checked by an HTML
// parser, the images folder, picture names and the screenshot shortcut.

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "DialogTestSupport.h"
#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "controls/caption/RCaptionButtonRow.h"
#include "dialogs/RDialogHooks.h"
#include "dialogs/help/RDocumentationExport.h"
#include "foundation/RException.h"
#include "foundation/RUtf8.h"
#include "io/RFile.h"
#include "io/RXmlItem.h"
#include "support/FullFileSystem.h"

namespace {

// Parses the page with Python's html.parser: the standard elements must nest, every picture
// must exist, and each expected text must appear literally in the page's text.
const char* const Checker = R"(import sys, html.parser, os, urllib.parse
page = sys.argv[1]
expected = [a.encode('utf-8', 'surrogateescape').decode('utf-8') for a in sys.argv[2:]]
raw = open(page, 'rb').read()
text = raw.decode('utf-8')
tracked = {'html', 'head', 'title', 'body', 'span', 'h1', 'h2', 'h3', 'p', 'ul', 'li', 'div', 'b', 'i'}
errors = []
class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.data, self.images = [], [], []
    def handle_starttag(self, tag, attrs):
        if tag == 'img':
            self.images.append(dict(attrs).get('src'))
        elif tag in tracked:
            self.stack.append(tag)
    def handle_startendtag(self, tag, attrs):
        if tag == 'img':
            self.images.append(dict(attrs).get('src'))
    def handle_endtag(self, tag):
        if tag in tracked:
            if not self.stack or self.stack[-1] != tag:
                errors.append('misnested </%s> in %s' % (tag, self.stack))
            else:
                self.stack.pop()
        else:
            errors.append('stray </%s>' % tag)
    def handle_data(self, data):
        self.data.append(data)
p = Page()
p.feed(text)
p.close()
if p.stack:
    errors.append('unclosed %s' % p.stack)
if 'charset=utf-8' not in text or 'encoding="utf-8"' not in text:
    errors.append('no utf-8 declaration')
shown = ''.join(p.data)
for e in expected:
    if e not in shown:
        errors.append('missing text %r' % e)
for src in p.images:
    if not os.path.isfile(os.path.join(os.path.dirname(page), urllib.parse.unquote(src))):
        errors.append('missing picture %r' % src)
print('\n'.join(errors) if errors else 'OK')
)";

// Makes one shell word of the text. Inside single quotes the shell leaves <, & and " alone, so
// just the single quote needs care: it closes the word, adds an escaped quote and opens it again,
// and it's becomes 'it'\''s'.
std::string Quote(const std::string& text)
{
  std::string out = "'";
  for (char c : text)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Reads in binary so the bytes can be compared exactly. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string ReadText(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// UTF-8 never takes fewer bytes than UTF-16 takes units, so one unit per byte is enough room: "ü"
// is two bytes but one unit. The extra zeroed unit ends the string.
RString U(const char* utf8)
{
  std::vector<char16_t> units(std::strlen(utf8) + 1, u'\0');
  Utf8Decode(reinterpret_cast<const uint8_t*>(utf8), int32_t(std::strlen(utf8)), units.data());
  return RString(units.data());
}

// A control of a described kind: its usage text and lines as the help item gives them.
class RKindControl : public RControl
{
public:
  RKindControl(RControl* parent, const RString& name, const RString& kind) : RControl(parent, name), kind(kind)
  {
    controlType = ControlTypeButton;
  }
  // The kind goes in as plain text, while the usage text and the lines are help markup with
  // entities and tags already in them. The page must therefore escape the first and translate the
  // others; both end up readable, as "List <box>" and "Drag <moves>." in the first test.
  void StoreHelpInfo(RXmlItem& item) override
  {
    RControl::StoreHelpInfo(item);
    item.SetAttribute(RString("controlname"), kind);
    item.SetAttribute(RString("control"), U("Lists items &amp; <b>more</b>."));
    for (const char* line : {"Click selects.", "Drag &lt;moves&gt;."})
    {
      auto* child = new RXmlItem;
      child->name = RString("controlitem");
      child->value = U(line);
      item.AppendChild(child);
    }
  }
  RString kind;
};

// Each test gets its own folder, which holds the checker script beside the exported pages. Tests
// that count files there must allow for the script.
class RDocumentationExport : public RDialogTest
{
protected:
  void SetUp() override
  {
    RDialogTest::SetUp();
    InstallDialogHooks();
    // The temporary stream is closed at the end of this statement, so the script is completely on
    // disk before Check runs it.
    std::ofstream(folder.Path("check.py")) << Checker;
  }
  void TearDown() override
  {
    // The static hooks, the file chooser and the settings outlive the test object. Left set, a
    // chooser or screenshot folder from one test would still be in force in the next. The base
    // class comes last because windows is still used here.
    windows->askQuestion = nullptr;
    windows->showHelpWindow = nullptr;
    RCaptionButtonRow::exportDocumentation = nullptr;
    RCaptionButtonRow::saveWindowScreenshot = nullptr;
    ChooseDocumentationFile = nullptr;
    DocumentationSettings = RDocumentationSettings();
    RDialogTest::TearDown();
  }
  // "OK" or the checker's complaints.
  std::string Check(const std::string& page, const std::vector<std::string>& expected)
  {
    // The page path and every expected text are quoted separately, so each reaches the script as
    // one argument, whatever characters it has.
    std::string command = "python3 ";
    command.append(Quote(folder.Path("check.py"))).append(" ").append(Quote(page));
    for (const std::string& e : expected)
      command.append(" ").append(Quote(e));
    // Python's error output joins the result, so a traceback or a missing interpreter appears in
    // the failed comparison. If the pipe cannot be opened the result stays empty, which is not
    // "OK" either.
    command.append(" 2>&1");
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
      char buffer[512];
      while (fgets(buffer, sizeof buffer, pipe))
        out += buffer;
      pclose(pipe);
    }
    // The script's print ends with a newline, which would spoil the comparison with "OK".
    while (!out.empty() && out.back() == '\n')
      out.pop_back();
    return out;
  }
  RString PagePath(const char* name) { return RString::FromText(folder.Path(name).c_str()); }
  TempFolder folder{"kelvane-docexport"};
};

// The names carry <, &, quotes and non-ASCII letters through three encodings: HTML text, attribute
// values and picture file names. The checker decodes the page as a parser does, so a <box> written
// unescaped would be taken for a tag and reported as missing text.
TEST_F(RDocumentationExport, APageWithHostileNamesAndTextsIsValidHtmlAndShowsThemLiterally)
{
  window->name = U("Main <&\"> wïndow");
  auto* load = Place(new RButton(window.get(), U("Load <&\" ü"), RSharedContentData(RString("Load"), 24)), 10, 10, 80, 24);
  // The img tag inside the name stands for the control's picture. The heading is expected to show
  // that picture, and the paragraph the words "the button" in its place.
  load->SetHelp(RString("<name><img icon=right> button</name> loads next preset."));
  auto* note = Place(new RStatic(window.get(), U("Note \"5 < 6\" & ä"), RSharedContentData(RString("n"), 24)), 10, 40, 120, 20);
  // Mixes entities with a bare < and & that start no tag; both forms must show as the plain
  // character.
  note->SetHelp(U("<name>Note &lt;tag&gt;</name> values &lt; 5 &amp; \"quoted\" — 日本 <b>bold</b> a < b & c"));
  auto* tiny = Place(new RStatic(window.get(), RString("tiny"), RSharedContentData(RString("t"), 24)), 140, 40, 5, 5);
  tiny->SetHelp(RString("<name>Dot</name> is small."));
  // Two controls share one kind, so that the count further down can tell a description per kind
  // from a description per control.
  Place(new RKindControl(window.get(), RString("list1"), U("List <box> & \"co\"")), 10, 70, 60, 40);
  Place(new RKindControl(window.get(), RString("list2"), U("List <box> & \"co\"")), 80, 70, 60, 40);
  window->Invalidate();
  Pump();
  // The space in the page name also puts the quoting of the checker command to use.
  const RString page = PagePath("page one.htm");
  WriteDocumentation(window.get(), page);
  const std::string html = ReadText(folder.Path("page one.htm"));
  // The parser joins the text across tags, so "Lists items & more." matches although "more" is in
  // a b element. The leading space in " loads next preset." is what follows the closed name span.
  EXPECT_EQ(Check(folder.Path("page one.htm"),
                  {"Main <&\"> wïndow", " loads next preset.", "the button", "Note <tag>",
                   "values < 5 & \"quoted\" — 日本 ", "bold", " a < b & c", "List <box> & \"co\"",
                   "Lists items & more.", "Drag <moves>.", "Control specification"}),
            "OK");
  // The button's picture stands in its heading; the kind is described once.
  EXPECT_NE(html.find("<h3><img src=\"images/Main%20%3C%26%22%3E%20w%C3%AFndow_Load%20%3C%26%22%20%C3%BC.png\" /> button</h3>"), std::string::npos)
      << html;
  EXPECT_NE(html.find("<p><span class=\"name\">the button</span> loads next preset.</p>"), std::string::npos);
  // The picture name is the window name, an underscore and the control name. In src its UTF-8
  // bytes are percent-encoded: the space becomes %20, < becomes %3C and ï, two bytes, becomes
  // %C3%AF. The checker decodes this again to look for the file.
  EXPECT_NE(html.find("<h3><img src=\"images/Main%20%3C%26%22%3E%20w%C3%AFndow_tiny.png\" />Dot</h3>"), std::string::npos) << html;
  // Counts the word wherever it stands in the page, so a second mention outside the kind's own
  // description would fail the test too.
  size_t kinds = 0;
  for (size_t at = html.find("controltypeinfo"); at != std::string::npos; at = html.find("controltypeinfo", at + 1))
    ++kinds;
  EXPECT_EQ(kinds, 1u);
  EXPECT_TRUE(RFile::DirectoryExists(PagePath("images/controls")));
}

// The dialog holds a control with a kind, just as the main window does in the test above, but it
// has an owner. Its page must then leave out the kinds and still show the help text set on the
// control itself.
TEST_F(RDocumentationExport, AnOwnedDialogHasNoControlSpecification)
{
  RTestWindow dialog(150, 150, 200, 100, window.get());
  Place(new RKindControl(&dialog, RString("list"), RString("List")), 10, 30, 60, 40)->SetHelp(RString("A list."));
  dialog.ShowWindow();
  Pump();
  WriteDocumentation(&dialog, PagePath("dialog.htm"));
  const std::string html = ReadText(folder.Path("dialog.htm"));
  EXPECT_EQ(html.find("Control specification"), std::string::npos);
  EXPECT_EQ(html.find("controltypeinfo"), std::string::npos);
  EXPECT_EQ(Check(folder.Path("dialog.htm"), {"A list."}), "OK");
}

// The images folder here belongs to the user, so the export has to pass it over and make images1.
// The later rounds find images1 from the first round, and must empty and reuse it instead of going
// on to images2.
TEST_F(RDocumentationExport, TheImagesFolderIsEmptiedOnlyWhenTheExportMadeIt)
{
  Place(new RStatic(window.get(), RString("s"), RSharedContentData(RString("s"), 24)), 10, 10, 40, 20)
      ->SetHelp(RString("<name>S</name> text."));
  Pump();
  ::mkdir(folder.Path("images").c_str(), 0755);
  std::ofstream(folder.Path("images/mine.txt")) << "keep";
  struct Case
  {
    const char* stale;  // placed before the export
    const char* used;
  };
  // The order matters: the first round has no stale file because images1 does not exist until its
  // export has run.
  for (const Case& c : {Case{nullptr, "images1"}, Case{"images1/stale.png", "images1"}, Case{"images1/x.png", "images1"}})
  {
    if (c.stale)
      std::ofstream(folder.Path(c.stale)) << "old";
    WriteDocumentation(window.get(), PagePath("page.htm"));
    const std::string html = ReadText(folder.Path("page.htm"));
    EXPECT_NE(html.find(std::string("src=\"") + c.used + "/window_s.png\""), std::string::npos) << html;
    if (c.stale)
    {
      EXPECT_FALSE(FileExists(PagePath(c.stale))) << c.stale;
    }
    EXPECT_EQ(ReadText(folder.Path("images/mine.txt")), "keep");
    EXPECT_EQ(Check(folder.Path("page.htm"), {"text."}), "OK");
  }
}

// The page already exists on a tiny disk and the new one cannot fit. The error must reach the
// caller, and the old page must survive byte for byte.
TEST_F(RDocumentationExport, APageThatDoesNotFitOnTheDiskIsReportedAndTheOldPageKept)
{
  FullFileSystem disk(256);
  // Mounting may not be possible where the tests run; the test is then skipped with the reason,
  // not failed.
  if (!disk.IsMounted())
    GTEST_SKIP() << "no small file system of our own: " << disk.Reason();
  Place(new RStatic(window.get(), RString("s"), RSharedContentData(RString("s"), 24)), 10, 10, 40, 20)
      ->SetHelp(RString("<name>S</name> text."));
  Pump();
  const std::string page = disk.Path("page.htm");
  const std::string old = "<html>the old page</html>\n";
  std::ofstream(page, std::ios::binary) << old;
  // More text than the disk holds, from a file elsewhere.
  std::ofstream(folder.Path("intro.htm"), std::ios::binary) << std::string(400000, 'i');
  // The 400000 bytes of the intro file are meant to make the page outgrow the disk. TearDown
  // resets this setting.
  DocumentationSettings.introFile = PagePath("intro.htm");
  // Stays empty when nothing is thrown, so a missing error fails the comparison below as well.
  std::string message;
  try
  {
    WriteDocumentation(window.get(), RString::FromText(page.c_str()));
  }
  catch (const RException& e)
  {
    message = Utf8(e.GetMessage());
  }
  EXPECT_EQ(message, "Error writing to file \"" + page + "\". Probably disk full. No space left on device");
  const std::string kept = ReadText(page);
  // Compared inside EXPECT_TRUE so that a failure prints the size, not the whole contents of a
  // possibly very large page.
  EXPECT_TRUE(kept == old) << "the page now holds " << kept.size() << " bytes";
  EXPECT_FALSE(FileExists(RString::FromText((page + ".tmp").c_str())));
}

TEST_F(RDocumentationExport, WithEveryImagesFolderTakenTheErrorNamesThePath)
{
  Place(new RStatic(window.get(), RString("s"), RSharedContentData(RString("s"), 24)), 10, 10, 40, 20)
      ->SetHelp(RString("<name>S</name> text."));
  Pump();
  // Takes images and images1 to images99, a hundred names in all. The folders are empty, but the
  // export did not make them, so it may not use them. The error names the last one, images99.
  for (int32_t n = 0; n < 100; ++n)
    ::mkdir(folder.Path(n == 0 ? std::string("images") : "images" + std::to_string(n)).c_str(), 0755);
  try
  {
    WriteDocumentation(window.get(), PagePath("page.htm"));
    // Without this line an export that threw nothing would pass the test unnoticed.
    ADD_FAILURE() << "no error";
  }
  catch (const RException& e)
  {
    EXPECT_EQ(Utf8(e.GetMessage()), "Could not create path \"" + folder.Path("images99") + "\".");
  }
}

TEST_F(RDocumentationExport, PictureNamesFitTheFileSystemAndDoNotOverwrite)
{
  // Both long stems exceed the 255 bytes that common file systems allow for a name. The second has
  // just 200 characters but 400 bytes, so a limit counted in characters would let it through.
  const std::string longName(300, 'x');
  std::string wide;
  for (int i = 0; i < 200; ++i)
    wide += "ü";
  struct Case
  {
    std::string stem;
    // Length of the folder's own name. The folder is not created; 240 and 260 make the path long,
    // to see that a usable name still comes back.
    int32_t folderLength;
  };
  for (const Case& c : {Case{"plain", 10}, Case{longName, 10}, Case{wide, 10}, Case{longName, 240}, Case{"a", 260}})
  {
    const std::string sub = std::string(size_t(c.folderLength), 'f');
    const RString name = FreePictureName(RString::FromText(folder.Path(sub).c_str()), U(c.stem.c_str()));
    const RSharedBuffer bytes = name.ToUTF8(false);
    EXPECT_LE(bytes.GetSize(), 255) << c.stem.size();
    // Five is one character of the stem plus the four of ".png", so the stem may be shortened but
    // not dropped.
    EXPECT_GE(name.GetLength(), 5) << c.stem.size();
    EXPECT_TRUE(Utf8(name).size() > 4 && Utf8(name).substr(Utf8(name).size() - 4) == ".png");
  }
  // With same.png and same0.png taken, the numbering that starts at 0 has to move on to same1.png.
  std::ofstream(folder.Path("same.png")) << "1";
  std::ofstream(folder.Path("same0.png")) << "2";
  EXPECT_EQ(Utf8(FreePictureName(RString::FromText(folder.GetPath().c_str()), RString("same"))), "same1.png");
}

TEST_F(RDocumentationExport, HelpMarkupBecomesSpansAndHeadingsAndTheOddEndTagIsKept)
{
  struct Case
  {
    const char* markup;
    const char* html;
  };
  // Tag names match in either case, <l1> becomes h2 while <l2> and <l3> become h1, and a < without
  // its > is plain text. In the last case </ctrl> does not match <control>; it goes into the HTML
  // unchanged and the span stays open.
  const Case cases[] = {
      {"<name>Knob</name> turns.", "<span class=\"name\">Knob</span> turns."},
      {"<P>One</p><l1>T</L1><l2>U</l2><l3>V</l3>", "<br />One<h2>T</h2><h1>U</h1><h1>V</h1>"},
      {"<cred>r</cred><cblue>b</cblue><b>bold</b>", "<span class=\"cred\">r</span><span class=\"cblue\">b</span><b>bold</b>"},
      {"a < b &amp; c &lt;d&gt; \"q\"", "a &lt; b &amp; c &lt;d&gt; &quot;q&quot;"},
      {"open <unclosed", "open &lt;unclosed"},
      {"<name>Randomize button</name> selects random parameters for the harmonics generator, so you can use it to "
       "instantly get a random sound character. Hold <control>Ctrl</ctrl> to slightly modify existing generator "
       "settings instead of completely changing them.",
       "<span class=\"name\">Randomize button</span> selects random parameters for the harmonics generator, so you "
       "can use it to instantly get a random sound character. Hold <span class=\"control\">Ctrl</ctrl> to slightly "
       "modify existing generator settings instead of completely changing them."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(HelpMarkupToHtml(U(c.markup))), c.html) << c.markup;
}

TEST_F(RDocumentationExport, TheCaptionShortcutsWriteOnlyWhereTheUserChose)
{
  Place(new RStatic(window.get(), RString("s"), RSharedContentData(RString("s"), 24)), 10, 10, 40, 20)
      ->SetHelp(RString("<name>S</name> text."));
  Pump();
  // Without a chooser or a screenshot folder nothing is written.
  RCaptionButtonRow::exportDocumentation(window.get());
  RCaptionButtonRow::saveWindowScreenshot(window.get());
  RStringList files;
  RFile::GetFileList(true, true, RString(), RString::FromText(folder.GetPath().c_str()), true, files, nullptr, nullptr);
  EXPECT_EQ(files.GetCount(), 1);  // the checker script
  // Being static, the path can be used by the lambda without a capture. It is assigned separately
  // because a static's initialiser runs once, and a repeated run has a new folder.
  static std::string chosen;
  chosen = folder.Path("chosen.htm");
  ChooseDocumentationFile = [](RControl*, RString& path) {
    path = RString::FromText(chosen.c_str());
    return true;
  };
  RCaptionButtonRow::exportDocumentation(window.get());
  EXPECT_EQ(Check(chosen, {"text."}), "OK");
  // The expected names use just the second word of the window name, followed by a two-digit
  // number. The second shot must take 01 and leave the first file alone.
  window->name = RString("Ostrevo Synth");
  DocumentationSettings.screenshotFolder = RString::FromText(folder.GetPath().c_str());
  for (const char* expected : {"Synth00.png", "Synth01.png"})
  {
    RCaptionButtonRow::saveWindowScreenshot(window.get());
    EXPECT_TRUE(FileExists(PagePath(expected))) << expected;
  }
}

}  // namespace
