// The report list and the preview over a company with a few posted
// transactions: the list shows every report of the catalogue, Display runs
// the selected one into the preview, a date typed in the preview runs it
// again over the new range, and a date the report cannot take is refused
// with the range kept; a report whose options fail says why and opens
// nothing; Print prints on the PDF file printer from the list and from the
// preview.
#include "reports/list/report_list_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "data/company_record.h"
#include "objects/books.h"
#include "objects/field_dictionary.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "reports/customise/report_option_setup.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/list/report_commands.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_groups.h"
#include "reports/preview/report_preview_window.h"
#include "reports/preview/preview_links.h"
#include "reports/preview/preview_pages.h"
#include "reports/preview/preview_columns.h"
#include "data/preferences.h"
#include "reports/engine/preview_link_data.h"
#include "objects/transaction_windows.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/grid_cells.h"
#include "windows/field_editing.h"
#include "ledger/general_journal_window.h"
#include "core/toolbox_windows.h"
#include "objects/record_fields.h"
#include "win/headless.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/field_validation.h"
#include "windows/window_table.h"
#include "core/intl_settings.h"
#include "objects/fiscal_periods.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"
#include "scoped_env.h"
#include "setup/user_records.h"
#include "data/system_chunks.h"
#include "temp_folder.h"
#include "reports/list/report_printing.h"
#include "reports/list/save_report_window.h"
#include "reports/list/saved_custom_reports.h"
#include "reports/engine/replacing_file.h"
#include "reports/engine/custom_report_file.h"
#include "services/printing_manager.h"
#include "sys/global_memory.h"
#include "win/input.h"
#include "win/messages.h"
#include "win/timers.h"
#include "core/company_links.h"
#include "core/resource_layouts.h"
#include "reports/customise/report_dates.h"
#include "core/string_lists.h"
#include "objects/restricted_kinds.h"
#include "objects/context_menus.h"
#include "sys/paths.h"
#include "reports/list/report_context_moves.h"
#include "reports/list/report_send_to.h"
#include "reports/list/recent_reports_menu.h"
#include "reports/report_list_test_support.h"
#include "reports/engine/report_payroll_lists.h"
#include "payroll/pay_run_building.h"
#include "payroll/pay_run_recording.h"
#include "payroll/pay_run_report_rows.h"
#include "objects/payroll_categories.h"

#include <cstdio>
#include <map>
#include <set>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// The report contexts' header (reports/list/report_contexts.h) cannot meet
// the window table's here; the one routine these cases need.
void DisposeReportContexts();
// The customise window's (its header brings the report format's).
void RegisterCustomiseReportWindow();
extern std::int32_t CustomizedReport;

namespace {

// The preview's page-top lines: the company, the report's name and its
// heading.
std::string PreviewPageTop() {
  std::string top;
  for (std::size_t i = 0; i < 3 && i < PreviewLines().size(); ++i) top += PreviewLines()[i] + "\n";
  return top;
}

constexpr int kTransactions = 200;

// The books the fixture posted, as the generator wrote them.
books::Books& PostedBooks() {
  static books::Books posted;
  return posted;
}

class ReportWindows : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    RegisterDataFields();
    RegisterReportAccountLists();
    RegisterReportListWindow();
    RegisterReportPreviewWindow();
    RegisterReportPrintingWindow();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
    ClearAppEventQueues();
    // Each case starts from the catalogue's columns: none kept from an
    // earlier case's moves and widths.
    DisposeReportContexts();
    PostBooks();
    ResetPreviousRequest();
    ProgramFailureFlag = 0;
  }
  // A small chart with a few hundred transactions.
  static void PostBooks() {
    TempFolder folder;
    ASSERT_TRUE(books::Generate(kTransactions, folder.Path()));
    books::Books& b = PostedBooks();
    b = books::Read(folder.Path());
    ASSERT_TRUE(BeginUpdate());
    books::CreateAccounts(&b);
    for (const books::Transaction& t : b.transactions) {
      TransactionHeader* header = nullptr;
      TransactionLine* lines = nullptr;
      books::MakeTransaction(b, t, &header, &lines);
      PostTransactionLines(header, &lines, TransactionCurrency{});
      FreeTransaction(&header, &lines);
    }
    EndUpdate();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    FreeRecordList(kReportListRows);
    FreeRecordList(kPreviewRows);
    FreeReportCatalog();
    FreeFieldTables();
    DisposeReportContexts();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    objectstest::ObjectsTest::TearDown();
  }
  static void Pump() {
    for (int i = 0; i < 3; ++i) {
      window_test::Pump();
      ProcessAppEvents();
    }
  }
  template <typename Window>
  static Window* Open(std::int32_t kind) {
    PostAppEvent(kOpenKindQueue, kind, 0);
    Pump();
    CurrentWindow = FindWindowSlot(kind);
    return dynamic_cast<Window*>(GetKindController(kind));
  }
  static void SavePicture(std::int32_t kind, const char* name) {
    window_test::Pump();
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(kind)].hwnd, window_test::PicturePath(name).c_str()));
  }
};

// Each tab chosen shows its group's entries, a heading first; a selection
// outside the group gives way to the group's first report, one inside it
// stays; headings are never selected, by a click or by the keys; the list
// opens again at the last group with its selection, and Display runs the
// report chosen in a group.
TEST_F(ReportWindows, EachTabListsItsGroupAndKeepsASelectionThatLiesInIt) {
  SetRequestedReportGroup(1);
  ReportListWindow* list = Open<ReportListWindow>(kReportListKind);
  ASSERT_NE(list, nullptr);
  window_test::KindWindowDriver driver{kReportListKind};
  const auto rows = [] {
    const std::int32_t* block = RecordListBlock(kReportListRows);
    return std::vector<std::int32_t>(block, block + RecordListCount(kReportListRows));
  };
  for (std::int32_t tab = 1; ReportGroupAtTab(tab) >= 0; ++tab) {
    const std::int32_t group = ReportGroupAtTab(tab);
    SCOPED_TRACE(GetReportGroupTitle(group, true));
    driver.ClickField(ReportGroupOf(group).TabItemId);
    ASSERT_EQ(CurrentReportGroup(), group);
    const std::vector<std::int32_t> shown = rows();
    if (group == kCustomReportGroup) {
      EXPECT_EQ(shown.size(), CustomReportNames.size());
      EXPECT_EQ(SelectedReportIndex(), CustomReportNames.empty() ? -1 : kFirstCustomReportIndex);
      continue;
    }
    if (shown.empty()) {
      EXPECT_EQ(SelectedReportIndex(), -1) << "a group without reports selects none";
      EXPECT_EQ(list->CurrentRow(), -1) << "and marks no row";
      continue;
    }
    std::vector<std::int32_t> expected;
    for (std::int32_t i = 0; i < CountListedReports(); ++i) {
      if (GetReportGroup(i) == group) expected.push_back(i + 1);
    }
    EXPECT_EQ(shown, expected) << "the group's entries in the catalogue's order";
    EXPECT_EQ(GetReportDescriptionFlag(shown.front() - 1), 0) << "a heading first";
    EXPECT_EQ(SelectedReportIndex(), shown[1] - 1) << "the group's first report";
    EXPECT_EQ(list->CurrentRow(), 1);
  }
  // The sales group: a click on its second heading leaves the selection,
  // a click on a report under it selects that report.
  const std::int32_t sales = 3;
  driver.ClickField(ReportGroupOf(sales).TabItemId);
  const std::vector<std::int32_t> shown = rows();
  std::int32_t heading = -1;
  for (std::size_t r = 1; r < shown.size() && heading < 0; ++r) {
    if (GetReportDescriptionFlag(shown[r] - 1) == 0) heading = static_cast<std::int32_t>(r);
  }
  ASSERT_GT(heading, 1);
  const std::int32_t first = SelectedReportIndex();
  const std::int32_t n = FindWindowSlot(kReportListKind);
  // A click on the name cell of a row of the list, scrolled into view.
  const auto clickRow = [&](std::int32_t row) {
    CurrentWindow = n;
    list->ScrollRowIntoView(row);
    driver.ClickField(GridRowFirstCellId(row - list->TopRow(), n) + 1);
  };
  clickRow(heading);
  EXPECT_EQ(SelectedReportIndex(), first) << "a heading is not selected";
  clickRow(heading + 1);
  const std::int32_t chosen = shown[static_cast<std::size_t>(heading) + 1] - 1;
  EXPECT_EQ(SelectedReportIndex(), chosen);
  // Up from the report under the heading passes the heading by; Home goes
  // to the first report, past the group's heading.
  CurrentWindow = n;
  list->OnKey(kKeyUp);
  EXPECT_EQ(list->CurrentRow(), heading - 1);
  list->OnKey(kKeyHome);
  EXPECT_EQ(list->CurrentRow(), 1);
  list->OnKey(kKeyEnd);
  EXPECT_EQ(list->CurrentRow(), static_cast<std::int32_t>(shown.size()) - 1);
  clickRow(heading + 1);
  // Another group and back: the selection was outside it, so the group's
  // first report; chosen again, it stays through a close and an opening.
  driver.ClickField(ReportGroupOf(1).TabItemId);
  EXPECT_EQ(SelectedReportIndex(), 1);
  driver.ClickField(ReportGroupOf(sales).TabItemId);
  EXPECT_EQ(SelectedReportIndex(), shown[1] - 1);
  clickRow(heading + 1);
  CloseWindowsOfKind(kReportListKind);
  Pump();
  list = Open<ReportListWindow>(kReportListKind);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(CurrentReportGroup(), sales);
  EXPECT_EQ(SelectedReportIndex(), chosen);
  EXPECT_EQ(list->CurrentRow(), heading + 1);
  SavePicture(kReportListKind, "report_list_sales.png");
  // Display from the accounts group runs the report chosen there.
  driver.ClickField(ReportGroupOf(1).TabItemId);
  const std::int32_t profitAndLoss = FindReportCatalogEntry(8, 1, 0);
  clickRow(list->FindRowOfRecord(profitAndLoss + 1));
  ASSERT_EQ(SelectedReportIndex(), profitAndLoss);
  driver.ClickButton(kOpenButtonId);
  ASSERT_NE(FindWindowSlot(kReportPreviewKind), -1);
  EXPECT_EQ(PreviewReport, profitAndLoss);
  CloseWindowsOfKind(kReportPreviewKind);
  CloseWindowsOfKind(kReportListKind);
  Pump();
  SetRequestedReportGroup(1);
}

// The accounts group shows its reports; the page keys move its selection;
// Display opens the selected report's preview.
TEST_F(ReportWindows, TheListShowsTheCatalogueAndDisplayOpensThePreview) {
  SetRequestedReportGroup(1);
  ReportListWindow* list = Open<ReportListWindow>(kReportListKind);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(RecordListCount(kReportListRows), ReportGroupRowCount(1));
  // Page Up, Page Down, Home and End move the selection a page or to an
  // end, the list scrolling to show it, passing headings by; the
  // description follows.
  const std::int32_t page = list->VisibleRows();
  const std::int32_t last = RecordListCount(kReportListRows) - 1;
  ASSERT_GT(last, page);
  const auto isHeading = [](std::int32_t row) {
    return GetReportDescriptionFlag(RecordListBlock(kReportListRows)[row] - 1) == 0;
  };
  const auto nextReport = [&](std::int32_t row, std::int32_t step) {
    while (isHeading(row)) row += step;
    return row;
  };
  struct Key {
    std::int32_t code;
    std::int32_t row;
  } keys[] = {{kKeyHome, 1},
              {kKeyPageDown, nextReport(1 + page, 1)},
              {kKeyEnd, last},
              {kKeyPageUp, nextReport(last - page, -1)},
              {kKeyHome, 1}};
  for (const Key& k : keys) {
    EXPECT_EQ(list->OnKey(k.code), 1);
    EXPECT_EQ(list->CurrentRow(), k.row) << k.code;
    EXPECT_TRUE(list->IsListRowVisible(k.row)) << k.code;
    EXPECT_EQ(SelectedReportIndex() + 1, list->SelectedRecord()) << k.code;
    EXPECT_EQ(list->FindRowOfRecord(list->SelectedRecord()), k.row) << k.code;
  }
  const std::int32_t balanceSheet = FindReportCatalogEntry(5, 1, 0);
  ASSERT_GE(balanceSheet, 0);
  ASSERT_TRUE(list->SelectRecord(balanceSheet + 1));
  SavePicture(kReportListKind, "report_list.png");
  // The selected row is marked across its name, the name still readable
  // in it; it was marked in the narrow end cell only.
  const auto darkPixels = [](std::int32_t row) {
    const std::int32_t n = FindWindowSlot(kReportListKind);
    const win::RECT cell = GetFieldRectById(GridRowFirstCellId(row, n) + 1, n);
    int dark = 0;
    int light = 0;
    for (std::int32_t x = cell.left + 2; x < cell.right - 2; ++x) {
      const bool isDark = (win::headless::GetWindowPixel(AppWindows[n].hwnd, {x, (cell.top + cell.bottom) / 2}) & 0xFF) < 0x80;
      (isDark ? dark : light) += 1;
    }
    return std::make_pair(dark, light);
  };
  const std::int32_t selectedRow = list->CurrentVisibleRow();
  ASSERT_GE(selectedRow, 0);
  const auto [selectedDark, selectedLight] = darkPixels(selectedRow);
  const auto [otherDark, otherLight] = darkPixels(selectedRow == 0 ? 1 : 0);
  EXPECT_GT(selectedDark, selectedLight) << "the name's cell is marked";
  EXPECT_GT(selectedLight, 0) << "its text shows through the mark";
  EXPECT_LT(otherDark, otherLight) << "another row is not marked";
  list->OpenSelected();
  Pump();
  ASSERT_NE(FindWindowSlot(kReportPreviewKind), -1);
  EXPECT_EQ(PreviewReport, balanceSheet);
  ASSERT_FALSE(PreviewLines().empty());
  EXPECT_NE(PreviewPageTop().find("As of"), std::string::npos) << PreviewPageTop();
  EXPECT_EQ(RecordListCount(kPreviewRows), static_cast<std::int32_t>(PreviewLines().size()));
  SavePicture(kReportPreviewKind, "report_preview.png");
  // No line is marked: the end cell of the first line, beside the scroll
  // bar, stays white (it showed as a black square).
  const std::int32_t p = FindWindowSlot(kReportPreviewKind);
  const win::RECT end = GetFieldRectById(GridRowFirstCellId(0, p) + 1, p);
  EXPECT_GT(win::headless::GetWindowPixel(AppWindows[p].hwnd, {(end.left + end.right) / 2, (end.top + end.bottom) / 2}) & 0xFF,
            0x80u);
}

