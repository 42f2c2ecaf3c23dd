// A small program that shows two windows of the shell on a display, over a
// new company file in a temporary folder with one card, Harbour Supplies,
// whose addresses 1 and 3 hold e-mail addresses:
//   shelldemo email   the e-mail window for the card on address 1: type the
//                     subject and message, choose the address from the
//                     pop-up, press Send to hand the message to xdg-email
//   shelldemo week    the week calendar beside that window, on 27 February
//                     2026: the arrows move the day, Enter hands it over
//   shelldemo groups [277]  the list that puts twelve accounts into group 4
//                     (or with 277 group 5) of the account group analysis:
//                     tick rows, tick or clear all, Space on a focused row
//   shelldemo analysis  the account group analysis over the same accounts:
//                     its modes, its group lists and the transfer checks
//   shelldemo currencies  the currencies list with multiple currencies on:
//                     New and Edit open the currency information window
//   shelldemo help    the e-mail window with a help button ("?", bottom left)
//                     that shows the window's help topics from a contents
//                     file in the temporary folder; a right click shows the
//                     window's context menu with the same topics
//   shelldemo frames  the e-mail window with the painter's other marks: the
//                     subject with a pop-up mark and wider frame, the
//                     address pop-up's separator, and four owner-drawn
//                     buttons (two toggles, a picture button with a title
//                     and one without)
//   shelldemo chart   a test window with the analysis chart of the largest
//                     balances of the twelve accounts and two small ones
//                     (the others slot), labelled by name; the chart follows
//                     the window's size; closing the window ends the demo
// Each hand-off and each timesheet request is printed on the output. The
// windows run the program's own window procedure.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/toolbox_windows.h"
#include "data/company_file.h"
#include "data/company_record.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/account_balances.h"
#include "objects/account_group_analysis.h"
#include "objects/account_group_window.h"
#include "objects/currencies_list_window.h"
#include "objects/currency_window.h"
#include "objects/multi_currency.h"
#include "objects/record_list_setup.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "reports/customise/report_transaction_filter.h"
#include "services/chart_component.h"
#include "services/chart_window.h"
#include "shell/app_window_proc.h"
#include "shell/calendar_popup.h"
#include "shell/card_email.h"
#include "shell/control_subclass.h"
#include "shell/email_window.h"
#include "shell/help_menus.h"
#include "win/controls.h"
#include "shell/owner_drawing.h"
#include "timebilling/timesheet_window.h"
#include "win/mdi.h"
#include "win/message_queue.h"
#include "win/messages.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/control_drawing.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/posted_commands.h"
#include "windows/menu_bar.h"
#include "windows/procedure_registry.h"
#include "windows/window_controller.h"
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

struct DemoAccount {
  const char* name;
  double balance;
  std::int16_t group, classification, type;
};

// Twelve accounts for the group lists: some in groups 1 to 5, some in
// none, of several types.
const DemoAccount kGroupAccounts[] = {
    {"Operating Account", 800, 0, 0, 1},  {"Savings Account", 5000, 0, 0, 1},   {"Petty Cash", 30, 1, 0, 3},
    {"Payroll Clearing", 200, 2, 1, 8},   {"Tax Reserve", 500, 3, 1, 8},       {"Business Cheque", 900, 4, 0, 1},
    {"Term Deposit", 400, 4, 0, 3},       {"Credit Card", 600, 5, 1, 6},       {"Trade Debtors", 1200, 0, 0, 2},
    {"Office Equipment", 2500, 0, 0, 4},  {"Trade Creditors", 700, 0, 1, 7},   {"Bank Loan", 10000, 0, 1, 9},
};
// Two small ones more for the chart, which sums them in its others slot.
const DemoAccount kSmallAccounts[] = {{"Postage", 20, 0, 1, 8}, {"Bank Fees", 15, 0, 1, 8}};

// The accounts made, in order.
std::vector<std::int32_t> MadeAccounts;

