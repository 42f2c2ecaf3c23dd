// The customise report window over a fresh company (with a few posted
// transactions where a report runs): it opens for a report from the report list laid out by the
// report's rules, switches pages, stores typed and chosen options bounded
// and in the request's terms, changes one flag per check box, runs the
// report with the options kept, and what it customised reads back from a
// saved file into another context.
#include "reports/customise/customise_report_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <iterator>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/list_entries.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/books.h"
#include "objects/custom_list_entries.h"
#include "objects/audit_log.h"
#include "objects/display_names.h"
#include "objects/field_dictionary.h"
#include "objects/item_record.h"
#include "objects/fiscal_periods.h"
#include "objects/lookup_list_window.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "reports/customise/report_option_checks.h"
#include "reports/customise/report_option_setup.h"
#include "reports/customise/report_transaction_filter.h"
#include "reports/engine/report_account_lists.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_master_lists.h"
#include "reports/engine/report_document_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/list/recent_reports_menu.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_list_window.h"
#include "reports/list/report_printing.h"
#include "reports/list/report_send_to.h"
#include "reports/list/saved_custom_reports.h"
#include "scoped_env.h"
#include "services/mail_sender.h"
#include "services/python_run.h"
#include "services/registry_values.h"
#include "services/stand_in.h"
#include "reports/preview/report_preview_window.h"
#include "report_context_access.h"
#include "reports/report_list_test_support.h"
#include "reports/report_run_probe.h"
#include "temp_folder.h"
#include "win/controls.h"
#include "win/headless.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace {

constexpr int kTransactions = 20;
constexpr std::int32_t kLedgerReportId = 128;
constexpr std::int32_t kBalanceSheetReportId = 5;
constexpr std::int32_t kLastFiscalMonthField = 661;

class CustomiseReportWindowTest : public objectstest::ObjectsTest {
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
    RegisterCustomiseReportWindow();
    RegisterReportTransactionFilterProcedures();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
    ClearAppEventQueues();
    today_ = TodayDayNumber;
    TodayDayNumber = DayNumberOf(GetCurrentFiscalYear(), 3, 15);
    ResetPreviousRequest();
    RecentReports.Reset();
    ProgramFailureFlag = 0;
  }
  static void PostBooks() {
    TempFolder folder;
    ASSERT_TRUE(books::Generate(kTransactions, folder.Path()));
    books::Books b = books::Read(folder.Path());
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
    TodayDayNumber = today_;
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    RecentReports.Reset();
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    FreeRecordList(kReportListRows);
    FreeRecordList(kPreviewRows);
    DisposeContexts();
    FreeReportCatalog();
    FreeFieldTables();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    objectstest::ObjectsTest::TearDown();
  }
  DayNumber today_ = 0;
  static void Pump() {
    for (int i = 0; i < 3; ++i) {
      window_test::Pump();
      ProcessAppEvents();
    }
  }
  static CustomiseReportWindow* Customise(std::int32_t report) {
    CustomiseReport(report, kReportListKind);
    Pump();
    CurrentWindow = FindWindowSlot(kCustomiseReportKind);
    if (CurrentWindow < 0) return nullptr;
    return dynamic_cast<CustomiseReportWindow*>(GetKindController(kCustomiseReportKind));
  }
  static void Close() {
    if (FindWindowSlot(kCustomiseReportKind) < 0) return;
    CurrentWindow = FindWindowSlot(kCustomiseReportKind);
    GetKindController(kCustomiseReportKind)->PostClose();
    Pump();
  }
  static std::int32_t Ledger() { return FindReportCatalogEntry(kLedgerReportId, 1, 0); }
  static const FieldEntry* Field(std::int32_t id) {
    const std::int32_t i = FindFieldIndexById(id, CurrentWindow);
    return i >= 0 ? &CurrentSlot()->fields[i] : nullptr;
  }
  static bool Enabled(std::int32_t id) {
    const FieldEntry* field = Field(id);
    return field != nullptr && (field->flags & kFieldEnabled) != 0;
  }
  static bool ChildShown(std::int32_t id) {
    win::HWND child = FindChildWindowById(id, CurrentWindow);
    return child != nullptr && win::IsWindowVisible(child);
  }
  static bool Checked(std::int32_t id) {
    win::HWND child = FindChildWindowById(id, CurrentWindow);
    return child != nullptr && win::SendMessage(child, win::BM_GETCHECK, 0, 0) == win::BST_CHECKED;
  }
};

TEST_F(CustomiseReportWindowTest, OpensForTheLedgerLaidOutByItsRulesAndSwitchesPages) {
  CustomiseReportWindow* window = Customise(Ledger());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(LayoutListNumber, 338);
  for (std::int32_t id : {16, 108, 109}) EXPECT_TRUE(Enabled(id)) << id;
  for (std::int32_t id : {19, 28, 40, 70, 103, 112, 139}) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_EQ(CurrentSlot()->items[1].id, 6);
  EXPECT_EQ(CurrentSlot()->editFieldId, 16);
  EXPECT_TRUE(ChildShown(kCustomiseColumnsPage));
  EXPECT_FALSE(ChildShown(508));
  window_test::Pump();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[CurrentWindow].hwnd,
                                          window_test::PicturePath("customise_report.png").c_str()));

  ASSERT_TRUE(window->SelectPage(2));
  EXPECT_EQ(window->CurrentPage(), kCustomiseFinishPage);
  EXPECT_TRUE(Enabled(16));  // the selections stay
  for (std::int32_t id : {108, 109}) EXPECT_FALSE(Enabled(id)) << id;
  for (std::int32_t id : {502, 508, 509, 520, 521, 522}) EXPECT_TRUE(ChildShown(id)) << id;
  for (std::int32_t id : {500, 501, 503, 504, 512}) EXPECT_FALSE(ChildShown(id)) << id;
  window_test::Pump();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[CurrentWindow].hwnd,
                                          window_test::PicturePath("customise_report_finishing.png").c_str()));
  ASSERT_TRUE(window->SelectPage(0));
  EXPECT_TRUE(Enabled(108));
  EXPECT_FALSE(ChildShown(502));
  // Asked for another report, the open window keeps its own.
  ASSERT_EQ(Customise(FindReportCatalogEntry(5, 1, 0)), window);
  EXPECT_EQ(CustomizedReport, Ledger());
  EXPECT_EQ(LayoutListNumber, 338);
}

// Fields and labels that share a place in the layout never show together, on
// either page, for every record list with a report the rules do not name,
// and for the reports the rules name with their own list.
TEST_F(CustomiseReportWindowTest, FieldsSharingAPlaceNeverShowTogether) {
  ASSERT_NE(Customise(Ledger()), nullptr);
  const AppWindowSlot* slot = CurrentSlot();
  struct Report {
    std::int32_t list, reportId;
  };
  std::vector<Report> reports;
  for (std::int32_t list = 315; list <= 472; ++list) reports.push_back({list, 999});
  const Report named[] = {{335, 50}, {335, 243}, {335, 245}, {335, 246}, {335, 247}, {335, 88},  {335, 244},
                          {335, 168}, {337, 1}, {337, 59}, {338, 2}, {339, 5}, {340, 31}, {345, 23},
                          {345, 25}, {345, 26}, {345, 64}, {345, 65}, {345, 105}, {345, 117}, {346, 20},
                          {346, 29}, {347, 56}, {347, 86}, {347, 217}, {349, 39}, {353, 49}, {353, 103},
                          {354, 37}, {361, 107}, {361, 112}, {366, 69}, {366, 70}, {370, 73}, {370, 91},
                          {388, 104}, {390, 114}, {398, 79}, {398, 113}, {421, 165}, {421, 166}, {427, 175},
                          {431, 181}, {449, 215}};
  reports.insert(reports.end(), std::begin(named), std::end(named));
  for (const Report& report : reports) {
    for (std::int32_t subKey : {0, 1, 2, 3, 4, 5, 7, 9}) {
      for (std::int32_t page : {kCustomiseDatesPage, kCustomiseFinishPage}) {
        CustomiseLayoutFacts f;
        f.list = report.list;
        f.reportId = f.requestReportId = report.reportId;
        f.subKey = f.requestSubKey = subKey;
        f.severalLocations = f.multiCurrency = true;
        f.page = page;
        std::vector<const FieldEntry*> shown;
        for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
          const CustomiseFieldState state = CustomiseFieldLayout(slot->fields[i].id, f);
          if (state.value != 0 || state.enabled) shown.push_back(&slot->fields[i]);
        }
        for (std::size_t a = 0; a < shown.size(); ++a) {
          for (std::size_t b = a + 1; b < shown.size(); ++b) {
            win::RECT overlap{};
            EXPECT_FALSE(win::IntersectRect(&overlap, &shown[a]->rect, &shown[b]->rect))
                << "fields " << shown[a]->id << " and " << shown[b]->id << " for " << report.list << "/"
                << report.reportId << "/" << subKey;
          }
        }
        std::vector<std::int32_t> labels;
        for (std::int32_t i = 0; i < slot->itemCount; ++i) {
          if (CustomiseItemShown(i, f)) labels.push_back(i);
        }
        for (std::size_t a = 0; a < labels.size(); ++a) {
          for (std::size_t b = a + 1; b < labels.size(); ++b) {
            win::RECT overlap{};
            EXPECT_FALSE(win::IntersectRect(&overlap, &slot->items[labels[a]].rect, &slot->items[labels[b]].rect))
                << "items " << labels[a] << " and " << labels[b] << " for " << report.list << "/"
                << report.reportId << "/" << subKey;
          }
        }
      }
    }
  }
}