// The arrow keys move the mark with the selection, down past the list's
// last shown row and back up while it is scrolled: after each key only the
// selected row is drawn marked (rows left stayed marked once it scrolled).
TEST_F(ReportWindows, TheArrowKeysRepaintTheMarkWithTheSelection) {
  SetRequestedReportGroup(1);
  ReportListWindow* list = Open<ReportListWindow>(kReportListKind);
  ASSERT_NE(list, nullptr);
  window_test::KindWindowDriver driver{kReportListKind};
  driver.Settle();
  const std::int32_t n = driver.Slot();
  const auto isMarked = [n](std::int32_t visibleRow) {
    const win::RECT cell = GetFieldRectById(GridRowFirstCellId(visibleRow, n) + 1, n);
    int dark = 0;
    int light = 0;
    for (std::int32_t x = cell.left + 2; x < cell.right - 2; ++x) {
      const bool isDark = (win::headless::GetWindowPixel(AppWindows[n].hwnd, {x, (cell.top + cell.bottom) / 2}) & 0xFF) < 0x80;
      (isDark ? dark : light) += 1;
    }
    return dark > light;
  };
  const std::int32_t moves = list->VisibleRows() + 2;
  ASSERT_GT(RecordListCount(kReportListRows), moves + 1);
  for (const win::UINT key : {win::VK_DOWN, win::VK_UP}) {
    for (std::int32_t i = 0; i < moves; ++i) {
      win::headless::PressKey(key);
      driver.Settle();
      for (std::int32_t v = 0; v < list->VisibleRows(); ++v) {
        EXPECT_EQ(isMarked(v), v == list->CurrentVisibleRow()) << key << " " << i << " row " << v;
      }
    }
  }
}

TEST_F(ReportWindows, AReportWithNothingToShowSaysSoAndOpensNoPreview) {
  int alerts = 0;
  static int* counter = &alerts;
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    ++*counter;
    return 1;
  });
  // The ledger of a month after every transaction, without empty accounts.
  PreviousRequest.listNumber = kLedgerLinesList;
  PreviousRequest.includeZeroRows = 0;
  PreviousRequest.fromDate = DayNumberOf(2026, 1, 1);
  PreviousRequest.toDate = DayNumberOf(2026, 1, 31);
  RunReport(kDestinationScreen, FindReportCatalogEntry(128, 1, 0), kReportListKind);
  Pump();
  EXPECT_EQ(FindWindowSlot(kReportPreviewKind), -1);
  EXPECT_EQ(alerts, 1);
  EXPECT_TRUE(PreviewLines().empty());
}

// Types a date into the preview's field as the edit would leave it.
void TypeDate(ReportPreviewWindow* preview, std::int32_t field, DayNumber day) {
  AppWindowSlot* slot = CurrentSlot();
  ASSERT_NE(slot, nullptr);
  slot->editFieldId = field;
  EditString = FormatDate(day, 0);
  preview->OnFieldEditEnd(0);
  slot->editFieldId = 0;
}

TEST_F(ReportWindows, ATypedDateRunsTheReportAgainAndARefusedOneKeepsTheRange) {
  const std::int32_t year = GetCurrentFiscalYear();
  struct Case {
    std::int32_t reportId;
    std::int32_t field;
    DayNumber day;
    bool taken;
    const char* heading;
  } cases[] = {
      {5, kPreviewFromField, DayNumberOf(year, 3, 31), true, "As of 3/31/"},
      {1, kPreviewAsOfField, DayNumberOf(year, 5, 31), true, "As of 5/31/"},
      {8, kPreviewFromField, DayNumberOf(year, 2, 1), true, "February"},
      {8, kPreviewToField, DayNumberOf(year, 4, 30), true, "April"},
      {8, kPreviewToField, DayNumberOf(year + 3, 4, 30), false, nullptr},
      {5, kPreviewToField, DayNumberOf(year, 4, 30), false, nullptr},
  };
  for (const Case& c : cases) {
    ProgramFailureFlag = 0;
    const std::int32_t report = FindReportCatalogEntry(c.reportId, 1, 0);
    RunReport(kDestinationScreen, report, kReportListKind);
    auto* preview = Open<ReportPreviewWindow>(kReportPreviewKind);
    ASSERT_NE(preview, nullptr) << c.reportId;
    const ReportRequest before = CurrentReportRequest;
    TypeDate(preview, c.field, c.day);
    if (c.taken) {
      EXPECT_EQ(ProgramFailureFlag, 0) << c.reportId;
      const ReportRequest& r = CurrentReportRequest;
      EXPECT_EQ(c.field == kPreviewToField ? r.toDate : c.field == kPreviewAsOfField ? r.asOfDate : r.fromDate, c.day);
      ASSERT_FALSE(PreviewLines().empty());
      EXPECT_NE(PreviewPageTop().find(c.heading), std::string::npos) << PreviewPageTop();
      EXPECT_EQ(PreviousRequest.fromDate, CurrentReportRequest.fromDate) << "the new dates are kept";
    } else {
      EXPECT_EQ(ProgramFailureFlag, 1) << c.reportId;
      EXPECT_EQ(CurrentReportRequest.fromDate, before.fromDate);
      EXPECT_EQ(CurrentReportRequest.toDate, before.toDate);
    }
  }
  ProgramFailureFlag = 0;
}

TEST_F(ReportWindows, AReportWhoseOptionsFailSaysWhyAndOpensNothing) {
  int alerts = 0;
  static int* counter = &alerts;
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    ++*counter;
    return 1;
  });
  // The trial balance as of a date three fiscal years on.
  PreviousRequest.listNumber = 337;
  PreviousRequest.asOfDate = DayNumberOf(GetCurrentFiscalYear() + 3, 1, 31);
  RunReport(kDestinationScreen, FindReportCatalogEntry(1, 1, 0), kReportListKind);
  EXPECT_EQ(ProgramFailureFlag, 1);
  Pump();
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(FindWindowSlot(kReportPreviewKind), -1);
}

std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

// Chooses the PDF file printer in the Print dialog, as a user's earlier
// print would have left it.
void ChoosePdfFilePrinter() {
  const std::string driver = "PDF", device = "Save as PDF file";
  const std::size_t deviceAt = sizeof(win::DEVNAMES) + driver.size() + 1;
  const std::size_t portAt = deviceAt + device.size() + 1;
  win::HGLOBAL block = sys::GlobalAlloc(sys::GHND, portAt + device.size() + 1);
  auto* bytes = static_cast<char*>(sys::GlobalLock(block));
  *reinterpret_cast<win::DEVNAMES*>(bytes) = win::DEVNAMES{static_cast<win::WORD>(sizeof(win::DEVNAMES)),
                                                           static_cast<win::WORD>(deviceAt),
                                                           static_cast<win::WORD>(portAt), win::DN_DEFAULTPRN};
  std::memcpy(bytes + sizeof(win::DEVNAMES), driver.c_str(), driver.size() + 1);
  std::memcpy(bytes + deviceAt, device.c_str(), device.size() + 1);
  std::memcpy(bytes + portAt, device.c_str(), device.size() + 1);
  sys::GlobalUnlock(block);
  sys::GlobalFree(PrintDialogRecord().hDevNames);
  PrintDialogRecord().hDevNames = block;
  win::headless::PressKey(win::VK_RETURN);
  ASSERT_TRUE(AskPrintOptions());
}

// Names a printer the print service does not have, as a settings file
// kept from another machine would.
void ChooseMissingPrinter() {
  const std::string driver = "winspool", device = "Gone Printer";
  const std::size_t deviceAt = sizeof(win::DEVNAMES) + driver.size() + 1;
  const std::size_t portAt = deviceAt + device.size() + 1;
  win::HGLOBAL block = sys::GlobalAlloc(sys::GHND, portAt + device.size() + 1);
  auto* bytes = static_cast<char*>(sys::GlobalLock(block));
  *reinterpret_cast<win::DEVNAMES*>(bytes) = win::DEVNAMES{static_cast<win::WORD>(sizeof(win::DEVNAMES)),
                                                           static_cast<win::WORD>(deviceAt),
                                                           static_cast<win::WORD>(portAt), 0};
  std::memcpy(bytes + sizeof(win::DEVNAMES), driver.c_str(), driver.size() + 1);
  std::memcpy(bytes + deviceAt, device.c_str(), device.size() + 1);
  std::memcpy(bytes + portAt, device.c_str(), device.size() + 1);
  sys::GlobalUnlock(block);
  sys::GlobalFree(PrintDialogRecord().hDevNames);
  PrintDialogRecord().hDevNames = block;
  GetCurrentPrinterInfo() = PrinterInfo{};
}

// Return in the Print dialog, then, in the Save dialog, the folder typed
// before the name it proposes.
void AnswerPrintAndSaveInFolder(const std::string& folder) {
  win::headless::PressKey(win::VK_RETURN);
  win::headless::PressKey(win::VK_HOME);
  win::headless::TypeText(folder + "/");
  win::headless::PressKey(win::VK_RETURN);
}

// Return in the Print dialog, then the file's path in the Save dialog.
void AnswerPrintAndSaveDialogs(const std::string& path) {
  win::headless::PressKey(win::VK_RETURN);
  win::headless::InjectKey(win::VK_CONTROL, true);
  win::headless::PressKey('A');
  win::headless::InjectKey(win::VK_CONTROL, false);
  win::headless::TypeText(path);
  win::headless::PressKey(win::VK_RETURN);
}

TEST_F(ReportWindows, PrintPrintsOnThePdfFilePrinterFromTheListAndFromThePreview) {
  if (CommandOutput("command -v pdfinfo").empty()) GTEST_SKIP() << "poppler-utils are not installed";
  const std::int32_t ledger = FindReportCatalogEntry(128, 1, 0);
  ASSERT_GE(ledger, 0);
  for (const bool fromPreview : {false, true}) {
    ProgramFailureFlag = 0;
    ChoosePdfFilePrinter();
    PreviousRequest.listNumber = kLedgerLinesList;
    PreviousRequest.fromDate = DayNumberOf(2025, 3, 1);
    PreviousRequest.toDate = DayNumberOf(2025, 3, 31);
    TempFolder into;
    const std::string path = into.Native("General Ledger [Detail].pdf");
    std::vector<std::string> shown;
    if (fromPreview) {
      RunReport(kDestinationScreen, ledger, kReportListKind);
      auto* preview = Open<ReportPreviewWindow>(kReportPreviewKind);
      ASSERT_NE(preview, nullptr);
      shown = PreviewLines();
      preview->OnPrint();
    } else {
      ReportListWindow* list = Open<ReportListWindow>(kReportListKind);
      ASSERT_NE(list, nullptr);
      ASSERT_TRUE(list->SelectRecord(ledger + 1));
      ASSERT_TRUE(PrepareReportRun(ledger, kReportListKind));
      shown = RenderReportLines();
      list->OnPrint();
    }
    // The printing window opens from the event the Print command posted;
    // the dialogs it shows take the keys.
    AnswerPrintAndSaveInFolder(into.Path());
    ProcessAppEvents();
    Pump();
    EXPECT_EQ(ProgramFailureFlag, 0) << fromPreview;
    EXPECT_EQ(GetPrintError(), 0) << fromPreview;
    // Fault mended: the file held page pictures without their text, and the
    // Save dialog proposed "zorv document". The report's name is proposed
    // and every line is in the file as text.
    const std::string info = CommandOutput("pdfinfo '" + path + "' 2>&1");
    EXPECT_NE(info.find("Pages:"), std::string::npos) << info;
    EXPECT_EQ(info.find("Pages:           0\n"), std::string::npos) << info;
    const std::string text = CommandOutput("pdftotext -layout '" + path + "' - 2>&1");
    int found = 0;
    for (const std::string& line : shown) {
      const std::size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      const std::string word = line.substr(first, line.find("  ", first) - first);
      EXPECT_NE(text.find(word), std::string::npos) << "[" << word << "] of " << line;
      ++found;
    }
    EXPECT_GT(found, 10) << fromPreview;
    EXPECT_EQ(FindWindowSlot(kReportPreviewKind), -1) << "printing the preview closes it";
  }
  sys::GlobalFree(PrintDialogRecord().hDevNames);
  PrintDialogRecord().hDevNames = nullptr;
  GetCurrentPrinterInfo() = PrinterInfo{};
}

