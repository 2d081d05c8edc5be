#pragma once

// The VST 3 editor view, the host frame around it, and the run loop through which Linux hosts
// drive a view's file descriptors and timers on their user-interface thread.

#include "platform/vst3/Vst3Base.h"

namespace Steinberg {

// Texts naming the kind of parent window handed to IPlugView::attached.
inline constexpr FIDString kPlatformTypeHWND = "HWND";
inline constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID"; // parent: an X11 window id

struct ViewRect
{
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;

  int32 getWidth() const { return right - left; }
  int32 getHeight() const { return bottom - top; }
};

// Modifier bits of IPlugView key calls.
enum KeyModifier : int16
{
  kShiftKey = 1 << 0,
  kAlternateKey = 1 << 1,
  kCommandKey = 1 << 2,
  kControlKey = 1 << 3,
};

class IPlugFrame;

// [GUI thread] every operation.
class IPlugView : public FUnknown
{
public:
  virtual tresult isPlatformTypeSupported(FIDString type) = 0;
  virtual tresult attached(void* parent, FIDString type) = 0;
  virtual tresult removed() = 0;
  virtual tresult onWheel(float distance) = 0;
  // key: the character or 0; keyCode: the virtual key (VST 2's numbering).
  virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult getSize(ViewRect* size) = 0;
  virtual tresult onSize(ViewRect* newSize) = 0;
  virtual tresult onFocus(TBool state) = 0;
  virtual tresult setFrame(IPlugFrame* frame) = 0;
  virtual tresult canResize() = 0;
  virtual tresult checkSizeConstraint(ViewRect* rect) = 0;

  static constexpr RVst3Iid iid{0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29};
};

// The host's window around a view.
class IPlugFrame : public FUnknown
{
public:
  virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;

  static constexpr RVst3Iid iid{0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3};
};

namespace Linux {

using TimerInterval = uint64; // milliseconds
using FileDescriptor = int;

class IEventHandler : public FUnknown
{
public:
  virtual void onFDIsSet(FileDescriptor fd) = 0;

  static constexpr RVst3Iid iid{0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983};
};

class ITimerHandler : public FUnknown
{
public:
  virtual void onTimer() = 0;

  static constexpr RVst3Iid iid{0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9};
};

// Answered by the host's IPlugFrame (queryInterface) under Linux.
class IRunLoop : public FUnknown
{
public:
  virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
  virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
  virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
  virtual tresult unregisterTimer(ITimerHandler* handler) = 0;

  static constexpr RVst3Iid iid{0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389};
};

} // namespace Linux

} // namespace Steinberg
