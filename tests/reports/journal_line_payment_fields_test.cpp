// Journal-line fields of the transaction reports on a small company file:
// payment details read from the linked payment line by its method's kind,
// the memo's fallback, signed and stored amounts, the reconciliation mark
// and an account's balance at a statement date against a model.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/posting_fixture.h"
#include "objects/text_scrambler.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "card_field_records.h"

namespace {

using namespace cardfields;

class JournalLinePaymentFields : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    CurrentReportRequest = ReportRequest{};
  }
  void TearDown() override {
    FreeFieldTables();
    ObjectsTest::TearDown();
  }
  static std::int32_t Line(const std::function<void(std::uint8_t*)>& fill) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = Make(7, 10, 208, fill);
    EndUpdate();
    return id;
  }
  // A payment method entry of the list kind.
  static std::int32_t Method(const char* name, std::int16_t kind) {
    const std::int32_t id = ListEntry(name);
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(20, id, 300);
    PutField<std::int16_t>(r, 32, kind);
    MarkRecordChanged(20 * 525, id);
    ReleaseRecord(20, id);
    EndUpdate();
    return id;
  }
  // Gives the line a type-3 text record with the strings.
  static void SetTexts(std::int32_t line, std::initializer_list<std::pair<std::int16_t, std::string>> strings) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t text = 0;
    for (const auto& [n, value] : strings) text = SetType3Text(n, 7, line, text, value.c_str());
    std::uint8_t* r = UseRecordAtLeast(7, line, 208);
    PutField<std::int32_t>(r, 64, text);
    MarkRecordChanged(7 * 525, line);
    ReleaseRecord(7, line);
    EndUpdate();
  }
};

TEST_F(JournalLinePaymentFields, DetailsComeFromTheLinkedLineOnlyForItsMethodsKind) {
  const std::int32_t card = Method("Visa", 1);
  const std::int32_t cheque = Method("Check", 2);
  const std::string number = "5500000000000004";
  auto paymentLine = [&](std::int32_t method) {
    const std::int32_t line = Line([=](std::uint8_t* r) { PutField<std::int32_t>(r, 136, method); });
    SetTexts(line, {{3, ScrambleCString(number.c_str()).c_str()}, {4, "four"}, {5, "five"}, {6, "six"},
                    {7, "seven"}, {9, "nine"}, {10, "ten"}, {11, "eleven"}, {12, "twelve"}});
    return line;
  };
  const std::int32_t cardPayment = paymentLine(card);
  const std::int32_t chequePayment = paymentLine(cheque);
  auto linkedTo = [&](std::int32_t payment) {
    return Line([=](std::uint8_t* r) { PutField<std::int32_t>(r, 140, payment); });
  };
  const std::int32_t byCard = linkedTo(cardPayment), byCheque = linkedTo(chequePayment);
  struct Case {
    std::int32_t row;
    std::int32_t field;
    std::string text;
  } cases[] = {
      // The payment line itself: every string whatever its kind, none of the linked-only ones.
      {cardPayment, 25626, "four"}, {cardPayment, 25628, "five"}, {cardPayment, 25624, "six"},
      {cardPayment, 25627, "seven"}, {cardPayment, 25629, "nine"}, {cardPayment, 25654, ""},
      {cardPayment, 25687, ""}, {cardPayment, 26780, ""},
      // Through a link: card details for a card method, cheque details for a cheque method.
      {byCard, 25626, "four"}, {byCard, 25624, "six"}, {byCard, 25629, "nine"}, {byCard, 25627, ""},
      {byCard, 25628, ""}, {byCard, 25654, "ten"}, {byCard, 25655, "eleven"}, {byCard, 25656, "twelve"},
      {byCard, 25687, "eleven"}, {byCard, 26780, "twelve"}, {byCard, 25621, "Visa"},
      {byCheque, 25627, "seven"}, {byCheque, 25628, "five"}, {byCheque, 25629, ""}, {byCheque, 25654, ""},
      {byCheque, 25687, number}, {byCheque, 26780, "four"},
      {byCheque, 25625, MaskNumberText(number.c_str(), "Check").c_str()}, {byCard, 25625, ""},
      {99999, 25626, ""}, {0, 25621, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.row, c.field), c.text) << c.row << " field " << c.field;
}

