// The To Do List's recurring sales: a marked sale template is recorded as a
// sale dated the action date, as its own recording records it, and its
// schedule moves on; one whose account no longer takes postings records
// nothing and stays marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "analysis/todo_list_actions.h"
#include "analysis/todo_list_marks.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "objects/fiscal_periods.h"
#include "objects/sale_purchase_document.h"
#include "trade/item_documents_fixture.h"
#include "trade/sale_templates.h"

namespace {

class ToDoListRecurringSales : public tradetest::ItemDocumentsTest {
 protected:
  void SetUp() override {
    ItemDocumentsTest::SetUp();
    savedToday_ = TodayDayNumber;
    TodayDayNumber = GetFiscalYearStartDate(1) + 20;
    InstallSaleTemplateHooks();
    ToDoList_MarkAllRows(false);
  }
  void TearDown() override {
    ToDoList_MarkAllRows(false);
    TodayDayNumber = savedToday_;
    ItemDocumentsTest::TearDown();
  }

  // A monthly service sale of 100 on the account, due today.
  std::int32_t Template(bool accountTakesPostings) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t account = MakeAccount();
    PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeAccount, account, account::kSize), account::kHeader,
                           accountTakesPostings ? 0 : 1);
    ReleaseRecord(kRecordTypeAccount, account);
    EndUpdate();
    SalePurchaseDocument d = NewDocument(false, kStageInvoice);
    d.header.Layout = kLayoutService;
    SalePurchaseLine line;
    line.AccountId = account;
    line.Amount = line.AmountIncludingTax = 100;
    line.TaxCodeId = kTaxCodeNotTaxable;
    d.lines = {line};
    RecurringSchedule s = NewRecurringSchedule(26, "Monthly service", TodayDayNumber);
    s.frequency = kFrequencyMonthly;
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = SaleTemplate_Save(0, d, s);
    EndUpdate();
    return id;
  }

  DayNumber savedToday_ = 0;
};

TEST_F(ToDoListRecurringSales, AMarkedSaleIsRecordedOnTheActionDateAndItsScheduleMovesOn) {
  const std::int32_t good = Template(true);
  const std::int32_t refused = Template(false);
  ASSERT_NE(good, 0);
  ASSERT_NE(refused, 0);
  const std::int32_t documents = GetRecordCount(kRecordTypeDocument);
  ToDoList_ActionDate() = TodayDayNumber + 3;
  ToDoList_SetMark(1, good);
  ToDoList_SetMark(1, refused);
  ASSERT_TRUE(ToDoList_DoTabAction(3));
  EXPECT_EQ(GetRecordCount(kRecordTypeDocument), documents + 1);
  std::int32_t newest = 0;
  for (std::int32_t i = FirstRecordId(kRecordTypeDocument, 1); i != 0; i = NextRecordId(kRecordTypeDocument, 1)) {
    newest = std::max(newest, i);
  }
  SalePurchaseDocument stored;
  ASSERT_TRUE(SalePurchase_LoadDocument(newest, &stored, nullptr));
  EXPECT_EQ(stored.header.Date, TodayDayNumber + 3);
  RecurringSchedule after;
  ASSERT_TRUE(LoadRecurringSchedule(-good, &after));
  EXPECT_GT(after.nextDate, TodayDayNumber + 3) << "the schedule moves on";
  const IntArray& marked = ToDoList_MarkedList();
  ASSERT_EQ(marked.count, 1);
  EXPECT_EQ(marked.block[0], refused);
}

}  // namespace
