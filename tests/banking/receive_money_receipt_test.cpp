// Money received without an invoice: random receipts posted and checked in
// cents against a model written apart from the code, the refusals that
// write nothing (not even a number), the masked card number, the reversal
// that swaps every side, and a recorded receipt handed on to Receive
// Payments that goes only with the payment that replaces it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "banking/bank_deposit.h"
#include "banking/receive_money_receipt.h"
#include "cards/payment_details.h"
#include "ledger/general_journal_recap.h"
#include "ledger/recurring_templates.h"
#include "objects/change_rules.h"
#include "data/list_entries.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/record_texts.h"
#include "objects/document_numbers.h"
#include "trade/payment_fixture.h"
#include "trade/payment_recording.h"

namespace bankingtest {
namespace {

using tradetest::kBank;
using tradetest::kExpense;
using tradetest::kIncome;
using tradetest::kSaleDeposits;
using tradetest::kUndeposited;

// The tests share one receipt_: Enter fills it, Record posts it in an update of its own, and
// ReceiveMoney_Load reads it back over the same object from the first journal line Record
// returned. Accounts, the customer and the journal sums come from the base fixture. A value of the
// old receipt that a test needs later, such as its number, must be copied before the next Enter or
// load.
class ReceiveMoneyReceiptTest : public tradetest::PaymentTest {
 protected:
  void TearDown() override {
    // The receipt holds its own lines, so it is released first, while what the base fixture set up
    // still stands.
    ReceiveMoney_FreeReceipt(&receipt_);
    PaymentTest::TearDown();
  }
  // Returns the receipt's first journal line, or 0 when it was refused. With abortAfter the
  // receipt is recorded first and the whole update is dropped afterwards, so the returned line
  // says nothing about what stayed in the books.
  std::int32_t Record(bool abortAfter = false) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = ReceiveMoney_Record(&receipt_);
    if (abortAfter) MarkUpdateForAbort();
    EndUpdate();
    return first;
  }
  // A new receipt of the amount over rows of (account, amount).
  void Enter(double received, const std::vector<std::pair<std::int32_t, double>>& rows, bool grouped) {
    // The amount goes in before any row has an account. Set after a single allocated row, it would
    // pull that row's amount along with it, and a receipt meant to be a cent out would balance.
    ReceiveMoney_NewReceipt(&receipt_, accounts_[kBank], grouped, June(3));
    ReceiveMoney_SetAmountReceived(&receipt_, received);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto row = static_cast<std::int32_t>(i + 1);
      ReceiveMoney_SetRowAccount(&receipt_, row, rows[i].first);
      ReceiveMoney_SetRowAmount(&receipt_, row, rows[i].second);
    }
  }
  static DayNumber June(int day) { return DayNumberOf(2025, 6, day); }
  template <typename T>
  static T LineField(std::int32_t line, int offset) {
    // The offset has to lie within journal::kSize and T has to match the width of the stored
    // field. The value is copied out before the record is released, so callers hold no pointer
    // into it.
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    const T value = GetField<T>(r, offset);
    ReleaseRecord(kRecordTypeJournal, line);
    return value;
  }
  ReceiveMoneyReceipt receipt_;
};

