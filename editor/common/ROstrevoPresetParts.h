#pragma once

// Gives the maker's plug-in editors their preset family: the full preset row in the top
// panel (the preset window, previous, next; Ctrl loads a random preset) and, with the online
// exchange on, the exchange's address. Called once when the library loads.
void RInstallOstrevoPresetParts();
