// The window procedure, the events it raises, the bounded wait and the keyboard.
#pragma once

#include <windows.h>

LRESULT CALLBACK ToolkitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Starts the window's keyboard cues (the focus rectangle, underlined access
// keys) as Windows' dialogs start them: where the system's setting always shows
// them, shown as every window starts; else (Windows' default) shown if the last
// input came from the keyboard and hidden if from a mouse, until Tab or
// Shift+Tab shows the focus, or Alt every cue.
void StartKeyboardCues(HWND window);
// Makes the form window's keyboard table (Tab, Shift+Tab, and Enter and Esc
// kept from the fields). False when it cannot be made.
bool MakeKeyboardTable();
void DeleteKeyboardTable();
// Drops the events held and not yet taken, and forgets the last one.
void DropHeldEvents();
