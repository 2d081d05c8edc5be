#pragma once

// Registers the XML elements of this layer's controls ("coloreditor", "grapheditor",
// "vector2deditor", "signalgeneratoreditor") with the interface loader's registry; later
// calls change nothing. [GUI thread]
void RegisterGraphXmlElements();