TEST_F(CustomiseReportWindowTest, EachCheckBoxChangesOnlyItsOwnOption) {
  CustomiseReportWindow* window = Customise(Ledger());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->SelectPage(2));
  struct Case {
    std::int32_t box;
    std::int32_t ReportRequest::*word;
    std::size_t styleByte;
    std::uint8_t styleBits;
  };
  const Case cases[] = {
      {502, &ReportRequest::includeZeroRows, 0, 0},
      {504, &ReportRequest::checkOption504, 0, 0},
      {509, &ReportRequest::checkOption509, 0, 0},
      {520, nullptr, 0, 0x1},
      {521, nullptr, 0, 0x2},
      {522, nullptr, 1, 0x1},
      {508, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    const ReportRequest before = CurrentReportRequest;
    const auto style = window->WorkingFlags();
    const bool recent = window->KeepInRecentReports();
    const bool checked = Checked(c.box);
    window->ToggleCheckBox(c.box);
    EXPECT_NE(Checked(c.box), checked) << c.box;
    ReportRequest expected = before;
    if (c.word != nullptr) expected.*c.word = before.*c.word == 0 ? 1 : 0;
    EXPECT_EQ(CurrentReportRequest, expected) << c.box;
    auto expectedStyle = style;
    expectedStyle[c.styleByte] ^= c.styleBits;
    EXPECT_EQ(window->WorkingFlags(), expectedStyle) << c.box;
    // A catalogue report's place in the menu changes when it runs.
    EXPECT_EQ(window->KeepInRecentReports(), c.box == 508 ? !recent : recent) << c.box;
    EXPECT_FALSE(RecentReports.Contains(Ledger()));
  }
  // A saved report keeps its place in the menu in bit 2 of its flags.
  CustomizedReport = kFirstCustomReportIndex;
  const DisplayFlags before = window->WorkingFlags();
  window->ToggleCheckBox(508);
  EXPECT_EQ(window->WorkingFlags()[0], before[0] ^ kRecentMenuFlag);
  EXPECT_EQ(window->WorkingFlags()[1], before[1]);
  CustomizedReport = Ledger();
}

TEST_F(CustomiseReportWindowTest, TypedOptionsAreStoredBoundedInTheRequestsTerms) {
  CustomiseReportWindow* window = Customise(Ledger());
  ASSERT_NE(window, nullptr);
  struct Case {
    std::int32_t list, reportId, mode;
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {333, 1, 1, "123", "00000123"},  {333, 1, 3, "123", "123"},   {333, 29, 3, "123", "00000123"},
      {338, 1, 0, "123", "123"},       {333, 1, 1, "12A", "12A"},   {412, 1, 0, "123456789", "123456789"},
      {419, 1, 0, " 42 ", "00000042"},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.listNumber = c.list;
    CurrentReportRequest.reportId = c.reportId;
    CurrentReportRequest.reportMode = c.mode;
    ASSERT_TRUE(window->StoreField(114, c.typed));
    EXPECT_STREQ(CurrentReportRequest.rangeFromText, c.stored) << c.typed << " on " << c.list;
  }
  // The to text has one byte more; a long text keeps its place and ends.
  ASSERT_TRUE(window->StoreField(115, "9999999999999"));
  EXPECT_EQ(std::string(CurrentReportRequest.rangeToText), "9999999999");
  ASSERT_TRUE(window->StoreField(139, sys::CString(std::string(300, 'x').c_str())));
  EXPECT_EQ(CustomiseKeptOptions(0)->longText, std::string(255, 'x'));
  ASSERT_TRUE(window->StoreField(113, "acz"));
  EXPECT_EQ(CurrentReportRequest.rangeCode, (std::array<std::uint8_t, 4>{0x05, 0x00, 0x00, 0x02}));
  EXPECT_STREQ(window->FieldText(113).c_str(), "ACZ");
  struct Text {
    std::int32_t field;
    const char* typed;
    const char* shown;
  };
  const Text texts[] = {
      {166, "42", "00000042"},  {167, "4A", "4A"},   {166, "123456789012", "123456789"},
      {151, "ssssssssssssssssssssssssssssss", "sssssssssssssssssssss"},
      {120, "Abcdefghijkl", "Abcdefghij"}, {121, "", ""},
  };
  for (const Text& t : texts) {
    ASSERT_TRUE(window->StoreField(t.field, t.typed)) << t.field;
    EXPECT_STREQ(window->FieldText(t.field).c_str(), t.shown) << t.field;
  }
  EXPECT_EQ(CustomiseKeptOptions(0)->extraTextsSet, 1);
  ASSERT_TRUE(window->StoreField(136, FormatDate(DayNumberOf(2026, 2, 3), 0)));
  EXPECT_EQ(CurrentReportRequest.extraDate1Set, 1);
  ASSERT_TRUE(window->StoreField(136, ""));
  EXPECT_EQ(CurrentReportRequest.extraDate1Set, 0);
  EXPECT_EQ(CurrentReportRequest.extraDate1, 0);
  // Amounts go up to 999999.99; a larger one is refused with a message and
  // the amount kept.
  static int alerts = 0;
  SetAlertResponder([](std::int16_t) -> std::int16_t {
    ++alerts;
    return 1;
  });
  ASSERT_TRUE(window->StoreField(94, "999999.99"));
  EXPECT_DOUBLE_EQ(CurrentReportRequest.amount1, 999999.99);
  EXPECT_FALSE(window->StoreField(94, "1000000"));
  EXPECT_EQ(ProgramFailureFlag, 1);
  EXPECT_EQ(alerts, 1);
  EXPECT_DOUBLE_EQ(CurrentReportRequest.amount1, 999999.99);
  ProgramFailureFlag = 0;
  ASSERT_TRUE(window->StoreField(96, "0.5"));
  EXPECT_DOUBLE_EQ(CurrentReportRequest.amount3, 0.5);
  EXPECT_EQ(CurrentReportRequest.amount2, 0);
  ASSERT_TRUE(window->StoreField(118, "12.50"));
  EXPECT_DOUBLE_EQ(CurrentReportRequest.rangeFromAmount, 12.5);
  // A date that is not one is refused and keeps the range.
  const DayNumber from = CurrentReportRequest.fromDate;
  EXPECT_FALSE(window->StoreField(108, "not a date"));
  EXPECT_EQ(CurrentReportRequest.fromDate, from);
  ProgramFailureFlag = 0;
}

TEST_F(CustomiseReportWindowTest, PeriodsShowAsCalendarMonthsAndCustomPeriodsSetTheDates) {
  struct Month {
    std::int32_t period, lastMonth, month;
  };
  const Month months[] = {{1, 6, 7}, {6, 6, 12}, {7, 6, 1}, {12, 6, 6}, {13, 6, 13},
                          {1, 12, 1}, {12, 12, 12}, {1, 3, 4}, {0, 6, 0}};
  for (const Month& m : months) {
    EXPECT_EQ(PeriodMonth(m.period, m.lastMonth), m.month) << m.period << " ending " << m.lastMonth;
  }
  struct Choice {
    std::int32_t v, first, last;
  };
  const Choice choices[] = {{1, 1, 1}, {12, 12, 12}, {13, 1, 3}, {14, 4, 6}, {16, 10, 12}, {17, 1, 12}};
  for (const Choice& c : choices) {
    std::int32_t first = 0, last = 0;
    ASSERT_TRUE(CustomPeriodMonths(c.v, &first, &last)) << c.v;
    EXPECT_EQ(first, c.first) << c.v;
    EXPECT_EQ(last, c.last) << c.v;
  }
  std::int32_t first = 0, last = 0;
  EXPECT_FALSE(CustomPeriodMonths(0, &first, &last));

  ASSERT_TRUE(BeginUpdate());
  SetCurrentPayrollYear(2026);
  EndUpdate();
  CustomiseReportWindow* window = Customise(Ledger());
  ASSERT_NE(window, nullptr);
  LayoutListNumber = 367;
  ASSERT_EQ(window->PopupList(106), 586);
  const DayNumber keptFrom = CurrentReportRequest.fromDate;
  ASSERT_TRUE(window->ChooseItem(106, 0));
  EXPECT_EQ(CurrentReportRequest.fromDate, keptFrom);
  ASSERT_TRUE(window->ChooseItem(106, 14));
  const std::int32_t year = 2026;
  EXPECT_EQ(CurrentReportRequest.reportMode, 14);
  EXPECT_EQ(CurrentReportRequest.fromDate, DayNumberOf(year, 4, 1));
  EXPECT_EQ(CurrentReportRequest.toDate, DayNumberOf(year, 6, 30));
  LayoutListNumber = 338;
  EXPECT_EQ(window->PopupList(106), 575);
  Close();

  // A report of one date runs as of the end of the period chosen.
  window = Customise(FindReportCatalogEntry(5, 1, 0));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(IsSingleDateRequest());
  ASSERT_TRUE(window->ChooseItem(102, 3));
  EXPECT_EQ(CurrentReportRequest.firstPeriod, 4);
  EXPECT_EQ(CurrentReportRequest.lastPeriod, 4);
  EXPECT_EQ(CurrentReportRequest.asOfDate, CurrentReportRequest.toDate);
  EXPECT_EQ(CurrentReportRequest.fromDate, CurrentReportRequest.toDate);
  EXPECT_STREQ(window->FieldText(108).c_str(), FormatDate(CurrentReportRequest.toDate, 0).c_str());
  EXPECT_FALSE(window->ChooseItem(102, 12));
  Close();

  // A year ending in June shows its periods as the months from July.
  const std::int16_t lastMonth = GetLastFiscalMonth();
  ASSERT_TRUE(BeginUpdate());
  SetCompanyShort(kCompanyLastFiscalMonthOffset, kLastFiscalMonthField, 6);
  EndUpdate();
  window = Customise(FindReportCatalogEntry(5, 1, 0));
  ASSERT_NE(window, nullptr);
  CurrentReportRequest.firstPeriod = 1;
  CurrentReportRequest.lastPeriod = 13;
  EXPECT_STREQ(window->FieldText(103).c_str(), "July");
  EXPECT_STREQ(window->FieldText(104).c_str(), "Period 13");
  CurrentReportRequest.firstPeriod = 7;
  EXPECT_STREQ(window->FieldText(102).c_str(), "January");
  Close();
  ASSERT_TRUE(BeginUpdate());
  SetCompanyShort(kCompanyLastFiscalMonthOffset, kLastFiscalMonthField, lastMonth);
  EndUpdate();
}