// The model: the amount received goes to the bank or undeposited funds as
// a debit, each row's amount to its account as a credit; all in cents.
TEST_F(ReceiveMoneyReceiptTest, RandomReceiptsPostAsTheCentsModelSays) {
  // The seed is fixed and the draws use the remainder instead of a standard distribution, whose
  // results may differ between libraries, so a failing receipt number can be run again.
  std::mt19937 random(23);
  const std::int32_t targets[] = {accounts_[kIncome], accounts_[kExpense], accounts_[kSaleDeposits]};
  std::map<std::int32_t, long> model;
  for (int n = 0; n < 40; ++n) {
    const int rowCount = 1 + static_cast<int>(random() % 3);
    std::vector<std::pair<std::int32_t, double>> rows;
    long total = 0;
    for (int i = 0; i < rowCount; ++i) {
      // Cents run from -20000 to 179999, that is -200.00 to 1799.99, so some rows land on the
      // debit side. The cast comes before the subtraction because the generator's numbers are
      // unsigned.
      const long cents = static_cast<long>(random() % 200000) - 20000;
      rows.emplace_back(targets[random() % 3], static_cast<double>(cents) / 100.0);
      total += cents;
    }
    const bool grouped = random() % 2 == 0;
    // About one receipt in five is a cent out: rows of 12.50 and 3.00 total 1550 cents, so 15.51
    // is entered as received and the receipt must be refused.
    const bool offByACent = random() % 5 == 0;
    const long received = total + (offByACent ? 1 : 0);
    Enter(static_cast<double>(received) / 100.0, rows, grouped);
    const std::string counter = FormatNextDocumentNumber(kDocumentReceive);
    const std::int32_t first = Record();
    if (offByACent) {
      EXPECT_EQ(first, 0) << n;
      EXPECT_EQ(FormatNextDocumentNumber(kDocumentReceive), counter) << n;
      // The refusal raises the program's failure flag; it is lowered here so that the next receipt
      // does not start with it.
      ProgramFailureFlag = 0;
    } else {
      ASSERT_NE(first, 0) << n;
      // Debits are positive in the model. A grouped receipt of 150.00 over rows of 100.00 and
      // 50.00 adds 15000 to undeposited funds and takes 10000 and 5000 from the row accounts,
      // which sums to zero.
      model[accounts_[grouped ? kUndeposited : kBank]] += received;
      // Rounding is needed because cents held in a double are not exact: 0.29 * 100 gives just
      // under 29 and would be cut to 28.
      for (const auto& [account, amount] : rows) model[account] -= std::lround(amount * 100);
      // The first line is expected to wait for a deposit whether the money was grouped or went
      // straight to the bank.
      EXPECT_EQ(LineField<std::int16_t>(first, journal::kPaymentStatus), kDepositWaiting) << n;
    }
    // The sums are compared after refused receipts too. The model has not moved then, so a line
    // left behind by a refusal shows up in the round that wrote it.
    const std::map<std::int32_t, long> journal = Journal();
    for (const std::int32_t account : {accounts_[kBank], accounts_[kUndeposited], targets[0], targets[1], targets[2]}) {
      EXPECT_EQ(tradetest::Sum(journal, account), model[account]) << "receipt " << n << " account " << account;
    }
  }
}

