// Tooltips over controls. The text of a tip is asked for each time it shows.
#include "toolkit_hints.h"

#include <commctrl.h>

#include "toolkit.h"
#include "toolkit_controls.h"
#include "toolkit_fonts.h"
#include "toolkit_makers.h"
#include "toolkit_testing.h"  // what the tests ask of this part, defined here
#include "toolkit_window.h"

static HWND tooltip;  // of the form's window, made on first use

static HWND Tooltip() {
  if (!tooltip && FormWindow()) {
    tooltip = Makers.window(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FormWindow(), nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    FitTooltipToForm();
  }
  return tooltip;
}

void SetControlTooltip(int id, TooltipText text) {
  HWND control = ControlOf(id);
  HWND tip = control && text ? Tooltip() : nullptr;
  if (!tip) return;
  // The wait relays the mouse messages to the tooltip (RelayToTooltip) rather
  // than the tooltip subclassing each control: every message a subclassed field
  // gets, each read of its text included, would pass through the tooltip's hook.
  // The text is asked for (TTN_GETDISPINFOW) only when the tooltip shows.
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = FormWindow();
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  if (SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) SetControlHint(id, text);
}

static bool HasTooltip(HWND window) { return ControlHint(ControlIdOf(window)) != nullptr; }

// Tells the tooltip over which window the pointer really is now, as a move
// there: another field, the form, or a window not ours (which hides the tip).
static void RelayPointerPosition() {
  MSG move = {};
  move.message = WM_MOUSEMOVE;
  move.time = GetMessageTime();
  GetCursorPos(&move.pt);
  move.hwnd = WindowFromPoint(move.pt);
  POINT client = move.pt;
  ScreenToClient(move.hwnd, &client);
  move.lParam = MAKELPARAM(client.x, client.y);
  SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

// The tooltip hears of the pointer only through the mouse messages the wait
// relays, and none comes when the pointer leaves the window. Without a word
// then, the tooltip would still think the pointer over the field it left and
// not show again when the pointer came back to that same field. So a field
// under the pointer asks for WM_MOUSELEAVE, on which the tooltip is told where
// the pointer is; the pointer's way back into the window brings moves of its own.
void RelayToTooltip(const MSG& msg) {
  if (!tooltip) return;
  if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
    if (msg.message == WM_MOUSEMOVE && HasTooltip(msg.hwnd)) {
      TRACKMOUSEEVENT leave = {sizeof leave, TME_LEAVE, msg.hwnd, 0};
      TrackMouseEvent(&leave);
    }
    SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  } else if (msg.message == WM_MOUSELEAVE && HasTooltip(msg.hwnd)) {
    RelayPointerPosition();
  }
}

bool AnswerTooltip(NMHDR* header) {
  if (!tooltip || header->hwndFrom != tooltip || header->code != TTN_GETDISPINFOW) return false;
  NMTTDISPINFOW& info = *reinterpret_cast<NMTTDISPINFOW*>(header);
  HWND control = reinterpret_cast<HWND>(header->idFrom);
  int id = ControlIdOf(control);
  TooltipText hint = ControlHint(id);
  static std::u16string shown;  // the tooltip reads the text after this returns
  shown = hint ? hint(id, WindowText(control)) : std::u16string();
  info.lpszText = reinterpret_cast<wchar_t*>(shown.data());  // Windows' wchar_t is UTF-16
  info.szText[0] = L'\0';
  info.hinst = nullptr;
  return true;
}

void FitTooltipToForm() {
  if (!tooltip) return;
  // A maximum width is what lets a tip break its lines at "\n".
  SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, ScaledLength(400));
  // The tooltip redraws when it next shows.
  if (HFONT font = StatusFontWorn()) SendMessageW(tooltip, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

// For the tests (toolkit_testing.h).
HWND ToolkitTooltip() { return tooltip; }

void ForgetTooltip() { tooltip = nullptr; }