// The amount of a figure in cents, whatever its sign or separators.
std::int64_t FigureCents(const std::string& text) {
  std::int64_t cents = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') cents = cents * 10 + (c - '0');
  }
  return cents;
}

std::int32_t openedAccount = 0;

// The general ledger of a month. In the window, across a ledger line the
// pointer finds the line's linked figures, each over its own text and in
// their order; a click on the amount opens the journal on the line's
// transaction, and a click beside the figures opens nothing. Then every
// linked figure sits where its text is; each account number opens that
// account, and each line's amount opens the general journal on the line's
// transaction, showing the amounts the books gave that transaction; closing
// the journal brings the preview back to the front.
TEST_F(ReportWindows, EveryLinkedFigureOfTheLedgerOpensWhatItShows) {
  WindowProcRegistry_Destruct();
  RegisterGeneralJournalProcedures();
  // The account window's opening, as a stand-in.
  ASSERT_TRUE(RegisterKindProc(1, 16, [](std::int32_t account) { openedAccount = account; }));
  WindowProcRegistry_Construct();
  const std::int32_t year = GetCurrentFiscalYear();
  PreviousRequest.listNumber = kLedgerLinesList;
  PreviousRequest.fromDate = DayNumberOf(year, 4, 1);
  PreviousRequest.toDate = DayNumberOf(year, 4, 30);
  RunReport(kDestinationScreen, FindReportCatalogEntry(128, 1, 0), kReportListKind);
  auto* preview = Open<ReportPreviewWindow>(kReportPreviewKind);
  ASSERT_NE(preview, nullptr);
  std::vector<PreviewHotSpot> onLine;
  for (const PreviewHotSpot& spot : ReportPreview_HotSpots()) {
    if (spot.link.linkIndex == 1 && (onLine.empty() || spot.top == onLine.front().top)) onLine.push_back(spot);
  }
  ASSERT_EQ(onLine.size(), 3u) << "date, memo and amount";
  const std::int32_t row = onLine.front().top;
  ASSERT_LT(row, preview->VisibleRows());
  const std::int32_t cell = GridRowFirstCellId(row, CurrentWindow);
  const win::RECT rect = GetFieldRectById(cell, CurrentWindow);
  const win::POINT middle{0, (rect.top + rect.bottom) / 2};
  std::vector<std::int32_t> found;  // the left column of each figure met
  std::vector<std::int32_t> firstX, lastX;
  std::int32_t blankX = -1;
  for (std::int32_t x = rect.left; x < rect.right; ++x) {
    PreviewHotSpot spot;
    if (!ReportPreview_LinkAt({x, middle.y}, &spot)) {
      if (!found.empty() && blankX < 0) blankX = x;
      continue;
    }
    ASSERT_EQ(spot.top, row);
    if (found.empty() || found.back() != spot.left) {
      found.push_back(spot.left);
      firstX.push_back(x);
      lastX.push_back(x);
    }
    lastX.back() = x;
  }
  ASSERT_EQ(found.size(), onLine.size());
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], onLine[i].left) << i;
  ASSERT_GE(blankX, 0);
  const std::int32_t index = FindFieldIndexById(cell, CurrentWindow);
  LastMousePosition = {blankX, middle.y};
  preview->OnFieldHit(index);
  Pump();
  EXPECT_EQ(FindWindowSlot(kGeneralJournalKind), -1) << "nothing is linked there";
  CurrentWindow = FindWindowSlot(kReportPreviewKind);
  LastMousePosition = {(firstX.back() + lastX.back()) / 2, middle.y};
  preview->OnFieldHit(index);
  Pump();
  CurrentWindow = FindWindowSlot(kGeneralJournalKind);
  ASSERT_GE(CurrentWindow, 0);
  auto* journal = dynamic_cast<GeneralJournalWindow*>(GetKindController(kGeneralJournalKind));
  ASSERT_NE(journal, nullptr);
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, onLine.back().link.recordId, journal::kSize);
  ASSERT_NE(r, nullptr);
  const char* stored = reinterpret_cast<const char*>(r + journal::kReference);
  const std::string reference(stored, strnlen(stored, journal::kReferenceLength));
  ReleaseRecord(kRecordTypeJournal, onLine.back().link.recordId);
  EXPECT_EQ(std::string(journal->ShownText(kJournalNumberField).c_str()), reference);
  PostCloseWindowsOfKind(kGeneralJournalKind);
  Pump();
  CurrentWindow = FindWindowSlot(kReportPreviewKind);
  const std::vector<std::string> lines = PreviewLines();
  const std::vector<PreviewHotSpot> spots = ReportPreview_HotSpots();
  std::map<std::string, const books::Transaction*> byNumber;
  for (const books::Transaction& t : PostedBooks().transactions) byNumber[t.number] = &t;
  int accounts = 0, entries = 0;
  for (const PreviewHotSpot& spot : spots) {
    ASSERT_GE(spot.top, 0);
    ASSERT_LT(static_cast<std::size_t>(spot.top), lines.size());
    const std::string& line = lines[static_cast<std::size_t>(spot.top)];
    ASSERT_LE(static_cast<std::size_t>(spot.right), line.size()) << line;
    const std::string figure = line.substr(static_cast<std::size_t>(spot.left), static_cast<std::size_t>(spot.right - spot.left));
    EXPECT_TRUE(figure.front() != ' ' && figure.back() != ' ') << "[" << figure << "] in " << line;
    EXPECT_TRUE(spot.left == 0 || line[static_cast<std::size_t>(spot.left - 1)] == ' ') << line;
    const bool amount = static_cast<std::size_t>(spot.right) == line.size();
    if (spot.link.linkIndex == 0) {
      openedAccount = 0;
      ASSERT_TRUE(ReportPreview_FollowLink(spot)) << line;
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, spot.link.recordId, journal::kSize);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(openedAccount, GetField<std::int32_t>(r, journal::kAccount)) << line;
      ReleaseRecord(kRecordTypeJournal, spot.link.recordId);
      ++accounts;
    } else if (amount) {
      ASSERT_EQ(spot.link.linkIndex, 1) << line;
      ASSERT_TRUE(ReportPreview_FollowLink(spot)) << line;
      CurrentWindow = FindWindowSlot(kGeneralJournalKind);
      ASSERT_GE(CurrentWindow, 0) << line;
      auto* journal = dynamic_cast<GeneralJournalWindow*>(GetKindController(kGeneralJournalKind));
      ASSERT_NE(journal, nullptr);
      const std::string number = journal->ShownText(kJournalNumberField).c_str();
      ASSERT_EQ(byNumber.count(number), 1u) << number;
      const books::Transaction& t = *byNumber[number];
      std::multiset<std::int64_t> want, shown;
      bool figureInBooks = false;
      for (std::size_t i = 0; i < t.splits.size(); ++i) {
        want.insert(t.splits[i].cents);
        figureInBooks = figureInBooks || std::llabs(t.splits[i].cents) == FigureCents(figure);
        const std::int64_t debit = FigureCents(journal->ShownText(journal->CellOf(static_cast<std::int32_t>(i), kColumnDebit)).c_str());
        const std::int64_t credit = FigureCents(journal->ShownText(journal->CellOf(static_cast<std::int32_t>(i), kColumnCredit)).c_str());
        shown.insert(debit - credit);
      }
      EXPECT_EQ(shown, want) << "transaction " << number;
      EXPECT_TRUE(figureInBooks) << figure << " of transaction " << number;
      ++entries;
    }
  }
  PostCloseWindowsOfKind(kGeneralJournalKind);
  Pump();
  EXPECT_EQ(FindWindowSlot(kGeneralJournalKind), -1);
  EXPECT_EQ(AppWindows[FindWindowSlot(kReportPreviewKind)].hwnd, FrontWindow());
  EXPECT_GT(accounts, 3);
  EXPECT_GT(entries, 5);
}

// Fault mended: made larger (maximised, or its frame dragged) the preview
// kept its layout's width, the sideways scroll bar left in the middle of
// the rows. The band and the rows follow the window's width and height,
// the scroll bars at the rows' right and under them, and come back when
// the window is made smaller again.
TEST_F(ReportWindows, TheRowsFollowTheWindowsSize) {
  const std::int32_t year = GetCurrentFiscalYear();
  PreviousRequest.listNumber = kLedgerLinesList;
  PreviousRequest.fromDate = DayNumberOf(year, 1, 1);
  PreviousRequest.toDate = DayNumberOf(year, 12, 31);
  RunReport(kDestinationScreen, FindReportCatalogEntry(128, 1, 0), kReportListKind);
  auto* preview = Open<ReportPreviewWindow>(kReportPreviewKind);
  ASSERT_NE(preview, nullptr);
  const std::int32_t n = CurrentWindow;
  const win::HWND hwnd = AppWindows[n].hwnd;
  struct Body {
    win::RECT band, firstRow, lastRow, sideways, upDown;
    std::int32_t rows;
  };
  const auto body = [&] {
    Body b{};
    b.band = GetFieldRectById(kPreviewHeadingsField, n);
    b.rows = preview->VisibleRows();
    b.firstRow = GetFieldRectById(GridRowFirstCellId(0, n), n);
    b.lastRow = GetFieldRectById(GridRowFirstCellId(b.rows - 1, n) + 1, n);
    win::HWND sideways = FindChildWindowById(kControlIdBase + 10, n);
    win::HWND upDown = FindChildWindowById(kControlIdBase + kListControl, n);
    if (sideways != nullptr) GetWindowRectInParent(sideways, &b.sideways);
    if (upDown != nullptr) GetWindowRectInParent(upDown, &b.upDown);
    return b;
  };
  const Body before = body();
  win::RECT frame{};
  GetWindowRectInParent(hwnd, &frame);
  constexpr int kWider = 300;
  constexpr int kTaller = 160;
  const auto resize = [&](int dx, int dy) {
    win::MoveWindow(hwnd, frame.left, frame.top, frame.right - frame.left + dx, frame.bottom - frame.top + dy, win::TRUE);
    // What the program's window procedure does on a change of size.
    CurrentWindow = n;
    LayoutListsToWindow();
    DispatchKindTable21(1, kReportPreviewKind);
    Pump();
    CurrentWindow = n;
  };
  for (const auto& [dx, dy] : {std::pair{kWider, kTaller}, std::pair{0, 0}}) {
    resize(dx, dy);
    const Body after = body();
    const std::string size = std::to_string(dx) + "x" + std::to_string(dy);
    EXPECT_EQ(after.band.right, before.band.right + dx) << size;
    EXPECT_EQ(after.firstRow.right, before.firstRow.right + dx) << size;
    EXPECT_EQ(after.lastRow.right, before.lastRow.right + dx) << "the mark cell moves with the row's end " << size;
    EXPECT_GE(after.rows, before.rows + (dy == 0 ? 0 : dy / 16 - 1)) << size;
    EXPECT_EQ(after.upDown.left, after.lastRow.right) << size;
    EXPECT_EQ(after.sideways.top, after.lastRow.bottom - 1) << "the sideways bar under the rows " << size;
    EXPECT_EQ(after.sideways.right - after.sideways.left, before.sideways.right - before.sideways.left + dx) << size;
  }
  EXPECT_EQ(body().rows, before.rows);
  resize(kWider, kTaller);
  SavePicture(kReportPreviewKind, "report_preview_larger.png");
}

// The body of the preview (its rows' cells) in window coordinates.
win::RECT PreviewBody() {
  const std::int32_t index = FindControlIndex(kListControl, CurrentWindow);
  if (index < 0) return {};
  const ControlEntry& list = AppWindows[CurrentWindow].controls[index];
  const std::int32_t first = GridRowFirstCellId(0, CurrentWindow);
  const win::RECT topLeft = GetFieldRectById(first, CurrentWindow);
  return {topLeft.left, topLeft.top, GetFieldRectById(first + list.cellsPerRow - 1, CurrentWindow).right,
          GetFieldRectById(GridRowFirstCellId(list.rows - 1, CurrentWindow), CurrentWindow).bottom};
}

// The journal entry a general journal window shows, by its reference.
std::string ShownJournalReference(std::int32_t journalRecord) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, journalRecord, journal::kSize);
  if (r == nullptr) return {};
  const char* stored = reinterpret_cast<const char*>(r + journal::kReference);
  const std::string reference(stored, strnlen(stored, journal::kReferenceLength));
  ReleaseRecord(kRecordTypeJournal, journalRecord);
  return reference;
}

