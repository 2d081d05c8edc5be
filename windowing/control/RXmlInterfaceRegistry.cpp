/*
 * Keeps the element handlers in one process-wide list that is searched from front to back.
 * Register locks it exclusively and Find shares the lock, so lookups can run side by side.
 */
#include "windowing/control/RXmlInterfaceRegistry.h"

#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace
{
struct Entries
{
  std::shared_mutex mutex;
  std::vector<std::pair<RString, RXmlInterfaceHandler>> list;
};

Entries& Table()
{
  // Created on first use and never deleted, so calls made while static objects are destroyed still
  // find a valid table.
  static Entries* const entries = new Entries;
  return *entries;
}
}  // namespace

void RXmlInterfaceRegistry::Register(const RString& elementName, RXmlInterfaceHandler handler)
{
  Entries& entries = Table();
  std::unique_lock<std::shared_mutex> lock(entries.mutex);
  for (auto it = entries.list.begin(); it != entries.list.end(); ++it)
    if (RString::CompareNoCase(it->first, elementName) == 0)
    {
      if (handler)
        it->second = handler;
      else
        entries.list.erase(it);
      // Register keeps a name at most once, so the first match ends the search.
      return;
    }
  if (handler)
    entries.list.emplace_back(elementName, handler);
}

RXmlInterfaceHandler RXmlInterfaceRegistry::Find(const RString& elementName)
{
  Entries& entries = Table();
  std::shared_lock<std::shared_mutex> lock(entries.mutex);
  for (const auto& entry : entries.list)
    if (RString::CompareNoCase(entry.first, elementName) == 0)
      return entry.second;
  return nullptr;
}
