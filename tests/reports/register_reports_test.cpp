// The sales and purchases registers' reports, run as the registers' Print
// runs them (the register's tab, card and dates into a print order, the
// order into the request), on random documents: which documents each tab's
// report lists, card by card, with their amounts, each card's subtotal and
// the report's totals, against a model written apart from the program.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "reports/engine/report_catalog.h"
#include "reports/engine/report_document_lists.h"
#include "reports/engine/report_transaction_lists.h"
#include "reports/engine/request_report.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/list/report_dispatch.h"
#include "reports/list/report_print_orders.h"
#include "ledger/recurring_schedule.h"
#include "trade/register_actions.h"
#include "trade/register_window.h"
#include "windows/event_queues.h"

namespace {

using Cents = std::int64_t;

// Columns of the document layouts (0-based start, width).
constexpr std::size_t kNumberColumn = 11;
constexpr std::size_t kStatusColumn = 20;
constexpr std::size_t kTotalColumn = 29;
constexpr std::size_t kDueColumn = 43;
// The credits and closed layouts have no third text column.
constexpr std::size_t kShortTotalColumn = 20;
constexpr std::size_t kShortDueColumn = 34;
constexpr std::size_t kAmountWidth = 13;

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string From(const std::string& line, std::size_t column, std::size_t width) {
  return line.size() <= column ? std::string() : Trimmed(line.substr(column, width));
}

// A money text in cents; negative with a minus or parentheses.
bool ParseCents(const std::string& text, Cents* cents) {
  if (text.find_first_of("0123456789") == std::string::npos) return false;
  std::string digits;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
  }
  *cents = std::llround(std::stod(digits) * 100.0) * (text.find_first_of("-(") != std::string::npos ? -1 : 1);
  return true;
}

Cents CentsAt(const std::string& line, std::size_t column) {
  Cents cents = 0;
  ParseCents(From(line, column, kAmountWidth), &cents);
  return cents;
}

DayNumber Day(unsigned month, unsigned day) {
  return DayNumberOf(2025, static_cast<std::int16_t>(month), static_cast<std::int16_t>(day));
}

std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size,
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

// A document as the model keeps it: its amounts as the register shows
// them (a purchase's as positive amounts).
struct Document {
  std::int32_t card;
  std::string number;
  std::int16_t status;
  DayNumber date;
  Cents total;
  Cents due;
};

// What a report shows of one card: its documents by number, and the
// subtotal under them.
struct CardRows {
  std::map<std::string, std::pair<Cents, Cents>> documents;
  Cents total = 0;
  Cents due = 0;
  bool operator==(const CardRows&) const = default;
};

struct ReportRows {
  std::map<std::string, CardRows> cards;
  Cents total = 0;
  Cents due = 0;
  bool operator==(const ReportRows&) const = default;
};

// The statuses each register tab lists.
bool TabLists(std::int32_t tab, std::int16_t status) { return tab == 0 || status == tab - 1; }

