// What the toolkit shows its tests, beside the interface the program uses
// (toolkit.h): the objects it made, the rules of placement they check, and the
// seams through which a test takes newer functions away or makes a maker fail.
#pragma once

#include <windows.h>

#include "toolkit.h"
#include "toolkit_density.h"
#include "toolkit_events.h"
#include "toolkit_fonts.h"
#include "toolkit_hints.h"
#include "toolkit_makers.h"
#include "toolkit_newer_functions.h"
#include "toolkit_window.h"

// The window made for the form, or null.
inline HWND ToolkitWindowHandle() { return FormWindow(); }
// The window's keyboard table, the tooltip (or null), and the density the form
// is laid out for, in dots per inch: kept by their parts, which the program
// never asks for them.
HACCEL ToolkitKeyboardTable();
HWND ToolkitTooltip();
int FormDensity();
