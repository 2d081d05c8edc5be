#pragma once

#include <cstdint>
#include <memory>

#include "controls/list/RListBoxT.h"
#include "controls/tree/RPresetTreeItem.h"
#include "dialogs/window/RDialogButtons.h"
#include "foundation/RList.h"
#include "io/RXmlItem.h"
#include "windowing/win32/RWindows.h"

class RButton;
class RPresetManagerBase;

// A row of the preset list: the owner's content for one preset element of the window's tree.
struct RPresetListBoxItem : RListBoxItemBase
{
  RPresetListBoxItem(const RSharedContentData& content, RXmlItem* preset) : content(content), preset(preset) {}
  RSharedContentData GetContent() const { return content; }

  RSharedContentData content;
  RXmlItem* preset;  // in the window's tree, not owned
};

using RPresetListBox = RListBoxT<RList<RPresetListBoxItem, 2>>;

// Adds below the node one node per "Directory" of its folder element, in document order, and
// so on down.
void BuildPresetFolders(RPresetTreeItem* node, RXmlItem* folder);

// The name question of naming owners: proposes "Preset " and number + 1, asks again while the
// answer is empty and sets "name"; false, naming nothing, when cancelled. True at once when the
// name is kept. [user-interface thread]
bool AskNewPresetName(RXmlItem& preset, int32_t number, RControl* owner, bool keepName);

// The non-blocking window in which the user manages one family of presets: the folder tree
// with its buttons on the left, the selected folder's presets with theirs on the right. It
// works on its own copy of the preset file and writes it after every change, under the file's
// lock; presets and folders that another writer added meanwhile are taken in first, and a
// file that exists but cannot be read is never written over. Commands report RException in
// an error box. [user-interface thread]
class RPresetWindow : public RWindow
{
public:
  // With an exchange address, the automatic online exchange starts when its interval (in
  // days) has passed; it runs in the background, and the window shows what it added once done.
  RPresetWindow(RPresetManagerBase& manager, RControl* anchor, const RString& exchangeAddress = RString(),
                int32_t exchangeInterval = 7);
  ~RPresetWindow() override;

  // Rebuilds the list for the selected folder and enables the buttons that apply.
  void Invalidate() override;
  // Restores the folders, then the list, then shows the pending preset.
  void LoadState(RXmlItem& item) override;

  // Selects the preset's folder and its row.
  void SelectPreset(RXmlItem* preset);
  // The preset's position in the window tree's preset order becomes the manager's current
  // preset index (-1 when it is not there).
  void SetCurrentPreset(RXmlItem* preset);
  // Compresses the tree and writes it (see the class note); errors reach the caller.
  void SaveToFile();

  void OnLoadPreset();
  void OnAddPreset();
  void OnReplacePreset();
  void OnDeletePreset();
  void OnAddFolder();
  void OnRenameFolder();
  void OnDeleteFolder();
  void OnExportFolder();
  void OnImportFolder();

  // The preset of the list's current row; null when no row is current.
  RXmlItem* GetCurrentListPreset();

  RXmlItem presets;
  RString path;
  RPresetTreeItem* rootNode = nullptr;
  RPresetTreeControl* folderTree = nullptr;
  RButton* renameFolderButton = nullptr;
  RButton* deleteFolderButton = nullptr;
  RButton* exportButton = nullptr;
  RButton* importButton = nullptr;
  RButton* loadButton = nullptr;
  RButton* replaceButton = nullptr;
  RButton* deletePresetButton = nullptr;
  RPresetManagerBase* manager;
  RXmlItem* pendingPreset = nullptr;
  RPresetListBox* presetList = nullptr;
  RDialogButtons dialogButtons;

private:
  template <void (RPresetWindow::*Command)()>
  int32_t OnCommandClick(ROnClickParams*)
  {
    RunCommand(Command);
    return 0;
  }
  // Runs a command; presets an exchange added while it ran are taken after it.
  void RunCommand(void (RPresetWindow::*command)());
  // Ends a stretch in which the window is busy; presets exchanged meanwhile are taken.
  void EndBusy();
  // Reads the file again after the automatic exchange added presets, keeping the selected
  // folder and row where they still are; while busy, once that has ended.
  void TakeExchangedPresets();
  // The preset at the manager's current preset index; null when it lies outside.
  RXmlItem* PresetAtCurrentIndex();
  int32_t OnFolderSelected(ROnNotifyParams*);
  int32_t OnListActivated(ROnNotifyParams*);
  int32_t OnListDoubleClick(ROnClickParams*);
  template <void (RPresetWindow::*Command)()>
  RButton* AddButton(RControl* parent, RLayout* row, const char* identifier, const char* caption, RStdIcon icon);
  // Drops the tree control's row pointers, then selects the node and scrolls it into view.
  void ResetFolderView(RPresetTreeItem* select);
  // Builds the nodes anew from the tree, keeping the selected folder where it still exists.
  void RebuildFolders();
  RPresetTreeItem* SelectedFolder();

  // The file's content as last read or written, to tell another writer's changes.
  RXmlItem synced;
  bool rebuilding = false;
  // While the window is built or runs a command, presets an exchange added wait for its end.
  int32_t busy = 1;
  bool exchangedWhileBusy = false;
  // Lives as long as the window; a background exchange's finish holds it weakly.
  std::shared_ptr<RPresetWindow*> presence = std::make_shared<RPresetWindow*>(this);
};
