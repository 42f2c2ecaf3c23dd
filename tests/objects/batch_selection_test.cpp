// The form type each batch group prints under the option word and mode.
#include "objects/batch_selection.h"

#include <gtest/gtest.h>

namespace {

TEST(BatchFormType, EachGroupPrintsItsFormType) {
  const struct {
    std::int32_t group;
    std::int32_t mode;
    std::uint32_t options;
    std::int32_t formType;
  } cases[] = {
      {kGroupCheques, kBatchModePrint, 0xFFFFFFFFu, 0},
      {kGroupSales, kBatchModePrint, 0, 1},
      {kGroupSales, kBatchModePrint, 7, 8},  // option 7 prints form type 8
      {kGroupSales, kBatchModePrint, 10u | (3u << 20), 11},
      {kGroupSales, kBatchModeEmail, 10u | (3u << 20), 4},
      {kGroupPurchases, kBatchModePrint, 3u << 4, 15},
      {kGroupPurchases, kBatchModeEmail, (3u << 4) | (1u << 22), 13},
      {kGroupStatements, kBatchModePrint, 0, 15},
      {kGroupStatements, kBatchModePrint, 1u << 6, 16},
      {kGroupStatements, kBatchModeEmail, 1u << 6, 15},
      {kGroupStatements, kBatchModeEmail, 1u << 24, 16},
      {kGroupMailingLabels, kBatchModePrint, 0, 17},
      {kGroupCardMerge, kBatchModePrint, 0, -1},
      {kGroupEmployeeYearEnd, kBatchModePrint, 0, 18},
      {kGroupEmployeeYearEnd, kBatchModePrint, 1u << 7, 19},
      {kGroupVendorYearEnd, kBatchModePrint, 1u << 7, 20},
      {kGroupVendorYearEnd, kBatchModePrint, 1u << 15, 21},
      {kGroupReceipts, kBatchModePrint, 0, 24},
      {kGroupEmployeeForms26, kBatchModePrint, 0, 26},
      {kGroupPayStubs, kBatchModeEmail, 0, 28},
      {kGroupPaymentNotices, kBatchModePrint, 0, 29},
      {kGroupPaymentNotices, kBatchModePrint, 2u << 27, 31},
      {kGroupPaymentNotices, kBatchModePrint, 1u << 29, 29},
      {kGroupPaymentNotices, kBatchModeEmail, 1u << 29, 30},
      {kGroupPaymentNotices, kBatchModePrint, 3u << 27, -1},  // notice kind 3 names no form
      {kGroupPaymentNotices, kBatchModeEmail, 3u << 29, -1},
      {kGroupEmployeeForms32, kBatchModePrint, 0, 32},
      {13, kBatchModePrint, 0, -1},
  };
  for (const auto& c : cases) {
    BatchSelection s;
    s.formGroup = c.group;
    s.mode = c.mode;
    s.options = c.options;
    EXPECT_EQ(FormTypeForGroup(s), c.formType) << "group " << c.group << " mode " << c.mode << " options " << c.options;
  }
}

// Another group clears the ranges and keeps the rest; the employee forms
// of form type 26 also start over on every employee with one copy; the
// same group keeps its ranges.
TEST(BatchGroupChange, AnotherGroupClearsTheRanges) {
  BatchSelection ranged;
  ranged.formGroup = kGroupSales;
  ranged.useDateRange = ranged.useNumberRange = true;
  ranged.fromDate = 10;
  ranged.toDate = 20;
  ranged.toYearEnd = 1;
  ranged.fromNumber = "1";
  ranged.toNumber = "9";
  ranged.stillToDeliverOnly = ranged.oneCardOnly = true;
  ranged.batchCard = 7;
  ranged.copies = 3;
  ranged.options = 0xFFFFFFFFu;

  BatchSelection same = ranged;
  ChangeBatchGroup(&same, kGroupSales);
  EXPECT_TRUE(same.useDateRange && same.useNumberRange);
  EXPECT_EQ(same.fromNumber, "1");

  for (const std::int32_t group : {kGroupCheques, kGroupEmployeeForms26}) {
    BatchSelection s = ranged;
    ChangeBatchGroup(&s, group);
    EXPECT_EQ(s.formGroup, group);
    EXPECT_FALSE(s.useDateRange || s.useNumberRange) << group;
    EXPECT_EQ(s.fromDate + s.toDate + s.toYearEnd, 0) << group;
    EXPECT_TRUE(s.fromNumber.empty() && s.toNumber.empty()) << group;
    const bool startsOver = group == kGroupEmployeeForms26;
    EXPECT_EQ(s.stillToDeliverOnly, !startsOver) << group;
    EXPECT_EQ(s.oneCardOnly, !startsOver) << group;
    EXPECT_EQ(s.batchCard, startsOver ? 0 : 7) << group;
    EXPECT_EQ(s.copies, startsOver ? 1 : 3) << group;
    EXPECT_EQ(s.options, startsOver ? 0xFFFF8FFFu : 0xFFFFFFFFu) << group;
  }
}

// The employee forms list every employee, printed or not, for themselves
// alone: the batch after them lists only what is still to be delivered, as
// a session's first batch does, while a limit the user turned off in
// another group stays off.
TEST(BatchGroupChange, TheGroupAfterTheEmployeeFormsListsOnlyWhatIsStillToGo) {
  const struct {
    std::int32_t from;
    bool stillToDeliver;
    std::int32_t to;
    bool expected;
  } cases[] = {
      {kGroupEmployeeForms26, false, kGroupCheques, true},
      {kGroupEmployeeForms26, false, kGroupReceipts, true},
      {kGroupEmployeeForms26, false, kGroupSales, true},
      {kGroupCheques, false, kGroupReceipts, false},
      {kGroupSales, true, kGroupEmployeeForms26, false},
  };
  for (const auto& c : cases) {
    BatchSelection s = SessionBatchSelection();
    s.formGroup = c.from;
    s.stillToDeliverOnly = c.stillToDeliver;
    ChangeBatchGroup(&s, c.to);
    EXPECT_EQ(s.stillToDeliverOnly, c.expected) << c.from << " to " << c.to;
  }
}

}  // namespace
