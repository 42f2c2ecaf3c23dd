// The receivables and payables analysis's aging: the column of a document
// by days from its date or its due date and by months, at the periods'
// edges; the column headings of each aging; and on a seeded file of open,
// closed and paid sales and purchases of two customers and two vendors with
// random dates, balances and terms, the window's totals and each row's
// figures against a model of the documents kept apart from the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/aging_analysis.h"
#include "analysis/aging_analysis_window.h"
#include "analysis/aging_options_window.h"
#include "analysis/analysis_window_fixture.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "reports/report_list_test_support.h"

namespace {

using reportlisttest::Make;

const AgingRules kByDays{true, false, 30, 60, 90};
const AgingRules kByMonths{false, false, 30, 60, 90};
const AgingRules kByMonthTitles{false, true, 30, 60, 90};

TEST(AgingAnalysis, ADocumentFallsInTheColumnOfItsAgeAtThePeriodsEdges) {
  const DayNumber asAt = DayNumberOf(2026, 3, 15);
  struct Case {
    const char* what;
    const AgingRules& rules;
    bool dueDate;
    DayNumber start;
    std::int32_t column;
  } const cases[] = {
      {"dated on the day", kByDays, false, asAt, 1},
      {"dated later", kByDays, false, asAt + 5, 1},
      {"30 days old", kByDays, false, asAt - 30, 1},
      {"31 days old", kByDays, false, asAt - 31, 2},
      {"60 days old", kByDays, false, asAt - 60, 2},
      {"61 days old", kByDays, false, asAt - 61, 3},
      {"90 days old", kByDays, false, asAt - 90, 3},
      {"91 days old", kByDays, false, asAt - 91, 4},
      {"not yet due", kByDays, true, asAt + 1, 1},
      {"due today", kByDays, true, asAt, 1},
      {"a day overdue", kByDays, true, asAt - 1, 2},
      {"30 days overdue", kByDays, true, asAt - 30, 2},
      {"31 days overdue", kByDays, true, asAt - 31, 3},
      {"60 days overdue", kByDays, true, asAt - 60, 3},
      {"61 days overdue", kByDays, true, asAt - 61, 4},
      {"this month", kByMonths, false, DayNumberOf(2026, 3, 1), 1},
      {"last month's last day", kByMonths, false, DayNumberOf(2026, 2, 28), 2},
      {"January", kByMonths, false, DayNumberOf(2026, 1, 31), 3},
      {"December", kByMonths, false, DayNumberOf(2025, 12, 1), 4},
      {"a year back", kByMonths, true, DayNumberOf(2025, 3, 15), 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AgingAnalysis_BucketOf(c.rules, c.start, asAt, c.dueDate), c.column) << c.what;
  }
}

class AgingAnalysisHeadings : public analysistest::AnalysisWindowTest {
 protected:
  void SetUp() override {
    SetUpWindows([] {});
  }
};

TEST_F(AgingAnalysisHeadings, EachAgingHeadsItsColumns) {
  struct Case {
    const char* what;
    const AgingRules& rules;
    bool dueDate;
    DayNumber asAt;
    std::vector<std::string> headings;
  } const cases[] = {
      {"days from the due date", kByDays, true, DayNumberOf(2026, 3, 15), {"Not Due", "1 - 30", "31 - 60", "60+"}},
      {"days from the date", kByDays, false, DayNumberOf(2026, 3, 15), {"0 - 30", "31 - 60", "61 - 90", "90+"}},
      {"months in March", kByMonths, false, DayNumberOf(2026, 3, 15), {"March", "February", "January", "Before January"}},
      {"months from the due date", kByMonths, true, DayNumberOf(2026, 3, 15),
       {"Not Due", "February", "January", "Before January"}},
      {"months in January", kByMonths, false, DayNumberOf(2026, 1, 2),
       {"January", "December", "November", "Before November"}},
      {"month titles", kByMonthTitles, false, DayNumberOf(2026, 3, 15), {"Current", "1 Month", "2 Months", "3+ Months"}},
      {"month titles from the due date", kByMonthTitles, true, DayNumberOf(2026, 3, 15),
       {"Not Due", "Current", "1 Month", "2+ Months"}},
  };
  for (const Case& c : cases) {
    for (std::int32_t side = 0; side <= 1; ++side) {
      AgingSideState state;
      state.agingDate = c.asAt;
      state.dueDateAging = c.dueDate;
      for (std::int32_t column = 1; column <= kAgingColumns; ++column) {
        EXPECT_EQ(std::string(AgingAnalysis_ColumnHeading(side, column, c.rules, state).c_str()),
                  c.headings[column - 1])
            << c.what << " side " << side << " column " << column;
      }
    }
  }
}

struct SeededDocument {
  std::int32_t id;
  std::int32_t side;
  std::int32_t card;
  std::int16_t status;
  DayNumber date;
  std::int32_t dueDays;
  std::int64_t cents;  // as the side shows it: positive owed
};

class AgingAnalysisBooks : public analysistest::AnalysisWindowTest {
 protected:
  void SetUp() override {
    SetUpWindows([] {
      RegisterAgingAnalysisWindows();
      RegisterAgingOptionsWindows();
    });
    DocumentListSettingsNow() = DocumentListSettings{};
    ASSERT_TRUE(BeginUpdate());
    Seed();
    EndUpdate();
  }
  void TearDown() override {
    CloseAllWindows();
    FreeAllRecordLists();
    DocumentListSettingsNow() = DocumentListSettings{};
    AgingSideNow(0) = AgingSideNow(1) = AgingSideState{};
    AnalysisWindowTest::TearDown();
  }

