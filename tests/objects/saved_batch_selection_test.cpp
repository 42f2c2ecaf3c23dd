// The saved selections of the forms batch: each group keeps only the parts
// it filters by, per mode where it e-mails, and the card groups share one
// identifiers text.
#include "objects/saved_batch_selection.h"

#include <gtest/gtest.h>

namespace {

// A selection with every saved part set to something other than the
// defaults.
BatchSelection Filled(std::int32_t group, std::int32_t mode) {
  BatchSelection s;
  s.formGroup = group;
  s.mode = mode;
  s.stillToDeliverOnly = true;
  s.bankAccount = 7;
  s.useDateRange = true;
  s.fromDate = 100;
  s.fromYearEnd = 1;
  s.toDate = 200;
  s.useNumberRange = true;
  s.fromNumber = "10";
  s.toNumber = "20";
  s.layoutIndex = 4;
  s.oneCustomerOnly = true;
  s.batchCustomer = 11;
  s.oneCardOnly = true;
  s.batchCard = 12;
  s.salesStatusChoice = 3;
  s.purchasesStatusChoice = 2;
  s.identifiers = {1, 2, 3, 4};
  s.customLists = {5, 6, 7};
  s.options = (3u << 8) | (3u << 25);
  return s;
}

class SavedBatchSelection : public ::testing::Test {
 protected:
  void TearDown() override { ForgetSavedBatchSelections(); }
};

TEST_F(SavedBatchSelection, EachGroupRestoresOnlyWhatItFiltersBy) {
  const struct {
    std::int32_t group;
    bool dates, numbers, layout, customer, card, still, bank, identifiers, lists;
  } cases[] = {
      {kGroupCheques, true, true, true, false, false, true, true, false, false},
      {kGroupSales, true, true, true, true, false, true, false, false, false},
      {kGroupStatements, true, false, true, true, false, false, false, true, true},
      {kGroupMailingLabels, false, false, true, false, true, false, false, true, true},
      {kGroupEmployeeYearEnd, false, false, false, false, true, false, false, true, false},
      {kGroupReceipts, true, true, true, false, false, true, false, false, false},
      {kGroupEmployeeForms26, false, false, false, false, false, false, false, false, false},
      {kGroupPayStubs, true, true, true, false, true, true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "group " << c.group);
    SaveBatchSelection(Filled(c.group, kBatchModePrint));
    BatchSelection r;
    r.mode = kBatchModePrint;
    RestoreBatchSelection(&r, c.group);
    EXPECT_EQ(r.useDateRange && r.fromDate == 100 && r.toDate == 200, c.dates);
    EXPECT_EQ(r.fromYearEnd, 0) << "a date's year-end flag is not saved";
    EXPECT_EQ(r.useNumberRange && r.toNumber == "20", c.numbers);
    EXPECT_EQ(r.layoutIndex == 4, c.layout);
    EXPECT_EQ(r.oneCustomerOnly && r.batchCustomer == 11, c.customer);
    EXPECT_EQ(r.oneCardOnly && r.batchCard == 12, c.card);
    EXPECT_EQ(r.stillToDeliverOnly, c.still);
    EXPECT_EQ(r.bankAccount == 7, c.bank);
    EXPECT_EQ(r.identifiers[2] == 3, c.identifiers);
    EXPECT_EQ(r.customLists[1] == 6, c.lists);
  }
  BatchSelection sales;
  sales.mode = kBatchModePrint;
  RestoreBatchSelection(&sales, kGroupSales);
  EXPECT_EQ(sales.salesStatusChoice, 3);
  EXPECT_EQ(sales.purchasesStatusChoice, 0) << "sales keep their own status choice only";
}

TEST_F(SavedBatchSelection, ModesAreKeptApartAndANeverSavedSetRestoresNothing) {
  BatchSelection emailed = Filled(kGroupStatements, kBatchModeEmail);
  emailed.options = 1u << 25;  // include zero balances by e-mail only
  SaveBatchSelection(emailed);
  BatchSelection r;
  r.formGroup = kGroupStatements;
  r.mode = kBatchModePrint;
  r.fromDate = 55;
  RestoreBatchSelection(&r, kGroupStatements);
  EXPECT_EQ(r.fromDate, 55) << "print mode was never saved";
  r.mode = kBatchModeEmail;
  r.options = (1u << 8) | (1u << 26);
  RestoreBatchSelection(&r, kGroupStatements);
  EXPECT_EQ(r.fromDate, 100);
  EXPECT_EQ(r.options, (1u << 8) | (1u << 25)) << "the e-mail boxes restored, the printed ones kept";

  // Cheques print only: both modes are the one set.
  SaveBatchSelection(Filled(kGroupCheques, kBatchModeEmail));
  BatchSelection cheques;
  cheques.mode = kBatchModePrint;
  RestoreBatchSelection(&cheques, kGroupCheques);
  EXPECT_EQ(cheques.fromNumber, "10");
}

TEST_F(SavedBatchSelection, TheCardGroupsShareOneIdentifiersText) {
  SaveBatchSelection(Filled(kGroupMailingLabels, kBatchModePrint));
  BatchSelection employees = Filled(kGroupEmployeeYearEnd, kBatchModePrint);
  employees.identifiers = {9, 9, 9, 9};
  SaveBatchSelection(employees);
  BatchSelection labels;
  RestoreBatchSelection(&labels, kGroupMailingLabels);
  EXPECT_EQ(labels.identifiers, (std::array<std::uint8_t, 4>{9, 9, 9, 9}));
  EXPECT_EQ(labels.batchCard, 12);
  SaveBatchSelection(Filled(kGroupStatements, kBatchModePrint));
  BatchSelection statements;
  RestoreBatchSelection(&statements, kGroupStatements);
  EXPECT_EQ(statements.identifiers, (std::array<std::uint8_t, 4>{1, 2, 3, 4})) << "statements keep their own";
}

}  // namespace
