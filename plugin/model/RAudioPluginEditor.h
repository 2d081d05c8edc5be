#pragma once

#include <cstdint>

#include "foundation/RString.h"
#include "plugin/RAudioPluginAdapter.h"
#include "plugin/model/RAudioPlugin.h"

// The window a host embeds the editor in, as the host hands it over: an X11 window id under
// Linux hosts. The window system turns it into a parent it accepts; 0 is none.
using RHostWindow = uintptr_t;

// The editor control as the model and the host adapters see it. The window system lies in a
// higher layer, whose editor control (a top-level control of its window system) implements
// these operations over its control tree. The model owns it: DestroyEditor deletes it.
// [GUI thread] every operation.
class RAudioPlugin::REditor
{
public:
  // Key events of the window system handed to SendKey.
  static constexpr int32_t KeyDown = 13;
  static constexpr int32_t KeyUp = 14;
  static constexpr int32_t Character = 15;

  explicit REditor(RAudioPlugin* owner) : plugin(owner) {}
  virtual ~REditor();
  REditor(const REditor&) = delete;
  REditor& operator=(const REditor&) = delete;

  RAudioPlugin* GetPlugin() const { return plugin; }

  // Makes the control a top-level window with no owner, an empty caption, at (0, 0) and of
  // size 1 x 1.
  virtual void MakeWindow() = 0;
  // The control's effective size under its window's tree lock; a window narrower than 4 is
  // brought up to date and read again.
  virtual RAudioPluginEditorSize GetEditorSize() = 0;
  // The smallest size its contents allow, as last computed.
  virtual RAudioPluginEditorSize GetEditorMinimalSize() = 0;
  // Sets the control's size and invalidates it.
  virtual void SetEditorSize(int32_t width, int32_t height) = 0;
  // Lays the editor out for the host: the window-behaviour and caption flags of an embedded
  // editor, the minimal client size, then the default size when its width is above 0
  // (widened to the minimal size of the contents); tab order and a redraw.
  virtual void Prepare(int32_t minimalWidth, int32_t minimalHeight, int32_t defaultWidth, int32_t defaultHeight) = 0;
  // Embeds the window into the host's window and shows it; false when the window system
  // refuses the parent.
  virtual bool Attach(RHostWindow parent) = 0;
  // Under the window's tree lock: hides it and gives it no native parent. Nothing while it is
  // not attached.
  virtual void Detach() = 0;
  // Deletes every child, layout and owned object, rebuilds the tab order and sets the size
  // back to 0 x 0, ready for new contents.
  virtual void ClearContents() = 0;
  // Sends a key event (KeyDown, KeyUp or Character with its code) to the control tree with
  // the mouse position and modifiers; true when a control took it.
  virtual bool SendKey(int32_t type, int32_t code) = 0;
  // Whether Shift is held, as the control tree reads the key state.
  virtual bool IsShiftDown() = 0;
  // Runs what the window system has queued for the GUI thread: its messages, timers and
  // paints; never waits. The host's idle calls drive it.
  virtual void Idle() = 0;
  // Writes the window's pixels as the window system drew them to a PPM file; false when there
  // is no window or the file cannot be written.
  virtual bool SavePicture(const RString& path);
  // Whether the host's window shows the editor now; while it is gone or hidden, the periodic
  // update of what the editor shows waits.
  virtual bool IsShown() { return true; }
  // Closes every window the editor owns, as dismissed (result 2), deepest first; a modal
  // window's loop ends with it.
  virtual void CloseOwnedWindows() = 0;

protected:
  RAudioPlugin* plugin;
};

// The window system's part of the editor, registered by the layer that has one (the shared
// library's entry installs it when it loads). Every pointer may stay null: the model then
// creates no editor. [GUI thread]
struct RPluginEditorSystem
{
  // Creates the process-wide window system with its default style; true when it exists.
  static bool (*createWindows)();
  // Whether the process-wide window system exists.
  static bool (*windowsExist)();
  // A new editor control of the window system for the plug-in, with that parent and name.
  static RAudioPlugin::REditor* (*createEditor)(RAudioPlugin& plugin, RControl* parent, const RString& name);
};

// The key translation of both host interfaces: the VST virtual code (VST 2's numbering,
// which VST 3 shares) and the character become the window system's key and character
// events sent to the editor. Answers whether a control took the key.
bool ProcessVSTKeyDown(bool down, int32_t virtualCode, int32_t character, RAudioPlugin::REditor* editor);

// The Windows key code of a VST virtual code; 0 for codes without one.
int32_t TranslateVSTVirtualKey(int32_t virtualCode);
