#pragma once

// Connects the toolkit's layers once the window system stands: the caption rows of the textured
// style, the value controls' menus and text entry, the dialogs' questions, help and export, the
// rich-text content, the colour editor of colour buttons, the styles' configuration windows,
// the presets of the colour and step editors, the name question of new presets and the
// elements of XML-built windows. [GUI thread]
void RInstallUserInterfaceServices();
