// The name Windows gives an unlabelled control for screen readers (MSAA's Name,
// which UI Automation's Win32 proxy, NVDA, JAWS and Narrator take over): walk
// back through the window's child order from the control, GetWindow(GW_HWNDPREV)
// step by step, to the first Static, whose text is the name; a control with
// both WS_GROUP and WS_TABSTOP on the way ends the walk with no name. Works on
// another process's windows too.
#pragma once

#include <windows.h>

#include <string>

// The name found, or an empty text when the walk finds none.
std::wstring AccessibleNameOf(HWND control);
