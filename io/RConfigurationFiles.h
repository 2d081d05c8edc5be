#pragma once

#include "foundation/RString.h"

class RXmlItem;

// The two configuration files: "GlobalConfiguration.xml" in the module's data folder and
// "RPluginConfiguration.xml", shared by every plug-in of the maker, in the maker's folder.
// Both are XML documents with the root "Configuration", "utf-8", tab-indented. Nothing is
// cached: each reader loads the whole file, each writer loads, changes and saves it.
// No lock: the last save wins for the whole file. [GUI thread]

// Creates the module's data folder; empty without a module or a per-user folder.
RString GetGlobalConfigurationPath();
// Empty without a per-user folder.
RString GetPluginConfigurationPath();

// A missing, unreadable or damaged file gives the item named "Configuration" holding
// what could be read (nothing for a missing file): a fresh machine has an empty
// configuration, and the next save writes a valid file.
void RLoadGlobalConfiguration(RXmlItem& item);
void RLoadPluginConfiguration(RXmlItem& item);
// Names the item "Configuration" and writes it, creating the folder when missing; write
// errors go to the caller. A file there that cannot be read is first kept beside it under a
// new name ("<name>.damaged", "<name>.damaged-2", ...), told in one line on stderr.
void RSaveGlobalConfiguration(RXmlItem& item);
void RSavePluginConfiguration(RXmlItem& item);
