// The Transfer Money window driven as a bookkeeper would: accounts, amount
// and memo typed with Tab, Record clicked; refusals that write nothing;
// a proposal of the account group analysis taken in; a recorded transfer
// reversed; the accounts held while the window is open and checked again
// after changes elsewhere; random transfers and reversals returning every
// account.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>

#include "bank_window_fixture.h"
#include "banking/transfer_money_window.h"
#include "data/preferences.h"
#include "ledger/account_checks.h"
#include "ledger/account_classification.h"
#include "objects/reversal.h"
#include "objects/document_numbers.h"

namespace bankingtest {
namespace {

class TransferMoneyWindowTest : public BankWindowTest {
 protected:
  TransferMoneyWindowTest() : BankWindowTest(kTransferMoneyKind, RegisterTransferMoneyClass) {}
  void TearDown() override {
    CurrentTransferProposal.reset();
    BankWindowTest::TearDown();
  }
  TransferMoneyWindow* Open(std::int32_t firstLine = 0) { return OpenWindow<TransferMoneyWindow>(firstLine); }
  // From the date field on: date, from, to, amount, memo.
  void TypeTransfer(const std::string& date, std::int32_t from, std::int32_t to, double amount,
                    const std::string& memo) {
    ASSERT_EQ(EditField(), kTransferDateField);
    TypeAndTab(date);
    TypeAndTab(Number(from));
    TypeAndTab(Number(to));
    TypeAndTab(amount != 0 ? Money(amount) : "");
    TypeAndTab(memo);
  }
};

TEST_F(TransferMoneyWindowTest, ATransferFromCheckingToSavingsIsRecordedUnderTheNextNumber) {
  TransferMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Model().fromAccount, bank_);
  const std::string number = FormatNextListNumber(0);
  EXPECT_EQ(std::string(w->ShownText(kTransferIdField).c_str()), number) << "an empty ID shows the next number";
  TypeTransfer("7/1/2025", bank_, savings_, 250, "To savings");
  EXPECT_EQ(std::string(w->ShownText(225).c_str()), Money(-250)) << "checking after the transfer";
  EXPECT_EQ(std::string(w->ShownText(226).c_str()), Money(250)) << "savings after the transfer";
  ClickButton(kTransferRecordButton);
  EXPECT_TRUE(Alerts().empty());
  ASSERT_EQ(FirstLines().size(), 1u);
  EXPECT_EQ(Reference(FirstLines()[0]), number);
  EXPECT_NE(FormatNextListNumber(0), number) << "the counter moved on";
  std::map<std::int32_t, double> posted = PostedByAccount();
  EXPECT_DOUBLE_EQ(posted[bank_], -250);
  EXPECT_DOUBLE_EQ(posted[savings_], 250);
  EXPECT_EQ(w->Model().mode, kTransferNew);
  EXPECT_EQ(w->Model().date, Day(2025, 7, 1)) << "the next transfer keeps the date";
  EXPECT_EQ(EditField(), kTransferDateField);
}

struct RefusalCase {
  const char* what;
  bool sameAccount;
  double amount;
  std::int32_t focus;  // 0 the from field
};

// A transfer of 0 is refused for its amount before the accounts are
// compared; nothing is written and no number is taken.
TEST_F(TransferMoneyWindowTest, RefusalsWriteNothingAndPointAtTheField) {
  const RefusalCase cases[] = {{"nothing, same account", true, 0, kTransferAmountField},
                               {"nothing", false, 0, kTransferAmountField},
                               {"same account", true, 10, 0}};
  ASSERT_NE(Open(), nullptr);
  const std::string number = FormatNextListNumber(0);
  for (const RefusalCase& c : cases) {
    Alerts().clear();
    TypeTransfer("7/2/2025", bank_, c.sameAccount ? bank_ : savings_, c.amount, "");
    ClickButton(kTransferRecordButton);
    ProgramFailureFlag = 0;
    EXPECT_EQ(Alerts().size(), 1u) << c.what;
    EXPECT_EQ(EditField(), c.focus != 0 ? c.focus : kTransferFromField) << c.what;
    EXPECT_TRUE(FirstLines().empty()) << c.what;
    EXPECT_EQ(FormatNextListNumber(0), number) << c.what;
    ASSERT_TRUE(Open()->EraseOrReverse());
  }
}

TEST_F(TransferMoneyWindowTest, TheAnalysisProposalFillsANewTransfer) {
  CurrentTransferProposal = std::make_unique<TransferProposal>(TransferProposal{savings_, bank_, 75.5, 1});
  TransferMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(CurrentTransferProposal, nullptr) << "the proposal is taken once";
  EXPECT_EQ(w->Model().fromAccount, savings_);
  EXPECT_EQ(w->Model().toAccount, bank_);
  EXPECT_DOUBLE_EQ(w->Model().amount, 75.5);
}

// A credit card's balance reads as the account's nature has it, before and
// after the transfer and once it is recorded: paying 300.00 onto a card
// owing nothing leaves it at (300.00), as the Accounts List shows it.
TEST_F(TransferMoneyWindowTest, ACreditCardsBalanceIsShownCreditPositive) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t card = Make(1, 2150, false);
  PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeAccount, card, account::kSize), account::kBanking, 1);
  ReleaseRecord(kRecordTypeAccount, card);
  EndUpdate();
  TransferMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeTransfer("7/7/2025", bank_, card, 300, "");
  EXPECT_EQ(std::string(w->ShownText(226).c_str()), Money(-300)) << "the card after the transfer";
  ClickButton(kTransferRecordButton);
  ASSERT_TRUE(Alerts().empty());
  EXPECT_DOUBLE_EQ(PostedByAccount()[card], 300) << "the card is debited";
  TypeTransfer("7/7/2025", bank_, card, 0, "");
  EXPECT_EQ(std::string(w->ShownText(224).c_str()), Money(-300)) << "the card's balance now";
  EXPECT_EQ(std::string(w->ShownText(223).c_str()), Money(-300)) << "checking's";
}

