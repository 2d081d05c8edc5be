#pragma once

// The VST 3 back-end of kelvane-host: loads a bundle (NAME.vst3) or its shared library, runs
// one instance of the module's first audio effect class per input file on its own thread with
// the transport playing, and writes the processed files.

#include <string>
#include <utility>
#include <vector>

struct Vst3HostOptions
{
  std::string plugin;
  std::string outputDirectory = ".";
  std::string loadState;
  std::string saveState;
  std::vector<std::pair<std::string, std::string>> parameters;  // name, value from 0 to 1
  std::vector<std::string> inputs;
  int blockSize = 512;
  double tempo = 120.0;
  bool quiet = false;
  bool listOnly = false;
  double progressSeconds = 10.0;
};

// True for a path naming a VST 3 bundle (a folder ending in ".vst3").
bool IsVst3Plugin(const std::string& path);

// Runs the whole job; answers the process exit code (0 success, 1 failure).
int RunVst3Host(const Vst3HostOptions& options);
