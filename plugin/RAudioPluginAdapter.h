#pragma once

#include <cstdint>

class RAudioPlugin;

// Editor size in pixels.
struct RAudioPluginEditorSize
{
  int32_t width;
  int32_t height;
};

// What the plug-in model tells its host; each host adapter implements it.
class RAudioPluginAdapter
{
public:
  RAudioPluginAdapter() = default;
  RAudioPluginAdapter(const RAudioPluginAdapter&) = delete;
  RAudioPluginAdapter& operator=(const RAudioPluginAdapter&) = delete;

  // The host records the value (as the model holds it) as automation. [GUI thread]
  virtual void SendAutomation(int32_t index, double value) = 0;
  // A user's gesture on a parameter starts or ends; the SendAutomation calls between them
  // are its steps. Nothing by default. [GUI thread]
  virtual void BeginEdit(int32_t index);
  virtual void EndEdit(int32_t index);
  // The host's bypass parameter follows the model's switch.
  virtual void SendBypassAutomation(bool on);
  // Sends status, data 1, data 2 with the current block. [audio thread]
  virtual void GenerateMIDIEvent(int32_t delta, const uint8_t* bytes) = 0;
  // The model's total latency changed; the adapter reads it from the model.
  virtual void ReportLatency();
  // True when the host window now has the size. [GUI thread]
  virtual bool ChangeEditorSize(const RAudioPluginEditorSize* size);

  RAudioPlugin* plugin = nullptr;  // the model served

protected:
  ~RAudioPluginAdapter() = default;
};
