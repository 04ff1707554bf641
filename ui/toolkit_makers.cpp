// The makers the toolkit uses: the system's own, except in the test build of
// the critical-error path, whose window can never be made.
#include "toolkit_makers.h"

#ifdef KALK_REFUSE_WINDOW
static HWND WINAPI RefuseWindow(DWORD, const wchar_t*, const wchar_t*, DWORD, int, int, int, int, HWND, HMENU,
                                HINSTANCE, void*) {
  SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
  return nullptr;
}
ObjectMakers Makers = {CreateFontIndirectW, CreateAcceleratorTableW, RefuseWindow};
#else
ObjectMakers Makers = {CreateFontIndirectW, CreateAcceleratorTableW, CreateWindowExW};
#endif