// Amounts typed with or without their tax, against a model written here:
// the lines carry no tax code, so each posts its amount both as the amount
// before tax and as the tax-inclusive amount, on the side the model says,
// with the receipt's tax-inclusive flag; the choice is kept for the next
// receipt. The box is sometimes changed after the amounts were typed.
TEST_F(ReceiveMoneyReceiptTest, TaxInclusiveReceiptsPostAsTheModelSays) {
  // This model keeps single lines in posting order, not sums by account, so it also catches lines
  // that are swapped, split or merged.
  struct ModelLine {
    std::int32_t account;
    long cents;  // debit positive
  };
  std::mt19937 random(52);
  const std::int32_t targets[] = {accounts_[kIncome], accounts_[kExpense], accounts_[kSaleDeposits]};
  std::map<std::int32_t, long> balances;
  bool lastChoice = false;
  for (int n = 0; n < 40; ++n) {
    const int rowCount = 1 + static_cast<int>(random() % 3);
    std::vector<std::pair<std::int32_t, double>> rows;
    std::vector<ModelLine> model;
    long total = 0;
    for (int i = 0; i < rowCount; ++i) {
      // Cents run from -15000 to 104999, so a row may be negative and post as a debit.
      const long cents = static_cast<long>(random() % 120000) - 15000;
      rows.emplace_back(targets[random() % 3], static_cast<double>(cents) / 100.0);
      total += cents;
    }
    const bool inclusive = random() % 2 == 0;
    // The box is drawn apart from the moment it is set. Since the lines carry no tax, setting it
    // before or after the amounts must lead to the same posting.
    const bool boxAfterAmounts = random() % 2 == 0;
    ReceiveMoney_NewReceipt(&receipt_, accounts_[kBank], false, June(3));
    // The first receipt expects the box unticked. After that lastChoice moves on only once a
    // receipt has been recorded, so it is the recorded choice that the next new receipt must take
    // up.
    EXPECT_EQ(receipt_.taxInclusive, lastChoice) << "a new receipt takes the last choice, " << n;
    if (!boxAfterAmounts) ReceiveMoney_SetTaxInclusive(&receipt_, inclusive);
    ReceiveMoney_SetAmountReceived(&receipt_, static_cast<double>(total) / 100.0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto row = static_cast<std::int32_t>(i + 1);
      ReceiveMoney_SetRowAccount(&receipt_, row, rows[i].first);
      ReceiveMoney_SetRowAmount(&receipt_, row, rows[i].second);
    }
    if (boxAfterAmounts) ReceiveMoney_SetTaxInclusive(&receipt_, inclusive);
    model.push_back({accounts_[kBank], total});
    for (const auto& [account, amount] : rows) {
      const long cents = std::lround(amount * 100);
      // A row of zero posts no line, so the model leaves it out; otherwise the line counts below
      // would not match.
      if (cents != 0) model.push_back({account, -cents});
    }
    const std::int32_t first = Record();
    ASSERT_NE(first, 0) << n;
    lastChoice = inclusive;
    // The lines of one receipt share a set id, which is read from the first line and used to pick
    // the others out of the journal.
    const std::int32_t set = LineField<std::int32_t>(first, journal::kSetId);
    std::vector<ModelLine> posted;
    // The walk passes over the lines of earlier receipts as well. Each record is released by its
    // id whether it matched or not, and the matching ones are expected in the order of the model:
    // deposit first, then the rows.
    for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
      const std::int32_t id = RecordImageId(r);
      if (GetField<std::int32_t>(r, journal::kSetId) == set) {
        const long signedCents = std::lround(journal::SignedAmount(r) * 100);
        const long tax = std::lround(GetField<double>(r, journal::kTax) * 100);
        // The stored field carries no side, so it takes its sign from the line: an allocation of
        // 50.00 on the credit side holds 5000 cents and compares as -5000.
        const long taxSigned = journal::IsCredit(r) ? -tax : tax;
        EXPECT_EQ(taxSigned, signedCents) << "tax-inclusive amount of line " << id << ", receipt " << n;
        EXPECT_EQ((journal::Flags(r) & journal::kFlagK) != 0, inclusive) << "line " << id << ", receipt " << n;
        posted.push_back({GetField<std::int32_t>(r, journal::kAccount), signedCents});
      }
      ReleaseRecord(kRecordTypeJournal, id);
    }
    // A wrong count ends the test here, because the loop below indexes the posted lines by the
    // size of the model.
    ASSERT_EQ(posted.size(), model.size()) << n;
    for (std::size_t i = 0; i < model.size(); ++i) {
      EXPECT_EQ(posted[i].account, model[i].account) << n << " line " << i;
      EXPECT_EQ(posted[i].cents, model[i].cents) << n << " line " << i;
      balances[model[i].account] += model[i].cents;
    }
    // Loading replaces what was typed with what was stored, so the box and the amount checked next
    // come from the books.
    ASSERT_TRUE(ReceiveMoney_Load(&receipt_, first));
    EXPECT_EQ(receipt_.taxInclusive, inclusive) << n;
    EXPECT_DOUBLE_EQ(receipt_.amountReceived, static_cast<double>(total) / 100.0) << n;
  }
  const std::map<std::int32_t, long> journal = Journal();
  for (const auto& [account, cents] : balances) EXPECT_EQ(tradetest::Sum(journal, account), cents) << account;
}

