// Dialogs built from in-memory templates, and the dialog manager's calls on
// their items.
//
// Template layout (little-endian, as the program writes it): DLGTEMPLATE
// (style, extended style, item count, x, y, cx, cy), then menu, class and
// title as 16-bit character strings (a leading 0xFFFF gives an ordinal
// instead), then with DS_SETFONT the point size and face; then the items,
// each on a 4-byte boundary: DLGITEMTEMPLATE (style, extended style, x, y,
// cx, cy, id), class (0xFFFF and atom 0x80 button, 0x81 edit, 0x82 static,
// 0x84 scroll bar, 0x85 combo box, or a name), title (0xFFFF and a
// resource ordinal, or a string), and a creation-data byte count followed
// by the data. Coordinates are dialog units: a quarter of the base width
// and an eighth of the base height that GetDialogBaseUnits answers. A
// template that runs past its block or names an unknown class is refused
// (null / -1).
//
// Keyboard (IsDialogMessage): Tab and Shift-Tab move through the controls
// with WS_TABSTOP; the arrow keys move within a group (a control with
// WS_GROUP starts one) and check automatic radio buttons; Return presses
// the focused push button or else the default one (WM_COMMAND IDOK when
// there is none); Escape sends WM_COMMAND IDCANCEL; Alt and a letter (or the
// letter alone where the focused control takes no characters) press the
// control whose "&" marks that letter, or focus the control after the
// static text that marks it. A control answering WM_GETDLGCODE with
// DLGC_WANTTAB, DLGC_WANTARROWS, DLGC_WANTALLKEYS or DLGC_WANTCHARS keeps
// those keys.
#pragma once

#include <cstdint>

#include "win/window.h"

namespace win {

using DLGPROC = std::intptr_t (*)(HWND, UINT, WPARAM, LPARAM);

constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_CENTER = 0x0800;

#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
};
struct DLGITEMTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
};
#pragma pack(pop)

// Window words of a dialog.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = 8;
constexpr int DWLP_USER = 16;
constexpr int DLGWINDOWEXTRA = 24;

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// The dialog class, for windows that want the dialog manager's handling.
inline const LPCSTR WC_DIALOG = "#32770";

// Low word: the base width, high word: the base height, of the system font.
LONG GetDialogBaseUnits();
BOOL MapDialogRect(HWND dialog, RECT* rect);

// Creates the dialog and its items, sends WM_SETFONT (with a font block) and
// WM_INITDIALOG (wParam: the first tab-stop control; a TRUE answer gives it
// the focus). Null when the template is refused or creation fails.
HWND CreateDialogIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner,
                               DLGPROC dialogProc, LPARAM initParam);
HWND CreateDialogIndirect(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC dialogProc);
// Runs the dialog modally with the owner disabled until EndDialog; answers
// EndDialog's result, -1 when the dialog could not be made.
std::intptr_t DialogBoxIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner,
                                     DLGPROC dialogProc, LPARAM initParam);
// Ends a modal dialog once its procedure returns.
BOOL EndDialog(HWND dialog, std::intptr_t result);
// The default procedure of the dialog class (calls the dialog procedure).
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// TRUE when the message was meant for the dialog (and handled).
BOOL IsDialogMessage(HWND dialog, MSG* msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

}  // namespace win
