/*
 * Drives the content handle RSharedContentData with fake objects, fake documents and a fixed
 * drawer, so that expected sizes can be worked out by hand. The fakes write what they are asked
 * into a Journal, which clones share through a copied pointer, and tests compare that list in
 * order. The callbacks record the handle they get in file-level variables, cleared before a call
 * whose handle is checked. The fixture registers the fake document factory before each test,
 * because SetRichText needs one, and clears it afterwards. The journal's count of live fakes shows
 * which copies clone and which share.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawer.h"
#include "graphics/font/RAlphaMask.h"
#include "io/RXmlItem.h"
#include "support/RStringPrint.h"
#include "values/RContentObject.h"
#include "values/RRichTextDocument.h"
#include "values/RSharedContentData.h"

// Content objects, rich text, attachments, copies and the handle's constructors.
namespace
{
// Borders 3 x 2 from the style; colour 0 is red.
class StyleDrawer : public RDrawer
{
public:
  // Borders count on both sides, so a measured width grows by 2 * 3 = 6 and a height by 2 * 2 = 4.
  // The + 6 and + 4 in the tests come from here.
  int32_t GetStdValue(int32_t index) override { return index == 4 ? 3 : index == 5 ? 2 : 0; }
  RColor GetStdColor(int32_t index) override { return index == 0 ? RColor(200, 0, 0) : RColor(0, 0, 0); }
  int32_t GetStateAlpha() override { return 255; }
  // Only index 7 yields an icon. It is a member of the drawer, so the pointer is good only while
  // the drawer lives.
  RBaseBitmap* GetStdIcon(int32_t index) override { return index == 7 ? &icon : nullptr; }
  RBitmap icon;
};

// What the fake document and object were asked, shared by their copies.
struct Journal
{
  std::vector<std::string> calls;
  // Addresses are kept for comparison only. FakeObject alone adds them, since the document's
  // methods are not given a handle.
  std::vector<const RSharedContentData*> handles;
  // Counts documents and objects together: every constructor of the two fakes adds one and every
  // destructor takes one away. The journal must therefore outlive them.
  int32_t alive = 0;
  RColor drawColor;
  RRectangle drawRect;
};

class FakeDocument : public RRichTextDocument
{
public:
  explicit FakeDocument(Journal* journal) : journal(journal) { ++journal->alive; }
  // The copy has to count itself, or its destructor would push alive below the true number. It
  // keeps the same journal pointer, so clones report to the same place.
  FakeDocument(const FakeDocument& other) : RRichTextDocument(other), journal(other.journal), markup(other.markup),
                                            singleLine(other.singleLine)
  {
    ++journal->alive;
  }
  ~FakeDocument() override { --journal->alive; }
  RRichTextDocument* CloneDocument() const override { return new FakeDocument(*this); }
  void SetSingleLine(bool value) override { singleLine = value; }
  // Throws before markup is assigned, so a refused text leaves the earlier markup in place.
  void SetText(const RString& value) override
  {
    if (value == RString("<bad"))
      throw RException(RString("Invalid closing element syntax."), 256);
    markup = value;
  }
  int32_t MeasureUnwrappedHeight(RDrawer&, int32_t font) override
  {
    journal->calls.push_back("unwrapped " + std::to_string(font));
    return 30;
  }
  // Integer division, so a height of 30 gives 33. The height must not be zero.
  int32_t GetWidthForHeight(RDrawer&, int32_t height, int32_t) override
  {
    journal->calls.push_back("width for " + std::to_string(height));
    return 1000 / height;
  }
  // The used width is optional and is written only when the caller passes a pointer. A width of 50
  // gives a height of 100 and a used width of 25.
  int32_t GetHeightForWidth(RDrawer&, int32_t width, int32_t* used, int32_t) override
  {
    journal->calls.push_back("height for " + std::to_string(width));
    if (used)
      *used = width / 2;
    return 5000 / width;
  }
  // Not journalled, so a call to it leaves no entry in the expected lists.
  int32_t MeasureMinimumWidth(RDrawer&, int32_t) override { return 40; }
  void Draw(RDrawer&, const RRectangle& rectangle, bool, int32_t, RColor color) override
  {
    journal->drawRect = rectangle;
    journal->drawColor = color;
  }
  bool CanWrap() override { return !singleLine; }

  Journal* journal;
  RString markup;
  bool singleLine = false;
};

// The factory function takes no arguments, so the journal reaches new documents through this
// pointer. It must be set before the factory runs.
Journal* factoryJournal = nullptr;
RRichTextDocument* MakeFakeDocument()
{
  return new FakeDocument(factoryJournal);
}

// Each measuring method returns a different number, so a handle that forwards to the wrong one
// fails on the value as well as on the journal.
class FakeObject : public RContentObject
{
public:
  explicit FakeObject(Journal* journal) : journal(journal) { ++journal->alive; }
  FakeObject(const FakeObject& other) : RContentObject(other), journal(other.journal) { ++journal->alive; }
  ~FakeObject() override { --journal->alive; }
  RContentObject* Clone() const override { return new FakeObject(*this); }
  void Draw(const RSharedContentData& content, RDrawer&, const RRectangle& rectangle) override
  {
    Note("draw", content);
    journal->drawRect = rectangle;
  }
  void GetSize(const RSharedContentData& content, RDrawer&, int32_t& w, int32_t& h) override
  {
    Note("size", content);
    w = 50;
    h = 20;
  }
  bool CanFitHeight(const RSharedContentData& content) override
  {
    Note("fit", content);
    return true;
  }
  int32_t GetWidthForHeight(const RSharedContentData& content, RDrawer&, int32_t h) override
  {
    // The logged number is what the handle passes on, which shows whether the borders were taken
    // off first.
    Note("width for " + std::to_string(h), content);
    return 60;
  }
  int32_t GetHeightForWidth(const RSharedContentData& content, RDrawer&, int32_t w, int32_t* out) override
  {
    Note("height for " + std::to_string(w), content);
    if (out)
      *out = 44;
    return 70;
  }
  int32_t GetMinimumWidth(const RSharedContentData& content, RDrawer&) override
  {
    Note("minimum", content);
    return 10;
  }
  int32_t GetHeight(const RSharedContentData& content, RDrawer&) override
  {
    Note("height", content);
    return 15;
  }
  void Note(const std::string& call, const RSharedContentData& content)
  {
    journal->calls.push_back(call);
    journal->handles.push_back(&content);
  }
  Journal* journal;
};

// Counts live instances through a plain pointer, so the counter must outlive the attachment.
class Attached : public RObject
{
public:
  explicit Attached(int32_t* alive) : alive(alive) { ++*alive; }
  ~Attached() override { --*alive; }
  int32_t* alive;
};

const RSharedContentData* seenHandle = nullptr;
RString HandleText(const RSharedContentData& content)
{
  seenHandle = &content;
  return RString("from the callback");
}
RBitmap callbackIcon;
RBaseBitmap* HandleIcon(const RSharedContentData& content)
{
  seenHandle = &content;
  return &callbackIcon;
}
RRectangle drawnInto;
void HandleDraw(const RSharedContentData& content, RDrawer&, const RRectangle& rectangle)
{
  seenHandle = &content;
  drawnInto = rectangle;
}
}  // namespace

class RContentKindsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    factoryJournal = &journal;
    RRichTextDocument::SetFactory(&MakeFakeDocument);
  }
  // The factory setting outlasts the fixture, while factoryJournal points to a member of it.
  // Clearing the factory keeps later code from creating documents that count into a destroyed
  // journal.
  void TearDown() override { RRichTextDocument::SetFactory(nullptr); }
  StyleDrawer drawer;
  Journal journal;
};

TEST_F(RContentKindsTest, ObjectMeasuresWithTheHandleAndTheBorders)
{
  RSharedContentData content;
  // With true the content owns the object and deletes it, so the test has no delete of its own.
  content.Edit().SetObject(new FakeObject(&journal), true);
  int32_t w = 0, h = 0;
  content.GetSize(drawer, w, h);
  EXPECT_EQ(w, 50 + 6);
  EXPECT_EQ(h, 20 + 4);
  int32_t out = 0;
  // Borders come off the input and go onto both results: the object is asked for width 106 - 6 =
  // 100, and its 70 and 44 become 74 and 50.
  EXPECT_EQ(content.GetHeightForWidth(drawer, 106, &out), 70 + 4);
  EXPECT_EQ(out, 44 + 6);
  // The same in the other direction: 54 - 4 = 50 is asked for, and 60 + 6 = 66 comes back.
  EXPECT_EQ(content.GetWidthForHeight(drawer, 54), 60 + 6);
  EXPECT_EQ(content.GetMinimumWidth(drawer), 10 + 6);
  EXPECT_EQ(content.GetHeight(drawer), 15 + 4);
  EXPECT_TRUE(content.CanFitHeight());
  EXPECT_FALSE(content.IsEmpty());
  // The object draws inside the borders: the left edge moves from 10 to 13 and the bottom from 59
  // to 57.
  content.Draw(drawer, RRectangle{10, 10, 109, 59});
  EXPECT_EQ(journal.drawRect.x1, 13);
  EXPECT_EQ(journal.drawRect.y2, 57);
  const std::vector<std::string> expected = {"size", "height for 100", "width for 50", "minimum", "height",
                                             "fit", "draw"};
  EXPECT_EQ(journal.calls, expected);
  // The object must receive the very handle the caller used, not a temporary copy, so addresses
  // are compared.
  for (const RSharedContentData* seen : journal.handles)
    EXPECT_EQ(seen, &content);
}

TEST_F(RContentKindsTest, DrawCallbackReplacesTheObjectAndTakesNoSpace)
{
  RSharedContentData content;
  // With false the content only borrows the object, which is why the test deletes it at the end.
  content.Edit().SetObject(new FakeObject(&journal), false);
  content.Edit().drawCallback = &HandleDraw;
  // The starting -1 proves that both values are written. The result is 0 by 4: GetSize still adds
  // the vertical borders, while the other measures below return a bare 0.
  int32_t w = -1, h = -1;
  content.GetSize(drawer, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 4);
  int32_t out = -7;
  EXPECT_EQ(content.GetHeightForWidth(drawer, 100, &out), 0);
  EXPECT_EQ(out, -7);  // nothing written
  EXPECT_EQ(content.GetWidthForHeight(drawer, 100), 0);
  EXPECT_EQ(content.GetMinimumWidth(drawer), 0);
  EXPECT_EQ(content.GetHeight(drawer), 0);
  EXPECT_FALSE(content.CanFitHeight());
  seenHandle = nullptr;
  content.Draw(drawer, RRectangle{0, 0, 49, 29});
  EXPECT_EQ(seenHandle, &content);
  EXPECT_EQ(drawnInto.x1, 3);
  EXPECT_EQ(drawnInto.y2, 27);
  // The object is neither measured nor drawn once a draw callback is set.
  EXPECT_TRUE(journal.calls.empty());
  delete content->object;  // not owned
}

TEST_F(RContentKindsTest, CallbacksReceiveTheHandle)
{
  // The stored text loses to the callback's text, so a result of "stored" would mean the callback
  // was skipped.
  RSharedContentData content(RString("stored"), 0);
  content.Edit().textCallback = &HandleText;
  seenHandle = nullptr;
  EXPECT_EQ(Utf8(content.GetText()), "from the callback");
  EXPECT_EQ(seenHandle, &content);

  RSharedContentData icon;
  icon.Edit().SetIconFunction(&HandleIcon);
  seenHandle = nullptr;
  EXPECT_EQ(icon.GetIcon(drawer), &callbackIcon);
  EXPECT_EQ(seenHandle, &icon);
}

TEST_F(RContentKindsTest, RichTextMeasuresThroughTheDocument)
{
  RSharedContentData content;
  // A font is chosen first so that the reset done by SetRichText becomes visible.
  content.Edit().font = 2;
  content.Edit().SetRichText(RString("<b>x</b>"));
  ASSERT_TRUE(content->flags & RContentData::HasRichText);
  EXPECT_EQ(content->font, -1);  // reset first
  int32_t w = 0, h = 0;
  // The height comes first, from the unwrapped text, and then the width for that height: 30, then
  // 1000 / 30 = 33, giving 39 by 34 with borders.
  content.GetSize(drawer, w, h);
  EXPECT_EQ(h, 30 + 4);
  EXPECT_EQ(w, 1000 / 30 + 6);
  int32_t used = 0;
  // The document sees 56 - 6 = 50 and answers 100 with 25 used, so the results are 104 and 31.
  EXPECT_EQ(content.GetHeightForWidth(drawer, 56, &used), 5000 / 50 + 4);
  EXPECT_EQ(used, 25 + 6);
  EXPECT_EQ(content.GetWidthForHeight(drawer, 24), 1000 / 20 + 6);
  EXPECT_EQ(content.GetMinimumWidth(drawer), 40 + 6);
  EXPECT_EQ(content.GetHeight(drawer), 30 + 4);
  EXPECT_TRUE(content.CanFitHeight());
  EXPECT_FALSE(content.IsEmpty());
  // The second "unwrapped" entry comes from GetHeight, and -1 is the font after the reset.
  const std::vector<std::string> expected = {"unwrapped -1", "width for 30", "height for 50", "width for 20",
                                             "unwrapped -1"};
  EXPECT_EQ(journal.calls, expected);
}

TEST_F(RContentKindsTest, RichTextColourIsTheOwnColourOnlyWhenChosen)
{
  RSharedContentData content;
  content.Edit().SetRichText(RString("x"));
  content.Draw(drawer, RRectangle{0, 0, 99, 49});
  EXPECT_EQ(journal.drawColor.GetValue(), 0u);  // the document takes the style's text colour
  EXPECT_EQ(journal.drawRect.x1, 3);
  EXPECT_EQ(journal.drawRect.y1, 2);
  // A textColor of -1 selects ownTextColor. textAlpha then replaces that colour's alpha, so 255
  // becomes 128 while blue stays 3.
  content.Edit().textColor = -1;
  content.Edit().ownTextColor = RColor(1, 2, 3, 255);
  content.Edit().textAlpha = 128;
  content.Draw(drawer, RRectangle{0, 0, 99, 49});
  EXPECT_EQ(journal.drawColor.blue, 3);
  EXPECT_EQ(journal.drawColor.alpha, 128);
}

TEST_F(RContentKindsTest, RichTextTakesTheSingleLineFlagAndResetsTheRest)
{
  struct Case
  {
    int32_t textFlags;
    bool singleLine;
  };
  // Bit 16 means single line. The last case adds another bit to show that the flag is tested on
  // its own and not by comparing the whole value.
  for (const Case c : {Case{16, true}, Case{8, false}, Case{16 | 1, true}})
  {
    RSharedContentData content(RString("plain"), c.textFlags);
    content.Edit().SetStdIcon(7);
    content.Edit().SetRichText(RString("<i>rich</i>"));
    // Equality, not a bit test: the text and icon flags set just before must be gone.
    EXPECT_EQ(content->flags, RContentData::HasRichText) << c.textFlags;
    // The flags return to their default of 8, so after this only the document still knows about
    // the single line.
    EXPECT_EQ(content->textFlags, 8) << c.textFlags;
    // The cast holds because SetUp registered a factory that creates only FakeDocument.
    const auto* document = static_cast<const FakeDocument*>(content->richText);
    EXPECT_EQ(document->singleLine, c.singleLine) << c.textFlags;
    EXPECT_EQ(Utf8(document->markup), "<i>rich</i>");
    EXPECT_EQ(content.CanFitHeight(), !c.singleLine);
  }
  // Each content goes out of scope at the end of its pass and must take its document with it.
  EXPECT_EQ(journal.alive, 0);
}

TEST_F(RContentKindsTest, CopiesCloneOwnedObjectsAndRichTextAndShareTheRest)
{
  int32_t attachments = 0;
  {
    RSharedContentData first;
    first.Edit().SetObject(new FakeObject(&journal), true);
    first.Edit().SetAttachment(new Attached(&attachments), true);
    // Copying a handle clones nothing; both point to one block until one of them is edited.
    RSharedContentData second = first;
    EXPECT_TRUE(second.SharesBlockWith(first));
    second.Edit().textAlpha = 7;  // copy on write
    EXPECT_EQ(journal.alive, 2);
    EXPECT_NE(second->object, first->object);
    EXPECT_EQ(second->attachment, nullptr);  // the owned attachment stays with one content
    EXPECT_EQ(second->attachmentKind, RContentData::AttachmentShared);
    EXPECT_EQ(attachments, 1);

    // Counted too, which makes alive 3. It is declared before the handles that borrow it, so it is
    // destroyed after them.
    FakeObject shared(&journal);
    RSharedContentData third;
    third.Edit().SetObject(&shared, false);
    RSharedContentData fourth = third;
    // The edit splits the block, but a borrowed object is passed on by pointer, so alive stays at
    // 3.
    fourth.Edit().font = 3;
    EXPECT_EQ(fourth->object, &shared);
    EXPECT_EQ(journal.alive, 3);

    RSharedContentData rich;
    rich.Edit().SetRichText(RString("r"));
    RSharedContentData richCopy = rich;
    // The rich text added one document and this split clones it, so alive goes from 3 to 5.
    richCopy.Edit().font = 1;
    EXPECT_NE(richCopy->richText, rich->richText);
    EXPECT_EQ(journal.alive, 5);
    richCopy.Edit().Reset();  // deletes the rich text and an owned object
    EXPECT_EQ(journal.alive, 4);
    // Deletes the owned object and the owned attachment. The three left alive are second's clone,
    // the borrowed object and rich's document.
    first.Edit().Reset();
    EXPECT_EQ(attachments, 0);
    EXPECT_EQ(first->attachmentKind, RContentData::AttachmentShared);
    EXPECT_EQ(journal.alive, 3);
  }
  EXPECT_EQ(journal.alive, 0);
  EXPECT_EQ(attachments, 0);
}

TEST_F(RContentKindsTest, ResetKeepsAlignmentOwnColourAndBorders)
{
  RContentData content;
  // Every field gets a value other than its default, so that those Reset keeps can be told from
  // those it clears.
  content.alignment = AlignRightBottom;
  content.ownTextColor = RColor(9, 8, 7);
  content.SetBorders(4, 5);
  content.SetText("t");
  content.spacing = 3;
  content.iconPlacement = RContentData::IconAbove;
  content.Reset();
  EXPECT_EQ(content.flags, 0);
  EXPECT_EQ(content.alignment, AlignRightBottom);
  EXPECT_EQ(content.ownTextColor.red, 9);
  EXPECT_EQ(content.borderX, 4);
  EXPECT_EQ(content.borderY, 5);
  EXPECT_EQ(content.spacing, 0);
  EXPECT_EQ(content.iconPlacement, RContentData::IconLeft);
  EXPECT_TRUE(content.text.IsEmpty());
}

TEST_F(RContentKindsTest, StmlKeyWinsOverTextAndIcon)
{
  RXmlItem item;
  item.name = "static";
  item.SetAttribute("text", "plain");
  item.SetAttribute("icon", "save");
  // The key is in upper case here and in lower case further down, and both are read as rich text.
  item.SetAttribute("STML", "<b>rich</b>");
  item.SetAttribute("font", "bold");
  RSharedContentData content;
  // Shares the block until the load below edits content, so it shows that loading splits the block
  // first.
  RSharedContentData before = content;
  content.LoadFromXml(item);
  EXPECT_EQ(content->flags, RContentData::HasRichText);
  EXPECT_EQ(Utf8(static_cast<const FakeDocument*>(content->richText)->markup), "<b>rich</b>");
  EXPECT_EQ(content->font, StdFontBold);  // keys after the content still apply
  EXPECT_EQ(before->flags, 0);            // the first handle keeps what it had

  item.SetAttribute("stml", "<bad");
  // The document's own exception passes through the load to the caller.
  EXPECT_THROW(content.LoadFromXml(item), RException);
}

TEST_F(RContentKindsTest, RichTextWithoutADocumentClassIsRefused)
{
  // Undoes what SetUp registered. The message is part of the check, hence a try block instead of
  // EXPECT_THROW.
  RRichTextDocument::SetFactory(nullptr);
  RSharedContentData content(RString("kept"), 0);
  try
  {
    content.Edit().SetRichText(RString("x"));
    FAIL();
  }
  catch (const RException& error)
  {
    EXPECT_EQ(Utf8(error.GetMessage()), "Service \"rich text\" is not implemented.");
  }
}

TEST_F(RContentKindsTest, ConstructorsFillTheirFields)
{
  RBitmap image;
  RAlphaMask mask;
  // One row per constructor, with the expected state of the fields. The defaults, where a
  // constructor does not set them, are placement 1, textFlags 8 and iconFlags 0.
  struct Case
  {
    const char* name;
    RSharedContentData content;
    uint16_t flags;
    int32_t iconKind;
    // Holds either an address or a standard icon or bitmap number, and iconKind tells which: 0
    // image, 1 mask, 2 standard icon, 3 standard bitmap.
    uintptr_t iconValue;
    int32_t placement;
    int32_t textFlags;
    int32_t iconFlags;
    const char* text;
  };
  const uintptr_t imageValue = reinterpret_cast<uintptr_t>(&image);
  const uintptr_t maskValue = reinterpret_cast<uintptr_t>(&mask);
  const Case cases[] = {
    {"empty", RSharedContentData(), 0, 0, 0, 1, 8, 0, ""},
    {"text", RSharedContentData(RString("a"), 17), 1, 0, 0, 1, 17, 0, "a"},
    {"formatter", RSharedContentData(RFormatter(RString("n={0}")).ArgText("5"), 2), 1, 0, 0, 1, 2, 0, "n=5"},
    {"8-bit", RSharedContentData("abc", 4), 1, 0, 0, 1, 4, 0, "abc"},
    {"text+icon", RSharedContentData(RString("t"), StdIconSave, 3), 3, 2, StdIconSave, 3, 8, 0, "t"},
    {"text+bitmap", RSharedContentData(RString("t"), StdBitmapNo, 0), 3, 3, StdBitmapNo, 0, 8, 0, "t"},
    {"icon", RSharedContentData(StdIconPlay, 9), 2, 2, StdIconPlay, 1, 8, 9, ""},
    {"image", RSharedContentData(&image, 5), 2, 0, imageValue, 1, 8, 5, ""},
    {"mask", RSharedContentData(&mask, 6, 3), 2, 1, maskValue, 1, 8, 3, ""},
    {"bitmap", RSharedContentData(StdBitmapQuestion, 1), 2, 3, StdBitmapQuestion, 1, 8, 1, ""},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(c.content->flags, c.flags) << c.name;
    EXPECT_EQ(c.content->iconKind, c.iconKind) << c.name;
    EXPECT_EQ(c.content->iconValue, c.iconValue) << c.name;
    EXPECT_EQ(c.content->iconPlacement, c.placement) << c.name;
    EXPECT_EQ(c.content->textFlags, c.textFlags) << c.name;
    EXPECT_EQ(c.content->iconFlags, c.iconFlags) << c.name;
    EXPECT_EQ(Utf8(c.content.GetText()), c.text) << c.name;
    // A count of 1 shows that building the table left no second handle on the block.
    EXPECT_EQ(c.content.GetReferenceCount(), 1) << c.name;
  }
  // Row 8 is the mask, whose second argument is the colour and whose third is the icon flags.
  EXPECT_EQ(cases[8].content->iconColor, 6);
  RSharedContentData rich(new FakeDocument(&journal));
  EXPECT_EQ(rich->flags, RContentData::HasRichText);
}

TEST_F(RContentKindsTest, EmptinessAndFittingByKind)
{
  RBitmap image;
  struct Case
  {
    const char* name;
    RSharedContentData content;
    bool empty;
    bool fits;
  };
  const Case cases[] = {
    {"nothing", RSharedContentData(), true, false},
    {"empty text", RSharedContentData(RString(), 0), true, true},
    {"text", RSharedContentData(RString("a"), 0), false, true},
    {"single line", RSharedContentData(RString("a"), 16), false, false},
    {"icon", RSharedContentData(&image, 0), false, false},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(c.content.IsEmpty(), c.empty) << c.name;
    EXPECT_EQ(c.content.CanFitHeight(), c.fits) << c.name;
  }
  RSharedContentData called(RString(), 0);
  called.Edit().textCallback = &HandleText;
  EXPECT_FALSE(called.IsEmpty());  // the shown text counts
}
