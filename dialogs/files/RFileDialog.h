#pragma once

#include <cstdint>

#include "foundation/REvent.h"
#include "io/RFile.h"
#include "windowing/events/REventParams.h"
#include "windowing/win32/RWindows.h"

class RButton;
class RContainer;
class REdit;
class RFileSelector;
class RMenu;

// The system's own window for choosing a file to open or a name to save to: a path field, a
// file selector, the file-name field (save mode), a filter button with its menu, a free area
// for the caller's controls, and OK / Cancel. Building it never creates folders. [GUI thread]
class RFileDialog : public RWindow
{
public:
  struct Settings
  {
    RString name;
    bool saveMode = false;
    RString caption;
    const RFileFilterList* filters = nullptr;
    RString rootPath;  // empty: all drives
    int32_t selectorFlags = 118;
  };

  explicit RFileDialog(const Settings& settings);
  ~RFileDialog() override;

  // The current folder joined with the file name; empty when no folder is shown.
  RString GetFilePath();
  // The selected file (open mode) or the typed name with the chosen single extension added.
  RString GetFileName();
  RString GetRootPath();
  RString GetRelativePath();
  void OpenDirectory(const RString& relativePath, bool keepName);
  void SetFileName(const RString& name, bool keepSelectorState);
  void ApplyFilter();
  void ShowFilterMenu();
  RString GetFilterText(int32_t index) const;
  // Asks before replacing an existing file in save mode; stays open on "No".
  void CloseWithResult(int32_t result);
  void OnOk();
  int32_t GetFilterIndex() const { return filterIndex; }

  bool StoreState(RXmlItem& item) override;
  void LoadState(RXmlItem& item) override;

  REdit* pathField = nullptr;
  RFileSelector* selector = nullptr;
  REdit* fileNameField = nullptr;
  RButton* filterButton = nullptr;
  RContainer* custom = nullptr;
  RButton* ok = nullptr;
  RButton* cancel = nullptr;
  RMenu* filterMenu = nullptr;

private:
  void UpdatePathField();
  void UpdateFileName();
  const RFileFilter* ChosenFilter() const;
  int32_t OnPathEnter(ROnNotifyParams*);
  int32_t OnDirectoryChange(ROnNotifyParams*);
  int32_t OnFileClick(ROnNotifyParams*);
  int32_t OnFileOpen(ROnNotifyParams*);
  int32_t OnOkClick(ROnClickParams*);
  int32_t OnFilterClick(ROnClickParams*);
  int32_t OnFilterMenuClose(ROnNotifyParams*);

  const RFileFilterList* filters;
  int32_t filterIndex = 0;
  RFileFilterList currentFilters;
  bool saveMode;
  bool confirmOverwrite = true;
};