// A receipt that may no longer change takes a changed tax-inclusive box
// on every journal line of it, and nothing else is written.
TEST_F(ReceiveMoneyReceiptTest, AnUnchangeableReceiptTakesOnlyItsTaxInclusiveFlag) {
  // The preference is turned off before recording, so the receipt is already closed to changes
  // when it is loaded and comes up in mode 3.
  SetFlag(kPrefTransactionsChangeable, 0);
  Enter(80, {{accounts_[kIncome], 50}, {accounts_[kExpense], 30}}, false);
  // A new receipt takes over the last choice, so the box is set to unticked by hand. Without that
  // the later tick might not be a change at all.
  ReceiveMoney_SetTaxInclusive(&receipt_, false);
  const std::int32_t first = Record();
  ASSERT_NE(first, 0);
  const std::map<std::int32_t, long> before = Journal();
  const std::size_t transactions = TransactionCount();
  ASSERT_TRUE(ReceiveMoney_Load(&receipt_, first));
  ASSERT_EQ(receipt_.mode, 3);
  ReceiveMoney_SetTaxInclusive(&receipt_, true);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_TRUE(ReceiveMoney_RecordTaxInclusiveOnly(receipt_));
  EndUpdate();
  // An unchanged count and unchanged sums together show that the flag was put on the existing
  // lines, with no reversal or replacement posted.
  EXPECT_EQ(TransactionCount(), transactions);
  EXPECT_EQ(Journal(), before);
  const std::int32_t set = LineField<std::int32_t>(first, journal::kSetId);
  // The lines are counted so that a walk that finds none cannot pass. Three are expected: the
  // deposit line and two allocations.
  int lines = 0;
  for (std::uint8_t* r = FirstRecord(kRecordTypeJournal, 1); r != nullptr; r = NextRecord(kRecordTypeJournal, 1)) {
    const std::int32_t id = RecordImageId(r);
    if (GetField<std::int32_t>(r, journal::kSetId) == set) {
      ++lines;
      EXPECT_NE(journal::Flags(r) & journal::kFlagK, 0u) << id;
    }
    ReleaseRecord(kRecordTypeJournal, id);
  }
  EXPECT_EQ(lines, 3);
}

// The payment details come from the payer card, go with the receipt and
// come back with it: the method and its texts, the notes typed; the number
// masked and never the security code. A method of another kind empties
// them but for the notes.
TEST_F(ReceiveMoneyReceiptTest, ThePaymentDetailsGoWithTheReceiptAndComeBack) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t visa = 0, cheque = 0;
  // The tuples hold the addresses of the two ids, so NewRecord fills visa and cheque directly. The
  // methods get different kinds, 2 and 1, because a change of kind is what empties the details at
  // the end.
  for (auto [id, kind, name] : {std::tuple{&visa, 2, "Visa"}, std::tuple{&cheque, 1, "Check"}}) {
    NewRecord(kRecordTypeListEntry, 146, id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeListEntry, *id, 64);
    PutField<std::int16_t>(r, list_entry::kEntryKind, static_cast<std::int16_t>(kind));
    PutFieldText(r, list_entry::kName, name, 30);
    ReleaseRecord(kRecordTypeListEntry, *id);
  }
  EndUpdate();
  ASSERT_TRUE(Card_StorePaymentMethod(customer_, visa));
  ASSERT_TRUE(Card_StoreCardNumberById(customer_, "4111111111111111"));
  ASSERT_TRUE(Card_StorePaymentText(customer_, card::kItemNameOnCard, 98, "Ann Lee"));
  ASSERT_TRUE(Card_StorePaymentText(customer_, card::kItemCardExpiry, 243, "09/27"));
  ASSERT_TRUE(Card_StorePaymentText(customer_, card::kItemBillingPostcode, 372, "60601"));
  Enter(25, {{accounts_[kIncome], 25}}, false);
  ReceiveMoney_SetCard(&receipt_, customer_);
  EXPECT_EQ(receipt_.details.method, visa);
  EXPECT_EQ(receipt_.details.nameOnCard, "Ann Lee");
  receipt_.details.notes = "Paid at the counter";
  // The code's text must be lost in recording while the mark that one was given comes back. The
  // two are set separately here and checked separately after the load.
  receipt_.details.securityCode = "123";
  receipt_.details.securityCodeGiven = 1;
  const std::int32_t first = Record();
  ASSERT_NE(first, 0);
  ASSERT_TRUE(ReceiveMoney_Load(&receipt_, first));
  const PaymentDetailsBlock& d = receipt_.details;
  EXPECT_EQ(d.method, visa);
  // Twelve of the sixteen digits become asterisks and the last four stay.
  EXPECT_EQ(d.cardNumber, "************1111");
  EXPECT_EQ(d.nameOnCard, "Ann Lee");
  EXPECT_EQ(d.expiry, "09/27");
  EXPECT_EQ(d.postalCode, "60601");
  EXPECT_EQ(d.notes, "Paid at the counter");
  EXPECT_TRUE(d.securityCode.empty());
  EXPECT_EQ(d.securityCodeGiven, 1);
  ReceiveMoney_SetPaymentMethod(&receipt_, cheque);
  EXPECT_EQ(receipt_.details.method, cheque);
  EXPECT_TRUE(receipt_.details.nameOnCard.empty());
  EXPECT_TRUE(receipt_.details.cardNumber.empty());
  EXPECT_EQ(receipt_.details.notes, "Paid at the counter");
}