class RegisterReports : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterReportDocumentLists();
    RegisterReportTransactionLists();
    InstallDocumentListCases();
    PreviousRequest = ReportRequest{};
    ClearReportRunValues();
    SetReportPrintRunner(PrintReportForOrder);
    Register_State(0) = RegisterSideState{};
    Register_State(1) = RegisterSideState{};
  }
  void TearDown() override {
    SetReportPrintRunner(nullptr);
    Register_State(0) = RegisterSideState{};
    Register_State(1) = RegisterSideState{};
    FreeAllRecordLists();
    FreeReportCatalog();
    FreeFieldTables();
    CurrentReportRequest = ReportRequest{};
    ClearAppEventQueues();
    ObjectsTest::TearDown();
  }

  static std::int32_t Card(std::int16_t kind, const std::string& name) {
    return Make(kRecordTypeCard, kind, card::kSize, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, card::kType, kind);
      PutFieldText(r, card::kName, name.c_str(), card::kCompanyNameLength);
      PutFieldText(r, card::kSortName, name.c_str(), card::kSortNameLength);
    });
  }

  // A stored sale (side 0) or purchase (side 1); a purchase keeps its
  // amounts negated.
  static void Store(std::int32_t side, const Document& d) {
    const double sign = side == 1 ? -1.0 : 1.0;
    Make(kRecordTypeDocument, static_cast<std::int16_t>(22 + side), sale::kSize, [&](std::uint8_t* r) {
      std::int32_t year = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(d.date, false, &year, &period);
      PutField<std::int32_t>(r, sale::kCard, d.card);
      PutField<std::int16_t>(r, sale::kStatus, d.status);
      PutField<DayNumber>(r, sale::kDate, d.date);
      PutField<std::int16_t>(r, sale::kYearIndex, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, sale::kPeriod, period);
      PutField<std::int16_t>(r, sale::kSourceKind, static_cast<std::int16_t>(26 + side));
      PutField<std::int16_t>(r, sale::kReceiptCode, 2);
      PutFieldText(r, sale::kNumber, d.number.c_str(), sale::kNumberLength);
      PutField<double>(r, sale::kBalanceDue, sign * static_cast<double>(d.due) / 100);
      PutField<double>(r, sale::kSubtotal, sign * static_cast<double>(d.total) / 100);
    });
  }

  // Random cards of the side with random documents of every status.
  std::vector<Document> RandomBooks(std::mt19937& random, std::int32_t side, std::map<std::int32_t, std::string>* names) {
    std::vector<Document> documents;
    EXPECT_TRUE(BeginUpdate());
    const int cards = 2 + static_cast<int>(random() % 3);
    for (int c = 0; c < cards; ++c) {
      const std::string name = std::string(1, static_cast<char>('A' + c)) + " Trading " + std::to_string(side);
      const std::int32_t card = Card(side == 1 ? card::kVendor : card::kCustomer, name);
      (*names)[card] = name;
      const int count = 1 + static_cast<int>(random() % 7);
      for (int k = 0; k < count; ++k) {
        Document d;
        d.card = card;
        d.number = std::to_string(side == 1 ? 7000 : 1000) + std::to_string(documents.size());
        d.status = static_cast<std::int16_t>(random() % 5);
        d.date = Day(1, 1) + static_cast<DayNumber>(random() % 150);
        d.total = static_cast<Cents>(random() % 400000) - (d.status == 3 ? 400000 : 0);
        d.due = d.status == 4 || d.status == 0 ? 0 : d.total - static_cast<Cents>(random() % 1000);
        Store(side, d);
        documents.push_back(d);
      }
    }
    EndUpdate();
    return documents;
  }

  // Runs the register's Print for the side's state (its rows listed as the
  // register lists them); the report's lines.
  static std::vector<std::string> PrintRegister(std::int32_t side) {
    const RegisterSideState& state = Register_State(side);
    DocumentListSettings& settings = DocumentListSettingsNow();
    settings.registerTab[side] = state.tab;
    settings.registerOneCard[side] = state.cardFilter == 1;
    settings.registerCard[side] = state.card;
    settings.registerFrom[side] = state.dateFrom;
    settings.registerTo[side] = state.dateTo;
    const auto list = static_cast<std::int16_t>(kSalesRegisterList + side);
    FreeRecordList(list);
    BuildRecordList(list);
    const std::vector<std::string> none;
    if (!RunReportPrintOrder(Register_PrintOrder(side))) return none;
    return RenderReportLines();
  }

  // The rows of a document report after its heading: a line naming a card
  // starts its group,
  // a line with a known number is a document, the first amount line after
  // a group's documents its subtotal and the last amount line the totals.
  static ReportRows Read(const std::vector<std::string>& lines, const std::map<std::int32_t, std::string>& names,
                         std::size_t totalColumn, std::size_t dueColumn) {
    ReportRows rows;
    std::string card;
    bool subtotalTaken = true;
    for (const std::string& line : lines) {
      const std::string text = Trimmed(line);
      bool isCard = false;
      for (const auto& [id, name] : names) isCard = isCard || text == name;
      if (isCard) {
        card = text;
        subtotalTaken = false;
        continue;
      }
      if (card.empty()) continue;  // the heading
      const std::string number = From(line, kNumberColumn, 8);
      Cents total = 0;
      if (!ParseCents(From(line, totalColumn, kAmountWidth), &total)) continue;
      const Cents due = dueColumn == 0 ? 0 : CentsAt(line, dueColumn);
      if (!number.empty()) {
        rows.cards[card].documents[number] = {total, due};
      } else if (!subtotalTaken) {
        rows.cards[card].total = total;
        rows.cards[card].due = due;
        subtotalTaken = true;
      } else {
        rows.total = total;
        rows.due = due;
      }
    }
    return rows;
  }

  static ReportRows Model(const std::vector<Document>& documents, const std::map<std::int32_t, std::string>& names,
                          std::int32_t tab, std::int32_t card, DayNumber from, DayNumber to, bool withDue) {
    ReportRows rows;
    for (const Document& d : documents) {
      if (!TabLists(tab, d.status) || (card != 0 && d.card != card)) continue;
      if (tab != 4 && (d.date < from || d.date > to)) continue;
      CardRows& cardRows = rows.cards[names.at(d.card)];
      const Cents due = withDue ? d.due : 0;
      cardRows.documents[d.number] = {d.total, due};
      cardRows.total += d.total;
      cardRows.due += due;
      rows.total += d.total;
      rows.due += due;
    }
    return rows;
  }
};