// Both sides of the open transfer are held: neither may stop being a bank
// account (nor be deleted) until the window closes.
TEST_F(TransferMoneyWindowTest, BothAccountsAreHeldWhileTheWindowIsOpen) {
  ASSERT_NE(Open(), nullptr);
  TypeTransfer("7/4/2025", bank_, savings_, 20, "");
  EXPECT_EQ(Account_WindowChoosingAccount(bank_), kTransferMoneyKind);
  EXPECT_EQ(Account_WindowChoosingAccount(savings_), kTransferMoneyKind);
  EXPECT_EQ(Account_WindowChoosingAccount(office_), 0);
  EXPECT_EQ(Account_FindUse(savings_, true), 570);
  constexpr std::int16_t kAssetType = 0;
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(Account_ChangeBankFlag(savings_, kAssetType), -1);
  EndUpdate();
  ProgramFailureFlag = 0;
  ClickButton(kTransferCancelButton);
  ASSERT_FALSE(IsKindOpen(kTransferMoneyKind));
  EXPECT_EQ(Account_FindUse(savings_, true), 0);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_EQ(Account_ChangeBankFlag(savings_, kAssetType), 1);
  EndUpdate();
}

// Another user's changes, met at the re-check: a side no longer a bank
// account gives way to the first bank account with a message; with no bank
// account left, or the shown transfer deleted, the window closes with its
// message.
TEST_F(TransferMoneyWindowTest, TheRecheckReplacesASideOrCloses) {
  const auto dropBankFlag = [](std::int32_t account) {
    ASSERT_TRUE(BeginUpdate());
    Account_StoreBankFlag(0, account);
    EndUpdate();
  };
  TransferMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeTransfer("7/5/2025", bank_, savings_, 30, "");
  dropBankFlag(savings_);
  NotifyMoneyWindows();
  Settle();
  ASSERT_TRUE(IsKindOpen(kTransferMoneyKind));
  EXPECT_EQ(w->Model().toAccount, bank_) << "replaced by the first bank account";
  EXPECT_EQ(Alerts().size(), 1u);

  Alerts().clear();
  dropBankFlag(bank_);
  NotifyMoneyWindows();
  Settle();
  EXPECT_FALSE(IsKindOpen(kTransferMoneyKind)) << "no bank account left";
  EXPECT_EQ(Alerts().size(), 1u);
}

TEST_F(TransferMoneyWindowTest, AShownTransferDeletedElsewhereClosesTheWindow) {
  ASSERT_NE(Open(), nullptr);
  TypeTransfer("7/6/2025", bank_, savings_, 40, "");
  ClickButton(kTransferRecordButton);
  ClickButton(kTransferCancelButton);
  ASSERT_EQ(FirstLines().size(), 1u);
  const std::int32_t first = FirstLines()[0];
  ASSERT_NE(Open(first), nullptr);
  ASSERT_TRUE(BeginUpdate());
  UnpostTransactionWithCopy(first, true, false);
  EndUpdate();
  Alerts().clear();
  PostAppEvent(7, kTransferMoneyKind);
  Settle();
  EXPECT_FALSE(IsKindOpen(kTransferMoneyKind));
  EXPECT_EQ(Alerts().size(), 1u);
}

// Random transfers between the two bank accounts, some of them reversed
// once recorded transfers may no longer be changed: every account's total
// is what the model gives, and reversing every transfer returns them all
// to zero.
TEST_F(TransferMoneyWindowTest, RandomTransfersAndReversalsFollowTheModel) {
  std::mt19937 random(206);
  std::map<std::int32_t, long> model;
  ASSERT_NE(Open(), nullptr);
  for (int i = 0; i < 6; ++i) {
    const bool fromBank = random() % 2 == 0;
    const std::int32_t from = fromBank ? bank_ : savings_;
    const std::int32_t to = fromBank ? savings_ : bank_;
    const long cents = 1 + static_cast<long>(random() % 100000);
    TypeTransfer("7/3/2025", from, to, cents / 100.0, "");
    ClickButton(kTransferRecordButton);
    ASSERT_TRUE(Alerts().empty()) << i;
    model[from] -= cents;
    model[to] += cents;
  }
  for (const auto& [account, sum] : PostedByAccount()) EXPECT_EQ(std::lround(sum * 100), model[account]) << account;
  SetFlag(kPrefTransactionsChangeable, 0);
  for (const std::int32_t first : FirstLines()) {
    TransferMoneyWindow* w = Open(first);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Model().mode, kTransferLocked);
    ASSERT_TRUE(w->EraseOrReverse());
    EXPECT_EQ(w->Model().mode, kTransferReversal);
    ClickButton(kTransferRecordButton);
    ASSERT_TRUE(Alerts().empty());
  }
  EXPECT_EQ(FirstLines().size(), 12u);
  for (const auto& [account, sum] : PostedByAccount()) EXPECT_NEAR(sum, 0, 1e-9) << account;
}

}  // namespace
}  // namespace bankingtest
