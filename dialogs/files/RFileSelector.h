#pragma once

#include <cstdint>

#include "foundation/REvent.h"
#include "io/RFile.h"
#include "windowing/control/RPanel.h"
#include "windowing/events/REventParams.h"

class RDirectoryTreeControl;
class RFileListBox;
class RSplitter;

// The two-pane file browser: a folder tree beside the list of the chosen folder's files, kept
// in step. [GUI thread, under the tree lock]
class RFileSelector : public RPanel
{
public:
  enum Option : uint16_t
  {
    OptionCaptions = 0x01,
    OptionFolderButtons = 0x02,
    OptionFileButtons = 0x04,
    OptionTreeIcons = 0x10,
    OptionListIcons = 0x20,
    OptionNoIconsForOneExtension = 0x40,
    OptionNoTree = 0x80,
  };

  // The empty root lists the drives. The filters are the caller's and may be null.
  RFileSelector(RControl* parent, const RString& name, const RString& rootPath, const RFileFilterList* filters,
                uint16_t options);
  ~RFileSelector() override;

  RString GetCurrentPath();
  RString GetRootPath();
  RString GetCurrentRelativePath();
  RString GetSelectedFileName();
  // Lists the tree's folder again and selects the named file when one is given.
  void Refresh(const RString& selectName);
  // Makes the named file (A-Z case ignored) current without the list's event.
  void SelectFile(const RString& name);
  // Selects the folder without the tree's event, then refreshes.
  void Navigate(const RString& relativePath, const RString& selectName);
  void SetFilters(const RFileFilterList* newFilters);
  void SetMinVisibleRows(int32_t rows);

  void StoreHelpInfo(RXmlItem& item) override;
  // The folder first, then the file selected in it.
  void LoadState(RXmlItem& item) override;

  RDirectoryTreeControl* tree = nullptr;
  RFileListBox* list = nullptr;
  RSplitter* splitter = nullptr;
  ROnNotify OnDirectoryChange;
  ROnNotify OnFileClick;
  ROnNotify OnFileOpen;

  // Builds the folder and file button rows; set by the layer that has the file operations.
  static void (*CreateFolderButtons)(RFileSelector* selector);
  static void (*CreateFileButtons)(RFileSelector* selector);
  // Called whenever the list or its selection may have changed, so commands follow it.
  static void (*UpdateButtons)(RFileSelector* selector);

private:
  int32_t OnTreeSelection(ROnNotifyParams* params);
  int32_t OnListSelection(ROnNotifyParams* params);
  int32_t OnListClick(ROnClickParams* params);
  int32_t OnListDoubleClick(ROnClickParams* params);

  const RFileFilterList* filters;
};