// The general ledger of the year in the page view: Page Down goes to the
// second page; a linked amount on page 2 is hit where the page shows it
// and opens its transaction; the same place on page 1 is page 1's own
// figure or nothing; a click beside the page beeps and opens nothing.
// Printing from the page view prints as many pages on the PDF file printer
// as the view shows, and the view is kept for the user.
TEST_F(ReportWindows, ThePageViewShowsThePrintedPagesAndTheirLinks) {
  if (CommandOutput("command -v pdfinfo").empty()) GTEST_SKIP() << "poppler-utils are not installed";
  WindowProcRegistry_Destruct();
  RegisterGeneralJournalProcedures();
  WindowProcRegistry_Construct();
  TempFolder folder;
  ChoosePdfFilePrinter();
  const std::int32_t year = GetCurrentFiscalYear();
  PreviousRequest.listNumber = kLedgerLinesList;
  PreviousRequest.fromDate = DayNumberOf(year, 1, 1);
  PreviousRequest.toDate = DayNumberOf(year, 12, 31);
  RunReport(kDestinationScreen, FindReportCatalogEntry(128, 1, 0), kReportListKind);
  auto* preview = Open<ReportPreviewWindow>(kReportPreviewKind);
  ASSERT_NE(preview, nullptr);
  ASSERT_EQ(PreviewViewMode, kPreviewScreenReport);
  // The year typed, as a context kept from an earlier run may hold another range.
  TypeDate(preview, kPreviewFromField, DayNumberOf(year, 1, 1));
  TypeDate(preview, kPreviewToField, DayNumberOf(year, 12, 31));
  preview->ShowView(kPreviewPageView);
  EXPECT_EQ(GetPreferenceValue(kPrefPreviewView), 1);
  const std::int32_t pages = PreviewPages_Count();
  ASSERT_GE(pages, 3);
  EXPECT_EQ(preview->TopPage(), 0);
  preview->OnKey(kKeyPageDown);
  EXPECT_EQ(preview->TopPage(), 1);
  preview->OnKey(kKeyPageDown);
  EXPECT_EQ(preview->TopPage(), 2);
  preview->OnKey(kKeyPageUp);
  EXPECT_EQ(preview->TopPage(), 1);
  SavePicture(kReportPreviewKind, "report_preview_pages.png");
  CurrentWindow = FindWindowSlot(kReportPreviewKind);

  const win::RECT body = PreviewBody();
  const PreviewPageView view = PreviewPages_View(body.right - body.left, 96);
  const std::int32_t scroll = preview->TopRow() * AppWindows[CurrentWindow].controls[FindControlIndex(kListControl, CurrentWindow)].rowHeight;
  // The first linked amount of page 2: the body shows the top of page 2.
  const PreviewHotSpot* amount = nullptr;
  for (const PreviewHotSpot& spot : PreviewPages.hotSpots[1]) {
    if (spot.link.linkIndex == 1 && amount == nullptr) amount = &spot;
  }
  ASSERT_NE(amount, nullptr);
  const std::int32_t inX = static_cast<std::int32_t>((amount->left + amount->right) / 2 * view.scale);
  const std::int32_t inY = static_cast<std::int32_t>((amount->top + amount->bottom) / 2 * view.scale);
  const win::POINT onPage2{body.left + view.left + inX, body.top + view.PageTop(1) - scroll + inY};
  PreviewHotSpot hit;
  ASSERT_TRUE(ReportPreview_LinkAt(onPage2, &hit));
  EXPECT_EQ(hit, *amount);
  // Page 1 has a figure of another line at the same place.
  const PreviewHotSpot* page1 = nullptr;
  for (const PreviewHotSpot& spot : PreviewPages.hotSpots[0]) {
    if (page1 == nullptr && spot.Contains(static_cast<std::int32_t>(inX / view.scale), static_cast<std::int32_t>(inY / view.scale)))
      page1 = &spot;
  }
  ASSERT_NE(page1, nullptr);
  EXPECT_NE(page1->link.recordId, amount->link.recordId);
  EXPECT_FALSE(PreviewPages_HitLink(view, view.left + inX, PreviewPages_TotalHeight(view) - 1, &hit))
      << "below the last page";
  EXPECT_FALSE(PreviewPages_HitLink(view, view.left + inX, view.PageTop(1) - 1, &hit)) << "between pages";

  const std::int32_t cell = FindFieldIndexById(GridRowFirstCellId(0, CurrentWindow), CurrentWindow);
  const int beeps = win::headless::BeepCount();
  LastMousePosition = {body.left + 1, onPage2.y};
  preview->OnFieldHit(cell);
  Pump();
  EXPECT_EQ(win::headless::BeepCount(), beeps + 1);
  EXPECT_EQ(FindWindowSlot(kGeneralJournalKind), -1);
  CurrentWindow = FindWindowSlot(kReportPreviewKind);
  LastMousePosition = onPage2;
  preview->OnFieldHit(cell);
  Pump();
  EXPECT_EQ(win::headless::BeepCount(), beeps + 1);
  CurrentWindow = FindWindowSlot(kGeneralJournalKind);
  ASSERT_GE(CurrentWindow, 0);
  auto* journal = dynamic_cast<GeneralJournalWindow*>(GetKindController(kGeneralJournalKind));
  ASSERT_NE(journal, nullptr);
  EXPECT_EQ(std::string(journal->ShownText(kJournalNumberField).c_str()), ShownJournalReference(amount->link.recordId));
  PostCloseWindowsOfKind(kGeneralJournalKind);
  Pump();

  CurrentWindow = FindWindowSlot(kReportPreviewKind);
  const std::string path = folder.Native("pages.pdf");
  preview->OnPrint();
  AnswerPrintAndSaveDialogs(path);
  ProcessAppEvents();
  Pump();
  EXPECT_EQ(GetPrintError(), 0);
  const std::string info = CommandOutput("pdfinfo '" + path + "' 2>&1");
  const std::size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  EXPECT_EQ(std::atoi(info.c_str() + at + 6), pages) << info;
  EXPECT_EQ(FindWindowSlot(kReportPreviewKind), -1);
  EXPECT_EQ(PreviewPages_Count(), 0) << "the pages go with the preview";
  PreviewViewMode = kPreviewScreenReport;
  sys::GlobalFree(PrintDialogRecord().hDevNames);
  PrintDialogRecord().hDevNames = nullptr;
  GetCurrentPrinterInfo() = PrinterInfo{};
}

int alertsShown = 0;

// A page view whose page cannot be measured says so and closes the window;
// the user's view is the screen report again, so the next opening shows it.
TEST_F(ReportWindows, APageViewWithoutAMeasuredPageClosesThePreview) {
  RunReport(kDestinationScreen, FindReportCatalogEntry(5, 1, 0), kReportListKind);
  auto* preview = Open<ReportPreviewWindow>(kReportPreviewKind);
  ASSERT_NE(preview, nullptr);
  ChooseMissingPrinter();
  alertsShown = 0;
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    ++alertsShown;
    return 1;
  });
  preview->ShowView(kPreviewPageView);
  Pump();
  EXPECT_GT(alertsShown, 0);
  EXPECT_EQ(PreviewPages_Count(), 0);
  EXPECT_EQ(FindWindowSlot(kReportPreviewKind), -1);
  EXPECT_EQ(PreviewViewMode, kPreviewScreenReport);
  EXPECT_EQ(GetPreferenceValue(kPrefPreviewView), 0);
  sys::GlobalFree(PrintDialogRecord().hDevNames);
  PrintDialogRecord().hDevNames = nullptr;
  GetCurrentPrinterInfo() = PrinterInfo{};
}

// The text of a line within a span, blanks kept.
std::string SpanText(const std::string& line, const ReportColumnSpan& span) {
  std::string padded = line;
  padded.resize(static_cast<std::size_t>(std::max<std::int32_t>(span.end, static_cast<std::int32_t>(line.size()))), ' ');
  return padded.substr(static_cast<std::size_t>(span.first), static_cast<std::size_t>(span.end - span.first));
}

// The general ledger's first column's heading dragged onto the third
// column's place: every shown heading of the band can be taken (the hand
// shows over each), the preview's column table has the column there with
// the others shifted, each ledger line shows its text there, and the
// catalogue's report is not marked as changed. Let go on its own place, a
// heading moves nothing.
TEST_F(ReportWindows, ADraggedHeadingMovesItsColumnInTheArrangement) {
  const std::int32_t year = GetCurrentFiscalYear();
  PreviousRequest.listNumber = kLedgerLinesList;
  PreviousRequest.fromDate = DayNumberOf(year, 4, 1);
  PreviousRequest.toDate = DayNumberOf(year, 4, 30);
  RunReport(kDestinationScreen, FindReportCatalogEntry(128, 1, 0), kReportListKind);
  auto* preview = Open<ReportPreviewWindow>(kReportPreviewKind);
  ASSERT_NE(preview, nullptr);
  const std::vector<ReportColumnSpan> before = PreviewColumnSpans();
  ASSERT_GE(before.size(), 3u);
  ASSERT_NE(PreviewColumns_Table(), nullptr);
  const ReportColumnTable table = *PreviewColumns_Table();
  const std::vector<std::string> linesBefore = PreviewLines();

  const win::RECT band = GetFieldRectById(kPreviewHeadingsField, CurrentWindow);
  std::set<std::int32_t> headingsMet;
  for (std::int32_t x = band.left; x < band.right; ++x) {
    const win::POINT point{x, (band.top + band.bottom) / 2};
    const std::int32_t k = ReportPreview_HeadingAt(point);
    if (k >= 0) headingsMet.insert(k);
    const char* cursor = ReportPreview_CursorAt(point);
    EXPECT_EQ(cursor != nullptr && std::string(cursor) == "ZORVhand", k >= 0) << x;
    EXPECT_EQ(cursor != nullptr && std::string(cursor) == "ZORVCGui", ReportPreview_DividerAt(point) >= 0) << x;
  }
  EXPECT_EQ(headingsMet.size(), before.size()) << "every shown heading can be taken";
  SavePicture(kReportPreviewKind, "report_preview_headings.png");
  CurrentWindow = FindWindowSlot(kReportPreviewKind);

  ASSERT_TRUE(preview->DropHeading(0, before[2].first + before[2].end));
  const ReportColumnTable& moved = *PreviewColumns_Table();
  EXPECT_EQ(moved[static_cast<std::size_t>(before[2].position)], table[static_cast<std::size_t>(before[0].position)]);
  EXPECT_EQ(moved[static_cast<std::size_t>(before[1].position - 1)], table[static_cast<std::size_t>(before[1].position)]);
  EXPECT_FALSE(PreviewColumns_Changed()) << "a catalogue report keeps no file to differ from";
  const std::vector<ReportColumnSpan>& after = PreviewColumnSpans();
  ASSERT_EQ(after.size(), before.size());
  ASSERT_EQ(PreviewLines().size(), linesBefore.size());
  std::int32_t compared = 0;
  for (std::size_t i = 0; i < linesBefore.size(); ++i) {
    const std::string first = SpanText(linesBefore[i], before[0]);
    if (first.find_first_not_of(' ') == std::string::npos || linesBefore[i].rfind("  ", 0) != 0) continue;
    EXPECT_EQ(SpanText(PreviewLines()[i], after[2]), first) << linesBefore[i] << "\n" << PreviewLines()[i];
    EXPECT_EQ(SpanText(PreviewLines()[i], after[0]), SpanText(linesBefore[i], before[1])) << PreviewLines()[i];
    ++compared;
  }
  EXPECT_GT(compared, 5);
  EXPECT_FALSE(preview->DropHeading(1, after[1].first + after[1].end)) << "let go on its own place";
}

// The shown fields of the header strip and the shown captions.
std::set<std::int32_t> ShownHeaderFields() {
  std::set<std::int32_t> shown;
  const AppWindowSlot* slot = CurrentSlot();
  for (std::int32_t i = 0; slot != nullptr && i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id >= 7 && id <= 14 && id != kPreviewViewField && (slot->fields[i].flags & kFieldEnabled) != 0)
      shown.insert(id);
  }
  return shown;
}

std::set<std::int32_t> ShownCaptions() {
  std::set<std::int32_t> shown;
  const AppWindowSlot* slot = CurrentSlot();
  for (std::int32_t i = 0; slot != nullptr && i < slot->itemCount; ++i) {
    const std::int32_t id = slot->items[i].id;
    if (id >= 3 && id <= 12 && (slot->items[i].flags & kItemShown) != 0) shown.insert(id);
  }
  return shown;
}

