// The window procedure, the events it raises, the bounded wait and the keyboard.
#pragma once

#include <windows.h>

LRESULT CALLBACK ToolkitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sets the window's keyboard cues (the focus rectangle, underlined access keys)
// from the system's setting, as Windows' dialogs start: shown, or hidden until
// the keyboard is used (the default), when Tab or Shift+Tab shows the focus.
void StartKeyboardCues(HWND window);
// Makes the form window's keyboard table (Tab, Shift+Tab, and Enter and Esc
// kept from the fields). False when it cannot be made.
bool MakeKeyboardTable();
void DeleteKeyboardTable();
// Drops the events held and not yet taken, and forgets the last one.
void DropHeldEvents();
