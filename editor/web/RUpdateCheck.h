#pragma once

#include "editor/web/RMakerWebServer.h"

class RControl;

// Asks the maker's web server for the product's latest version; when it differs from the
// program's, offers to open the download page, else tells that there is none. Any failure
// shows the connection message. Every box is owned by owner. Runs synchronously within the
// limits. [GUI thread]
void CheckForUpdates(RControl* owner, const RWebRequestLimits& limits = RWebRequestLimits());
