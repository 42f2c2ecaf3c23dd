// The pay windows' transaction line array over a company file: hours and
// amounts added to a payroll category's line cross zero into the negative
// fields and back, job allocations follow the line, copies own their
// blocks, a stored payroll detail loads; the value and object arrays and the
// base pay document.
#include "objects/transaction_line_array.h"

#include <gtest/gtest.h>

#include <string>

#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/transaction_document.h"
#include "objects/value_arrays.h"

namespace {

class TransactionLineArrayTest : public objectstest::ObjectsTest {
 protected:
  template <typename Fill>
  static std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size, Fill fill) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(type, id, size);
    fill(r);
    ReleaseRecord(type, id);
    EndUpdate();
    return id;
  }
  static std::int32_t Category(std::int16_t typeCode, std::uint32_t flags, const char* name) {
    return Make(kRecordTypePayrollCategory, typeCode, 160, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, payroll_category::kTypeCode, typeCode);
      PutField<std::uint32_t>(r, payroll_category::kFlags, flags);
      PutFieldText(r, payroll_category::kName, name, payroll_category::kNameLength);
    });
  }
  // An array of a header line and one line per category.
  static void Fill(TransactionLineArray* a, std::initializer_list<std::int32_t> categories) {
    TxnLines_Append(a, static_cast<std::int32_t>(categories.size()) + 1);
    std::int32_t i = 1;
    for (std::int32_t category : categories) a->lines[i++].payrollCategory = category;
  }
};

TEST_F(TransactionLineArrayTest, HoursAndAmountsCrossZeroIntoTheNegativeFields) {
  const std::int32_t hourly = Category(payroll_category::kWages, payroll_category::kHourlyBit, "Hourly");
  const std::int32_t salary = Category(payroll_category::kWages, payroll_category::kSalaryBit, "Salary");
  const std::int32_t accrual = Category(payroll_category::kAccruals, 0, "Holiday");
  EXPECT_TRUE(IsHoursPayrollCategory(hourly));
  EXPECT_TRUE(IsHoursPayrollCategory(-accrual));  // a pay line's negated id
  EXPECT_FALSE(IsHoursPayrollCategory(salary));
  EXPECT_EQ(PayrollCategory_GetTypeCode(2147483646), 0);
  EXPECT_STREQ(PayrollCategory_GetName(hourly).c_str(), "Hourly");

  TransactionLineArray a;
  Fill(&a, {hourly, salary, accrual});
  TransactionLine& line = a.lines[1];
  line.quantity = 8;
  TxnLines_SetSingleJob(&a, 1, 0, 0);
  EXPECT_EQ(TxnLines_AddToCategoryLine(&a, hourly, -10, 0), 1);
  EXPECT_EQ(line.quantity, 0);
  EXPECT_EQ(line.negativeQuantity, -2);
  TxnLines_AddToCategoryLine(&a, hourly, 3, 0);
  EXPECT_EQ(line.quantity, 1);
  EXPECT_EQ(line.negativeQuantity, 0);

  line.debit = 100;
  TxnLines_AddToCategoryLine(&a, hourly, 0, -150);
  EXPECT_EQ(line.negativeAmount, -50);
  EXPECT_EQ(line.debit, 0);
  TxnLines_AddToCategoryLine(&a, hourly, 0, 80.004);
  EXPECT_EQ(line.negativeAmount, 0);
  EXPECT_DOUBLE_EQ(line.debit, 30);
  TxnLines_AddToCategoryLine(&a, hourly, 0, -30.004);  // rounds to 0 from below: no old debit stays
  EXPECT_EQ(line.debit, 0);
  EXPECT_EQ(line.credit, 0);
  EXPECT_EQ(line.negativeAmount, 0);

  TxnLines_AddToCategoryLine(&a, salary, 5, 0);  // a salary takes no hours
  EXPECT_EQ(a.lines[2].quantity, 0);
  a.lines[2].quantity = 38;
  EXPECT_EQ(TxnLines_SumLeadingWageHours(&a), 39);  // up to the accrual
  EXPECT_EQ(TxnLines_FindByCategory(&a, 0), -1);
  EXPECT_EQ(TxnLines_FindPositiveCategory(&a, -3), -1);
  EXPECT_EQ(TxnLines_FindPositiveCategory(&a, accrual), 3);
  EXPECT_EQ(TxnLines_AddToCategoryLine(&a, 99999, 1, 1), -1);
}

TEST_F(TransactionLineArrayTest, JobAllocationsFollowTheLine) {
  const std::int32_t job = Make(kRecordTypeJob, 1, job::kSize, [](std::uint8_t*) {});
  const std::int32_t flagged = Make(kRecordTypeJob, 1, job::kSize,
                                    [](std::uint8_t* r) { PutField<std::int16_t>(r, job::kInactive, 1); });
  TransactionLineArray a;
  Fill(&a, {5, 6});
  a.lines[1].debit = 40;
  TxnLines_SetSingleJob(&a, 1, job, 7);
  EXPECT_EQ(TxnLines_GetFirstJob(&a, 1), job);
  EXPECT_EQ(TxnLines_FindLineWithoutJob(&a, false), 2);
  TxnLines_AddToCategoryLine(&a, 5, 0, 10);  // the single job keeps the line's amount
  EXPECT_EQ(TxnLines_GetAllocationTotal(&a, 1), 50);
  EXPECT_FALSE(TxnLines_AnyJobFlagged(&a));

  TxnLines_AddToJob(&a, 1, flagged, -20);
  EXPECT_TRUE(TxnLines_GetSplitFlag(&a, 1));
  EXPECT_EQ(TxnLines_GetJobAllocations(&a, 1)[1].credit, 20);
  EXPECT_EQ(TxnLines_GetAllocationTotal(&a, 1), 30);
  EXPECT_TRUE(TxnLines_LineJobFlagged(&a, 1));
  EXPECT_TRUE(TxnLines_AnyJobFlagged(&a));
  EXPECT_TRUE(TxnLines_HasSplitLineForCategory(&a, 5));
  TxnLines_SwapAllocationSides(&a, 1);
  EXPECT_EQ(TxnLines_GetAllocationTotal(&a, 1), -30);
  TxnLines_AddToCategoryLine(&a, 5, 0, 10);  // a split line keeps its entries
  EXPECT_EQ(TxnLines_GetJobAllocations(&a, 1)[0].credit, 50);
}

