// The base and the textured style configuration windows, driven through the window server
// inside RStyle::Configure as a user drives them.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StyleConfigurationTestSupport.h"
#include "controls/value/RTracker.h"
#include "dialogs/files/RFileDialog.h"
#include "editor/style/RTexturedStyleConfiguration.h"
#include "values/RContentData.h"
#include "io/RMemoryStream.h"
#include "support/FullFileSystem.h"

namespace
{
// Fixture for the textured window. A test hands its steps to Configure, which runs them inside the
// modal dialog; the lambdas capture locals by reference, fill them while the window is alive, and
// the test checks them after Configure has returned.
class StyleWindows : public StyleConfigurationTest
{
protected:
  // Runs the style's configuration with the steps; what Configure answered.
  bool Configure(std::vector<RDialogScript::Step> steps)
  {
    // The script has to be started first, because Configure does not return until the dialog
    // closes and the steps are what close it.
    script.Start(owner.get(), std::move(steps));
    const bool changed = textured->Configure(owner.get());
    // A gtest ASSERT cannot be used in a function that returns a value, so an unfinished script is
    // recorded here and the answer is still returned.
    EXPECT_TRUE(script.Done());
    return changed;
  }
  static RTexturedStyleConfiguration* Window(RControl* dialog)
  {
    // The cast gives null for a null dialog or another window type. The EXPECT only records that,
    // so a caller that must not go on checks the result again with ASSERT_NE.
    auto* window = dynamic_cast<RTexturedStyleConfiguration*>(dialog);
    EXPECT_NE(window, nullptr);
    return window;
  }
  // A window of the default style that counts how often it is measured.
  struct MeasuredWindow : RTestWindow
  {
    MeasuredWindow() : RTestWindow(500, 60, 120, 80) {}
    void GetContentSize(int32_t& width, int32_t& height) override
    {
      ++measured;
      RTestWindow::GetContentSize(width, height);
    }
    int32_t measured = 0;
  };
  // Showing and pumping gets the first measuring over with, and the counter is then zeroed.
  // Whatever a test counts afterwards was therefore caused by something later, such as a style
  // change. The caller keeps the pointer for as long as the window is to stay up.
  std::unique_ptr<MeasuredWindow> ShownMeasuredWindow()
  {
    auto other = std::make_unique<MeasuredWindow>();
    other->ShowWindow();
    Pump();
    EXPECT_GT(other->measured, 0);
    other->measured = 0;
    return other;
  }
};

TEST_F(StyleWindows, TheTexturedWindowShowsItsPartsAndReportsAChangeOnlyWhenOneWasApplied)
{
  enum Close
  {
    Ok,
    Cancel,
    CaptionClose,
  };
  struct Case
  {
    Close close;
    bool changed;
  };
  // No row edits anything. Ok and the caption close answer false, while Cancel is expected to
  // answer true even though the choice is still the same afterwards.
  const Case cases[] = {{Ok, false}, {Cancel, true}, {CaptionClose, false}};
  for (const Case& c : cases)
  {
    std::vector<std::string> items;
    std::string selected, caption;
    // The texts are copied out inside the step because the window's controls are not to be used
    // once Configure has returned. An ASSERT in here leaves only the lambda, not the test.
    const bool changed = Configure({[&](RControl* d) {
      RTexturedStyleConfiguration* window = Window(d);
      ASSERT_NE(window, nullptr);
      caption = Utf8(window->caption);
      for (const char* name : {"warning", "styles", "size", "colors", "resizex", "resizey", "maincoloreditor0",
                               "maincoloreditor3", "ok", "cancel"})
        EXPECT_NE(FindNamed(d, name), nullptr) << name;
      // These two buttons belong to the base window, where the last tests of the file look for
      // them; the textured window must not have them.
      EXPECT_EQ(FindNamed(d, "loaddef"), nullptr);
      EXPECT_EQ(FindNamed(d, "savedef"), nullptr);
      ExpectControlsInside(d, d);
      RStringListBox* list = window->GetStyleList();
      for (int32_t i = 0; i < list->GetItemCount(); ++i)
        items.push_back(Utf8(list->GetItem(i)->text));
      selected = Utf8(list->GetItem(list->GetCurrent())->text);
      if (c.close == Ok)
        SaveWindowPicture(HandleOf(d), PicturePath("style-configuration-textured.png").c_str());
      switch (c.close)
      {
        case Ok: RDialogScript::ClickNamed(d, "ok"); break;
        case Cancel: RDialogScript::ClickNamed(d, "cancel"); break;
        case CaptionClose: d->CloseByUser(); break;
      }
    }});
    EXPECT_EQ(changed, c.changed) << int(c.close);
    EXPECT_EQ(caption, "Style configuration");
    EXPECT_EQ(items, (std::vector<std::string>{"Default", GeneratedStyles::Silver}));
    EXPECT_EQ(selected, GeneratedStyles::Silver);
    EXPECT_EQ(Utf8(textured->GetStyleChoice()), GeneratedStyles::Silver);
  }
}

TEST_F(StyleWindows, TheListSelectsTheChoiceWithoutRegardToCaseAndWithoutFilesOnlyTheSizeChanges)
{
  struct Case
  {
    const char* choice;
    bool emptyFolder;
    std::vector<std::string> items;
    int32_t selected;
  };
  // Rows one and two differ from the file names only in letter case and must still select items 1
  // and 0. Row three points at a folder without styles, so the list stays empty and the expected
  // -1 is the test's own mark for no selection.
  const Case cases[] = {
      {"silver (STANDARD sliders)", false, {"Default", GeneratedStyles::Silver}, 1},
      {"DEFAULT", false, {"Default", GeneratedStyles::Silver}, 0},
      {GeneratedStyles::Silver, true, {}, -1},
  };
  TempFolder empty("kelvane-no-styles");
  for (const Case& c : cases)
  {
    // A choice set without the file names' letter case, as an older configuration may hold it.
    textured->SetChoice(RString::FromText(c.choice));
    textured->SetStylesFolder(RString::FromText(c.emptyFolder ? empty.GetPath().c_str() : GeneratedStyles::Folder));
    std::vector<std::string> items;
    int32_t selected = -1;
    Configure({[&](RControl* d) {
      RStringListBox* list = Window(d)->GetStyleList();
      for (int32_t i = 0; i < list->GetItemCount(); ++i)
        items.push_back(Utf8(list->GetItem(i)->text));
      // With an empty list GetCurrent is not asked at all, so the test does not depend on what it
      // answers then.
      selected = list->GetItemCount() > 0 ? list->GetCurrent() : -1;
      RControl* tracker = FindNamed(d, "resizex");
      // The key goes to the focused tracker. End takes it to the top of its range, a factor of
      // 2.0, which works with or without style files.
      tracker->SetFocus();
      Key(d, VK_END);
      Pump();
      RDialogScript::ClickNamed(d, "ok");
    }});
    EXPECT_EQ(items, c.items) << c.choice;
    EXPECT_EQ(selected, c.selected) << c.choice;
    EXPECT_NEAR(textured->GetResizeX(), 2.0, 1e-9) << c.choice;
    // Without files, "ok" leaves the choice text exactly as it was set. With files the choice
    // takes the list's spelling, so "silver (STANDARD sliders)" comes back as
    // GeneratedStyles::Silver.
    if (c.emptyFolder)
    {
      EXPECT_EQ(Utf8(textured->GetStyleChoice()), c.choice);
    }
    else
    {
      EXPECT_EQ(Utf8(textured->GetStyleChoice()), c.items[size_t(c.selected)]);
    }
    // Back to the start.
    textured->SetStylesFolder(RString::FromText(GeneratedStyles::Folder));
    ASSERT_EQ(Load(*textured, RString::FromText(GeneratedStyles::Folder), GeneratedStyles::Silver), "");
    textured->Init(windows);
  }
}

TEST_F(StyleWindows, AStyleChosenInTheListIsLoadedAtOnceAndCancelBringsTheFirstOneBack)
{
  auto other = ShownMeasuredWindow();
  // The whole style is written out as bytes, so comparing two results catches a difference in any
  // part the definition holds. The length is passed explicitly because the stream's data need not
  // end in a zero.
  const auto definition = [this] {
    RMemoryStream stream;
    textured->SaveDefinition(stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
  };
  const std::string silver = definition();
  std::string whileOpen, definitionWhileOpen;
  const bool changed = Configure({[&](RControl* d) {
    RTexturedStyleConfiguration* window = Window(d);
    ASSERT_NE(window, nullptr);
    RStringListBox* list = window->GetStyleList();
    // Item 0 is "Default", as the list tests above expect, so a click in the middle of its
    // rectangle moves away from the silver style.
    const RRectangle first = list->GetItemRect(0);
    ClickIn(list, (first.x1 + first.x2) / 2, (first.y1 + first.y2) / 2);
    Pump();
    // Choice and definition are read before "cancel" is clicked, which proves that the style
    // changes while the window is still open.
    whileOpen = Utf8(textured->GetStyleChoice());
    definitionWhileOpen = definition();
    // The other window was measured again without being touched, so the new style reached windows
    // outside the dialog too.
    EXPECT_GT(other->measured, 0);
    RDialogScript::ClickNamed(d, "cancel");
  }});
  // The answer is true although the style ends up byte for byte as it began.
  EXPECT_TRUE(changed);
  EXPECT_EQ(whileOpen, "Default");
  EXPECT_NE(definitionWhileOpen, silver);
  EXPECT_EQ(Utf8(textured->GetStyleChoice()), GeneratedStyles::Silver);
  EXPECT_EQ(definition(), silver);
}

TEST_F(StyleWindows, TheSizeTrackersStepByTenPercentBetweenEightyAndTwoHundred)
{
  struct Step
  {
    int32_t key;
    double factor;
  };
  // Each factor depends on the keys before it, so the order matters. End reaches 2.0 and Right
  // stays there; Home reaches 0.8 and Left stays there; three more Rights then give 0.9, 1.0 and
  // 1.1.
  const Step steps[] = {{VK_END, 2.0}, {VK_RIGHT, 2.0}, {VK_HOME, 0.8}, {VK_LEFT, 0.8}, {VK_RIGHT, 0.9},
                        {VK_RIGHT, 1.0}, {VK_RIGHT, 1.1}};
  for (const char* tracker : {"resizex", "resizey"})
  {
    const bool horizontal = std::string(tracker) == "resizex";
    std::vector<double> seen;
    int32_t baseWidth = 0, baseHeight = 0, grownWidth = 0, grownHeight = 0;
    // The button size is taken at a factor of 1.0, before the dialog opens, to compare with the
    // size at the last step's 1.1.
    textured->GetKindDefaultSize(ControlTypeButton, baseWidth, baseHeight);
    const bool changed = Configure({[&](RControl* d) {
      RControl* control = FindNamed(d, tracker);
      ASSERT_NE(control, nullptr);
      // The click gives the tracker the keyboard. Whatever value it may set does not matter, since
      // the first key is End.
      ClickIn(control, control->width / 2, control->height / 2);
      for (const Step& s : steps)
      {
        Key(d, s.key);
        Pump();
        seen.push_back(horizontal ? textured->GetResizeX() : textured->GetResizeY());
      }
      textured->GetKindDefaultSize(ControlTypeButton, grownWidth, grownHeight);
      RDialogScript::ClickNamed(d, "ok");
    }});
    EXPECT_TRUE(changed);
    ASSERT_EQ(seen.size(), std::size(steps));
    for (size_t i = 0; i < seen.size(); ++i)
      EXPECT_NEAR(seen[i], steps[i].factor, 1e-9) << tracker << " " << i;
    // The live factor is kept by "ok" and sizes follow it.
    EXPECT_NEAR(horizontal ? textured->GetResizeX() : textured->GetResizeY(), 1.1, 1e-9);
    // The other axis must not have moved, which holds only if the round before put both factors
    // back to 1.0.
    EXPECT_NEAR(horizontal ? textured->GetResizeY() : textured->GetResizeX(), 1.0, 1e-9);
    if (horizontal)
      EXPECT_GT(grownWidth, baseWidth);
    else
      EXPECT_GT(grownHeight, baseHeight);
    // Back to the start for the next tracker.
    RXmlItem configuration;
    textured->StoreConfiguration(configuration);
    // "ok" kept 1.1, so the configuration is stored, both factors are overwritten and it is loaded
    // again. Without this the "resizey" round would find ResizeX at 1.1 and fail its check of the
    // other axis.
    configuration.SetAttributeDouble(RString("ResizeX"), 1.0);
    configuration.SetAttributeDouble(RString("ResizeY"), 1.0);
    textured->LoadConfiguration(configuration);
    textured->Init(windows);
  }
}

TEST_F(StyleWindows, AColourEditedInItsEditorGoesToTheStyleItsDefinitionAndItsWindows)
{
  auto other = ShownMeasuredWindow();
  const RColor before = textured->GetMainColor(2);
  RColor edited;
  // The colour editor's modal loop runs inside the click on the colour button.
  const bool changed = Configure({[&](RControl* d) {
                                    // This click returns only after the second step has pressed
                                    // "buttonok" in the editor, so the colour read below is
                                    // already the edited one.
                                    RDialogScript::ClickNamed(d, "maincoloreditor2");
                                    Pump();
                                    edited = textured->GetMainColor(2);
                                    EXPECT_GT(other->measured, 0);
                                    SaveWindowPicture(HandleOf(d), PicturePath("style-configuration-colour.png").c_str());
                                    RDialogScript::ClickNamed(d, "ok");
                                  },
                                  [&](RControl* editor) {
                                    ASSERT_NE(editor, nullptr);
                                    RControl* field = FindNamed(editor, "field");
                                    ASSERT_NE(field, nullptr);
                                    // The point only has to give a colour other than the one the
                                    // style had; the check after the dialog relies on that.
                                    ClickIn(field, 40, 100);
                                    RDialogScript::ClickNamed(editor, "buttonok");
                                  }});
  EXPECT_TRUE(changed);
  EXPECT_NE(edited, before);
  // The same colour is looked for in three places: the live style, its saved definition and the
  // configuration, which holds it as hex text.
  EXPECT_EQ(textured->GetMainColor(2), edited);
  EXPECT_EQ(MainColorOfDefinition(2), edited);
  RXmlItem configuration;
  textured->StoreConfiguration(configuration);
  EXPECT_EQ(HexTextToColor(configuration.GetAttribute(RString("maincolor2"), RString())), edited);
}

TEST_F(StyleWindows, ColourPresetsStoreLoadAndPictureTheFourMainColours)
{
  // Taken once for both rows. The second row expects start[2], so each round must leave the style
  // with these colours again.
  const RColor start[4] = {textured->GetMainColor(0), textured->GetMainColor(1), textured->GetMainColor(2),
                           textured->GetMainColor(3)};
  struct Case
  {
    const char* preset;
    RColor expected[4];
  };
  // The first six hex digits are the three components in order: "102030FF" becomes RColor(0x10,
  // 0x20, 0x30).
  const Case cases[] = {
      {R"(<preset value0="102030FF" value1="405060FF" value2="708090FF" value3="A0B0C0FF"/>)",
       {RColor(0x10, 0x20, 0x30), RColor(0x40, 0x50, 0x60), RColor(0x70, 0x80, 0x90), RColor(0xA0, 0xB0, 0xC0)}},
      // A missing colour keeps the one the style has.
      {R"(<preset value0="FF0000FF" value1="00FF00FF" value3="0000FFFF"/>)",
       {RColor(255, 0, 0), RColor(0, 255, 0), start[2], RColor(0, 0, 255)}},
  };
  for (const Case& c : cases)
  {
    RColor loaded[4], restored[4], squares[4];
    RXmlItem stored;
    int32_t pictureWidth = 0, pictureHeight = 0;
    const bool changed = Configure({[&](RControl* d) {
      RTexturedStyleConfiguration* window = Window(d);
      ASSERT_NE(window, nullptr);
      RPresetManagerT<RBaseStyleConfiguration>& presets = window->GetPresets();
      EXPECT_EQ(Utf8(presets.name), "rbasestyleconfiguration");
      // The user's presets: the colours the style has, then the case's.
      const std::string path = Utf8(presets.GetPresetFilePath());
      // Removing a file that does not exist is no error. AddPreset then starts a new file whose
      // single preset holds the style's present colours.
      std::filesystem::remove(path);
      presets.AddPreset();
      std::string text;
      {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      // The last closing tag is that of the root element, so the case's preset goes in behind the
      // stored one and gets index 1.
      const size_t end = text.rfind("</");
      ASSERT_NE(end, std::string::npos);
      text.insert(end, c.preset);
      // The temporary stream is closed at the end of this statement, so the text is completely
      // written before the presets are counted.
      std::ofstream(path, std::ios::binary) << text;
      ASSERT_EQ(presets.GetPresetCount(), 2);
      // Starting from index 0 makes "presetnext" land on the case's preset and "presetprevious"
      // return to the stored colours.
      presets.SetCurrentPresetIndex(0);
      ClickCaptionButton(FindNamed(d, "colors"), "presetnext");
      Pump();
      for (int32_t i = 0; i < 4; ++i)
        loaded[i] = textured->GetMainColor(i);
      window->StorePreset(stored);
      RSharedContentData content;
      RXmlItem preset;
      RMemoryStream stream;
      stream.Write(c.preset, int32_t(std::strlen(c.preset)));
      // Writing leaves the position at the end, so the stream is rewound before the preset is read
      // from it.
      stream.Seek(0, 0);
      ASSERT_TRUE(preset.LoadFromStream(stream));
      EXPECT_TRUE(window->CreatePresetIcon(preset, content, nullptr));
      // The icon value is a bitmap pointer kept as a number. It is turned back into the base type
      // first, and the dynamic_cast then finds the derived object and checks its type.
      auto* picture = dynamic_cast<RBitmap*>(reinterpret_cast<RBaseBitmap*>(content.Get().iconValue));
      ASSERT_NE(picture, nullptr);
      pictureWidth = picture->GetWidth();
      pictureHeight = picture->GetHeight();
      // Samples the middle of each quarter. For a picture 96 wide the columns are 12, 36, 60 and
      // 84.
      for (int32_t i = 0; i < 4; ++i)
        squares[i] = GeneratedStyles::Pixel(*picture, i * pictureWidth / 4 + pictureWidth / 8, pictureHeight / 2);
      ClickCaptionButton(FindNamed(d, "colors"), "presetprevious");
      Pump();
      for (int32_t i = 0; i < 4; ++i)
        restored[i] = textured->GetMainColor(i);
      RDialogScript::ClickNamed(d, "ok");
    }});
    EXPECT_TRUE(changed);
    EXPECT_EQ(pictureWidth, 4 * textured->ScaleX(24));
    EXPECT_EQ(pictureHeight, textured->ScaleY(24));
    for (int32_t i = 0; i < 4; ++i)
    {
      EXPECT_EQ(loaded[i], c.expected[i]) << c.preset << " " << i;
      // StorePreset writes the colours the style has now, so in the second row value2 is present
      // and equals start[2] although the loaded preset had none.
      EXPECT_EQ(HexTextToColor(stored.GetAttribute(RString("value") + RString::FromInteger(i), RString())),
                c.expected[i]);
      EXPECT_EQ(restored[i], start[i]) << i;
      EXPECT_EQ(MainColorOfDefinition(i), start[i]) << i;
      // The missing colour's square is drawn from an empty text.
      EXPECT_EQ(squares[i], i == 2 && c.expected[2] == start[2] ? HexTextToColor(RString()) : c.expected[i]) << i;
    }
  }
}

}  // namespace

namespace
{
// Fixture for the base window, which the tests open through RBaseStyleConfiguration::Run. It adds
// what they need for real files: a temporary folder, a step that answers the file dialog, and
// byte-exact reading.
class BaseStyleWindow : public StyleConfigurationTest
{
protected:
  // The file dialog's folder and name, then OK.
  static void Choose(RControl* dialog, const std::filesystem::path& file)
  {
    auto* files = dynamic_cast<RFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    files->OpenDirectory(RString::FromText(file.parent_path().string().c_str()), false);
    files->SetFileName(RString::FromText(file.filename().string().c_str()), false);
    RDialogScript::ClickNamed(dialog, "ok");
  }
  static std::string Bytes(const std::filesystem::path& file)
  {
    // Binary mode keeps line ends untranslated, so the bytes can be compared directly with
    // Definition.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Definition()
  {
    RMemoryStream stream;
    textured->SaveDefinition(stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
  }
  TempFolder folder{"kelvane-style-definitions"};
};

TEST_F(BaseStyleWindow, DefinitionsAreSavedAndLoadedThroughTheFileDialogAndABrokenOneIsReported)
{
  const std::filesystem::path saved = std::filesystem::path(folder.GetPath()) / "saved.rrf";
  const std::filesystem::path other =
      std::filesystem::path(GeneratedStyles::Folder) / (std::string(GeneratedStyles::Default) + ".rrf");
  const std::filesystem::path broken = std::filesystem::path(folder.GetPath()) / "broken.rrf";
  std::ofstream(broken, std::ios::binary) << "not a style definition";
  const std::string silver = Definition();
  enum Action
  {
    Save,
    LoadOther,
    LoadBroken,
  };
  struct Case
  {
    Action action;
    bool changed;
  };
  // LoadOther has to come last: it replaces the style, while the two rows before it compare with
  // the silver definition taken at the start.
  const Case cases[] = {{Save, false}, {LoadBroken, false}, {LoadOther, true}};
  for (const Case& c : cases)
  {
    std::string errorTitle;
    std::vector<RDialogScript::Step> steps = {[&](RControl* d) {
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(Utf8(d->GetName()), "RBaseStyleConfiguration");
      for (const char* name : {"loaddef", "savedef", "ok", "cancel", "maincoloreditor0", "maincoloreditor3"})
        EXPECT_NE(FindNamed(d, name), nullptr) << name;
      EXPECT_EQ(FindNamed(d, "styles"), nullptr);
      ExpectControlsInside(d, d);
      if (c.action == Save)
        SaveWindowPicture(HandleOf(d), PicturePath("style-configuration-base.png").c_str());
      // The file dialog, and the error box after a broken file, run inside this click. The "ok"
      // below therefore reaches the style window only after the later steps are done.
      RDialogScript::ClickNamed(d, c.action == Save ? "savedef" : "loaddef");
      RDialogScript::ClickNamed(d, "ok");
    }};
    steps.push_back([&](RControl* d) { Choose(d, c.action == Save ? saved : c.action == LoadOther ? other : broken); });
    // Only the broken file brings up a third dialog. In the other rows this step would never run
    // and script.Done would answer false.
    if (c.action == LoadBroken)
      steps.push_back([&](RControl* d) {
        ASSERT_NE(d, nullptr);
        errorTitle = Utf8(d->caption);
        RDialogScript::PressKey(d, VK_RETURN);
      });
    script.Start(owner.get(), std::move(steps));
    const bool changed = RBaseStyleConfiguration::Run(*textured, owner.get());
    EXPECT_TRUE(script.Done()) << int(c.action);
    EXPECT_EQ(changed, c.changed) << int(c.action);
    switch (c.action)
    {
      case Save:
        EXPECT_EQ(Bytes(saved), silver);
        break;
      case LoadBroken:
        EXPECT_EQ(errorTitle, "Error");
        // A definition that could not be read must leave the style exactly as it was, not partly
        // changed.
        EXPECT_EQ(Definition(), silver);
        break;
      case LoadOther:
        EXPECT_NE(Definition(), silver);
        break;
    }
  }
}
TEST_F(BaseStyleWindow, ADefinitionSavedOverAnOldOneOnAFullDiskIsReportedAndTheOldOneKept)
{
  FullFileSystem disk(64);
  // Where the small file system cannot be mounted the test is skipped with the reason, not failed.
  if (!disk.IsMounted())
    GTEST_SKIP() << "no small file system of our own: " << disk.Reason();
  const std::filesystem::path saved = disk.Path("definition.rrf");
  const std::string old(20000, 'o');
  // The old file is written and closed before the disk is filled, so its 20000 bytes are already
  // in place when the space runs out.
  std::ofstream(saved, std::ios::binary) << old;
  disk.Fill();
  // The new definition must be larger than the old file; otherwise it might fit into the space the
  // old one takes up and the save would not have to fail.
  ASSERT_GT(Definition().size(), old.size());
  std::string rewrite;
  std::string errorTitle;
  std::vector<RDialogScript::Step> steps = {
    [&](RControl* d) {
      ASSERT_NE(d, nullptr);
      RDialogScript::ClickNamed(d, "savedef");
      RDialogScript::ClickNamed(d, "ok");
    },
    [&](RControl* d) { Choose(d, saved); },
    [&](RControl* d) {
      // The file dialog asks before rewriting the file.
      ASSERT_NE(d, nullptr);
      rewrite = Utf8(static_cast<RStatic*>(FindNamed(d, "Info"))->GetContent().GetText());
      RDialogScript::ClickNamed(d, "Button");
    },
    [&](RControl* d) {
      ASSERT_NE(d, nullptr);
      errorTitle = Utf8(d->caption);
      RDialogScript::PressKey(d, VK_RETURN);
    }};
  script.Start(owner.get(), std::move(steps));
  RBaseStyleConfiguration::Run(*textured, owner.get());
  EXPECT_TRUE(script.Done());
  // The compared beginning is 22 characters long, including the last space. substr from position 0
  // also accepts a shorter or empty text, so a missing question fails the check and does not
  // throw.
  EXPECT_EQ(rewrite.substr(0, 22), "Are you sure you want ");
  EXPECT_EQ(errorTitle, "Error");
  const std::string kept = Bytes(saved);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both 20000-byte texts; the message
  // gives the size instead.
  EXPECT_TRUE(kept == old) << "the file now holds " << kept.size() << " bytes";
  // The failed save must not leave a file with the added ".tmp" ending beside the old one.
  EXPECT_FALSE(std::filesystem::exists(saved.string() + ".tmp"));
}
}  // namespace