  void Seed() {
    std::mt19937 random(83108);
    std::uniform_int_distribution<int> age(-20, 200), cents(0, 500000), pick(0, 9);
    const std::int16_t dueDays[] = {0, 15, 30, 45};
    for (std::int32_t side = 0; side <= 1; ++side) {
      std::vector<std::int32_t> terms;
      for (const std::int16_t days : dueDays) {
        terms.push_back(Make(terms::kRecordType, terms::kKind, terms::kSize, [=](std::uint8_t* r) {
          PutField<std::int16_t>(r, terms::kRule, 1);
          PutField<std::int16_t>(r, terms::kDays2, days);
        }));
      }
      for (int c = 0; c < 2; ++c) {
        const std::int16_t kind = side == 0 ? card::kCustomer : card::kVendor;
        const std::int32_t cardId = Make(kRecordTypeCard, kind, 352, [](std::uint8_t*) {});
        cards_[side].push_back(cardId);
        for (int k = 0; k < 12; ++k) {
          const int p = pick(random);
          const std::int16_t status = p < 5 ? 2 : p < 8 ? 3 : 4;
          // Every tenth owes nothing.
          const std::int64_t owed = k == 7 ? 0 : cents(random);
          const DayNumber date = kAsAt - static_cast<DayNumber>(age(random) + 20) + 20;
          const int t = pick(random) % 4;
          const std::int32_t id = Make(kRecordTypeDocument, side == 0 ? kSideSale : kSidePurchase, sale::kSize,
                                       [&](std::uint8_t* r) {
                                         PutField<std::int16_t>(r, sale::kStatus, status);
                                         PutField<DayNumber>(r, sale::kDate, date);
                                         PutField<std::int32_t>(r, sale::kCard, cardId);
                                         PutField<std::int32_t>(r, sale::kTerms, terms[t]);
                                         // Purchases keep what they owe negative.
                                         const double stored = static_cast<double>(side == 0 ? owed : -owed) / 100;
                                         PutField<double>(r, sale::kBalanceDue, stored);
                                       });
          documents_.push_back({id, side, cardId, status, date, dueDays[t], owed});
        }
      }
    }
  }

  // The model's column: days or months behind the aging date, by hand.
  static std::int32_t ModelColumn(const SeededDocument& d, const AgingRules& rules, bool dueDate) {
    const std::int64_t start = static_cast<std::int64_t>(d.date) + (dueDate ? d.dueDays : 0);
    const std::int64_t behind = static_cast<std::int64_t>(kAsAt) - start;
    if (behind <= 0) return 1;
    if (!rules.byDays) {
      DateRec a, s;
      DayNumberToDateRec(kAsAt, &a);
      DayNumberToDateRec(static_cast<DayNumber>(start), &s);
      const int months = (a.year - s.year) * 12 + (a.month - s.month);
      return months <= 0 ? 1 : months >= 3 ? 4 : months + 1;
    }
    const std::int64_t bounds[3] = {rules.p1, rules.p2, rules.p3};
    int column = 0;
    while (column < 3 && behind > bounds[column]) ++column;
    if (dueDate) return column >= 2 ? 4 : column + 2;
    return column + 1;
  }
  // The side's open documents (status 2 or 3) that owe something, of one
  // card or all.
  std::vector<std::int64_t> ModelTotals(std::int32_t side, std::int32_t card, const AgingRules& rules,
                                        bool dueDate) const {
    std::vector<std::int64_t> totals(5);
    for (const SeededDocument& d : documents_) {
      if (d.side != side || d.status == 4 || (card != 0 && d.card != card)) continue;
      totals[0] += d.cents;
      totals[static_cast<std::size_t>(ModelColumn(d, rules, dueDate))] += d.cents;
    }
    return totals;
  }
  static std::vector<std::int64_t> Cents(const AgingTotals& t) {
    std::vector<std::int64_t> c{std::llround(t.total * 100)};
    for (const double x : t.column) c.push_back(std::llround(x * 100));
    return c;
  }