// Three receipts that must leave no trace: one cent left to allocate, one cent too much, and one
// that balances but whose update is dropped after recording. The last shows that the number is
// taken inside the update and is given back with it.
TEST_F(ReceiveMoneyReceiptTest, OutOfBalanceByACentIsRefusedAndTakesNoNumber) {
  struct Case {
    double received;
    double row;
    bool abortAfter;
  };
  for (const Case& c : {Case{100, 99.99, false}, Case{100, 100.01, false}, Case{100, 100, true}}) {
    Enter(c.received, {{accounts_[kIncome], c.row}}, false);
    const std::string counter = FormatNextDocumentNumber(kDocumentReceive);
    const std::int32_t first = Record(c.abortAfter);
    // The dropped receipt was not refused, so its return value and the failure flag are left
    // unchecked; the number and the transaction count are checked for all three.
    if (!c.abortAfter) {
      EXPECT_EQ(first, 0);
      EXPECT_EQ(ProgramFailureFlag, 1);
      ProgramFailureFlag = 0;
    }
    EXPECT_EQ(FormatNextDocumentNumber(kDocumentReceive), counter) << c.row;
    EXPECT_EQ(TransactionCount(), 0u) << c.row;
  }
}

TEST_F(ReceiveMoneyReceiptTest, TheAmountReceivedFollowsASingleAllocatedRowOnly) {
  ReceiveMoney_NewReceipt(&receipt_, accounts_[kBank], false, June(3));
  // An account is enough for a row to count as allocated. Row 1 has no amount yet when the -40
  // arrives and takes it over.
  ReceiveMoney_SetRowAccount(&receipt_, 1, accounts_[kIncome]);
  ReceiveMoney_SetAmountReceived(&receipt_, -40);
  EXPECT_DOUBLE_EQ(receipt_.lines[0].credit, 40) << "a negative amount received is a credit";
  EXPECT_DOUBLE_EQ(receipt_.lines[1].debit, 40);
  EXPECT_DOUBLE_EQ(receipt_.outOfBalance, 0);
  ReceiveMoney_SetRowAccount(&receipt_, 2, accounts_[kExpense]);
  ReceiveMoney_SetAmountReceived(&receipt_, 60);
  // Row 1 keeps its -40 once a second row has an account, so 60 - (-40) = 100 is left. Clearing
  // row 1 takes the -40 out, which leaves 60 - 0 = 60.
  EXPECT_DOUBLE_EQ(receipt_.outOfBalance, 100) << "two rows: the difference stays to allocate";
  ReceiveMoney_SetRowAccount(&receipt_, 1, 0);
  EXPECT_DOUBLE_EQ(receipt_.outOfBalance, 60) << "a cleared row gives its amount back";
}

