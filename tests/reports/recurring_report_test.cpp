// The recurring transactions report: over random journal templates, each
// row's name, type, frequency, dates and amount against what the test made,
// in the order the recurring list hands over, or by name when it hands
// over none; and Print in the recurring transactions list, run through the
// program's own print runner with the report lists registered as the
// program registers them, over random templates of every kind a template
// is made from (general journal, spend and receive money, transfer, card,
// sale and purchase), in the list's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/drawing_port.h"
#include "core/intl_settings.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/toolbox_windows.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/chart_fixture.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/field_dictionary.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "objects/transaction_lines.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_master_lists.h"
#include "reports/engine/report_transaction_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_print_orders.h"
#include "reports/report_run_probe.h"
#include "reports/report_text_columns.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/class_factory.h"
#include "windows/control_drawing.h"
#include "windows/dialog_manager.h"
#include "windows/event_queues.h"
#include "windows/field_link_index.h"
#include "windows/list_scrolling.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace {

using reporttext::From;

DayNumber D(int y, int m, int d) { return DayNumberOf(y, m, d); }

struct MadeTemplate {
  std::int32_t id = 0;
  std::string name;
  std::int32_t frequency = 0;
  DayNumber lastUse = 0;
  DayNumber nextDate = 0;
  std::int64_t cents = 0;
};

struct Row {
  std::string name, kind, frequency, lastUse, nextDate;
  std::int64_t cents = 0;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.name << '|' << r.kind << '|' << r.frequency << '|' << r.lastUse << '|' << r.nextDate << '|'
             << r.cents;
}

std::string DateOrBlank(DayNumber day) { return day != 0 ? std::string(FormatDate(day, 0).c_str()) : std::string(); }

// The rows of the report just prepared; the queued print is dropped.
std::vector<Row> PrintedRows() {
  std::vector<Row> rows;
  for (const std::string& line : RenderReportBodyLines()) {
    std::int64_t cents = 0;
    if (!reporttext::ParseCents(From(line, 85, 14), &cents)) continue;
    rows.push_back({From(line, 0, 30), From(line, 31, 15), From(line, 47, 17), From(line, 65, 9), From(line, 75, 9),
                    cents});
  }
  ClearAppEventQueues();
  return rows;
}

class RecurringReport : public ledgertest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    RegisterDataFields();
    RegisterReportMasterLists();
    RegisterReportTransactionLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
    cash_ = Make(0, 1100, false);
    income_ = Make(3, 4100, false);
  }
  void TearDown() override {
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ClearAppEventQueues();
    ChartTest::TearDown();
  }

  MadeTemplate MakeTemplate(std::mt19937& random, int n) {
    MadeTemplate t;
    char name[32];
    std::snprintf(name, sizeof name, "T%c%03d", static_cast<char>('A' + random() % 26), n);
    t.name = name;
    t.frequency = static_cast<std::int32_t>(random() % 13);
    t.nextDate = random() % 5 == 0 ? 0 : D(2025, 1, 1) + static_cast<DayNumber>(random() % 700);
    t.lastUse = random() % 3 == 0 ? 0 : D(2024, 1, 1) + static_cast<DayNumber>(random() % 360);
    t.cents = 1 + static_cast<std::int64_t>(random() % 9999999);
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = cash_;
    lines[0].debit = static_cast<double>(t.cents) / 100;
    lines[1].account = income_;
    lines[1].credit = lines[0].debit;
    RecurringSchedule s = NewRecurringSchedule(19, t.name, D(2025, 6, 1), t.frequency);
    s.frequency = t.frequency;
    s.nextDate = t.nextDate;
    s.lastUse = t.lastUse;
    s.user = CompanyFile.userId;
    t.id = SaveRecurringFromWindow(s, lines, t.name);
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
    return t;
  }

  // What the row of a journal template prints, by the rules of the list:
  // its next date only when it recurs.
  static Row Expected(const MadeTemplate& t) {
    const std::string frequency = GetIndString(kFrequencyTexts, static_cast<std::int16_t>(t.frequency + 1)).c_str();
    return {t.name, "General Journal", frequency, DateOrBlank(t.lastUse),
            t.frequency != 0 ? DateOrBlank(t.nextDate) : std::string(), t.cents};
  }

  static std::vector<Row> Print(const std::vector<std::int32_t>& listed) {
    ReportPrintOrder order;
    order.reportId = kRecurringReport;
    order.group = kRecurringReportGroup;
    order.listNumber = kRecurringReportList;
    order.filterSlot = 0;
    order.filterRecords = listed;
    EXPECT_TRUE(PrintReportForOrder(order));
    return PrintedRows();
  }

  std::int32_t cash_ = 0;
  std::int32_t income_ = 0;
};

