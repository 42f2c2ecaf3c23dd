// Electronic payments: the lines of an electronic payment transaction, the
// selection that never undoes a payment made meanwhile, the reversal that
// sets only paid payments back, deletion, a recording rolled back with the
// update around it, and random batches checked against a model of the
// payments' statuses, the two accounts and the amount paid to each payee.
#include "banking/electronic_payments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "bank_fixture.h"
#include "cards/payment_details.h"
#include "data/company_file.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_layout.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/reversal.h"
#include "trade/payment_application.h"

namespace bankingtest {
namespace {

constexpr std::int32_t kClearingRole = 3;
constexpr int kServiceAccountOffset = 628;

// Works on the journal alone, with no service involved. The helpers that change something open and
// close their own update, so a test can call them one after another; tests that need several
// changes in one update call the program's functions directly.
class ElectronicPaymentsTest : public BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    clearing_ = Make(2, 2150, false);
    SetCompanyLinkedAccount(kClearingRole, clearing_);
    SetCompanyLong(kServiceAccountOffset, 967, bank_);
    EndUpdate();
  }

  // A vendor (or employee) card with the name and, when given, bank details.
  std::int32_t Payee(const char* name, bool withBank = true, std::int16_t kind = card::kVendor) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
    std::strncpy(reinterpret_cast<char*>(r + card::kName), name, card::kLastNameLength - 1);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    // Bank details are stored for vendor cards only, whatever withBank says, and after the update
    // that made the card has ended.
    if (withBank && kind == card::kVendor) {
      EXPECT_TRUE(Card_StorePaymentText(id, card::kItemBankRouting, 111, "021000021"));
      EXPECT_TRUE(Card_StorePaymentText(id, card::kItemBankAccount, 91, "12345678"));
    }
    return id;
  }

  // A payment of the kind posted to the clearing account for the payee:
  // positive money going out (a credit of the clearing account), negative
  // a refund coming in. Gives its first line.
  std::int32_t Payment(std::int32_t payee, double amount, DayNumber date, std::int16_t kind = kPaymentKindPayBills,
                       const char* number = "P1") {
    TransactionHeader* header = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = date;
    // The header block is zeroed, so stopping one short of the field's size leaves a terminator in
    // place.
    std::strncpy(header->reference, number, sizeof header->reference - 1);
    header->sourceKind = kind;
    header->secondKind = kind;
    TransactionLine* lines = nullptr;
    // Both lines exist before either is filled, because Lines_Insert receives the address of the
    // pointer and may change it.
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = clearing_;
    lines[0].card = payee;
    // The other side goes to expense_ for money going out and to income_ for a refund. For -35.25
    // the clearing line is debited 35.25 and income_ credited the same, so the transaction
    // balances.
    lines[1].account = amount >= 0 ? expense_ : income_;
    (amount >= 0 ? lines[0].credit : lines[0].debit) = std::fabs(amount);
    (amount >= 0 ? lines[1].debit : lines[1].credit) = std::fabs(amount);
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = PostTransactionLines(header, &lines, TransactionCurrency{});
    EndUpdate();
    FreeTransaction(&header, &lines);
    return first;
  }

  // The cut-off is the last day of 2025. Test payments are dated within that year, so none is left
  // out because of its date.
  std::vector<std::int32_t> Listed() { return ElectronicPayments_Listed(clearing_, Day(2025, 12, 31), 0); }
  void Select(std::int32_t line, bool select = true) {
    ASSERT_TRUE(BeginUpdate());
    ElectronicPayment_SetSelected(line, select);
    EndUpdate();
  }
  ElectronicPaymentEntry Entry() { return {bank_, clearing_, Day(2025, 12, 31), "", "Electronic payment"}; }
  // Gives the first line of the new transaction, which is the bank's line, or 0 when there was
  // nothing to record. The payments need not be selected beforehand: several tests pass waiting
  // ones straight in.
  std::int32_t Record(const std::vector<std::int32_t>& payments) {
    ElectronicPaymentEntry entry = Entry();
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = ElectronicPayments_Post(entry, payments);
    EndUpdate();
    return first;
  }
  // Takes a line of the transaction to reverse and gives the first line of the reversal, or 0 when
  // it was reversed before.
  std::int32_t Reverse(std::int32_t shown) {
    ElectronicPaymentEntry entry = Entry();
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = ElectronicPayments_PostReversal(entry, shown);
    EndUpdate();
    return first;
  }
  // Writes the field directly, past the rules of ElectronicPayment_SetSelected. That lets a test
  // put a line into a state those rules would refuse, such as paid back to waiting.
  void SetStatus(std::int32_t line, std::int16_t status) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    PutField<std::int16_t>(r, journal::kPaymentStatus, status);
    ReleaseRecord(kRecordTypeJournal, line);
    EndUpdate();
  }
  template <typename T>
  T LineField(std::int32_t line, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    // The value is copied out before the record is released; the pointer is not used after that.
    const T value = GetField<T>(r, offset);
    ReleaseRecord(kRecordTypeJournal, line);
    return value;
  }
  double Balance(std::int32_t account) { return Field<double>(account, account::kBalance); }
  // Rounds to the nearest cent instead of cutting off: 0.29 * 100 is slightly below 29 in floating
  // point, and truncating would give 28.
  long Cents(double amount) { return std::lround(amount * 100); }

  std::int32_t clearing_ = 0;
};

