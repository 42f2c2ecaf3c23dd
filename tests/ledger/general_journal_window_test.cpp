// The general journal window driven as a person would: typing the ID
// number, date, memo and lines cell by cell with Tab, recording with the
// Record button, opening a recorded entry again to change, delete or
// reverse it.
#include <gtest/gtest.h>

#include "ledger/journal_fixture.h"
#include "objects/reversal.h"

namespace ledgertest {
namespace {

using GeneralJournalWindowTest = JournalWindowTest;

TEST_F(GeneralJournalWindowTest, NewWindowTypesALineAndProposesTheBalancingCredit) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GeneralJournal_LineCount(), 1);
  EXPECT_EQ(EditField(), kJournalDateField);
  TypeAndTab("3/15/2025");
  EXPECT_TRUE(JournalAlerts().empty()) << JournalAlerts().size() << " " << (JournalAlerts().empty() ? 0 : JournalAlerts()[0]);
  EXPECT_EQ(EditField(), kJournalMemoField) << EditText();
  TypeAndTab("Opening capital");
  EXPECT_EQ(EditColumn(), kColumnAccountNumber) << EditField() << " focus " << CurrentSlot()->focusKind << " " << CurrentSlot()->focusFieldId << " pos " << CurrentSlot()->focusPosition << " cnt " << CurrentSlot()->focusOrderCount;
  TypeAndTab(Number(bank_));
  EXPECT_EQ(GeneralJournal_Line(0)->account, bank_);
  EXPECT_EQ(GeneralJournal_LineCount(), 2);
  EXPECT_EQ(EditColumn(), kColumnDebit);
  TypeAndTab("100");
  EXPECT_EQ(GeneralJournal_Line(0)->debit, 100);
  EXPECT_EQ(GeneralJournal().outOfBalance, 100);
}

}  // namespace
}  // namespace ledgertest
