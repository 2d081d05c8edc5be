#include "dialogs/files/RFileDialog.h"

#include <algorithm>

#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "controls/edit/REdit.h"
#include "controls/list/RListBox.h"
#include "controls/menu/RMenu.h"
#include "controls/scroll/RContainer.h"
#include "dialogs/files/RFileOperations.h"
#include "dialogs/files/RFileSelector.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"
#include "io/RXmlItem.h"
#include "windowing/control/RPanel.h"
#include "windowing/layout/RLayout.h"

namespace {

constexpr int32_t HideTreeFlag = 128;

// A panel holding a label and an edit field side by side.
RPanel* LabelledRow(RControl* owner, const char* name, const char* label, const char* fieldName, REdit*& field)
{
  auto* row = new RPanel(owner, RString(name), false);
  field = new REdit(row, RString(fieldName), RString(), false);
  AddLabelledRow(row, RSharedContentData(Translate(RString(label)), 24), field);
  return row;
}

}  // namespace

RFileDialog::RFileDialog(const Settings& settings)
    : RWindow(settings.name), filters(settings.filters), saveMode(settings.saveMode)
{
  const RRectangle area = GetScreenWorkArea(this);
  InitWindow(nullptr, settings.caption, true, RPoint2D{0, 0},
             RPoint2D{(area.x2 - area.x1 + 1) / 3, (area.y2 - area.y1 + 1) / 3});
  saveSubControlState = false;
  // No Help button in the caption: the help text serves F1 and the documentation.
  constexpr uint8_t HelpCaptionButton = 0x08;
  SetCaptionFlags(uint8_t(captionFlags & ~HelpCaptionButton));
  SetHelp(Translate(RString(
      "<p><name>File selection window</name> serves to select a file to save data to or load from. You can see a "
      "file selector in the middle of the window. File selector contains a directory tree you use to move across "
      "the file system. In many cases the range is limited to a subtree to maintain better organisation. Next to the "
      "tree you can see list of files present in selected directory. There is a splitter between both of them you "
      "can use to change size of both of the lists.</p>")));

  // Everything keeps off the window's edges by the style's layout space.
  {
    RStyle* effective = GetStyle();
    const int32_t space = effective ? effective->GetStdValue(StdValueDeflayoutspace) : 0;
    const int32_t mx = effective ? effective->ScaleX(space) : space, my = effective ? effective->ScaleY(space) : space;
    new RLayoutOccupyBorder(this, mx, my, mx, my);
  }
  // Built first, so the path row lies at the top and the button rows below.
  RPanel* pathRow = LabelledRow(this, "pathrow", "Path", "path", pathField);
  pathField->layoutBorderY = 4;
  pathField->SetHelp(Translate(
      RString("<name>Path</name> contains current path. Write a different one and press enter to get into it.")));
  pathField->OnEnter.AddHandler(this, &RFileDialog::OnPathEnter);
  (new RLayoutTop(this))->AddControl(pathRow);
  if (settings.selectorFlags & HideTreeFlag)
    pathRow->SetVisible(false);

  selector = new RFileSelector(this, RString("fileselector"), settings.rootPath, filters,
                               uint16_t(settings.selectorFlags));
  selector->SetMinVisibleRows(16);
  SetClientControl(selector);
  selector->OnDirectoryChange.AddHandler(this, &RFileDialog::OnDirectoryChange);
  selector->OnFileClick.AddHandler(this, &RFileDialog::OnFileClick);
  // A file chosen by keys fills the name as a click does.
  selector->list->OnSelectionChanged.AddHandler(this, &RFileDialog::OnFileClick);
  selector->OnFileOpen.AddHandler(this, &RFileDialog::OnFileOpen);

  RPanel* nameRow = nullptr;
  if (saveMode)
  {
    nameRow = LabelledRow(this, "filenamerow", "Filename", "filename", fileNameField);
    fileNameField->layoutBorderX = 4;
    fileNameField->layoutBorderY = 4;
    fileNameField->SetHelp(Translate(RString(
        "<name>Filename</name> contains current filename to save data to. It is modified automatically when you "
        "select an existing file or you can modify it manually.")));
  }
  if (filters && filters->GetCount() > 0)
  {
    filterButton = new RButton(this, RString("filter"), RSharedContentData(Translate(RString("Filter")), 24));
    filterButton->SetEnabled(filters->GetCount() >= 2);
    filterButton->OnButtonClick.AddHandler(this, &RFileDialog::OnFilterClick);
    filterButton->SetHelp(Translate(RString(
        "<name>Filter button</name> changes current filter, which modifies files shown in the file list. It may also "
        "define resulting file extension.")));
    ApplyFilter();
  }
  else
    selector->SetFilters(nullptr);
  custom = new RContainer(this, RString("custom"));

  ok = new RButton(this, RString("ok"), RSharedContentData(StdIconOk, 0));
  ok->MakeDefault();
  ok->SetResultCode(0);
  ok->OnButtonClick.AddHandler(this, &RFileDialog::OnOkClick);
  cancel = new RButton(this, RString("cancel"), RSharedContentData(StdIconCancel, 0));
  cancel->SetResultCode(ModalCancel);
  auto* buttonRow = new RLayoutBottom(this);
  buttonRow->AddControl(ok);
  buttonRow->AddControl(cancel);
  (new RLayoutBottom(this))->AddControl(custom);
  if (filterButton)
    (new RLayoutBottom(this))->AddControl(filterButton);
  if (nameRow)
    (new RLayoutBottom(this))->AddControl(nameRow);
  if (fileNameField)
    fileNameField->SetFocus();
  else
    selector->list->SetFocus();
  UpdatePathField();
}