// Money out of the clearing account is paid on its debit side, a refund
// into it on its credit side; the bank takes the signed balance.
TEST_F(ElectronicPaymentsTest, RecordingMovesTheSelectionFromTheClearingAccountToTheBank) {
  // The bank line takes the net of the selection, and one side of it is zero. 200 with a refund of
  // 35.25 credits the bank 164.75; 10 with a refund of 60 debits it 50.
  struct Case {
    const char* name;
    std::vector<double> amounts;
    double bankDebit;
    double bankCredit;
  };
  const Case cases[] = {
      {"one payment", {120.50}, 0, 120.50},
      {"a payment and a refund", {200, -35.25}, 0, 164.75},
      {"more refund than payment", {10, -60}, 50, 0},
  };
  for (const Case& c : cases) {
    // The cases share one bank account, so its change is measured from here. The clearing account
    // needs no such start value, as each case brings it back to zero.
    const double bankBefore = Balance(bank_);
    std::vector<std::int32_t> payments;
    for (const double amount : c.amounts) payments.push_back(Payment(Payee("Acme Supply"), amount, Day(2025, 6, 1)));
    for (const std::int32_t p : payments) Select(p);
    std::int32_t count = 0;
    // The total is signed, positive for money leaving the bank: 164.75 in the second case and -50
    // in the third.
    EXPECT_DOUBLE_EQ(ElectronicPayments_Total(Listed(), kEPayNew, &count), c.bankCredit - c.bankDebit) << c.name;
    EXPECT_EQ(count, static_cast<std::int32_t>(payments.size())) << c.name;
    // Read before recording, because the new transaction takes this number and the next one moves
    // on.
    const std::string number = FormatNextListNumber(1);
    const std::int32_t first = Record(ElectronicPayments_Selected(Listed()));
    ASSERT_NE(first, 0) << c.name;
    const std::vector<std::int32_t> lines = TransactionLineIds(first);
    // One line for the bank, which comes first, and one for each payment.
    ASSERT_EQ(lines.size(), payments.size() + 1) << c.name;
    EXPECT_EQ(LineField<std::int32_t>(first, journal::kAccount), bank_) << c.name;
    // Either the debit or the credit is zero, so their sum is the unsigned amount stored in the
    // line. The side is checked separately.
    EXPECT_DOUBLE_EQ(LineField<double>(first, journal::kAmount), c.bankCredit + c.bankDebit) << c.name;
    EXPECT_EQ(journal::IsCredit(UseRecordAtLeast(kRecordTypeJournal, first, journal::kSize)), c.bankCredit > 0)
        << c.name;
    // Pairs with the UseRecordAtLeast inside the expectation above; each use of a record needs its
    // own release.
    ReleaseRecord(kRecordTypeJournal, first);
    EXPECT_EQ(LineField<std::int16_t>(first, journal::kSourceKind), kElectronicPaymentsKind) << c.name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(UseRecordAtLeast(kRecordTypeJournal, first, journal::kSize) +
                                                         journal::kReference)),
              number)
        << c.name;
    ReleaseRecord(kRecordTypeJournal, first);
    for (std::size_t i = 0; i < payments.size(); ++i) {
      // Skips the bank line at index 0. The payment lines are expected in the order the payments
      // were made, each linked to the payment it settles.
      const std::int32_t line = lines[i + 1];
      EXPECT_EQ(LineField<std::int32_t>(line, journal::kLinkedLine), payments[i]) << c.name;
      EXPECT_EQ(LineField<std::int16_t>(line, journal::kPaymentStatus), kPaymentLineOfTransaction) << c.name;
      EXPECT_EQ(ElectronicPayment_GetStatus(payments[i]), kPaymentPaid) << c.name;
    }
    // A credit lowers the bank's balance, so 120.50 paid out changes it by -120.50.
    EXPECT_NEAR(Balance(bank_) - bankBefore, c.bankDebit - c.bankCredit, 0.001) << c.name;
    EXPECT_NEAR(Balance(clearing_), 0, 0.001) << c.name;
    EXPECT_TRUE(Listed().empty()) << c.name;
  }
}

