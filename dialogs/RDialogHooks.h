#pragma once

// Connects the lower layers' hooks to this layer's windows: the close question of windows,
// the help window, the value controls' text entry, the documentation and screenshot
// shortcuts of the Help caption button and the file selector's button rows. Called once when
// the user interface starts.
// [GUI thread]
void InstallDialogHooks();