TEST_F(CustomiseReportWindowTest, ModeAndYearListsFollowTheReport) {
  CustomiseReportWindow* window = Customise(Ledger());
  ASSERT_NE(window, nullptr);
  struct Case {
    std::int32_t list, field, mode, cardKind;
    std::int16_t strings;
  };
  const Case cases[] = {
      {450, 173, 0, 0, 503}, {999, 173, 0, 0, 9101}, {999, 174, 0, 2, 9106}, {450, 154, 6, 0, 595},
      {450, 154, 5, 0, 594}, {999, 154, 0, 0, 616},  {999, 155, 2, 0, 595},  {383, 153, 0, 0, 3005},
      {999, 156, 0, 1, 541}, {999, 176, 0, 0, 9103}, {999, 108, 0, 0, 0},    {352, 523, 0, 0, 9122},
      {382, 523, 0, 0, 9134}, {338, 523, 0, 0, 0},    {465, 525, 0, 0, 9151}, {338, 525, 0, 0, 9106},
  };
  for (const Case& c : cases) {
    LayoutListNumber = c.list;
    CurrentReportRequest.reportMode = c.mode;
    CurrentReportRequest.cardKind = c.cardKind;
    EXPECT_EQ(window->PopupList(c.field), c.strings) << c.field << " on " << c.list;
  }
  // A year pop-up sets the year choice, a mode pop-up the mode.
  CurrentReportRequest.reportMode = 2;
  ASSERT_TRUE(window->ChooseItem(176, 1));
  EXPECT_EQ(CurrentReportRequest.yearChoice, 1);
  EXPECT_EQ(CurrentReportRequest.reportMode, 2);
  ASSERT_TRUE(window->ChooseItem(170, 3));
  EXPECT_EQ(CurrentReportRequest.reportMode, 3);
  EXPECT_EQ(CurrentReportRequest.yearChoice, 1);
  EXPECT_FALSE(window->ChooseItem(108, 1));
  // The finishing pop-ups set the class and the kept order choice.
  ASSERT_TRUE(window->ChooseItem(526, 2));
  EXPECT_EQ(CurrentReportRequest.reportClass, 2);
  ASSERT_TRUE(window->ChooseItem(525, 1));
  EXPECT_EQ(CustomiseKeptOptions(0)->reportChoice8, 1);
}

// Every mode and year pop-up names a list that holds one item for each
// choice its report's list or fields read, and no more.
TEST_F(CustomiseReportWindowTest, EveryModeAndYearListHoldsTheChoicesItsReportReads) {
  CustomiseReportWindow* window = Customise(Ledger());
  ASSERT_NE(window, nullptr);
  struct Case {
    std::int32_t list, field, mode, cardKind;
    std::int16_t strings;
    std::int16_t items;
  };
  const Case cases[] = {
      {342, 101, 0, 0, 529, 5},  {334, 173, 0, 0, 9101, 5}, {352, 170, 0, 0, 9102, 4}, {398, 176, 0, 0, 9103, 3},
      {344, 174, 0, 0, 9104, 2}, {362, 174, 0, 1, 9105, 2}, {441, 525, 0, 0, 9106, 2}, {391, 122, 0, 0, 9109, 3},
      {439, 137, 0, 0, 9112, 3}, {395, 138, 0, 0, 9115, 3}, {352, 523, 0, 0, 9122, 2}, {445, 523, 0, 0, 9125, 2},
      {438, 158, 0, 0, 9126, 7}, {410, 159, 0, 0, 9127, 3}, {431, 183, 0, 0, 9128, 3}, {386, 172, 0, 0, 9131, 2},
      {449, 193, 0, 0, 9143, 5}, {449, 523, 0, 0, 9144, 3}, {346, 156, 0, 0, 540, 7},  {346, 156, 0, 1, 541, 7},
      {364, 177, 0, 0, 573, 3},  {367, 180, 0, 0, 576, 6},  {369, 179, 0, 0, 585, 4},  {364, 154, 0, 0, 616, 6},
      {364, 154, 1, 0, 594, 6},  {364, 155, 2, 0, 595, 6},
  };
  for (const Case& c : cases) {
    LayoutListNumber = c.list;
    CurrentReportRequest.reportMode = c.mode;
    CurrentReportRequest.cardKind = c.cardKind;
    EXPECT_EQ(window->PopupList(c.field), c.strings) << c.field << " on " << c.list;
    EXPECT_FALSE(GetIndString(c.strings, c.items).IsEmpty()) << c.strings;
    EXPECT_TRUE(GetIndString(c.strings, static_cast<std::int16_t>(c.items + 1)).IsEmpty()) << c.strings;
  }
  // A user barred from the report sees the card kinds in list 25351.
  for (std::int16_t item = 1; item <= 6; ++item) {
    EXPECT_STREQ(GetIndString(25351, item).c_str(), GetIndString(529, item).c_str()) << item;
  }
}

// The card list's kind pop-up shows the kind the report opened on and
// writes the report mode, which the card list reads
// (ReportMasterListTable's "customers" and "vendors").
TEST_F(CustomiseReportWindowTest, TheCardKindPopUpWritesTheModeTheCardListReads) {
  CustomiseReportWindow* window = Customise(FindReportCatalogEntry(51, 6, 0));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(CurrentReportRequest.reportMode, 1);
  EXPECT_STREQ(window->FieldText(101).c_str(), "Customers");
  struct Case {
    std::int32_t choice;
    const char* text;
  };
  for (const Case& c : {Case{2, "Vendors"}, Case{4, "Personal Contacts"}, Case{0, "All Cards"}}) {
    ASSERT_TRUE(window->ChooseItem(101, c.choice));
    EXPECT_EQ(CurrentReportRequest.reportMode, c.choice);
    EXPECT_STREQ(window->FieldText(101).c_str(), c.text);
  }
  Close();
  // The vendor list opens on vendors.
  ASSERT_NE(Customise(FindReportCatalogEntry(52, 6, 0)), nullptr);
  EXPECT_EQ(CurrentReportRequest.reportMode, 2);
  Close();
}

// A choice made in a report's mode or order pop-up is the word its list
// reads: the rows follow it (before, the pop-ups wrote a word the item and
// audit lists never read).
TEST_F(CustomiseReportWindowTest, APopUpChoiceReachesTheReportsRows) {
  using reportlisttest::Make;
  ASSERT_TRUE(BeginUpdate());
  const auto makeItem = [](const char* number, const char* name, bool sold) {
    return Make(kRecordTypeItem, kKindItemRecord, item::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, item::kNumber, number, item::kTextLength);
      PutFieldText(r, item::kName, name, item::kTextLength);
      PutField<std::int16_t>(r, sold ? item::kSold : item::kBought, 1);
      PutField<std::int16_t>(r, item::kInventoried, sold ? 0 : 1);
      PutField<double>(r, item::kOnHand, sold ? 0 : 5);
    });
  };
  const auto audit = [](std::int16_t kind, DayNumber day, std::int32_t user) {
    return Make(kRecordTypeAudit, kind, 72, [&](std::uint8_t* r) {
      PutField<DayNumber>(r, 16, day);
      PutField<std::int32_t>(r, 24, user);
    });
  };
  const std::int32_t widget = makeItem("A-100", "Zeta widget", false);
  const std::int32_t service = makeItem("B-200", "Alpha service", true);
  const std::int32_t saleChange = audit(212, TodayDayNumber - 2, 2);
  const std::int32_t cardChange = audit(213, TodayDayNumber - 1, 1);
  EndUpdate();
  RegisterReportMasterLists();
  struct Choice {
    std::int32_t field, item;
  };
  struct Case {
    const char* what;
    std::int32_t report, group;
    std::int16_t list;
    std::vector<Choice> choices;
    std::vector<std::int32_t> rows;
  };
  const Case cases[] = {
      {"items sold", 54, 5, 352, {{170, 1}}, {service}},
      {"items bought", 54, 5, 352, {{170, 0}}, {widget}},
      {"every item by name", 54, 5, 352, {{170, 3}, {523, 1}}, {service, widget}},
      {"every item by number", 54, 5, 352, {{170, 3}, {523, 0}}, {widget, service}},
      {"sale changes", 72, 1, 449, {{193, 1}}, {saleChange}},
      {"card changes", 72, 1, 449, {{193, 2}}, {cardChange}},
      {"every change by date", 72, 1, 449, {{193, 0}, {523, 0}}, {saleChange, cardChange}},
      {"every change by user", 72, 1, 449, {{193, 0}, {523, 1}}, {cardChange, saleChange}},
  };
  for (const Case& c : cases) {
    CustomiseReportWindow* window = Customise(FindReportCatalogEntry(c.report, c.group, 0));
    ASSERT_NE(window, nullptr) << c.what;
    for (const Choice& choice : c.choices) ASSERT_TRUE(window->ChooseItem(choice.field, choice.item)) << c.what;
    CurrentReportRequest.fromDate = TodayDayNumber - 30;
    CurrentReportRequest.toDate = TodayDayNumber;
    EXPECT_EQ(reportlisttest::Built(c.list), c.rows) << c.what;
    FreeRecordList(c.list);
    Close();
  }
}

// The wrong tax amounts (report 158 over list 414) show the side they list
// in field 178 and take another side from it, under the "Show:" label.
TEST_F(CustomiseReportWindowTest, TheWrongTaxAmountsTakeTheirSideFromTheirPopUp) {
  const std::int32_t entry = FindReportCatalogEntry(158, kHiddenReportGroup, 2);
  ASSERT_GE(entry, 0);
  CustomiseReportWindow* window = Customise(entry);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Enabled(178));
  EXPECT_EQ(window->PopupList(178), 9133);
  CurrentReportRequest.reportChoice5 = 0;
  ASSERT_TRUE(window->ChooseItem(178, 0));
  EXPECT_STREQ(window->FieldText(178).c_str(), "Tax Collected on Sales");
  ASSERT_TRUE(window->ChooseItem(178, 1));
  EXPECT_EQ(CurrentReportRequest.reportChoice5, 1);
  EXPECT_STREQ(window->FieldText(178).c_str(), "Tax Paid on Purchases");
  Close();
  // Another report's window has no side pop-up.
  ASSERT_NE(Customise(FindReportCatalogEntry(19, 3, 0)), nullptr);
  EXPECT_FALSE(Enabled(178));
}