TEST_F(RecurringReport, PrintsTheListedTemplatesInTheListsOrderOrEveryTemplateByName) {
  std::mt19937 random(7919);
  std::vector<MadeTemplate> made;
  for (int n = 0; n < 24; ++n) made.push_back(MakeTemplate(random, n));
  for (const MadeTemplate& t : made) ASSERT_GT(t.id, 0) << t.name;

  std::vector<MadeTemplate> byName = made;
  std::sort(byName.begin(), byName.end(), [](const MadeTemplate& a, const MadeTemplate& b) { return a.name < b.name; });
  std::vector<Row> want;
  for (const MadeTemplate& t : byName) want.push_back(Expected(t));
  EXPECT_EQ(Print({}), want);

  for (int round = 0; round < 4; ++round) {
    std::vector<MadeTemplate> shown = made;
    std::shuffle(shown.begin(), shown.end(), random);
    shown.resize(1 + random() % shown.size());
    std::vector<std::int32_t> listed;
    want.clear();
    for (const MadeTemplate& t : shown) {
      listed.push_back(-t.id);
      want.push_back(Expected(t));
    }
    EXPECT_EQ(Print(listed), want) << "round " << round;
  }
}


// What a template was made with, and so what its row must print.
struct ListedTemplate {
  std::int32_t listId = 0;  // as the recurring list holds it
  std::string name;
  std::string kind;
  std::int32_t frequency = 0;  // as the windows number them
  DayNumber lastUse = 0;
  DayNumber nextDate = 0;
  std::int64_t cents = 0;  // as shown: signed
};

// The kinds of transaction a template makes, with the type its row names.
struct TemplateKind {
  std::int32_t sourceKind;
  const char* text;
};
constexpr TemplateKind kKinds[] = {
    {19, "General Journal"}, {22, "Spend Money"}, {23, "Receive Money"}, {206, "Transfer Money"},
    {40, "Card"},            {26, "Sale"},        {27, "Purchase"},
};
// Card templates keep only these frequencies, stored as 0 to 3.
constexpr std::int32_t kCardFrequencies[] = {2, 3, 4, 7};

