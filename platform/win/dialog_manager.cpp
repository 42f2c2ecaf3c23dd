// The dialog manager: creating dialogs from templates, the dialog class and
// its default procedure, modal dialogs, and the calls on dialog items.
//
// A dialog's procedure lives in its window words (DWLP_DLGPROC). The
// default procedure first offers each message to it; a TRUE answer means
// handled, and the message's result is then DWLP_MSGRESULT (the answer
// itself for WM_INITDIALOG and the colour messages). What the dialog
// procedure leaves goes to the dialog class's own handling: the background,
// Close as Cancel, the default button's id, and keeping the focus on a
// control across activation.
#include <cstdio>
#include <cstdlib>
#include <map>

#include "gfx/gdi.h"
#include "win/controlsInt.h"
#include "win/cursor.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/input.h"
#include "win/sysmetrics.h"

namespace win::internal {
namespace {

// Made just after the dialog's window and erased at WM_NCDESTROY. EndDialog writes ended and
// result, which the modal loop polls; lastFocus carries the focused control across a deactivation;
// a defId of 0 means no default button.
struct DialogData {
  bool ended = false;
  std::intptr_t result = 0;
  HWND lastFocus = nullptr;
  WORD defId = 0;
  HFONT font = nullptr;  // made from the template's font block; deleted with the dialog
};

// A map keeps its nodes in place, so a DialogData pointer stays good while other dialogs come and
// go; erasing the dialog's own entry ends it.
std::map<HWND, DialogData>& Dialogs() {
  static std::map<HWND, DialogData> dialogs;
  return dialogs;
}

DialogData* DataOf(HWND dialog) {
  auto it = Dialogs().find(dialog);
  return it != Dialogs().end() ? &it->second : nullptr;
}

// The width is the mean over 52 letters, rounded: an extent of 350 gives 350 / 26 = 13, and (13 +
// 1) / 2 = 7, where the exact mean is 6.73. A null font measures the system font.
SIZE BaseUnitsOf(HFONT font) {
  HDC dc = gdi::CreateScreenDC();
  HGDIOBJ old = gdi::SelectObject(dc, font != nullptr ? font : gdi::GetStockObject(gdi::SYSTEM_FONT));
  const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{};
  gdi::GetTextExtentPoint32(dc, letters, 52, &size);
  gdi::TEXTMETRIC tm{};
  gdi::GetTextMetrics(dc, &tm);
  gdi::SelectObject(dc, old);
  gdi::DeleteDC(dc);
  return SIZE{(size.cx / 26 + 1) / 2, tm.tmHeight};
}

HFONT FontOf(const DialogSpec& parsed) {
  if (!parsed.hasFont) return nullptr;
  gdi::LOGFONT lf{};
  // Points to pixels at 96 per inch, with 36 added to round to the nearest: 8 points give -(768 +
  // 36) / 72 = -11. The minus sign asks GDI for a character height, not a cell height.
  lf.lfHeight = -(parsed.pointSize * 96 + 36) / 72;
  lf.lfWeight = gdi::FW_NORMAL;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", parsed.face.c_str());
  return gdi::CreateFontIndirect(&lf);
}

// Sizes are converted apart from the position and then added, so equal controls stay equal in
// pixels wherever they stand: with a base width of 7, cx 50 is 350 / 4 = 87 pixels.
RECT ToPixels(SIZE base, short x, short y, short cx, short cy) {
  int left = x * base.cx / 4, top = y * base.cy / 8;
  return RECT{left, top, left + cx * base.cx / 4, top + cy * base.cy / 8};
}

RECT DialogWindowRect(const DialogSpec& parsed, SIZE base, HWND owner) {
  RECT r = ToPixels(base, parsed.x, parsed.y, parsed.cx, parsed.cy);
  AdjustWindowRectEx(&r, parsed.style, FALSE, parsed.exStyle);
  int width = r.right - r.left, height = r.bottom - r.top;
  POINT origin{parsed.x * base.cx / 4, parsed.y * base.cy / 8};
  if (owner != nullptr) ClientToScreen(owner, &origin);
  if (parsed.style & DS_CENTER) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner != nullptr) GetWindowRect(owner, &area);
    origin = POINT{(area.left + area.right - width) / 2, (area.top + area.bottom - height) / 2};
  }
  return RECT{origin.x, origin.y, origin.x + width, origin.y + height};
}