// The balance sheet, profit and loss, general ledger and trial balance each
// are titled with their names and show their own options above the body,
// in their places; a report whose
// records the user's restricted kinds hold back shows picture 650's mark,
// which goes when the restriction is lifted and the report redisplayed.
TEST_F(ReportWindows, TheHeaderShowsEachReportsOwnOptions) {
  struct Case {
    std::int32_t reportId;
    std::set<std::int32_t> fields;
    std::set<std::int32_t> captions;
    std::int32_t toCaptionLeft;
  } cases[] = {
      {5, {kPreviewFromField}, {3}, 141},
      {8, {kPreviewFirstPeriodField, kPreviewLastPeriodField}, {4, 5}, 160},
      {128, {kPreviewFromField, kPreviewToField}, {4, 5}, 141},
      {1, {kPreviewAsOfField}, {3}, 141},
  };
  const std::int32_t year = GetCurrentFiscalYear();
  // Today and the ledger's range in the books' April, so that each
  // report's first dates are taken.
  struct Today {
    DayNumber kept = TodayDayNumber;
    ~Today() { TodayDayNumber = kept; }
  } today;
  TodayDayNumber = DayNumberOf(year, 4, 30);
  for (const Case& c : cases) {
    ProgramFailureFlag = 0;
    PreviousRequest.listNumber = kLedgerLinesList;
    PreviousRequest.fromDate = DayNumberOf(year, 4, 1);
    PreviousRequest.toDate = DayNumberOf(year, 4, 30);
    RunReport(kDestinationScreen, FindReportCatalogEntry(c.reportId, 1, 0), kReportListKind);
    ASSERT_EQ(ProgramFailureFlag, 0) << c.reportId;
    auto* preview = Open<ReportPreviewWindow>(kReportPreviewKind);
    ASSERT_NE(preview, nullptr) << c.reportId;
    char title[64] = {};
    win::GetWindowText(AppWindows[CurrentWindow].hwnd, title, sizeof title);
    EXPECT_STREQ(title, GetReportCatalogName(FindReportCatalogEntry(c.reportId, 1, 0)).c_str()) << "the window's title";
    EXPECT_EQ(ShownHeaderFields(), c.fields) << c.reportId;
    EXPECT_EQ(ShownCaptions(), c.captions) << c.reportId;
    const win::RECT from = GetFieldRectById(kPreviewFromField, CurrentWindow);
    EXPECT_EQ(from.left, ScaleHorizontal(kPreviewNarrowLeft)) << c.reportId;
    const AppWindowSlot* slot = CurrentSlot();
    const std::int32_t to = FindItemIndexById(5, CurrentWindow);
    ASSERT_GE(to, 0);
    EXPECT_EQ(slot->items[to].rect.left, ScaleHorizontal(c.toCaptionLeft)) << c.reportId;
    EXPECT_FALSE(preview->ShowsRestrictedMark()) << c.reportId;
    // The trial balance keeps its date as the start of its range until one
    // is typed.
    if (c.reportId == 1) {
      const ReportRequest& r = CurrentReportRequest;
      EXPECT_EQ(std::string(preview->FieldText(kPreviewAsOfField).c_str()),
                FormatDate(r.asOfDate != 0 ? r.asOfDate : r.fromDate, 0).c_str());
      EXPECT_FALSE(preview->FieldText(kPreviewAsOfField).IsEmpty());
    }
    if (c.reportId == 8) SavePicture(kReportPreviewKind, "report_preview_periods.png");
  }
  // The ledger of April lists sales: with sales barred to the user the
  // mark shows.
  SetKindRestricted(26, true);
  PreviousRequest.listNumber = kLedgerLinesList;
  PreviousRequest.fromDate = DayNumberOf(year, 4, 1);
  PreviousRequest.toDate = DayNumberOf(year, 4, 30);
  RunReport(kDestinationScreen, FindReportCatalogEntry(128, 1, 0), kReportListKind);
  auto* preview = Open<ReportPreviewWindow>(kReportPreviewKind);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->ShowsRestrictedMark());
  SavePicture(kReportPreviewKind, "report_preview_restricted.png");
  ClearRestrictedKinds();
  EXPECT_TRUE(preview->Redisplay());
  EXPECT_FALSE(preview->ShowsRestrictedMark());
}

// Save Report keeps a report to run again later; the pay run's report lists
// the paychecks of the run open in Process Payroll, which a kept report
// could not find again, so its preview does not offer it.
TEST_F(ReportWindows, SaveReportIsOfferedForEveryReportButThePayRuns) {
  InstallPayRunReportList();
  RegisterReportPayrollLists();
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t employee =
      reportlisttest::Make(kRecordTypeCard, kKindEmployeeCard, card::kSize, [](std::uint8_t* r) {
        PutFieldText(r, card::kName, "Avery", card::kLastNameLength);
      });
  const std::int32_t wages =
      reportlisttest::Make(kRecordTypePayrollCategory, payroll_category::kWages, payroll_category::kFullSize,
                           [](std::uint8_t* r) { PutFieldText(r, payroll_category::kName, "Base Salary", 32); });
  EndUpdate();
  PayRun run;
  auto line = std::make_unique<PayRunLine>();
  line->paycheck.employee = employee;
  NewZeroedBlock(&line->lines, static_cast<std::int32_t>(2 * sizeof(TransactionLine)));
  line->lines[1].payrollCategory = wages;
  line->lines[1].debit = 1000.0;
  run.lines.push_back(std::move(line));
  ResetRecordList(kPayRunEmployees);
  AppendToRecordList(kPayRunEmployees, employee);
  ProcessPayroll_SetOpenRun(&run);
  const std::int32_t year = GetCurrentFiscalYear();
  const struct {
    std::int32_t reportId;
    std::int32_t group;  // 7: payroll
    bool saveEnabled;
  } cases[] = {{128, 1, true}, {5, 1, true}, {224, 7, false}, {128, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reportId);
    ProgramFailureFlag = 0;
    PreviousRequest.fromDate = DayNumberOf(year, 4, 1);
    PreviousRequest.toDate = DayNumberOf(year, 4, 30);
    const std::int32_t index = FindReportCatalogEntry(c.reportId, c.group, 0);
    ASSERT_GE(index, 0);
    RunReport(kDestinationScreen, index, kReportListKind);
    ASSERT_EQ(ProgramFailureFlag, 0);
    ASSERT_NE(Open<ReportPreviewWindow>(kReportPreviewKind), nullptr);
    const win::HWND save = FindChildWindowById(kPreviewSaveButton, CurrentWindow);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(win::IsWindowEnabled(save) != 0, c.saveEnabled);
    if (c.reportId == 224) SavePicture(kReportPreviewKind, "report_preview_pay_run.png");
  }
  ProcessPayroll_SetOpenRun(nullptr);
  FreeRecordList(kPayRunEmployees);
}

// The profit and loss's periods chosen in the header: the report runs again
// over the dates of the periods, the first period never after the last,
// and the new periods are kept for the next report; choosing the period
// already shown runs nothing. A report mode chosen runs the report again
// with it; Redisplay runs it with dates set meanwhile.
TEST_F(ReportWindows, APeriodModeOrRedisplayRunsTheReportAgainInPlace) {
  RunReport(kDestinationScreen, FindReportCatalogEntry(8, 1, 0), kReportListKind);
  auto* preview = Open<ReportPreviewWindow>(kReportPreviewKind);
  ASSERT_NE(preview, nullptr);
  struct Case {
    std::int32_t field;
    std::int32_t period;
    bool ran;
    std::int32_t first;
    std::int32_t last;
  } cases[] = {
      {kPreviewFirstPeriodField, 3, true, 3, 4},
      {kPreviewFirstPeriodField, 6, true, 6, 6},  // past the last: the last follows
      {kPreviewLastPeriodField, 1, true, 1, 1},   // before the first: the first follows
      {kPreviewLastPeriodField, 8, true, 2, 8},
      {kPreviewLastPeriodField, 4, false, 2, 4},  // the period shown
      {kPreviewFirstPeriodField, 2, false, 2, 4},
  };
  for (const Case& c : cases) {
    ProgramFailureFlag = 0;
    CurrentReportRequest.firstPeriod = 2;
    CurrentReportRequest.lastPeriod = 4;
    DatesFromPeriods();
    PreviousRequest.firstPeriod = -1;
    EXPECT_EQ(preview->ChoosePeriod(c.field, c.period), c.ran) << c.field << " " << c.period;
    EXPECT_EQ(CurrentReportRequest.firstPeriod, c.first) << c.field << " " << c.period;
    EXPECT_EQ(CurrentReportRequest.lastPeriod, c.last) << c.field << " " << c.period;
    if (!c.ran) {
      EXPECT_EQ(PreviousRequest.firstPeriod, -1) << "nothing ran";
      continue;
    }
    const std::int32_t year = CurrentReportRequest.fiscalYear;
    DayNumber first = 0;
    DayNumber last = 0;
    std::int32_t adjustment = 0;
    FiscalPeriodToDate(static_cast<std::int16_t>(c.first), static_cast<std::int16_t>(year), true, &first, &adjustment);
    FiscalPeriodToDate(static_cast<std::int16_t>(c.last), static_cast<std::int16_t>(year), false, &last, &adjustment);
    EXPECT_EQ(CurrentReportRequest.fromDate, first) << c.first;
    EXPECT_EQ(CurrentReportRequest.toDate, last) << c.last;
    EXPECT_EQ(PreviousRequest.firstPeriod, c.first) << "the periods are kept";
    ASSERT_FALSE(PreviewLines().empty());
    DateRec end{};
    DayNumberToDateRec(last, &end);
    const std::string month = GetIndString(514, static_cast<std::int16_t>(end.month)).c_str();
    bool named = false;
    for (std::size_t i = 0; i < 4 && i < PreviewLines().size(); ++i) named |= PreviewLines()[i].find(month) != std::string::npos;
    EXPECT_TRUE(named) << month << ": " << PreviewLines().front();
  }

  ProgramFailureFlag = 0;
  const std::int32_t mode = CurrentReportRequest.reportMode;
  EXPECT_FALSE(preview->ChooseMode(mode)) << "the mode shown";
  EXPECT_TRUE(preview->ChooseMode(mode + 1));
  EXPECT_EQ(CurrentReportRequest.reportMode, mode + 1);
  EXPECT_FALSE(PreviewLines().empty());

  // The general ledger of April, then May set and redisplayed.
  const std::int32_t year = GetCurrentFiscalYear();
  PreviousRequest.listNumber = kLedgerLinesList;
  PreviousRequest.fromDate = DayNumberOf(year, 4, 1);
  PreviousRequest.toDate = DayNumberOf(year, 4, 30);
  RunReport(kDestinationScreen, FindReportCatalogEntry(128, 1, 0), kReportListKind);
  preview = Open<ReportPreviewWindow>(kReportPreviewKind);
  ASSERT_NE(preview, nullptr);
  const std::vector<std::string> april = PreviewLines();
  // No date is being typed: the dates are set as the customise window
  // would leave them.
  CurrentSlot()->editFieldId = 0;
  CurrentReportRequest.fromDate = DayNumberOf(year, 5, 1);
  CurrentReportRequest.toDate = DayNumberOf(year, 5, 31);
  win::HWND redisplay = FindChildWindowById(kPreviewRedisplayButton, CurrentWindow);
  ASSERT_NE(redisplay, nullptr);
  preview->OnItemHit(redisplay);
  EXPECT_EQ(ProgramFailureFlag, 0);
  EXPECT_NE(PreviewLines(), april);
  EXPECT_EQ(PreviousRequest.fromDate, DayNumberOf(year, 5, 1)) << "the new dates are kept";
  // A range the options refuse (its end before its start) runs nothing and
  // says why.
  int alerts = 0;
  static int* counter = &alerts;
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    ++*counter;
    return 1;
  });
  const std::vector<std::string> may = PreviewLines();
  CurrentReportRequest.fromDate = DayNumberOf(year, 5, 31);
  CurrentReportRequest.toDate = DayNumberOf(year, 5, 1);
  EXPECT_FALSE(preview->Redisplay());
  EXPECT_NE(FindWindowSlot(kReportPreviewKind), -1);
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(PreviewLines(), may);
  ProgramFailureFlag = 0;
}

