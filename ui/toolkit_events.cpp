// The window procedure, the held events, the bounded wait and the keyboard.
#include "toolkit_events.h"

#include <vector>

#include "toolkit.h"
#include "toolkit_controls.h"
#include "toolkit_density.h"
#include "toolkit_hints.h"
#include "toolkit_makers.h"
#include "toolkit_testing.h"  // what the tests ask of this part, defined here
#include "toolkit_window.h"

namespace {

// The keyboard table's commands.
constexpr WORD NextControlCommand = 64001;
constexpr WORD PreviousControlCommand = 64002;
constexpr WORD QuietKeyCommand = 64003;

// Tab and Shift+Tab move the focus. Enter and Esc do nothing in this window,
// and a single-line field that is given them as characters answers with the
// system's beep: they are taken here, so no field ever hears them.
ACCEL kKeyboardTable[] = {
    {FVIRTKEY | FNOINVERT, VK_TAB, NextControlCommand},                      // Tab
    {FVIRTKEY | FNOINVERT | FSHIFT, VK_TAB, PreviousControlCommand},         // Shift+Tab
    {FVIRTKEY | FNOINVERT, VK_RETURN, QuietKeyCommand},                      // Enter
    {FVIRTKEY | FNOINVERT | FSHIFT, VK_RETURN, QuietKeyCommand},             // Shift+Enter
    {FVIRTKEY | FNOINVERT | FCONTROL, VK_RETURN, QuietKeyCommand},           // Ctrl+Enter
    {FVIRTKEY | FNOINVERT | FCONTROL | FSHIFT, VK_RETURN, QuietKeyCommand},  // Ctrl+Shift+Enter
    {FVIRTKEY | FNOINVERT, VK_ESCAPE, QuietKeyCommand},                      // Esc
    {FVIRTKEY | FNOINVERT | FSHIFT, VK_ESCAPE, QuietKeyCommand},             // Shift+Esc
};

HACCEL keyboardTable;

struct ToolkitEvent {
  int32_t kind, window, control;
};

// Events raised while messages are delivered, oldest first from nextHeld on.
// Everything the window procedure raises lands here, including what a message
// sent from another thread or process raises while the wait pumps, so nothing
// is lost. Emptied whenever the last one has been taken.
std::vector<ToolkitEvent> heldEvents;
size_t nextHeld = 0;
ToolkitEvent lastEvent = {NoEvent, -1, -1};

// The cues in `hidden` (UISF_ flags) shown from now on, in every control of the
// window: sent to the top-level window, the change reaches each through
// WM_UPDATEUISTATE.
void ShowKeyboardCues(HWND window, WORD hidden) {
  SendMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, hidden), 0);
}

int WindowNumberOf(HWND window) { return window && window == FormWindow() ? FormWindowNumber() : -1; }

void Raise(int32_t kind, HWND window, int32_t control) {
  heldEvents.push_back({kind, WindowNumberOf(window), control});
}