bool CreateItems(HWND dialog, const DialogSpec& parsed, SIZE base, HFONT font, HINSTANCE instance) {
  for (const DialogItemSpec& item : parsed.items) {
    RECT r = ToPixels(base, item.x, item.y, item.cx, item.cy);
    // Bordered fields and lists are sunken into the dialog.
    DWORD style = item.style, exStyle = item.exStyle;
    std::string cls = UpperCase(item.className.c_str());
    if ((style & WS_BORDER) && (cls == "EDIT" || cls == "LISTBOX")) {
      style &= ~WS_BORDER;
      exStyle |= WS_EX_CLIENTEDGE;
    }
    HWND control = CreateWindowEx(exStyle, item.className.c_str(), item.title.c_str(), style | WS_CHILD,
                                  r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id)), instance,
                                  const_cast<BYTE*>(item.creationData));
    if (control == nullptr) return false;
    // A new control goes to the bottom of the z-order, so the children end up in template order,
    // which is the order the Tab and arrow keys follow.
    SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (font != nullptr) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The low style bits mean other things in other classes, so the control itself must also
    // answer as a default push button. With several, the last one wins.
    if ((item.style & 0xF) == BS_DEFPUSHBUTTON && ButtonType(control) == BS_DEFPUSHBUTTON) {
      DataOf(dialog)->defId = item.id;
    }
  }
  return true;
}

HWND FirstTabItem(HWND dialog) {
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  return first != nullptr ? first : GetWindow(dialog, GW_CHILD);
}

void FocusControl(HWND control) {
  if (control == nullptr) return;
  SetFocus(control);
  if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
}

LRESULT DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProc(dialog, message, wParam, lParam);
}

// These messages carry their answer in the procedure's return value, such as a brush handle, so
// DWLP_MSGRESULT is not read for them. The range test relies on the colour messages having
// consecutive numbers.
bool ResultIsAnswer(UINT message) {
  return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

void Activated(HWND dialog, DialogData& data, bool active) {
  HWND focus = GetFocus();
  if (!active) {
    if (focus != nullptr && IsChild(dialog, focus)) data.lastFocus = focus;
    return;
  }
  if (focus != nullptr && IsChild(dialog, focus)) return;
  // The remembered control may have been destroyed meanwhile, or none was ever noted; the first
  // tab stop serves in both cases.
  FocusControl(IsWindow(data.lastFocus) ? data.lastFocus : FirstTabItem(dialog));
}

LRESULT DialogClassDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogData* data = DataOf(dialog);
  switch (message) {
    case WM_ACTIVATE:
      if (data != nullptr) Activated(dialog, *data, LOWORD(wParam) != WA_INACTIVE);
      return 0;
    case WM_SETFOCUS:
      if (data != nullptr) Activated(dialog, *data, true);
      return 0;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, 2);
      // Close is refused while a Cancel control exists but is disabled. Without such a control the
      // command is still sent, with a null lParam. Nothing is destroyed here; ending the dialog is
      // up to the procedure that gets the command.
      if (cancel == nullptr || IsWindowEnabled(cancel)) {
        SendMessage(dialog, WM_COMMAND, 2, reinterpret_cast<LPARAM>(cancel));
      }
      return 0;
    }
    case DM_GETDEFID:
      return data != nullptr && data->defId != 0 ? MAKELONG(data->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (data != nullptr) data->defId = static_cast<WORD>(wParam);
      return TRUE;
    case WM_NCDESTROY:
      // The font goes before the entry, because data points into the map and is dead after the
      // erase.
      if (data != nullptr && data->font != nullptr) gdi::DeleteObject(data->font);
      Dialogs().erase(dialog);
      return DefWindowProc(dialog, message, wParam, lParam);
    default:
      return DefWindowProc(dialog, message, wParam, lParam);
  }
}

}  // namespace

std::intptr_t RunModalDialogLoop(HWND dialog, HWND owner) {
  // An owner that was already disabled is left so at the end, as it may be waiting on a different
  // dialog.
  bool ownerEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (ownerEnabled) EnableWindow(owner, FALSE);
  if (!IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOW);
  MSG msg;
  // A handled message can destroy the dialog, so the entry is looked up afresh on each turn, not
  // held in a pointer.
  while (IsWindow(dialog) && DataOf(dialog) != nullptr && !DataOf(dialog)->ended) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // The loop has eaten WM_QUIT, so it is posted again for the loop outside this one. The
      // result is then what EndDialog set, or 0.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  DialogData* data = DataOf(dialog);
  std::intptr_t result = data != nullptr ? data->result : -1;
  if (ownerEnabled) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) {
    if (owner != nullptr) SetActiveWindow(owner);
    DestroyWindow(dialog);
  }
  return result;
}

void RegisterDialogClass() {
  // DLGWINDOWEXTRA reserves 24 bytes for three words of 8 bytes. The background is a colour index
  // plus one, the window class convention, since 0 means no brush.
  WNDCLASS wc{CS_GLOBALCLASS | CS_SAVEBITS, DialogProc, 0, DLGWINDOWEXTRA, nullptr, nullptr,
              LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1)),
              nullptr, WC_DIALOG};
  RegisterClass(&wc);
}

}  // namespace win::internal

