// The open and save dialogs (see commdlg.h).
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fnmatch.h>
#include <string>
#include <vector>

#include "sys/codepage.h"
#include "win/commdlg.h"
#include "win/controlsInt.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/messagebox.h"

namespace win {
namespace {

// Runs the modal open and save dialogs on the caller's OPENFILENAME and writes the chosen path
// back into it. Run gathers the starting folder, name and filters into one FileDialog on its
// stack, builds the template and hands the state's address to FileDialogProc, which keeps it in
// the window for later commands. Command routes clicks and selections to the functions that refill
// the list, or to Ok, which resolves the typed name, checks it against the flags, copies it out
// and ends the dialog. The error code below is shared by both dialogs and is reset at the start of
// each Run.
DWORD commonDialogError = 0;

}  // namespace

namespace internal {

void SetCommonDialogError(DWORD error) { commonDialogError = error; }

}  // namespace internal

namespace {

namespace fs = std::filesystem;

enum : WORD {
  kNameLabel = 1090, kName = 1152, kFolderLabel = 1091, kFolder = 1137, kUp = 1138, kList = 1120,
  kFilterLabel = 1089, kFilter = 1136
};

constexpr LPARAM kFolderItem = 1;  // list item data: a folder, entered rather than chosen

// State of one dialog, alive for the length of one Run. filterNames and filterPatterns are
// parallel: filter indexes both, so they must grow together.
struct FileDialog {
  // Borrowed from the caller; it supplies the options and receives the answer.
  OPENFILENAME* ofn;
  bool save;
  // In the ANSI code page, as the controls show it. EnterFolder strips a trailing slash, except
  // from the root.
  std::string folder;
  std::string initialName;  // what the name field shows first
  std::vector<std::string> filterNames;
  std::vector<std::vector<std::string>> filterPatterns;
  int filter = 0;  // the chosen one, from 0
};

// Control text and OPENFILENAME strings are ANSI, while std::filesystem is given UTF-8, so paths
// pass through this pair each time they cross between the two.
std::string Utf8(const std::string& ansi) { return sys::Utf8FromAnsi(ansi.c_str()); }
std::string Ansi(const std::string& utf8) { return sys::AnsiFromUtf8(utf8.c_str()); }

// Cuts at semicolons and drops leading spaces and empty pieces. For "*.c; *.h", the first cut is
// at 3 and gives "*.c"; the next piece starts at 4, loses its space and gives "*.h"; start then
// becomes 9, past the size of 8, and the loop ends.
std::vector<std::string> SplitPatterns(const std::string& all) {
  std::vector<std::string> patterns;
  for (size_t start = 0; start <= all.size();) {
    // With no further semicolon, find returns npos, and min turns that into the end of the string.
    size_t end = std::min(all.find(';', start), all.size());
    std::string one = all.substr(start, end - start);
    one.erase(0, one.find_first_not_of(' '));
    if (!one.empty()) patterns.push_back(one);
    start = end + 1;
  }
  return patterns;
}

void ReadFilters(FileDialog& d) {
  // lpstrFilter is a run of null-terminated pairs, name then patterns, closed by an empty string.
  // Each step must skip both strings of a pair to land on the next name.
  for (const char* at = d.ofn->lpstrFilter; at != nullptr && *at != '\0';) {
    const char* pattern = at + std::strlen(at) + 1;
    d.filterNames.emplace_back(at);
    d.filterPatterns.push_back(SplitPatterns(pattern));
    at = pattern + std::strlen(pattern) + 1;
  }
  // nFilterIndex counts from 1, and 0 is treated as 1. With two filters, 2 selects entry 1, while
  // 3 is out of range and falls back to entry 0.
  int wanted = static_cast<int>(std::max<DWORD>(d.ofn->nFilterIndex, 1)) - 1;
  d.filter = wanted < static_cast<int>(d.filterNames.size()) ? wanted : 0;
}

bool MatchesFilter(const FileDialog& d, const std::string& name) {
  // Without filters there is no entry to index below, so each file is shown.
  if (d.filterPatterns.empty()) return true;
  for (const std::string& p : d.filterPatterns[static_cast<size_t>(d.filter)]) {
    // "*.*" is tested by itself because fnmatch would demand a dot and hide names such as
    // "Makefile". Case is ignored, so "*.txt" also matches "A.TXT".
    if (p == "*.*" || fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
  }
  return false;
}

void AddItem(HWND list, const std::string& text, LPARAM data) {
  // The data must go to the index that LB_ADDSTRING returns, as that is where the item was placed.
  auto at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), data);
}

// The "Look in" list: the folder and each folder above it, the root first.
void ShowFolderChain(HWND dialog, const FileDialog& d) {
  HWND box = GetDlgItem(dialog, kFolder);
  SendMessage(box, CB_RESETCONTENT, 0, 0);
  std::vector<std::string> chain;
  for (fs::path p(Utf8(d.folder)); !p.empty(); p = p.parent_path()) {
    chain.push_back(Ansi(p.string()));
    // The root is its own parent, so without this break the walk up from an absolute path would
    // never end.
    if (p == p.parent_path()) break;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(it->c_str()));
  }
  // The chain was added in reverse, so the current folder is the last entry. For "/home/ann" the
  // box holds "/", "/home" and "/home/ann", and index 2 is selected.
  SendMessage(box, CB_SETCURSEL, chain.empty() ? 0 : chain.size() - 1, 0);
  EnableWindow(GetDlgItem(dialog, kUp), chain.size() > 1);
}

