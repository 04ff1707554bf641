// What the toolkit's parts share: its objects by number and the held events.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "toolkit.h"

constexpr int MaxWindows = 4;

struct ToolkitEvent {
  int32_t kind, window, control;
};

struct ToolkitState {
  HWND windows[MaxWindows];
  HACCEL keyboardTables[MaxWindows];
  HWND controls[MaxControls];  // of the last opened window
  HWND controlParent;          // where new controls go
  HFONT fonts[MaxFonts];
  HWND tooltip;  // of the controls' window, made on first use
  TooltipText tooltipTexts[MaxControls];
  ATOM windowClass;
  bool comStarted;
};
extern ToolkitState Toolkit;

LRESULT CALLBACK ToolkitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int WindowNumberOf(HWND window);
void ForgetHeldEvents();
HWND ControlOf(int id);
// A window's whole current text, of any length.
std::u16string WindowText(HWND window);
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
