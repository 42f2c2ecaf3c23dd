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

// The reason the last common dialog answered FALSE; 0 when it was cancelled.
DWORD CommDlgExtendedError();

}  // namespace win
