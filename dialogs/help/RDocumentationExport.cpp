/*
 * Writes an HTML page with pictures that documents a control and those below it, and saves
 * screenshots of whole windows. WriteDocumentation captures the window once; DocumentControlTree
 * then walks the controls, cuts each picture out of that one bitmap and appends the help texts,
 * turned from help markup into HTML. Descriptions of the control kinds gather in the context
 * during the walk and follow after it. The page grows in memory as UTF-8 and is written in one go
 * at the end, while the pictures are saved on the way into a folder prepared first. The outer
 * functions turn an RException into an error message.
 */
#include "dialogs/help/RDocumentationExport.h"

#include <algorithm>
#include <fstream>
#include <map>

#include "controls/caption/RCaptionButtonRow.h"
#include "controls/button/RButton.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/bitmap/RImageFiles.h"
#include "io/RFile.h"
#include "io/RMLParser.h"
#include "io/RReplacingFileStream.h"
#include "io/RWindowsModule.h"
#include "io/RXmlItem.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RPanel.h"
#include "windowing/win32/RWindowSystem.h"

RDocumentationSettings DocumentationSettings;
std::vector<RString> DocumentationExtraFiles;
// While this is null, ExportDocumentationAsked does nothing.
bool (*ChooseDocumentationFile)(RControl* window, RString& path) = nullptr;