class RecurringListPrint : public ledgertest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    TodayDayNumber = D(2025, 6, 10);
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterRecurringWindowProcedures();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    // The report lists in the program's order: a later list case replaces
    // an earlier one of the same number.
    RegisterDataFields();
    RegisterReportMasterLists();
    RegisterReportTransactionLists();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
    SetReportPrintRunner(PrintReportForOrder);
    cash_ = Make(0, 1100, false);
    income_ = Make(3, 4100, false);
    ClearAppEventQueues();
  }
  void TearDown() override {
    SetReportPrintRunner(nullptr);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ChartTest::TearDown();
  }

  static std::string Name(std::mt19937& random, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "%c%c template %02d", static_cast<char>('A' + random() % 26),
                  static_cast<char>('a' + random() % 26), n);
    return name;
  }

  // Makes a template of the kind with a random name, schedule and amount.
  ListedTemplate MakeTemplate(std::mt19937& random, const TemplateKind& kind, int n) {
    ListedTemplate t;
    t.name = Name(random, n);
    t.kind = kind.text;
    t.frequency = kind.sourceKind == kCardSourceKind ? kCardFrequencies[random() % 4]
                                                     : static_cast<std::int32_t>(random() % 13);
    t.nextDate = random() % 5 == 0 ? 0 : D(2025, 1, 1) + static_cast<DayNumber>(random() % 700);
    t.lastUse = random() % 3 == 0 ? 0 : D(2024, 1, 1) + static_cast<DayNumber>(random() % 360);
    if (kind.sourceKind == 26 || kind.sourceKind == 27) {
      MakeDocumentTemplate(random, kind.sourceKind == 27, &t);
    } else {
      MakeJournalTemplate(random, kind.sourceKind, &t);
    }
    return t;
  }

  // A journal-type template: its first line's amount, shown negative for
  // money spent or transferred out, and for money received on a credit.
  void MakeJournalTemplate(std::mt19937& random, std::int32_t sourceKind, ListedTemplate* t) {
    const std::int64_t cents = 1 + static_cast<std::int64_t>(random() % 9999999);
    const bool credit = random() % 2 == 0;
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    const double amount = static_cast<double>(cents) / 100;
    lines[0].account = credit ? income_ : cash_;
    lines[1].account = credit ? cash_ : income_;
    (credit ? lines[0].credit : lines[0].debit) = amount;
    (credit ? lines[1].debit : lines[1].credit) = amount;
    const bool card = sourceKind == kCardSourceKind;
    RecurringSchedule s = NewRecurringSchedule(card ? 19 : sourceKind, t->name, D(2025, 6, 1), t->frequency);
    s.frequency = t->frequency;
    s.nextDate = t->nextDate;
    s.lastUse = t->lastUse;
    s.user = CompanyFile.userId;
    t->listId = SaveRecurringFromWindow(s, lines, t->name);
    TransactionHeader* none = nullptr;
    FreeTransaction(&none, &lines);
    ASSERT_NE(t->listId, 0) << t->name;
    if (card) {
      const std::int16_t stored = static_cast<std::int16_t>(
          std::find(std::begin(kCardFrequencies), std::end(kCardFrequencies), t->frequency) -
          std::begin(kCardFrequencies));
      PutOnTemplate<std::int16_t>(t->listId, rtpl::kSourceKind, static_cast<std::int16_t>(kCardSourceKind));
      PutOnTemplate<std::int16_t>(t->listId, rtpl::kFrequency, stored);
    }
    const bool out = sourceKind == 22 || sourceKind == 206;
    const bool negative = (out && !credit) || (sourceKind == 23 && credit);
    t->cents = negative ? -cents : cents;
  }

  // A sale or purchase template: its lines and freight, shown negative for
  // a purchase.
  static void MakeDocumentTemplate(std::mt19937& random, bool purchase, ListedTemplate* t) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(stpl::kRecordType, purchase ? stpl::kPurchaseKind : stpl::kSaleKind, &id);
    std::uint8_t* r = UseRecordAtLeast(stpl::kRecordType, id, stpl::kSize);
    RecurringSchedule s = NewRecurringSchedule(purchase ? 27 : 26, t->name, D(2025, 6, 1), t->frequency);
    s.frequency = t->frequency;
    s.nextDate = t->nextDate;
    s.lastUse = t->lastUse;
    s.user = CompanyFile.userId;
    PutSaleTemplateSchedule(r, s);
    const std::int64_t freight = random() % 3 == 0 ? static_cast<std::int64_t>(random() % 5000) : 0;
    PutField<double>(r, kDocumentFreight, static_cast<double>(freight) / 100);
    ReleaseRecord(stpl::kRecordType, id);
    std::int64_t total = freight;
    const int count = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < count; ++i) {
      const std::int64_t cents = 1 + static_cast<std::int64_t>(random() % 500000);
      total += cents;
      std::int32_t lineId = 0;
      NewRecord(kDocumentLineType, purchase ? 33 : 32, &lineId);
      std::uint8_t* line = UseRecordAtLeast(kDocumentLineType, lineId, kDocumentLineSize);
      PutField<double>(line, kDocumentLineAmount, static_cast<double>(cents) / 100);
      PutField<std::int32_t>(line, kDocumentLineTemplate, id);
      PutField<std::int16_t>(line, kDocumentLinePosition, static_cast<std::int16_t>(i));
      ReleaseRecord(kDocumentLineType, lineId);
    }
    EndUpdate();
    t->listId = -id;
    t->cents = purchase ? -total : total;
  }

  template <typename T>
  static void PutOnTemplate(std::int32_t id, int offset, T value) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
    PutField<T>(r, offset, value);
    ReleaseRecord(kRecurringTemplateType, id);
    EndUpdate();
  }

  static Row Expected(const ListedTemplate& t) {
    const std::string frequency = GetIndString(kFrequencyTexts, static_cast<std::int16_t>(t.frequency + 1)).c_str();
    return {t.name,
            t.kind,
            frequency,
            DateOrBlank(t.lastUse),
            t.frequency != 0 ? DateOrBlank(t.nextDate) : std::string(),
            t.cents};
  }

  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::Pump();
      ProcessAppEvents();
    }
  }

  // Opens the list, presses Print and reads the report's rows.
  static std::vector<Row> PrintFromTheList(std::vector<std::int32_t>* listed) {
    PostAppEvent(kOpenKindQueue, kRecurringListKind);
    Settle();
    const std::int32_t n = FindWindowSlot(kRecurringListKind);
    EXPECT_NE(n, -1);
    const std::int32_t* block = RecordListBlock(kRecurringListRecords);
    listed->assign(block, block + RecordListCount(kRecurringListRecords));
    CurrentWindow = n;
    win::HWND print = FindChildWindowById(kRecurringPrintButton, n);
    EXPECT_NE(print, nullptr);
    if (print == nullptr) return {};
    ClickControl(print);
    return PrintedRows();
  }

  static constexpr int kDocumentFreight = 16;
  static constexpr std::int16_t kDocumentLineType = 22;
  static constexpr int kDocumentLineSize = 116;
  static constexpr int kDocumentLineAmount = 32;
  static constexpr int kDocumentLineTemplate = 48;
  static constexpr int kDocumentLinePosition = 72;

  std::int32_t cash_ = 0;
  std::int32_t income_ = 0;
};

TEST_F(RecurringListPrint, PrintsEveryListedTemplateOfEveryKindInTheListsOrder) {
  std::mt19937 random(4099);
  std::vector<ListedTemplate> made;
  for (int n = 0; n < 28; ++n) made.push_back(MakeTemplate(random, kKinds[n % std::size(kKinds)], n));
  ASSERT_FALSE(HasFailure());
  std::map<std::int32_t, const ListedTemplate*> byListId;
  for (const ListedTemplate& t : made) byListId[t.listId] = &t;

  std::vector<std::int32_t> listed;
  const std::vector<Row> printed = PrintFromTheList(&listed);
  ASSERT_EQ(listed.size(), made.size()) << "the list shows every template";
  std::vector<Row> want;
  for (const std::int32_t id : listed) {
    ASSERT_EQ(byListId.count(id), 1u) << id;
    want.push_back(Expected(*byListId[id]));
  }
  EXPECT_EQ(printed, want);
}

}  // namespace