void ShowFolder(HWND dialog, FileDialog& d) {
  std::vector<std::string> folders, files;
  std::error_code error;
  // Given the error code, a folder that can't be opened yields an empty range instead of an
  // exception, and the list is then empty.
  for (const fs::directory_entry& e : fs::directory_iterator(Utf8(d.folder), error)) {
    std::string name = Ansi(e.path().filename().string());
    if (name.empty() || name[0] == '.') continue;
    // Folders skip the filter, so the user can still navigate whichever file type is chosen.
    if (e.is_directory(error)) {
      folders.push_back(name);
    } else if (MatchesFilter(d, name)) {
      files.push_back(name);
    }
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  HWND list = GetDlgItem(dialog, kList);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  // The brackets are decoration that SelectedItem strips again: "[src]" has 5 characters, and
  // substr(1, 3) gives "src". The item data marks a folder, so a file really named "[x]" keeps its
  // brackets.
  for (const std::string& f : folders) AddItem(list, "[" + f + "]", kFolderItem);
  for (const std::string& f : files) AddItem(list, f, 0);
  ShowFolderChain(dialog, d);
}

void EnterFolder(HWND dialog, FileDialog& d, const std::string& folder) {
  d.folder = folder;
  // A path like "/home/ann/" has "/home/ann" as its parent, so keeping the slash would list the
  // folder twice and make Up appear to do nothing. The size test spares the root "/".
  if (d.folder.size() > 1 && d.folder.back() == '/') d.folder.pop_back();
  ShowFolder(dialog, d);
  SetDlgItemText(dialog, kName, "");
}

// The list's selected item: its name, and whether it is a folder.
bool SelectedItem(HWND dialog, std::string* name, bool* folder) {
  HWND list = GetDlgItem(dialog, kList);
  auto at = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return false;
  // LB_GETTEXTLEN leaves out the terminator, which LB_GETTEXT also writes; it lands on the
  // string's own closing null.
  std::string text(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0)), '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
  *folder = SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0) == kFolderItem;
  *name = *folder ? text.substr(1, text.size() - 2) : text;
  return true;
}