namespace {

// Marks an images folder as made by the export, so that a later export may empty it.
const char* const OwnFolderMark = ".documentation-images";

std::string Utf8(const RString& text)
{
  const RSharedBuffer bytes = text.ToUTF8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// Expects i at a '<'. A letter must follow, directly or after a '/', so the '<' in "x < 5" or "<3"
// counts as plain text.
bool IsTagStart(const RString& text, int32_t i)
{
  const char16_t next = text.At(i + 1);
  const char16_t after = next == u'/' ? text.At(i + 2) : next;
  return (after >= u'a' && after <= u'z') || (after >= u'A' && after <= u'Z');
}

struct TagReplacement
{
  const char* markup;
  const char* html;
};

// Looked up by the whole tag with its brackets, so a tag with attributes matches no row. Paragraph
// tags become mere line breaks because DocumentControlTree already puts the help text inside a
// paragraph.
constexpr TagReplacement Replacements[] = {
    {"<name>", "<span class=\"name\">"},
    {"</name>", "</span>"},
    {"<shortcut>", "<span class=\"shortcut\">"},
    {"</shortcut>", "</span>"},
    {"<shortcutnop>", "<span class=\"shortcutnop\">"},
    {"</shortcutnop>", "</span>"},
    {"<control>", "<span class=\"control\">"},
    {"</control>", "</span>"},
    {"<value>", "<span class=\"value\">"},
    {"</value>", "</span>"},
    {"<range>", "<span class=\"range\">"},
    {"</range>", "</span>"},
    {"<reference>", "<span class=\"reference\">"},
    {"</reference>", "</span>"},
    {"<symbol>", "<span class=\"symbol\">"},
    {"</symbol>", "</span>"},
    {"<example>", "<span class=\"example\">"},
    {"</example>", "</span>"},
    {"<cred>", "<span class=\"cred\">"},
    {"</cred>", "</span>"},
    {"<cblue>", "<span class=\"cblue\">"},
    {"</cblue>", "</span>"},
    {"<cgreen>", "<span class=\"cgreen\">"},
    {"</cgreen>", "</span>"},
    {"<p>", "<br />"},
    {"</p>", ""},
    {"<l1>", "<h2>"},
    {"</l1>", "</h2>"},
    {"<l2>", "<h1>"},
    {"</l2>", "</h1>"},
    {"<l3>", "<h1>"},
    {"</l3>", "</h1>"},
};

RString ConvertTag(const RString& tag)
{
  for (const TagReplacement& r : Replacements)
    if (RString::CompareNoCase(tag, RString(r.markup)) == 0)
      return RString(r.html);
  // An unknown tag goes through unchanged. Icon images rely on this: ReplaceIconImages looks for
  // them after the conversion.
  return tag;
}

// Replaces each "<img icon" tag (up to its '>') with the replacement.
RString ReplaceIconImages(const RString& text, const RString& replacement)
{
  RString result;
  int32_t i = 0;
  for (;;)
  {
    const int32_t found = text.FindNoCase(RString("<img icon"), i);
    if (found < 0)
      break;
    result.Append(text.Mid(i, found - i));
    result.Append(replacement);
    const int32_t end = text.Find(u'>', found);
    // An icon tag without its '>' swallows the rest of the text.
    i = end < 0 ? text.GetLength() : end + 1;
  }
  result.Append(text.Mid(i, text.GetLength() - i));
  return result;
}

// Returns the text between the first opening mark and the next closing one, A-Z case ignored.
// Empty means that either mark is missing or that nothing stands between them; the callers treat
// both as no title.
RString Between(const RString& text, const char* open, const char* close)
{
  const int32_t start = text.FindNoCase(RString(open));
  if (start < 0)
    return RString();
  const int32_t from = start + RString(open).GetLength();
  const int32_t end = text.FindNoCase(RString(close), from);
  return end < 0 ? RString() : text.Mid(from, end - from);
}

// Framed controls get a section with a picture even when they have no help text.
bool IsFramed(const RControl* control)
{
  return control->controlType == ControlTypeWindow || control->controlType == ControlTypePanel ||
         control->controlType == ControlTypeControl;
}

RWindowsModule* Module()
{
  RWindows* windows = RWindows::Get();
  return windows ? windows->module : nullptr;
}

RString Documentation(const char* name)
{
  RWindowsModule* module = Module();
  // Without a module the text is empty, and the page gets a blank line in its place.
  return module ? module->LoadDocumentation(RString(name)) : RString();
}

void WriteLine(std::string& out, const RString& text)
{
  out += Utf8(text);
  out += '\n';
}

void WriteLine(std::string& out, const char* text)
{
  out += text;
  out += '\n';
}

bool FolderIsOurs(const RString& folder)
{
  return FileExists(CombinePath(folder, RString(OwnFolderMark)));
}

// The images folder beside the page: "images" when it does not exist or an earlier export
// made it (then it is emptied), else the first free or own "imagesN"; a folder the export
// did not make is never deleted.
RString PrepareImagesFolder(const RString& pageFolder, RString& relative)
{
  // Tries "images", then "images1" up to "images99", and passes over folders without the mark. The
  // name reached is handed back in relative, since the page must refer to the same folder the
  // pictures go to.
  for (int32_t n = 0; n < 100; ++n)
  {
    relative = RString("images");
    if (n > 0)
      relative.Append(RString::FromInteger(n));
    const RString folder = CombinePath(pageFolder, relative);
    const bool exists = RFile::DirectoryExists(folder);
    if (exists && !FolderIsOurs(folder))
      continue;
    try
    {
      if (exists)
        RFile::DeleteDirectoryTree(folder, true);
      RFile::CreatePath(folder);
      // Deleting the old tree removed its mark too. Without a new one the next export would take
      // this folder for a foreign one and move on to the next number.
      std::ofstream mark(reinterpret_cast<const char*>(RFile::ToSystemPath(CombinePath(folder, RString(OwnFolderMark))).GetData()));
    }
    catch (const RException&)
    {
    }
    return folder;
  }
  throw RException(RString("ExportDocumentation"),
                   RFormatter(Translate(RString("Could not create path \"{0}\"."), RString()))
                       .ArgString(CombinePath(pageFolder, relative))
                       .GetResult());
}

// The control kinds met so far, each with its finished section in UTF-8, so that a kind is
// described once however many controls of it the window has.
struct KindTable
{
  // Sorted by name, A-Z case ignored, in 32 buckets.
  std::vector<std::pair<RString, std::string>> buckets[32];
  bool Contains(const RString& name) const
  {
    for (const auto& entry : buckets[name.Hash() & 31])
      if (RString::CompareNoCase(entry.first, name) == 0)
        return true;
    return false;
  }
  // Inserts before the first greater name, which keeps the bucket sorted. Equal names are not
  // refused here; the caller asks Contains first.
  void Add(const RString& name, std::string section)
  {
    auto& bucket = buckets[name.Hash() & 31];
    auto at = std::find_if(bucket.begin(), bucket.end(),
                           [&](const auto& e) { return RString::CompareNoCase(e.first, name) > 0; });
    bucket.insert(at, {name, std::move(section)});
  }
};

// What the walk carries from control to control. The picture belongs to WriteDocumentation, so a
// context must not outlive that call.
struct ExportContext
{
  RControl* top = nullptr;
  RBitmap* picture = nullptr;
  RString images;          // folder path
  RString imagesRelative;  // as written in the page
  KindTable kinds;
};

// With imagesRelative "images1", subFolder "controls" and file "a.png" the source becomes
// images1/controls/a.png. Only the file name is encoded, as the folder names are made by this
// code. The extra text is put in as it stands and must bring its own leading space.
RString ImageTag(const ExportContext& context, const RString& subFolder, const RString& file, const char* extra)
{
  RString tag("<img src=\"");
  tag.Append(context.imagesRelative);
  tag.Append(RString("/"));
  if (!subFolder.IsEmpty())
  {
    tag.Append(subFolder);
    tag.Append(RString("/"));
  }
  tag.Append(EncodeUrlPath(file));
  tag.Append(RString("\""));
  tag.AppendText(extra);
  tag.Append(RString(" />"));
  return tag;
}

// Appends the control's own section, then those of its caption buttons, then goes down into the
// children, so the page follows the order of the control tree. The help comes from StoreHelpInfo,
// which fills a temporary item with attributes.
void DocumentControlTree(RControl* control, std::string& out, ExportContext& context)
{
  RXmlItem item;
  control->StoreHelpInfo(item);
  RString text = item.GetAttribute(RString("info"), RString());
  const bool framed = IsFramed(control);
  // A control with neither help nor frame gets no section, but its children are still visited.
  if (!text.IsEmpty() || framed)
  {
    // The title is taken from the raw markup, because the conversion below turns the name tags
    // into spans and they could no longer be found.
    RString title = Between(text, "<name>", "</name>");
    bool titlePlain = false;
    if (title.IsEmpty() && control->controlType == ControlTypeWindow)
    {
      title = EscapeHtml(control->GetName());
      titlePlain = true;
    }
    bool titleHasPicture = false;
    if (!text.IsEmpty() || !title.IsEmpty())
    {
      // In running text an icon becomes the word "the", so "Press" and an icon read "Press the".
      // In a title it becomes the control's own picture.
      text = ReplaceIconImages(HelpMarkupToHtml(text), RString("the"));
      if (!titlePlain)
      {
        const RString converted = HelpMarkupToHtml(title);
        if (converted.FindNoCase(RString("<img icon")) >= 0)
        {
          titleHasPicture = true;
          title = ReplaceIconImages(
              converted, ImageTag(context, RString(), SaveControlPicture(control, *context.picture, context.images), ""));
        }
        else
          title = converted;
      }
    }
    RString section;
    // The longer side decides: a control of 8 by 3 gets the large heading with its picture, one of
    // 7 by 7 the small heading. In the small form a title that already holds the picture gets no
    // second one, since every SaveControlPicture call writes another file.
    if ((framed || control->helpProvider) && std::max(control->width, control->height) > 7)
    {
      const char* level = control->controlType == ControlTypeWindow ? "h1" : "h2";
      section.Append(RString("<")).AppendText(level).Append(RString(">"));
      section.Append(title);
      section.Append(RString("</")).AppendText(level).Append(RString(">"));
      section.Append(ImageTag(context, RString(), SaveControlPicture(control, *context.picture, context.images),
                              " align=\"center\""));
    }
    else if (titleHasPicture)
      section.Append(RString("<h3>")).Append(title).Append(RString("</h3>"));
    else
      section.Append(RString("<h3>"))
          .Append(ImageTag(context, RString(), SaveControlPicture(control, *context.picture, context.images), ""))
          .Append(title)
          .Append(RString("</h3>"));
    if (!text.IsEmpty())
      section.Append(RString("<p>")).Append(text).Append(RString("</p>"));
    out += Utf8(section);
  }
  for (int32_t i = 0; i < control->captionButtons.GetCount(); ++i)
  {
    RCaptionButton* button = control->captionButtons[i];
    if (!button->HasFlags(RCaptionButton::FlagVisible) || button->GetHelp().IsEmpty())
      continue;
    // The name serves as the heading, so a button whose help has no name is left out.
    const RString markupTitle = Between(button->GetHelp(), "<name>", "</name>");
    if (markupTitle.IsEmpty())
      continue;
    RString title = HelpMarkupToHtml(markupTitle);
    const RString help = ReplaceIconImages(HelpMarkupToHtml(button->GetHelp()), RString("the"));
    const RString picture = ImageTag(
        context, RString(), SaveCaptionButtonPicture(control, button, *context.picture, context.images), "");
    RString section("<h3>");
    if (title.FindNoCase(RString("<img icon")) >= 0)
      section.Append(ReplaceIconImages(title, picture));
    else
      section.Append(picture).Append(title);
    section.Append(RString("</h3><p>")).Append(help).Append(RString("</p>"));
    out += Utf8(section);
  }
  const RString kind = item.GetAttribute(RString("controlname"), RString());
  // Kinds are collected only when the top window has no owner, the same condition under which
  // WriteDocumentation prints them. The first control of a kind supplies the picture and the text
  // for all of them.
  if (!context.top->owner && !kind.IsEmpty() && !context.kinds.Contains(kind))
  {
    const RString folder = CombinePath(context.images, RString("controls"));
    RFile::CreatePath(folder);
    RString section("<h2>");
    section.Append(EscapeHtml(kind)).Append(RString("</h2>"));
    section.Append(ImageTag(context, RString("controls"), SaveControlPicture(control, *context.picture, folder), ""));
    section.Append(RString("<div class=\"controltypeinfo\">"))
        .Append(HelpMarkupToHtml(item.GetAttribute(RString("control"), RString())))
        .Append(RString("</div><ul>"));
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
      if (RString::CompareNoCase(item.GetSubItem(i)->GetName(), RString("controlitem")) == 0)
        section.Append(RString("<li>"))
            .Append(HelpMarkupToHtml(item.GetSubItem(i)->GetText()))
            .Append(RString("</li>"));
    section.Append(RString("</ul>"));
    // Kept aside instead of appended to out, because the kinds form a chapter of their own after
    // the walk.
    context.kinds.Add(kind, Utf8(section));
  }
  for (int32_t i = 0; i < control->GetChildCount(); ++i)
  {
    RControl* child = control->GetChild(i);
    // A hidden or excluded child takes everything below it out of the page. The control the walk
    // starts from is not tested.
    if (child->visible && child->inHelp)
      DocumentControlTree(child, out, context);
  }
}

// Cuts a 16-bit text to at most the given UTF-8 bytes, never inside a character.
RString CutToBytes(const RString& text, int32_t bytes)
{
  // With a limit of 5 bytes, a plain letter (1), an accented letter (2) and a euro sign (3) would
  // need 6, so the first two remain.
  int32_t used = 0, i = 0;
  while (i < text.GetLength())
  {
    const char16_t c = text.At(i);
    const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < text.GetLength();
    // A surrogate pair is taken or left as a whole. It counts as 6 bytes, more than the 4 it needs
    // in UTF-8, so the limit still holds.
    const int32_t size = c < 0x80 ? 1 : c < 0x800 ? 2 : pair ? 6 : 3;
    if (used + size > bytes)
      break;
    used += size;
    i += pair ? 2 : 1;
  }
  return text.Mid(0, i);
}

void SavePicture(const RBitmap& picture, const RString& folder, const RString& name)
{
  RImageFiles::SavePNGFile(picture, CombinePath(folder, name));
}

RString CutPicture(const RBitmap& windowPicture, int32_t x, int32_t y, int32_t w, int32_t h, const RString& folder,
                   const RString& stem)
{
  // Without a captured picture no file is written and the name is empty.
  if (windowPicture.GetWidth() <= 0 || windowPicture.GetHeight() <= 0)
    return RString();
  // The rectangle is cut to the bitmap: x = -5 with w = 20 gives x1 = 0 and x2 = 15, a part 15
  // wide. One that lies outside or is empty still yields a picture of at least 1 by 1, whose
  // pixels the loops leave untouched.
  const int32_t x1 = std::max(0, x), y1 = std::max(0, y);
  const int32_t x2 = std::min(windowPicture.GetWidth(), x + w), y2 = std::min(windowPicture.GetHeight(), y + h);
  RBitmap part;
  part.Create(std::max(1, x2 - x1), std::max(1, y2 - y1));
  for (int32_t py = y1; py < y2; ++py)
    for (int32_t px = x1; px < x2; ++px)
      part.PixelAt(px - x1, py - y1) = windowPicture.PixelAt(px, py);
  const RString name = FreePictureName(folder, stem);
  SavePicture(part, folder, name);
  return name;
}

RString PathStem(RControl* control)
{
  RString stem = control->GetPath(56);
  // A '/' in a file name would lead into a folder. Paths that become equal without it are told
  // apart by FreePictureName.
  stem.ReplaceChar(u'/', RString());
  return stem;
}

}  // namespace

// Takes plain text, not HTML: an '&' that already begins an entity is escaped once more. Double
// quotes are replaced too, so the result also fits inside a quoted attribute.
RString EscapeHtml(const RString& text)
{
  RString result;
  for (int32_t i = 0; i < text.GetLength(); ++i)
  {
    const char16_t c = text.At(i);
    switch (c)
    {
      case u'&': result.Append(RString("&amp;")); break;
      case u'<': result.Append(RString("&lt;")); break;
      case u'>': result.Append(RString("&gt;")); break;
      case u'"': result.Append(RString("&quot;")); break;
      default: result.AppendChars(&c, 1);
    }
  }
  return result;
}

RString EncodeUrlPath(const RString& name)
{
  return EncodeQueryText(name);
}

// Cuts the text into runs of plain text and tags, which are treated differently: runs are escaped,
// tags go through ConvertTag. Each round ends behind a '>' or leaves the loop, so it always comes
// to an end.
RString HelpMarkupToHtml(const RString& text)
{
  RString result;
  int32_t i = 0;
  const int32_t length = text.GetLength();
  while (i < length)
  {
    int32_t end = i;
    while (end < length && !(text.At(end) == u'<' && IsTagStart(text, end)))
      ++end;
    // Entities are decoded before escaping; otherwise an "&amp;" in the markup would come out as
    // "&amp;amp;" and show on the page as an entity.
    if (end > i)
      result.Append(EscapeHtml(RXmlEntities::Decode(text.Mid(i, end - i))));
    if (end >= length)
      break;
    const int32_t close = text.Find(u'>', end);
    // A tag that never closes is shown as text up to the end instead of disturbing the rest of the
    // page.
    if (close < 0)
    {
      result.Append(EscapeHtml(text.Mid(end, length - end)));
      break;
    }
    result.Append(ConvertTag(text.Mid(end, close + 1 - end)));
    i = close + 1;
  }
  return result;
}

// Finds a name but does not reserve it, so the caller must save the file before asking for the
// next one. For the stem "gain" the names tried are gain.png, gain0.png, gain1.png and so on.
RString FreePictureName(const RString& folder, const RString& stem)
{
  // Within the name's limit of 255 bytes with room for ".png" and a three-digit counter,
  // and within 250 characters of path.
  const int32_t room = std::min(250 - folder.GetLength(), 248);
  RString base = room <= 0 ? RString() : CutToBytes(stem.Mid(0, std::min(stem.GetLength(), room)), room);
  if (base.IsEmpty())
    base = RString("control");
  RString name = base;
  name.Append(RString(".png"));
  for (int32_t n = 0; n < 1000 && FileExists(CombinePath(folder, name)); ++n)
  {
    name = base;
    name.Append(RString::FromInteger(n));
    name.Append(RString(".png"));
  }
  return name;
}

// The bitmap must show the window this control lies in, since the part is cut at the control's
// window position. Returns the file name without the folder, as ImageTag expects it.
RString SaveControlPicture(RControl* control, const RBitmap& windowPicture, const RString& folder)
{
  return CutPicture(windowPicture, control->windowX, control->windowY, control->GetDisplayWidth(),
                    control->GetDisplayHeight(), folder, PathStem(control));
}

RString SaveCaptionButtonPicture(RControl* control, RCaptionButton* button, const RBitmap& windowPicture,
                                 const RString& folder)
{
  RString stem = PathStem(control);
  stem.Append(RString("_"));
  stem.Append(button->GetIdentifier());
  // The button the caption row shows for it, as drawn in the window.
  RControl* shown = nullptr;
  if (RTexturedStyle::ControlCaptionInstance* instance = RCaptionButtonRow::GetInstance(*control))
    if (instance->captionPanel)
      for (int32_t i = 0; i < instance->captionPanel->GetChildCount(); ++i)
      {
        RControl* child = instance->captionPanel->GetChild(i);
        // The caption row's controls carry their button in this tag, which is the only link from
        // the button back to its place in the window.
        if (child->tags.GetObject(RCaptionButtonRow::BackTag) == static_cast<RObject*>(button))
          shown = child;
      }
  // A button the row does not show gets an empty rectangle, which CutPicture turns into a picture
  // of one pixel, so the page still has a file to refer to.
  if (!shown)
    return CutPicture(windowPicture, 0, 0, 0, 0, folder, stem);
  return CutPicture(windowPicture, shown->windowX, shown->windowY, shown->width, shown->height, folder, stem);
}

// An empty path or a missing file adds nothing and raises no error. The bytes go in as they are,
// neither escaped nor converted, so the file must hold HTML in UTF-8, the encoding the page
// declares.
void AppendFileToStream(const RString& path, std::string& stream)
{
  if (path.IsEmpty() || !FileExists(path))
    return;
  std::ifstream in(reinterpret_cast<const char*>(RFile::ToSystemPath(path).GetData()), std::ios::binary);
  stream.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteDocumentation(RControl* control, const RString& file)
{
  RControl* top = control->GetWindow();
  std::string out;
  ExportContext context;
  context.top = top;
  // Comes first because the walk saves pictures while it builds the text. When no folder can be
  // found it throws, and an existing page stays as it was.
  context.images = PrepareImagesFolder(ExtractDirectory(file), context.imagesRelative);
  RBitmap picture;
  // All pictures are cut from this one capture, so they show the same moment. Without a window
  // system the bitmap stays empty and no pictures are saved.
  if (RWindowSystem* system = control->GetWindowSystem())
    system->CaptureWindowBitmap(top, picture);
  context.picture = &picture;
  RWindowsModule* module = Module();
  const RString moduleName = module ? module->name : RString();

  WriteLine(out, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  WriteLine(out, "<?xml version=\"1.0\" encoding=\"utf-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">");
  WriteLine(out, "<head>");
  WriteLine(out, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />");
  WriteLine(out, RString("<title>").Append(EscapeHtml(moduleName)).Append(RString("</title>")));
  WriteLine(out, Documentation("DTAGS"));
  WriteLine(out, "<link rel=\"stylesheet\" href=\"styles.css\" type=\"text/css\" />");
  WriteLine(out, "</head>");
  WriteLine(out, "<body>");
  AppendFileToStream(DocumentationSettings.introFile, out);
  WriteLine(out, Documentation("DBEGIN"));
  // May start below the top window; the sections then cover only this control and its children,
  // though the pictures are still cut from the whole window.
  DocumentControlTree(control, out, context);
  for (const RString& extra : DocumentationExtraFiles)
    AppendFileToStream(extra, out);
  for (const RString& extra : DocumentationSettings.extraFiles)
    AppendFileToStream(extra, out);
  if (!top->owner)
  {
    WriteLine(out, "<br /><h1>Control specification</h1><br />");
    WriteLine(out, Translate(RString("<p>Here we will discuss the general properties of all application controls. As a most important rule you should note, that you can always use any question mark button or F1 key with mouse cursor at a specified control to get detailed information about what it does and how to use it. If the F1 key does not work, it is possible that some other application is using it, so please try holding Ctrl, Alt, Shift or any combination.</p>"), RString()));
    // The kinds are sorted within each bucket only, so their order on the page follows the hash,
    // not the alphabet.
    for (const auto& bucket : context.kinds.buckets)
      for (const auto& entry : bucket)
        WriteLine(out, RString::FromText(entry.second.c_str()));
  }
  WriteLine(out, Documentation("DEND"));
  AppendFileToStream(DocumentationSettings.outroFile, out);
  WriteLine(out, "</body>");
  WriteLine(out, "</html>");

  // An existing page is replaced only by a complete new one.
  RReplacingFileStream page(file);
  page.WriteAll(out.data(), int64_t(out.size()));
  page.Close();
}

void ExportDocumentation(RControl* control, const RString& file)
{
  if (!control)
    return;
  try
  {
    WriteDocumentation(control, file);
  }
  catch (const RException& e)
  {
    // Errors end here as a message over the control's window, so callers are not told whether the
    // page was written.
    ShowErrorMessage(RSharedContentData(e.GetMessage(), 24), control->GetWindow());
  }
}

void ExportDocumentationAsked(RControl* control)
{
  if (!control || !ChooseDocumentationFile)
    return;
  // Goes in as the suggested folder and comes back as the chosen file; a false result ends the
  // export without a message.
  RString path = DocumentationSettings.defaultFolder;
  if (ChooseDocumentationFile(control->GetWindow(), path))
    ExportDocumentation(control->GetWindow(), path);
}

// An empty screenshot folder switches the function off.
void SaveWindowScreenshot(RControl* control)
{
  if (!control || DocumentationSettings.screenshotFolder.IsEmpty())
    return;
  RControl* top = control->GetWindow();
  RWindows* windows = RWindows::Get();
  // The forced cursor is remembered here and put back on both ways out, after saving and after an
  // error. A new exit from this function must do the same, or the wait cursor would stay.
  const int32_t cursor = windows ? windows->GetForcedCursor() : -1;
  if (windows)
    windows->SetForcedCursor(StdCursorWait);
  try
  {
    RBitmap picture;
    if (RWindowSystem* system = top->GetWindowSystem())
      system->CaptureWindowBitmap(top, picture);
    RString name = top->GetName();
    name.ReplaceNoCase(RString("Ostrevo "), RString());
    name.ReplaceChar(u'/', RString());
    // 240 bytes, two digits and ".png" make 246, within the 255 bytes common file systems allow
    // for a name.
    name = CutToBytes(name, 240);
    const RString folder = DocumentationSettings.screenshotFolder;
    RString file;
    for (int32_t n = 0; n < 100; ++n)
    {
      file = name;
      // The counter has at least two digits, so a window named "Mixer" gives Mixer00.png, then
      // Mixer01.png, and the files sort in the order they were made.
      file.Append(RString::FromInteger(n, 10, 2, u'0'));
      file.Append(RString(".png"));
      if (!FileExists(CombinePath(folder, file)))
        break;
    }
    RImageFiles::SavePNGFile(picture, CombinePath(folder, file));
  }
  catch (const RException& e)
  {
    // Restored before the message opens, so that the user does not answer it under a wait cursor.
    if (windows)
      windows->SetForcedCursor(cursor);
    ShowErrorMessage(RSharedContentData(e.GetMessage(), 24), top);
    return;
  }
  if (windows)
    windows->SetForcedCursor(cursor);
}
