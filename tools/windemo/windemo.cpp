// Opens a frame with an MDI client and one document window with text in it,
// and runs the message loop until the frame is closed. With ZORV_HEADLESS=1
// it paints once and writes the frame to the PNG file named as its argument.
// With the argument "open" it shows the open-file dialog over the frame, with
// "menu" a pop-up menu with a checked and a greyed item, with "dialog" a
// dialog with the common controls (one field and one check box disabled),
// with "message" a question box and with "max" the document maximised under
// a menu bar, so that each can be seen and tried on a display.
#include <cstdio>
#include <cstring>

#include "gfx/gdi.h"
#include "win/commdlg.h"
#include "win/controlsInt.h"
#include "win/dialogs.h"
#include "win/messagebox.h"
#include "win/headless.h"
#include "win/mdi.h"
#include "win/menus.h"
#include "win/painting.h"
#include "win/sysmetrics.h"
#include "win/window.h"

namespace {

using namespace win;

// Filled in by FrameProc during WM_CREATE, so main can use it as soon as the frame's CreateWindow
// has returned. Messages that reach the frame before that find it null.
HWND client = nullptr;

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // The null menu means no list of open documents is kept in a menu. Document windows are
      // numbered from 20806, the next getting 20807, so menu command ids must stay clear of that
      // range; the ones here run from 1 to 5.
      CLIENTCREATESTRUCT ccs{nullptr, 20806};
      // The zero size is enough, because DefFrameProc fits the client to the frame when WM_SIZE
      // arrives.
      client = CreateWindow("MDIClient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                            0, 0, 0, 0, hwnd, nullptr, nullptr, &ccs);
      // Returning -1 from WM_CREATE makes the frame's CreateWindow fail with null, which main
      // turns into exit code 1.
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
  // BeginPaint also validates the update region; without it WM_PAINT would keep coming back.
  HDC dc = BeginPaint(hwnd, &ps);
  const char* lines[] = {"General Journal Entry", "Account 1-1100    Checking Account    $1,250.00",
                         "Account 4-1000    Sales             $1,250.00"};
  int y = 12;
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  for (const char* line : lines) {
    gdi::TextOut(dc, 12, y, line, static_cast<int>(std::strlen(line)));
    y += 22;
  }
  // After three lines y is 12 + 3 * 22 = 78, so the box runs from 86 to 118. The system brush used
  // for it is shared and must not be deleted.
  RECT box{12, y + 8, 220, y + 40};
  gdi::FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
  EndPaint(hwnd, &ps);
}

LRESULT DocumentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PaintDocument(hwnd);
    return 0;
  }
  // Unhandled messages must go here and not to DefWindowProc, or activating and maximising the
  // document would stop working.
  return DefMDIChildProc(hwnd, message, wParam, lParam);
}

bool RegisterClasses() {
  WNDCLASS frame{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  // A system colour stands in for a brush as its index plus one, so that colour 0 is not taken for
  // a null brush.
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
  // Label and pattern alternate, each ended by a NUL. The literal's own terminator adds the second
  // NUL that ends the list.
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
  // With these flags the chosen id is returned and no WM_COMMAND is sent to the frame. The
  // position is in screen coordinates.
  TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 200, 200, 0, frame, nullptr);
  // This menu never belongs to a window, so nothing else would free it.
  DestroyMenu(menu);
}

std::intptr_t DemoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    const char* terms[] = {"Net 7", "Net 10", "Net 15", "Net 30", "Net 45", "Net 60",
                           "Net 90", "2% 10 Net 30", "Due on receipt", "Cash on delivery"};
    for (const char* t : terms) SendDlgItemMessage(dialog, 40, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    // The list is unsorted and counts from 0, so index 3 is "Net 30".
    SendDlgItemMessage(dialog, 40, CB_SETCURSEL, 3, 0);
    CheckDlgButton(dialog, 30, BST_CHECKED);
    CheckRadioButton(dialog, 20, 21, 20);
    // TRUE lets the dialog manager put the focus on the first tab stop, the Name field.
    return TRUE;
  }
  // Enter and Esc arrive here too, as IDOK and IDCANCEL.
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

