/*
 * Writes one preset folder to a file of its own and brings such a file back in. Loading only
 * limits and parses the XML, so the document may still hold elements of every kind.
 * CopyPresetShapes is the filter: it walks that document recursively and rebuilds what it accepts
 * below the receiving folder.
 */
#include "presets/RPresetFolderFile.h"

#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"
#include "io/RStdFileStream.h"
#include "io/RXmlItem.h"
#include "presets/RPresetFile.h"

namespace
{
bool IsNamed(const RXmlItem& item, const char* name)
{
  return RString::CompareNoCase(item.name, RString(name)) == 0;
}

bool IsHexadecimal(const RString& text)
{
  // Two digits make one byte: "0aF" fails on its length, "0aFf" passes, and a space or line break
  // fails the digit test.
  const int32_t length = text.GetLength();
  if (length == 0 || length % 2 != 0)
    return false;
  for (int32_t i = 0; i < length; ++i)
  {
    const char16_t c = text.At(i);
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
      return false;
  }
  return true;
}

bool IsPresetShape(RXmlItem& preset)
{
  if (!preset.HasAttribute("compressed"))
    return true;
  return preset.GetSubItemCount() == 0 && IsHexadecimal(preset.value);
}

RXmlItem* AppendElement(RXmlItem& parent, const char* name)
{
  RXmlItem* child = new RXmlItem;
  parent.AppendChild(child);
  child->name = RString(name);
  return child;
}

int32_t CopyShapes(const RXmlItem& source, RXmlItem& folder, int32_t depth)
{
  int32_t presets = 0;
  for (RXmlItem* child : source.GetSubItems())
  {
    if (IsNamed(*child, "preset"))
    {
      if (!IsPresetShape(*child))
        continue;
      RXmlItem* copy = AppendElement(folder, "preset");
      *copy = *child;
      // IsNamed ignores case, so a source element may be spelled "PRESET"; the copy gets the
      // lower-case name again.
      copy->name = RString("preset");
      ++presets;
    }
    else if (IsNamed(*child, "Directory") && depth < MaximumImportedFolderDepth)
    {
      RXmlItem* copy = AppendElement(folder, "Directory");
      copy->SetAttribute("Name", child->GetAttribute("Name", RString()));
      // Children of the source root are at depth 0. A folder met at depth 63 is still copied with
      // its presets, but its sub-folders, at depth 64, are dropped.
      presets += CopyShapes(*child, *copy, depth + 1);
    }
  }
  return presets;
}
}  // namespace

void SavePresetFolderFile(const RString& path, const RXmlItem& folder)
{
  folder.SaveToFile(path, false, "utf-8");
}

void LoadPresetFolderFile(const RString& path, RXmlItem& document)
{
  RStdFileStream file(path, RStdFileStream::kRead);
  // Exactly 67108864 bytes still pass; the tree's own cost is limited separately while parsing.
  if (file.GetSize() > MaximumPresetFolderFileSize)
    throw RException(RFormatter(Translate(RString("File \"{0}\" is too large to hold presets."))).ArgString(path).GetResult(),
                     RException::DataError);
  if (!document.LoadFromStream(file, MaxPresetTreeBytes))
    throw RException(Translate(RString("The XML does not contain any elements.")), RException::DataError);
  file.Close();
}

int32_t CopyPresetShapes(const RXmlItem& source, RXmlItem& folder)
{
  return CopyShapes(source, folder, 0);
}
