#include "plugin/model/RAudioPluginEditor.h"

#include <algorithm>
#include <memory>

#include "foundation/RExceptionReporter.h"
#include "foundation/RSynchronizerGuard.h"
#include "io/RModule.h"

bool (*RPluginEditorSystem::createWindows)() = nullptr;
bool (*RPluginEditorSystem::windowsExist)() = nullptr;
RAudioPlugin::REditor* (*RPluginEditorSystem::createEditor)(RAudioPlugin& plugin, RControl* parent,
                                                             const RString& name) = nullptr;

RAudioPlugin::REditor::~REditor() = default;

bool RAudioPlugin::REditor::SavePicture(const RString&)
{
  return false;
}

bool RAudioPlugin::InitializeRWindows()
{
  return GuardedCall("InitializeRWindows", false,
                     [] { return RPluginEditorSystem::createWindows != nullptr && RPluginEditorSystem::createWindows(); });
}

RAudioPlugin::REditor* RAudioPlugin::CreateEditorControl(RControl* parent, const RString& name)
{
  if (RPluginEditorSystem::createEditor == nullptr)
    return nullptr;
  return RPluginEditorSystem::createEditor(*this, parent, name);
}

void RAudioPlugin::CreateEditorContents() {}
void RAudioPlugin::DestroyEditorContents() {}

bool RAudioPlugin::CreateEditor()
{
  return GuardedCall("RAudioPlugin::CreateEditor", false, [&] {
    LoadTabletMode();
    RSynchronizerGuard guard(editorLock);
    if (editor != nullptr)
      return false;
    const bool windows = RPluginEditorSystem::windowsExist != nullptr && RPluginEditorSystem::windowsExist();
    if (!windows && !InitializeRWindows())
      return false;
    RModule* module = RGetModule();
    REditor* made = CreateEditorControl(nullptr, module != nullptr ? module->GetDataPath() : RString());
    if (made == nullptr)
      return false;
    editor = made;
    editorPrepared = false;
    editor->MakeWindow();
    CreateEditorContents();
    StartAutomationUpdateThread();
    return true;
  });
}

void RAudioPlugin::RunEditorCall(const std::function<void()>& call)
{
  editorCalls.Run(call);
}

bool RAudioPlugin::SendEditorKey(bool down, int32_t virtualCode, int32_t character)
{
  // Shared with the call, which may outlive this one.
  auto taken = std::make_shared<int8_t>(-1);
  editorCalls.Run([this, taken, down, virtualCode, character] {
    *taken = ProcessVSTKeyDown(down, virtualCode, character, editor) ? 1 : 0;
  });
  return *taken != 0;
}

void RAudioPlugin::EndWaitingEditorCalls()
{
  editorCalls.EndWaiting([this] {
    if (editor != nullptr)
      editor->CloseOwnedWindows();
  });
}

void RAudioPlugin::DestroyEditor()
{
  GuardedStep("RAudioPlugin::DestroyEditor", [&] {
    EndWaitingEditorCalls();
    RSynchronizerGuard guard(editorLock);
    if (editor == nullptr)
      return;
    DestroyEditorContents();
    REditor* gone = editor;
    editor = nullptr;
    editorPrepared = false;
    updateInEditorTimer = false;
    delete gone;
  });
}

bool RAudioPlugin::RecreateEditorContents()
{
  return GuardedCall("RAudioPlugin::CreateEditor", false, [&] {
    RSynchronizerGuard guard(editorLock);
    if (editor == nullptr)
      return CreateEditor();
    DestroyEditorContents();
    editor->ClearContents();
    CreateEditorContents();
    ApplyEditorSize();
    return true;
  });
}

void RAudioPlugin::ApplyEditorSize()
{
  RSynchronizerGuard guard(editorLock);
  if (editor == nullptr)
    return;
  editorPrepared = true;
  int32_t width = 0;
  int32_t height = 0;
  GetDefaultSize(width, height);
  editor->Prepare(editorMinimalWidth, editorMinimalHeight, width, height);
}

bool RAudioPlugin::ChangeEditorSize(const RAudioPluginEditorSize* size)
{
  if (size == nullptr || hostAdapter == nullptr || !hostAdapter->ChangeEditorSize(size))
    return false;
  RSynchronizerGuard guard(editorLock);
  if (editor != nullptr)
    editor->SetEditorSize(size->width, size->height);
  return true;
}

void RAudioPlugin::SetUpdateInEditorTimer(bool on)
{
  updateInEditorTimer = on;
}

// Keys ---------------------------------------------------------------------------------------

int32_t TranslateVSTVirtualKey(int32_t virtualCode)
{
  struct Entry
  {
    int32_t vst;
    int32_t windows;
  };
  static constexpr Entry table[] = {{1, 0x08},  {2, 0x09},  {4, 0x0D},  {6, 0x1B},  {7, 0x20},
                                    {8, 0x22},  {9, 0x23},  {10, 0x24}, {11, 0x25}, {12, 0x26},
                                    {13, 0x27}, {14, 0x28}, {15, 0x21}, {16, 0x22}, {18, 0x2A},
                                    {19, 0x0D}, {21, 0x2D}, {22, 0x2E}, {23, 0x2F}};
  for (const Entry& entry : table)
  {
    if (entry.vst == virtualCode)
      return entry.windows;
  }
  return 0;
}

bool ProcessVSTKeyDown(bool down, int32_t virtualCode, int32_t character, RAudioPlugin::REditor* editor)
{
  if (editor == nullptr)
    return false;
  using REditor = RAudioPlugin::REditor;
  const bool shift = editor->IsShiftDown();
  int32_t keyCode = 0;
  if (character == 0)
  {
    keyCode = TranslateVSTVirtualKey(virtualCode);
    if (keyCode == 0x20)
    {
      character = 0x20;
      keyCode = 0;
    }
  }
  bool handled = false;
  if (character != 0)
  {
    if (shift)
    {
      static constexpr char shiftedDigits[] = ")!@#$%^&*(";
      if (character >= 'a' && character <= 'z')
        character = character - 'a' + 'A';
      else if (character >= '0' && character <= '9')
        character = shiftedDigits[character - '0'];
    }
    if (down)
      handled = editor->SendKey(REditor::Character, character);
    if (character >= 'a' && character <= 'z')
      keyCode = character - 'a' + 'A';
    else if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9'))
      keyCode = character;
    else
      return handled;
  }
  if (keyCode != 0)
    handled = editor->SendKey(down ? REditor::KeyDown : REditor::KeyUp, keyCode) || handled;
  return handled;
}
