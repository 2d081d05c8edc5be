#pragma once

#include <cstdint>

#include "plugin/effect/RParameterDescription.h"
#include "plugin/effect/RPlugin.h"
#include "plugin/model/RAudioPlugin.h"

class RADSR;
class REnvelope;
class RSignalGenerator;
class ParameterSpecialMainBase;

// What the compound parameters need of their objects' editors and of the envelope graph,
// which lie in higher layers; those layers register them. [GUI thread]
struct RSpecialParameterHooks
{
  // Makes the editor show its object again.
  static void (*updateEditor)(ParameterSpecialMainBase& parameter, void* editor);
  // Hands the editor's change events to the parameter (SendAutomation and friends).
  static void (*connectEditor)(ParameterSpecialMainBase& parameter, void* editor);
  // Tells the editor at once that its object changed (the envelope classes).
  static void (*notifyEditor)(ParameterSpecialMainBase& parameter, void* editor);
  // The envelope an envelope graph shows.
  static REnvelope* (*graphEnvelope)(void* graph);
};

// A compound setting (signal generator, ADSR, envelope) exposed to the host as a run of
// ordinary normalised values. Host changes are written under the product's lock in use;
// edits in the object's editor reach the host through the connected handlers.
// [host or audio thread for values, GUI thread for the editor]
class ParameterSpecialMainBase : public RAudioPlugin::AutomationAdapter
{
public:
  // The special description's kinds.
  enum Kind : int32_t
  {
    SignalGenerator = 0,
    SignalGeneratorWithHarmonics = 1,
    ADSR = 2,
    Envelope = 3,
    EnvelopeGraph = 4,
    ProductObject = 5
  };

  RString GetParameterID(int32_t index) override;
  RString GetParameterName(int32_t index) override;
  int32_t GetParameterType(int32_t index) override;
  double GetParameterDefaultValue(int32_t index) override;
  RString GetParameterUnitsName(int32_t index) override;
  bool CanRandomize() override;
  bool IsInterpolated(int32_t index) override;
  double GetParameter(int32_t index) override;
  // Always notifies; the silent flag is not looked at.
  void SetParameter(int32_t index, double value, bool silent) override;
  RString GetParameterValueName(int32_t index) override;
  RString GetParameterValueNameFrom01(int32_t index, double value) override;
  double ParseParameterValueName(int32_t index, const RString& text) override;
  void UpdateEditor() override;
  void ConnectEditor() override;

  // What the values of a class are, for the editor's connections.
  enum Role : int32_t
  {
    GeneratorValues,
    StepValues,
    StepShapes,
    Transformations,
    ShapeHarmonics,
    Harmonics,
    ADSRValues,
    EnvelopeValues
  };
  virtual int32_t GetRole() const = 0;

  // Handlers of the editors' change events: the edited values go to the host. [GUI thread]
  int32_t OnEditorChanged(ROnNotifyParams*)
  {
    SendAllAutomation();
    return 0;
  }
  int32_t OnFirstValueEdited(ROnNotifyParams*)
  {
    SendAutomation(0);
    return 0;
  }
  int32_t OnGeneratorSettingsEdited(ROnNotifyParams*)
  {
    for (int32_t i = 0; i < 10; ++i)
      SendAutomation(i);
    return 0;
  }
  // Index events (an item record): value index = first + 2 × item, or the item itself.
  template <class Item>
  int32_t OnStepEdited(Item* parameters)
  {
    SendAutomation(parameters->item);
    return 0;
  }
  template <class Item>
  int32_t OnStepShapeEdited(Item* parameters)
  {
    SendAutomationValueWithChange(parameters->item, GetParameter(parameters->item));
    return 0;
  }
  template <class Item>
  int32_t OnLevelEdited(Item* parameters)
  {
    SendAutomation(levelFirst + 2 * parameters->item);
    return 0;
  }
  template <class Item>
  int32_t OnPhaseEdited(Item* parameters)
  {
    SendAutomation(levelFirst + 1 + 2 * parameters->item);
    return 0;
  }

  bool EditorExists() const { return editorLink != nullptr && *editorLink != nullptr; }
  void* GetEditor() const { return EditorExists() ? *editorLink : nullptr; }

  RString name;
  RPlugin* product = nullptr;
  void* object = nullptr;
  void** editorLink = nullptr;
  int32_t kind = 0;
  // The value index of the first level of a level-and-phase run.
  int32_t levelFirst = 0;

protected:
  virtual RString Suffix() const { return RString(); }
  virtual RString ValueName(int32_t index) const = 0;
  // The normalised value of the object's setting.
  virtual double Read(int32_t index) const = 0;
  // Writes the setting for a normalised value; false when nothing was written.
  virtual bool Write(int32_t index, double x) = 0;
  // The text of the setting a normalised value gives.
  virtual RString TextOf(int32_t index, double x) const = 0;
  virtual double Parse(int32_t index, const RString& text) const = 0;
  // After a value was written, under the lock.
  virtual void AfterWrite(int32_t) {}
  // The product, the host's editor refresh; under no lock of its own.
  void NotifyChanged();
  RLock& ProductLock() const { return *product->lockInUse; }
};

// Creates and registers the objects of one special description: kind 0 five signal-generator
// classes, kind 1 those and the harmonics, 2 the ADSR, 3 the envelope, 4 the envelope graph's
// envelope, 5 the product's own adapter; other kinds nothing. Returns the count registered.
// [set-up, no lock]
int32_t RCreateSpecialParameters(RAudioPlugin& owner, RPlugin& product, RSpecialParameterDescription& description,
                                 const RString& prefix, bool temporary);
