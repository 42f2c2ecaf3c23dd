// The receivables reconciliation list on a small company file: a sale and
// its line on the receivables account, then a journal entry and a sale's
// balance that the account does not follow.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/dates.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/field_dictionary.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "reports/engine/report_reconciliation_lists.h"
#include "reports/fields/field_registration.h"
#include "reports/fields/report_request.h"
#include "reports/report_list_test_support.h"

namespace {

using reportlisttest::Ids;
using reportlisttest::Make;

DayNumber March(int day) { return DayNumberOf(2025, 3, static_cast<std::int16_t>(day)); }

class ReportReconciliationLists : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    RegisterDataFields();
    RegisterReportReconciliationLists();
    CurrentReportRequest = ReportRequest{};
    CurrentReportRequest.fromDate = March(31);
    ASSERT_TRUE(BeginUpdate());
    receivables_ = Make(kRecordTypeAccount, kKindAccount, 600, [](std::uint8_t*) {});
    SetCompanyLinkedAccount(kReceivablesRole, receivables_);
    card_ = Make(kRecordTypeCard, 15, card::kSize, [](std::uint8_t* r) { PutField<std::int16_t>(r, card::kType, 15); });
    sale_ = Make(kRecordTypeDocument, 22, sale::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, sale::kCard, card_);
      PutField<std::int16_t>(r, sale::kStatus, 2);
      PutField<DayNumber>(r, sale::kDate, March(1));
      PutField<double>(r, sale::kBalanceDue, 100);
    });
    saleLine_ = Line(March(1), 100, card_, sale_, 26);
    EndUpdate();
  }
  void TearDown() override {
    FreeAllRecordLists();
    SetRecordListCase(kControlAccountExceptionsList, nullptr);
    SetRecordListCase(kItemAccountExceptionsList, nullptr);
    CurrentReportRequest = ReportRequest{};
    FreeFieldTables();
    ObjectsTest::TearDown();
  }

  // A line on the receivables account, its amount added to March's total.
  std::int32_t Line(DayNumber date, double amount, std::int32_t card, std::int32_t document, std::int16_t window) {
    const std::int32_t id = Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      std::int32_t year = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(date, false, &year, &period);
      PutField<std::int32_t>(r, journal::kAccount, receivables_);
      PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, journal::kPeriod, period);
      PutField<DayNumber>(r, journal::kDate, date);
      PutField<double>(r, journal::kAmount, amount);
      PutField<std::int32_t>(r, journal::kBalanceCard, card);
      PutField<std::int32_t>(r, journal::kDocument, document);
      PutField<std::int16_t>(r, journal::kSourceKind, window);
      PutField<std::uint32_t>(r, journal::kFlags, card != 0 ? 0x4u : 0u);
    });
    std::uint8_t* r = UseRecord(kRecordTypeAccount, receivables_);
    const int march = account::kCurrentYearPeriods + 8 * 2;
    PutField<double>(r, march, GetField<double>(r, march) + amount);
    PutField<double>(r, account::kBalance, GetField<double>(r, account::kBalance) + amount);
    MarkRecordChanged(kRecordTypeAccount * 525, receivables_);
    ReleaseRecord(kRecordTypeAccount, receivables_);
    return id;
  }

  // A line on the account carrying the item, its amount added to the
  // account's March total.
  static std::int32_t ItemLine(std::int32_t account, std::int32_t item, double amount) {
    const std::int32_t id = Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [&](std::uint8_t* r) {
      std::int32_t year = 0;
      std::int16_t period = 0;
      Date_ToFiscalPeriod(March(3), false, &year, &period);
      PutField<std::int32_t>(r, journal::kAccount, account);
      PutField<std::int32_t>(r, journal::kItem, item);
      PutField<std::int16_t>(r, journal::kYearIndex, static_cast<std::int16_t>(year));
      PutField<std::int16_t>(r, journal::kPeriod, period);
      PutField<DayNumber>(r, journal::kDate, March(3));
      PutField<double>(r, journal::kAmount, amount);
    });
    std::uint8_t* r = UseRecord(kRecordTypeAccount, account);
    const int march = account::kCurrentYearPeriods + 8 * 2;
    PutField<double>(r, march, GetField<double>(r, march) + amount);
    PutField<double>(r, account::kBalance, GetField<double>(r, account::kBalance) + amount);
    MarkRecordChanged(kRecordTypeAccount * 525, account);
    ReleaseRecord(kRecordTypeAccount, account);
    return id;
  }

  static Ids Built(std::int16_t n = kControlAccountExceptionsList) {
    FreeRecordList(n);
    BuildRecordList(n);
    const std::int32_t* block = RecordListBlock(n);
    return block == nullptr ? Ids{} : Ids(block, block + RecordListCount(n));
  }

  std::int32_t receivables_ = 0, card_ = 0, sale_ = 0, saleLine_ = 0;
};

TEST_F(ReportReconciliationLists, UnexplainedLinesOnlyWhenTheBooksDisagree) {
  EXPECT_EQ(Built(), Ids{}) << "the sale explains the account";
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t entry = Line(March(10), 25, 0, 0, 19);
  EndUpdate();
  EXPECT_EQ(Built(), Ids{entry}) << "a journal entry no sale explains";
  CurrentReportRequest.fromDate = March(9);
  EXPECT_EQ(Built(), Ids{}) << "the entry after the from date is not examined";
  CurrentReportRequest.fromDate = March(10);
  EXPECT_EQ(Built(), Ids{entry}) << "an entry on the from date is";
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecord(kRecordTypeDocument, sale_);
  PutField<double>(r, sale::kBalanceDue, 150);
  MarkRecordChanged(kRecordTypeDocument * 525, sale_);
  ReleaseRecord(kRecordTypeDocument, sale_);
  EndUpdate();
  CurrentReportRequest.fromDate = March(9);
  EXPECT_EQ(Built(), Ids{-1}) << "a difference with no line to show";
}

TEST_F(ReportReconciliationLists, InventoryAccountsShowWhatTheItemsDoNotExplain) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t stock = Make(kRecordTypeAccount, kKindAccount, 600, [](std::uint8_t*) {});
  const std::int32_t other = Make(kRecordTypeAccount, kKindAccount, 600, [](std::uint8_t*) {});
  const std::int32_t shelf = Make(kRecordTypeItem, 8, 560, [&](std::uint8_t* r) { PutField<std::int32_t>(r, 96, stock); });
  EndUpdate();
  EXPECT_EQ(Built(kItemAccountExceptionsList), Ids{}) << "nothing on the account, nothing in stock";
  ASSERT_TRUE(BeginUpdate());
  ItemLine(stock, shelf, 40);
  EndUpdate();
  EXPECT_EQ(Built(kItemAccountExceptionsList), Ids{-stock}) << "only item lines: the account alone";
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t entry = ItemLine(stock, 0, 25);
  const std::int32_t elsewhere = ItemLine(other, shelf, 5);
  EndUpdate();
  EXPECT_EQ(Built(kItemAccountExceptionsList), (Ids{entry, elsewhere})) << "a line without an item, an item line elsewhere";
}

}  // namespace
