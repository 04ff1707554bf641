// The window procedure, the held events, the bounded wait and the keyboard.
#include "toolkit_events.h"

#include <vector>

#include "toolkit.h"
#include "toolkit_density.h"
#include "toolkit_hints.h"
#include "toolkit_testing.h"

struct ToolkitEvent {
  int32_t kind, window, control;
};

// Events raised while messages are delivered, oldest first from nextHeld on.
// Everything the window procedure raises lands here, including what a message
// sent from another thread or process raises while the wait pumps, so nothing
// is lost. Emptied whenever the last one has been taken.
static std::vector<ToolkitEvent> heldEvents;
static size_t nextHeld = 0;
static ToolkitEvent lastEvent = {NoEvent, -1, -1};

// The one window the toolkit listens to.
static struct {
  HWND window;
  int number;
  HACCEL keyboardTable;
} Listened;

bool ListenTo(HWND window, int number) {
  ACCEL keys[] = {
      {FVIRTKEY | FNOINVERT, VK_TAB, NextControlCommand},               // Tab
      {FVIRTKEY | FNOINVERT | FSHIFT, VK_TAB, PreviousControlCommand},  // Shift+Tab
  };
  Listened = {window, number, CreateAcceleratorTableW(keys, 2)};
  return Listened.keyboardTable != nullptr;
}

void StopListening() {
  if (Listened.keyboardTable) DestroyAcceleratorTable(Listened.keyboardTable);
  Listened = {};
  heldEvents.clear();
  nextHeld = 0;
  lastEvent = {NoEvent, -1, -1};
}

HACCEL ToolkitKeyboardTable() { return Listened.keyboardTable; }

static int WindowNumberOf(HWND window) { return window && window == Listened.window ? Listened.number : -1; }

static void Raise(int32_t kind, HWND window, int32_t control) {
  heldEvents.push_back({kind, WindowNumberOf(window), control});
}

// Tab order: the enabled, visible tab stops among the window's children, in
// child order (the order of creation), wrapping at both ends.
static void MoveFocus(HWND window, bool forward) {
  HWND focus = GetFocus();
  while (focus && GetParent(focus) != window) focus = GetParent(focus);

  HWND candidates[MaxControls];
  int count = 0, before = 0;  // before: candidates that precede the focused child
  bool focusFound = false, focusIsCandidate = false;
  for (HWND child = GetWindow(window, GW_CHILD); child && count < MaxControls;
       child = GetWindow(child, GW_HWNDNEXT)) {
    LONG style = GetWindowLongW(child, GWL_STYLE);
    bool candidate = (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
    if (child == focus) {
      focusFound = true;
      focusIsCandidate = candidate;
      before = count;
    }
    if (candidate) candidates[count++] = child;
  }
  if (count == 0) return;

  int next;
  if (!focusFound) {
    next = forward ? 0 : count - 1;
  } else if (forward) {
    next = before + (focusIsCandidate ? 1 : 0);
    if (next >= count) next = 0;
  } else {
    next = before - 1;
    if (next < 0) next = count - 1;
  }
  SetFocus(candidates[next]);
  // As in dialogs: a field reached with the keyboard has its whole text selected.
  if (SendMessageW(candidates[next], WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
    SendMessageW(candidates[next], EM_SETSEL, 0, -1);
  }
}

static LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) {
  if (lParam != 0) {
    Raise(ControlEvent, window, LOWORD(wParam));  // a notification from a control
  } else if (HIWORD(wParam) == 1 && LOWORD(wParam) == NextControlCommand) {
    MoveFocus(window, true);
  } else if (HIWORD(wParam) == 1 && LOWORD(wParam) == PreviousControlCommand) {
    MoveFocus(window, false);
  }
  return 0;
}

static LRESULT OnClose(HWND window) {
  Raise(CloseRequest, window, -1);  // closing is the program's decision, not ours
  return 0;
}

static LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam) {
  if (wParam != PointerWatchTimer) return DefWindowProcW(window, WM_TIMER, wParam, lParam);
  WatchPointer();
  return 0;
}

// Moved to a screen of another density: the form fitted to it, at the place Windows suggests.
static LRESULT OnDensityChanged(HWND window, WPARAM wParam, LPARAM lParam) {
  FitFormToDensity(window, HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
  return 0;
}

static LRESULT OnNotify(HWND window, WPARAM wParam, LPARAM lParam) {
  if (AnswerTooltip(*reinterpret_cast<const NMHDR*>(lParam))) return 0;
  return DefWindowProcW(window, WM_NOTIFY, wParam, lParam);
}

LRESULT CALLBACK ToolkitWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: return OnCommand(window, wParam, lParam);
    case WM_CLOSE: return OnClose(window);
    case WM_TIMER: return OnTimer(window, wParam, lParam);
    case WM_DPICHANGED: return OnDensityChanged(window, wParam, lParam);
    case GetDpiScaledSizeMessage:
      return SizeForDensity(window, static_cast<int>(wParam), reinterpret_cast<SIZE*>(lParam));
    case WM_NOTIFY: return OnNotify(window, wParam, lParam);
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

static bool TakeHeldEvent() {
  if (nextHeld == heldEvents.size()) return false;
  lastEvent = heldEvents[nextHeld++];
  if (nextHeld == heldEvents.size()) {
    heldEvents.clear();
    nextHeld = 0;
  }
  return true;
}

static void Deliver(MSG& msg) {
  RelayToTooltip(msg);
  HWND active = GetActiveWindow();
  if (active && active == Listened.window && Listened.keyboardTable &&
      TranslateAcceleratorW(active, Listened.keyboardTable, &msg)) {
    return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

int32_t WaitForEvent(int milliseconds) {
  if (TakeHeldEvent()) return lastEvent.kind;
  DWORD start = GetTickCount();
  for (;;) {
    // PeekMessage first delivers any messages sent to this thread; those may raise events too.
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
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
