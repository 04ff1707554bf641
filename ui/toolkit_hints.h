// The tooltip over the form's controls: the system's standard tooltip, one for
// the form, shown from the mouse messages the wait relays to it.
#pragma once

#include <windows.h>

// Passes the tooltip the mouse messages by which it knows when to show and
// hide, and tells it where the pointer is when the pointer leaves a field.
void RelayToTooltip(const MSG& msg);
// Answers the tooltip's request for its text, written into the notification;
// false when the notification is not the tooltip's request.
bool AnswerTooltip(NMHDR* header);
// Gives the tooltip, if there is one, its maximum width at the controls' scale
// and the status font as made for the density of now (toolkit_fonts.h).
void FitTooltipToForm();
// Forgets the tooltip (an owned popup, destroyed with its window).
void ForgetTooltip();
