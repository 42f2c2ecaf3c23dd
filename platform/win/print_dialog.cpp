// The print and print set-up dialogs (see commdlg.h), and the printers CUPS
// knows, read from `lpstat -e` run without a shell.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "sys/global_memory.h"
#include "win/commdlg.h"
#include "win/controlsInt.h"
#include "win/dialogs.h"
#include "win/focus.h"
#include "win/messagebox.h"

extern char** environ;

namespace win {
namespace {

constexpr char kPdfPrinter[] = "Save as PDF file";
constexpr size_t kMostPrinters = 12;
constexpr int kMostCopies = 999;
enum : WORD { kPrinterLabel = 1093, kFirstPrinter = 1100, kCopiesLabel = 1094, kCopies = 1154 };

struct Printer {
  std::string name;
  bool cups = false;
};

// A program started with its output into a pipe: its process and the
// pipe's reading end, -1 when it could not be started.
struct Started {
  pid_t pid = -1;
  int fd = -1;
};

// The returned process and descriptor belong to the caller, who must hand them to FinishReading
// once to close the pipe and reap the child. If the pipe or the spawn fails, both stay -1.
Started StartReading(const char* const* argv) {
  Started run;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both pipe ends are close-on-exec, but the copy made on standard output is not, so the program
  // keeps just that one.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // This process must give up its writing end, or the read loop in FinishReading would never see
  // the end of the output.
  close(fds[1]);
  if (started != 0) {
    close(fds[0]);
    return run;
  }
  run.pid = pid;
  run.fd = fds[0];
  return run;
}

// The started program's whole output, empty when it was not started.
std::string FinishReading(Started run) {
  std::string out;
  char buffer[4096];
  // Reads to the end before waiting for the process: a program with more output than the pipe
  // holds blocks in its write, and waiting first would then hang both.
  for (ssize_t n; run.fd >= 0 && (n = read(run.fd, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  if (run.fd >= 0) close(run.fd);
  if (run.pid > 0) waitpid(run.pid, nullptr, 0);
  return out;
}

constexpr const char* kListPrinters[] = {"lpstat", "-e", nullptr};

// The listing started ahead of the first need, taken by the first listing.
Started& EarlyListing() {
  static Started listing;
  return listing;
}

std::string ListPrinters() {
  // Taking the early listing leaves an empty one in its place, so its pipe is read and closed once
  // and a later call starts a fresh lpstat.
  Started run = std::exchange(EarlyListing(), Started{});
  return FinishReading(run.pid > 0 ? run : StartReading(kListPrinters));
}

// CUPS's printers first, then the PDF file; the first is the default.
std::vector<Printer> Printers() {
  std::string out = ListPrinters();
  std::vector<Printer> printers;
  // The + 1 keeps a place for the PDF entry, so at most 11 CUPS names are taken and the list ends
  // at 12. Button ids then run from 1100 to 1111, clear of kCopies.
  for (size_t start = 0; start < out.size() && printers.size() + 1 < kMostPrinters;) {
    // A last line without a newline ends at the end of the output. For "a\nb" the names are cut at
    // 0 to 1 and 2 to 3, and start becomes 4, which ends the loop.
    size_t end = std::min(out.find('\n', start), out.size());
    std::string name = out.substr(start, end - start);
    // MakeDevMode copies the name and its zero into dmDeviceName without checking the length, so
    // names that do not fit are dropped here.
    if (!name.empty() && name.size() < sizeof(DEVMODE::dmDeviceName)) printers.push_back(Printer{name, true});
    start = end + 1;
  }
  printers.push_back(Printer{kPdfPrinter, false});
  return printers;
}

// The printer the DEVNAMES block names; 0 (the default) without a block,
// -1 when the named one is not there.
int NamedPrinter(const std::vector<Printer>& printers, HGLOBAL devNames) {
  size_t size = sys::GlobalSize(devNames);
  const auto* block = static_cast<const char*>(sys::GlobalLock(devNames));
  if (block == nullptr || size < sizeof(DEVNAMES)) return 0;
  const auto* names = reinterpret_cast<const DEVNAMES*>(block);
  size_t at = names->wDeviceOffset;
  // The offset comes from the caller's block, so the name must start and end inside it. Otherwise
  // device stays empty, which matches no printer, as the list holds no empty names, and the answer
  // is -1.
  const void* end = at < size ? std::memchr(block + at, 0, size - at) : nullptr;
  std::string device = end != nullptr ? std::string(block + at) : std::string();
  sys::GlobalUnlock(devNames);
  for (size_t i = 0; i < printers.size(); ++i) {
    if (printers[i].name == device) return static_cast<int>(i);
  }
  return -1;
}

// Packs the driver, device and port strings behind the header, each with its zero, and records
// their byte offsets. With an 8-byte header, a CUPS printer "Lab" has its driver at 8, device at
// 13 and port at 17, in a block of 21 bytes.
HGLOBAL MakeDevNames(const Printer& printer, bool isDefault) {
  std::string driver = printer.cups ? "CUPS" : "PDF";
  std::string port = printer.cups ? printer.name : "PDF:";
  size_t deviceAt = sizeof(DEVNAMES) + driver.size() + 1;
  size_t portAt = deviceAt + printer.name.size() + 1;
  HGLOBAL block = sys::GlobalAlloc(sys::GHND, portAt + port.size() + 1);
  auto* bytes = static_cast<char*>(sys::GlobalLock(block));
  *reinterpret_cast<DEVNAMES*>(bytes) = DEVNAMES{static_cast<WORD>(sizeof(DEVNAMES)), static_cast<WORD>(deviceAt),
                                                 static_cast<WORD>(portAt), isDefault ? DN_DEFAULTPRN : WORD{0}};
  std::memcpy(bytes + sizeof(DEVNAMES), driver.c_str(), driver.size() + 1);
  std::memcpy(bytes + deviceAt, printer.name.c_str(), printer.name.size() + 1);
  std::memcpy(bytes + portAt, port.c_str(), port.size() + 1);
  sys::GlobalUnlock(block);
  return block;
}

// The block starts zeroed, and dmFields declares the copies as the one setting that is filled in.
HGLOBAL MakeDevMode(const Printer& printer, int copies) {
  HGLOBAL block = sys::GlobalAlloc(sys::GHND, sizeof(DEVMODE));
  auto* mode = static_cast<DEVMODE*>(sys::GlobalLock(block));
  std::memcpy(mode->dmDeviceName, printer.name.c_str(), printer.name.size() + 1);
  mode->dmSize = sizeof(DEVMODE);
  mode->dmFields = DM_COPIES;
  mode->dmCopies = static_cast<short>(copies);
  sys::GlobalUnlock(block);
  return block;
}

// Reads the count from the DEVMODE block when the caller keeps it there and the block is large
// enough, else from nCopies. The result is held to 1 to 999, so 0 becomes 1 and 5000 becomes 999.
int CopiesOf(const PRINTDLG& pd) {
  const auto* mode = static_cast<const DEVMODE*>(sys::GlobalLock(pd.hDevMode));
  int copies = (pd.Flags & PD_USEDEVMODECOPIES) && mode != nullptr && sys::GlobalSize(pd.hDevMode) >= sizeof(DEVMODE)
                   ? mode->dmCopies
                   : pd.nCopies;
  if (mode != nullptr) sys::GlobalUnlock(pd.hDevMode);
  return std::clamp(copies, 1, kMostCopies);
}

// Replaces the caller's two blocks, freeing the old ones first, so anything needed from them, such
// as CopiesOf, must be read before the call. The count goes in one place and the other gets 1: for
// 3 copies with PD_USEDEVMODECOPIES, dmCopies is 3 and nCopies is 1; without the flag it is the
// reverse.
void Answer(PRINTDLG* pd, const Printer& printer, bool isDefault, int copies) {
  sys::GlobalFree(pd->hDevNames);
  sys::GlobalFree(pd->hDevMode);
  bool inDevMode = (pd->Flags & PD_USEDEVMODECOPIES) != 0;
  pd->hDevNames = MakeDevNames(printer, isDefault);
  pd->hDevMode = MakeDevMode(printer, inDevMode ? copies : 1);
  pd->nCopies = static_cast<WORD>(inDevMode ? 1 : copies);
}

// State shared by PrintDlg and its dialog procedure. It lives on PrintDlg's stack, and the dialog
// holds a plain pointer to it. The index of a printer is also its radio button's offset from
// kFirstPrinter.
struct PrintDialog {
  PRINTDLG* pd;
  std::vector<Printer> printers;
  int selected;
};

bool Setup(const PrintDialog& d) { return (d.pd->Flags & PD_PRINTSETUP) != 0; }

void Ok(HWND dialog, PrintDialog& d) {
  int chosen = 0;
  for (size_t i = 0; i < d.printers.size(); ++i) {
    if (IsDlgButtonChecked(dialog, kFirstPrinter + static_cast<int>(i)) == BST_CHECKED) chosen = static_cast<int>(i);
  }
  // Starts as TRUE because the set-up dialog has no copies field and leaves it untouched.
  BOOL valid = TRUE;
  int copies = Setup(d) ? CopiesOf(*d.pd) : static_cast<int>(GetDlgItemInt(dialog, kCopies, &valid, FALSE));
  if (!valid || copies < 1 || copies > kMostCopies) {
    MessageBox(dialog, "Enter a number of copies from 1 to 999.", "", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dialog, kCopies));
    // Returning without EndDialog keeps the dialog open for another try, with the caller's
    // PRINTDLG unchanged.
    return;
  }
  // Printers puts the default first, so index 0 is what marks the choice as the default printer.
  Answer(d.pd, d.printers[static_cast<size_t>(chosen)], chosen == 0, copies);
  EndDialog(dialog, IDOK);
}

std::intptr_t PrintDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    auto* d = reinterpret_cast<PrintDialog*>(lParam);
    CheckDlgButton(dialog, kFirstPrinter + d->selected, BST_CHECKED);
    if (!Setup(*d)) SetDlgItemInt(dialog, kCopies, static_cast<UINT>(CopiesOf(*d->pd)), FALSE);
    SetFocus(GetDlgItem(dialog, kFirstPrinter + d->selected));
    // FALSE tells the dialog manager to leave the focus on the button chosen above.
    return FALSE;
  }
  // The pointer is null for messages that come before WM_INITDIALOG has stored it.
  auto* d = reinterpret_cast<PrintDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
  if (message != WM_COMMAND || d == nullptr || HIWORD(wParam) != BN_CLICKED) return FALSE;
  if (LOWORD(wParam) == IDOK) Ok(dialog, *d);
  if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
  return TRUE;
}

// Lays the dialog out in dialog units, 12 to a printer row. Three printers put listBottom at 56;
// the print dialog is then 100 high with its buttons at 80, and the set-up dialog, without the
// copies row, is 82 high with them at 62.
internal::DialogTemplateWriter Template(const PrintDialog& d) {
  auto rows = static_cast<short>(d.printers.size());
  short listBottom = static_cast<short>(20 + rows * 12);
  short height = static_cast<short>(listBottom + (Setup(d) ? 26 : 44));
  internal::DialogTemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_CENTER,
                                   Setup(d) ? "Print Setup" : "Print", 0, 0, 220, height);
  t.Item(0x82, "Printer:", kPrinterLabel, SS_LEFT, 7, 7, 60, 9);
  for (short i = 0; i < rows; ++i) {
    // WS_GROUP on the first button alone makes the printers one group, up to the next control with
    // that style, so checking one by a click clears the others.
    DWORD style = BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    t.Item(0x80, d.printers[static_cast<size_t>(i)].name.c_str(), static_cast<WORD>(kFirstPrinter + i), style, 14,
           static_cast<short>(20 + i * 12), 199, 11);
  }
  short y = static_cast<short>(listBottom + 6);
  if (!Setup(d)) {
    t.Item(0x82, "&Copies:", kCopiesLabel, SS_LEFT, 7, static_cast<short>(y + 2), 40, 9);
    t.Item(0x81, "", kCopies, WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 50, y, 30, 12);
    y = static_cast<short>(y + 18);
  }
  t.Item(0x80, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 106, y, 50, 14);
  t.Item(0x80, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 163, y, 50, 14);
  return t;
}

}  // namespace

