// Tooltips over controls. The text of a tip is asked for each time it shows.
#include "toolkit_hints.h"

#include <commctrl.h>

#include "toolkit.h"
#include "toolkit_controls.h"
#include "toolkit_fonts.h"
#include "toolkit_testing.h"

static struct {
  HWND tooltip;  // of the controls' window, made on first use
  TooltipText texts[MaxControls];
} Hints;

static HWND Tooltip() {
  if (!Hints.tooltip && ControlParent()) {
    Hints.tooltip =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, ControlParent(), nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    if (Hints.tooltip) {
      FitTooltipWidth();
      WearStatusFont(Hints.tooltip);
    }
  }
  return Hints.tooltip;
}

void SetControlTooltip(int id, TooltipText text) {
  HWND control = ControlOf(id);
  HWND tooltip = control && text ? Tooltip() : nullptr;
  if (!tooltip) return;
  // The wait relays the mouse messages to the tooltip (RelayToTooltip) rather
  // than the tooltip subclassing each control: every message a subclassed field
  // gets, each read of its text included, would pass through the tooltip's hook.
  // The text is asked for (TTN_GETDISPINFOW) only when the tooltip shows.
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = GetParent(control);
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  if (SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) Hints.texts[id] = text;
}

static bool HasTooltip(HWND window) {
  int id = GetDlgCtrlID(window);
  return window && ControlOf(id) == window && Hints.texts[id];
}

static HWND WindowUnderPointer(POINT& at) {
  GetCursorPos(&at);
  return WindowFromPoint(at);
}

static bool PointerOverForm() {
  POINT at;
  HWND under = WindowUnderPointer(at);
  return under && GetAncestor(under, GA_ROOT) == ControlParent();
}

// Tells the tooltip over which window the pointer really is now, as a move
// there: another field, the form, or a window not ours (which hides the tip).
static void RelayPointerPosition() {
  MSG move = {};
  move.message = WM_MOUSEMOVE;
  move.time = GetMessageTime();
  move.hwnd = WindowUnderPointer(move.pt);
  POINT client = move.pt;
  ScreenToClient(move.hwnd, &client);
  move.lParam = MAKELPARAM(client.x, client.y);
  SendMessageW(Hints.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

// Looks for the pointer every PointerWatchMs while it is away from the form.
static void WatchPointerWhileAway() {
  if (!PointerOverForm()) SetTimer(ControlParent(), PointerWatchTimer, PointerWatchMs, nullptr);
}

// The tooltip hears of the pointer only through the mouse messages the wait
// relays, and none comes when the pointer leaves the window. Without a word
// then, the tooltip would still think the pointer over the field it left and
// not show again when the pointer came back to that same field. Two things
// tell it: a field under the pointer asks for WM_MOUSELEAVE, on which the
// tooltip is told where the pointer is; and whenever the pointer has left the
// form from a field, or a tip hides with the pointer away, the pointer is
// looked for until it is back (Wine sends no move at all when the pointer comes
// back to the very point it left from). The watch starts on the leave as well
// as on the hiding: a pointer that only passed over a field on its way out,
// before the field's tip could show, hides no tip.
void RelayToTooltip(const MSG& msg) {
  if (!Hints.tooltip) return;
  if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
    if (msg.message == WM_MOUSEMOVE && HasTooltip(msg.hwnd)) {
      TRACKMOUSEEVENT leave = {sizeof leave, TME_LEAVE, msg.hwnd, 0};
      TrackMouseEvent(&leave);
    }
    SendMessageW(Hints.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  } else if (msg.message == WM_MOUSELEAVE && HasTooltip(msg.hwnd)) {
    RelayPointerPosition();
    WatchPointerWhileAway();
  }
}

void WatchPointer() {
  if (!Hints.tooltip || !PointerOverForm()) return;
  KillTimer(ControlParent(), PointerWatchTimer);
  RelayPointerPosition();
}

bool AnswerTooltip(const NMHDR& header) {
  if (!Hints.tooltip || header.hwndFrom != Hints.tooltip) return false;
  if (header.code == TTN_POP) {
    WatchPointerWhileAway();
    return true;
  }
  if (header.code != TTN_GETDISPINFOW) return false;
  NMTTDISPINFOW& info = *const_cast<NMTTDISPINFOW*>(reinterpret_cast<const NMTTDISPINFOW*>(&header));
  HWND control = reinterpret_cast<HWND>(header.idFrom);
  int id = GetDlgCtrlID(control);
  static std::u16string shown;  // the tooltip reads the text after this returns
  shown.clear();
  if (ControlOf(id) == control && Hints.texts[id]) shown = Hints.texts[id](id, WindowText(control));
  info.lpszText = reinterpret_cast<wchar_t*>(shown.data());  // Windows' wchar_t is UTF-16
  info.szText[0] = L'\0';
  info.hinst = nullptr;
  return true;
}

void FitTooltipWidth() {
  // A maximum width is what lets a tip break its lines at "\n".
  if (Hints.tooltip) SendMessageW(Hints.tooltip, TTM_SETMAXTIPWIDTH, 0, ScaledLength(400));
}

void ForgetTooltip() { Hints = {}; }

HWND ToolkitTooltip() { return Hints.tooltip; }
