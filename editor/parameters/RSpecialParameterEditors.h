#pragma once

// Connects the compound parameters to their objects' editors: the signal generator editor
// (edits to the host, host changes shown) and the envelope graph (its user's edits to the
// host; the graph's envelope for the graph kind). [when the library loads]
void RInstallSpecialParameterEditors();
