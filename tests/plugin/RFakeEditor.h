#pragma once

// A stand-in for the window system's editor control and a model that makes it, for the
// plug-in core's editor management and the host adapters' editors.

#include <string>
#include <utility>
#include <vector>

#include "plugin/model/RAudioPlugin.h"
#include "plugin/model/RAudioPluginEditor.h"

namespace editortest
{
// Every editor call, in order, as text.
inline std::vector<std::string> journal;

class FakeEditor : public RAudioPlugin::REditor
{
public:
  explicit FakeEditor(RAudioPlugin* owner) : REditor(owner) { journal.push_back("made"); }
  ~FakeEditor() override { journal.push_back("deleted"); }

  void MakeWindow() override { journal.push_back("window"); }
  RAudioPluginEditorSize GetEditorSize() override { return size; }
  RAudioPluginEditorSize GetEditorMinimalSize() override { return minimal; }
  void SetEditorSize(int32_t width, int32_t height) override
  {
    size = {width, height};
    journal.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
  }
  void Prepare(int32_t minimalWidth, int32_t minimalHeight, int32_t defaultWidth, int32_t defaultHeight) override
  {
    journal.push_back("prepare " + std::to_string(minimalWidth) + "x" + std::to_string(minimalHeight) + " " +
                      std::to_string(defaultWidth) + "x" + std::to_string(defaultHeight));
  }
  bool Attach(RHostWindow parent) override
  {
    journal.push_back("attach " + std::to_string(parent));
    attached = acceptsParent;
    return acceptsParent;
  }
  void Detach() override
  {
    journal.push_back("detach");
    attached = false;
  }
  void ClearContents() override { journal.push_back("clear"); }
  bool SendKey(int32_t type, int32_t code) override
  {
    keys.emplace_back(type, code);
    return takesKeys;
  }
  bool IsShiftDown() override { return shift; }
  void Idle() override { ++idles; }
  void CloseOwnedWindows() override {}

  RAudioPluginEditorSize size{640, 480};
  RAudioPluginEditorSize minimal{450, 200};
  bool acceptsParent = true;
  bool attached = false;
  bool takesKeys = true;
  bool shift = false;
  int32_t idles = 0;
  std::vector<std::pair<int32_t, int32_t>> keys;
};

// A model whose editor is a FakeEditor; the window system exists unless windows is false.
class EditorModel : public RAudioPlugin
{
public:
  EditorModel() { name = RString("EditorModel"); }
  ~EditorModel() override { DestroyEditor(); }

  bool InitializeRWindows() override
  {
    journal.push_back("windows");
    return windows;
  }
  REditor* CreateEditorControl(RControl*, const RString&) override { return new FakeEditor(this); }
  void CreateEditorContents() override { journal.push_back("contents"); }
  void DestroyEditorContents() override { journal.push_back("contents gone"); }
  void ProcessUpdate() override { ++updates; }
  FakeEditor* Editor() { return static_cast<FakeEditor*>(editor); }

  bool windows = true;
  int32_t updates = 0;
};

// Forgets the journal; no window system exists before a model initialises one.
inline void ResetEditorSystem()
{
  journal.clear();
  RPluginEditorSystem::windowsExist = nullptr;
  RPluginEditorSystem::createWindows = nullptr;
  RPluginEditorSystem::createEditor = nullptr;
}
}  // namespace editortest

#include <cstdlib>

#include "io/RModule.h"
#include "support/TempFolder.h"

namespace editortest
{
// A module whose configuration files lie in a fresh home folder while the object lives.
class IsolatedModule
{
public:
  IsolatedModule()
  {
    const char* value = std::getenv("HOME");
    savedHome = value != nullptr ? value : "";
    ::setenv("HOME", home.GetPath().c_str(), 1);
    RSetModuleFactory([]() -> RModule* {
      auto* module = new RModule;
      module->name = RString("Editor Test");
      return module;
    });
    REnsureModuleInstance();
  }
  ~IsolatedModule()
  {
    RDestroyModuleInstance();
    RSetModuleFactory(nullptr);
    ::setenv("HOME", savedHome.c_str(), 1);
  }
  IsolatedModule(const IsolatedModule&) = delete;
  IsolatedModule& operator=(const IsolatedModule&) = delete;

private:
  TempFolder home{"kelvane-editor"};
  std::string savedHome;
};
}  // namespace editortest
