#pragma once

#include <memory>

#include "controls/list/RListBoxT.h"
#include "foundation/RObject.h"
#include "foundation/ROwnedPointer.h"
#include "io/RFile.h"
#include "values/RSharedContentData.h"

// The item of RListBox: a content, whose text is its identifier, and an owned attachment.
class RListBoxItem : public RListBoxItemBase
{
public:
  explicit RListBoxItem(const RSharedContentData& content) : content(content) {}
  // The content's keys, then "check" (its low two bits), "hascheckbox", "enabled" and
  // "selected" (the mark), each number non-zero for set; absent attributes leave their bits.
  void LoadFromXml(RXmlItem& item);

  RSharedContentData GetContent() const { return content; }
  RString GetId() const { return content.GetText(); }

  RSharedContentData content;
  ROwnedPointer attachment;
};

// The item of a plain text list; the text is shown in text style 24 and is its identifier.
class RStringListBoxItem : public RListBoxItemBase
{
public:
  explicit RStringListBoxItem(const RString& text) : text(text) {}

  RSharedContentData GetContent() const { return RSharedContentData(text, 24); }
  RString GetId() const { return text; }

  RString text;
};

// The on/off switches of numbered assignments (the plug-in's MIDI controller assignments),
// which a switch list shows as checks. [GUI thread]
class RAssignmentSwitches
{
public:
  virtual ~RAssignmentSwitches() = default;
  virtual RString GetAssignmentText(int32_t index) = 0;
  virtual bool IsAssignmentEnabled(int32_t index) = 0;
  virtual void SetAssignmentEnabled(int32_t index, bool enabled) = 0;
};

// An item whose check is an assignment's switch. It has no identifier, so a list of them
// stores only the control part of its state, and a restore leaves every switch as it is.
class RAssignmentListBoxItem : public RListBoxItemBase
{
public:
  static constexpr bool ResetOnRestore = false;

  RAssignmentListBoxItem(RAssignmentSwitches* switches, int32_t index) : switches(switches), index(index) {}

  RSharedContentData GetContent() const { return RSharedContentData(switches->GetAssignmentText(index), 24); }
  int32_t GetCheck() const { return switches->IsAssignmentEnabled(index) ? 1 : 0; }
  void SetCheck(int32_t check) { switches->SetAssignmentEnabled(index, check != 0); }

  RAssignmentSwitches* switches;
  int32_t index;
};

// A file or folder of a file list: the row shows its text; the identifier is the file name.
class RFileListBoxItem : public RListBoxItemBase
{
public:
  RFileListBoxItem(const RString& fileName, const RString& shownText, bool folder)
      : fileName(fileName), shownText(shownText), folder(folder)
  {
  }

  // With an icon, the style's picture for a folder or a file.
  RSharedContentData GetContent() const;
  RString GetId() const { return fileName; }
  RString GetFileName() const { return fileName; }
  bool IsFolder() const { return folder; }
  // Files before folders, then by the shown texts without regard to A-Z case.
  static bool Before(const RFileListBoxItem& a, const RFileListBoxItem& b)
  {
    if (a.folder != b.folder)
      return !a.folder;
    return RString::CompareNoCase(a.shownText, b.shownText) < 0;
  }

  RString fileName;
  RString shownText;
  bool folder = false;
  bool icon = false;
};

using RStringListBox = RListBoxT<RList<RStringListBoxItem, 2>>;
using RAssignmentListBox = RListBoxT<RList<RAssignmentListBoxItem, 2>>;

// The list box of XML-built windows ("listbox"): the template's attributes, then one item
// (state 0x24) per child element "item" with the content that element describes.
class RListBox : public RListBoxT<RList<RListBoxItem, 2>>
{
public:
  RListBox(RControl* parent, const RString& name) : RListBoxT(parent, name) {}

  void LoadFromXml(RXmlItem& item) override;
};

// The entries of one folder: its files through the filters and, when asked, its sub-folders.
// Listing reads only the folder, never the files' contents. [GUI thread, under the tree lock]
class RFileListBox : public RListBoxT<RList<RFileListBoxItem, 2>>
{
public:
  RFileListBox(RControl* parent, const RString& name, bool showFolders = false, bool icons = false);

  void SortItems();
  // Refills the box from the folder; the current index is left to the caller.
  void SetDirectory(const RString& folder, const RFileFilterList* fileFilters);
  // The folder last listed, empty after construction. Takes no lock.
  RString GetDirectory() const { return path; }
  const RFileFilterList* GetFilters() const { return filters; }
  RFileListBoxItem* GetSelectedItem();
  // Empty for a folder entry or an empty box.
  RString GetSelectedFileName();
  RString GetSelectedDisplayName();
  // The selected file's full path: the folder combined with its name.
  RString GetSelectedFilePath();
  RString GetDisplayName(const RFileListBoxItem& item) const;
  int32_t IndexOfName(const RString& name);

  // True when the filters hold exactly one extension in all.
  static bool HasSingleExtension(const RFileFilterList* filters);

private:
  RString path;
  bool showFolders;
  bool icons;
  const RFileFilterList* filters = nullptr;
};
