// Tooltips over controls, and the child order screen readers name fields by.
#include "toolkit_state.h"

#include <commctrl.h>

void PlaceControlBefore(int id, int nextId) {
  HWND control = ControlOf(id), next = ControlOf(nextId);
  if (!control || !next || control == next) return;
  HWND previous = GetWindow(next, GW_HWNDPREV);
  if (previous == control) return;
  SetWindowPos(control, previous ? previous : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
}

static HWND Tooltip() {
  if (!Toolkit.tooltip && Toolkit.controlParent) {
    Toolkit.tooltip =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Toolkit.controlParent,
                        nullptr, GetModuleHandleW(nullptr), nullptr);
    // A maximum width is what lets a tip break its lines at "\n".
    if (Toolkit.tooltip) SendMessageW(Toolkit.tooltip, TTM_SETMAXTIPWIDTH, 0, 400);
  }
  return Toolkit.tooltip;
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
  if (SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
    Toolkit.tooltipTexts[id] = text;
}

void RelayToTooltip(const MSG& msg) {
  if (Toolkit.tooltip && msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
    SendMessageW(Toolkit.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  }
}

bool AnswerTooltip(const NMHDR& header) {
  if (header.code != TTN_GETDISPINFOW || !Toolkit.tooltip || header.hwndFrom != Toolkit.tooltip) return false;
  NMTTDISPINFOW& info = *const_cast<NMTTDISPINFOW*>(reinterpret_cast<const NMTTDISPINFOW*>(&header));
  HWND control = reinterpret_cast<HWND>(header.idFrom);
  int id = GetDlgCtrlID(control);
  static std::u16string shown;  // the tooltip reads the text after this returns
  shown.clear();
  if (ControlOf(id) == control && Toolkit.tooltipTexts[id])
    shown = Toolkit.tooltipTexts[id](id, WindowText(control));
  info.lpszText = reinterpret_cast<wchar_t*>(shown.data());  // Windows' wchar_t is UTF-16
  info.szText[0] = L'\0';
  info.hinst = nullptr;
  return true;
}