TEST_F(ElectronicPaymentsTest, OnlyWaitingAndSelectedPaymentsChangeTheirSelection) {
  // The changes column is the return value, not whether the status differs: selecting a selected
  // payment returns true and leaves it selected. Paid payments and the lines of an electronic
  // payment transaction return false and keep their status.
  struct Case {
    std::int16_t before;
    bool select;
    bool changes;
    std::int16_t after;
  };
  const Case cases[] = {
      {kPaymentWaiting, true, true, kPaymentSelected},   {kPaymentSelected, false, true, kPaymentWaiting},
      {kPaymentSelected, true, true, kPaymentSelected},  {kPaymentPaid, true, false, kPaymentPaid},
      {kPaymentPaid, false, false, kPaymentPaid},        {kPaymentLineOfTransaction, true, false, 3},
  };
  const std::int32_t payee = Payee("Acme Supply");
  for (const Case& c : cases) {
    const std::int32_t line = Payment(payee, 10, Day(2025, 6, 1));
    SetStatus(line, c.before);
    ASSERT_TRUE(BeginUpdate());
    EXPECT_EQ(ElectronicPayment_SetSelected(line, c.select), c.changes) << c.before;
    // Run after the single call in the same update, so nothing is left to change and the result
    // has to be false, both for lines already in the wanted state and for those that refuse it.
    EXPECT_EQ(ElectronicPayments_SelectAll({line}, c.select), false) << "already done";
    EndUpdate();
    EXPECT_EQ(ElectronicPayment_GetStatus(line), c.after) << c.before;
  }
  // A payment paid by another user after the list was shown stays paid.
  ASSERT_TRUE(BeginUpdate());
  // The id lies far beyond the lines posted here, so this checks that a line which does not exist
  // gives false.
  EXPECT_FALSE(ElectronicPayment_SetSelected(999999, true));
  EndUpdate();
}

// The reversal sets only paid payments back to waiting (a payment someone
// set otherwise meanwhile keeps its status) and a transaction is reversed
// once.
TEST_F(ElectronicPaymentsTest, AReversalSetsOnlyPaidPaymentsBackAndHappensOnce) {
  const std::int32_t payee = Payee("Acme Supply");
  const std::int32_t kept = Payment(payee, 80, Day(2025, 6, 1));
  const std::int32_t changed = Payment(payee, 20, Day(2025, 6, 2));
  // Neither payment was selected; recording marks waiting payments paid as well.
  const std::int32_t first = Record({kept, changed});
  ASSERT_NE(first, 0);
  // Stands for a change made between the recording and its reversal.
  SetStatus(changed, kPaymentWaiting);
  const double bank = Balance(bank_);
  // Index 1 is a payment line, index 0 the bank's, so the reversal is asked for through a line
  // other than the transaction's first.
  const std::int32_t reversal = Reverse(TransactionLineIds(first)[1]);
  ASSERT_NE(reversal, 0);
  EXPECT_EQ(ElectronicPayment_GetStatus(kept), kPaymentWaiting);
  EXPECT_EQ(ElectronicPayment_GetStatus(changed), kPaymentWaiting) << "never made paid by the reversal";
  // The whole transaction is reversed, 80 + 20, including the amount of the payment whose status
  // had changed. Only the status is treated differently, not the money.
  EXPECT_NEAR(Balance(bank_), bank + 100, 0.001);
  EXPECT_NEAR(Balance(clearing_), -100, 0.001) << "the payments wait in the clearing account again";
  EXPECT_TRUE(ElectronicPayments_IsReversed(first));
  EXPECT_EQ(Reverse(TransactionLineIds(first)[1]), 0) << "reversed once only";
  EXPECT_EQ(Listed().size(), 2u);
}

