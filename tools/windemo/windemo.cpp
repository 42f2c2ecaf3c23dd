// Opens a frame with an MDI client and one document window with text in it,
// and runs the message loop until the frame is closed. With ZORV_HEADLESS=1
// it paints once and writes the frame to the PNG file named as its argument.
// With the argument "open" it shows the open-file dialog over the frame, with
// "menu" a pop-up menu with a checked and a greyed item, so that both can be
// seen on a display.
#include <cstdio>
#include <cstring>

#include "gfx/gdi.h"
#include "win/commdlg.h"
#include "win/headless.h"
#include "win/mdi.h"
#include "win/menus.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "win/window.h"

namespace {

using namespace win;

HWND client = nullptr;

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      CLIENTCREATESTRUCT ccs{nullptr, 20806};
      client = CreateWindow("MDIClient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                            0, 0, 0, 0, hwnd, nullptr, nullptr, &ccs);
      return client != nullptr ? 0 : -1;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefFrameProc(hwnd, client, message, wParam, lParam);
  }
}

void PaintDocument(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  const char* lines[] = {"General Journal Entry", "Account 1-1100    Checking Account    $1,250.00",
                         "Account 4-1000    Sales             $1,250.00"};
  int y = 12;
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  for (const char* line : lines) {
    gdi::TextOut(dc, 12, y, line, static_cast<int>(std::strlen(line)));
    y += 22;
  }
  RECT box{12, y + 8, 220, y + 40};
  gdi::FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
  EndPaint(hwnd, &ps);
}

LRESULT DocumentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PaintDocument(hwnd);
    return 0;
  }
  return DefMDIChildProc(hwnd, message, wParam, lParam);
}

bool RegisterClasses() {
  WNDCLASS frame{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  WNDCLASS document{CS_HREDRAW | CS_VREDRAW, DocumentProc, 0, 0, nullptr, nullptr, nullptr,
                    reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1)), nullptr,
                    "ZORVChildClass"};
  return RegisterClass(&frame) != 0 && RegisterClass(&document) != 0;
}

void ShowOpenDialog(HWND frame) {
  char path[260] = "";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = frame;
  ofn.lpstrFilter = "Company Files (*.ZRV)\0*.ZRV\0All Files (*.*)\0*.*\0";
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  ofn.lpstrDefExt = "ZRV";
  ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  GetOpenFileName(&ofn);
}

void ShowPopupMenu(HWND frame) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 1, "&New");
  AppendMenu(menu, MF_STRING | MF_CHECKED, 2, "&Open...");
  AppendMenu(menu, MF_STRING | MF_GRAYED, 3, "&Save");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, 4, "E&xit");
  TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 200, 200, 0, frame, nullptr);
  DestroyMenu(menu);
}

void PumpPending() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

}  // namespace

int main(int argc, char** argv) {
  if (!RegisterClasses()) return 1;
  HWND frame = CreateWindow("ZORVFrameClass", "Window system demo", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40,
                            720, 480, nullptr, nullptr, nullptr, nullptr);
  if (frame == nullptr) return 1;
  ShowWindow(frame, SW_SHOW);
  CreateMDIWindow("ZORVChildClass", "General Journal", 0, 20, 20, 420, 220, client, nullptr, 0);
  MSG msg;
  if (argc > 1 && std::strcmp(argv[1], "open") == 0) {
    PumpPending();
    ShowOpenDialog(frame);
  } else if (argc > 1 && std::strcmp(argv[1], "menu") == 0) {
    PumpPending();
    ShowPopupMenu(frame);
  } else if (argc > 1) {
    PumpPending();
    bool saved = headless::SaveWindowPNG(frame, argv[1]);
    DestroyWindow(frame);
    return saved ? 0 : 1;
  }
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 0;
}
