#pragma once

// Connects the lower layers' hooks to this layer's windows: the close question of windows,
// the help window, the value controls' text entry and the documentation and screenshot
// shortcuts of the Help caption button. Called once when the user interface starts.
// [GUI thread]
void InstallDialogHooks();
