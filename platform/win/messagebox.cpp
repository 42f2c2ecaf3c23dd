#include "win/messagebox.h"

#include <cstdio>

namespace win {

int MessageBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  std::fflush(stderr);
  switch (type & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}

BOOL MessageBeep(UINT) { return TRUE; }

}  // namespace win