void ShowControlsDialog(HWND frame) {
  internal::DialogTemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
                                   "Customer", 0, 0, 260, 170);
  // Item order matters: a label's mnemonic moves the focus to the control that follows it, so each
  // label comes just before its field.
  t.Item(0x82, "&Name:", 101, SS_LEFT, 7, 9, 40, 9);
  t.Item(0x81, "Ada Lovelace", 10, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 7, 140, 12);
  t.Item(0x82, "Account:", 102, SS_LEFT, 7, 25, 40, 9);
  t.Item(0x81, "1-1100", 11, WS_BORDER | WS_DISABLED | ES_AUTOHSCROLL, 50, 23, 60, 12);
  t.Item(0x82, "&Terms:", 103, SS_LEFT, 7, 41, 40, 9);
  // The height of 60 includes the dropped list, not just the closed box.
  t.Item(0x85, "", 40, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 50, 39, 90, 60);
  t.Item(0x82, "N&otes:", 104, SS_LEFT, 7, 57, 40, 9);
  t.Item(0x81, "Pays by cheque.\r\nCall before delivery.\r\nLine three\r\nLine four\r\nLine five\r\nLine six",
         12, WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 50, 55, 140, 40);
  t.Item(0x80, "Payment", 105, BS_GROUPBOX, 7, 100, 120, 46);
  // WS_GROUP starts the radio group and the next WS_GROUP, on "Inactive", ends it, so choosing
  // Cash or Cheque clears only the other.
  t.Item(0x80, "C&ash", 20, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 112, 60, 11);
  t.Item(0x80, "Ch&eque", 21, BS_AUTORADIOBUTTON, 14, 127, 60, 11);
  t.Item(0x80, "&Inactive", 30, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 140, 112, 80, 11);
  t.Item(0x80, "Tax e&xempt", 31, BS_AUTOCHECKBOX | WS_DISABLED, 140, 127, 80, 11);
  t.Item(0x80, "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 146, 150, 50, 14);
  t.Item(0x80, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 203, 150, 50, 14);
  DialogBoxIndirectParam(nullptr, t.Get(), frame, DemoDialogProc, 0);
}

void ShowMenuBar(HWND frame) {
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 1, "&New Company...\tCtrl+N");
  AppendMenu(file, MF_STRING, 2, "&Open Company...\tCtrl+O");
  AppendMenu(file, MF_STRING | MF_GRAYED, 3, "&Save");
  AppendMenu(file, MF_SEPARATOR, 0, nullptr);
  AppendMenu(file, MF_STRING, 4, "E&xit");
  HMENU edit = CreatePopupMenu();
  AppendMenu(edit, MF_STRING, 5, "&Undo\tCtrl+Z");
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
  // The frame now owns the bar and, through it, both submenus, and destroys them with itself; they
  // must not be destroyed here.
  SetMenu(frame, bar);
}

// Handles what is already queued and returns without waiting, so the windows get painted before a
// modal call or the picture.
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
  ShowMenuBar(frame);
  HWND document = CreateMDIWindow("ZORVChildClass", "General Journal", 0, 20, 20, 420, 220, client, nullptr, 0);
  // Created last, so this document is the active one; "max" therefore brings the other forward as
  // it maximises it.
  CreateMDIWindow("ZORVChildClass", "Sales", 0, 60, 120, 380, 200, client, nullptr, 0);
  MSG msg;
  // The mode words are compared first, and any other argument is taken as the picture's file name.
  if (argc > 1 && std::strcmp(argv[1], "open") == 0) {
    PumpPending();
    ShowOpenDialog(frame);
  } else if (argc > 1 && std::strcmp(argv[1], "menu") == 0) {
    PumpPending();
    ShowPopupMenu(frame);
  } else if (argc > 1 && std::strcmp(argv[1], "dialog") == 0) {
    PumpPending();
    ShowControlsDialog(frame);
  } else if (argc > 1 && std::strcmp(argv[1], "message") == 0) {
    PumpPending();
    MessageBox(frame, "This transaction is dated more than 90 days in the future. Do you want to record it anyway?",
               "Sales", MB_YESNO | MB_ICONQUESTION);
  } else if (argc > 1 && std::strcmp(argv[1], "max") == 0) {
    SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(document), 0);
  } else if (argc > 1) {
    PumpPending();
    // The picture must be taken while the frame exists, so the result is kept until after
    // DestroyWindow and then becomes the exit code.
    bool saved = headless::SaveWindowPNG(frame, argv[1]);
    DestroyWindow(frame);
    return saved ? 0 : 1;
  }
  // Modal modes come here once their dialog or menu closes, and the frame stays usable until its
  // WM_DESTROY posts the quit message that makes GetMessage return 0.
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 0;
}
