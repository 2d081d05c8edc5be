#pragma once

#include <cstdint>

class RAudioPlugin;
class RStream;

// The plug-in's settings as the host's state chunk: a compressed "settings" document.
struct RPluginSettingsChunk
{
  // What a compressed chunk may inflate to. A settings document holds the parameters, MIDI
  // mappings and settings of one plug-in: a few kB, so 4 MB leaves a thousandfold room while
  // a chunk that inflates beyond it is refused early and cheaply.
  static constexpr int64_t MaxDocumentBytes = 4 << 20;
  // What the loaded tree may take, by RXmlItem's costs: the product's default state takes
  // 11 kB, one with every controller and note controller of every preset slot assigned about
  // 0.5 MB; a slot copied from it takes as much again.
  static constexpr int64_t MaxTreeBytes = 4 << 20;

  // Writes the plug-in's settings to the stream; holds the editor lock while it copies them
  // and no lock while it writes. [any thread]
  static void Save(RAudioPlugin& plugin, RStream& stream);
  // Loads a settings document from the stream (plain or compressed); any other document is
  // ignored, and a load that fails half-way puts the previous state back before rethrowing.
  // traceName names the step that reports a failed restore. [any thread]
  static void Load(RAudioPlugin& plugin, RStream& stream, const char* traceName);
};