bool Confirm(HWND dialog, const std::string& text) {
  return MessageBox(dialog, text.c_str(), "", MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void Tell(HWND dialog, const std::string& text) { MessageBox(dialog, text.c_str(), "", MB_OK | MB_ICONEXCLAMATION); }

// The full path the typed name means; folders are entered rather than
// chosen, so the answer is empty then.
std::string Resolve(HWND dialog, FileDialog& d, std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  fs::path path = fs::path(Utf8(name)).is_absolute() ? fs::path(Utf8(name)) : fs::path(Utf8(d.folder)) / Utf8(name);
  // Folds "." and ".." away, so typing ".." in "/home/ann" resolves to a folder and goes up.
  path = path.lexically_normal();
  std::error_code error;
  if (fs::is_directory(path, error)) {
    EnterFolder(dialog, d, Ansi(path.string()));
    return {};
  }
  // The default extension is added after the folder test, so a folder's name is never extended.
  // With "txt", "notes" becomes "notes.txt", but "v1.2" stays, since ".2" counts as an extension.
  if (!path.has_extension() && d.ofn->lpstrDefExt != nullptr && *d.ofn->lpstrDefExt != '\0') {
    path += "." + Utf8(d.ofn->lpstrDefExt);
  }
  return Ansi(path.string());
}

// Applies the caller's flags, telling or asking the user where needed; false keeps the dialog
// open.
bool Acceptable(HWND dialog, const FileDialog& d, const std::string& path) {
  DWORD flags = d.ofn->Flags;
  std::error_code error;
  fs::path p(Utf8(path));
  if ((flags & OFN_PATHMUSTEXIST) && !fs::is_directory(p.parent_path(), error)) {
    Tell(dialog, path + "\nThe folder does not exist.");
    return false;
  }
  bool exists = fs::exists(p, error);
  // When both flags are set, OFN_CREATEPROMPT wins: a missing file leads to the question below and
  // not to a refusal.
  if (!d.save && !exists && (flags & OFN_FILEMUSTEXIST) && !(flags & OFN_CREATEPROMPT)) {
    Tell(dialog, path + "\nFile not found. Check the file name and try again.");
    return false;
  }
  if (!d.save && !exists && (flags & OFN_CREATEPROMPT)) {
    return Confirm(dialog, path + "\nThis file does not exist. Do you want to create it?");
  }
  if (d.save && exists && (flags & OFN_OVERWRITEPROMPT)) {
    return Confirm(dialog, path + " already exists.\nDo you want to replace it?");
  }
  return true;
}

// Copies the answer out; false when it does not fit.
bool Answer(FileDialog& d, const std::string& path) {
  OPENFILENAME* ofn = d.ofn;
  // nMaxFile counts the terminator, so a path of 259 characters needs a buffer of 260.
  if (path.size() + 1 > ofn->nMaxFile) {
    internal::SetCommonDialogError(FNERR_BUFFERTOOSMALL);
    return false;
  }
  std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  size_t slash = path.rfind('/');
  size_t offset = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  ofn->nFileOffset = static_cast<WORD>(offset);
  // For "/tmp/a.txt" the offset is 5 and the extension starts at 7. A dot in a folder name or at
  // the start of the file name doesn't count; without an extension the value is the index of the
  // terminator.
  ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > offset ? dot + 1 : path.size());
  if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0) {
    // A title that is too long is cut to fit, leaving room for the null, while a path that is too
    // long fails the call.
    std::string title = path.substr(offset).substr(0, ofn->nMaxFileTitle - 1);
    std::memcpy(ofn->lpstrFileTitle, title.c_str(), title.size() + 1);
  }
  return true;
}

