#pragma once

// How the command-line tools open an audio input: a regular file that libsndfile reads and
// that holds audio, with the tools' own messages for what libsndfile would say less clearly.

#include <sndfile.h>

#include <string>

// Opens the input for reading; null with the reason in error ("cannot read PATH: why", or
// "PATH holds no audio"). A file shorter than its header says is read as far as it goes, and
// warning then says so; it is empty otherwise.
SNDFILE* OpenAudioInput(const std::string& path, SF_INFO& info, std::string& error, std::string& warning);