// The payroll category reports show the category type they take in field 84
// and take another from it; the paycheck lines' categories chosen go when
// the type changes, and stay when another choice names the same type.
TEST_F(CustomiseReportWindowTest, TheCategoryReportsTakeTheirCategoryTypeFromTheirPopUp) {
  void* catalogue = GetResource(MakeResType("RInd"), 9002);  // the catalogue with the payroll group
  ASSERT_NE(catalogue, nullptr);
  AdoptReportCatalog(catalogue, GetHandleSize(catalogue));
  ReleaseResource(catalogue);
  struct Case {
    std::int32_t report;
    std::int16_t list;
    std::int32_t item;
    const char* shown;
  } cases[] = {{162, 9153, 0, "Deductions"}, {162, 9153, 3, "Contributions"},
               {164, 9149, 0, "All Types"},  {164, 9149, 2, "Expenses"}};
  for (const Case& c : cases) {
    CustomiseReportWindow* window = Customise(FindReportCatalogEntry(c.report, 7, 0));
    ASSERT_NE(window, nullptr) << c.report;
    EXPECT_TRUE(Enabled(84)) << c.report;
    EXPECT_EQ(window->PopupList(84), c.list) << c.report;
    ASSERT_TRUE(window->ChooseItem(84, c.item)) << c.report;
    EXPECT_EQ(CurrentReportRequest.reportChoice2, c.item) << c.report;
    EXPECT_STREQ(window->FieldText(84).c_str(), c.shown) << c.report;
    Close();
  }
  CustomiseReportWindow* window = Customise(FindReportCatalogEntry(162, 7, 0));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->ChooseItem(84, 2));
  CurrentReportRequest.filterSlots[0] = {41};
  ASSERT_TRUE(window->ChooseItem(84, 4));  // taxes again
  EXPECT_EQ(CurrentReportRequest.filterSlots[0], std::vector<std::int32_t>{41});
  ASSERT_TRUE(window->ChooseItem(84, 0));
  EXPECT_TRUE(CurrentReportRequest.filterSlots[0].empty());
  Close();
  ASSERT_NE(Customise(Ledger()), nullptr);
  EXPECT_FALSE(Enabled(84));
}

// The aging reports age and the balance sheet stands as of their one date,
// and its label says so; the ledger's range keeps "Dated from:".
TEST_F(CustomiseReportWindowTest, TheAgingReportsLabelTheirDateAsOf) {
  struct Case {
    std::int32_t index;
    std::int16_t caption;
  };
  for (const Case& c : {Case{FindReportCatalogEntry(130, 3, 0), 42}, Case{FindReportCatalogEntry(132, 4, 0), 42},
                        Case{FindReportCatalogEntry(kBalanceSheetReportId, 1, 0), 42}, Case{Ledger(), 38}}) {
    ASSERT_GE(c.index, 0);
    ASSERT_NE(Customise(c.index), nullptr);
    EXPECT_TRUE(Enabled(108)) << c.index;
    EXPECT_EQ(CurrentSlot()->items[9].id, c.caption) << c.index;
    Close();
  }
  EXPECT_STREQ(GetIndString(64, 42).c_str(), "As of:");
  EXPECT_STREQ(GetIndString(64, 38).c_str(), "Dated from:");
}

// The recurring sales and purchases open on their side; the side pop-up
// captions the layout choice beside it and the layout list follows it.
TEST_F(CustomiseReportWindowTest, TheRecurringReportsCaptionTheirLayoutChoiceByTheirSide) {
  struct Case {
    std::int32_t subKey, group, mode;
    const char* side;
    std::int16_t caption;
    std::int16_t layouts;
  };
  for (const Case& c : {Case{0, 3, 1, "Sales", 70, 594}, Case{1, 4, 2, "Purchases", 71, 595}}) {
    CustomiseReportWindow* window = Customise(FindReportCatalogEntry(19, c.group, c.subKey));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CurrentReportRequest.reportMode, c.mode);
    EXPECT_STREQ(window->FieldText(177).c_str(), c.side);
    EXPECT_EQ(CurrentSlot()->items[24].id, c.caption);
    EXPECT_TRUE(Enabled(154));
    EXPECT_FALSE(Enabled(155));
    EXPECT_EQ(window->PopupList(154), c.layouts);
    EXPECT_STREQ(window->FieldText(154).c_str(), "All Layouts");
    ASSERT_TRUE(window->ChooseItem(154, 2));
    EXPECT_EQ(CurrentReportRequest.yearChoice, 2);
    EXPECT_STREQ(window->FieldText(154).c_str(), "Item");
    // Both sides: the plain caption and the list of both.
    ASSERT_TRUE(window->ChooseItem(177, 0));
    EXPECT_EQ(CurrentSlot()->items[24].id, 99);
    EXPECT_EQ(window->PopupList(154), 616);
    EXPECT_STREQ(GetIndString(64, 99).c_str(), "Layout:");
    Close();
  }
}

TEST_F(CustomiseReportWindowTest, DisplayKeepsTheOptionsAndRunsThePreview) {
  PostBooks();
  CustomiseReportWindow* window = Customise(Ledger());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->SelectPage(2));
  const std::int32_t zero = CurrentReportRequest.includeZeroRows;
  window->ToggleCheckBox(502);
  window->ToggleCheckBox(508);
  window->OnItemHit(FindChildWindowById(kCustomiseDisplayButton, CurrentWindow));
  Pump();
  EXPECT_EQ(FindWindowSlot(kCustomiseReportKind), -1);
  ASSERT_NE(FindWindowSlot(kReportPreviewKind), -1);
  EXPECT_EQ(PreviewReport, Ledger());
  EXPECT_EQ(ContextRequest(0).includeZeroRows, zero == 0 ? 1 : 0);
  EXPECT_EQ(PreviousRequest.includeZeroRows, zero == 0 ? 1 : 0);
  EXPECT_TRUE(RecentReports.Contains(Ledger()));

  // Opening again shows what was kept, and a cleared box takes it out of
  // the menu when the report runs.
  window = Customise(Ledger());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->KeepInRecentReports());
  window->ToggleCheckBox(508);
  window->OnItemHit(FindChildWindowById(kCustomiseDisplayButton, CurrentWindow));
  Pump();
  EXPECT_FALSE(RecentReports.Contains(Ledger()));
}

TEST_F(CustomiseReportWindowTest, RecordsNoLongerThereLeaveTheSelection) {
  ASSERT_NE(Customise(Ledger()), nullptr);
  CurrentReportRequest.filterSlots[0] = {99999};
  SaveContextRequest();
  Close();
  CustomiseReportWindow* window = Customise(Ledger());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(CurrentReportRequest.filterSlots[0].empty());
  EXPECT_STREQ(window->FieldText(16).c_str(), "(All)");
}

TEST_F(CustomiseReportWindowTest, CancelClosesWithoutKeepingTheOptionsInTheContext) {
  CustomiseReportWindow* window = Customise(Ledger());
  ASSERT_NE(window, nullptr);
  const ReportRequest kept = ContextRequest(0);
  ASSERT_TRUE(window->StoreField(114, "77"));
  window->OnItemHit(FindChildWindowById(kCustomiseCancelButton, CurrentWindow));
  Pump();
  EXPECT_EQ(FindWindowSlot(kCustomiseReportKind), -1);
  EXPECT_EQ(ContextRequest(0), kept);
}

// Catalogue reports customised at random, saved, and read back into the
// other context give the same request and kept options.
TEST_F(CustomiseReportWindowTest, CustomisedReportsReadBackFromTheirFiles) {
  TempFolder folder;
  std::mt19937 random(20261216);
  const std::int32_t reports = CountListedReports();
  ASSERT_GT(reports, 0);
  const std::int32_t boxes[] = {500, 502, 503, 504, 505, 506, 507, 509, 510};
  int customised = 0;
  for (int round = 0; round < 12; ++round) {
    const std::int32_t report = static_cast<std::int32_t>(random() % static_cast<unsigned>(reports));
    if (GetReportDescriptionFlag(report) != 1) continue;
    SCOPED_TRACE(GetReportCatalogName(report).c_str());
    CustomiseReportWindow* window = Customise(report);
    if (window == nullptr) {
      ProgramFailureFlag = 0;
      continue;
    }
    ASSERT_TRUE(window->SelectPage(2));
    for (std::int32_t box : boxes) {
      if (random() % 2 == 0) window->ToggleCheckBox(box);
    }
    ASSERT_TRUE(window->SelectPage(0));
    ASSERT_TRUE(window->StoreField(139, sys::CString(std::string(random() % 300, 'a' + round).c_str())));
    ASSERT_TRUE(window->StoreField(113, random() % 2 == 0 ? "BQ" : ""));
    // Options the checks refuse are kept in the context all the same.
    if (!window->CheckBeforeRun()) {
      ProgramFailureFlag = 0;
      SaveContextRequest();
    }
    Close();
    ++customised;
    const std::string path = folder.Path() + "/r" + std::to_string(round) + ".rpt";
    ASSERT_EQ(SaveCustomReportAt(0, path, "customised"), 0);
    ASSERT_EQ(LoadCustomReportAt(1, path), kCustomReportRead);
    EXPECT_EQ(ContextRequest(1), ContextRequest(0));
    const SavedReportOptions& saved = *CustomiseKeptOptions(0);
    const SavedReportOptions& read = *CustomiseKeptOptions(1);
    EXPECT_EQ(read.longText, saved.longText);
    EXPECT_EQ(read.checkOption505, saved.checkOption505);
    EXPECT_EQ(read.checkOption507, saved.checkOption507);
    EXPECT_EQ(read.checkOption510, saved.checkOption510);
  }
  EXPECT_GT(customised, 6);
}

}  // namespace

namespace {

// The date and the amount of each ledger line that has both.
struct DatedAmount {
  std::string date;
  std::string amount;
};
std::vector<DatedAmount> DatedAmounts(const std::vector<std::string>& lines) {
  std::vector<DatedAmount> found;
  for (const std::string& line : lines) {
    const std::size_t slash = line.find('/');
    const std::size_t last = line.find_last_of(' ');
    if (slash == std::string::npos || slash < 2 || last == std::string::npos || last + 1 >= line.size()) continue;
    const std::size_t start = line.find_last_of(' ', slash) + 1;
    const std::size_t end = line.find(' ', slash);
    if (end == std::string::npos || end > last) continue;
    found.push_back({line.substr(start, end - start), line.substr(last + 1)});
  }
  return found;
}

}  // namespace

