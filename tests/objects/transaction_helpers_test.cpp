// Small helpers of the transaction windows over a company file: the default
// bank account of a currency, whether a line belongs to an order, and the
// activity slips linked to a line; the yearly record of an item and the
// source kinds that count; the texts of a card and of the company.
#include <gtest/gtest.h>

#include <vector>

#include "core/company_links.h"
#include "core/dates.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/document_numbers.h"
#include "objects/item_history.h"
#include "objects/posting_fixture.h"
#include "data/company_record.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "objects/shared_operations.h"
#include "objects/transaction_currency.h"

namespace {

class TransactionHelpersTest : public objectstest::ObjectsTest {
 protected:
  template <typename Fill>
  std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size, Fill fill) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(type, id, size);
    fill(r);
    ReleaseRecord(type, id);
    EndUpdate();
    return id;
  }
  std::int32_t Account(std::int32_t currency, std::int16_t banking, std::int32_t number, std::int16_t inactive) {
    return Make(kRecordTypeAccount, kKindAccount, account::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, account::kCurrency, currency);
      PutField<std::int16_t>(r, account::kBanking, banking);
      PutField<std::int32_t>(r, account::kNumber, number);
      PutField<std::int16_t>(r, account::kInactive, inactive);
    });
  }
};

TEST_F(TransactionHelpersTest, DefaultBankAccountIsTheFirstActiveOneOfTheCurrency) {
  Account(5, 1, 1000, 1);
  const std::int32_t active = Account(5, 1, 1100, 0);
  Account(5, 0, 1050, 0);  // not a banking account
  const std::int32_t onlyInactive = Account(6, 1, 1000, 1);
  Account(6, 1, 1200, 1);
  EXPECT_EQ(DefaultBankAccountForCurrency(5, 22), active);
  EXPECT_EQ(DefaultBankAccountForCurrency(6, 23), onlyInactive);
  // A currency without a bank account falls back to the paying accounts,
  // which admit only accounts of the local currency: there are none.
  MultiCurrencyEnabledHook = [] { return std::int32_t{1}; };
  LocalCurrencyHook = [](std::int32_t) { return std::int32_t{0}; };
  EXPECT_EQ(DefaultBankAccountForCurrency(7, 22), 0);
  MultiCurrencyEnabledHook = nullptr;
  LocalCurrencyHook = nullptr;
}

TEST_F(TransactionHelpersTest, OrderDocumentsAndSlipsOfALine) {
  auto document = [&](std::int16_t status) {
    return Make(kRecordTypeDocument, 22, 200, [&](std::uint8_t* r) { PutField<std::int16_t>(r, document::kStatus, status); });
  };
  auto line = [&](std::int32_t doc) {
    return Make(kRecordTypeJournal, kKindJournalLine, journal::kSize,
                [&](std::uint8_t* r) { PutField<std::int32_t>(r, journal::kDocument, doc); });
  };
  struct Case {
    std::int32_t line;
    std::int32_t expected;
  } cases[] = {{line(document(1)), 1}, {line(document(5)), 1}, {line(document(2)), 0}, {line(0), 0}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(JournalLine_HasOrderDocument(c.line), c.expected) << c.line;

  const std::int32_t linked = line(0);
  for (int i = 0; i < 2; ++i) Make(32, 1, 140, [&](std::uint8_t* r) { PutField<std::int32_t>(r, 132, linked); });
  Make(32, 1, 140, [&](std::uint8_t* r) { PutField<std::int32_t>(r, 132, linked + 1); });
  EXPECT_EQ(CountSlipsForLine(linked), 2);
  EXPECT_EQ(CountSlipsForLine(0), 0);
}

TEST_F(TransactionHelpersTest, ATaggedTailIsTakenOutOfItsTransaction) {
  constexpr std::uint32_t kTagged = 1u << 28;
  std::int32_t set = 700;
  // A transaction of three lines with the tags and the item of line 1 given.
  auto transaction = [&](std::uint32_t flags0, std::uint32_t flags2, std::int32_t item1) {
    std::vector<std::int32_t> lines;
    for (std::int32_t n = 0; n < 3; ++n) {
      lines.push_back(Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, journal::kSetId, set);
        PutField<std::int32_t>(r, journal::kLineNumber, n);
        PutField<std::uint32_t>(r, journal::kFlags, n == 0 ? flags0 : n == 2 ? flags2 : 0);
        PutField<std::int32_t>(r, journal::kItem, n == 1 ? item1 : 0);
      }));
    }
    ++set;
    return lines;
  };
  auto remaining = [](const std::vector<std::int32_t>& lines) {
    std::vector<std::int32_t> left;
    for (std::int32_t id : lines) {
      if (GetKey(kRecordTypeJournal, id) != 0) left.push_back(id);
    }
    return left;
  };
  auto removeTail = [](std::int32_t line) {
    ASSERT_TRUE(BeginUpdate());
    RemoveTaggedTransactionTail(true, line, false, false);
    EndUpdate();
  };
  const auto plain = transaction(0, kTagged, 0);
  removeTail(plain[2]);
  EXPECT_EQ(remaining(plain), std::vector<std::int32_t>{plain[0]});  // the untagged line without item goes too
  const auto withItem = transaction(0, kTagged, 55);
  removeTail(withItem[0]);
  EXPECT_EQ(remaining(withItem), (std::vector<std::int32_t>{withItem[0], withItem[1]}));
  const auto whole = transaction(kTagged, 0, 55);
  removeTail(whole[1]);
  EXPECT_TRUE(remaining(whole).empty());
  const auto untagged = transaction(0, 0, 0);
  removeTail(untagged[0]);
  EXPECT_EQ(remaining(untagged).size(), 3u);
}

