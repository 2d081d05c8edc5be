/*
 * Shows and edits a tree of presets read from a file. Folder nodes and list rows hold bare
 * pointers into the element tree, so they are cleared or rebuilt around each step that removes
 * elements. Button commands run through RunCommand, which marks the window busy, and Guarded,
 * which shows their errors; those that change the tree end in SaveToFile. Saving compares the file
 * with synced, the content last read or written, and merges what another writer added before it
 * writes. Presets that arrive from a background exchange wait until the window is no longer busy
 * and then replace the whole tree.
 */
#include "presets/RPresetWindow.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "controls/button/RButton.h"
#include "controls/panel/RSplitter.h"
#include "dialogs/files/RFileDialog.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/text/REditTextDialog.h"
#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "io/RFile.h"
#include "io/RMemoryStream.h"
#include "presets/RPresetExchange.h"
#include "presets/RPresetFile.h"
#include "presets/RPresetFolderFile.h"
#include "presets/RPresetManager.h"
#include "windowing/control/RControlWatch.h"
#include "windowing/control/RMeasuringDrawer.h"
#include "windowing/layout/RLayout.h"

namespace
{
constexpr int32_t TextStyle = 24;

// Case is ignored, so an element called "directory" counts as a folder as well.
bool IsNamed(const RXmlItem& item, const char* name)
{
  return RString::CompareNoCase(item.name, RString(name)) == 0;
}

// A bottom row that comes before the control's other layouts, so that it spans the whole width.
RLayoutBottom* FirstBottomRow(RControl* control)
{
  // The new row has entered itself at the end of the control's layouts; that last entry is taken
  // out and the row put in front instead.
  auto* row = new RLayoutBottom(control);
  control->layouts.RemoveAt(control->layouts.GetCount() - 1);
  control->layouts.Insert(0, row);
  return row;
}

// Where a folder node stands: its index below each parent, from the root down.
std::vector<int32_t> NodePosition(const RPresetTreeItem* node)
{
  // The walk goes upwards, so each index is inserted at the front. The first child of the root's
  // third child gives {2, 0}; the root itself and a null node give an empty position.
  std::vector<int32_t> position;
  for (; node && node->parent; node = node->parent)
    for (int32_t i = 0; i < node->parent->GetChildCount(); ++i)
      if (node->parent->GetChild(i) == node)
      {
        position.insert(position.begin(), i);
        break;
      }
  return position;
}

// The node at the position; the deepest one on its way that exists.
RPresetTreeItem* NodeAt(RPresetTreeItem* root, const std::vector<int32_t>& position)
{
  RPresetTreeItem* node = root;
  for (const int32_t index : position)
  {
    // With {2, 0} and a third child that no longer has children, the walk ends at that third
    // child.
    if (index >= node->GetChildCount())
      break;
    node = node->GetChild(index);
  }
  return node;
}

RSharedContentData Text(const char* text)
{
  return RSharedContentData(Translate(RString(text)), TextStyle);
}

// Runs a command, given a watch on the window for what it asks; its RException is shown in
// an error box owned by the window.
template <class Body>
void Guarded(RControl* window, Body&& body)
{
  // The watch has to exist before the body runs, because the body's questions are where the window
  // can go away. Exceptions other than RException pass through to RunCommand.
  const RControlWatch alive(window);
  try
  {
    body(alive);
  }
  catch (const RException& error)
  {
    // Without its window when that went while the command asked.
    ShowErrorMessage(RSharedContentData(error.GetMessage(), TextStyle), alive.IsGone() ? nullptr : window);
  }
}

std::string Serialised(const RXmlItem& item)
{
  // The text serves as the identity of a preset when trees are compared: a difference in an
  // attribute or a child makes it another preset.
  RMemoryStream stream;
  item.SaveToStream(stream, true, "utf-8");
  return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

std::string Utf8Key(const RString& text)
{
  // The length is passed along, so the key does not depend on a terminating zero.
  const RSharedBuffer bytes = text.ToUTF8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

std::string FolderKey(const RXmlItem& folder)
{
  // Upper case makes "Bass" and "BASS" the same folder in a merge.
  return Utf8Key(folder.GetAttribute("Name", RString()).ToUpper());
}

RXmlItem* AppendCopy(RXmlItem& parent, const RXmlItem& source)
{
  // A copy is needed because the source belongs to a tree that SaveToFile drops once the merge is
  // done.
  RXmlItem* child = new RXmlItem;
  parent.AppendChild(child);
  *child = source;
  return child;
}

// Takes into mine what theirs has and base lacks: presets by content, folders by name (the
// first of equal names). A named preset that theirs changed replaces mine where mine still
// has it as base had it; what mine dropped since base stays dropped. Returns the number of
// elements taken.
int32_t TakeAdditions(RXmlItem& mine, const RXmlItem* base, const RXmlItem& theirs)
{
  // Three states are compared by content. Base is what both sides started from, which is what
  // tells an element added by them from one that was deleted here.
  std::set<std::string> basePresets, theirPresets;
  std::multimap<std::string, std::string> baseNamed;  // name, content
  std::map<std::string, RXmlItem*> baseFolders, mineFolders, minePresets;
  if (base)
    for (RXmlItem* child : base->GetSubItems())
    {
      if (IsNamed(*child, "preset"))
      {
        const std::string text = Serialised(*child);
        basePresets.insert(text);
        // Several base presets may carry the same name with different content, hence a multimap.
        if (child->HasAttribute("name"))
          baseNamed.emplace(Utf8Key(child->GetAttribute("name", RString())), text);
      }
      else if (IsNamed(*child, "Directory"))
        baseFolders.emplace(FolderKey(*child), child);
    }
  for (RXmlItem* child : mine.GetSubItems())
  {
    if (IsNamed(*child, "preset"))
      minePresets.emplace(Serialised(*child), child);
    else if (IsNamed(*child, "Directory"))
      mineFolders.emplace(FolderKey(*child), child);
  }
  for (RXmlItem* child : theirs.GetSubItems())
    if (IsNamed(*child, "preset"))
      theirPresets.insert(Serialised(*child));
  // Mine's copy of the base preset of that name that theirs no longer has; none.
  auto changedByThem = [&](RXmlItem& preset) -> std::map<std::string, RXmlItem*>::iterator {
    // An unnamed preset cannot be matched to an earlier version of itself, so it is handled as a
    // new one.
    if (!preset.HasAttribute("name"))
      return minePresets.end();
    const auto [first, last] = baseNamed.equal_range(Utf8Key(preset.GetAttribute("name", RString())));
    // Suppose base has "Pad" with content A and theirs has it with B. If mine still holds A, that
    // element is returned and will be overwritten with B. If mine was edited to C, A is not found
    // and B is added next to C, so neither edit is lost.
    for (auto at = first; at != last; ++at)
      if (theirPresets.count(at->second) == 0)
        if (const auto in = minePresets.find(at->second); in != minePresets.end())
          return in;
    return minePresets.end();
  };
  int32_t taken = 0;
  for (RXmlItem* child : theirs.GetSubItems())
  {
    if (IsNamed(*child, "preset"))
    {
      const std::string text = Serialised(*child);
      // Content known to base is either still in mine or was deleted here, and in both cases there
      // is nothing to take. Content that mine already has was added on both sides.
      if (basePresets.count(text) != 0 || minePresets.count(text) != 0)
        continue;
      RXmlItem* element;
      if (const auto old = changedByThem(*child); old != minePresets.end())
      {
        // The element is overwritten in place, which keeps its position in the folder and the
        // pointers that rows hold to it.
        element = old->second;
        minePresets.erase(old);
        *element = *child;
      }
      else
        element = AppendCopy(mine, *child);
      // Recording the new content keeps a second identical preset in theirs from being taken
      // again.
      minePresets.emplace(text, element);
      ++taken;
    }
    else if (IsNamed(*child, "Directory"))
    {
      const std::string key = FolderKey(*child);
      const auto inBase = baseFolders.find(key);
      // A folder that both sides added has no base, and the recursion then takes every preset in
      // it that mine lacks. A folder in base that mine has lost is passed over, so a folder
      // renamed or deleted here does not come back under its old name.
      const RXmlItem* baseFolder = inBase == baseFolders.end() ? nullptr : inBase->second;
      if (const auto inMine = mineFolders.find(key); inMine != mineFolders.end())
        taken += TakeAdditions(*inMine->second, baseFolder, *child);
      else if (!baseFolder)
      {
        // Once recorded, a later folder of the same name in theirs is merged into this one. The
        // whole folder counts as one element taken, however many presets it holds.
        mineFolders.emplace(key, AppendCopy(mine, *child));
        ++taken;
      }
    }
  }
  return taken;
}

void FileFilters(RFileFilterList& filters)
{
  auto* filter = new RFileFilter;
  filter->description = Translate(RString("Preset directories"));
  RString("rpresets").Split(u';', filter->extensions);
  filters.Add(filter);
}

// The chosen path of the folder file dialog; empty when it was not confirmed.
RString AskFolderFile(RControl* window, bool save)
{
  // The settings keep only a pointer to the list, so it has to outlive the dialog.
  RFileFilterList filters;
  FileFilters(filters);
  RFileDialog::Settings settings;
  settings.name = RString("ExportPresets");
  settings.saveMode = save;
  settings.caption = Translate(RString(save ? "Export preset directory" : "Import preset directory"));
  settings.filters = &filters;
  settings.selectorFlags = 0x76;
  RFileDialog dialog(settings);
  if (dialog.ShowModal(window) != ModalOk)
    return RString();
  return dialog.GetFilePath();
}
}  // namespace

void BuildPresetFolders(RPresetTreeItem* node, RXmlItem* folder)
{
  // The node refers to the element without owning it, so nodes have to be dropped before their
  // elements are deleted.
  node->folder = folder;
  for (RXmlItem* child : folder->GetSubItems())
    if (IsNamed(*child, "Directory"))
    {
      RPresetTreeItem* sub = node->AddChild(new RPresetTreeItem);
      sub->name = child->GetAttribute("Name", RString());
      BuildPresetFolders(sub, child);
    }
}

bool AskNewPresetName(RXmlItem& preset, int32_t number, RControl* owner, bool keepName)
{
  if (keepName)
    return true;
  // The number is widened before 1 is added, so the largest int32_t does not overflow. Number 4
  // proposes "Preset 5".
  RString name = Translate(RString("Preset ")) + RString::FromInteger(int64_t(number) + 1);
  // The preset lives in the owner's tree, which may go while the question is up.
  const RControlWatch ownerAlive(owner);
  do
  {
    // The owner is checked before the preset is touched, since a vanished owner takes the preset
    // with it.
    if (!AskText(Text("Enter name of the new preset"), name, true, owner, RString()) || ownerAlive.IsGone())
      return false;
  } while (name.IsEmpty());
  preset.SetAttribute("name", name);
  return true;
}

// The busy count starts at 1 and is released by the EndBusy at the end, so an exchange that
// finishes during construction cannot replace the tree under half-built controls. The file is read
// first, then the nodes are built from it, then the controls that show them.
RPresetWindow::RPresetWindow(RPresetManagerBase& manager, RControl* anchor, const RString& exchangeAddress,
                             int32_t exchangeInterval)
    : RWindow(manager.name + RString("presets")), manager(&manager)
{
  InitWindow(anchor, Translate(RString("Presets")), true, RPoint2D{0, 0}, RPoint2D{520, 380}, true);
  presets.name = manager.name + RString("presets");
  synced.name = presets.name;

  path = manager.GetPresetFilePath();
  try
  {
    const RPresetFileState state = ReadPresetFile(path, presets);
    if (state != RPresetFileState::Read)
    {
      // What an unreadable file half gave is not shown.
      presets.ClearContent();
      presets.name = synced.name;
    }
    else
    {
      // The copy is taken before compressing, so that it equals the file. Otherwise the save just
      // below would take the file for one changed by another writer.
      synced = presets;
      if (CompressPresets(presets) > 0)
        SaveToFile();
    }
  }
  catch (const RException&)
  {
  }
  SetHelp(Translate(RString("<name>Preset management window</name> provides management for your presets.")));
  try
  {
    // Presets it adds are in the file, which is read again when the exchange is done.
    RunAutomaticPresetExchange(manager, exchangeAddress, exchangeInterval, presets,
                               [window = std::weak_ptr<RPresetWindow*>(presence)] {
                                 if (const auto living = window.lock())
                                   (*living)->TakeExchangedPresets();
                               });
  }
  catch (const RException&)
  {
  }

  // The nodes come after the save above, which may already have merged folders into the tree;
  // RebuildFolders does nothing while there is no root node.
  rootNode = new RPresetTreeItem;
  BuildPresetFolders(rootNode, &presets);

  auto* splitter = new RSplitter(this, RString("splitter"), false);
  SetClientControl(splitter);
  splitter->SetGrid({2, 1});

  folderTree = new RPresetTreeControl(splitter, RString("tree"));
  folderTree->SetCaption(Translate(RString("Folders")), CaptionSmall);
  folderTree->OnSelectionChanged.AddHandler(this, &RPresetWindow::OnFolderSelected);
  folderTree->SetRoot(rootNode);
  folderTree->SetHelp(Translate(RString(
    "<name>Folders tree</name> lets you organize your presets into any number of folders. Use the buttons in the "
    "bottom to create, rename or delete subfolders.")));
  auto* folderRow = FirstBottomRow(folderTree);
  AddButton<&RPresetWindow::OnAddFolder>(folderTree, folderRow, "add", "Add", StdIconAdd);
  renameFolderButton = AddButton<&RPresetWindow::OnRenameFolder>(folderTree, folderRow, "rename", "Rename", StdIconProcess);
  deleteFolderButton = AddButton<&RPresetWindow::OnDeleteFolder>(folderTree, folderRow, "delete", "Delete", StdIconDelete);
  exportButton = AddButton<&RPresetWindow::OnExportFolder>(folderTree, folderRow, "export", "Export", StdIconSave);
  importButton = AddButton<&RPresetWindow::OnImportFolder>(folderTree, folderRow, "import", "Import", StdIconLoad);

  presetList = new RPresetListBox(splitter, RString("listbox"));
  presetList->SetCaption(Translate(RString("Presets")), CaptionSmall);
  presetList->SetItemHeight(0);
  presetList->EnsureItemList();
  presetList->minClientWidth = 150;
  presetList->minClientHeight = 300;
  presetList->OnItemActivated.AddHandler(this, &RPresetWindow::OnListActivated);
  presetList->OnDoubleClick.AddHandler(this, &RPresetWindow::OnListDoubleClick);
  presetList->SetFocus();
  presetList->SetHelp(Translate(RString(
    "<name>Presets list</name> contains all presets available in selected folder. <control>Double-click</control> "
    "or a preset or use <control>Load</control> button to load a preset. Use buttons in the bottom of the list to "
    "perform additional changes.")));
  auto* presetRow = FirstBottomRow(presetList);
  loadButton = AddButton<&RPresetWindow::OnLoadPreset>(presetList, presetRow, "load", "Load", StdIconLoad);
  AddButton<&RPresetWindow::OnAddPreset>(presetList, presetRow, "add", "Add", StdIconAdd);
  replaceButton = AddButton<&RPresetWindow::OnReplacePreset>(presetList, presetRow, "replace", "Replace", StdIconProcess);
  deletePresetButton = AddButton<&RPresetWindow::OnDeletePreset>(presetList, presetRow, "delete", "Delete", StdIconDelete);

  splitter->SetControl({0, 0}, folderTree);
  splitter->SetControl({1, 0}, presetList);

  // The preset stays pending after it is selected here, because restoring the window state later
  // moves the selection; LoadState then selects it again.
  pendingPreset = PresetAtCurrentIndex();
  if (pendingPreset)
    SelectPreset(pendingPreset);
  else
    Invalidate();
  dialogButtons.CreateClose(this);
  GrowToMinimalSize(this);
  EndBusy();
}

// Members are destroyed in reverse order of declaration, so presence goes first and the weak
// references to the window expire before its other members are gone.
RPresetWindow::~RPresetWindow() = default;

RXmlItem* RPresetWindow::PresetAtCurrentIndex()
{
  // The index counts through all folders in the order of CollectPresets, not through the rows of
  // the list. SetCurrentPreset uses the same order, and the two have to agree.
  RPresetList order;
  CollectPresets(&presets, order);
  const int32_t current = manager->GetCurrentPresetIndex();
  return current >= 0 && current < order.GetCount() ? order[current] : nullptr;
}

void RPresetWindow::RunCommand(void (RPresetWindow::*command)())
{
  // The weak reference lives on the stack, so it can still be asked after the command when the
  // window, and with it busy, is gone.
  const std::weak_ptr<RPresetWindow*> window(presence);
  ++busy;
  try
  {
    (this->*command)();
  }
  catch (...)
  {
    // An exception that Guarded does not handle still has to lower the count, or exchanged presets
    // would wait for good.
    if (!window.expired())
      EndBusy();
    throw;
  }
  // The boxes of a command run the loop, in which the window may have been deleted.
  if (!window.expired())
    EndBusy();
}

void RPresetWindow::EndBusy()
{
  // Only the end of the outermost stretch takes the waiting presets; a command started inside
  // another one leaves the count above zero.
  if (--busy > 0 || !exchangedWhileBusy)
    return;
  exchangedWhileBusy = false;
  TakeExchangedPresets();
}

void RPresetWindow::TakeExchangedPresets()
{
  if (busy > 0)
  {
    exchangedWhileBusy = true;
    return;
  }
  RXmlItem fresh;
  fresh.name = presets.name;
  // When the file is missing or unreadable the window keeps showing the tree it has.
  if (ReadPresetFile(path, fresh) != RPresetFileState::Read)
    return;
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // Every node and element is about to be replaced, so pointers could not be found again
  // afterwards. The folder is remembered as child indices and the row as a number.
  const std::vector<int32_t> position = NodePosition(SelectedFolder());
  const int32_t row = presetList->GetCurrent();
  // The nodes and rows that point into the tree go before its content does.
  rootNode->children.Clear();
  ResetFolderView(rootNode);
  presetList->Clear();
  presetList->EnsureItemList();
  presets = fresh;
  // Both trees now equal the file, so the next save sees no foreign changes.
  synced = fresh;
  BuildPresetFolders(rootNode, &presets);
  // A preset still to be shown is the one at the current index of the new tree.
  if (pendingPreset)
    pendingPreset = PresetAtCurrentIndex();
  if (pendingPreset)
  {
    SelectPreset(pendingPreset);
    return;
  }
  // Invalidate restores the row it finds in the list, and the list was emptied above. The
  // remembered row is therefore set after it.
  ResetFolderView(NodeAt(rootNode, position));
  Invalidate();
  presetList->SetSelected(row, false);
}

// The command is a template argument, so each button gets a click handler of its own and needs no
// lookup by identifier.
template <void (RPresetWindow::*Command)()>
RButton* RPresetWindow::AddButton(RControl* parent, RLayout* row, const char* identifier, const char* caption,
                                  RStdIcon icon)
{
  auto* button = new RButton(parent, RString(identifier), RSharedContentData(Translate(RString(caption)), icon, 1));
  button->tabStop = false;
  button->OnButtonClick.AddHandler(this, &RPresetWindow::OnCommandClick<Command>);
  row->AddControl(button);
  return button;
}

RPresetTreeItem* RPresetWindow::SelectedFolder()
{
  return folderTree ? folderTree->GetSelected() : nullptr;
}

RXmlItem* RPresetWindow::GetCurrentListPreset()
{
  if (!presetList)
    return nullptr;
  RPresetListBoxItem* item = presetList->GetItem(presetList->GetCurrent());
  return item ? item->preset : nullptr;
}

// The list is rebuilt from the selected folder, with the root standing in when nothing is
// selected. Calls that arrive before both controls exist stop after the base class's part, as do
// calls made while a rebuild is running, such as one from OnFolderSelected when the root gets
// selected here.
void RPresetWindow::Invalidate()
{
  RWindow::Invalidate();
  if (!presetList || !folderTree || rebuilding)
    return;
  rebuilding = true;
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The row is kept by number, so after a deletion the preset that follows takes the selection.
  const int32_t remembered = presetList->GetCurrent();
  presetList->Clear();
  presetList->EnsureItemList();
  RPresetTreeItem* node = folderTree->GetSelected();
  if (!node)
  {
    folderTree->SetSelected(rootNode, false);
    node = rootNode;
  }
  int32_t widest = 0;
  {
    RMeasuringDrawer measuring(this);
    for (RXmlItem* child : node->folder->GetSubItems())
    {
      if (!IsNamed(*child, "preset"))
        continue;
      RSharedContentData content;
      // Presets for which the manager gives no content get no row. Row numbers can therefore
      // differ from positions in the folder, which is why each row carries its element.
      if (!manager->CreatePresetContent(*child, content, this))
        continue;
      // Without a drawer nothing is measured; the column is then just the 10 added below.
      if (RDrawer* drawer = measuring.Get())
      {
        int32_t w = 0, h = 0;
        content.GetSize(*drawer, w, h);
        widest = std::max(widest, w);
      }
      presetList->AddItem(new RPresetListBoxItem(content, child));
    }
  }
  presetList->SetColumnWidth(widest + 10);
  presetList->SetComputeColumnCount(true);
  presetList->SetSelected(remembered, false);
  presetList->Redraw();
  // The root stands for the whole file and can be neither renamed nor deleted.
  const bool folderChosen = node != rootNode;
  renameFolderButton->SetEnabled(folderChosen);
  deleteFolderButton->SetEnabled(folderChosen);
  const bool listed = presetList->GetItemCount() > 0;
  loadButton->SetEnabled(listed);
  replaceButton->SetEnabled(listed);
  deletePresetButton->SetEnabled(listed);
  rebuilding = false;
}

void RPresetWindow::LoadState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The state is loaded twice because the rows depend on the folder. The first pass leaves the
  // list out and restores the folder, Invalidate fills the list for it, and the second pass leaves
  // the tree out and restores the row.
  presetList->enableSaveState = false;
  RWindow::LoadState(item);
  presetList->enableSaveState = true;
  Invalidate();
  folderTree->enableSaveState = false;
  RWindow::LoadState(item);
  folderTree->enableSaveState = true;
  // The pending preset wins over the restored selection, but only once; later loads keep what the
  // state says.
  if (pendingPreset)
  {
    SelectPreset(pendingPreset);
    pendingPreset = nullptr;
  }
}

void RPresetWindow::SelectPreset(RXmlItem* preset)
{
  RXmlItem* folder = preset;
  // The climb ends at the nearest enclosing folder or at the root element. A preset outside the
  // tree runs out of parents and falls back to the root node.
  while (folder && folder != &presets && !IsNamed(*folder, "Directory"))
    folder = folder->GetParent();
  RPresetTreeItem* node = folder ? rootNode->FindItemByData(folder) : nullptr;
  if (!node)
    node = rootNode;
  folderTree->SetSelected(node, false);
  folderTree->OpenParents(node);
  folderTree->EnsureVisible(node);
  // The rows of the newly selected folder have to exist before the preset can be looked for among
  // them.
  Invalidate();
  for (int32_t i = 0; i < presetList->GetItemCount(); ++i)
    if (presetList->GetItem(i)->preset == preset)
    {
      presetList->SetSelected(i, false);
      break;
    }
}

void RPresetWindow::SetCurrentPreset(RXmlItem* preset)
{
  RPresetList order;
  CollectPresets(&presets, order);
  int32_t index = -1;
  for (int32_t i = 0; i < order.GetCount() && index < 0; ++i)
    if (order[i] == preset)
      index = i;
  manager->SetCurrentPresetIndex(index);
}

void RPresetWindow::SaveToFile()
{
  // The folder must exist before a file can be locked and written in it.
  RFile::CreatePath(ExtractDirectory(path));
  bool rebuild = false;
  {
    // The lock is held from reading to writing, so that another writer who takes it cannot change
    // the file between the merge and the write.
    RPresetFileLock lock(path);
    RXmlItem fresh;
    fresh.name = presets.name;
    const RPresetFileState state = ReadPresetFile(path, fresh);
    // The window opens empty on an unreadable file, so writing now would replace its content with
    // next to nothing. A file that does not exist passes and is created.
    if (state == RPresetFileState::Unreadable)
      ThrowUnreadablePresetFile(path);
    // When the file still equals synced nobody else has written, and the merge is skipped.
    if (state == RPresetFileState::Read && Serialised(fresh) != Serialised(synced))
      rebuild = TakeAdditions(presets, &synced, fresh) > 0;
    CompressPresets(presets);
    WritePresetFile(path, presets);
    // This is reached only after a successful write. When writing throws, synced keeps the older
    // state and the next save compares against that.
    synced = presets;
  }
  if (rebuild)
    RebuildFolders();
}

void RPresetWindow::ResetFolderView(RPresetTreeItem* select)
{
  if (!folderTree)
    return;
  // Setting the root again forgets the selected and first rows, which may be deleted nodes.
  folderTree->SetFlag(RPresetTreeControl::OwnsItems, false);
  // With ownership switched off, the control lets go of the root without deleting the nodes; it
  // becomes their owner again once the root is back.
  folderTree->SetRoot(nullptr);
  folderTree->SetRoot(rootNode);
  folderTree->SetFlag(RPresetTreeControl::OwnsItems, true);
  folderTree->SetSelected(select, false);
  folderTree->OpenParents(select);
  folderTree->EnsureVisible(select);
  folderTree->Invalidate();
}

void RPresetWindow::RebuildFolders()
{
  if (!rootNode)
    return;
  RPresetTreeItem* selected = SelectedFolder();
  // The element is remembered rather than the node, because a merge leaves elements in place while
  // all nodes below the root are made anew.
  RXmlItem* folder = selected ? selected->folder : nullptr;
  rootNode->children.Clear();
  BuildPresetFolders(rootNode, &presets);
  RPresetTreeItem* again = folder ? rootNode->FindItemByData(folder) : nullptr;
  ResetFolderView(again ? again : rootNode);
}

void RPresetWindow::OnLoadPreset()
{
  Guarded(this, [this](const RControlWatch&) {
    RXmlItem* preset = GetCurrentListPreset();
    if (!preset)
      return;
    manager->ApplyPresetElement(*preset, this);
    // An exception while applying skips this, so the current index keeps naming the preset that
    // was last loaded.
    SetCurrentPreset(preset);
  });
}

void RPresetWindow::OnAddPreset()
{
  Guarded(this, [this](const RControlWatch& alive) {
    RPresetTreeItem* node = SelectedFolder();
    if (!node)
      return;
    RXmlItem* preset = new RXmlItem;
    preset->name = RString("preset");
    // The element is in the tree before the manager fills it, so a refusal has to take it out
    // again below.
    node->folder->AppendChild(preset);
    const bool stored = manager->StorePresetElement(*preset, presetList->GetItemCount(), this, false);
    // Gone with the window, the new preset and its tree.
    if (alive.IsGone())
      return;
    if (!stored)
    {
      preset->Delete();
      return;
    }
    CompressPresets(*preset);
    SaveToFile();
    // The index is set after the save, because merged presets can shift positions: one taken into
    // an earlier folder moves position 7 to 8.
    SetCurrentPreset(preset);
    Close(2);
  });
}

void RPresetWindow::OnReplacePreset()
{
  Guarded(this, [this](const RControlWatch& alive) {
    RXmlItem* preset = GetCurrentListPreset();
    if (!preset || !AskQuestion(Text("Are you sure you want to replace selected preset?"), this, true) ||
        alive.IsGone())
      return;
    // The element itself is reused, so the preset keeps its place in the folder. The "compressed"
    // mark goes as well, since it described the content removed here.
    preset->DeleteSubItems();
    preset->value = RString();
    preset->RemoveAttribute("compressed");
    manager->StorePresetElement(*preset, presetList->GetItemCount(), this, true);
    // Storing may ask the user something too, so the window is checked a second time before the
    // tree is used.
    if (alive.IsGone())
      return;
    CompressPresets(*preset);
    SaveToFile();
    SetCurrentPreset(preset);
    Close(2);
  });
}

void RPresetWindow::OnDeletePreset()
{
  Guarded(this, [this](const RControlWatch& alive) {
    RXmlItem* preset = GetCurrentListPreset();
    if (!SelectedFolder() || !preset ||
        !AskQuestion(Text("Are you sure you want to delete selected preset?"), this, true) || alive.IsGone())
      return;
    // The preset is still in synced until the write, so a merge during the save recognises it as
    // dropped here and does not bring it back.
    preset->Delete();
    // The list's rows point at the tree: rebuilt before anything can reach the deleted preset.
    Invalidate();
    SaveToFile();
    // The save may have taken presets of another writer into this folder, which the first rebuild
    // could not show.
    Invalidate();
  });
}

void RPresetWindow::OnAddFolder()
{
  Guarded(this, [this](const RControlWatch& alive) {
    RPresetTreeItem* node = SelectedFolder();
    if (!node)
      return;
    RString name = Translate(RString("New folder "));
    if (!AskText(Text("Enter name of the new folder"), name, true, this, RString()) || alive.IsGone())
      return;
    RXmlItem* folder = new RXmlItem;
    folder->name = RString("Directory");
    node->folder->AppendChild(folder);
    folder->SetAttribute("Name", name);
    RPresetTreeItem* added = node->AddChild(new RPresetTreeItem);
    added->name = name;
    added->folder = folder;
    SaveToFile();
    // The node is looked up by its element, because a merge in the save deletes the node made
    // above and builds another.
    RPresetTreeItem* select = rootNode->FindItemByData(folder);
    folderTree->SetSelected(select, false);
    folderTree->OpenParents(select);
    folderTree->EnsureVisible(select);
    folderTree->Invalidate();
    Invalidate();
  });
}

void RPresetWindow::OnRenameFolder()
{
  Guarded(this, [this](const RControlWatch& alive) {
    RPresetTreeItem* node = SelectedFolder();
    if (!node || node == rootNode)
      return;
    RString name = node->name;
    if (!AskText(Text("Enter new name of the folder"), name, true, this, RString()) || alive.IsGone())
      return;
    // Element and node each hold the name and are changed together. The node is not used after the
    // save, which may have replaced it.
    node->folder->SetAttribute("Name", name);
    node->name = name;
    SaveToFile();
    folderTree->Invalidate();
    Invalidate();
  });
}

void RPresetWindow::OnDeleteFolder()
{
  Guarded(this, [this](const RControlWatch& alive) {
    RPresetTreeItem* node = SelectedFolder();
    if (!node || node == rootNode ||
        !AskQuestion(Text("Are you sure you want to delete selected folder including all presets and subfolders?"),
                     this, true) ||
        alive.IsGone())
      return;
    // The parent's element is kept for the lookup after the save, when the parent's node may have
    // been rebuilt.
    RXmlItem* parentFolder = node->parent->folder;
    RPresetTreeItem* parent = node->parent;
    // The tree control lets go of rows in the subtree before it is deleted.
    ResetFolderView(parent);
    node->folder->Delete();
    // The siblings are linked to each other as well as listed in the parent, so both links are
    // closed around the node before it leaves the list.
    if (node->previous)
      node->previous->next = node->next;
    if (node->next)
      node->next->previous = node->previous;
    for (int32_t i = 0; i < parent->children.GetCount(); ++i)
      if (parent->children[i] == node)
      {
        parent->children.RemoveAt(i);
        break;
      }
    Invalidate();
    SaveToFile();
    RPresetTreeItem* select = rootNode->FindItemByData(parentFolder);
    ResetFolderView(select ? select : rootNode);
    Invalidate();
  });
}

void RPresetWindow::OnExportFolder()
{
  Guarded(this, [this](const RControlWatch& alive) {
    RPresetTreeItem* node = SelectedFolder();
    if (!node)
      return;
    // The node outlasts the dialog because the window counts as busy during a command, which makes
    // exchanged presets wait instead of rebuilding the nodes.
    const RString file = AskFolderFile(this, true);
    if (!file.IsEmpty() && !alive.IsGone())
      SavePresetFolderFile(file, *node->folder);
  });
}

void RPresetWindow::OnImportFolder()
{
  Guarded(this, [this](const RControlWatch& alive) {
    RPresetTreeItem* node = SelectedFolder();
    if (!node)
      return;
    const RString file = AskFolderFile(this, false);
    if (file.IsEmpty() || alive.IsGone())
      return;
    // The file is loaded before the question and before anything is removed, so a file that fails
    // to load leaves the folder as it was.
    RXmlItem document;
    LoadPresetFolderFile(file, document);
    if (!AskQuestion(Text("This function will replace remove all presets in selected directory and replace them with "
                          "presets loaded from the file. Are you sure you want to continue?"),
                     this, true) ||
        alive.IsGone())
      return;
    RXmlItem* folder = node->folder;
    // The nodes and rows that point into the folder go before its content does.
    rootNode->children.Clear();
    ResetFolderView(rootNode);
    Invalidate();
    folder->DeleteSubItems();
    CopyPresetShapes(document, *folder);
    // The nodes are built for the whole tree, not just the imported folder, because all of them
    // were cleared. The selection moves to the root.
    BuildPresetFolders(rootNode, &presets);
    ResetFolderView(rootNode);
    Invalidate();
    SaveToFile();
    // The view is set once more because the save may have merged in further folders and presets.
    ResetFolderView(rootNode);
    Invalidate();
  });
}

int32_t RPresetWindow::OnFolderSelected(ROnNotifyParams*)
{
  Invalidate();
  return 0;
}

int32_t RPresetWindow::OnListActivated(ROnNotifyParams*)
{
  RunCommand(&RPresetWindow::OnLoadPreset);
  return 0;
}

int32_t RPresetWindow::OnListDoubleClick(ROnClickParams* params)
{
  // Only a double click on the current row loads.
  const int32_t current = presetList->GetCurrent();
  // The click comes in window coordinates and the row's rectangle in those of the list: with the
  // list at x 200, a click at 230 is tested as 30. The index is checked first, since there may be
  // no current row.
  if (presetList->IsValidIndex(current) &&
      RRectangleContains(presetList->GetItemRect(current), params->x - presetList->windowX,
                         params->y - presetList->windowY))
    RunCommand(&RPresetWindow::OnLoadPreset);
  return 0;
}

RPresetWindow* RShowPresetWindow(RPresetManagerBase& manager, RObject*& slot, bool owned, RControl* anchor,
                                 const RString& exchangeAddress, int32_t exchangeInterval)
{
  // The new window is complete before the old one is deleted, so when its constructor throws, the
  // slot still holds the old window.
  auto* window = new RPresetWindow(manager, anchor, exchangeAddress, exchangeInterval);
  // Without ownership the previous object is only forgotten here; deleting it is left to whoever
  // owns it. An empty slot is fine, as deleting null does nothing.
  if (owned)
    delete slot;
  slot = window;
  window->ShowModeless(anchor);
  return window;
}