// The number goes with the receipt only masked; nothing else of the card
// that could charge it is written.
TEST_F(ReceiveMoneyReceiptTest, TheCardNumberIsStoredMaskedOnly) {
  ASSERT_TRUE(BeginUpdate());
  ASSERT_TRUE(Card_StoreCardNumberById(customer_, "4111111111111111"));
  EndUpdate();
  Enter(25, {{accounts_[kIncome], 25}}, false);
  ReceiveMoney_SetCard(&receipt_, customer_);
  EXPECT_EQ(receipt_.details.cardNumber, "4111111111111111") << "kept to charge the card while the receipt is new";
  receipt_.details.securityCode = "123";
  const std::int32_t first = Record();
  ASSERT_NE(first, 0);
  // The stored text is read directly through the id on the first line. A check after loading alone
  // could not tell a number stored masked from one masked when it is shown.
  const std::int32_t texts = LineField<std::int32_t>(first, journal::kHeaderText);
  const std::string stored = GetStoredScrambledText(3, texts, 3).c_str();
  EXPECT_EQ(stored, "************1111");
  ASSERT_TRUE(ReceiveMoney_Load(&receipt_, first));
  EXPECT_EQ(receipt_.card, customer_);
  EXPECT_EQ(receipt_.details.cardNumber, "************1111");
  EXPECT_EQ(receipt_.details.securityCode, "") << "the security code is never written";
}

TEST_F(ReceiveMoneyReceiptTest, AReversalSwapsEverySideAndReturnsTheAccounts) {
  SetFlag(kPrefTransactionsChangeable, 0);
  Enter(80, {{accounts_[kIncome], 50}, {accounts_[kExpense], 30}}, true);
  const std::int32_t first = Record();
  ASSERT_NE(first, 0);
  // The number is copied before the receipt is loaded and turned round, since the reversal's memo
  // must name the receipt it reverses.
  const std::string number = receipt_.idNumber;
  ASSERT_TRUE(ReceiveMoney_Load(&receipt_, first));
  EXPECT_EQ(receipt_.mode, 3);
  EXPECT_TRUE(receipt_.toUndeposited);
  EXPECT_DOUBLE_EQ(receipt_.amountReceived, 80);
  ASSERT_TRUE(ReceiveMoney_PrepareReversal(&receipt_));
  EXPECT_EQ(receipt_.mode, 4);
  // The receipt posted 80 as a debit to undeposited funds and 50 and 30 as credits. The reversal
  // holds the same three amounts on the other sides.
  EXPECT_DOUBLE_EQ(receipt_.lines[0].credit, 80);
  EXPECT_DOUBLE_EQ(receipt_.lines[1].debit, 50);
  EXPECT_DOUBLE_EQ(receipt_.lines[2].debit, 30);
  EXPECT_NE(receipt_.memo.find(number), std::string::npos);
  ASSERT_NE(Record(), 0);
  const std::map<std::int32_t, long> journal = Journal();
  // The bank was touched by neither posting and is included to show that the reversal went back to
  // undeposited funds and not there.
  for (const int role : {kBank, kUndeposited, kIncome, kExpense}) {
    EXPECT_EQ(tradetest::Sum(journal, accounts_[role]), 0) << role;
  }
}