TEST_F(TransactionLineArrayTest, CopiesOwnTheirBlocksAndRemovalFreesThem) {
  TransactionLineArray a;
  Fill(&a, {5});
  TxnLines_SetMemo(&a, 1, "Overtime");
  TxnLines_AddSlip(&a, 1, 41);
  TxnLines_AddSlip(&a, 1, 42);
  TxnLines_SetDetailValues(&a, 1, 3, 1.5, 2.5);
  TxnLines_SetDocumentText(&a, "PAY-7");
  TxnLines_SetAccount(&a, 1, 12);
  TxnLines_SetAccount(&a, 1, 0);  // 0 keeps it
  EXPECT_EQ(a.lines[1].account, 12);

  TransactionLineArray copy(a);
  TxnLines_SetMemo(&a, 1, "Changed");
  TxnLines_RemoveLine(&a, -1);  // the last line
  EXPECT_EQ(a.count, 1);
  ASSERT_EQ(copy.count, 2);
  EXPECT_STREQ(TxnLines_GetMemo(&copy, 1), "Overtime");
  EXPECT_EQ(TxnLines_GetSlips(&copy, 1)[1], 42);
  EXPECT_EQ(TxnLines_GetDetail(&copy, 1)->quantity, 3);
  EXPECT_STREQ(TxnLines_GetDocumentText(&copy), "PAY-7");
  EXPECT_EQ(TxnLines_GetLine(&copy, 2), nullptr);
  EXPECT_STREQ(TxnLines_GetMemo(&copy, 5), "");
  TxnLines_RemoveLine(&a, 0);
  EXPECT_EQ(a.lines, nullptr);
}

TEST_F(TransactionLineArrayTest, AStoredPayrollDetailLoads) {
  const std::int32_t detail = Make(kRecordTypePayrollDetail, kKindPayrollDetail, payroll_detail::kSize,
                                   [](std::uint8_t* r) {
                                     PutField<double>(r, payroll_detail::kValueP, 1.25);
                                     PutField<double>(r, payroll_detail::kQuantity, 7.5);
                                   });
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t text = SetType2Text(1, kRecordTypePayrollDetail, detail, 0, "Night shift");
  PutField<std::int32_t>(UseRecord(kRecordTypePayrollDetail, detail), payroll_detail::kText, text);
  ReleaseRecord(kRecordTypePayrollDetail, detail);
  EndUpdate();
  TransactionLineArray a;
  Fill(&a, {5});
  TxnLines_LoadDetail(&a, 1, detail);
  const PayrollDetail* d = TxnLines_GetDetail(&a, 1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->storedId, detail);
  EXPECT_EQ(d->valueP, 1.25);
  EXPECT_EQ(d->quantity, 7.5);
  EXPECT_STREQ(d->text, "Night shift");
  TxnLines_LoadDetail(&a, 1, 0);
  EXPECT_EQ(TxnLines_GetDetail(&a, 1), nullptr);
}

TEST(ValueArrays, ReadZeroOutsideAndDestroyWhatTheyReplace) {
  ValueArray values(3);
  EXPECT_FALSE(values.IsValidIndex(0));  // no storage until resized
  values.Resize(3);
  values.Set(1, 9);
  values.Set(3, 9);
  EXPECT_EQ(values.Get(3), 0);
  EXPECT_EQ(values.CountNonZero(), 1);
  ValueArray copy = values;
  EXPECT_EQ(values.Fill(2), 3);
  EXPECT_EQ(copy.Get(1), 9);

  static int destroyed = 0;
  struct Counted : ArrayObject {
    ~Counted() override { ++destroyed; }
  };
  {
    ObjectArray objects;
    objects.Resize(2);
    objects.SetObject(new Counted, 0);
    objects.SetObject(new Counted, 0);  // the first is destroyed
    EXPECT_EQ(destroyed, 1);
    objects.SetObject(new Counted, 1);
  }
  EXPECT_EQ(destroyed, 3);
}

TEST_F(TransactionLineArrayTest, APayDocumentResetsAndCopies) {
  TransactionDocument document;
  document.SetCard(77);
  document.SetDefaultText();
  EXPECT_STREQ(document.Text1().c_str(), "Payroll");
  TransactionDocument copy;
  copy.SetText1("other");
  copy = document;
  EXPECT_EQ(copy.Card(), 77);
  EXPECT_STREQ(copy.Text1().c_str(), "Payroll");
  document.Reset();
  EXPECT_EQ(document.Card(), 0);
  EXPECT_TRUE(document.Text1().IsEmpty());
  EXPECT_FALSE(document.Posted().IsValid());
}

}  // namespace
