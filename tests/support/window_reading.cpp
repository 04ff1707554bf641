/*
 * Reads windows back through messages: TextOf asks for the text's length, then the text itself.
 * AccessibleNameOf walks back through the previous siblings and names the control by TextOf of the
 * first Static it finds.
 */
#include "tests/support/window_reading.h"

std::wstring TextOf(HWND window) {
  LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  LRESULT got = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  // The buffer has room for the terminator, and it is then cut to the count actually copied, which
  // can be less than the length asked for first.
  text.resize(static_cast<size_t>(got));
  return text;
}

std::wstring AccessibleNameOf(HWND control) {
  for (HWND w = GetWindow(control, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
    wchar_t className[32] = L"";
    GetClassNameW(w, className, 32);
    if (lstrcmpiW(className, L"Static") == 0) return TextOf(w);
    LONG style = GetWindowLongW(w, GWL_STYLE);
    if ((style & WS_GROUP) && (style & WS_TABSTOP)) break;
  }
  return std::wstring();
}