void Ok(HWND dialog, FileDialog& d) {
  std::string chosen;
  bool folder = false;
  // With the focus in the list and a folder selected, confirming enters that folder and ignores
  // the name field.
  if (GetFocus() == GetDlgItem(dialog, kList) && SelectedItem(dialog, &chosen, &folder) && folder) {
    EnterFolder(dialog, d, Ansi((fs::path(Utf8(d.folder)) / Utf8(chosen)).string()));
    return;
  }
  char name[1024];
  GetDlgItemText(dialog, kName, name, sizeof name);
  if (name[0] == '\0') {
    MessageBeep(0);
    return;
  }
  std::string path = Resolve(dialog, d, name);
  // Empty means Resolve has already entered a folder, so the dialog stays open, as it does after a
  // refusal.
  if (path.empty() || !Acceptable(dialog, d, path)) return;
  d.ofn->nFilterIndex = static_cast<DWORD>(d.filter + 1);
  // A path that doesn't fit also closes the dialog, as if cancelled; the caller tells the two
  // apart by CommDlgExtendedError.
  EndDialog(dialog, Answer(d, path) ? IDOK : IDCANCEL);
}

void ListNotice(HWND dialog, FileDialog& d, WORD code) {
  std::string name;
  bool folder = false;
  if (!SelectedItem(dialog, &name, &folder)) return;
  // Selecting a folder leaves the name field alone, so a name already typed survives.
  if (code == LBN_SELCHANGE && !folder) SetDlgItemText(dialog, kName, name.c_str());
  if (code != LBN_DBLCLK) return;
  if (folder) {
    EnterFolder(dialog, d, Ansi((fs::path(Utf8(d.folder)) / Utf8(name)).string()));
  } else {
    SetDlgItemText(dialog, kName, name.c_str());
    SetFocus(GetDlgItem(dialog, kName));
    Ok(dialog, d);
  }
}

void Command(HWND dialog, FileDialog& d, WORD id, WORD code) {
  if (id == kList) {
    ListNotice(dialog, d, code);
  } else if (id == kFilter && code == CBN_SELCHANGE) {
    // CB_ERR is negative, so having no selection falls back to the first filter.
    d.filter = static_cast<int>(std::max<LRESULT>(0, SendDlgItemMessage(dialog, kFilter, CB_GETCURSEL, 0, 0)));
    ShowFolder(dialog, d);
  } else if (id == kFolder && code == CBN_SELCHANGE) {
    auto at = SendDlgItemMessage(dialog, kFolder, CB_GETCURSEL, 0, 0);
    // The text is copied out first because EnterFolder empties and refills this same box.
    char folder[1024] = "";
    if (at != CB_ERR) SendDlgItemMessage(dialog, kFolder, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(folder));
    if (folder[0] != '\0') EnterFolder(dialog, d, folder);
  } else if (id == kUp && code == BN_CLICKED) {
    EnterFolder(dialog, d, Ansi(fs::path(Utf8(d.folder)).parent_path().string()));
  } else if (id == IDOK && code == BN_CLICKED) {
    Ok(dialog, d);
  } else if (id == IDCANCEL && code == BN_CLICKED) {
    EndDialog(dialog, IDCANCEL);
  }
}

std::intptr_t FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Must come first: later messages find their state through this slot.
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    auto* d = reinterpret_cast<FileDialog*>(lParam);
    for (const std::string& name : d->filterNames) {
      SendDlgItemMessage(dialog, kFilter, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    SendDlgItemMessage(dialog, kFilter, CB_SETCURSEL, static_cast<WPARAM>(d->filter), 0);
    ShowFolder(dialog, *d);
    SetDlgItemText(dialog, kName, d->initialName.c_str());
    SetFocus(GetDlgItem(dialog, kName));  // the name field first, as typing expects
    // FALSE tells the dialog manager that the focus has been set here; TRUE would let it move the
    // focus to its own default control.
    return FALSE;
  }
  auto* d = reinterpret_cast<FileDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
  // The slot is still null for messages that arrive before WM_INITDIALOG.
  if (message != WM_COMMAND || d == nullptr) return FALSE;
  Command(dialog, *d, LOWORD(wParam), HIWORD(wParam));
  return TRUE;
}

