#include "win/messagebox.h"

#include <cstdio>

#include "sys/codepage.h"
#include "win/backend.h"

namespace win {
namespace {

// Headless, the box is written to standard error and answered with its
// first button.
int AnswerWithoutDisplay(LPCSTR text, LPCSTR caption, UINT type) {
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

}  // namespace

int MessageBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  int answer = internal::GetBackend().MessageBox(sys::Utf8FromAnsi(text ? text : ""),
                                                 sys::Utf8FromAnsi(caption ? caption : ""), type);
  return answer >= 0 ? answer : AnswerWithoutDisplay(text, caption, type);
}

BOOL MessageBeep(UINT) {
  internal::GetBackend().Beep();
  return TRUE;
}

}  // namespace win