// A day an order names widens the report's dates to take it in: an earlier
// day becomes the from date, a later one the to date, one inside them
// leaves them.
TEST_F(RegisterReports, AnOrdersDayWidensTheReportsDatesToTakeItIn) {
  ReportPrintOrder order;
  order.reportId = 53;  // the contact log
  order.group = 6;
  order.listNumber = 350;
  order.datesSet = true;
  const DayNumber from = DayNumberOf(2026, 3, 1);
  const DayNumber to = DayNumberOf(2026, 3, 31);
  order.fromDate = from;
  order.toDate = to;
  const struct {
    DayNumber day;
    DayNumber from, to;
  } cases[] = {{from - 40, from - 40, to}, {to + 40, from, to + 40}, {from, from, to}, {to, from, to}};
  for (const auto& c : cases) {
    PreviousRequest = ReportRequest{};
    order.includeDay = c.day;
    ASSERT_TRUE(PrintReportForOrder(order)) << c.day;
    EXPECT_EQ(std::make_pair(CurrentReportRequest.fromDate, CurrentReportRequest.toDate), std::make_pair(c.from, c.to))
        << c.day;
  }
}

TEST_F(RegisterReports, EachTabsReportListsItsDocumentsWithTheModelsTotals) {
  for (std::int32_t side = 0; side <= 1; ++side) {
    std::mt19937 random(static_cast<std::uint32_t>(151 + side));
    std::map<std::int32_t, std::string> names;
    const std::vector<Document> documents = RandomBooks(random, side, &names);
    for (int round = 0; round < 12; ++round) {
      RegisterSideState& state = Register_State(side);
      state.tab = round % 6;
      state.cardFilter = random() % 3 == 0 ? 1 : 0;
      state.card = state.cardFilter == 1 ? documents[random() % documents.size()].card : 0;
      state.dateFrom = Day(1, 1) + static_cast<DayNumber>(random() % 60);
      state.dateTo = state.dateFrom + static_cast<DayNumber>(random() % 120);
      const bool withDue = state.tab != 1 && state.tab != 5;
      const bool shortLayout = state.tab >= 4;
      const std::size_t totalColumn = shortLayout ? kShortTotalColumn : kTotalColumn;
      const std::size_t dueColumn = !withDue ? 0 : shortLayout ? kShortDueColumn : kDueColumn;
      const std::string what = "side " + std::to_string(side) + " round " + std::to_string(round);
      const std::vector<std::string> lines = PrintRegister(side);
      const ReportRows want = Model(documents, names, state.tab, state.card, state.dateFrom, state.dateTo, withDue);
      // A tab with nothing to show prints nothing: the run refuses it.
      EXPECT_EQ(lines.empty(), want.cards.empty()) << what;
      EXPECT_EQ(ProgramFailureFlag != 0, want.cards.empty()) << what;
      EXPECT_EQ(Read(lines, names, totalColumn, dueColumn), want) << what;
      EXPECT_EQ(CurrentReportRequest.ledgerSide, side) << what;
      ProgramFailureFlag = 0;
    }
  }
}

// The first tab's report names each document's status as the register does.
TEST_F(RegisterReports, TheAllDocumentsReportShowsEachStatus) {
  std::mt19937 random(218);
  std::map<std::int32_t, std::string> names;
  const std::vector<Document> documents = RandomBooks(random, 0, &names);
  Register_State(0).dateFrom = Day(1, 1);
  Register_State(0).dateTo = Day(12, 31);
  const std::vector<std::string> lines = PrintRegister(0);
  std::size_t seen = 0;
  for (const Document& d : documents) {
    for (const std::string& line : lines) {
      if (From(line, kNumberColumn, 8) != d.number) continue;
      EXPECT_EQ(From(line, kStatusColumn, 8), std::string(GetIndString(534, d.status + 1).c_str())) << d.number;
      ++seen;
    }
  }
  EXPECT_EQ(seen, documents.size());
}

// Empty dates take the listed rows' span, widened to today; a tab with
// nothing to show prints nothing.
TEST_F(RegisterReports, OpenDatesTakeTheListedRowsAndAnEmptyTabPrintsNoRows) {
  std::map<std::int32_t, std::string> names;
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t card = Card(card::kCustomer, "Harbor Cafe");
  names[card] = "Harbor Cafe";
  Store(0, {card, "1001", kStatusOpen, Day(2, 3), 12000, 12000});
  Store(0, {card, "1002", kStatusOpen, Day(3, 9), 5000, 2500});
  EndUpdate();
  const DayNumber today = TodayDayNumber;
  TodayDayNumber = Day(6, 30);
  Register_State(0).tab = 3;
  ReportRows rows = Read(PrintRegister(0), names, kTotalColumn, kDueColumn);
  EXPECT_EQ(CurrentReportRequest.reportId, 219);
  EXPECT_EQ(CurrentReportRequest.fromDate, Day(2, 3));
  EXPECT_EQ(CurrentReportRequest.toDate, Day(6, 30));
  TodayDayNumber = today;
  EXPECT_EQ(rows.total, 17000);
  EXPECT_EQ(rows.due, 14500);

  Register_State(0).tab = 1;
  EXPECT_TRUE(PrintRegister(0).empty());
  EXPECT_NE(ProgramFailureFlag, 0) << "the run refuses a report without rows";
  ProgramFailureFlag = 0;
}

