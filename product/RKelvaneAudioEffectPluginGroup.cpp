// Instance registry, the per-block group step and the arming of an analysis.

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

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
void (*RKelvaneAudioEffectPlugin::sDetectionStarting)() = nullptr;

void RKelvaneAudioEffectPlugin::Register()
{
  RSynchronizerGuard own(*lockInUse);
  RSynchronizerGuard instances(sInstancesLock);
  const int32_t before = sInstances.GetCount();
  sInstances.Add(this);
  SizeStepMembers(GetGroup());
  for (int32_t i = 0; i < before; ++i)
    sInstances[i]->OnInstanceAdded(this);
  // Without a thread of its own (the system gave none) no detection is ever handed over.
  sDetectionWorker.Start();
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
  uint64_t job = 0;
  {
    RSynchronizerGuard own(*lockInUse);
    RSynchronizerGuard instances(sInstancesLock);
    int32_t index = 0;
    while (index < sInstances.GetCount() && sInstances[index] != this)
      ++index;
    sInstances.RemoveAt(index);  // throws for an instance not in the list
    for (int32_t i = 0; i < sInstances.GetCount(); ++i)
      sInstances[i]->OnInstanceRemoved(this, index);
    job = detection.job;
    // The last instance ends the worker, after the detection it may be running.
    if (sInstances.IsEmpty())
      sDetectionWorker.Stop();
  }
  // Out of the list no later detection takes this instance; one that has it ends before the
  // instance goes.
  sDetectionWorker.WaitForJob(job, -1);
}

void RKelvaneAudioEffectPlugin::GetGroupMembers(RList<RKelvaneAudioEffectPlugin*>& list)
{
  // The list lock alone: the GUI thread, which collects the members, holds no lock of a block.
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
  else if (deliveredBlocks.load(std::memory_order_relaxed) != collectedBlocks && std::fabs(last - now) > 0.00001)
  {
    // The list keeps its storage from step to step; it grows only when more members delivered
    // than it ever held.
    RList<RAudioEffectPlugin*>& members = sStepMembers[group];
    int32_t n = 0;
    for (RKelvaneAudioEffectPlugin* instance : sInstances)
    {
      // The count before the position: a block counted after the position it recorded.
      const uint64_t blocks = instance->deliveredBlocks.load(std::memory_order_acquire);
      if (instance->GetGroup() != group || blocks == instance->collectedBlocks)
        continue;
      if (std::fabs(instance->deliveredPosition.load(std::memory_order_relaxed) - now) > 0.00001)
        instance->collectedBlocks = blocks;
      if (n < members.GetCount())
        members[n] = instance;
      else
        members.Add(instance);
      ++n;
    }
    if (n < members.GetCount())
      members.SetCount(n);
    if (!members.IsEmpty())
      AnalyseGroup(members);
    sGroupTime[group].store(now, std::memory_order_relaxed);
    ++sGroupStep[group];
  }
  Deliver(now);
  return sGroupStep[group];
}