template <std::size_t N>
bool MakeAccounts(const DemoAccount (&accounts)[N]) {
  if (!BeginUpdate()) return false;
  for (const DemoAccount& a : accounts) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    PutField<double>(r, account::kBalance, a.balance);
    PutField<std::int16_t>(r, account::kGroup, a.group);
    PutField<std::int16_t>(r, account::kClassification, a.classification);
    PutField<std::int16_t>(r, account::kType, a.type);
    PutField<std::int16_t>(r, account::kBanking, a.type == 1 ? 1 : 0);
    PutField<std::int16_t>(r, account::kDetail, 1);
    // Numbered in the order made, so the analysis can take them typed.
    PutField<std::int32_t>(r, account::kNumber, 1100 + 10 * static_cast<std::int32_t>(MadeAccounts.size()));
    std::strcpy(reinterpret_cast<char*>(r) + account::kName, a.name);
    ReleaseRecord(kRecordTypeAccount, id);
    MadeAccounts.push_back(id);
    if (DesignatedAnalysisAccounts[0] == 0) {
      DesignatedAnalysisAccounts[0] = DesignatedAnalysisAccounts[1] = id;
    } else if (DesignatedAnalysisAccounts[2] == 0) {
      DesignatedAnalysisAccounts[2] = id;
    }
  }
  EndUpdate();
  return true;
}

// The frame's help topics read from a contents file with a section for the
// e-mail window, and a help button on that window.
void AddHelpButton(const std::string& folder, win::HWND window) {
  std::ofstream(folder + "/contents.txt") << "<w> 1870000<e-mail>\n"
                                         << "<m> email-send.html=Sending a message=\n"
                                         << "<h> Addresses and forms=\n"
                                         << "<u> email-address.html=Choosing an address=\n"
                                         << "<u> email-form.html=Attaching a form=\n"
                                         << "<m> email-setup.html=Setting up e-mail=\n";
  LoadAllMenuRecords();  // the context menus are built from them
  InstallFrameHelpMenus();
  FrameHelpTopicsMenu()->set_contentsPath(folder + "/contents.txt");
  win::RECT client{};
  win::GetClientRect(window, &client);
  win::CreateWindow("BUTTON", "?", win::WS_CHILD | win::WS_VISIBLE | win::BS_PUSHBUTTON, 8, client.bottom - 28, 22, 20,
                    window, reinterpret_cast<win::HMENU>(static_cast<std::intptr_t>(kHelpMenuButtonId)), nullptr,
                    nullptr);
}

// The chart test window: a plain window whose two display items frame the
// chart (the first its left, right and bottom, the second its top), placed
// again whenever the window changes size.
DisplayItemEntry ChartItems[2] = {};
ChartValueList* ChartList = nullptr;

void PlaceChartItems(win::HWND window) {
  win::RECT client{};
  win::GetClientRect(window, &client);
  ChartItems[0].rect = {10, 10, client.right - 10, client.bottom - 10};
  ChartItems[1].rect = {10, 10, client.right - 10, 30};
}

win::LRESULT ChartWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_SIZE && CurrentChartWindow() != nullptr) {
    PlaceChartItems(hwnd);
    ResizeChartWindow();
  }
  if (message == win::WM_CLOSE) {
    DestroyChartWindow(&ChartList);
    win::DestroyWindow(hwnd);
    AppWindows[0] = AppWindowSlot{};
    WindowCount = 0;
    CurrentWindow = -1;
    win::PostQuitMessage(0);
    return 0;
  }
  return win::DefWindowProc(hwnd, message, wParam, lParam);
}

const char* AccountLabel(std::int32_t id) {
  static sys::CString name;
  name = Account_GetName(id);
  return name.c_str();
}

