#include "plugin/RAudioPluginAdapter.h"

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