RFileDialog::~RFileDialog()
{
  currentFilters.Clear();
  delete filterMenu;
}

const RFileFilter* RFileDialog::ChosenFilter() const
{
  return currentFilters.GetCount() > 0 ? currentFilters[0] : nullptr;
}

RString RFileDialog::GetFilePath()
{
  const RString folder = selector->GetCurrentPath();
  if (folder.IsEmpty())
    return RString();
  const RString name = GetFileName();
  return name.IsEmpty() ? folder : CombinePath(folder, name);
}

RString RFileDialog::GetFileName()
{
  if (!fileNameField)
    return selector->GetSelectedFileName();
  RString name = fileNameField->GetText();
  const RFileFilter* filter = ChosenFilter();
  if (!name.IsEmpty() && filter && filter->extensions.GetCount() == 1 && !filter->extensions[0].IsEmpty())
    name = name + RString(".") + filter->extensions[0];
  return name;
}

RString RFileDialog::GetRootPath() { return selector->GetRootPath(); }
RString RFileDialog::GetRelativePath() { return selector->GetCurrentRelativePath(); }

void RFileDialog::UpdatePathField() { pathField->SetText(GetRelativePath()); }

void RFileDialog::OpenDirectory(const RString& relativePath, bool keepName)
{
  const RString root = GetRootPath();
  const RString folder = root.IsEmpty() ? relativePath : CombinePath(root, relativePath);
  if (!folder.IsEmpty() && RFile::DirectoryAccessible(folder))
  {
    selector->Navigate(relativePath, RString());
    UpdatePathField();
    pathField->enableSaveState = !keepName;
    return;
  }
  ShowErrorMessage(RSharedContentData(Translate(RString("Sorry, this directory is not accessible.")), 24), this);
}

void RFileDialog::SetFileName(const RString& name, bool keepSelectorState)
{
  selector->SelectFile(name);
  selector->enableSaveState = !keepSelectorState;
  if (!fileNameField)
    return;
  RString shown = name;
  const RFileFilter* filter = ChosenFilter();
  if (filter && filter->extensions.GetCount() == 1 &&
      RString::CompareNoCase(ExtractExtension(shown), filter->extensions[0]) == 0)
    shown = RemoveExtension(shown);
  fileNameField->SetText(shown);
  fileNameField->SetSelection(0, 2147483647);
}

void RFileDialog::UpdateFileName()
{
  if (!fileNameField)
    return;
  SetFileName(selector->GetSelectedFileName(), !selector->enableSaveState);
}

RString RFileDialog::GetFilterText(int32_t index) const
{
  if (!filters || index < 0 || index >= filters->GetCount())
    return RString();
  const RFileFilter* filter = (*filters)[index];
  if (filter->extensions.GetCount() == 0)
    return Translate(filter->description);
  RString joined;
  for (int32_t i = 0; i < filter->extensions.GetCount(); ++i)
    joined = i == 0 ? filter->extensions[i] : joined + RString(";") + filter->extensions[i];
  return RFormatter(Translate(RString("{0} ({1})"))).ArgString(Translate(filter->description)).ArgString(joined).GetResult();
}

void RFileDialog::ApplyFilter()
{
  if (!filters || filters->GetCount() == 0)
  {
    selector->SetFilters(nullptr);
    if (filterButton)
      filterButton->SetVisible(false);
    return;
  }
  filterIndex = std::clamp(filterIndex, 0, filters->GetCount() - 1);
  currentFilters.Clear();
  currentFilters.Add(new RFileFilter(*(*filters)[filterIndex]));
  selector->SetFilters(&currentFilters);
  filterButton->SetVisible(true);
  filterButton->SetContent(RSharedContentData(GetFilterText(filterIndex), 24));
}

