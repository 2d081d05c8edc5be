#pragma once

class RAudioPlugin;

// Creates the plug-in object of one instance and answers its model part, which the host
// adapter owns from then on; null when none results. [host thread, after the module exists]
RAudioPlugin* RCreatePluginObject();
