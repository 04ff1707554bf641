// Reading windows back as assistive technology and other programs do; works on
// another process's windows as on this process's own.
#pragma once

#include <windows.h>

#include <string>

// The name Windows gives an unlabelled control for screen readers (MSAA's Name,
// which UI Automation's Win32 proxy, NVDA, JAWS and Narrator take over): walk
// back through the window's child order from the control, GetWindow(GW_HWNDPREV)
// step by step, to the first Static, whose text is the name; a control with
// both WS_GROUP and WS_TABSTOP on the way ends the walk with no name. Empty
// when the walk finds none.
std::wstring AccessibleNameOf(HWND control);

// A window's whole text through WM_GETTEXT, which Windows carries across processes.
std::wstring TextOf(HWND window);