// Opens the test window with its chart of every account's balance; false
// when the window or the chart cannot be made.
bool OpenChartWindow() {
  win::WNDCLASS plain{0, ChartWindowProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ZORVChartTest"};
  win::RegisterClass(&plain);
  win::HWND window = win::CreateWindow("ZORVChartTest", "Largest Balances", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE,
                                       60, 60, 620, 380, FrameWindow, nullptr, nullptr, nullptr);
  if (window == nullptr) return false;
  PlaceChartItems(window);
  AppWindows[0] = AppWindowSlot{};
  AppWindows[0].hwnd = window;
  AppWindows[0].items = ChartItems;
  AppWindows[0].itemCount = 2;
  WindowCount = 1;
  CurrentWindow = 0;
  CreateChartWindow(&ChartList);
  if (ChartList == nullptr) return false;
  for (std::int32_t id : MadeAccounts) {
    const std::uint8_t* record = UseRecord(kRecordTypeAccount, id);
    if (record == nullptr) continue;
    ChartTopValues_Add(GetField<double>(record, account::kBalance), id, ChartList);
    ReleaseRecord(kRecordTypeAccount, id);
  }
  FillChartValues(ChartList, AccountLabel);
  SetChartTitle("Largest balances");
  ResizeChartWindow();
  return true;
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
  RegisterReportTransactionFilterProcedures();
  RegisterKindProc(1, kTimesheetWindowKind, [](std::int32_t) {
    const std::int32_t owner = FindWindowSlot(kEmailWindowKind);
    std::printf("timesheet asked for day %d\n", owner >= 0 ? AppWindows[owner].dateValue : 0);
    std::fflush(stdout);
  });
  WindowProcRegistry_Construct();
  InstallDialogManager();
  SetControlSubclassProc(ControlSubclassProc);
  if (mode == "chart") {
    LoadChartComponent();
    if (!MakeAccounts(kGroupAccounts) || !MakeAccounts(kSmallAccounts) || !OpenChartWindow()) {
      std::printf("the chart did not open (charts turned off in the settings?)\n");
      return 1;
    }
    win::MSG msg;
    while (win::GetMessage(&msg, nullptr, 0, 0) > 0) {
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
    std::printf("the window closed\n");
    WindowProcRegistry_Destruct();
    CloseCompanyFile();
    ExitDataEngine();
    std::filesystem::remove_all(folder);
    return 0;
  }
  if (mode == "groups" || mode == "analysis" || mode == "currencies" || mode == "filter") {
    std::int32_t kind = mode == "groups" ? kAccountGroupPairListKind : kAccountGroupAnalysisKind;
    if (mode == "currencies" || mode == "filter") {
      // The currencies list, or the transaction filter of a report (by its
      // number, 344 unless given), of a company with multiple currencies on.
      if (!BeginUpdate()) return 1;
      CreateCompanyRecord(12, 2026);
      CompanyFile.userId = CreateUserSettingsRecord("Ada");
      EndUpdate();
      ReloadCompanySettings();
      InstallRecordListServices();
      RegisterCurrencySettings();
      RegisterCurrenciesListClass();
      RegisterCurrencyWindowClass();
      LoadLocalCurrencyId();
      if (!SetMultiCurrencyEnabled(true)) return 1;
      kind = kCurrenciesListKind;
      if (mode == "filter") {
        CurrentReportRequest.reportId = argc > 2 ? std::atoi(argv[2]) : 344;
        kind = kReportTransactionFilterKind;
        DispatchKindOpen(kind);
      } else {
        PostAppEvent(kOpenKindQueue, kind, 0);
      }
    } else {
      RegisterAccountGroupClasses();
      if (!MakeAccounts(kGroupAccounts)) return 1;
      PostRegistryCommand(kind, mode == "analysis" ? 0 : argc > 2 ? std::atoi(argv[2]) : 278);
    }
    Pump();
    win::MSG msg;
    while (FindWindowSlot(kind) >= 0 && win::GetMessage(&msg, nullptr, 0, 0) > 0) {
      // Each message starts with the failure flag clear, as in the program.
      ProgramFailureFlag = 0;
      if (PreTranslateAppMessage(&msg) == kKeySwallow) continue;
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
      ProcessAppEvents();
    }
    std::printf("the window closed\n");
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    CloseCompanyFile();
    ExitDataEngine();
    std::filesystem::remove_all(folder);
    return 0;
  }
  OpenEmailWindowForCard(card, 1);
  Pump();
  const std::int32_t owner = FindWindowSlot(kEmailWindowKind);
  if (owner < 0) {
    std::printf("the e-mail window did not open (no xdg-email on the path?)\n");
    return 1;
  }
  if (mode == "help") AddHelpButton(folder, AppWindows[owner].hwnd);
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
  DisposeFrameHelpMenus();
  FreeMenuRecords();
  WindowProcRegistry_Destruct();
  CloseCompanyFile();
  ExitDataEngine();
  std::filesystem::remove_all(folder);
  return 0;
}