// The general ledger's columns: a "^" mark dragged sets its column's width
// to where it was let go, in characters from the heading's left edge, and
// the lines follow; let go at or left of that edge, the column is hidden
// (not visible); the width it had changes nothing. The catalogue's report is
// never marked as changed.
TEST_F(ReportWindows, ADraggedMarkSetsItsColumnsWidth) {
  const std::int32_t year = GetCurrentFiscalYear();
  PreviousRequest.listNumber = kLedgerLinesList;
  PreviousRequest.fromDate = DayNumberOf(year, 4, 1);
  PreviousRequest.toDate = DayNumberOf(year, 4, 30);
  RunReport(kDestinationScreen, FindReportCatalogEntry(128, 1, 0), kReportListKind);
  auto* preview = Open<ReportPreviewWindow>(kReportPreviewKind);
  ASSERT_NE(preview, nullptr);
  ASSERT_GE(PreviewColumnSpans().size(), 3u);
  // The headings' pixels: the character width from the first two headings'
  // left edges.
  const win::RECT band = GetFieldRectById(kPreviewHeadingsField, CurrentWindow);
  const std::int32_t y = (band.top + band.bottom) / 2;
  auto headingLeft = [&](std::int32_t k) {
    for (std::int32_t x = band.left; x < band.right; ++x) {
      if (ReportPreview_HeadingAt({x, y}) == k) return x;
    }
    return -1;
  };
  const std::int32_t left0 = headingLeft(0);
  const std::int32_t left1 = headingLeft(1);
  const std::int32_t charWidth = (left1 - left0) / (PreviewColumnSpans()[1].first - PreviewColumnSpans()[0].first);
  ASSERT_GT(charWidth, 0);
  const ReportColumnSpan first = PreviewColumnSpans()[0];
  EXPECT_EQ(ReportPreview_DividerAt({left0 + (first.end - first.first) * charWidth + charWidth / 2, y}), 0);

  struct Case {
    std::int32_t shown;
    std::int32_t chars;  // from the heading's left edge
    bool changed;
    std::int32_t width;
  } cases[] = {
      {1, 3, true, 3},     // wider or narrower: as let go
      {1, 3, false, 3},    // the width it has
      {1, 0, true, 0},     // on the heading's own left edge: hidden
      {0, -3, true, 0},    // left of it: held there, hidden
  };
  for (const Case& c : cases) {
    const std::vector<ReportColumnSpan> before = PreviewColumnSpans();
    const ReportColumnTable table = *PreviewColumns_Table();
    const std::int32_t left = headingLeft(c.shown);
    ASSERT_GE(left, 0);
    const std::size_t position = static_cast<std::size_t>(before[static_cast<std::size_t>(c.shown)].position);
    const std::int16_t widthBefore = table[position].width;
    EXPECT_EQ(preview->DropDivider(c.shown, left + c.chars * charWidth + charWidth / 2), c.changed) << c.chars;
    // A hidden column keeps the format's width for when it is shown again.
    const ReportColumn& column = (*PreviewColumns_Table())[position];
    EXPECT_EQ(column.visible, c.changed && c.width == 0 ? 0 : 1) << c.chars;
    if (column.visible != 0) EXPECT_EQ(column.width, c.changed ? c.width : widthBefore) << c.chars;
    const std::vector<ReportColumnSpan>& after = PreviewColumnSpans();
    EXPECT_EQ(after.size(), before.size() - (c.changed && c.width == 0 ? 1 : 0)) << c.chars;
    if (c.changed && c.width > 0) {
      // The columns after it move by the difference.
      const std::int32_t shift = c.width - widthBefore;
      for (std::size_t k = static_cast<std::size_t>(c.shown) + 1; k < after.size(); ++k)
        EXPECT_EQ(after[k].first, before[k].first + shift) << k;
    }
    EXPECT_FALSE(PreviewColumns_Changed()) << "a catalogue report keeps no file to differ from";
  }
  SavePicture(kReportPreviewKind, "report_preview_widths.png");
}

// A company that keeps a thirteenth period: the profit and loss takes it
// as its last period (the year's end with its adjustments) and names it in
// the header; a period before it as the first keeps the range.
TEST_F(ReportWindows, AThirteenthPeriodIsChosenWhereTheCompanyKeepsOne) {
  const std::int32_t periods = CompanyFiscal.periodCount;
  CompanyFiscal.periodCount = 13;
  RunReport(kDestinationScreen, FindReportCatalogEntry(8, 1, 0), kReportListKind);
  auto* preview = Open<ReportPreviewWindow>(kReportPreviewKind);
  ASSERT_NE(preview, nullptr);
  preview->ChoosePeriod(kPreviewFirstPeriodField, 1);
  ASSERT_TRUE(preview->ChoosePeriod(kPreviewLastPeriodField, 13));
  const ReportRequest& r = CurrentReportRequest;
  EXPECT_EQ(r.firstPeriod, 1);
  EXPECT_EQ(r.lastPeriod, 13);
  DayNumber end = 0;
  std::int32_t adjustment = 0;
  FiscalPeriodToDate(12, static_cast<std::int16_t>(r.fiscalYear), false, &end, &adjustment);
  EXPECT_EQ(r.toDate, end);
  EXPECT_EQ(r.toAdjustment, 1) << "the year-end adjustments";
  EXPECT_EQ(PreviousRequest.lastPeriod, 13) << "the report ran";
  EXPECT_STREQ(preview->FieldText(kPreviewLastPeriodField).c_str(), GetIndString(514, 13).c_str());
  EXPECT_FALSE(PreviewLines().empty());
  CompanyFiscal.periodCount = periods;
}

// The general ledger made wider than the window (its Memo column widened
// to the band's right edge): the band's headings and the lines scroll
// sideways together, by the scroll bar and by Left and Right; the heading
// and link hit tests follow the scroll; the far end shows the last column;
// a width set keeps the scroll, and the report run again starts at the
// left edge. Left and Right move the caret, not the report, while a date
// is being typed; the wheel with Shift scrolls sideways too.
TEST_F(ReportWindows, AWideReportScrollsItsHeadingsAndLinesSidewaysTogether) {
  const std::int32_t year = GetCurrentFiscalYear();
  PreviousRequest.listNumber = kLedgerLinesList;
  PreviousRequest.fromDate = DayNumberOf(year, 4, 1);
  PreviousRequest.toDate = DayNumberOf(year, 4, 30);
  RunReport(kDestinationScreen, FindReportCatalogEntry(128, 1, 0), kReportListKind);
  auto* preview = Open<ReportPreviewWindow>(kReportPreviewKind);
  ASSERT_NE(preview, nullptr);
  const win::RECT band = GetFieldRectById(kPreviewHeadingsField, CurrentWindow);
  const std::int32_t y = (band.top + band.bottom) / 2;
  auto headingLeft = [&](std::int32_t k) {
    for (std::int32_t x = band.left; x < band.right; ++x) {
      if (ReportPreview_HeadingAt({x, y}) == k) return x;
    }
    return -1;
  };
  ASSERT_GE(PreviewColumnSpans().size(), 4u);
  const auto last = static_cast<std::int32_t>(PreviewColumnSpans().size()) - 1;
  ASSERT_TRUE(preview->DropDivider(1, band.right));
  ASSERT_EQ(headingLeft(last), -1) << "the last column is out of the window";

  // The first linked figure of a shown line: where the mouse first finds it.
  const PreviewHotSpot* figure = nullptr;
  for (const PreviewHotSpot& spot : ReportPreview_HotSpots()) {
    if (spot.top < preview->VisibleRows() && spot.left >= 10) {
      figure = &spot;
      break;
    }
  }
  ASSERT_NE(figure, nullptr);
  const PreviewHotSpot target = *figure;
  const win::RECT row = GetFieldRectById(GridRowFirstCellId(target.top, CurrentWindow), CurrentWindow);
  auto figureLeft = [&]() {
    for (std::int32_t x = row.left; x < row.right; ++x) {
      PreviewHotSpot spot;
      if (ReportPreview_LinkAt({x, (row.top + row.bottom) / 2}, &spot) && spot == target) return x;
    }
    return -1;
  };
  const std::int32_t heading0 = headingLeft(1);
  const std::int32_t figure0 = figureLeft();
  ASSERT_GE(heading0, 0);
  ASSERT_GE(figure0, 0);
  const std::int32_t charWidth =
      (heading0 - headingLeft(0)) / (PreviewColumnSpans()[1].first - PreviewColumnSpans()[0].first);
  ASSERT_GT(charWidth, 0);

  // No date is being typed (a click on a line ends that).
  CurrentSlot()->editFieldId = 0;
  ASSERT_TRUE(preview->ScrollColumns(win::SB_LINEDOWN));
  const std::int32_t step = heading0 - headingLeft(1);
  EXPECT_GT(step, 0);
  EXPECT_EQ(figureLeft(), figure0 - step) << "the line moves with its heading";
  EXPECT_EQ(preview->OnKey(kKeyRight), 1);
  EXPECT_EQ(headingLeft(1), heading0 - 2 * step);
  EXPECT_EQ(figureLeft(), figure0 - 2 * step);
  EXPECT_EQ(preview->OnKey(kKeyLeft), 1);
  EXPECT_EQ(headingLeft(1), heading0 - step);
  // The wheel with Shift scrolls sideways a step a notch.
  auto wheel = [&](short delta) {
    win::MSG msg{};
    msg.hwnd = AppWindows[CurrentWindow].hwnd;
    msg.message = win::WM_MOUSEWHEEL;
    msg.wParam = win::MAKELONG(static_cast<win::WORD>(win::MK_SHIFT), static_cast<win::WORD>(delta));
    EXPECT_EQ(PreTranslateAppMessage(&msg), kKeySwallow);
    CurrentWindow = FindWindowSlot(kReportPreviewKind);
  };
  wheel(-120);
  EXPECT_EQ(headingLeft(1), heading0 - 2 * step);
  EXPECT_EQ(figureLeft(), figure0 - 2 * step);
  wheel(120);
  EXPECT_EQ(headingLeft(1), heading0 - step);

  // A width set keeps the scroll: the Memo column three characters
  // narrower, still wider than the window.
  const ReportColumnSpan memo = PreviewColumnSpans()[1];
  ASSERT_TRUE(preview->DropDivider(1, headingLeft(1) + (memo.end - memo.first - 3) * charWidth + charWidth / 2));
  EXPECT_EQ(PreviewColumnSpans()[1].end, memo.end - 3);
  EXPECT_EQ(headingLeft(1), heading0 - step);

  // The far end shows the last column; no step goes past it.
  for (int i = 0; i < 1000 && preview->ScrollColumns(win::SB_PAGEDOWN); ++i) {
  }
  EXPECT_GE(headingLeft(last), 0);
  EXPECT_FALSE(preview->ScrollColumns(win::SB_LINEDOWN));
  const std::int32_t farEnd = headingLeft(last);

  // While a date is typed, Left and Right are the caret's.
  CurrentSlot()->editFieldId = kPreviewFromField;
  EXPECT_EQ(preview->OnKey(kKeyLeft), 0);
  EXPECT_EQ(headingLeft(last), farEnd);
  CurrentSlot()->editFieldId = 0;
  SavePicture(kReportPreviewKind, "report_preview_scrolled.png");

  // Run again, the report starts at the left edge.
  CurrentWindow = FindWindowSlot(kReportPreviewKind);
  ASSERT_TRUE(preview->Redisplay());
  EXPECT_EQ(headingLeft(1), heading0);
  EXPECT_EQ(headingLeft(last), -1);
}

// Every shown column of every catalogued report has a name of its own in
// the preview's band and the customise window, never the stand-in
// "Column n" of a column nothing names, and the band's name fits over the
// column.
TEST_F(ReportWindows, EveryCataloguedReportsColumnsHaveNames) {
  std::string standIn = GetIndString(9100, 180).c_str();
  standIn = standIn.substr(0, standIn.find("^0"));
  ASSERT_FALSE(standIn.empty());
  std::int32_t named = 0;
  for (std::int32_t index = 0; index < CountListedReports(); ++index) {
    if (GetReportDescriptionFlag(index) != 1) continue;
    ProgramFailureFlag = 0;
    ASSERT_TRUE(PrepareReportRun(index, kReportListKind)) << GetReportCatalogName(index).c_str();
    const std::vector<ReportColumnSpan> spans = PreviewColumns_Spans();
    const std::vector<std::string> names = PreviewColumns_Names(spans);
    for (std::size_t k = 0; k < spans.size() && k < names.size(); ++k) {
      const ReportColumn& column = (*PreviewColumns_Table())[static_cast<std::size_t>(spans[k].position)];
      EXPECT_NE(names[k].rfind(standIn, 0), 0u)
          << GetReportCatalogName(index).c_str() << ": " << names[k] << " (field " << column.fieldId << ")";
      // The band shows the whole name over its column ("Reference" was
      // cut to "Referenc" over 8 characters).
      EXPECT_LE(static_cast<std::int32_t>(names[k].size()), spans[k].end - spans[k].first)
          << GetReportCatalogName(index).c_str() << ": " << names[k] << " (field " << column.fieldId << ")";
      ++named;
    }
  }
  EXPECT_GT(named, 100);
}

// The aging reports' columns are named by the headings they print, which
// follow the company's aging periods and fit the columns in the preview's
// band (the fixed names were cut: "First Agin").
TEST_F(ReportWindows, TheAgingColumnsAreNamedByHeadingsThatFitThem) {
  struct AgingReport {
    std::int32_t reportId, group;
  } const reports[] = {{130, 3}, {41, 3}, {132, 4}, {135, 4}};
  Open<ReportListWindow>(kReportListKind);
  for (const AgingReport& r : reports) {
    const std::int32_t index = FindReportCatalogEntry(r.reportId, r.group, 0);
    ProgramFailureFlag = 0;
    ASSERT_TRUE(PrepareReportRun(index, kReportListKind)) << r.reportId;
    const std::vector<ReportColumnSpan> spans = PreviewColumns_Spans();
    const std::vector<std::string> names = PreviewColumns_Names(spans);
    ASSERT_EQ(names.size(), spans.size());
    std::vector<std::string> periods;
    for (std::size_t k = 0; k < spans.size(); ++k) {
      EXPECT_LE(static_cast<std::int32_t>(names[k].size()), spans[k].end - spans[k].first)
          << GetReportCatalogName(index).c_str() << ": " << names[k];
      const ReportColumn& column = (*PreviewColumns_Table())[static_cast<std::size_t>(spans[k].position)];
      if (column.columnNumber >= 3 && column.columnNumber <= 6) periods.push_back(names[k]);
    }
    EXPECT_EQ(periods, (std::vector<std::string>{"0 - 30", "31 - 60", "61 - 90", "90+"})) << r.reportId;
  }
}

