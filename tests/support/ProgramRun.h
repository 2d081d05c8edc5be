#pragma once
// Runs a program of the build with its output captured.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

struct ProgramResult
{
  int status = -1;
  std::string output;  // standard output and error
};

// Plug-ins keep process-wide caches (FFTW plans, a third party's own) that outlive their use,
// so a sanitizer build's leak check is off in the program. It runs in the given folder when one
// is named (a path without single quotes).
// With errors named (a path without single quotes), the standard error goes to that file and
// the output holds the standard output alone.
inline ProgramResult RunProgram(const std::filesystem::path& program, const std::string& arguments,
                                const std::string& folder = std::string(), const std::string& errors = std::string())
{
  ProgramResult result;
  const std::string change = folder.empty() ? std::string() : "cd '" + folder + "' && ";
  const std::string errorsTo = errors.empty() ? std::string(" 2>&1") : " 2>'" + errors + "'";
  const std::string command = change + "ASAN_OPTIONS=detect_leaks=0 '" + program.string() + "' " + arguments + errorsTo;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return result;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
