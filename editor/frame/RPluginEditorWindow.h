#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "plugin/model/RAudioPluginEditor.h"
#include "windowing/control/RControl.h"

// The plug-in's editor: a top-level control of the window system that a host embeds into one
// of its windows. Its timer (50 ms, running while a host shows it) drives the plug-in's
// periodic update; a size change of its window goes to the host. The plug-in fills it with
// contents and owns it. [GUI thread]
class RPluginEditorWindow : public RControl, public RAudioPlugin::REditor
{
public:
  static constexpr int32_t TimerInterval = 50;
  // After this much of a host's idle call the window messages left wait for its next one, so
  // that the paints of several editors share their calls rather than pile into the first.
  static constexpr std::chrono::milliseconds IdleSlice{2};

  RPluginEditorWindow(RControl* parentControl, const RString& controlName, RAudioPlugin* owner);
  ~RPluginEditorWindow() override;

  // RControl
  void UpdateLayout() override;
  void OnWindowResized(RPoint2D oldSize, RPoint2D newSize) override;
  void OnTimer() override;

  // RAudioPlugin::REditor
  void MakeWindow() override;
  RAudioPluginEditorSize GetEditorSize() override;
  RAudioPluginEditorSize GetEditorMinimalSize() override;
  void SetEditorSize(int32_t newWidth, int32_t newHeight) override;
  void Prepare(int32_t minimalWidth, int32_t minimalHeight, int32_t defaultWidth, int32_t defaultHeight) override;
  bool Attach(RHostWindow hostWindow) override;
  void Detach() override;
  void ClearContents() override;
  bool SendKey(int32_t type, int32_t code) override;
  bool IsShiftDown() override;
  void Idle() override;
  bool SavePicture(const RString& path) override;
  // Attached, and the window server's stand-in for the host's window is visible (hidden while
  // the host's window is off the display).
  bool IsShown() override;
  void CloseOwnedWindows() override;

  // A state loaded on any thread asks for the whole editor to be redrawn; the GUI thread's
  // next idle call or tick does it. [any thread]
  void RequestRedraw();

  // Whether a host shows the editor now.
  bool IsAttached() const { return attached; }
  // The window server's stand-in for the host's window; null while detached or without one.
  HWND GetHostProxy() const { return hostProxy; }

private:
  // Redraws once when RequestRedraw asked for it. [GUI thread]
  void RedrawIfRequested();
  // Ends every menu open on the editor as cancelled, with the menus it opened; the editor's
  // dialogs stay. [GUI thread]
  void CancelMenus();

  HWND hostProxy = nullptr;
  bool attached = false;
  std::atomic<bool> redrawRequested{false};
};

// Makes the window system's event processor and wake-up known to the plug-in model and
// connects the toolkit's layers (RInstallUserInterfaceServices) once for each window system;
// does nothing while none exists. [GUI thread]
void RRegisterPluginWindowSystem();

// Sets the window system's part of editor management (RPluginEditorSystem): the process-wide
// window system is made with the built-in style through RWindows, and a new editor is an
// RPluginEditorWindow; the model's work-area width, editor size and redraw come from the window
// system. The shared library's entry calls it when it loads. [any thread]
void RInstallPluginEditorSystem();
