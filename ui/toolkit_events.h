// The window procedure, the events it raises, the bounded wait and the keyboard.
#pragma once

#include <windows.h>

LRESULT CALLBACK ToolkitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Makes the form window's keyboard table (Tab, Shift+Tab, and Enter and Esc
// kept from the fields). False when it cannot be made.
bool MakeKeyboardTable();
HACCEL ToolkitKeyboardTable();
// Deletes the keyboard table and drops the held events.
void StopListening();