TEST_F(JournalLinePaymentFields, MemoFallsBackToTheFirstLineOfTheFirstString) {
  const std::int32_t second = Line([](std::uint8_t*) {});
  SetTexts(second, {{1, "first"}, {2, "Deposit\r\nmore"}});
  const std::int32_t first = Line([](std::uint8_t*) {});
  SetTexts(first, {{1, "Rent for May\r\nsecond line"}});
  const std::int32_t linked = Line([=](std::uint8_t* r) { PutField<std::int32_t>(r, 140, first); });
  EXPECT_EQ(Text(second, 25619), "Deposit");
  EXPECT_EQ(Text(first, 25619), "Rent for May");
  EXPECT_EQ(Text(linked, 25619), "Rent for May");
  EXPECT_EQ(Text(Line([](std::uint8_t*) {}), 25619), "");
}

TEST_F(JournalLinePaymentFields, AmountsBySideAndRowId) {
  const std::int32_t credit = Line([](std::uint8_t* r) {
    PutField<double>(r, 16, 40.25);
    PutField<std::uint32_t>(r, 96, 1u << 8);
  });
  const std::int32_t debit = Line([](std::uint8_t* r) { PutField<double>(r, 16, 12.5); });
  struct Case {
    std::int32_t row;
    std::int32_t field;
    double value;
  } cases[] = {
      {credit, 25351, 40.25}, {debit, 25351, 12.5},  {-debit, 25351, 0},     {0, 25351, 0},
      {credit, 25715, -40.25}, {debit, 25715, 12.5}, {credit, 25724, 40.25}, {debit, 25724, -12.5},
      {credit, 27159, 40.25},  {credit, 25622, -40.25},
  };
  for (const Case& c : cases) EXPECT_EQ(Money(c.row, c.field), c.value) << c.row << " field " << c.field;
  EXPECT_EQ(Text(credit, 25346), "\x01");
  EXPECT_EQ(Text(debit, 25346), "");
  EXPECT_EQ(Text(debit, 27160), "\x01");
  EXPECT_EQ(Text(-credit, 25346), "");
  // Report 208's rows stand for lines by negative ids, wherever it sits in
  // the catalogue; another report at that place reads none.
  CurrentReportRequest.catalogueIndex = 208;
  EXPECT_EQ(Money(-debit, 25351), 0);
  CurrentReportRequest.reportId = 208;
  CurrentReportRequest.catalogueIndex = 40;
  EXPECT_EQ(Money(-debit, 25351), 12.5);
  EXPECT_EQ(Money(debit, 27052), 0);
}

TEST_F(JournalLinePaymentFields, ReconciliationMarkByStateAndStatementDate) {
  const DayNumber statement = DayNumberOf(2025, 5, 31);
  const std::string mark = GetIndString(20056, 2).c_str();
  ASSERT_FALSE(mark.empty());
  auto line = [&](std::int16_t state, DayNumber reconciled) {
    return Line([=](std::uint8_t* r) {
      PutField<std::int16_t>(r, 132, state);
      PutField<DayNumber>(r, 124, reconciled);
    });
  };
  struct Case {
    std::int16_t state;
    DayNumber reconciled;
    std::int32_t statusOnly;
    bool marked;
  } cases[] = {
      {1, 0, 1, true}, {2, statement, 1, false}, {2, statement, 0, true}, {2, statement - 1, 0, false},
      {1, statement, 0, false}, {0, 0, 1, false},
  };
  for (const Case& c : cases) {
    CurrentReportRequest.statusOnly = c.statusOnly;
    CurrentReportRequest.asOfDate = statement;
    EXPECT_EQ(Text(line(c.state, c.reconciled), 25332), c.marked ? mark : "") << c.state << " " << c.statusOnly;
  }
}

