#pragma once
// A test over recording windows of the Win32 stand-in: recording starts with each test, and
// the hook and the window server are cleared after it.

#include <gtest/gtest.h>

#include "support/RWin32Recorder.h"

class RWin32RecorderTest : public ::testing::Test {
protected:
  void SetUp() override { RWin32Recorder::Start(); }
  void TearDown() override {
    RWin32Recorder::Get().hook = nullptr;
    RWin32TestDriver::Reset();
  }
  RWin32Recorder& rec = RWin32Recorder::Get();
};