  static inline const DayNumber kAsAt = DayNumberOf(2026, 3, 15);
  std::vector<std::int32_t> cards_[2];
  std::vector<SeededDocument> documents_;
};

TEST_F(AgingAnalysisBooks, TheTotalsAndEachCardsRowAreTheModelsInEveryAging) {
  for (const AgingRules& rules : {kByDays, kByMonths}) {
    for (const bool dueDate : {false, true}) {
      for (std::int32_t side = 0; side <= 1; ++side) {
        AgingSideState state;
        state.agingDate = kAsAt;
        state.dueDateAging = dueDate;
        const std::string what = std::string(rules.byDays ? "days" : "months") + (dueDate ? " due" : " dated") +
                                 " side " + std::to_string(side);
        const std::vector<std::int64_t> all = ModelTotals(side, 0, rules, dueDate);
        EXPECT_EQ(Cents(AgingAnalysis_ComputeTotals(side, rules, state)), all) << what;
        EXPECT_EQ(all[0], all[1] + all[2] + all[3] + all[4]) << what;
        for (const std::int32_t card : cards_[side]) {
          EXPECT_EQ(Cents(AgingAnalysis_RowFigures(side, card, rules, state)), ModelTotals(side, card, rules, dueDate))
              << what << " card " << card;
        }
      }
    }
  }
}

TEST_F(AgingAnalysisBooks, TheDocumentsOfACardAreAgedOneByOneAndTotalledInTheirList) {
  for (std::int32_t side = 0; side <= 1; ++side) {
    const std::int32_t card = cards_[side][1];
    DocumentListSettings& lists = DocumentListSettingsNow();
    lists.analysisView[side] = 1;
    lists.analysisCard[side] = card;
    AgingSideState state;
    state.agingDate = kAsAt;
    state.dueDateAging = true;
    state.view = 1;
    state.card = card;
    const std::int16_t list = side == 0 ? kReceivablesList : kPayablesList;
    reportlisttest::Built(list);
    EXPECT_EQ(Cents(AgingAnalysis_ComputeTotals(side, kByDays, state)), ModelTotals(side, card, kByDays, true))
        << "side " << side;
    for (const SeededDocument& d : documents_) {
      if (d.side != side || d.card != card || d.status == 4) continue;
      const std::vector<std::int64_t> got = Cents(AgingAnalysis_RowFigures(side, d.id, kByDays, state));
      std::vector<std::int64_t> want(5);
      want[0] = d.cents;
      want[static_cast<std::size_t>(ModelColumn(d, kByDays, true))] = d.cents;
      EXPECT_EQ(got, want) << "document " << d.id << (d.cents == 0 ? " owing nothing" : "");
    }
  }
}

std::vector<std::int32_t> Shown(std::int16_t list) {
  const std::int32_t* block = RecordListBlock(list);
  return block == nullptr ? std::vector<std::int32_t>{} : std::vector<std::int32_t>(block, block + RecordListCount(list));
}

TEST_F(AgingAnalysisBooks, TheWindowDrillsFromTheCardsToADocumentAndBackAndForgetsItOnClosing) {
  for (std::int32_t side = 0; side <= 1; ++side) {
    const std::int32_t kind = side == 0 ? kReceivablesAnalysisKind : kPayablesAnalysisKind;
    const std::int16_t list = side == 0 ? kReceivablesList : kPayablesList;
    OpenKind(kind);
    auto* window = dynamic_cast<AgingAnalysisWindow*>(GetKindController(kind));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Shown(list), cards_[side]) << "every card has an open document, side " << side;
    EXPECT_FALSE(window->SelectView(1)) << "no card chosen yet";
    const std::int32_t card = cards_[side][0];
    window->OnOpenWithRecord(-card, 1);
    EXPECT_EQ(AgingSideNow(side).view, 1);
    std::vector<std::int32_t> open;
    for (const SeededDocument& d : documents_) {
      if (d.card == card && d.status != 4) open.push_back(d.id);
    }
    std::vector<std::int32_t> shown = Shown(list);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, open) << "the card's open documents, side " << side;
    window->OnOpenWithRecord(open.front(), 1);
    EXPECT_EQ(AgingSideNow(side).view, 2);
    EXPECT_EQ(AgingSideNow(side).card, card) << "a document brings its card";
    EXPECT_TRUE(window->SelectView(0));
    EXPECT_EQ(AgingSideNow(side).card, 0);
    EXPECT_EQ(Shown(list), cards_[side]);
    AgingSideNow(side).agingDate = kAsAt - 1;
    CloseAllWindows();
    EXPECT_EQ(AgingSideNow(side).view, 0);
    EXPECT_EQ(AgingSideNow(side).agingDate, kAsAt - 1) << "the date outlives the window";
  }
}