// The header's pop-ups from the keyboard, as the program's main loop
// hands keys over: Tab goes from field to field through the shown pop-ups
// (the first and last periods of the profit and loss, then the view)
// without dropping them; F4, Space or Alt+Down on the focused pop-up drops
// its list, Down and Return choose a period and the report runs again
// with it; Escape chooses nothing.
TEST_F(ReportWindows, TheHeaderPopUpsAreReachedAndChosenFromTheKeyboard) {
  RunReport(kDestinationScreen, FindReportCatalogEntry(8, 1, 0), kReportListKind);
  ASSERT_NE(Open<ReportPreviewWindow>(kReportPreviewKind), nullptr);
  CurrentReportRequest.firstPeriod = 2;
  CurrentReportRequest.lastPeriod = 4;
  DatesFromPeriods();
  // The keys after the first come a moment later, once the list is down.
  auto press = [](const std::vector<win::UINT>& keys) {
    win::DWORD later = 0;
    for (const win::UINT key : keys) {
      win::headless::InjectKey(key, true, later);
      win::headless::InjectKey(key, false, later);
      later += 100;
    }
    window_test::PumpAsMainLoop();
    ProcessAppEvents();
    CurrentWindow = FindWindowSlot(kReportPreviewKind);
  };
  auto tabTo = [&](std::int32_t field) {
    for (int i = 0; i < 60 && CurrentSlot()->focusFieldId != field; ++i) press({win::VK_TAB});
    return CurrentSlot()->focusFieldId == field;
  };
  ASSERT_TRUE(tabTo(kPreviewFirstPeriodField));
  ASSERT_TRUE(tabTo(kPreviewLastPeriodField));
  ASSERT_TRUE(tabTo(kPreviewViewField));
  EXPECT_EQ(CurrentReportRequest.firstPeriod, 2) << "Tab drops nothing";
  EXPECT_EQ(CurrentReportRequest.lastPeriod, 4);
  // Each list opens on the period shown and Down goes on from it: the
  // third period, then the fifth.
  struct Case {
    std::int32_t field;
    win::UINT key;
    std::int32_t downs, first, last;
  } cases[] = {
      {kPreviewFirstPeriodField, win::VK_F4, 1, 3, 4},
      {kPreviewLastPeriodField, win::VK_SPACE, 1, 3, 5},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(tabTo(c.field)) << c.key;
    PreviousRequest.firstPeriod = -1;
    std::vector<win::UINT> keys{c.key};
    keys.insert(keys.end(), static_cast<std::size_t>(c.downs), win::VK_DOWN);
    keys.push_back(win::VK_RETURN);
    press(keys);
    EXPECT_EQ(CurrentReportRequest.firstPeriod, c.first) << c.key;
    EXPECT_EQ(CurrentReportRequest.lastPeriod, c.last) << c.key;
    EXPECT_EQ(PreviousRequest.firstPeriod, c.first) << "the report ran again";
  }
  // Alt+Down on the first period drops it too; Escape chooses nothing.
  ASSERT_TRUE(tabTo(kPreviewFirstPeriodField));
  PreviousRequest.firstPeriod = -1;
  win::headless::InjectKey(win::VK_MENU, true);
  win::headless::PressKey(win::VK_DOWN);
  win::headless::InjectKey(win::VK_MENU, false);
  win::headless::InjectKey(win::VK_ESCAPE, true, 100);
  win::headless::InjectKey(win::VK_ESCAPE, false, 100);
  press({});
  EXPECT_EQ(CurrentReportRequest.firstPeriod, 3);
  EXPECT_EQ(PreviousRequest.firstPeriod, -1) << "nothing ran";
  EXPECT_NE(FindWindowSlot(kReportPreviewKind), -1) << "Escape closed the list, not the preview";
}

// The help page a report's help name opens.
TEST(ReportHelpPages, ALeadingFGoesAndTheFirstHtmBecomesItsSecondPage) {
  const std::pair<const char*, const char*> cases[] = {
      {"fBalance.htm", "Balance-02.htm"},
      {"fTrial.htm.htm", "Trial-02.htm.htm"},
      {"Fees.htm", "Fees-02.htm"},
      {"BalanceSheet", "BalanceSheet"},
      {"ffLedger", "fLedger"},
      {"f", ""},
      {"", ""},
  };
  for (const auto& [name, page] : cases) EXPECT_EQ(ReportHelpPage(name), page) << name;
}

std::string openedHelpPage;
constexpr std::int32_t kCustomiseKind = 64;

// Tab reaches each shown tab in its place, and Space or Return there shows
// the tab's group; Help opens the selected report's page; with no report to select,
// Print, Customize, Send To and Export are greyed.
TEST_F(ReportWindows, TheTabsAreReachedFromTheKeyboardAndTheButtonsFollowTheSelection) {
  SetRequestedReportGroup(1);
  ASSERT_NE(Open<ReportListWindow>(kReportListKind), nullptr);
  const std::int32_t n = FindWindowSlot(kReportListKind);
  const auto press = [&](win::UINT key) {
    win::headless::PressKey(key);
    window_test::PumpAsMainLoop();
    ProcessAppEvents();
    CurrentWindow = n;
  };
  const auto tabTo = [&](std::int32_t field) {
    for (int i = 0; i < 30 && AppWindows[n].focusFieldId != field; ++i) press(win::VK_TAB);
    return AppWindows[n].focusFieldId == field;
  };
  const struct {
    std::int32_t tabOrder;
    win::UINT key;
  } keys[] = {{3, win::VK_SPACE}, {2, win::VK_RETURN}, {1, win::VK_SPACE}};
  for (const auto& k : keys) {
    const std::int32_t group = ReportGroupAtTab(k.tabOrder);
    ASSERT_TRUE(tabTo(ReportGroupOf(group).TabItemId)) << k.tabOrder;
    EXPECT_EQ(AppWindows[n].editFieldId, 0) << "a tab is not typed into";
    press(k.key);
    EXPECT_EQ(CurrentReportGroup(), group) << k.tabOrder;
    EXPECT_EQ(SelectedReportIndex(), ReportGroupSelection(group, -1)) << k.tabOrder;
  }
  CurrentWindow = n;
  const auto enabled = [&](std::int32_t id) { return win::IsWindowEnabled(FindChildWindowById(id, n)) != 0; };
  ContextHelpHooks hooks;
  hooks.openPage = [](const std::string& page) { openedHelpPage = page; };
  SetContextHelpHooks(hooks);
  window_test::KindWindowDriver driver{kReportListKind};
  driver.ClickField(ReportGroupOf(1).TabItemId);
  const std::int32_t balanceSheet = FindReportCatalogEntry(5, 1, 0);
  ReportListWindow* list = dynamic_cast<ReportListWindow*>(GetKindController(kReportListKind));
  ASSERT_TRUE(list->SelectRecord(balanceSheet + 1));
  openedHelpPage.clear();
  driver.ClickButton(kReportHelpButton);
  EXPECT_EQ(openedHelpPage, ReportHelpPage(GetReportHelpName(balanceSheet).c_str()));
  EXPECT_FALSE(openedHelpPage.empty());
  SetContextHelpHooks(ContextHelpHooks{});
  const std::int32_t needSelection[] = {kReportPrintButton, kReportCustomiseButton, kReportSendToButton,
                                       kReportExportButton};
  for (std::int32_t id : needSelection) EXPECT_TRUE(enabled(id)) << id;
  // A group without reports (payroll has none yet) selects none.
  for (std::int32_t tab = 1; ReportGroupAtTab(tab) >= 0; ++tab) {
    const std::int32_t group = ReportGroupAtTab(tab);
    if (group == kCustomReportGroup || ReportGroupSelection(group, -1) >= 0) continue;
    driver.ClickField(ReportGroupOf(group).TabItemId);
    ASSERT_EQ(SelectedReportIndex(), -1);
    for (std::int32_t id : needSelection) EXPECT_FALSE(enabled(id)) << id;
    break;
  }
}

// Send To offers the destinations under its button; the one chosen gets
// the selected report (here a tab-separated file under the name typed).
TEST_F(ReportWindows, SendToSendsTheSelectedReportWhereTheUserChooses) {
  SetRequestedReportGroup(1);
  ReportListWindow* list = Open<ReportListWindow>(kReportListKind);
  ASSERT_NE(list, nullptr);
  const std::int32_t balanceSheet = FindReportCatalogEntry(5, 1, 0);
  ASSERT_TRUE(list->SelectRecord(balanceSheet + 1));
  TempFolder into;
  const std::string path = into.Native("balance.txt");
  // A click on Send To, the sixth choice (tab-separated text), then the
  // file's name in the Save dialog.
  win::RECT button{};
  win::GetWindowRect(FindChildWindowById(kReportSendToButton, FindWindowSlot(kReportListKind)), &button);
  win::headless::Click(win::POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  // Each key a moment after the one before, once the list is down.
  win::DWORD later = 100;
  const auto key = [&](win::UINT vk) {
    win::headless::InjectKey(vk, true, later);
    win::headless::InjectKey(vk, false, later);
    later += 100;
  };
  for (int i = 0; i < 6; ++i) key(win::VK_DOWN);
  key(win::VK_RETURN);
  win::headless::InjectKey(win::VK_CONTROL, true, later);
  key('A');
  win::headless::InjectKey(win::VK_CONTROL, false, later);
  for (char ch : path) win::headless::InjectChar(ch, later);
  key(win::VK_RETURN);
  window_test::KindWindowDriver::Settle();
  std::ifstream file(path);
  ASSERT_TRUE(file.good()) << path;
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find('\t'), std::string::npos);
  EXPECT_NE(text.find("Checking Account"), std::string::npos) << text.substr(0, 300);
}

// The list at the profit and loss, the customise window registered.
std::int32_t OpenListAtProfitAndLoss() {
  WindowProcRegistry_Destruct();
  RegisterCustomiseReportWindow();
  WindowProcRegistry_Construct();
  SetRequestedReportGroup(1);
  PostAppEvent(kOpenKindQueue, kReportListKind, 0);
  for (int i = 0; i < 3; ++i) {
    window_test::Pump();
    ProcessAppEvents();
  }
  CurrentWindow = FindWindowSlot(kReportListKind);
  const std::int32_t profitAndLoss = FindReportCatalogEntry(8, 1, 0);
  auto* list = dynamic_cast<ReportListWindow*>(GetKindController(kReportListKind));
  if (list == nullptr || !list->SelectRecord(profitAndLoss + 1)) return -1;
  return profitAndLoss;
}

// With company preference 760 on, Display and Print open the customise
// window instead of running the report; Customize is as it always is.
TEST_F(ReportWindows, CustomiseFirstOpensTheCustomiseWindowForDisplayAndPrint) {
  const std::int32_t profitAndLoss = OpenListAtProfitAndLoss();
  ASSERT_GE(profitAndLoss, 0);
  ReportListWindow* list = dynamic_cast<ReportListWindow*>(GetKindController(kReportListKind));
  const struct {
    std::int32_t preference, button, pending, kind;
  } cases[] = {
      {1, kOpenButtonId, kPendingDisplay, kCustomiseKind},
      {1, kReportPrintButton, kPendingPrint, kCustomiseKind},
      {1, kReportCustomiseButton, kPendingDisplay, kCustomiseKind},
      {0, kOpenButtonId, kPendingDisplay, kReportPreviewKind},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    SetPreferenceValue(kCustomiseBeforeRunPreference, c.preference);
    PendingReportAction = kPendingDisplay;
    CurrentWindow = FindWindowSlot(kReportListKind);
    ASSERT_TRUE(list->SelectRecord(profitAndLoss + 1));
    window_test::KindWindowDriver{kReportListKind}.ClickButton(c.button);
    Pump();
    EXPECT_NE(FindWindowSlot(c.kind), -1);
    EXPECT_EQ(FindWindowSlot(c.kind == kCustomiseKind ? kReportPreviewKind : kCustomiseKind), -1);
    EXPECT_EQ(PendingReportAction, c.pending);
    CloseWindowsOfKind(kCustomiseKind);
    CloseWindowsOfKind(kReportPreviewKind);
    Pump();
  }
  SetPreferenceValue(kCustomiseBeforeRunPreference, 0);
}

// Opened with -1, the list runs the pending action on its selection; a
// recent report chosen from the Reports menu opens the list at it and the
// customise window for it.
TEST_F(ReportWindows, OpenedForThePendingActionTheListRunsIt) {
  const std::int32_t profitAndLoss = OpenListAtProfitAndLoss();
  ASSERT_GE(profitAndLoss, 0);
  for (const auto& [pending, kind] : {std::pair{kPendingDisplay, kReportPreviewKind}, std::pair{kPendingCustomise, kCustomiseKind}}) {
    PendingReportAction = pending;
    PostAppEvent(kOpenKindForValueQueue, kReportListKind, kRunPendingReportAction);
    Pump();
    EXPECT_NE(FindWindowSlot(kind), -1) << pending;
    EXPECT_EQ(PreviewReport == profitAndLoss || kind != kReportPreviewKind, true);
    CloseWindowsOfKind(kind);
    Pump();
  }
  const std::int32_t trialBalance = FindReportCatalogEntry(1, 1, 0);
  RecentReports.Reset();
  RecentReports.Add(trialBalance, 1, 1, 0);
  RecentReports.RunEntry(kFirstRecentReportItem);
  Pump();
  EXPECT_EQ(SelectedReportIndex(), trialBalance);
  EXPECT_NE(FindWindowSlot(kCustomiseKind), -1);
  EXPECT_EQ(CustomizedReport, trialBalance);
  RecentReports.Reset();
}

