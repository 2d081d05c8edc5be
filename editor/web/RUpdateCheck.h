#pragma once

#include "editor/web/RMakerWebServer.h"

class RControl;

// Asks the maker's web server for the product's latest version; when it differs from the
// program's, offers to open the download page, else tells that there is none. Any failure
// shows the connection message. Returns at once: the request runs in the background within
// the limits, and its box comes when the GUI thread next drains its events, owned by owner
// while that still exists. [GUI thread]
void CheckForUpdates(RControl* owner, const RWebRequestLimits& limits = RWebRequestLimits());