// Each tab's report and request words, and the recurring tab's templates.
TEST_F(RegisterReports, EachTabNamesItsReportAndTheRequestTheRegisterWants) {
  struct Case {
    std::int32_t side, tab, report, list, reportMode, yearChoice;
  };
  const Case cases[] = {
      {0, 0, 218, 347, 6, 0}, {1, 0, 151, 347, 6, 0}, {0, 1, 154, 347, 5, 1}, {1, 1, 154, 347, 5, 1},
      {0, 2, 219, 347, 4, 1}, {1, 2, 153, 347, 4, 1}, {0, 3, 219, 347, 0, 1}, {1, 3, 153, 347, 0, 1},
      {0, 4, 155, 347, 1, 0}, {1, 4, 155, 347, 1, 0}, {0, 5, 152, 347, 2, 1}, {1, 5, 152, 347, 2, 1},
      {0, 6, 19, 364, 1, 0},  {1, 6, 19, 364, 2, 0},
  };
  for (const Case& c : cases) {
    Register_State(c.side).tab = c.tab;
    Register_State(c.side).cardFilter = 1;
    Register_State(c.side).card = 77;
    const ReportPrintOrder order = Register_PrintOrder(c.side);
    const std::string what = std::to_string(c.side) + "/" + std::to_string(c.tab);
    EXPECT_EQ(order.reportId, c.report) << what;
    EXPECT_EQ(order.listNumber, c.list) << what;
    EXPECT_EQ(order.group, 3 + c.side) << what;
    EXPECT_EQ(order.subKey, c.side) << what;
    EXPECT_EQ(order.reportMode, c.reportMode) << what;
    EXPECT_EQ(order.yearChoice, c.yearChoice) << what;
    EXPECT_EQ(order.filterRecord, c.tab == 6 ? 0 : 77) << what;
    ASSERT_TRUE(RunReportPrintOrder(order)) << what;
    EXPECT_EQ(CurrentReportRequest.reportId, c.report) << what;
    EXPECT_EQ(CurrentReportRequest.reportMode, c.reportMode) << what;
    EXPECT_EQ(CurrentReportRequest.yearChoice, c.yearChoice) << what;
    EXPECT_EQ(ReportOption_Get(0), c.tab == 6 ? 0 : 1) << what;
    EXPECT_EQ(GetReportSubKey(CurrentReportRequest.catalogueIndex), c.side) << what;
  }
}

// The recurring tab's report lists the side's templates by name with when
// each is next due, and none of the other side's.
TEST_F(RegisterReports, TheRecurringTabListsTheSidesTemplates) {
  ASSERT_TRUE(BeginUpdate());
  const struct {
    std::int16_t kind;
    const char* name;
    DayNumber next;
  } templates[] = {{stpl::kSaleKind, "Monthly Catering", Day(7, 1)},
                   {stpl::kSaleKind, "Weekly Bread Order", Day(6, 9)},
                   {stpl::kPurchaseKind, "Flour Delivery", Day(6, 20)}};
  for (const auto& t : templates) {
    Make(stpl::kRecordType, t.kind, stpl::kSize, [&](std::uint8_t* r) {
      PutFieldText(r, stpl::kName, t.name, stpl::kNameLength);
      PutField<DayNumber>(r, stpl::kNextDate, t.next);
    });
  }
  EndUpdate();
  for (std::int32_t side = 0; side <= 1; ++side) {
    Register_State(side).tab = kDocumentRegisterRecurringTab;
    const ReportPrintOrder order = Register_PrintOrder(side);
    ASSERT_TRUE(RunReportPrintOrder(order)) << side;
    const std::vector<std::string> lines = RenderReportLines();
    for (const auto& t : templates) {
      bool listed = false;
      for (const std::string& line : lines) {
        if (From(line, 0, 25) != t.name) continue;
        listed = true;
        EXPECT_EQ(From(line, 40, 10), std::string(FormatDate(t.next, 0).c_str())) << t.name;
      }
      EXPECT_EQ(listed, (t.kind == stpl::kPurchaseKind) == (side == 1)) << t.name << " side " << side;
    }
  }
}

}  // namespace
