// The common dialogs, built from the window system's own dialogs.
//
// Open and save: the dialog shows the folder, the files in it that match
// the chosen filter, and a name field. A name that is a folder moves there;
// a file name without an extension gains the default extension. The flags
// say what is checked before the dialog ends: the folder must exist
// (OFN_PATHMUSTEXIST), the file must exist (OFN_FILEMUSTEXIST) or a new
// one is confirmed (OFN_CREATEPROMPT), an existing one is replaced only
// when confirmed (OFN_OVERWRITEPROMPT). A chosen path that does not fit
// lpstrFile (nMaxFile with its terminating zero) is refused: the answer is
// FALSE and CommDlgExtendedError gives FNERR_BUFFERTOOSMALL. Paths are in
// the program's code page with "/" separators.
#pragma once

#include <cstdint>

#include "gfx/gdi.h"
#include "win/window.h"

namespace win {

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;

constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of description and pattern, ended by an empty text
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based; 0 takes the first
  LPSTR lpstrFile;     // the initial name in, the chosen path out
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
};

BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);
// ---- Print and print set-up ----
//
// The printers are those CUPS lists (lpstat -e) and always "Save as PDF
// file", the default when CUPS lists none (else CUPS's first). The chosen
// printer comes back as global blocks: DEVNAMES (driver "CUPS" or "PDF",
// the printer's name, the port, DN_DEFAULTPRN for the default one) and
// DEVMODE (its name and the copies). Blocks the caller gave are freed and
// replaced. PD_RETURNDEFAULT fills them without a dialog; else the dialog
// starts at the printer DEVNAMES names, and answers FALSE with
// PDERR_PRINTERNOTFOUND when that printer is not there. The Print dialog
// asks for the number of copies: into DEVMODE with PD_USEDEVMODECOPIES,
// else into nCopies. Page ranges are not offered (PD_NOPAGENUMS).
// StartListingPrinters asks CUPS for its printers ahead of the first need,
// so that the default printer is ready without waiting when it is asked for.
void StartListingPrinters();
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

constexpr WORD DN_DEFAULTPRN = 0x0001;
constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;

constexpr DWORD DM_COPIES = 0x00000100;

struct DEVNAMES {
  WORD wDriverOffset;  // offsets in characters from the block's start
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};

struct DEVMODE {
  char dmDeviceName[32];
  WORD dmSize;
  DWORD dmFields;
  short dmCopies;
};

struct PRINTDLG {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
};

BOOL PrintDlg(PRINTDLG* pd);

// ---- Font ----
//
// The faces are those gdi::EnumFonts offers, the styles Regular, Italic,
// Bold and Bold Italic in that order, the sizes the usual points from 8 to
// 72, and with CF_EFFECTS sixteen colours, underline and strike-out. The
// dialog is the caller's template when CF_ENABLETEMPLATE is set (a
// program-file DIALOG resource named by lpTemplateName; FALSE with
// CDERR_FINDRESFAILURE when there is none), else our own; either way the
// controls below keep their meaning and a template may leave any out. The
// hook (CF_ENABLEHOOK) sees WM_INITDIALOG, with the CHOOSEFONT as lParam,
// once the lists are filled, and every later message first: a non-zero
// answer is the message's result and the dialog does nothing more with it.
// WM_CHOOSEFONT_GETLOGFONT (lParam: a LOGFONT) answers the font chosen so
// far. OK needs a listed face and a size: otherwise it says so and the
// dialog stays. On OK the LOGFONT (height for the screen's resolution),
// iPointSize (tenths of a point), nFontType and rgbColors are written.
constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_ENABLEHOOK = 0x00000008;
constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_APPLY = 0x00000200;  // shows the Apply button (psh3), which only the hook answers
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
constexpr DWORD CF_NOSIZESEL = 0x00200000;  // no size chosen at the start

constexpr WORD BOLD_FONTTYPE = 0x0100;
constexpr WORD ITALIC_FONTTYPE = 0x0200;
constexpr WORD REGULAR_FONTTYPE = 0x0400;
constexpr WORD SCREEN_FONTTYPE = 0x2000;

constexpr UINT WM_CHOOSEFONT_GETLOGFONT = WM_USER + 1;
constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;

// The font dialog's controls.
constexpr int psh3 = 0x0402;  // Apply
constexpr int chx1 = 0x0410;  // strike-out
constexpr int chx2 = 0x0411;  // underline
constexpr int grp1 = 0x0430;  // "Effects"
constexpr int grp2 = 0x0431;  // "Sample"
constexpr int stc1 = 0x0440;  // the labels of cmb1 to cmb4
constexpr int stc2 = 0x0441;
constexpr int stc3 = 0x0442;
constexpr int stc4 = 0x0443;
constexpr int stc5 = 0x0444;  // the sample text, drawn in the chosen font
constexpr int stc6 = 0x0445;  // a word on the chosen font
constexpr int cmb1 = 0x0470;  // face
constexpr int cmb2 = 0x0471;  // style
constexpr int cmb3 = 0x0472;  // size
constexpr int cmb4 = 0x0473;  // colour

using LPCFHOOKPROC = std::uintptr_t (*)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSEFONT {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  gdi::LOGFONT* lpLogFont;
  int iPointSize;
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  HINSTANCE hInstance;
  LPSTR lpszStyle;
  WORD nFontType;
  int nSizeMin;
  int nSizeMax;
};

BOOL ChooseFont(CHOOSEFONT* cf);

// ---- Colour ----
//
// Always shown fully open: forty-eight basic colours, the caller's sixteen
// custom colours, a sample of the colour chosen so far and its red, green
// and blue values (0-255; a larger value counts as 255, one that is no
// number as 0), and Add to Custom
// Colors, which puts the chosen colour in the custom slot last clicked (the
// first at the start), then moves to the next. A click on a colour chooses
// it. On OK rgbResult is the chosen colour; the custom colours are written
// back to lpCustColors when the dialog closes either way, so they last as
// long as the caller keeps its array. With CC_RGBINIT the dialog starts at
// rgbResult, else at black.
constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;

struct CHOOSECOLOR {
  DWORD lStructSize;
  HWND hwndOwner;
  COLORREF rgbResult;
  COLORREF* lpCustColors;  // sixteen colours; may be null
  DWORD Flags;
};

BOOL ChooseColor(CHOOSECOLOR* cc);

// The reason the last common dialog answered FALSE; 0 when it was cancelled.
DWORD CommDlgExtendedError();

}  // namespace win
