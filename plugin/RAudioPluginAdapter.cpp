#include "plugin/RAudioPluginAdapter.h"

void RAudioPluginAdapter::BeginEdit(int32_t)
{
}

void RAudioPluginAdapter::EndEdit(int32_t)
{
}

void RAudioPluginAdapter::SendBypassAutomation(bool)
{
}

void RAudioPluginAdapter::ReportLatency()
{
}

bool RAudioPluginAdapter::ChangeEditorSize(const RAudioPluginEditorSize*)
{
  return false;
}