// The account's balance at the statement date is its balance now less every
// line dated after that date (reconciled ones kept when only status counts).
TEST_F(JournalLinePaymentFields, BalanceAtTheStatementDateAgreesWithAModel) {
  std::mt19937 random(5);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t account = Make(4, 4, 600, [](std::uint8_t* r) { PutField<double>(r, 32, 1000); });
  const std::int32_t other = Make(4, 4, 600, [](std::uint8_t* r) { PutField<std::uint16_t>(r, 496, 1); });
  EndUpdate();
  struct Model {
    std::int32_t account;
    DayNumber date;
    double amount;
    bool credit;
    std::int16_t state;
  };
  std::vector<Model> lines;
  for (int i = 0; i < 40; ++i) {
    const std::int32_t owner = i % 5 == 0 ? other : account;
    const Model m{owner, DayNumberOf(2025, 1, 1) + static_cast<DayNumber>(random() % 360),
                  static_cast<double>(random() % 50000) / 100, random() % 2 == 0,
                  static_cast<std::int16_t>(random() % 3)};
    lines.push_back(m);
    Line([&](std::uint8_t* r) {
      std::int32_t year = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(m.date, false, &year, &period);
      PutField<std::int32_t>(r, 40, owner);
      PutField<std::int16_t>(r, 104, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, 102, period);
      PutField<DayNumber>(r, 84, m.date);
      PutField<double>(r, 16, m.amount);
      PutField<std::uint32_t>(r, 96, m.credit ? 1u << 8 : 0);
      PutField<std::int16_t>(r, 132, m.state);
    });
  }
  for (int round = 0; round < 6; ++round) {
    CurrentReportRequest.fromDate = DayNumberOf(2025, 1 + round, 1);
    CurrentReportRequest.asOfDate = CurrentReportRequest.fromDate + static_cast<DayNumber>(random() % 200);
    CurrentReportRequest.statusOnly = round % 2;
    std::map<std::int32_t, double> want = {{account, 1000}, {other, 0}};
    for (const Model& m : lines) {
      if (m.date <= CurrentReportRequest.asOfDate) continue;
      if (CurrentReportRequest.statusOnly != 0 && m.state == 2) continue;
      // Lines before the from date's period are not walked.
      std::int32_t yearFrom = 0, yearLine = 0;
      std::int16_t periodFrom = 0, periodLine = 0;
      Date_ToFiscalPeriod(CurrentReportRequest.fromDate, false, &yearFrom, &periodFrom);
      Date_ToFiscalPeriod(m.date, false, &yearLine, &periodLine);
      if (yearLine < yearFrom || (yearLine == yearFrom && periodLine < periodFrom)) continue;
      want[m.account] += m.credit ? m.amount : -m.amount;
    }
    EXPECT_NEAR(Money(account, 25555), want[account], 0.005) << round;
    EXPECT_NEAR(Money(account, 25556), want[account], 0.005) << "a debit-side account keeps its sign";
    EXPECT_NEAR(Money(other, 25555), want[other], 0.005) << round;
    EXPECT_NEAR(Money(other, 25556), -want[other], 0.005) << "a credit-side account's is negated";
  }
  EXPECT_EQ(Money(99999, 25555), 0);
}

TEST_F(JournalLinePaymentFields, EntryTextsByTheKindOfThePaymentWindow) {
  struct Case {
    std::int16_t entryKind;
    std::int16_t paymentKind;
    std::int16_t item;
  } cases[] = {{22, 0, 1}, {31, 0, 2}, {113, 0, 3}, {232, 0, 4}, {232, 3, 0}, {40, 0, 0}};
  for (const Case& c : cases) {
    const std::int32_t line = Line([&](std::uint8_t* r) {
      PutField<std::int16_t>(r, 108, c.entryKind);
      PutField<std::int16_t>(r, 144, c.paymentKind);
    });
    EXPECT_EQ(Text(line, 27008), c.item == 0 ? "" : GetIndString(9619, c.item).c_str()) << c.entryKind;
  }
}

}  // namespace