// Fault mended: handing a recorded receipt on to Receive Payments deleted
// it at once, so a payment never recorded lost the money. The receipt now
// goes in the update that records the payment, and only then.
TEST_F(ReceiveMoneyReceiptTest, AHandedOverReceiptGoesOnlyWithThePaymentThatReplacesIt) {
  const std::int32_t invoice = Document(0, customer_, 100, June(1));
  ASSERT_NE(invoice, 0);
  Enter(100, {{accounts_[kIncome], 100}}, false);
  receipt_.card = customer_;
  const std::int32_t receipt = Record();
  ASSERT_NE(receipt, 0);
  // This must be nonzero at the start. Otherwise the 0 at the end could mean a receipt that could
  // never be changed instead of one that is gone.
  ASSERT_NE(IsTransactionChangeable(kRecordTypeJournal, receipt), 0);
  const std::size_t before = TransactionCount();

  PaymentEntry refused;
  PaymentEntry_New(&refused, 0, accounts_[kBank], June(3));
  PaymentEntry_SetCard(&refused, customer_);
  refused.replacesReceipt = receipt;
  refused.amount = 100;
  refused.outOfBalance = 100;  // nothing applied: the payment is refused
  EXPECT_EQ(Payments_Record(&refused), 0);
  ProgramFailureFlag = 0;
  EXPECT_EQ(TransactionCount(), before) << "the receipt stays while no payment replaces it";
  EXPECT_NE(IsTransactionChangeable(kRecordTypeJournal, receipt), 0);

  PaymentEntry payment;
  PaymentEntry_New(&payment, 0, accounts_[kBank], June(3));
  PaymentEntry_SetCard(&payment, customer_);
  payment.replacesReceipt = receipt;
  // Paying all applies the customer's open invoice of 100, so this entry balances where the
  // refused one had its whole amount unapplied.
  PaymentEntry_PayAll(&payment);
  ASSERT_NE(Payments_Record(&payment), 0);
  const std::map<std::int32_t, long> journal = Journal();
  // Had the receipt stayed beside the payment, the bank would show 20000 and income -20000, since
  // the receipt and the invoice both credited income with 100.
  EXPECT_EQ(tradetest::Sum(journal, accounts_[kBank]), 10000) << "the money is in the bank once";
  EXPECT_EQ(tradetest::Sum(journal, accounts_[kIncome]), -10000) << "the invoice's income only";
  EXPECT_EQ(IsTransactionChangeable(kRecordTypeJournal, receipt), 0) << "the receipt is gone";
}

