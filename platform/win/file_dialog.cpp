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

DWORD commonDialogError = 0;

}  // namespace

namespace internal {

void SetCommonDialogError(DWORD error) { commonDialogError = error; }

}  // namespace internal

namespace {

namespace fs = std::filesystem;

enum : WORD { kNameLabel = 1090, kName = 1152, kFolderLabel = 1091, kFolder = 1088, kList = 1120, kFilter = 1089 };

struct FileDialog {
  OPENFILENAME* ofn;
  bool save;
  std::string folder;
  std::vector<std::string> patterns;  // of the chosen filter
  std::string filterName;
};

std::string Utf8(const std::string& ansi) { return sys::Utf8FromAnsi(ansi.c_str()); }
std::string Ansi(const std::string& utf8) { return sys::AnsiFromUtf8(utf8.c_str()); }

void ReadFilter(FileDialog& d) {
  const char* at = d.ofn->lpstrFilter;
  DWORD wanted = std::max<DWORD>(d.ofn->nFilterIndex, 1);
  for (DWORD index = 1; at != nullptr && *at != '\0'; ++index) {
    const char* pattern = at + std::strlen(at) + 1;
    if (index == wanted || index == 1) {
      d.filterName = at;
      d.patterns.clear();
      std::string all = pattern;
      for (size_t start = 0; start <= all.size();) {
        size_t end = std::min(all.find(';', start), all.size());
        std::string one = all.substr(start, end - start);
        one.erase(0, one.find_first_not_of(' '));
        if (!one.empty()) d.patterns.push_back(one);
        start = end + 1;
      }
    }
    at = pattern + std::strlen(pattern) + 1;
  }
}

bool MatchesFilter(const FileDialog& d, const std::string& name) {
  if (d.patterns.empty()) return true;
  for (const std::string& p : d.patterns) {
    if (p == "*.*" || fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
  }
  return false;
}

void ShowFolder(HWND dialog, FileDialog& d) {
  std::vector<std::string> folders, files;
  std::error_code error;
  for (const fs::directory_entry& e : fs::directory_iterator(Utf8(d.folder), error)) {
    std::string name = Ansi(e.path().filename().string());
    if (name.empty() || name[0] == '.') continue;
    if (e.is_directory(error)) {
      folders.push_back("[" + name + "]");
    } else if (MatchesFilter(d, name)) {
      files.push_back(name);
    }
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  std::string list = "[..]";
  for (const std::string& f : folders) list += "\r\n" + f;
  for (const std::string& f : files) list += "\r\n" + f;
  SetDlgItemText(dialog, kList, list.c_str());
  SetDlgItemText(dialog, kFolder, d.folder.c_str());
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
  path = path.lexically_normal();
  std::error_code error;
  if (fs::is_directory(path, error)) {
    std::string folder = Ansi(path.string());
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    d.folder = folder;
    ShowFolder(dialog, d);
    SetDlgItemText(dialog, kName, "");
    return {};
  }
  if (!path.has_extension() && d.ofn->lpstrDefExt != nullptr && *d.ofn->lpstrDefExt != '\0') {
    path += "." + Utf8(d.ofn->lpstrDefExt);
  }
  return Ansi(path.string());
}

bool Acceptable(HWND dialog, const FileDialog& d, const std::string& path) {
  DWORD flags = d.ofn->Flags;
  std::error_code error;
  fs::path p(Utf8(path));
  if ((flags & OFN_PATHMUSTEXIST) && !fs::is_directory(p.parent_path(), error)) {
    Tell(dialog, path + "\nThe folder does not exist.");
    return false;
  }
  bool exists = fs::exists(p, error);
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
  if (path.size() + 1 > ofn->nMaxFile) {
    internal::SetCommonDialogError(FNERR_BUFFERTOOSMALL);
    return false;
  }
  std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  size_t slash = path.rfind('/');
  size_t offset = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  ofn->nFileOffset = static_cast<WORD>(offset);
  ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > offset ? dot + 1 : path.size());
  if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0) {
    std::string title = path.substr(offset).substr(0, ofn->nMaxFileTitle - 1);
    std::memcpy(ofn->lpstrFileTitle, title.c_str(), title.size() + 1);
  }
  return true;
}

void Ok(HWND dialog, FileDialog& d) {
  char name[1024];
  GetDlgItemText(dialog, kName, name, sizeof name);
  if (name[0] == '\0') {
    MessageBeep(0);
    return;
  }
  std::string path = Resolve(dialog, d, name);
  if (path.empty() || !Acceptable(dialog, d, path)) return;
  EndDialog(dialog, Answer(d, path) ? IDOK : IDCANCEL);
}

std::intptr_t FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    auto* d = reinterpret_cast<FileDialog*>(lParam);
    ShowFolder(dialog, *d);
    SetDlgItemText(dialog, kFilter, d->filterName.c_str());
    SetDlgItemText(dialog, kName, d->ofn->lpstrFile != nullptr ? d->ofn->lpstrFile : "");
    return TRUE;
  }
  auto* d = reinterpret_cast<FileDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
  if (message != WM_COMMAND || d == nullptr || HIWORD(wParam) != BN_CLICKED) return FALSE;
  if (LOWORD(wParam) == IDOK) Ok(dialog, *d);
  if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
  return TRUE;
}

internal::DialogTemplateWriter Template(const FileDialog& d) {
  const char* title = d.ofn->lpstrTitle != nullptr && *d.ofn->lpstrTitle != '\0' ? d.ofn->lpstrTitle
                      : d.save                                                  ? "Save As"
                                                                                : "Open";
  internal::DialogTemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_CENTER, title, 0, 0, 280, 180);
  t.Item(0x82, "Folder:", kFolderLabel, SS_LEFT, 7, 8, 40, 9);
  t.Item(0x82, "", kFolder, SS_LEFT | SS_NOPREFIX, 50, 8, 222, 9);
  t.Item(0x81, "", kList, WS_BORDER | ES_MULTILINE | ES_READONLY, 7, 22, 265, 100);
  t.Item(0x82, "File &name:", kNameLabel, SS_LEFT, 7, 132, 42, 9);
  t.Item(0x81, "", kName, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 130, 160, 13);
  t.Item(0x82, "Files of type:", 1092, SS_LEFT, 7, 150, 42, 9);
  t.Item(0x82, "", kFilter, SS_LEFT | SS_NOPREFIX, 50, 150, 160, 9);
  t.Item(0x80, d.save ? "&Save" : "&Open", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 220, 129, 52, 15);
  t.Item(0x80, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 220, 147, 52, 15);
  return t;
}

BOOL Run(OPENFILENAME* ofn, bool save) {
  internal::SetCommonDialogError(0);
  if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) return FALSE;
  FileDialog d{ofn, save, {}, {}, {}};
  std::error_code error;
  d.folder = ofn->lpstrInitialDir != nullptr && *ofn->lpstrInitialDir != '\0' ? ofn->lpstrInitialDir
                                                                              : Ansi(fs::current_path(error).string());
  ReadFilter(d);
  internal::DialogTemplateWriter t = Template(d);
  HWND owner = ofn->hwndOwner != nullptr ? GetLastActivePopup(ofn->hwndOwner) : nullptr;
  HWND dialog = CreateDialogIndirectParam(nullptr, t.Get(), owner, FileDialogProc, reinterpret_cast<LPARAM>(&d));
  if (dialog == nullptr) return FALSE;
  return internal::RunModalDialogLoop(dialog, owner) == IDOK ? TRUE : FALSE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) { return Run(ofn, false); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return Run(ofn, true); }
DWORD CommDlgExtendedError() { return commonDialogError; }

}  // namespace win