TEST_F(ElectronicPaymentsTest, DeletingATransactionGivesItsPaymentsAndNumberBack) {
  const std::int32_t payment = Payment(Payee("Acme Supply"), 45, Day(2025, 6, 1));
  const std::string number = FormatNextListNumber(1);
  const std::int32_t first = Record({payment});
  ASSERT_NE(first, 0);
  // Recording used the number up; the check after the deletion shows the same number being offered
  // again.
  EXPECT_NE(FormatNextListNumber(1), number);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_TRUE(ElectronicPayments_Delete(TransactionLineIds(first)[1]));
  EndUpdate();
  EXPECT_EQ(ElectronicPayment_GetStatus(payment), kPaymentWaiting);
  EXPECT_EQ(FormatNextListNumber(1), number);
  EXPECT_NEAR(Balance(bank_), 0, 0.001);
  // With the transaction gone, looking up its first line gives 0.
  EXPECT_EQ(GetTransactionFirstLine(first), 0);

  // A payment the transaction names that is not marked paid (changed
  // meanwhile) is left as it is: taking the transaction back never marks
  // a payment paid.
  const std::int32_t again = Record({payment});
  ASSERT_NE(again, 0);
  ASSERT_EQ(ElectronicPayment_GetStatus(payment), kPaymentPaid);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, payment, journal::kSize);
  // Written directly, in the same update as the deletion, so that the deletion meets a payment it
  // names which is already waiting.
  PutField<std::int16_t>(r, journal::kPaymentStatus, kPaymentWaiting);
  ReleaseRecord(kRecordTypeJournal, payment);
  EXPECT_TRUE(ElectronicPayments_Delete(TransactionLineIds(again)[1]));
  EndUpdate();
  EXPECT_EQ(ElectronicPayment_GetStatus(payment), kPaymentWaiting);
}

// With several currencies a payment carrying a currency has an exchange
// twin on the clearing account; the twin is paid with it and, when the
// electronic payment transaction is deleted, waits again with it.
TEST_F(ElectronicPaymentsTest, AForeignPaymentsExchangeTwinFollowsItWhenTheTransactionIsDeleted) {
  const std::int32_t payee = Payee("Nordic Timber");
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  header->date = Day(2025, 6, 1);
  std::strncpy(header->reference, "F1", sizeof header->reference - 1);
  header->sourceKind = kPaymentKindPayBills;
  header->secondKind = kPaymentKindPayBills;
  TransactionLine* lines = nullptr;
  for (int i = 0; i < 3; ++i) Lines_Insert(&lines, i);
  // The payment of 100 and its exchange line of 8.50 both credit the clearing account, and the
  // expense takes 108.50, so the three lines balance. Only the first line carries the payee.
  lines[0].account = clearing_;
  lines[0].card = payee;
  lines[0].credit = 100;
  lines[1].account = clearing_;
  lines[1].credit = 8.50;
  // Marks this line as the exchange twin of the payment.
  lines[1].exchangeLine = 1;
  lines[2].account = expense_;
  lines[2].debit = 108.50;
  ASSERT_TRUE(BeginUpdate());
  // Switched on before posting and in the same update, so the transaction is posted with several
  // currencies in force.
  SetPreferenceFlag(kPrefMultiCurrency, 1);
  const std::int32_t payment = PostTransactionLines(header, &lines, TransactionCurrency{});
  EndUpdate();
  FreeTransaction(&header, &lines);
  // The twin was the second line posted, so it is found at index 1.
  const std::int32_t twin = TransactionLineIds(payment)[1];
  ASSERT_TRUE(BeginUpdate());
  // The payment's own currency record; only its presence matters here.
  PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeJournal, payment, journal::kSize), journal::kCurrencyRecord, 7);
  ReleaseRecord(kRecordTypeJournal, payment);
  EndUpdate();
  // Only the payment is selected and only the payment is passed to Record; the twin's status has
  // to follow without being named.
  Select(payment);
  EXPECT_EQ(ElectronicPayment_GetStatus(twin), kPaymentSelected);
  const std::int32_t first = Record({payment});
  ASSERT_NE(first, 0);
  EXPECT_NEAR(Balance(bank_), -108.50, 0.001) << "the payment and its exchange difference are paid";
  EXPECT_EQ(ElectronicPayment_GetStatus(payment), kPaymentPaid);
  EXPECT_EQ(ElectronicPayment_GetStatus(twin), kPaymentPaid);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_TRUE(ElectronicPayments_Delete(TransactionLineIds(first)[1]));
  EndUpdate();
  EXPECT_EQ(ElectronicPayment_GetStatus(payment), kPaymentWaiting);
  EXPECT_EQ(ElectronicPayment_GetStatus(twin), kPaymentWaiting);
}

