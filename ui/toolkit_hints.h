// The tooltip over the form's controls: the system's standard tooltip, one for
// the form, shown from the mouse messages the wait relays to it.
#pragma once

#include <windows.h>

// Shows the tooltip the mouse messages it needs to know when to show and hide.
void RelayToTooltip(const MSG& msg);
// Answers the tooltip's request for its text; false when the notification is
// not the tooltip's request.
bool AnswerTooltip(const NMHDR& header);
// Gives the tooltip, if there is one, its maximum width at the controls' scale
// and the status font as made for the density of now (toolkit_fonts.h).
void FitTooltipToForm();
// The tooltip, or null; forgetting it (an owned popup, destroyed with its window).
HWND ToolkitTooltip();
void ForgetTooltip();
