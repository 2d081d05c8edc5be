// Instance registry, the per-block group step and the arming of an analysis.

#include <cmath>

#include "foundation/RLock.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RThread.h"
#include "product/RKelvaneAudioEffectPlugin.h"

RKelvaneGroupData RKelvaneAudioEffectPlugin::sGroupData[GroupCount];
RLock RKelvaneAudioEffectPlugin::sInstancesLock;
RList<RKelvaneAudioEffectPlugin*> RKelvaneAudioEffectPlugin::sInstances;
std::atomic<bool> RKelvaneAudioEffectPlugin::sGroupBypass[GroupCount];
int32_t RKelvaneAudioEffectPlugin::sGroupStep[GroupCount];
std::atomic<double> RKelvaneAudioEffectPlugin::sGroupTime[GroupCount];
RList<RAudioEffectPlugin*> RKelvaneAudioEffectPlugin::sStepMembers[GroupCount];

void (*RKelvaneAudioEffectPlugin::sAnalysisSleep)(int32_t milliseconds) = RThread::Sleep;

void RKelvaneAudioEffectPlugin::Register()
{
  RSynchronizerGuard own(*lockInUse);
  RSynchronizerGuard instances(sInstancesLock);
  const int32_t before = sInstances.GetCount();
  sInstances.Add(this);
  SizeStepMembers(GetGroup());
  for (int32_t i = 0; i < before; ++i)
    sInstances[i]->OnInstanceAdded(this);
}

void RKelvaneAudioEffectPlugin::SizeStepMembers(int32_t group)
{
  int32_t n = 0;
  for (RKelvaneAudioEffectPlugin* instance : sInstances)
    if (instance->GetGroup() == group)
      ++n;
  RList<RAudioEffectPlugin*>& members = sStepMembers[group];
  if (members.GetCount() > n)
    members.SetCount(n);
  else if (members.GetCount() < n)
    members.AppendFilled(n - members.GetCount(), nullptr);
}

void RKelvaneAudioEffectPlugin::Unregister()
{
  RSynchronizerGuard own(*lockInUse);
  RSynchronizerGuard instances(sInstancesLock);
  int32_t index = 0;
  while (index < sInstances.GetCount() && sInstances[index] != this)
    ++index;
  sInstances.RemoveAt(index);  // throws for an instance not in the list
  for (int32_t i = 0; i < sInstances.GetCount(); ++i)
    sInstances[i]->OnInstanceRemoved(this, index);
}

void RKelvaneAudioEffectPlugin::GetGroupMembers(RList<RKelvaneAudioEffectPlugin*>& list)
{
  RSynchronizerGuard own(*lockInUse);
  RSynchronizerGuard instances(sInstancesLock);
  const int32_t group = GetGroup();
  for (RKelvaneAudioEffectPlugin* instance : sInstances)
    if (instance->GetGroup() == group)
      list.Add(instance);
}

void RKelvaneAudioEffectPlugin::ResetGroupBlockTime(int32_t group)
{
  if (group >= 0 && group < GroupCount)
    sGroupTime[group].store(-1.0, std::memory_order_relaxed);
}

int32_t RKelvaneAudioEffectPlugin::StepGroup(RProcessingContext* context)
{
  RLockGuard own(*lockInUse);
  RLockGuard instances(sInstancesLock);
  return StepGroupLocked(context);
}

int32_t RKelvaneAudioEffectPlugin::StepGroupLocked(RProcessingContext* context)
{
  const int32_t group = GetGroup();
  const double now = context != nullptr ? context->position : -1.0;
  const double last = sGroupTime[group].load(std::memory_order_relaxed);
  if (last < 0.0)
    sGroupTime[group].store(now, std::memory_order_relaxed);
  else if (delivered != 0 && std::fabs(last - now) > 0.00001)
  {
    // The list keeps its storage from step to step; it grows only when more members delivered
    // than it ever held.
    RList<RAudioEffectPlugin*>& members = sStepMembers[group];
    int32_t n = 0;
    for (RKelvaneAudioEffectPlugin* instance : sInstances)
      if (instance->delivered != 0 && instance->GetGroup() == group)
      {
        if (n < members.GetCount())
          members[n] = instance;
        else
          members.Add(instance);
        ++n;
        instance->delivered = 0;
      }
    if (n < members.GetCount())
      members.SetCount(n);
    if (!members.IsEmpty())
      AnalyseGroup(members);
    sGroupTime[group].store(now, std::memory_order_relaxed);
    ++sGroupStep[group];
  }
  delivered = 1;
  return sGroupStep[group];
}

void RKelvaneAudioEffectPlugin::ArmAnalysis()
{
  const int32_t maxDelay = int32_t(sampleRate * GetRealParameter(MaxDelayParameter));
  RList<RKelvaneAudioEffectPlugin*> members;
  GetGroupMembers(members);
  RSynchronizerGuard instances(sInstancesLock);
  const int32_t step = sGroupStep[GetGroup()];
  const int32_t chosen = parameters[AlgorithmParameter].data.enumeration.current;
  for (RKelvaneAudioEffectPlugin* member : members)
  {
    member->AllocateCapture();
    member->captureState.store(step, std::memory_order_relaxed);
    member->algorithm = chosen;
    member->maxDelaySamples = maxDelay;
  }
}

bool RKelvaneAudioEffectPlugin::WaitForAnalysis()
{
  for (int32_t i = 0; i < AnalysisPollCount; ++i)
  {
    sAnalysisSleep(AnalysisPollMilliseconds);
    if (IsAnalysisDone())
    {
      CompleteAnalysis();
      return true;
    }
  }
  return false;
}

void RKelvaneAudioEffectPlugin::CompleteAnalysis()
{
  RList<RKelvaneAudioEffectPlugin*> members;
  GetGroupMembers(members);
  for (RKelvaneAudioEffectPlugin* member : members)
  {
    member->UpdateLog();
    member->captureState.store(Idle, std::memory_order_relaxed);
  }
}

void RKelvaneAudioEffectPlugin::OnBypassAll()
{
  std::atomic<bool>& bypass = sGroupBypass[GetGroup()];
  bypass.store(!bypass.load(std::memory_order_relaxed), std::memory_order_relaxed);
  RList<RKelvaneAudioEffectPlugin*> members;
  GetGroupMembers(members);
  RSynchronizerGuard instances(sInstancesLock);
  for (RKelvaneAudioEffectPlugin* member : members)
    member->UpdateLog();
}

void RKelvaneAudioEffectPlugin::OnMainTrack()
{
  RList<RKelvaneAudioEffectPlugin*> members;
  GetGroupMembers(members);
  const bool on = !mainTrack.load(std::memory_order_relaxed);
  mainTrack.store(on, std::memory_order_relaxed);
  if (!on)
    return;
  RSynchronizerGuard instances(sInstancesLock);
  for (RKelvaneAudioEffectPlugin* member : members)
    if (member != this)
      member->mainTrack.store(false, std::memory_order_relaxed);
  for (RKelvaneAudioEffectPlugin* member : members)
    member->UpdateLog();
}
