// How many GDI objects this process holds, as Windows counts them.
#pragma once

#include <windows.h>

inline DWORD CountGdiObjects() {
  DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (n) return n;
  // Wine answers 0 above. Its GDI handles hold their table index in the low
  // 16 bits and a zero high word matches any generation, so scan the table.
  for (ULONG_PTR h = 1; h < 0x10000; ++h) {
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(h))) ++n;
  }
  return n;
}