void RFileDialog::ShowFilterMenu()
{
  if (!filters || filters->GetCount() < 2)
    return;
  delete filterMenu;
  filterMenu = new RMenu(this, RString("FilterMenu"));
  for (int32_t i = 0; i < filters->GetCount(); ++i)
    filterMenu->AddItem(GetFilterText(i), i);
  filterMenu->OnClose.AddHandler(this, &RFileDialog::OnFilterMenuClose);
  filterMenu->ShowModeless(this);
}

int32_t RFileDialog::OnFilterMenuClose(ROnNotifyParams*)
{
  if (!filterMenu)
    return 0;
  const int32_t chosen = filterMenu->GetChosenId();
  if (chosen >= 0)
  {
    filterIndex = chosen;
    ApplyFilter();
  }
  return 0;
}

void RFileDialog::CloseWithResult(int32_t result)
{
  if (result == ModalOk && saveMode && confirmOverwrite)
  {
    const RString path = GetFilePath();
    if (FileExists(path))
    {
      const RString question =
          RFormatter(Translate(RString("Are you sure you want to rewrite file \"{0}\"?"))).ArgString(path).GetResult();
      if (!AskQuestion(RSharedContentData(question, 24), this, false))
        return;
    }
  }
  Close(result);
}

void RFileDialog::OnOk()
{
  if (fileNameField && !fileNameField->GetText().IsEmpty())
    try
    {
      // A typed name stays below the folder on display: no "..", no control characters.
      RFileOperations::CheckTypedPath(fileNameField->GetText());
    }
    catch (const RException& e)
    {
      ShowErrorMessage(RSharedContentData(e.GetMessage(), 24), this);
      return;
    }
  const RString path = GetFilePath();
  const RString name = GetFileName();
  // The empty name is no file: the folder itself is never the choice.
  const bool valid = !name.IsEmpty() && (saveMode || FileExists(path)) && !RFile::DirectoryExists(path);
  if (!valid)
  {
    ShowInformationMessage(RSharedContentData(Translate(RString("You have to select a file.")), 24), this);
    return;
  }
  CloseWithResult(ModalOk);
}

bool RFileDialog::StoreState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RControl::StoreState(item);
  selector->StoreState(*item.GetOrAddSubItem(RString("Selector")));
  custom->StoreState(*item.GetOrAddSubItem(RString("Custom")));
  if (filters && filters->GetCount() >= 2)
    item.SetAttributeInt(RString("filterindex"), filterIndex);
  item.SetAttribute(RString("Path"), GetRelativePath());
  item.SetAttribute(RString("FileName"), GetFileName());
  return true;
}

void RFileDialog::LoadState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::LoadState(item);
  if (selector->enableSaveState)
    if (RXmlItem* saved = item.FindSubItem(RString("Selector")))
      selector->LoadState(*saved);
  if (RXmlItem* saved = item.FindSubItem(RString("Custom")))
    custom->LoadState(*saved);
  // A stored index outside today's filters is clamped by ApplyFilter.
  if (filters && filters->GetCount() > 0 && item.HasAttribute(RString("filterindex")))
  {
    filterIndex = int32_t(RString::ToInteger(item.GetAttribute(RString("filterindex"), RString())));
    ApplyFilter();
  }
  if (fileNameField)
    selector->SelectFile(GetFileName());
  if (pathField->enableSaveState && item.HasAttribute(RString("Path")))
    OpenDirectory(item.GetAttribute(RString("Path"), RString()), false);
  if (selector->enableSaveState && item.HasAttribute(RString("FileName")))
    SetFileName(item.GetAttribute(RString("FileName"), RString()), true);
}

int32_t RFileDialog::OnPathEnter(ROnNotifyParams*)
{
  OpenDirectory(pathField->GetText(), false);
  return 0;
}

int32_t RFileDialog::OnDirectoryChange(ROnNotifyParams*)
{
  UpdatePathField();
  return 0;
}

int32_t RFileDialog::OnFileClick(ROnNotifyParams*)
{
  const RFileListBoxItem* item = selector->list->GetSelectedItem();
  if (item && !item->IsFolder())
    UpdateFileName();
  return 0;
}

int32_t RFileDialog::OnFileOpen(ROnNotifyParams*)
{
  const RFileListBoxItem* item = selector->list->GetSelectedItem();
  if (!item)
    return 0;
  if (item->IsFolder())
  {
    OpenDirectory(CombinePath(GetRelativePath(), item->GetFileName()), false);
    return 0;
  }
  UpdateFileName();
  CloseWithResult(ModalOk);
  return 0;
}

int32_t RFileDialog::OnOkClick(ROnClickParams*)
{
  OnOk();
  return 0;
}

int32_t RFileDialog::OnFilterClick(ROnClickParams*)
{
  ShowFilterMenu();
  return 0;
}
