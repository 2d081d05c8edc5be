#pragma once

#include <cstdint>

#include "values/RSharedContentData.h"

class RControl;

// The active mark of a captioned control: while the part it stands for is in use, its caption
// carries the "enable" icon beside its text. [GUI thread]
RSharedContentData RMarkedCaption(const RString& text, bool marked, int32_t textStyle);
// Marks the control's caption text, or shows it plain again.
void RSetActiveMark(RControl* control, bool marked);
bool RHasActiveMark(const RControl* control);
