// The window procedure, the events it raises and the keyboard.
#pragma once

#include <windows.h>

LRESULT CALLBACK ToolkitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Events of `window` carry `number`, and its keyboard table (Tab and Shift+Tab)
// is made. False when the table cannot be made.
bool ListenTo(HWND window, int number);
// Forgets the window, deletes its keyboard table and drops the held events.
void StopListening();
