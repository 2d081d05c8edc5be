#pragma once

// The VST 3 back-end of kelvane-host: loads a bundle (NAME.vst3) or its shared library, runs
// one instance of the module's first audio effect class per input file on its own thread with
// the transport playing, and writes the processed files.

#include <string>

#include "tools/kelvane-host/HostSupport.h"

// True for a path naming a VST 3 bundle (a folder ending in ".vst3").
bool IsVst3Plugin(const std::string& path);

// Runs the whole job; answers the process exit code (0 success, 1 failure).
int RunVst3Host(const HostOptions& options);