// The columns page: the ledger's columns are listed by name; hiding the
// memo and the credits and moving the debits first makes the run print each
// debit line's amount, right in its column, before its date, and Cancel puts
// the columns back.
TEST_F(CustomiseReportWindowTest, HiddenAndMovedColumnsReachTheRun) {
  PostBooks();
  ASSERT_TRUE(PrepareReportRun(Ledger(), kReportListKind));
  const std::vector<std::string> plain = RenderReportLines();
  ASSERT_TRUE(PrepareReportRun(Ledger(), kReportListKind));
  const std::vector<std::string> plainBody = RenderReportBodyLines();
  // The debit lines: those whose amount ends where the Debit heading ends.
  std::size_t debitEnd = 0;
  for (const std::string& line : plain) {
    if (line.find("Debit") != std::string::npos && line.find("Credit") != std::string::npos)
      debitEnd = line.find("Debit") + 5;
  }
  ASSERT_GT(debitEnd, 0u);
  std::vector<std::string> debitLines;
  for (const std::string& line : plain) {
    if (line.size() == debitEnd) debitLines.push_back(line);
  }
  const std::vector<DatedAmount> wanted = DatedAmounts(debitLines);
  ASSERT_FALSE(wanted.empty());

  CustomiseReportWindow* window = Customise(Ledger());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->SelectPage(1));
  EXPECT_EQ(window->CurrentPage(), kCustomiseColumnsPage);
  for (std::int32_t id : {kColumnsList, kPrintedColumnsList, kShowHideColumnButton, kMoveColumnUpButton})
    EXPECT_TRUE(ChildShown(id)) << id;
  win::HWND list = FindChildWindowById(kColumnsList, CurrentWindow);
  ASSERT_EQ(win::SendMessage(list, win::LB_GETCOUNT, 0, 0), 4);
  char row[64] = {};
  win::SendMessage(list, win::LB_GETTEXT, 1, reinterpret_cast<win::LPARAM>(row));
  EXPECT_STREQ(row, "[X]  Memo");
  window->ToggleColumn(1);
  window->ToggleColumn(3);
  window->MoveColumn(2, -1);
  window->MoveColumn(1, -1);
  win::HWND printed = FindChildWindowById(kPrintedColumnsList, CurrentWindow);
  ASSERT_EQ(win::SendMessage(printed, win::LB_GETCOUNT, 0, 0), 2);
  win::SendMessage(printed, win::LB_GETTEXT, 0, reinterpret_cast<win::LPARAM>(row));
  EXPECT_STREQ(row, "Debit");
  window_test::Pump();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[CurrentWindow].hwnd,
                                          window_test::PicturePath("customise_report_columns.png").c_str()));
  ASSERT_TRUE(window->SelectPage(0));
  EXPECT_FALSE(ChildShown(kColumnsList));
  window->OnItemHit(FindChildWindowById(kCustomiseDisplayButton, CurrentWindow));
  Pump();
  ASSERT_EQ(FindWindowSlot(kCustomiseReportKind), -1);

  ASSERT_TRUE(PrepareReportRun(Ledger(), kReportListKind));
  const std::vector<std::string> arranged = RenderReportBodyLines();
  const std::int32_t amountWidth = ContextColumnsOf(0)[0].width;
  // The columns start at the report's left margin, where the date stood in
  // the body (the page tops above it name the dates too).
  std::size_t margin = 0;
  for (const std::string& line : plainBody) {
    if (line.find(wanted.front().date) != std::string::npos) {
      margin = line.find(wanted.front().date);
      break;
    }
  }
  std::vector<std::string> details;
  for (const DatedAmount& d : wanted) {
    std::string line(margin + static_cast<std::size_t>(amountWidth) - d.amount.size(), ' ');
    details.push_back(line + d.amount + " " + d.date);
  }
  std::vector<std::string> got;
  for (const std::string& line : arranged) {
    if (line.find('/') != std::string::npos && line.find_first_not_of(' ') < margin + amountWidth) got.push_back(line);
  }
  EXPECT_EQ(got, details);
  for (const std::string& line : RenderReportLines()) EXPECT_EQ(line.find("  Memo"), std::string::npos);

  // Cancel leaves the columns as the window found them.
  window = Customise(Ledger());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->SelectPage(1));
  window->SelectAllColumns();
  EXPECT_TRUE(window->ColumnsChanged());
  window->OnItemHit(FindChildWindowById(kCustomiseCancelButton, CurrentWindow));
  Pump();
  EXPECT_EQ(ContextColumnsOf(0)[2].visible, 0) << "the memo stays hidden";
}

TEST_F(CustomiseReportWindowTest, TheEditMenusSelectAllTicksThenClearsEveryColumnOnTheColumnsPage) {
  CustomiseReportWindow* window = Customise(Ledger());
  ASSERT_NE(window, nullptr);
  const auto shown = [] {
    std::vector<std::int16_t> visible;
    for (const ReportColumn& column : ContextColumnsOf(0)) {
      if (column.fieldId != 0) visible.push_back(column.visible);
    }
    return visible;
  };
  const std::vector<std::int16_t> opened = shown();
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(window->OnSelectAll(0), 1);  // the dates page: the columns stay
  EXPECT_EQ(shown(), opened);
  ASSERT_TRUE(window->SelectPage(1));
  window->OnSelectAll(0);
  EXPECT_EQ(shown(), std::vector<std::int16_t>(opened.size(), 1));
  window->OnSelectAll(1);  // the window activated: nothing changes
  EXPECT_EQ(shown(), std::vector<std::int16_t>(opened.size(), 1));
  window->OnSelectAll(0);
  EXPECT_EQ(shown(), std::vector<std::int16_t>(opened.size(), 0));
  Close();
}

// The pop-ups as the program's main loop hands keys over: Tab reaches
// the period pop-ups of the profit and loss, the focused one alone drawn
// with its focus frame two pixels outside it; Space and F4 drop its list,
// Down from the list's top and Return choose, Escape chooses nothing.
TEST_F(CustomiseReportWindowTest, TheFocusedPopUpIsFramedAndDropsItsListFromTheKeyboard) {
  ASSERT_NE(Customise(FindReportCatalogEntry(8, 1, 0)), nullptr);
  ASSERT_EQ(FieldType(*Field(103)), 3);
  ASSERT_TRUE(Enabled(103) && Enabled(104));
  CurrentReportRequest.firstPeriod = 2;
  CurrentReportRequest.lastPeriod = 4;
  auto press = [](const std::vector<win::UINT>& keys) {
    win::DWORD later = 0;
    for (const win::UINT key : keys) {
      win::headless::InjectKey(key, true, later);
      win::headless::InjectKey(key, false, later);
      later += 100;
    }
    window_test::PumpAsMainLoop();
    ProcessAppEvents();
    window_test::PumpAsMainLoop();
    CurrentWindow = FindWindowSlot(kCustomiseReportKind);
  };
  auto tabTo = [&](std::int32_t field) {
    for (int i = 0; i < 80 && CurrentSlot()->focusFieldId != field; ++i) press({win::VK_TAB});
    return CurrentSlot()->focusFieldId == field;
  };
  // The pixels of the ring two pixels outside the field.
  auto ring = [](std::int32_t id) {
    const win::RECT r = Field(id)->rect;
    std::vector<win::DWORD> pixels;
    for (int x = r.left - 2; x <= r.right + 1; ++x) {
      for (const int y : {r.top - 2, r.bottom + 1}) {
        pixels.push_back(win::headless::GetWindowPixel(CurrentSlot()->hwnd, win::POINT{x, y}));
      }
    }
    for (int y = r.top - 2; y <= r.bottom + 1; ++y) {
      for (const int x : {r.left - 2, r.right + 1}) {
        pixels.push_back(win::headless::GetWindowPixel(CurrentSlot()->hwnd, win::POINT{x, y}));
      }
    }
    return pixels;
  };
  press({});
  const std::vector<win::DWORD> plain103 = ring(103);
  const std::vector<win::DWORD> plain104 = ring(104);
  ASSERT_TRUE(tabTo(103));
  EXPECT_NE(ring(103), plain103) << "the focused pop-up is framed";
  EXPECT_EQ(ring(104), plain104);
  ASSERT_TRUE(tabTo(104));
  EXPECT_EQ(ring(103), plain103) << "the frame goes with the focus";
  EXPECT_NE(ring(104), plain104);
  // Drawn again whole, the frame shows once, around the focused pop-up.
  win::InvalidateRect(CurrentSlot()->hwnd, nullptr, 1);
  press({});
  EXPECT_EQ(ring(103), plain103);
  EXPECT_NE(ring(104), plain104);
  EXPECT_EQ(CurrentReportRequest.firstPeriod, 2) << "Tab drops nothing";
  EXPECT_EQ(CurrentReportRequest.lastPeriod, 4);

  struct Case {
    std::int32_t field;
    win::UINT key;
    std::int32_t item, first, last;  // the list's item chosen, from 0
  } cases[] = {
      {104, win::VK_SPACE, 4, 2, 5},
      {103, win::VK_F4, 2, 3, 5},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(tabTo(c.field)) << c.key;
    std::vector<win::UINT> keys{c.key, win::VK_HOME};
    keys.insert(keys.end(), static_cast<std::size_t>(c.item), win::VK_DOWN);
    keys.push_back(win::VK_RETURN);
    press(keys);
    EXPECT_EQ(CurrentReportRequest.firstPeriod, c.first) << c.key;
    EXPECT_EQ(CurrentReportRequest.lastPeriod, c.last) << c.key;
  }
  press({win::VK_SPACE, win::VK_DOWN, win::VK_ESCAPE});
  EXPECT_EQ(CurrentReportRequest.firstPeriod, 3) << "Escape chooses nothing";
  EXPECT_NE(FindWindowSlot(kCustomiseReportKind), -1) << "Escape closed the list, not the window";
  Close();
}

// The statements' "Show:" pop-up names the basis of their figures and
// switches between the accrual and the cash basis.
TEST_F(CustomiseReportWindowTest, TheStatementsShowPopUpNamesAndSwitchesTheBasis) {
  for (const std::int32_t report : {5, 8}) {
    CustomiseReportWindow* window = Customise(FindReportCatalogEntry(report, 1, 0));
    ASSERT_NE(window, nullptr) << report;
    ASSERT_TRUE(Enabled(171)) << report;
    EXPECT_EQ(window->PopupList(171), 9117);
    CurrentReportRequest.reportMode = 0;
    EXPECT_EQ(std::string(window->FieldText(171).c_str()), "Accrual basis") << report;
    ASSERT_TRUE(window->ChooseItem(171, 1)) << report;
    EXPECT_EQ(CurrentReportRequest.reportMode, 1);
    EXPECT_EQ(std::string(window->FieldText(171).c_str()), "Cash basis") << report;
    Close();
  }
}