// A receipt saved as a recurring template comes back from it as a new
// receipt with the same lines; recording it steps the schedule on a month
// and posts what the receipt it was saved from would.
TEST_F(ReceiveMoneyReceiptTest, ATemplateGivesBackItsReceiptAndStepsOnWhenRecorded) {
  const std::int32_t customer = NewCard(0);
  for (const bool grouped : {false, true}) {
    Enter(150, {{accounts_[kIncome], 100}, {accounts_[kExpense], 50}}, grouped);
    ReceiveMoney_SetCard(&receipt_, customer);
    receipt_.memo = "Monthly rent from the tenant";
    // The copied lines belong to the test. They are released with FreeTransaction once the
    // template is saved, with an empty header pointer because there is no header to go with them.
    TransactionLine* lines = ReceiveMoney_CopyForRecurring(receipt_);
    ASSERT_EQ(LineCount(lines), 3) << "the blank row stays behind";
    RecurringSchedule schedule = NewRecurringSchedule(kReceiveMoneyWindowKind, receipt_.memo, June(3));
    schedule.name = grouped ? "Rent grouped" : "Rent";
    const std::int32_t templateId = SaveRecurringFromWindow(schedule, lines, receipt_.memo);
    TransactionHeader* noHeader = nullptr;
    FreeTransaction(&noHeader, &lines);
    ASSERT_NE(templateId, 0);

    // The receipt is dated June 10 while the schedule is due June 3. The different days let the
    // checks below tell the next due date, counted from the 3rd, from the last use, which is the
    // 10th.
    ASSERT_TRUE(ReceiveMoney_LoadTemplate(&receipt_, templateId, June(10)));
    EXPECT_EQ(receipt_.mode, 1);
    EXPECT_EQ(receipt_.toUndeposited, grouped);
    EXPECT_EQ(ReceiveMoney_AccountInUse(receipt_), accounts_[grouped ? kUndeposited : kBank]);
    EXPECT_EQ(receipt_.card, customer);
    EXPECT_EQ(receipt_.memo, "Monthly rent from the tenant");
    EXPECT_EQ(receipt_.amountReceived, 150);
    EXPECT_EQ(receipt_.outOfBalance, 0);
    EXPECT_EQ(receipt_.date, June(10));
    ASSERT_EQ(LineCount(receipt_.lines), 4) << "line 0, two allocations and a blank row";
    EXPECT_EQ(receipt_.lines[1].account, accounts_[kIncome]);
    EXPECT_EQ(ReceiveMoney_RowAmount(receipt_.lines[1]), 100);
    EXPECT_EQ(receipt_.lines[2].account, accounts_[kExpense]);
    EXPECT_EQ(ReceiveMoney_RowAmount(receipt_.lines[2]), 50);

    RecurringSchedule before;
    ASSERT_TRUE(LoadRecurringSchedule(templateId, &before));
    // The second round runs on top of the first one's postings, so the sums before and after are
    // subtracted instead of compared with fixed totals.
    const auto journal = Journal();
    ASSERT_NE(Record(), 0);
    const auto after = Journal();
    EXPECT_EQ(tradetest::Sum(after, accounts_[grouped ? kUndeposited : kBank]) -
                  tradetest::Sum(journal, accounts_[grouped ? kUndeposited : kBank]),
              15000);
    EXPECT_EQ(tradetest::Sum(after, accounts_[kIncome]) - tradetest::Sum(journal, accounts_[kIncome]), -10000);
    RecurringSchedule stepped;
    ASSERT_TRUE(LoadRecurringSchedule(templateId, &stepped));
    EXPECT_EQ(stepped.nextDate, DayNumberOf(2025, 7, 3)) << "a month on from the first due date";
    EXPECT_EQ(stepped.lastUse, June(10));
    ReceiveMoney_FreeReceipt(&receipt_);
  }
}

// The recap lists what recording would post: the deposit line into the
// account in use and each allocation with an amount, nothing for the blank
// row, and the receipt's date and memo on its header.
TEST_F(ReceiveMoneyReceiptTest, TheRecapShowsTheJournalTheReceiptWouldPost) {
  for (const bool grouped : {false, true}) {
    Enter(150, {{accounts_[kIncome], 100}, {accounts_[kExpense], 50}}, grouped);
    receipt_.memo = "Cash sales";
    ReceiveMoney_BuildRecap(receipt_);
    std::map<std::int32_t, long> posted;
    DayNumber date = 0;
    std::string memo;
    for (const RecapEntry& e : RecapTable()) {
      // Date, memo and account need not stand on the same entry, so each is picked up where it is
      // filled in and entries without an account add nothing to the sums.
      if (e.date != 0) date = e.date;
      if (e.memo != nullptr) memo = e.memo;
      if (e.account != 0) posted[e.account] += std::lround((e.debit - e.credit) * 100);
    }
    // The memo was copied into a string of its own above, so it can still be compared after the
    // table is released.
    Recap_FreeTable();
    const std::map<std::int32_t, long> expected = {
        {accounts_[grouped ? kUndeposited : kBank], 15000}, {accounts_[kIncome], -10000}, {accounts_[kExpense], -5000}};
    // Comparing whole maps also fails on an account that should not be there, such as the bank in
    // the grouped round.
    EXPECT_EQ(posted, expected) << grouped;
    EXPECT_EQ(date, June(3));
    EXPECT_EQ(memo, "Cash sales");
    ReceiveMoney_FreeReceipt(&receipt_);
  }
}

}  // namespace
}  // namespace bankingtest
