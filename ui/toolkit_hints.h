// Tooltips over the form's controls: the system's standard tooltip, one for the
// form, shown from the mouse messages the wait relays to it.
#pragma once

#include <windows.h>

// Shows the tooltip the mouse messages it needs to know when to show and hide.
void RelayToTooltip(const MSG& msg);
// Answers a tooltip's request for its text and notes when a tip hides; false
// when the notification is not the tooltip's.
bool AnswerTooltip(const NMHDR& header);
// While the pointer is away from the form, after it left a field or a tip hid,
// a timer of the controls' window looks for it; once it is back, the tooltip is
// told where.
constexpr UINT_PTR PointerWatchTimer = 1;
constexpr UINT PointerWatchMs = 200;
void WatchPointer();
// Gives the tooltip, if there is one, its maximum width at the controls' scale.
void FitTooltipWidth();
// Forgets the tooltip (an owned popup, destroyed with its window) and its texts.
void ForgetTooltip();