// A ledger account selection holding a wildcard is a pattern: the run
// takes the accounts whose numbers match it, as choosing those accounts
// one by one would; two many-character wildcards are refused.
TEST_F(CustomiseReportWindowTest, AnAccountPatternChoosesTheAccountsItMatches) {
  PostBooks();
  CustomiseReportWindow* window = Customise(Ledger());
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->StoreField(16, "1*0*"));
  EXPECT_EQ(ProgramFailureFlag, 1);
  ProgramFailureFlag = 0;
  EXPECT_EQ(CurrentReportRequest.textFilterPattern, 0);
  CurrentReportRequest.filterSlots[0] = {1};
  ASSERT_TRUE(window->StoreField(16, "1-1?00"));
  EXPECT_EQ(CurrentReportRequest.textFilterPattern, 1);
  EXPECT_STREQ(CurrentReportRequest.patternText, "1-1?00");
  EXPECT_TRUE(CurrentReportRequest.filterSlots[0].empty()) << "a pattern empties the slot";
  EXPECT_STREQ(window->FieldText(16).c_str(), "1-1?00");
  ASSERT_TRUE(window->StoreField(16, sys::CString(("1" + std::string(60, '?')).c_str())));
  EXPECT_EQ(std::string(CurrentReportRequest.patternText), "1" + std::string(38, '?')) << "bounded and ended";
  ASSERT_TRUE(window->StoreField(16, "1*"));
  EXPECT_STREQ(CurrentReportRequest.patternText, "1*");
  window->OnItemHit(FindChildWindowById(kCustomiseDisplayButton, CurrentWindow));
  Pump();
  ASSERT_TRUE(PrepareReportRun(Ledger(), kReportListKind));
  ASSERT_EQ(CurrentReportRequest.textFilterPattern, 1) << "the pattern is kept for the run";
  const std::vector<std::string> byPattern = RenderReportLines();

  // The same accounts chosen apart: those whose number begins with 1.
  std::vector<std::int32_t> assets;
  for (std::int32_t id : AccountIdsByNumber()) {
    if (Account_GetNumberText(id, false).c_str()[0] == '1') assets.push_back(id);
  }
  ASSERT_FALSE(assets.empty());
  ASSERT_TRUE(PrepareReportRun(Ledger(), kReportListKind));
  CurrentReportRequest.textFilterPattern = 0;
  CurrentReportRequest.filterSlots[0] = assets;
  EXPECT_EQ(RenderReportLines(), byPattern);
  EXPECT_GT(byPattern.size(), 2u);
}

// An entry of custom list index (0 to 14).
static std::int32_t MakeCustomListEntry(std::int32_t index, const char* name) {
  EXPECT_TRUE(BeginUpdate());
  std::int32_t id = 0;
  NewRecord(kRecordTypeListEntry, static_cast<std::int16_t>(kCustomListFirstEntryKind + index), &id);
  std::uint8_t* record = UseRecordAtLeast(kRecordTypeListEntry, id, kListEntryNameOffset + kCustomListEntryNameBytes);
  PutFieldText(record, kListEntryNameOffset, name, kCustomListEntryNameBytes);
  ReleaseRecord(kRecordTypeListEntry, id);
  EndUpdate();
  return id;
}

// The first catalogue entry of the report id.
static std::int32_t CatalogEntryOf(std::int32_t reportId) {
  for (std::int32_t i = 0; i < CountReportCatalog(); ++i) {
    if (GetReportCatalogId(i) == reportId) return i;
  }
  return -1;
}

TEST_F(CustomiseReportWindowTest, CustomListEntriesAreTypedFromTheReportsListsAndCleared) {
  const std::int32_t red = MakeCustomListEntry(0, "Red");
  const std::int32_t large = MakeCustomListEntry(1, "Large");
  const std::int32_t retail = MakeCustomListEntry(3, "Retail");
  CustomiseReportWindow* window = Customise(CatalogEntryOf(23));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Enabled(55) && Enabled(58) && Enabled(61)) << "the item analysis offers its custom lists";
  struct Step {
    std::int32_t field;
    const char* typed;
    bool accepted;
    std::int32_t entries[3];
  };
  const Step steps[] = {
      {55, "Red", true, {red, 0, 0}},
      {58, " Large ", true, {red, large, 0}},
      {61, "Large", false, {red, large, 0}},  // an entry of another list
      {55, "Retail", false, {red, large, 0}},  // a customers' entry
      {55, "", true, {0, large, 0}},
  };
  for (const Step& step : steps) {
    ProgramFailureFlag = 0;
    CurrentSlot()->windowFlags |= kWindowEditTextChanged;  // typed over the entry shown
    EXPECT_EQ(window->StoreField(step.field, step.typed), step.accepted) << step.typed;
    EXPECT_EQ(ProgramFailureFlag != 0, !step.accepted) << step.typed;
    for (int n = 0; n < 3; ++n) EXPECT_EQ(CurrentReportRequest.customListEntries[n], step.entries[n]) << step.typed;
    // A refused text opens the look-up list on it; it is closed here.
    while (FindWindowSlot(kLookupListKind) >= 0) DisposeAppWindow(FindWindowSlot(kLookupListKind));
    CurrentWindow = FindWindowSlot(kCustomiseReportKind);
  }
  ProgramFailureFlag = 0;
  EXPECT_STREQ(window->FieldText(58).c_str(), "Large");
  EXPECT_STREQ(window->FieldText(55).c_str(), "");
  // The lists' labels: a list without a name goes by its default name (it
  // read " :"), a named one by its name.
  ASSERT_EQ(GetCompanyLong(432), 0);
  const char* unnamed[] = {"Custom List 1:", "Custom List 2:", "Custom List 3:"};
  for (int n = 0; n < 3; ++n) EXPECT_STREQ(window->FieldText(63 + n).c_str(), unnamed[n]);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(432, 824, SetType2Text(2, kRecordTypeSystem, GetCompanyInfoRecord(), 0, "Sizes"));
  EndUpdate();
  EXPECT_STREQ(window->FieldText(64).c_str(), "Sizes:");
  EXPECT_STREQ(window->FieldText(63).c_str(), "Custom List 1:");

  // The customers' analysis of the same list chooses from the customers'
  // lists.
  ASSERT_EQ(LayoutListNumber, 345);
  CurrentReportRequest.reportId = 26;
  CurrentReportRequest.cardKind = 0;
  EXPECT_EQ(window->CustomListIndex(0), 3);
  EXPECT_EQ(window->CustomListIndex(2), 5);
  ASSERT_TRUE(window->StoreField(55, "Retail"));
  EXPECT_EQ(CurrentReportRequest.customListEntries[0], retail);
  CurrentSlot()->windowFlags |= kWindowEditTextChanged;
  EXPECT_FALSE(window->StoreField(55, "Red")) << "an items' entry";
  ProgramFailureFlag = 0;
  CurrentReportRequest.cardKind = 7;
  EXPECT_EQ(window->CustomListIndex(1), 1) << "no such card kind: the first lists";
}

TEST(CustomiseReportRules, CardKindForLookupByList) {
  EXPECT_EQ(CardKindForLookup(345, 8, 0), 3) << "employees whatever the card kind";
  EXPECT_EQ(CardKindForLookup(345, 5, 1), 2);
  EXPECT_EQ(CardKindForLookup(363, 0, 0), 3);
  EXPECT_EQ(CardKindForLookup(344, 0, 0), 1);
}

// A record with its kind word, filled by the caller.
static std::int32_t MakeRecord(std::int16_t type, std::int16_t kind, std::int32_t size,
                               const std::function<void(std::uint8_t*)>& fill) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  std::uint8_t* r = UseRecordAtLeast(type, id, size);
  PutField<std::int16_t>(r, 12, kind);
  fill(r);
  MarkRecordChanged(type * 525, id);
  ReleaseRecord(type, id);
  return id;
}

// A customer (side 0) or vendor (side 1) with a sale or purchase of each
// status given, numbered by it and dated five days before today.
static std::int32_t MakeCardWithDocuments(std::int32_t side, const char* name,
                                          std::initializer_list<std::int16_t> statuses) {
  EXPECT_TRUE(BeginUpdate());
  const std::int16_t kind = side == 1 ? card::kVendor : card::kCustomer;
  const std::int32_t card = MakeRecord(kRecordTypeCard, kind, card::kSize, [&](std::uint8_t* r) {
    PutField<std::int16_t>(r, card::kType, kind);
    PutFieldText(r, card::kName, name, card::kCompanyNameLength);
    PutFieldText(r, card::kSortName, name, card::kSortNameLength);
  });
  for (const std::int16_t status : statuses) {
    const std::string number = "0000000" + std::to_string(status);
    MakeRecord(kRecordTypeDocument, static_cast<std::int16_t>(22 + side), sale::kSize, [&](std::uint8_t* r) {
      std::int32_t year = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(TodayDayNumber - 5, false, &year, &period);
      PutField<std::int32_t>(r, sale::kCard, card);
      PutField<std::int16_t>(r, sale::kStatus, status);
      PutField<DayNumber>(r, sale::kDate, TodayDayNumber - 5);
      PutField<std::int16_t>(r, sale::kYearIndex, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, sale::kPeriod, period);
      PutField<std::int16_t>(r, sale::kSourceKind, static_cast<std::int16_t>(26 + side));
      PutField<std::int16_t>(r, sale::kReceiptCode, 2);
      PutFieldText(r, sale::kNumber, number.c_str(), sale::kNumberLength);
      PutField<double>(r, sale::kSubtotal, side == 1 ? -100.0 : 100.0);
    });
  }
  EndUpdate();
  return card;
}

// The document numbers (the statuses they were made with) a report's lines
// show.
static std::string ListedStatuses(const std::vector<std::string>& lines) {
  std::string statuses;
  for (const std::string& line : lines) {
    const std::size_t at = line.find("0000000");
    if (at != std::string::npos && at + 7 < line.size()) statuses += line[at + 7];
  }
  return statuses;
}