// The recording runs inside the caller's update: when that update is
// abandoned nothing of it stays, neither the transaction nor a paid mark
// nor the number.
TEST_F(ElectronicPaymentsTest, ARecordingInsideAnAbandonedUpdateLeavesNothing) {
  const std::int32_t payment = Payment(Payee("Acme Supply"), 45, Day(2025, 6, 1));
  const std::string number = FormatNextListNumber(1);
  ElectronicPaymentEntry entry = Entry();
  ASSERT_TRUE(BeginUpdate());
  // The outer update plays the caller, the inner one the recording. Ending the inner one commits
  // nothing by itself, so the mark set while the outer is still open takes everything back,
  // although the recording had already returned a line.
  ASSERT_TRUE(BeginUpdate());
  EXPECT_NE(ElectronicPayments_Post(entry, {payment}), 0);
  EndUpdate();
  MarkUpdateForAbort();
  EndUpdate();
  EXPECT_EQ(ElectronicPayment_GetStatus(payment), kPaymentWaiting);
  EXPECT_EQ(FormatNextListNumber(1), number);
  EXPECT_NEAR(Balance(bank_), 0, 0.001);
  // The payment is back in the list, ready to be recorded again.
  EXPECT_EQ(Listed().size(), 1u);
}

TEST_F(ElectronicPaymentsTest, PayeesNeedToBeSuppliersOrEmployeesWithBankDetails) {
  // A check that passes gives 0 and shows no alert; one that fails gives something else and shows
  // exactly one.
  struct Case {
    const char* name;
    std::int16_t kind;
    bool withBank;
    bool passes;
  };
  const Case cases[] = {
      {"a supplier with bank details", card::kVendor, true, true},
      {"a supplier without", card::kVendor, false, false},
      {"a customer", card::kCustomer, true, false},
      {"an employee without an account", card::kEmployee, false, false},
  };
  for (const Case& c : cases) {
    const std::int32_t line = Payment(Payee(c.name, c.withBank, c.kind), 10, Day(2025, 6, 1));
    datatest::alertsShown.clear();
    EXPECT_EQ(ElectronicPayments_CheckPayees({line}) == 0, c.passes) << c.name;
    EXPECT_EQ(datatest::alertsShown.size(), c.passes ? 0u : 1u) << c.name;
  }
  EXPECT_EQ(ElectronicPayment_KindText(kPaymentKindPayEmployee), "Pay Employee");
  // A kind without a text of its own gives an empty string.
  EXPECT_EQ(ElectronicPayment_KindText(19), "");
}