// While the preview shows a report, the work kept for it moves to the
// preview's context when the list selects another report, and back when
// the list selects it again; a switch of group with no preview empties the
// list's context.
TEST_F(ReportWindows, TheReportContextsFollowTheSelectionAndThePreview) {
  SetRequestedReportGroup(1);
  ReportListWindow* list = Open<ReportListWindow>(kReportListKind);
  ASSERT_NE(list, nullptr);
  window_test::KindWindowDriver driver{kReportListKind};
  const std::int32_t n = FindWindowSlot(kReportListKind);
  const std::int32_t profitAndLoss = FindReportCatalogEntry(8, 1, 0);
  const std::int32_t balanceSheet = FindReportCatalogEntry(5, 1, 0);
  // The list stays behind the preview: its selection is made in place.
  const auto clickReport = [&](std::int32_t report) {
    CurrentWindow = n;
    ASSERT_TRUE(list->SelectRecord(report + 1));
    ASSERT_EQ(SelectedReportIndex(), report);
  };
  clickReport(profitAndLoss);
  driver.ClickButton(kOpenButtonId);
  ASSERT_NE(FindWindowSlot(kReportPreviewKind), -1);
  ASSERT_EQ(ReportContextReportId(0), 8) << "the list ran the report in its context";
  const struct {
    std::int32_t report, context0, context1;
  } steps[] = {{balanceSheet, 0, 8}, {profitAndLoss, 8, 0}};
  for (const auto& step : steps) {
    clickReport(step.report);
    EXPECT_EQ(ReportContextReportId(0), step.context0) << step.report;
    EXPECT_EQ(ReportContextReportId(1), step.context1) << step.report;
  }
  CurrentWindow = n;
  list->SwitchGroup(3);
  EXPECT_EQ(ReportContextReportId(0), 0);
  EXPECT_EQ(ReportContextReportId(1), 8) << "the preview keeps its report's work";
  CloseWindowsOfKind(kReportPreviewKind);
  Pump();
  PrepareReportRun(ReportGroupSelection(3, -1), kReportListKind);
  ASSERT_NE(ReportContextReportId(0), 0);
  CurrentWindow = n;
  list->SwitchGroup(1);
  EXPECT_EQ(ReportContextReportId(0), 0) << "no preview: the switch empties the list's context";
}

// Custom reports saved before the reports moved to their present ids name
// them by the old ids, in the header and in the options: such a file (minor
// version 0) of the general ledger (12) and of the tax code list (70) loads
// as that report. A file of the present version means what it says: 12
// there is not the general ledger.
TEST_F(ReportWindows, ACustomReportSavedBeforeTheRenumberingLoadsAsItsReport) {
  TempFolder folder;
  struct Case {
    const char* name;
    std::int16_t oldId;
    std::int32_t minorVersion;
    std::int32_t result;
  } const cases[] = {
      {"General Ledger [Detail]", 12, 0, kCustomReportRead},
      {"Tax Code List", 70, 0, kCustomReportRead},
      {"General Ledger [Detail]", 12, kCustomReportMinorVersion, kCustomReportNotMatching},
  };
  for (const Case& c : cases) {
    std::int32_t index = -1;
    for (std::int32_t i = 0; i < CountReportCatalog() && index < 0; ++i) {
      if (GetReportCatalogName(i) == c.name) index = i;
    }
    ASSERT_GE(index, 0) << c.name;
    ProgramFailureFlag = 0;
    ASSERT_TRUE(PrepareReportRun(index, kReportListKind)) << c.name;
    const std::string path = folder.Native("saved.rpt");
    ASSERT_EQ(SaveCustomReportAt(0, path, "kept"), 0) << c.name;
    CustomReportFile file;
    ASSERT_EQ(ReadCustomReportAt(path, &file), kCustomReportRead) << c.name;
    EXPECT_EQ(file.minorVersion, kCustomReportMinorVersion) << "a file written now carries the mark";
    file.minorVersion = c.minorVersion;
    file.reportId = c.oldId;
    file.reportGroup = static_cast<std::int16_t>(GetReportGroup(index));
    file.reportSubKey = static_cast<std::int16_t>(GetReportSubKey(index));
    file.options.reportId = c.oldId;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(EncodeCustomReportFile(file, &bytes));
    ASSERT_EQ(ReplaceFileWith(path, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(LoadCustomReportAt(0, path), c.result) << c.name << " " << c.minorVersion;
    if (c.result == kCustomReportRead) {
      EXPECT_EQ(ReportContextReportId(0), GetReportCatalogId(index)) << c.name;
    }
  }
}

// While the saved reports are shown, the Edit menu's delete item names
// them and deletes the selected one's file once the user agrees; the new
// last file is selected, and none once no file is left. The refresh after
// the program comes back lists files added meanwhile and opens nothing
// when the list is closed.
TEST_F(ReportWindows, TheEditMenuDeletesTheSelectedSavedReport) {
  TempFolder data;
  ScopedEnv dataHome("XDG_DATA_HOME", data.Path().c_str());
  const std::string folder = sys::NativePath(GetCustomReportFolder().c_str());
  ASSERT_FALSE(folder.empty());
  const std::vector<std::string> names{"zzzz list test one.rpt", "zzzz list test two.rpt"};
  const std::int32_t balanceSheet = FindReportCatalogEntry(5, 1, 0);
  ASSERT_TRUE(PrepareReportRun(balanceSheet, kReportListKind));
  ASSERT_EQ(SaveCustomReportFile(0, names[0], "first"), 0);
  SetRequestedReportGroup(kCustomReportGroup);
  ReportListWindow* list = Open<ReportListWindow>(kReportListKind);
  ASSERT_NE(list, nullptr);
  const std::int32_t n = FindWindowSlot(kReportListKind);
  ASSERT_EQ(SaveCustomReportFile(0, names[1], "second"), 0);
  ProcTable_Entry(1, kReportListKind)(kRefreshSavedReports);
  ASSERT_NE(FindCustomReportIndex(names[1]), -1);
  EXPECT_EQ(RecordListCount(kReportListRows), static_cast<std::int32_t>(CustomReportNames.size()))
      << "the file saved meanwhile is listed";
  CurrentWindow = n;
  const auto selectName = [&](const std::string& name) {
    CurrentWindow = n;
    return list->SelectRecord(FindCustomReportIndex(name) + 1);
  };
  ASSERT_TRUE(selectName(names[1]));
  sys::CString text;
  EXPECT_EQ(list->SetEraseItemText(text), 1);
  EXPECT_STREQ(text.c_str(), "Delete Saved Report");
  SetAlertResponder([](std::int16_t) -> std::int16_t { return 2; });
  list->Revert();
  EXPECT_TRUE(std::filesystem::exists(folder + "/" + names[1])) << "Cancel keeps the file";
  SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  for (const std::string& name : {names[1], names[0]}) {
    ASSERT_TRUE(selectName(name));
    CurrentWindow = n;
    list->Revert();
    EXPECT_FALSE(std::filesystem::exists(folder + "/" + name)) << name;
    EXPECT_EQ(FindCustomReportIndex(name), -1);
    const auto files = static_cast<std::int32_t>(CustomReportNames.size());
    EXPECT_EQ(SelectedReportIndex(), files > 0 ? kFirstCustomReportIndex + files - 1 : -1) << name;
    EXPECT_EQ(RecordListCount(kReportListRows), files);
  }
  CurrentWindow = n;
  list->SwitchGroup(1);
  EXPECT_EQ(list->SetEraseItemText(text), 0) << "other groups keep the menu's own item";
  CloseWindowsOfKind(kReportListKind);
  Pump();
  ProcTable_Entry(1, kReportListKind)(kRefreshSavedReports);
  Pump();
  EXPECT_EQ(FindWindowSlot(kReportListKind), -1) << "the refresh opens no list";
  SetRequestedReportGroup(1);
}

// Save Report opens the save report window on the catalogue report's name
// made fit for a file and its description; Save writes the file under the
// name and with the description typed into the custom reports folder of
// the user's data folder, never beside the program. A name that may not
// start a file is refused with its message, and a name already saved asks
// before it is replaced: no keeps the file as it was, yes replaces it.
// Cancel saves nothing.
TEST_F(ReportWindows, SaveReportTakesANameAndADescriptionInItsOwnWindow) {
  TempFolder data;
  ScopedEnv dataHome("XDG_DATA_HOME", data.Path().c_str());
  const std::string folder = sys::NativePath(GetCustomReportFolder().c_str());
  EXPECT_EQ(folder.rfind(data.Path() + "/zorv/", 0), 0u) << folder;
  static std::vector<std::int16_t> alerts;
  static std::int16_t answer = 1;
  alerts.clear();
  SetAlertResponder([](std::int16_t id) -> std::int16_t {
    alerts.push_back(id);
    return answer;
  });
  SetRequestedReportGroup(1);
  ReportListWindow* list = Open<ReportListWindow>(kReportListKind);
  ASSERT_NE(list, nullptr);
  const std::int32_t balanceSheet = FindReportCatalogEntry(5, 1, 0);
  ASSERT_TRUE(list->SelectRecord(balanceSheet + 1));
  ASSERT_TRUE(PrepareReportRun(balanceSheet, kReportListKind));
  // The user's text styles (the fixture's user keeps none yet).
  ASSERT_TRUE(BeginUpdate());
  SaveCurrentUserBlob(BuildDefaultReportStyles(0));
  EndUpdate();
  const auto openWindow = [balanceSheet] {
    SaveReportAsCustom(balanceSheet);
    Pump();
    CurrentWindow = FindWindowSlot(kSaveReportKind);
    return dynamic_cast<SaveReportWindow*>(GetKindController(kSaveReportKind));
  };
  const auto save = [] {
    const std::int32_t n = FindWindowSlot(kSaveReportKind);
    ASSERT_GE(n, 0);
    CurrentWindow = n;
    ClickControl(FindChildWindowById(kOkButtonId, n));
    Pump();
    ProgramFailureFlag = 0;  // as the main loop does before each event
  };
  const auto type = [](const std::string& text) {
    win::headless::TypeText(text);
    for (int i = 0; i < 2; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  };
  const auto tab = [] {
    win::headless::PressKey(win::VK_TAB);
    for (int i = 0; i < 2; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  };
  SaveReportWindow* w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Name(), FitReportFileName(GetReportCatalogName(balanceSheet).c_str()));
  EXPECT_FALSE(w->Description().empty());
  SavePicture(kSaveReportKind, "save_report.png");
  type("_Quarter");
  alerts.clear();
  save();
  EXPECT_EQ(alerts.size(), 1u) << "a name that may not start a file";
  EXPECT_GE(FindWindowSlot(kSaveReportKind), 0);
  type("Quarter End");
  tab();
  type("For the bank");
  alerts.clear();
  save();
  EXPECT_TRUE(alerts.empty());
  EXPECT_LT(FindWindowSlot(kSaveReportKind), 0);
  CustomReportFile file;
  ASSERT_EQ(ReadCustomReportAt(folder + "/Quarter End.rpt", &file), kCustomReportRead);
  EXPECT_EQ(file.description, "For the bank");
  // The same name again, its replacement declined.
  SaveReportWindow* again = openWindow();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Name(), "Quarter End") << "the context now comes from the saved report";
  tab();
  type("Replaced");
  answer = 2;
  alerts.clear();
  save();
  answer = 1;
  EXPECT_EQ(alerts.size(), 1u) << "the question before replacing";
  EXPECT_GE(FindWindowSlot(kSaveReportKind), 0);
  ASSERT_EQ(ReadCustomReportAt(folder + "/Quarter End.rpt", &file), kCustomReportRead);
  EXPECT_EQ(file.description, "For the bank");
  save();
  EXPECT_LT(FindWindowSlot(kSaveReportKind), 0) << "the replacement accepted";
  ASSERT_EQ(ReadCustomReportAt(folder + "/Quarter End.rpt", &file), kCustomReportRead);
  EXPECT_EQ(file.description, "Replaced");
  ASSERT_NE(openWindow(), nullptr);
  type("Never Saved");
  ClickControl(FindChildWindowById(kSaveCancelButton, FindWindowSlot(kSaveReportKind)));
  Pump();
  EXPECT_LT(FindWindowSlot(kSaveReportKind), 0);
  EXPECT_FALSE(std::filesystem::exists(folder + "/Never Saved.rpt"));
  CloseWindowsOfKind(kReportListKind);
  Pump();
}

}  // namespace