TEST_F(AgingAnalysisBooks, TheOptionsAgeAsAtTheirDateFromTheDueDateAndListTheClosedDocumentsOnOK) {
  const std::int32_t side = 0;
  const std::int32_t card = cards_[side][0];
  AgingSideNow(side).agingDate = kAsAt;
  OpenKind(kReceivablesAnalysisKind);
  auto* window = dynamic_cast<AgingAnalysisWindow*>(GetKindController(kReceivablesAnalysisKind));
  ASSERT_NE(window, nullptr);
  window->OnOpenWithRecord(-card, 1);
  const std::size_t openCount = Shown(kReceivablesList).size();
  const auto choose = [&](bool ok) {
    OpenKind(kReceivablesOptionsKind);
    auto* options = dynamic_cast<AgingOptionsWindow*>(GetKindController(kReceivablesOptionsKind));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->Working().agingDate, kAsAt) << "the dialog starts from the side's options";
    options->Working().agingDate = kAsAt + 10;
    options->Working().dueDateAging = true;
    options->Working().listOption = true;
    CurrentWindow = FindWindowSlot(kReceivablesOptionsKind);
    if (ok) {
      EXPECT_TRUE(options->Confirm());
    } else {
      options->OnItemHit(FindChildWindowById(0x4002, CurrentWindow));
    }
    for (int i = 0; i < 3; ++i) ProcessAppEvents();
  };
  choose(false);
  EXPECT_EQ(AgingSideNow(side).agingDate, kAsAt) << "Cancel keeps the options";
  EXPECT_FALSE(AgingSideNow(side).dueDateAging);
  EXPECT_EQ(Shown(kReceivablesList).size(), openCount);
  choose(true);
  EXPECT_EQ(AgingSideNow(side).agingDate, kAsAt + 10);
  EXPECT_TRUE(AgingSideNow(side).dueDateAging);
  std::size_t withClosed = 0;
  for (const SeededDocument& d : documents_) withClosed += d.card == card ? 1 : 0;
  EXPECT_EQ(Shown(kReceivablesList).size(), withClosed) << "the card's closed documents are listed too";
  EXPECT_EQ(AgingSideNow(side).view, 1) << "the window keeps its card";
}

