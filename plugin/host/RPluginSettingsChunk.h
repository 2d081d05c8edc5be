#pragma once

class RAudioPlugin;
class RStream;

// The plug-in's settings as the host's state chunk: a compressed "settings" document.
struct RPluginSettingsChunk
{
  // Writes the plug-in's settings to the stream; holds the editor lock while it copies them
  // and no lock while it writes. [any thread]
  static void Save(RAudioPlugin& plugin, RStream& stream);
  // Loads a settings document from the stream (plain or compressed); any other document is
  // ignored, and a load that fails half-way puts the previous state back before rethrowing.
  // traceName names the step that reports a failed restore. [any thread]
  static void Load(RAudioPlugin& plugin, RStream& stream, const char* traceName);
};
