/*
 * Carries parameter values between adapters, host and editor. The adapter's base methods answer
 * with neutral defaults that a parameter class overrides, and its send methods turn a local index
 * into a global one and pass the value to the plug-in, which hands it to the host. Editor
 * refreshes take another path: the update thread polls the count of queued adapters and posts an
 * event, whose handler empties the list and refreshes each adapter on the GUI thread.
 */
#include <cmath>

#include "foundation/RExceptionReporter.h"
#include "foundation/RRandom.h"
#include "foundation/RSynchronizerGuard.h"
#include "plugin/model/RAudioPlugin.h"

using AutomationAdapter = RAudioPlugin::AutomationAdapter;
using UpdateThread = RAudioPlugin::AutomationUpdateRequestThread;

AutomationAdapter::~AutomationAdapter() = default;

int32_t AutomationAdapter::GetAutomationKind() { return 0; }
void AutomationAdapter::OnAutomationNotify() {}
void AutomationAdapter::SetParameter(int32_t, double, bool) {}

void AutomationAdapter::SetParameterIfChanged(int32_t index, double value, bool silent)
{
  // Written as a negated "less than" so that a NaN on either side, which fails the comparison,
  // still reaches SetParameter.
  if (!(std::fabs(value - GetParameter(index)) < 1e-50))
    SetParameter(index, value, silent);
}

double AutomationAdapter::GetParameter(int32_t) { return 0.0; }
RString AutomationAdapter::GetParameterName(int32_t) { return RString(); }
RString AutomationAdapter::GetParameterShortName(int32_t index) { return GetParameterName(index); }
RString AutomationAdapter::GetParameterID(int32_t) { return identifier; }
RString AutomationAdapter::GetParameterValueName(int32_t) { return RString(); }
RString AutomationAdapter::GetParameterValueNameFrom01(int32_t, double) { return RString(); }
double AutomationAdapter::ParseParameterValueName(int32_t, const RString& text) { return RString::ToReal(text); }
RString AutomationAdapter::GetParameterUnitsName(int32_t) { return RString(); }
bool AutomationAdapter::IsInterpolated(int32_t) { return false; }
void AutomationAdapter::SetInterpolationActive(int32_t, bool) {}
int32_t AutomationAdapter::GetParameterType(int32_t) { return 1; }
double AutomationAdapter::GetParameterDefaultValue(int32_t) { return 0.5; }
void AutomationAdapter::ConnectEditor() {}
void AutomationAdapter::UpdateEditor() {}
bool AutomationAdapter::CanRandomize() { return true; }

void AutomationAdapter::Randomize(double amount)
{
  GuardedStep("RAudioPlugin::AutomationAdapter::Randomize", [&] {
    if (!CanRandomize())
      return;
    for (int32_t i = 0; i < parameterCount; ++i)
    {
      const double r = RRandom::Next() / 32767.0;
      double value;
      if (amount < 1.0)
      {
        // Moves the value by at most amount when r lies in 0 to 1: with amount 0.2, a value of
        // 0.95 and r = 1 give 1.15, which the next line limits to 1.
        value = GetParameter(i) + (r - 0.5) * 2.0 * amount;
        value = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
      }
      else
        value = r;
      SetParameter(i, value, true);
    }
  });
}

void AutomationAdapter::SendAutomation(int32_t index)
{
  GuardedStep("RAudioPlugin::AutomationAdapter::SendAutomation", [&] {
    if (plugin == nullptr)
      return;
    // Needs the firstIndex set by the layout: with firstIndex 10, local index 2 is global index
    // 12.
    const int32_t global = firstIndex + index;
    plugin->SendParameterToHost(global, plugin->GetParameter(global));
  });
}

void AutomationAdapter::SendAutomationValue(int32_t index, double value)
{
  GuardedStep("RAudioPlugin::AutomationAdapter::SendAutomationValue", [&] {
    if (plugin != nullptr)
      plugin->SendParameterToHost(firstIndex + index, value);
  });
}

void AutomationAdapter::SendAutomationValueWithChange(int32_t index, double value)
{
  GuardedStep("RAudioPlugin::AutomationAdapter::SendAutomationValueWithChange", [&] {
    if (plugin == nullptr)
      return;
    // Sends a value 1e-10 away first, so that the two sends always differ in ordinary 0 to 1
    // values. Zero steps up to 1e-10 instead, as stepping down would leave the range.
    SendAutomationValue(index, value > 1e-10 ? value - 1e-10 : value + 1e-10);
    SendAutomationValue(index, value);
  });
}

void AutomationAdapter::SendAllAutomation()
{
  GuardedStep("RAudioPlugin::AutomationAdapter::SendAllAutomation", [&] {
    if (plugin == nullptr)
      return;
    for (int32_t i = 0; i < parameterCount; ++i)
    {
      const int32_t global = firstIndex + i;
      plugin->SendParameterToHost(global, plugin->GetParameter(global));
    }
  });
}

UpdateThread::AutomationUpdateRequestThread()
{
  updateEvent.AddHandler(this, &AutomationUpdateRequestThread::OnUpdate);
}

UpdateThread::~AutomationUpdateRequestThread()
{
  // The body reads the plug-in; stop it before the members go.
  RequestStop();
  WaitForEnd(-1);
}

int32_t UpdateThread::Thread()
{
  while (!IsStopRequested())
  {
    // The count is only a hint; the handler takes the lock.
    if (plugin != nullptr && plugin->updateCount.load() > 0)
    {
      // Without a window system nothing is posted and the count stays, so a later pass tries
      // again.
      if (REventProcessor* processor = RPluginWindowSystem::GetEventProcessor())
      {
        updateEvent.PostLatest(processor, ROnNotifyParams{nullptr, this});
        RPluginWindowSystem::ForceExecuteEvents();
      }
    }
    wakeSemaphore.Wait(100);
  }
  return 0;
}

void UpdateThread::OnUpdate(ROnNotifyParams*)
{
  if (plugin == nullptr)
    return;
  RList<AutomationAdapter*> pending;
  {
    // The count is cleared under the same lock as the list, or an adapter queued in between could
    // lose its count and wait unnoticed. The refreshes run after the lock is released, since
    // UpdateEditor may take other locks.
    RSynchronizerGuard guard(plugin->updateListLock);
    plugin->updateList.TransferTo(pending);
    plugin->updateCount = 0;
  }
  for (int32_t i = 0; i < pending.GetCount(); ++i)
    pending[i]->UpdateEditor();
}