// The enabled, visible tab stops among the window's children, in child order
// (the order of creation); `focused` is set to the index of the child that has
// the focus or holds it, or of the first after it where that is no tab stop
// (-1 where no child has it).
int TabStops(HWND window, HWND (&stops)[MaxControls], int* focused, bool* focusIsStop) {
  HWND focus = GetFocus();
  while (focus && GetParent(focus) != window) focus = GetParent(focus);
  int count = 0;
  *focused = -1;
  for (HWND child = GetWindow(window, GW_CHILD); child && count < MaxControls;
       child = GetWindow(child, GW_HWNDNEXT)) {
    LONG style = GetWindowLongW(child, GWL_STYLE);
    bool stop = (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
    if (child == focus) {
      *focused = count;
      *focusIsStop = stop;
    }
    if (stop) stops[count++] = child;
  }
  return count;
}

// Tab order, wrapping at both ends; with no focus, Tab goes to the first stop
// and Shift+Tab to the last.
void MoveFocus(HWND window, bool forward) {
  HWND stops[MaxControls];
  int focused = -1;
  bool focusIsStop = false;
  int count = TabStops(window, stops, &focused, &focusIsStop);
  if (count == 0) return;
  // The keyboard moves the focus: from now on the focus shows, as in Windows'
  // own dialogs. Cleared before the focus moves, so the control that gets it draws it.
  ShowKeyboardCues(window, UISF_HIDEFOCUS);
  int next;
  if (focused < 0) {
    next = forward ? 0 : count - 1;
  } else if (forward) {
    next = (focused + (focusIsStop ? 1 : 0)) % count;
  } else {
    next = (focused - 1 + count) % count;
  }
  SetFocus(stops[next]);
  // As in dialogs: a field reached with the keyboard has its whole text selected.
  if (SendMessageW(stops[next], WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessageW(stops[next], EM_SETSEL, 0, -1);
}

LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) {
  if (lParam != 0) {
    Raise(ControlEvent, window, LOWORD(wParam));  // a notification from a control
  } else if (HIWORD(wParam) == 1 && LOWORD(wParam) == NextControlCommand) {
    MoveFocus(window, true);
  } else if (HIWORD(wParam) == 1 && LOWORD(wParam) == PreviousControlCommand) {
    MoveFocus(window, false);
  }
  return 0;  // QuietKeyCommand: nothing at all
}

LRESULT OnClose(HWND window) {
  Raise(CloseRequest, window, -1);  // closing is the program's decision, not ours
  return 0;
}

// Moved to a screen of another density: the form fitted to it, about the place Windows suggests.
LRESULT OnDensityChanged(WPARAM wParam, LPARAM lParam) {
  FitFormToDensity(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
  return 0;
}

LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
  if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXIMIZED) {
    NoteFormLeftNormalState();
  } else if (wParam == SIZE_RESTORED) {
    FitFormOnRestore();
  }
  return DefWindowProcW(window, WM_SIZE, wParam, lParam);
}

LRESULT OnNotify(HWND window, WPARAM wParam, LPARAM lParam) {
  if (AnswerTooltip(reinterpret_cast<NMHDR*>(lParam))) return 0;
  return DefWindowProcW(window, WM_NOTIFY, wParam, lParam);
}

bool TakeHeldEvent() {
  if (nextHeld == heldEvents.size()) return false;
  lastEvent = heldEvents[nextHeld++];
  if (nextHeld == heldEvents.size()) {
    heldEvents.clear();
    nextHeld = 0;
  }
  return true;
}

void Deliver(MSG& msg) {
  RelayToTooltip(msg);
  HWND active = GetActiveWindow();
  if (active && active == FormWindow()) {
    // Alt, alone or in a chord, shows every cue, as it does in a dialog: the
    // player reaching for the keyboard sees where the focus is.
    if (msg.message == WM_SYSKEYDOWN) ShowKeyboardCues(active, UISF_HIDEFOCUS | UISF_HIDEACCEL);
    if (keyboardTable && TranslateAcceleratorW(active, keyboardTable, &msg)) return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace

LRESULT CALLBACK ToolkitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: return OnCommand(window, wParam, lParam);
    case WM_CLOSE: return OnClose(window);
    case WM_DPICHANGED: return OnDensityChanged(wParam, lParam);
    case WM_GETDPISCALEDSIZE:
      return SizeForDensity(static_cast<int>(wParam), reinterpret_cast<SIZE*>(lParam));
    case WM_SIZE: return OnSize(window, wParam, lParam);
    case WM_NOTIFY: return OnNotify(window, wParam, lParam);
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

void StartKeyboardCues(HWND window) {
  BOOL alwaysShown = FALSE;
  if (!SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &alwaysShown, 0)) alwaysShown = FALSE;
  // A window starts with every cue shown; where they are always shown there is
  // nothing to change. Else Windows hides them or not by the last input, a
  // mouse's or the keyboard's, which reaches every control in the window.
  if (!alwaysShown) SendMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
}

bool MakeKeyboardTable() {
  keyboardTable = Makers.keyboardTable(kKeyboardTable, sizeof kKeyboardTable / sizeof *kKeyboardTable);
  return keyboardTable != nullptr;
}

// For the tests (toolkit_testing.h).
HACCEL ToolkitKeyboardTable() { return keyboardTable; }

void DeleteKeyboardTable() {
  if (keyboardTable) DestroyAcceleratorTable(keyboardTable);
  keyboardTable = nullptr;
}

void DropHeldEvents() {
  heldEvents.clear();
  nextHeld = 0;
  lastEvent = {NoEvent, -1, -1};
}

int32_t WaitForEvent(int milliseconds) {
  if (TakeHeldEvent()) return lastEvent.kind;
  DWORD start = GetTickCount();
  for (;;) {
    // PeekMessage first delivers any messages sent to this thread; those may raise events too.
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Asked to end (PostQuitMessage): the window's close, as the program's loop understands it.
        lastEvent = {CloseRequest, FormWindowNumber(), -1};
        return CloseRequest;
      }
      Deliver(msg);
      if (TakeHeldEvent()) return lastEvent.kind;
      lastEvent = {OtherEvent, WindowNumberOf(msg.hwnd), -1};
      return OtherEvent;
    }
    if (TakeHeldEvent()) return lastEvent.kind;
    DWORD elapsed = GetTickCount() - start;
    if (milliseconds <= 0 || elapsed >= static_cast<DWORD>(milliseconds)) {
      lastEvent = {NoEvent, -1, -1};
      return NoEvent;
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(milliseconds) - elapsed, QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}

int32_t EventWindowNumber() { return lastEvent.window; }
int32_t EventControlNumber() { return lastEvent.control; }