BOOL PrintDlg(PRINTDLG* pd) {
  internal::SetCommonDialogError(0);
  if (pd == nullptr) return FALSE;
  PrintDialog d{pd, Printers(), 0};
  d.selected = NamedPrinter(d.printers, pd->hDevNames);
  // This comes before the PD_RETURNDEFAULT case, so naming a printer that is not there fails even
  // when just the default is asked for.
  if (d.selected < 0) {
    internal::SetCommonDialogError(PDERR_PRINTERNOTFOUND);
    return FALSE;
  }
  if (pd->Flags & PD_RETURNDEFAULT) {
    Answer(pd, d.printers[0], true, CopiesOf(*pd));
    return TRUE;
  }
  internal::DialogTemplateWriter t = Template(d);
  // The owner may already have a popup open; the dialog then belongs to that one.
  HWND owner = pd->hwndOwner != nullptr ? GetLastActivePopup(pd->hwndOwner) : nullptr;
  HWND dialog = CreateDialogIndirectParam(nullptr, t.Get(), owner, PrintDialogProc, reinterpret_cast<LPARAM>(&d));
  if (dialog == nullptr) return FALSE;
  // d must outlive the dialog, which it does because this loop runs until the dialog has ended.
  return internal::RunModalDialogLoop(dialog, owner) == IDOK ? TRUE : FALSE;
}

void StartListingPrinters() {
  // A listing still waiting is kept, since overwriting it would lose its pipe and process. One
  // that could not be started has pid -1 and is tried again.
  if (EarlyListing().pid <= 0) EarlyListing() = StartReading(kListPrinters);
}

}  // namespace win