// The open sales and purchases start on open documents and orders both;
// their own pop-up (157, the side's list) sets the second choice, the
// report mode follows it and the report lists the documents it names.
TEST_F(CustomiseReportWindowTest, TheOpenDocumentsChoiceSetsTheModeAndTheRowsFollow) {
  RegisterReportDocumentLists();
  MakeCardWithDocuments(0, "Acme Stores", {1, 2, 3});
  MakeCardWithDocuments(1, "Bolt Supply", {1, 2, 3});
  struct Side {
    std::int32_t reportId;
    std::int16_t strings;
    const char* both;
  };
  struct Case {
    std::int32_t choice;
    const char* statuses;  // of the documents listed: 1 orders, 2 open
  };
  const Case cases[] = {{0, "2"}, {2, "12"}, {1, "1"}};
  for (const Side& side : {Side{219, 598, "Open Invoices and Orders"}, Side{153, 599, "Open Bills and Orders"}}) {
    const std::int32_t entry = CatalogEntryOf(side.reportId);
    CustomiseReportWindow* window = Customise(entry);
    ASSERT_NE(window, nullptr) << side.reportId;
    EXPECT_TRUE(Enabled(157));
    EXPECT_FALSE(Enabled(156)) << "the status pop-up of the other registers";
    EXPECT_EQ(window->PopupList(157), side.strings);
    EXPECT_EQ(CurrentReportRequest.reportChoice2, 2);
    EXPECT_STREQ(window->FieldText(157).c_str(), side.both);
    for (const Case& c : cases) {
      ASSERT_TRUE(window->ChooseItem(157, c.choice));
      EXPECT_EQ(CurrentReportRequest.reportChoice2, c.choice);
      EXPECT_STREQ(window->FieldText(157).c_str(), GetIndString(side.strings, static_cast<std::int16_t>(c.choice + 1)).c_str());
      EXPECT_EQ(ListedStatuses(RenderReportLinesOf(entry)), c.statuses) << side.reportId << " choice " << c.choice;
    }
    Close();
    // Set up again after running, the report keeps its last choice.
    KeepReportOptions();
    ASSERT_TRUE(PrepareReportRun(entry, 0));
    EXPECT_EQ(CurrentReportRequest.reportChoice2, 1);
    EXPECT_EQ(ListedStatuses(RenderReportLinesOf(entry)), "1");
  }
}

// The second choice is one word of the request: what the open documents
// pop-up chooses is what the report fields grouping by kind read and what
// a saved report keeps, and a saved choice comes back to the pop-up.
TEST_F(CustomiseReportWindowTest, TheSecondChoiceIsOneWordForThePopUpTheFieldsAndTheSavedFile) {
  const auto groupingNumber = [] {
    CurrentReportRequest.altLabels = 1;
    CurrentReportRequest.catalogueIndex = 0;
    char out[kReportValueSize] = {};
    ComputedFieldCallbackOf(26330)(0, out);
    std::int16_t v = 0;
    std::memcpy(&v, out, sizeof v);
    return v;
  };
  CustomiseReportWindow* window = Customise(CatalogEntryOf(219));
  ASSERT_NE(window, nullptr);
  for (std::int32_t choice : {1, 0, 2}) {
    ASSERT_TRUE(window->ChooseItem(157, choice));
    EXPECT_EQ(CurrentReportRequest.reportMode, DefaultModeForReportId(219, choice));
    EXPECT_EQ(groupingNumber(), choice + 1) << choice;
    EXPECT_EQ(OptionsFromRequest(CurrentReportRequest, {}).reportChoice2, choice);
  }
  SavedReportOptions saved = OptionsFromRequest(CurrentReportRequest, {});
  saved.reportChoice2 = 1;
  CurrentReportRequest = RequestFromOptions(saved, {}, CurrentReportRequest);
  EXPECT_EQ(groupingNumber(), 2);
  EXPECT_STREQ(window->FieldText(157).c_str(), GetIndString(598, 2).c_str());
}

// The card documents reports take the cards of their side: a vendor
// chosen for a purchases report stays through the option checks a run
// makes, a card of the other side goes.
TEST_F(CustomiseReportWindowTest, TheCardDocumentsReportsKeepTheCardsOfTheirSide) {
  const std::int32_t customer = MakeCardWithDocuments(0, "Acme Stores", {});
  const std::int32_t vendor = MakeCardWithDocuments(1, "Bolt Supply", {});
  struct Case {
    std::int32_t reportId;
    std::int32_t card;
    bool kept;
  };
  const Case cases[] = {{42, customer, true}, {42, vendor, false}, {136, vendor, true}, {136, customer, false},
                        {132, vendor, true},  {130, customer, true}, {153, vendor, true}, {219, customer, true},
                        {151, vendor, true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(PrepareReportRun(CatalogEntryOf(c.reportId), kReportListKind)) << c.reportId;
    CurrentReportRequest.filterSlots[0] = {c.card};
    std::int32_t field = 0;
    CheckReportOptions(&field, true);
    EXPECT_EQ(CurrentReportRequest.filterSlots[0].size(), c.kept ? 1u : 0u) << c.reportId << " card " << c.card;
    ProgramFailureFlag = 0;
  }
}

TEST(CustomiseReportRules, DefaultModeForReportId) {
  struct Case {
    std::int32_t reportId, choice, mode;
  };
  for (const Case& c : {Case{152, 0, 2}, Case{153, 0, 0}, Case{219, 1, 4}, Case{153, 2, 7}, Case{219, 3, 6},
                        Case{154, 1, 5}, Case{155, 0, 1}, Case{218, 1, 6}}) {
    EXPECT_EQ(DefaultModeForReportId(c.reportId, c.choice), c.mode) << c.reportId << " " << c.choice;
  }
}

// A change of the card kind empties the card selection and the custom-list
// entries, which belonged to the old kind; an edit in an entry starts
// again, on the identifiers when the new kind has no custom lists.
TEST_F(CustomiseReportWindowTest, AChangeOfCardKindEmptiesTheSelectionAndTheCustomListEntries) {
  const std::int32_t retail = MakeCustomListEntry(3, "Retail");
  CustomiseReportWindow* window = Customise(FindReportCatalogEntry(51, 6, 0));
  ASSERT_NE(window, nullptr);
  struct Step {
    std::int32_t kind;
    std::int32_t editing, editAfter;
    bool entriesOffered;
    std::int32_t firstList;
  };
  const Step steps[] = {
      {2, 58, 58, true, 6},     // vendors: the edit stays, on the vendors' second list
      {3, 0, 0, true, 9},       // employees, nothing in edit
      {1, 19, 19, true, 3},     // customers: the card selection starts again
      {0, 58, 113, false, 0},   // every card: no custom lists
  };
  for (const Step& step : steps) {
    ReportRequest& r = CurrentReportRequest;
    const std::int32_t before = r.reportMode;
    if (before == 1) {
      CurrentSlot()->windowFlags |= kWindowEditTextChanged;
      ASSERT_TRUE(window->StoreField(55, "Retail"));
      ASSERT_EQ(r.customListEntries[0], retail);
    }
    r.customListEntries[2] = retail;
    r.filterSlots[0] = {7};
    if (step.editing != 0) {
      ASSERT_TRUE(window->BeginEditField(step.editing) != 0) << step.editing;
    } else {
      window->CommitCurrentField(0);
    }
    ASSERT_TRUE(window->ChooseItem(101, step.kind));
    EXPECT_EQ(r.reportMode, step.kind);
    for (const std::int32_t entry : r.customListEntries) EXPECT_EQ(entry, 0) << step.kind;
    EXPECT_TRUE(r.filterSlots[0].empty()) << step.kind;
    EXPECT_EQ(CurrentSlot()->editFieldId, step.editAfter) << step.kind;
    for (const std::int32_t id : {55, 58, 61}) EXPECT_EQ(Enabled(id), step.entriesOffered) << id << " " << step.kind;
    if (step.entriesOffered) EXPECT_EQ(window->CustomListIndex(0), step.firstList);
    ProgramFailureFlag = 0;
  }
  Close();
}

// An entry unknown to the custom list opens the look-up list on the typed
// text (the program's Display List command, which the menu dispatch gives
// to the field); the entry chosen there is stored and the field shows it.
TEST_F(CustomiseReportWindowTest, AnEntryChosenInTheLookUpListIsStoredAndShown) {
  struct MenuDispatch {
    AppEventEnvironment saved = GetAppEventEnvironment();
    ~MenuDispatch() { SetAppEventEnvironment(saved); }
  } const restore;
  AppEventEnvironment environment = restore.saved;
  environment.doMenuCommand = [](std::int32_t command) {
    if (command == (203 << 16) + 16) ShowLookupListForCurrentField();
  };
  SetAppEventEnvironment(environment);
  MakeCustomListEntry(1, "Red");
  const std::int32_t rose = MakeCustomListEntry(1, "Rose");
  CustomiseReportWindow* window = Customise(CatalogEntryOf(23));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->BeginEditField(58) != 0);
  // Typed and left with Tab as the program's main loop takes the keys.
  win::headless::TypeText("Zzz");
  win::headless::PressKey(win::VK_TAB);
  for (int i = 0; i < 3; ++i) {
    window_test::PumpAsMainLoop();
    ProcessAppEvents();
  }
  const std::int32_t list = FindWindowSlot(kLookupListKind);
  ASSERT_NE(list, -1) << "the look-up list opened";
  EXPECT_EQ(CurrentLookupDescriptor().SourceKind(), kCustomiseReportKind);
  EXPECT_EQ(CurrentLookupDescriptor().DisplayList(), CustomListRecordList(1)) << "the second custom list's entries";
  CurrentWindow = list;
  auto* lookup = static_cast<LookupListWindow*>(GetKindController(kLookupListKind));
  ASSERT_TRUE(lookup->SelectRecord(rose));
  lookup->OnItemHit(FindChildWindowById(kLookupUseButton, list));
  Pump();
  EXPECT_EQ(FindWindowSlot(kLookupListKind), -1);
  CurrentWindow = FindWindowSlot(kCustomiseReportKind);
  EXPECT_EQ(CurrentReportRequest.customListEntries[1], rose);
  EXPECT_EQ(CurrentReportRequest.customListEntries[0], 0);
  ASSERT_TRUE(window->CommitCurrentField(1) != 0);
  EXPECT_EQ(CurrentReportRequest.customListEntries[1], rose);
  EXPECT_STREQ(window->FieldText(58).c_str(), "Rose");
  FreeLookupCache();
  Close();
}