// Random payments, selections, recordings and reversals against a model
// written from what the program should do: each payment's status, the bank
// and clearing balances, and the amount paid to each payee.
TEST_F(ElectronicPaymentsTest, RandomBatchesAgreeWithTheModel) {
  // The fixed seed repeats the same sequence in every run, so the step number printed on a failure
  // can be reached again.
  std::mt19937 random(20261216);
  std::vector<std::int32_t> payees;
  for (const char* name : {"Acme Supply", "Bay Lumber", "City Power"}) payees.push_back(Payee(name));
  // The model counts in whole cents, so it gathers no rounding error over the steps and can be
  // compared exactly with balances turned into cents.
  struct ModelPayment {
    std::int32_t payee;
    long cents;  // positive money out
    std::int16_t status;
  };
  std::map<std::int32_t, ModelPayment> model;
  std::map<std::int32_t, long> paidTo;
  std::vector<std::int32_t> recorded;  // first lines of transactions not reversed
  long bank = 0, clearing = 0;
  for (int step = 0; step < 60; ++step) {
    // Of ten values, 0 to 3 post a payment, 4 to 6 change a selection, 7 and 8 record and 9
    // reverses. With no payments yet the step posts one whatever was drawn, which also keeps the
    // modulo by the model's size further down from dividing by zero.
    const int action = static_cast<int>(random() % 10);
    if (action < 4 || model.empty()) {
      const std::int32_t payee = payees[random() % payees.size()];
      // From 1 to 50000 cents, so never a zero payment; about one in five then becomes a refund.
      long cents = static_cast<long>(random() % 50000) + 1;
      if (random() % 5 == 0) cents = -cents;
      const std::int32_t line = Payment(payee, cents / 100.0, Day(2025, 1 + static_cast<int>(random() % 12), 1));
      model[line] = {payee, cents, kPaymentWaiting};
      // Money out credits the clearing account and lowers its balance; a refund has negative cents
      // and raises it.
      clearing -= cents;
    } else if (action < 7) {
      auto it = model.begin();
      std::advance(it, random() % model.size());
      // Asks for the opposite of the present selection. A paid payment is asked to be deselected,
      // which the program refuses, and the model leaves it paid too.
      const bool select = it->second.status == kPaymentWaiting;
      Select(it->first, select);
      if (it->second.status == kPaymentWaiting) it->second.status = kPaymentSelected;
      else if (it->second.status == kPaymentSelected) it->second.status = kPaymentWaiting;
    } else if (action < 9) {
      std::vector<std::int32_t> selected;
      for (auto& [line, p] : model) {
        if (p.status != kPaymentSelected) continue;
        selected.push_back(line);
      }
      const std::int32_t first = Record(ElectronicPayments_Selected(Listed()));
      // The program selects from its own list, the model from its statuses; a transaction must
      // come about exactly when the model has something selected.
      EXPECT_EQ(first != 0, !selected.empty()) << step;
      if (first == 0) continue;
      recorded.push_back(first);
      for (const std::int32_t line : selected) {
        ModelPayment& p = model[line];
        p.status = kPaymentPaid;
        paidTo[p.payee] += p.cents;
        // Recording moves the same cents from one account to the other, so the sum of bank and
        // clearing stays as it was.
        bank -= p.cents;
        clearing += p.cents;
      }
    } else if (!recorded.empty()) {
      const std::size_t pick = random() % recorded.size();
      const std::int32_t first = recorded[pick];
      // Taken off the list because a transaction can be reversed only once; picking it again would
      // give 0.
      recorded.erase(recorded.begin() + static_cast<long>(pick));
      ASSERT_NE(Reverse(TransactionLineIds(first)[1]), 0) << step;
      for (const std::int32_t id : TransactionLineIds(first)) {
        const std::int32_t line = LineField<std::int32_t>(id, journal::kLinkedLine);
        // The bank's line settles no payment and has no linked line, so it is passed over.
        if (line == 0) continue;
        ModelPayment& p = model[line];
        // No other action changes a paid payment, so each one in this transaction is still paid
        // and goes back to waiting.
        p.status = kPaymentWaiting;
        paidTo[p.payee] -= p.cents;
        bank += p.cents;
        clearing -= p.cents;
      }
    }
    // All payments are compared, not just those the step touched, so a change to the wrong one
    // shows at the step that made it.
    for (const auto& [line, p] : model) ASSERT_EQ(ElectronicPayment_GetStatus(line), p.status) << step;
    ASSERT_EQ(Cents(Balance(bank_)), bank) << step;
    ASSERT_EQ(Cents(Balance(clearing_)), clearing) << step;
  }
  // What each payee was paid, read from the electronic payment lines alone.
  std::map<std::int32_t, long> journalPaid;
  // Reversed transactions were dropped from this list, so what remains is what the payees have
  // kept.
  for (const std::int32_t first : recorded) {
    for (const std::int32_t id : TransactionLineIds(first)) {
      const std::int32_t line = LineField<std::int32_t>(id, journal::kLinkedLine);
      if (line == 0) continue;
      const long cents = Cents(LineField<double>(id, journal::kAmount));
      const bool debit = !journal::IsCredit(UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize));
      ReleaseRecord(kRecordTypeJournal, id);
      // A debit of the clearing account is money paid out and a credit a refund taken in. The
      // payee comes from the linked payment, not from the electronic payment line.
      journalPaid[JournalLine_GetCardId(line)] += debit ? cents : -cents;
    }
  }
  // A payee never paid is missing from both maps, and looking it up gives 0 on either side.
  for (const std::int32_t payee : payees) EXPECT_EQ(journalPaid[payee], paidTo[payee]) << payee;
  // Every record and index row the run left behind agrees with its record.
  for (std::int16_t type = 1; type <= kRecordTypeCount; ++type) {
    EXPECT_EQ(VerifyRecordFile(type, false), 1) << "record type " << type;
  }
}

}  // namespace
}  // namespace bankingtest