// A card or document the window shows, deleted meanwhile, is said when the
// window checks its records (list 2101: the customer, the vendor, the sale,
// the purchase) and the window closes; with both still there it stays.
TEST_F(AgingAnalysisBooks, AChosenCardOrDocumentDeletedMeanwhileIsSaidAndTheWindowCloses) {
  window_test::Alerts().clear();
  SetAlertResponder(window_test::RecordAlert);
  struct Case {
    std::int32_t side;
    bool document;
    std::int16_t item;
  } const cases[] = {{0, false, 25}, {1, false, 26}, {0, true, 27}, {1, true, 28}};
  std::vector<std::int32_t> deletedCards;
  for (const Case& c : cases) {
    const std::int32_t kind = c.side == 0 ? kReceivablesAnalysisKind : kPayablesAnalysisKind;
    const std::string where = "side " + std::to_string(c.side) + (c.document ? " document" : " card");
    OpenKind(kind);
    auto* window = dynamic_cast<AgingAnalysisWindow*>(GetKindController(kind));
    ASSERT_NE(window, nullptr);
    std::int32_t card = 0, document = 0;
    for (const SeededDocument& d : documents_) {
      const bool cardKept = std::find(deletedCards.begin(), deletedCards.end(), d.card) == deletedCards.end();
      if (d.side == c.side && d.status != 4 && cardKept && document == 0) {
        card = d.card;
        document = d.id;
      }
    }
    window->OnOpenWithRecord(c.document ? document : -card, 1);
    window_test::Alerts().clear();
    window->OnRefresh();
    ProcessAppEvents();
    EXPECT_TRUE(window_test::Alerts().empty()) << where;
    ASSERT_GE(FindWindowSlot(kind), 0) << "nothing vanished, " << where;
    ASSERT_TRUE(BeginUpdate());
    if (c.document) {
      DeleteRecord(kRecordTypeDocument, document);
    } else {
      DeleteRecord(kRecordTypeCard, card);
      deletedCards.push_back(card);
    }
    EndUpdate();
    CurrentWindow = FindWindowSlot(kind);
    window->OnRefresh();
    for (int i = 0; i < 3; ++i) ProcessAppEvents();
    ASSERT_EQ(window_test::Alerts().size(), 1u) << where;
    const std::string said = GetParamText(0).c_str();
    EXPECT_NE(said.find(GetIndString(2101, c.item).c_str()), std::string::npos) << where;
    const std::size_t closing = said.find("will close");
    ASSERT_NE(closing, std::string::npos) << said;
    EXPECT_EQ(said.find("will close", closing + 1), std::string::npos) << "said once: " << said;
    EXPECT_LT(FindWindowSlot(kind), 0) << "the window closes, " << where;
    CloseAllWindows();
    ProgramFailureFlag = 0;
  }
  SetAlertResponder(nullptr);
}

// Print asks for the side's aging summary of every card in view 0, and for
// the card's aging detail once a card or one of its documents is shown,
// each as at the side's aging date and aged from the documents' dates or
// their due dates as the window ages them.
TEST_F(AgingAnalysisBooks, PrintOrdersTheSidesAgingSummaryOrTheCardsDetailAsAtTheAgingDate) {
  CapturePrintOrders();
  std::vector<ReportPrintOrder>& orders = PrintOrders();
  struct Case {
    std::int32_t side, view, report, group;
    bool dueDate;
  } const cases[] = {{0, 0, 130, 3, false}, {0, 1, 41, 3, true}, {0, 2, 41, 3, false}, {0, 0, 130, 3, true},
                     {1, 0, 132, 4, true},  {1, 1, 135, 4, false}, {1, 2, 135, 4, true}, {1, 1, 135, 4, true}};
  for (const Case& c : cases) {
    const std::int32_t kind = c.side == 0 ? kReceivablesAnalysisKind : kPayablesAnalysisKind;
    AgingSideNow(c.side).agingDate = kAsAt - 3;
    AgingSideNow(c.side).dueDateAging = c.dueDate;
    OpenKind(kind);
    auto* window = dynamic_cast<AgingAnalysisWindow*>(GetKindController(kind));
    ASSERT_NE(window, nullptr);
    const SeededDocument* shown = nullptr;
    for (const SeededDocument& d : documents_) {
      if (d.side == c.side && d.status != 4 && shown == nullptr) shown = &d;
    }
    ASSERT_NE(shown, nullptr);
    if (c.view == 1) window->OnOpenWithRecord(-shown->card, 1);
    if (c.view == 2) window->OnOpenWithRecord(shown->id, 1);
    orders.clear();
    EXPECT_EQ(window->OnPrint(), 1);
    ASSERT_EQ(orders.size(), 1u);
    const ReportPrintOrder& o = orders[0];
    const std::string where = "side " + std::to_string(c.side) + " view " + std::to_string(c.view);
    EXPECT_EQ(o.reportId, c.report) << where;
    EXPECT_EQ(o.group, c.group) << where;
    EXPECT_EQ(o.side, c.side) << where;
    EXPECT_TRUE(o.datesSet);
    EXPECT_EQ(o.fromDate, kAsAt - 3) << where;
    EXPECT_EQ(o.filterRecord, c.view == 0 ? 0 : shown->card) << where;
    EXPECT_EQ(o.reportMode, c.dueDate ? 1 : 0) << "the report ages by the due date as the window does, " << where;
    CloseAllWindows();
  }
}

}  // namespace