internal::DialogTemplateWriter Template(const FileDialog& d) {
  const char* title = d.ofn->lpstrTitle != nullptr && *d.ofn->lpstrTitle != '\0' ? d.ofn->lpstrTitle
                      : d.save                                                  ? "Save As"
                                                                                : "Open";
  internal::DialogTemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER, title,
                                   0, 0, 280, 176);
  // Item order is the tab order, and a label's mnemonic moves to the control after it, so each
  // label must stay directly before its field.
  t.Item(0x82, d.save ? "Save &in:" : "Look &in:", kFolderLabel, SS_LEFT, 7, 9, 44, 9);
  t.Item(0x85, "", kFolder, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 54, 7, 164, 120);
  t.Item(0x80, "&Up", kUp, BS_PUSHBUTTON | WS_TABSTOP, 222, 6, 50, 14);
  t.Item(0x83, "", kList, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 7, 24, 265, 98);
  t.Item(0x82, "File &name:", kNameLabel, SS_LEFT, 7, 130, 44, 9);
  t.Item(0x81, "", kName, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 54, 128, 160, 12);
  t.Item(0x82, "Files of &type:", kFilterLabel, SS_LEFT, 7, 148, 46, 9);
  t.Item(0x85, "", kFilter, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 54, 146, 160, 80);
  t.Item(0x80, d.save ? "&Save" : "&Open", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 222, 127, 50, 14);
  t.Item(0x80, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 222, 145, 50, 14);
  return t;
}

// The folder the dialog opens in and the name it shows first. A proposed
// name with a folder (the program's paths come backslashed) opens in that
// folder, when it exists, and shows the bare name, as the system's dialogs
// do; else the dialog opens in the given folder, or the working one.
void StartPlace(FileDialog& d) {
  const OPENFILENAME* ofn = d.ofn;
  std::error_code error;
  d.folder = ofn->lpstrInitialDir != nullptr && *ofn->lpstrInitialDir != '\0' ? ofn->lpstrInitialDir
                                                                              : Ansi(fs::current_path(error).string());
  // The length is bounded by nMaxFile, so a buffer without a terminator is not read past its end.
  std::string given(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  std::replace(given.begin(), given.end(), '\\', '/');
  const fs::path path(Utf8(given));
  d.initialName = given;
  // "\home\ann\a.txt" opens "/home/ann" and shows "a.txt" if that folder exists. A relative name
  // fails the first test and is shown whole, for Resolve to join to the folder later.
  if (!path.is_absolute() || !path.has_filename() || !fs::is_directory(path.parent_path(), error)) return;
  d.folder = Ansi(path.parent_path().string());
  d.initialName = Ansi(path.filename().string());
}

BOOL Run(OPENFILENAME* ofn, bool save) {
  internal::SetCommonDialogError(0);
  if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) return FALSE;
  FileDialog d{ofn, save, {}, {}, {}, {}, 0};
  // The state must be complete before the window is created, as WM_INITDIALOG already reads the
  // folder, name and filters.
  StartPlace(d);
  ReadFilters(d);
  internal::DialogTemplateWriter t = Template(d);
  // If the owner already has a popup open, that popup becomes the owner, so the dialog appears
  // above it.
  HWND owner = ofn->hwndOwner != nullptr ? GetLastActivePopup(ofn->hwndOwner) : nullptr;
  HWND dialog = CreateDialogIndirectParam(nullptr, t.Get(), owner, FileDialogProc, reinterpret_cast<LPARAM>(&d));
  if (dialog == nullptr) return FALSE;
  // The window holds a pointer to d, so the loop must finish before this function returns.
  return internal::RunModalDialogLoop(dialog, owner) == IDOK ? TRUE : FALSE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) { return Run(ofn, false); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return Run(ofn, true); }
DWORD CommDlgExtendedError() { return commonDialogError; }

}  // namespace win
