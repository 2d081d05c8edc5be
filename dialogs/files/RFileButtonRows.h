#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/REventTarget.h"
#include "foundation/RStringList.h"
#include "windowing/events/REventParams.h"

class RBitmap;
class RButton;
struct RDirectoryTreeDynamic;
class RFileSelector;
class RMenu;

// The file selector's button rows: "Create", "Rename" and "Delete" for folders under the tree
// (with the root row "Root", "Documents", "Home", "Desktop" and "Drives" for a tree over all
// drives) and "Rename" and "Delete" for files under the list. Each command asks through
// RFileCommands and then shows what is on the disk. One per selector, owned by it.
// [GUI thread]
class RFileButtonRows : public REventTarget
{
public:
  static constexpr uint32_t Tag = 0x52424652;  // 'RFBR'

  // The selector's hooks; Install makes every selector build them.
  static void CreateFolderRow(RFileSelector* selector);
  static void CreateFileRow(RFileSelector* selector);
  static void Install();

  ~RFileButtonRows() override;

  // The drives the last drives menu offered, and that menu (owned).
  RStringList drivePaths;
  RMenu* drivesMenu = nullptr;

private:
  explicit RFileButtonRows(RFileSelector* selector) : selector(selector) {}
  static RFileButtonRows& Of(RFileSelector* selector);
  // The selected folder when it is not the root, else null.
  RDirectoryTreeDynamic* SelectedFolder() const;
  // Rename and Delete are enabled only while there is a folder or file to act on.
  void UpdateCommands();

  int32_t OnCreateFolder(ROnClickParams* params);
  int32_t OnRenameFolder(ROnClickParams* params);
  int32_t OnDeleteFolder(ROnClickParams* params);
  int32_t OnRootButton(ROnClickParams* params);
  int32_t OnDrives(ROnClickParams* params);
  int32_t OnDriveChosen(ROnNotifyParams* params);
  int32_t OnRenameFile(ROnClickParams* params);
  int32_t OnDeleteFile(ROnClickParams* params);

  RFileSelector* const selector;
  std::vector<std::unique_ptr<RBitmap>> driveIcons;
  RButton* renameFolder = nullptr;
  RButton* deleteFolder = nullptr;
  RButton* renameFile = nullptr;
  RButton* deleteFile = nullptr;
};
