// What the toolkit shows its tests, beside the interface the program uses
// (toolkit.h): the objects it made, and the rules of placement they check.
#pragma once

#include <windows.h>

#include "toolkit.h"
#include "toolkit_newer_functions.h"

// The window, keyboard table and tooltip made for the form, or null.
HWND ToolkitWindowHandle();
HACCEL ToolkitKeyboardTable();
HWND ToolkitTooltip();

// The density the form is laid out for, in dots per inch.
int FormDensity();

// The outer rectangle of a window centred on a screen: an outer size larger
// than the screen is cut to it, and the half pixel of an odd difference dropped.
struct WindowPlacement {
  int x, y, width, height;
};
WindowPlacement CentreOnScreen(int outerWidth, int outerHeight, int screenWidth, int screenHeight);