TEST_F(CustomiseReportWindowTest, OneAccountOfTheCurrentYearTakesItsLastEntrysDate) {
  CustomiseReportWindow* window = Customise(Ledger());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(BeginUpdate());
  std::vector<std::int32_t> accounts(2);
  for (std::int32_t& account : accounts) NewRecord(kRecordTypeAccount, kKindAccount, &account);
  const std::int32_t used = accounts[1];
  // Two reconciled lines of the account: its last entry is the later.
  for (const DayNumber day : {DayNumberOf(2025, 2, 3), DayNumberOf(2025, 5, 9)}) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, kKindJournalLine, &id);
    std::uint8_t* line = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    PutField<std::int32_t>(line, journal::kAccount, used);
    PutField<std::int16_t>(line, journal::kReconciliation, 2);
    PutField<DayNumber>(line, journal::kValueO, day);
    MarkRecordChanged(kRecordTypeJournal * 525, id);
    ReleaseRecord(kRecordTypeJournal, id);
  }
  EndUpdate();
  ASSERT_EQ(FindAccountLastIndexDate(used), DayNumberOf(2025, 5, 9));
  ReportRequest& r = CurrentReportRequest;
  struct Case {
    std::vector<std::int32_t> chosen;
    std::int32_t year;
    DayNumber asOf;
  } cases[] = {
      {{used}, 1, FindAccountLastIndexDate(used)},  // one account, the current year
      {{used}, 0, 7},                               // the previous year: left as it was
      {{used, accounts.front()}, 1, 7},             // two accounts
      {{}, 1, 7},                                   // none
  };
  for (const Case& c : cases) {
    r.filterSlots[0] = c.chosen;
    r.asOfDate = 7;
    ASSERT_TRUE(window->ChooseItem(kAccountYearField, c.year));
    EXPECT_EQ(r.yearChoice, c.year);
    EXPECT_EQ(r.asOfDate, c.asOf) << c.chosen.size() << " accounts, year " << c.year;
  }
  r.filterSlots[0] = {accounts.front()};  // an account without such entries
  r.yearChoice = 1;
  window->UpdateAccountOptions(true, true);
  EXPECT_EQ(r.asOfDate, 0);
  Close();
}

TEST(ReportSendTo, CommandsAndChoicesNameTheirActions) {
  struct Case {
    std::int32_t command;
    std::int32_t action;
  } commands[] = {{23999, kSendToNothing}, {24000, kSendByMail}, {24001, kSendToPrinter}, {24002, kSendAsPdf},
                  {24003, kSendAsPdf},     {24004, kSendAsHtml}, {24007, kSendAsText},    {24008, kSendToSpreadsheet},
                  {24009, kSendToNothing}};
  for (const Case& c : commands) EXPECT_EQ(SendToActionOfCommand(c.command), c.action) << c.command;
  const std::int32_t choices[] = {kSendToSpreadsheet, kSendByMail, kSendToPrinter, kSendAsPdf,
                                  kSendAsHtml,        kSendAsTabs, kSendAsCommas,  kSendAsText};
  for (std::int32_t choice = 0; choice < 8; ++choice) EXPECT_EQ(SendToActionOfReportChoice(choice), choices[choice]);
  EXPECT_EQ(SendToActionOfReportChoice(8), kSendToWordProcessor);
  EXPECT_EQ(SendToActionOfReportChoice(9), kSendToNothing);
  EXPECT_EQ(SendToActionOfReportChoice(-1), kSendToNothing);
  const std::int32_t destinations[] = {kDestinationPdf, kDestinationHtml, kDestinationTabs,
                                       kDestinationCommas, kDestinationText, kDestinationSpreadsheet};
  for (std::int32_t action = kSendAsPdf; action <= kSendToSpreadsheet; ++action)
    EXPECT_EQ(ExportDestinationOfAction(action), destinations[action - kSendAsPdf]);
  EXPECT_EQ(ExportDestinationOfAction(kSendByMail), -1);
}

// A report sent by e-mail reaches an SMTP stand-in as a message with the
// report printed as its PDF attachment, whose text holds the report's lines;
// nothing is left in the temporary folder.
TEST_F(CustomiseReportWindowTest, AReportSentByMailArrivesAsAPdfAttachment) {
  PostBooks();
  TempFolder settings;
  TempFolder stubFolder;
  ScopedEnv registry("ZORV_REGISTRY_DIR", settings.Native("registry").c_str());
  ScopedEnv temporary("TMPDIR", settings.Path().c_str());
  StandIn stub("smtp_stub.py", {stubFolder.Path(), "plain"});
  const std::vector<std::string> words = stub.Words();
  ASSERT_EQ(words.size(), 2u) << "the stand-in did not start";
  for (const char* key : {kMailSettingsKey, "Software\\Zorv\\Internet"}) {
    sys::HKEY open = nullptr;
    ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, key, &open), 0);
    sys::RegCloseKey(open);
  }
  const auto set = [](const char* key, const char* name, const std::string& value) {
    ASSERT_TRUE(WriteRegistryValue(sys::HKEY_CURRENT_USER, key, name, sys::REG_SZ, value.c_str(),
                                   static_cast<sys::DWORD>(value.size())));
  };
  set(kMailSettingsKey, "Transport", "SMTP");
  set(kMailSettingsKey, "Server", "127.0.0.1:" + words[0]);
  set(kMailSettingsKey, "Sender", "books@harbour.example");
  set("Software\\Zorv\\Internet", "Plain To Local Test Server", "1");

  ASSERT_TRUE(PrepareReportRun(Ledger(), kReportListKind));
  const std::vector<std::string> lines = RenderReportLines();
  ASSERT_TRUE(MailReport(Ledger(), kReportListKind, "ada@example.com", "The ledger")) << ProgramFailureFlag;
  const std::string got = RunPython(R"(
import email, email.policy, subprocess, sys
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
print(m['subject'], '|', m['to'])
parts = list(m.iter_attachments())
print(len(parts), parts[0].get_filename())
open(sys.argv[2], 'wb').write(parts[0].get_content())
print(subprocess.run(['pdftotext', '-layout', sys.argv[2], '-'], capture_output=True, text=True).stdout)
)", {stubFolder.Native("message-1.eml"), stubFolder.Native("got.pdf")});
  EXPECT_EQ(got.substr(0, got.find('\n')), "The ledger | ada@example.com");
  EXPECT_NE(got.find("1 General Ledger [Detail].pdf"), std::string::npos) << got;
  int found = 0;
  for (const std::string& line : lines) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line.size() - start < 10) continue;
    if (got.find(line.substr(start)) != std::string::npos) ++found;
  }
  EXPECT_GT(found, 3) << got;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(settings.Path())) {
    if (entry.path().filename().string().rfind("zorv-report-", 0) == 0) left.push_back(entry.path());
  }
  EXPECT_TRUE(left.empty()) << "the attachment's folder goes";
}

// The Filters button shows for the reports with a transaction filter that
// has something to offer (here the currencies), and opens it.
TEST_F(CustomiseReportWindowTest, TheFiltersButtonOpensTheTransactionFilterOfItsReports) {
  ASSERT_NE(Customise(Ledger()), nullptr);
  EXPECT_FALSE(ChildShown(kCustomiseFilterButton));
  Close();
  const std::int32_t openInvoices = FindReportCatalogEntry(42, 3, 0);
  ASSERT_NE(Customise(openInvoices), nullptr);
  EXPECT_EQ(LayoutListNumber, 344);
  EXPECT_FALSE(ChildShown(kCustomiseFilterButton)) << "one currency: nothing to filter";
  Close();
  SetFlag(kPrefMultiCurrency, 1);
  CustomiseReportWindow* window = Customise(openInvoices);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(ChildShown(kCustomiseFilterButton));
  window->OnItemHit(FindChildWindowById(kCustomiseFilterButton, CurrentWindow));
  Pump();
  EXPECT_GE(FindWindowSlot(kReportTransactionFilterKind), 0);
  EXPECT_STREQ(GetKindController(kReportTransactionFilterKind)->FieldText(report_filter::kCaption).c_str(),
               "Open Invoices")
      << "the filter names the customised report";
  EXPECT_GE(FindWindowSlot(kCustomiseReportKind), 0) << "the customise window stays";
  SetFlag(kPrefMultiCurrency, 0);
}

// Whole dollars ticked in the profit and loss: each amount, the profit rows
// included, is the exact figure rounded to whole dollars, so a profit row
// shows its exact sum rounded, not the sum of the rounded rows.
TEST_F(CustomiseReportWindowTest, WholeDollarsRoundEveryAmountOfTheStatement) {
  PostBooks();
  const std::int32_t profitAndLoss = FindReportCatalogEntry(8, 1, 0);
  ASSERT_TRUE(PrepareReportRun(profitAndLoss, kReportListKind));
  const std::vector<std::string> exact = RenderReportLines();

  CustomiseReportWindow* window = Customise(profitAndLoss);
  ASSERT_NE(window, nullptr);
  window->ToggleCheckBox(506);
  window->OnItemHit(FindChildWindowById(kCustomiseDisplayButton, CurrentWindow));
  Pump();
  ASSERT_TRUE(PrepareReportRun(profitAndLoss, kReportListKind));
  ASSERT_EQ(CurrentReportRequest.checkOption506, 1);
  const std::vector<std::string> whole = RenderReportLines();
  ASSERT_EQ(whole.size(), exact.size());

  // The amount's digits after the dollar sign, and whether it is below zero.
  const auto amount = [](const std::string& line, double* value, bool* negative) {
    const std::size_t dollar = line.find('$');
    if (dollar == std::string::npos) return false;
    std::string digits;
    for (std::size_t i = dollar + 1; i < line.size() && line[i] != ' '; ++i) {
      if (line[i] != ',') digits += line[i];
    }
    *value = std::stod(digits);
    *negative = line.find(" CR", dollar) != std::string::npos || line.find_first_of("-(", 38) < dollar;
    return true;
  };
  int amounts = 0;
  bool roundedAway = false;
  for (std::size_t i = 0; i < exact.size(); ++i) {
    double exactValue = 0;
    double wholeValue = 0;
    bool exactCredit = false;
    bool wholeCredit = false;
    if (!amount(exact[i], &exactValue, &exactCredit)) continue;
    ASSERT_TRUE(amount(whole[i], &wholeValue, &wholeCredit)) << whole[i];
    EXPECT_EQ(whole[i].find('.'), std::string::npos) << whole[i];
    EXPECT_EQ(wholeValue, RoundToDecimals(0, exactValue)) << exact[i] << " | " << whole[i];
    EXPECT_EQ(wholeCredit, exactCredit) << whole[i];
    EXPECT_EQ(whole[i].substr(0, 38), exact[i].substr(0, 38)) << "the row itself is unchanged";
    roundedAway = roundedAway || wholeValue != exactValue;
    ++amounts;
  }
  EXPECT_GT(amounts, 3);
  EXPECT_TRUE(roundedAway) << "the books hold cents to round";
}