// Taken out with its item costs adjusted, each line of an item enters its
// amount, a credit negated, into the item's sales history cost of the
// line's period; without, the history is left alone.
TEST_F(TransactionHelpersTest, ATaggedTailTakenOutWithItsItemCostsEntersThemInTheSalesHistory) {
  constexpr std::uint32_t kTagged = 1u << 28;
  constexpr std::int32_t kItem = 55;
  const DayNumber date = DayNumberOf(2025, 6, 15);
  std::int32_t set = 800;
  // Line 0 names no item; lines 1 (a credit of 12.50, tagged) and 2 (a debit
  // of 4.00) name the item.
  auto transaction = [&]() {
    std::vector<std::int32_t> lines;
    const double amounts[] = {30, 12.5, 4};
    for (std::int32_t n = 0; n < 3; ++n) {
      lines.push_back(Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, journal::kSetId, set);
        PutField<std::int32_t>(r, journal::kLineNumber, n);
        PutField<DayNumber>(r, journal::kDate, date);
        PutField<double>(r, journal::kAmount, amounts[n]);
        PutField<std::uint32_t>(r, journal::kFlags, n == 1 ? kTagged | journal::kCredit : 0);
        PutField<std::int32_t>(r, journal::kItem, n == 0 ? 0 : kItem);
      }));
    }
    ++set;
    return lines;
  };
  // The item's sales history: units, amounts and costs over the periods,
  // and the period holding the costs.
  auto salesHistory = [&](std::int32_t* period) {
    std::vector<double> sums(3, 0);
    for (std::int32_t id = FirstRecordId(kRecordTypeHistory, 1); id != 0; id = NextRecordId(kRecordTypeHistory, 1)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeHistory, id, item_history::kSize);
      if (RecordImageKind(r) == kHistorySales && GetField<std::int32_t>(r, item_history::kOwner) == kItem) {
        for (int p = 0; p < 13; ++p) {
          sums[0] += GetField<double>(r, item_history::kUnits + 8 * p);
          sums[1] += GetField<double>(r, item_history::kAmounts + 8 * p);
          const double cost = GetField<double>(r, item_history::kCosts + 8 * p);
          sums[2] += cost;
          if (cost != 0) *period = p + 1;
        }
      }
      ReleaseRecord(kRecordTypeHistory, id);
    }
    return sums;
  };
  std::int32_t period = 0;
  ASSERT_TRUE(BeginUpdate());
  RemoveTaggedTransactionTail(true, transaction()[0], false, false);
  EndUpdate();
  EXPECT_EQ(salesHistory(&period), (std::vector<double>{0, 0, 0})) << "left alone";
  ASSERT_TRUE(BeginUpdate());
  RemoveTaggedTransactionTail(true, transaction()[0], true, false);
  EndUpdate();
  EXPECT_EQ(salesHistory(&period), (std::vector<double>{0, 0, -8.5}));
  EXPECT_EQ(period, 6) << "June of a year ending in December";
}

TEST_F(TransactionHelpersTest, YearRecordsAndSourceKinds) {
  const std::int16_t year = GetCurrentFiscalYear();
  auto yearRecord = [&](std::int16_t kind, std::int32_t owner, std::int16_t y) {
    return Make(6, kind, 340, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, 328, owner);
      PutField<std::int16_t>(r, 332, y);
    });
  };
  const std::int32_t current = yearRecord(127, 42, year);
  const std::int32_t next = yearRecord(127, 42, static_cast<std::int16_t>(year + 1));
  yearRecord(128, 42, static_cast<std::int16_t>(year - 1));
  EXPECT_EQ(FindYearRecord127(42, 1), current);
  EXPECT_EQ(FindYearRecord127(42, 2), next);
  EXPECT_EQ(FindYearRecord127(42, 0), 0);  // only a record of another kind
  EXPECT_EQ(FindYearRecord127(43, 1), 0);

  const bool payroll = PayrollAvailable;
  for (bool available : {false, true}) {
    PayrollAvailable = available;
    EXPECT_FALSE(SourceKindIsNot98_113_232(0));
    EXPECT_FALSE(SourceKindIsNot98_113_232(98));
    EXPECT_TRUE(SourceKindIsNot98_113_232(19));
    EXPECT_EQ(SourceKindIsNot98_113_232(113), available);
    EXPECT_EQ(SourceKindIsNot98_113_232(232), available);
  }
  PayrollAvailable = payroll;
}

TEST_F(TransactionHelpersTest, TextsOfACardAndOfTheCompany) {
  const std::int32_t card = Make(kRecordTypeCard, kKindCustomerCard, card::kSize, [](std::uint8_t*) {});
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
  PutField<std::int32_t>(r, 160, SetType2Text(3, kRecordTypeCard, card, 0, "Net 30"));
  MarkRecordChanged(kRecordTypeCard * 525, card);
  ReleaseRecord(kRecordTypeCard, card);
  const std::int32_t company = GetCompanyInfoRecord();
  r = UseRecord(kRecordTypeSystem, company);
  PutField<std::int32_t>(r, 60, SetType2Text(1, kRecordTypeSystem, company, 0, "Acme Ltd"));
  MarkRecordChanged(kRecordTypeSystem * 525, company);
  ReleaseRecord(kRecordTypeSystem, company);
  EndUpdate();
  EXPECT_EQ(Card_GetText(card, 3), "Net 30");
  EXPECT_EQ(Card_GetText(card, 2), "");
  EXPECT_EQ(Card_GetText(0, 3), "");
  EXPECT_EQ(Company_GetText(1), "Acme Ltd");
}

}  // namespace
