// A small program that shows two windows of the shell on a display, over a
// new company file in a temporary folder with one card, Harbour Supplies,
// whose addresses 1 and 3 hold e-mail addresses:
//   shelldemo email   the e-mail window for the card on address 1: type the
//                     subject and message, choose the address from the
//                     pop-up, press Send to hand the message to xdg-email
//   shelldemo week    the week calendar beside that window, on 27 February
//                     2026: the arrows move the day, Enter hands it over
//   shelldemo frames  the e-mail window with the painter's other marks: the
//                     subject with a pop-up mark and wider frame, the
//                     address pop-up's separator, and four owner-drawn
//                     buttons (two toggles, a picture button with a title
//                     and one without)
// Each hand-off and each timesheet request is printed on the output. The
// windows run the program's own window procedure.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/dates.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/toolbox_windows.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "shell/app_window_proc.h"
#include "shell/calendar_popup.h"
#include "shell/card_email.h"
#include "shell/control_subclass.h"
#include "shell/email_window.h"
#include "shell/owner_drawing.h"
#include "win/mdi.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/control_drawing.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

win::LRESULT FrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_CREATE) {
    win::CLIENTCREATESTRUCT ccs{nullptr, 20806};
    MdiClientWindow = win::CreateWindow("mdiclient", nullptr, win::WS_CHILD | win::WS_CLIPCHILDREN | win::WS_VISIBLE,
                                        0, 0, 0, 0, hwnd, nullptr, nullptr, &ccs);
    return 0;
  }
  if (message == win::WM_DESTROY) win::PostQuitMessage(0);
  return win::DefFrameProc(hwnd, MdiClientWindow, message, wParam, lParam);
}

// A new company file with the one card; its id, 0 on failure.
std::int32_t MakeCompanyFile(const std::string& path) {
  InitDataEngine(nullptr, 0, 0, 0);
  CompanyFileSpec.SetPath(path.c_str());
  CompanyFile.openMode = kOpenModeShared;
  CreateCompanyDataFile();
  if (!IsCompanyFileOpen()) return 0;
  SetVersionBlockField(0);
  if (RegisterMultiUserSession(1) != 0 || !BeginUpdate()) return 0;
  std::int32_t card = 0;
  NewRecord(kRecordTypeCard, kKindCustomerCard, &card);
  const std::int32_t first = SetType18Text(kAddressEmailItem, kRecordTypeCard, card, 0, "orders@harbour.example");
  const std::int32_t third = SetType18Text(kAddressEmailItem, kRecordTypeCard, card, 0, "accounts@harbour.example");
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
  std::strcpy(reinterpret_cast<char*>(record) + card_text::kName, "Harbour Supplies");
  std::memcpy(record + card_text::kAddressIds, &first, 4);
  std::memcpy(record + card_text::kAddressIds + 8, &third, 4);
  ReleaseRecord(kRecordTypeCard, card);
  EndUpdate();
  return card;
}

void Pump() {
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  ProcessAppEvents();
}

// Marks and buttons of the window painter that the e-mail window does not
// use itself.
void AddDrawingSamples(std::int32_t n) {
  AppWindows[n].fields[FindFieldIndexById(kEmailSubjectField, n)].flags |= kFieldInsetFrame;
  AppWindows[n].fields[FindFieldIndexById(kEmailAddressPopup, n)].flags |= kFieldInsetFrame | kFieldEnabled;
  win::HWND window = AppWindows[n].hwnd;
  win::InvalidateRect(window, nullptr, win::FALSE);
  win::UpdateWindow(window);
  struct Sample {
    std::int32_t left, right;
    const char* title;
    std::int32_t value, code;
  } samples[] = {{12, 44, "", 1, kToggleButtonCode},
                 {52, 84, "", 0, kToggleButtonCode},
                 {92, 170, "Picture", 0, kPictureButtonCode},
                 {178, 210, "", 0, kPictureButtonCode}};
  for (const Sample& s : samples) {
    NewControlWindow(window, AppRect{s.left, 192, s.right, 220}, s.title, true, s.value, 0, 1, s.code, 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "email";
  char folderTemplate[] = "/tmp/shelldemo.XXXXXX";
  if (::mkdtemp(folderTemplate) == nullptr) return 1;
  const std::string folder = folderTemplate;
  const std::string programFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
  SetResourceFolder(programFolder.c_str());
  OpenApplicationResourceFiles();
  const std::int32_t card = MakeCompanyFile(folder + "/company.zrv");
  if (card == 0) return 1;

  win::WNDCLASS frameClass{0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVFrameClass"};
  win::WNDCLASS childClass{0,       AppWindowProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                           nullptr, nullptr,   kChildWindowClass};
  win::WNDCLASS dialogClass{0,       AppWindowProc, 0,       kToolboxWindowExtraBytes, nullptr, nullptr, nullptr,
                            nullptr, nullptr,    kDialogWindowClass};
  win::RegisterClass(&frameClass);
  win::RegisterClass(&childClass);
  win::RegisterClass(&dialogClass);
  FrameWindow = win::CreateWindow("ZORVFrameClass", "Shell demo", win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN, 20,
                                  20, 760, 520, nullptr, nullptr, nullptr, nullptr);
  if (FrameWindow == nullptr) return 1;
  win::ShowWindow(FrameWindow, win::SW_SHOW);
  SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
  InitStandardColours();
  RegisterEmailWindowClass();
  RegisterCalendarPopupClass();
  RegisterKindProc(1, kTimesheetKind, [](std::int32_t) {
    const std::int32_t owner = FindWindowSlot(kEmailWindowKind);
    std::printf("timesheet asked for day %d\n", owner >= 0 ? AppWindows[owner].dateValue : 0);
    std::fflush(stdout);
  });
  WindowProcRegistry_Construct();
  InstallDialogManager();
  SetControlSubclassProc(ControlSubclassProc);
  OpenEmailWindowForCard(card, 1);
  Pump();
  const std::int32_t owner = FindWindowSlot(kEmailWindowKind);
  if (owner < 0) {
    std::printf("the e-mail window did not open (no xdg-email on the path?)\n");
    return 1;
  }
  if (mode == "frames") AddDrawingSamples(owner);
  if (mode == "week") {
    AppWindows[owner].dateValue = static_cast<std::int32_t>(DayNumberOf(2026, 2, 27));
    PostAppEvent(kOpenKindForValueQueue, kWeekCalendarKind, owner << 16);
    Pump();
  }
  win::MSG msg;
  while (win::GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
    ProcessAppEvents();
    if (FindWindowSlot(kEmailWindowKind) < 0) {
      std::printf("the e-mail window closed after its message was handed over\n");
      break;
    }
  }
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  WindowProcRegistry_Destruct();
  CloseCompanyFile();
  ExitDataEngine();
  std::filesystem::remove_all(folder);
  return 0;
}