namespace win {

using namespace internal;

LONG GetDialogBaseUnits() {
  static SIZE base = BaseUnitsOf(nullptr);
  return MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy));
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  DialogData* data = DataOf(dialog);
  if (data == nullptr || rect == nullptr) return FALSE;
  SIZE base = BaseUnitsOf(data->font);
  *rect = RECT{rect->left * base.cx / 4, rect->top * base.cy / 8, rect->right * base.cx / 4, rect->bottom * base.cy / 8};
  return TRUE;
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner,
                               DLGPROC dialogProc, LPARAM initParam) {
  DialogSpec parsed;
  if (!ParseDialogTemplate(dialogTemplate, &parsed)) return nullptr;
  HFONT font = FontOf(parsed);
  SIZE base = font != nullptr ? BaseUnitsOf(font) : BaseUnitsOf(nullptr);
  RECT r = DialogWindowRect(parsed, base, owner);
  LPCSTR cls = parsed.className.empty() ? WC_DIALOG : parsed.className.c_str();
  // WS_VISIBLE is held back until the controls exist, so the dialog does not appear empty. The
  // dialog procedure is not set yet, so it misses the messages sent during creation.
  HWND dialog = CreateWindowEx(parsed.exStyle | WS_EX_DLGMODALFRAME, cls, parsed.title.c_str(), parsed.style & ~WS_VISIBLE,
                               r.left, r.top, r.right - r.left, r.bottom - r.top, owner, nullptr, instance, nullptr);
  if (dialog == nullptr) {
    // No entry owns the font yet, so it is deleted here; once the entry exists, WM_NCDESTROY does
    // that.
    if (font != nullptr) gdi::DeleteObject(font);
    return nullptr;
  }
  Dialogs()[dialog].font = font;
  SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(dialogProc));
  if (font != nullptr) SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (!CreateItems(dialog, parsed, base, font, instance)) {
    DestroyWindow(dialog);
    return nullptr;
  }
  HWND first = FirstTabItem(dialog);
  if (parsed.style & WS_VISIBLE) ShowWindow(dialog, SW_SHOW);
  // The procedure may destroy the first control or the whole dialog in WM_INITDIALOG, hence the
  // IsWindow tests here and at the return. A FALSE answer leaves the focus where the procedure put
  // it.
  if (SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam) && IsWindow(first)) {
    FocusControl(first);
  }
  return IsWindow(dialog) ? dialog : nullptr;
}

HWND CreateDialogIndirect(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC dialogProc) {
  return CreateDialogIndirectParam(instance, dialogTemplate, owner, dialogProc, 0);
}

std::intptr_t DialogBoxIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner,
                                     DLGPROC dialogProc, LPARAM initParam) {
  // If the owner already has a popup in front, that popup becomes the owner and is the window the
  // modal loop disables.
  if (owner != nullptr) owner = GetLastActivePopup(owner);
  HWND dialog = CreateDialogIndirectParam(instance, dialogTemplate, owner, dialogProc, initParam);
  if (dialog == nullptr) return -1;
  return RunModalDialogLoop(dialog, owner);
}

// Marks the dialog and hides it, no more; the window stays until the modal loop sees the mark, so
// the procedure can go on using its handle and controls after the call.
BOOL EndDialog(HWND dialog, std::intptr_t result) {
  DialogData* data = DataOf(dialog);
  if (data == nullptr) return FALSE;
  data->ended = true;
  data->result = result;
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC));
  // WM_NCDESTROY is kept apart: if the procedure's answer could end it here, the font and the
  // entry would not be released.
  if (proc != nullptr && message != WM_NCDESTROY) {
    // Cleared so that a procedure which answers TRUE without setting a result yields 0, not the
    // result of an earlier message.
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
    std::intptr_t handled = proc(dialog, message, wParam, lParam);
    if (handled != 0) return ResultIsAnswer(message) ? handled : GetWindowLongPtr(dialog, DWLP_MSGRESULT);
    if (!IsWindow(dialog)) return 0;
  }
  if (message == WM_NCDESTROY && proc != nullptr) proc(dialog, message, wParam, lParam);
  return DialogClassDefault(dialog, message, wParam, lParam);
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) { return SetWindowText(GetDlgItem(dialog, id), text); }

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return static_cast<UINT>(GetWindowText(GetDlgItem(dialog, id), buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  if (isSigned) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  } else {
    std::snprintf(text, sizeof text, "%u", value);
  }
  return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  char text[32];
  GetDlgItemText(dialog, id, text, sizeof text);
  char* end = nullptr;
  long long value = std::strtoll(text, &end, 10);
  // The whole text must be a number: "12a" and "" fail, and "-5" fails unless isSigned. A signed
  // -5 comes back as 0xFFFFFFFB, which the caller casts to int. A failure answers 0, so translated
  // is what tells it from a real 0.
  bool ok = end != text && *end == '\0' && (isSigned || value >= 0);
  if (translated != nullptr) *translated = ok ? TRUE : FALSE;
  return ok ? static_cast<UINT>(value) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND button = GetDlgItem(dialog, id);
  if (button == nullptr) return FALSE;
  SendMessage(button, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  // Ids in the range without a control are passed over, and a checkId outside the range clears the
  // whole group.
  for (int id = firstId; id <= lastId; ++id) CheckDlgButton(dialog, id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

}  // namespace win
