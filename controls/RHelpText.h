#pragma once
// The help description of a control for the F1 help window.

class RXmlItem;

// "controlname" and, when given, "control": the translated name and description.
void RSetHelpTitle(RXmlItem& item, const char* name, const char* description = nullptr);
// One "controlitem" child with the translated usage line.
void RAddHelpLine(RXmlItem& item, const char* line);