void RKelvaneAudioEffectPlugin::Deliver(double position)
{
  deliveredPosition.store(position, std::memory_order_relaxed);
  deliveredBlocks.store(deliveredBlocks.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void RKelvaneAudioEffectPlugin::ArmAnalysis()
{
  // Rounded: a maximum delay of 1 ms is 48 samples at 48 kHz, though it is held as 0.000999...
  const int32_t maxDelay = int32_t(std::lround(sampleRate * GetRealParameter(MaxDelayParameter)));
  const int32_t chosen = RParameterDescription::ReadShared(parameters[AlgorithmParameter].data.enumeration.current);
  RList<RKelvaneAudioEffectPlugin*> members;
  GetGroupMembers(members);
  // The buffers that must grow are made, zero-filled, outside the lock; the lock is held only
  // to read the sizes they need (processing set-up writes them under it) and to swap them in.
  struct Grown
  {
    RList<float> buffers[MaxChannels];
    bool grows[MaxChannels] = {};
    int32_t length = 0;
    int32_t detected = 0;  // the length the detection will transform
    bool any = false;
  };
  std::vector<Grown> grown(size_t(members.GetCount()));
  const Grown none;
  {
    RSynchronizerGuard instances(sInstancesLock);
    for (int32_t m = 0; m < members.GetCount(); ++m)
      if (std::find(sInstances.begin(), sInstances.end(), members[m]) != sInstances.end())
      {
        Grown& need = grown[size_t(m)];
        need.length = members[m]->GetCaptureLength();
        for (int32_t c = 0; c < std::clamp(members[m]->channelCount, 0, MaxChannels); ++c)
        {
          need.grows[c] = members[m]->captureBuffers[c].GetCount() < need.length;
          need.any = need.any || need.grows[c];
        }
        need.detected = std::max(need.length, members[m]->captureBuffers[0].GetCount());
      }
  }
  for (Grown& need : grown)
  {
    PlanDetection(need.detected);
    for (int32_t c = 0; c < MaxChannels; ++c)
      if (need.grows[c])
        need.buffers[c].AppendFilled(need.length, 0.0f);
  }
  {
    RSynchronizerGuard instances(sInstancesLock);
    const int32_t group = GetGroup();
    const int32_t step = sGroupStep[group];
    // A new request, whose start the members' next block fixes; pressed again while this
    // member's capture fills, the capture goes on.
    RKelvaneCaptureStart& clock = sGroupData[group].captureStart;
    RKelvaneCaptureStart::Request request;
    const size_t own = size_t(std::find(members.begin(), members.end(), this) - members.begin());
    const Grown& mine = own < grown.size() ? grown[own] : none;
    const int32_t done = captured.load(std::memory_order_seq_cst);
    const bool filling = !mine.any && captureState.load(std::memory_order_seq_cst) != Idle && clock.Read(request) &&
                         request.generation == captureGeneration.load(std::memory_order_relaxed) &&
                         captureStage.load(std::memory_order_relaxed) == Capturing && done > 0 && done < captureBuffers[0].GetCount() / 2;
    if (!filling)
      clock.Ask(mine.detected);
    for (int32_t m = 0; m < members.GetCount(); ++m)
    {
      RKelvaneAudioEffectPlugin* member = members[m];
      if (std::find(sInstances.begin(), sInstances.end(), member) == sInstances.end())
        continue;  // gone meanwhile
      if (grown[size_t(m)].any)
      {
        // Between two blocks: the member's audio thread leaves the buffers alone once it sees
        // it idle, and the detection worker is let finish a job that reads them (no new one
        // starts without the list lock).
        member->captureState.store(Idle, std::memory_order_seq_cst);
        while (member->captureBusy.load(std::memory_order_seq_cst))
          std::this_thread::yield();
        member->WaitForOwnDetection();
        for (int32_t c = 0; c < MaxChannels; ++c)
          if (grown[size_t(m)].buffers[c].GetCount() > member->captureBuffers[c].GetCount())
            std::swap(member->captureBuffers[c], grown[size_t(m)].buffers[c]);
        member->captured.store(0, std::memory_order_relaxed);
      }
      member->algorithm = chosen;
      member->maxDelaySamples = maxDelay;
      member->captureState.store(step, std::memory_order_seq_cst);
    }
  }
  // The replaced buffers are freed here, outside the lock.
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
  // This member took its result once the worker published it; the job publishes the other
  // members' results before it ends.
  WaitForOwnDetection();
  RList<RKelvaneAudioEffectPlugin*> members;
  GetGroupMembers(members);
  for (RKelvaneAudioEffectPlugin* member : members)
  {
    {
      // A result not yet taken at a block of its member comes in now, under the lock in use as
      // at a block, so that no member is left out of an analysis that is done.
      RSynchronizerGuard own(*member->lockInUse);
      member->ApplyDetectionResult();
    }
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
