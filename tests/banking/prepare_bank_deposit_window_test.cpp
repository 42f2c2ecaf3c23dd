// The Prepare Bank Deposit window as a bookkeeper uses it: the waiting
// receipts listed, Select All and a tick taken back, the totals of the
// ticked receipts, Record depositing only those, and a Record with
// nothing ticked refused without writing; the list's source and kind
// pop-ups; the recap; a recorded deposit shown, erased or reversed.
#include <gtest/gtest.h>

#include <string>

#include "bank_window_fixture.h"
#include "ledger/bank_charges.h"
#include "ledger/find_transactions_window.h"
#include "ledger/transaction_journal_list.h"
#include "ledger/transaction_journal_window.h"
#include "ledger/transaction_search.h"
#include "objects/restricted_kinds.h"
#include "windows/procedure_registry.h"
#include "banking/bank_deposit.h"
#include "banking/prepare_bank_deposit_window.h"
#include "trade/info_list_entries.h"
#include "core/failure.h"
#include "data/preferences.h"
#include "ledger/general_journal_recap.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/record_lists.h"
#include "objects/reversal.h"

namespace bankingtest {
namespace {

constexpr std::int32_t kUndepositedFundsRole = 4;

using Opened = std::vector<std::pair<std::int32_t, std::int32_t>>;
Opened& OpenedWindows() {
  static Opened opened;
  return opened;
}

// The deposit window, and the windows it opens only noted: a journal
// entry (the receipts' kind here), the Transaction Journal, Find
// Transactions and Bank Charges.
void RegisterDepositClasses() {
  RegisterPrepareBankDepositClass();
  RegisterKindProc(1, 19, [](std::int32_t n) { OpenedWindows().emplace_back(19, n); });
  RegisterKindProc(12, kTransactionJournalKind,
                   [](std::int32_t n) { OpenedWindows().emplace_back(kTransactionJournalKind, n); });
  RegisterKindProc(16, kTransactionJournalKind,
                   [](std::int32_t n) { OpenedWindows().emplace_back(kTransactionJournalKind, n); });
  RegisterKindProc(1, kFindTransactionsKind,
                   [](std::int32_t n) { OpenedWindows().emplace_back(kFindTransactionsKind, n); });
  RegisterKindProc(12, kBankChargesKind, [](std::int32_t n) { OpenedWindows().emplace_back(kBankChargesKind, n); });
  RegisterKindProc(16, kBankChargesKind, [](std::int32_t n) { OpenedWindows().emplace_back(kBankChargesKind, n); });
}

class PrepareBankDepositWindowTest : public BankWindowTest {
 protected:
  PrepareBankDepositWindowTest() : BankWindowTest(kDepositKind, RegisterDepositClasses) {}
  void TearDown() override {
    BankWindowTest::TearDown();
    OpenedWindows().clear();
    ClearRestrictedKinds();
  }
  void SetUp() override {
    BankWindowTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    undeposited_ = Make(0, 1300, false);
    SetCompanyLinkedAccount(kUndepositedFundsRole, undeposited_);
    EndUpdate();
  }
  PrepareBankDepositWindow* Open(std::int32_t line = 0) { return OpenWindow<PrepareBankDepositWindow>(line); }
  static std::string Shown(PrepareBankDepositWindow* w, std::int32_t field) { return w->ShownText(field).c_str(); }
  // Deposits the receipts; gives the deposit's first line.
  std::int32_t Deposit(const std::vector<std::int32_t>& receipts) {
    EXPECT_TRUE(BeginUpdate());
    Deposit_SelectAll(receipts, true);
    DepositRequest request{bank_, undeposited_, Day(2025, 12, 1), false, "", "Bank run"};
    const std::int32_t first = Deposit_Record(request, receipts);
    EndUpdate();
    return first;
  }
  std::int16_t Status(std::int32_t line) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    const std::int16_t status = GetField<std::int16_t>(r, journal::kPaymentStatus);
    ReleaseRecord(kRecordTypeJournal, line);
    return status;
  }
  std::int32_t undeposited_ = 0;
};

TEST_F(PrepareBankDepositWindowTest, OnlyTheTickedReceiptsAreDeposited) {
  const std::int32_t rent = PostLine(undeposited_, Day(2025, 5, 1), 100);
  const std::int32_t sale = PostLine(undeposited_, Day(2025, 5, 2), 40.25);
  PrepareBankDepositWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(RecordListCount(kDepositList), 2);
  EXPECT_EQ(std::string(w->ShownText(9).c_str()), "0");
  ClickButton(kDepositRecordButton);
  EXPECT_EQ(Alerts().size(), 1u) << "nothing ticked";
  EXPECT_TRUE(FirstLines().size() == 2u) << "only the two receipts";
  ClickButton(kDepositSelectAllButton);
  EXPECT_EQ(Status(rent), kDepositTicked);
  EXPECT_EQ(Status(sale), kDepositTicked);
  EXPECT_EQ(std::string(w->ShownText(8).c_str()), Money(140.25));
  EXPECT_EQ(w->SetCellChecked(sale, 0, 0), 0) << "the sale's tick taken back";
  EXPECT_EQ(std::string(w->ShownText(8).c_str()), Money(100));
  EXPECT_EQ(std::string(w->ShownText(9).c_str()), "1");
  ClickButton(kDepositRecordButton);
  EXPECT_EQ(Status(rent), kDepositDone);
  EXPECT_EQ(Status(sale), kDepositWaiting);
  EXPECT_DOUBLE_EQ(Field<double>(bank_, account::kBalance), 100);
  EXPECT_DOUBLE_EQ(Field<double>(undeposited_, account::kBalance), 40.25);
  EXPECT_EQ(RecordListCount(kDepositList), 1) << "the deposited receipt leaves the list";
}

// Tick/Untick ticks and unticks the current row's receipt and leaves one
// another user has deposited meanwhile alone; the zoom arrow of a receipt
// that can no longer be changed (its line reconciled) is grey, the other
// black.
TEST_F(PrepareBankDepositWindowTest, TickUntickTakesTheCurrentRowAndFixedReceiptsHaveAGreyArrow) {
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefTransactionsChangeable, 1);
  EndUpdate();
  const std::int32_t open = PostLine(undeposited_, Day(2025, 5, 1), 100);
  const std::int32_t fixed = PostLine(undeposited_, Day(2025, 5, 2), 30);
  ASSERT_TRUE(BeginUpdate());
  for (const std::int32_t line : {fixed, GetTransactionFirstLine(fixed)}) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    PutField<std::int16_t>(r, journal::kReconciliation, 2);
    ReleaseRecord(kRecordTypeJournal, line);
  }
  EndUpdate();
  PrepareBankDepositWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(RecordListCount(kDepositList), 2);
  Focus();
  w->SelectRow(0, true);
  ClickButton(kDepositTickButton);
  EXPECT_EQ(Status(open), kDepositTicked);
  ClickButton(kDepositTickButton);
  EXPECT_EQ(Status(open), kDepositWaiting);
  ClickButton(kDepositTickButton);
  Deposit({open});
  ASSERT_EQ(Status(open), kDepositDone);
  Focus();
  ClickButton(kDepositTickButton);
  EXPECT_EQ(Status(open), kDepositDone) << "a receipt deposited elsewhere keeps its status";

  PostLine(undeposited_, Day(2025, 5, 3), 12);
  Focus();
  w->OnRefresh();
  Settle();
  const std::int32_t n = FindWindowSlot(kDepositKind);
  win::InvalidateRect(AppWindows[n].hwnd, nullptr, 1);
  window_test::PumpAsMainLoop();
  const auto arrow = [n](std::int32_t row) {
    const win::RECT cell = GetFieldRectById(GridRowFirstCellId(row, n) + PrepareBankDepositWindow::kZoomColumn, n);
    return win::headless::GetWindowPixel(AppWindows[n].hwnd, {cell.left + 4, (cell.top + cell.bottom) / 2}) &
           0xFFFFFF;
  };
  ASSERT_EQ(RecordListCount(kDepositList), 2);
  EXPECT_EQ(arrow(0), 0x808080u) << "the reconciled receipt";
  EXPECT_EQ(arrow(1), 0u) << "a receipt that may still be changed";
}

// The list's frame starts at its first column, and the row marked as the
// current one keeps its tick black on white.
TEST_F(PrepareBankDepositWindowTest, TheListIsFramedFromItsFirstColumnAndATickStaysBlackOnWhite) {
  PostLine(undeposited_, Day(2025, 5, 1), 100);
  ASSERT_NE(Open(), nullptr);
  ClickButton(kDepositSelectAllButton);
  Settle();
  EXPECT_EQ(ListLeftPastFirstCell(), 1);
  const std::int32_t n = FindWindowSlot(kDepositKind);
  const win::RECT tick = GetFieldRectById(GridRowFirstCellId(0, n) + PrepareBankDepositWindow::kTickColumn, n);
  EXPECT_EQ(win::headless::GetWindowPixel(AppWindows[n].hwnd, {tick.left + 2, tick.top + 2}) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[n].hwnd,
                                          window_test::PicturePath("prepare_bank_deposit.png").c_str()));
}

// The source pop-up's second choice lists only the receipts without a
// payment method until one is given; the kind pop-up keeps card charges
// or the others.
TEST_F(PrepareBankDepositWindowTest, ThePopUpsChooseTheReceiptsListed) {
  const std::int32_t plain = PostLine(undeposited_, Day(2025, 5, 1), 100);
  const std::int32_t charged = PostLine(undeposited_, Day(2025, 5, 2), 40);
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, charged, journal::kSize);
  PutField<std::int32_t>(r, journal::kPaymentMethod, 5);
  PutField<std::int16_t>(r, journal::kTextFlag, 3);
  ReleaseRecord(kRecordTypeJournal, charged);
  EndUpdate();
  PrepareBankDepositWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Shown(w, kDepositSourceField), "All Receipts");
  struct Case {
    std::int32_t source, selector;
    std::vector<std::int32_t> listed;
  };
  const Case cases[] = {{0, 0, {plain, charged}}, {1, 0, {plain}}, {0, 1, {charged}}, {0, 2, {plain}}, {1, 1, {}}};
  for (const Case& c : cases) {
    w->ChooseSource(c.source);
    w->ChooseSelector(c.selector);
    const std::int32_t* block = RecordListBlock(kDepositList);
    const std::vector<std::int32_t> listed(block, block + RecordListCount(kDepositList));
    EXPECT_EQ(listed, c.listed) << c.source << " " << c.selector;
  }
  EXPECT_EQ(Shown(w, kDepositSelectorField), "Card Charges Processed Online");
}

// The method field keeps the methods its list hands back: one shows its
// name, several "Several methods", and Tab over that text keeps them; a
// typed name replaces them and an empty field lists the receipts without
// a method again; once a deposit is recorded every receipt is listed.
TEST_F(PrepareBankDepositWindowTest, TheMethodFieldTakesSeveralMethodsFromItsList) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t cash = InfoListEntry_Create(*InfoListMemberOfTab(kInfoTabPayment), "Cash", 0);
  const std::int32_t check = InfoListEntry_Create(*InfoListMemberOfTab(kInfoTabPayment), "Check", 1);
  EndUpdate();
  const std::int32_t none = PostLine(undeposited_, Day(2025, 5, 1), 10);
  const std::int32_t byCash = PostLine(undeposited_, Day(2025, 5, 2), 20);
  const std::int32_t byCheck = PostLine(undeposited_, Day(2025, 5, 3), 30);
  ASSERT_TRUE(BeginUpdate());
  for (const auto& [line, method] : {std::pair{byCash, cash}, std::pair{byCheck, check}}) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize);
    PutField<std::int32_t>(r, journal::kPaymentMethod, method);
    ReleaseRecord(kRecordTypeJournal, line);
  }
  EndUpdate();
  PrepareBankDepositWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const auto listed = [] {
    const std::int32_t* block = RecordListBlock(kDepositList);
    return std::vector<std::int32_t>(block, block + RecordListCount(kDepositList));
  };
  w->ChooseSource(1);
  EXPECT_EQ(listed(), std::vector<std::int32_t>{none});
  sys::CString text;
  Focus();
  ASSERT_EQ(EditField(), kDepositMethodField);
  ASSERT_EQ(w->AcceptHandedRecord(text, cash, 0), 1);
  EXPECT_EQ(std::string(text.c_str()), "Cash");
  EXPECT_EQ(listed(), std::vector<std::int32_t>{byCash});
  w->TakeMethods({cash, check});
  EXPECT_EQ(Shown(w, kDepositMethodField), "Several methods");
  Focus();
  ASSERT_NE(w->BeginEditField(kDepositMethodField), 0);
  EXPECT_EQ(EditText(), "Several methods");
  TypeAndTab("Several methods");
  EXPECT_EQ(listed(), (std::vector<std::int32_t>{byCash, byCheck}));
  Focus();
  ASSERT_NE(w->BeginEditField(kDepositMethodField), 0);
  TypeAndTab("Check");
  EXPECT_EQ(listed(), std::vector<std::int32_t>{byCheck});
  Focus();
  ASSERT_NE(w->BeginEditField(kDepositMethodField), 0);
  TypeAndTab("");
  EXPECT_EQ(listed(), std::vector<std::int32_t>{none});
  w->TakeMethods({check});
  ClickButton(kDepositSelectAllButton);
  ASSERT_TRUE(w->Record());
  EXPECT_EQ(Shown(w, kDepositSourceField), "All Receipts") << "a new deposit lists every receipt again";
  EXPECT_EQ(Shown(w, kDepositMethodField), "");
  EXPECT_EQ(listed(), (std::vector<std::int32_t>{none, byCash}));
}

// Print asks to record the ticked receipts first: No prints nothing and
// records nothing; Yes records the deposit and prints its report, of the
// deposit account on its date under the number it took.
TEST_F(PrepareBankDepositWindowTest, PrintRecordsTheTickedReceiptsFirstWhenTheUserAgrees) {
  PostLine(undeposited_, Day(2025, 5, 1), 100);
  PrepareBankDepositWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ClickButton(kDepositSelectAllButton);
  const std::size_t transactions = FirstLines().size();
  ASSERT_NE(ProcTable_Entry(19, kDepositKind), nullptr) << "File > Print is offered";
  static std::int16_t answer = 2;
  SetAlertResponder([](std::int16_t id) {
    Alerts().push_back(id);
    return answer;
  });
  Alerts().clear();
  Focus();
  w->OnPrint();
  EXPECT_EQ(Alerts().size(), 1u) << "asked";
  EXPECT_EQ(FirstLines().size(), transactions) << "No records nothing";
  answer = 1;
  Focus();
  w->OnPrint();
  SetAlertResponder(RecordAlert);
  ASSERT_EQ(FirstLines().size(), transactions + 1);
  const DepositRequest& recorded = w->LastRecorded();
  EXPECT_FALSE(recorded.idNumber.empty()) << "the number the deposit took";
  const ReportPrintOrder order = PrepareBankDepositWindow::PrintOrder(recorded);
  EXPECT_EQ(order.reportId, 156);
  EXPECT_EQ(order.listNumber, 412);
  EXPECT_EQ(order.reportMode, 6) << "every journal";
  EXPECT_EQ(order.filterSlot, 0);
  EXPECT_EQ(order.filterRecord, bank_);
  EXPECT_TRUE(order.datesSet);
  EXPECT_EQ(order.fromDate, recorded.date);
  EXPECT_EQ(order.toDate, recorded.date);
  EXPECT_EQ(order.referenceFrom, recorded.idNumber);
  EXPECT_EQ(order.referenceTo, recorded.idNumber);
  Alerts().clear();
  Focus();
  w->OnPrint();
  EXPECT_TRUE(Alerts().empty()) << "nothing left to record: the report alone";
}

// The recap shows the deposit recording would write and writes nothing.
TEST_F(PrepareBankDepositWindowTest, TheRecapShowsTheDepositWithoutWritingIt) {
  PostLine(undeposited_, Day(2025, 5, 1), 100);
  PostLine(undeposited_, Day(2025, 5, 2), -30);
  PrepareBankDepositWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ClickButton(kDepositSelectAllButton);
  const std::size_t transactions = FirstLines().size();
  Recap_FreeTable();
  EXPECT_EQ(w->OnRecap(1), 1);
  w->OnRecap(0);
  EXPECT_EQ(FirstLines().size(), transactions);
  std::vector<RecapEntry> rows;
  for (const RecapEntry& e : RecapTable()) {
    if (e.account != 0) rows.push_back(e);
  }
  Recap_FreeTable();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].account, bank_);
  EXPECT_DOUBLE_EQ(rows[0].debit, 70);
  EXPECT_EQ(rows[1].account, undeposited_);
  EXPECT_DOUBLE_EQ(rows[1].credit, 100);
  EXPECT_DOUBLE_EQ(rows[2].debit, 30);
}

// A recorded deposit opened from its journal line shows the receipts it
// deposited; the Edit menu erases one that may still change (the receipts
// wait again) and prepares the reversal of one that may not, which Record
// records; the window then closes.
TEST_F(PrepareBankDepositWindowTest, ARecordedDepositIsErasedOrReversedFromTheEditMenu) {
  struct Case {
    const char* name;
    bool changeable;
    std::int32_t mode;
  };
  const Case cases[] = {{"changeable", true, kDepositChangeable}, {"fixed", false, kDepositFixed}};
  for (const Case& c : cases) {
    ProgramFailureFlag = 0;
    const std::int32_t rent = PostLine(undeposited_, Day(2025, 5, 1), 100, "R-7");
    const std::int32_t sale = PostLine(undeposited_, Day(2025, 5, 2), 40.25);
    const std::int32_t first = Deposit({rent, sale});
    ASSERT_NE(first, 0) << c.name;
    const double bank = Field<double>(bank_, account::kBalance);
    const double undeposited = Field<double>(undeposited_, account::kBalance);
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefTransactionsChangeable, c.changeable ? 1 : 0);
    EndUpdate();
    PrepareBankDepositWindow* w = Open(TransactionLineIds(first)[1]);
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->Mode(), c.mode) << c.name;
    ASSERT_EQ(RecordListCount(kDepositList), 2) << c.name;
    const std::int32_t row = RecordListBlock(kDepositList)[0];
    EXPECT_EQ(std::string(w->CellText(row, 1).c_str()), "R-7") << "the receipt's own number: " << c.name;
    EXPECT_EQ(std::string(w->CellText(row, 5).c_str()), Money(100)) << c.name;
    EXPECT_EQ(Shown(w, 8), Money(140.25)) << c.name;
    EXPECT_EQ(Shown(w, kDepositMemoField), "Bank run") << c.name;
    EXPECT_TRUE(w->EditCommand()) << c.name;
    if (c.changeable) {
      EXPECT_EQ(GetTransactionFirstLine(first), 0) << c.name;
      EXPECT_EQ(Status(rent), kDepositWaiting) << c.name;
      EXPECT_NEAR(Field<double>(undeposited_, account::kBalance), undeposited + 140.25, 0.001) << c.name;
      EXPECT_EQ(w->Mode(), kDepositNew) << c.name;
    } else {
      EXPECT_EQ(w->Mode(), kDepositReversal) << c.name;
      EXPECT_NE(Shown(w, kDepositMemoField).find("Reversal of deposit"), std::string::npos) << c.name;
      ClickButton(kDepositRecordButton);
      EXPECT_NE(GetTransactionFirstLine(first), 0) << c.name;
      EXPECT_EQ(Status(rent), kDepositDone) << c.name;
      EXPECT_NEAR(Field<double>(undeposited_, account::kBalance), undeposited + 140.25, 0.001) << c.name;
    }
    EXPECT_NEAR(Field<double>(bank_, account::kBalance), bank - 140.25, 0.001) << c.name;
    Settle();
    EXPECT_LT(FindWindowSlot(kDepositKind), 0) << "opened for the deposit, the window closes: " << c.name;
    if (!c.changeable) {
      w = Open(first);
      ASSERT_NE(w, nullptr);
      Alerts().clear();
      EXPECT_FALSE(w->EditCommand()) << "a reversed deposit is not reversed again";
      EXPECT_EQ(w->Mode(), kDepositFixed);
      EXPECT_EQ(Alerts().size(), 1u);
      ClickButton(kDepositRecordButton);
      EXPECT_NEAR(Field<double>(bank_, account::kBalance), bank - 140.25, 0.001);
    }
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  }
}

// The buttons and the zoom column open the windows around a deposit: the
// receipts' journal, the deposit account's transactions, a receipt's own
// transaction, and bank charges against undeposited funds on the deposit's
// date.
TEST_F(PrepareBankDepositWindowTest, TheButtonsAndZoomArrowsOpenTheWindowsAroundTheDeposit) {
  const std::int32_t receipt = PostLine(undeposited_, Day(2025, 5, 1), 100);
  PrepareBankDepositWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(RecordListCount(kDepositList), 1);
  Focus();
  w->SelectRow(0, true);
  const std::int32_t receiptFirst = GetTransactionFirstLine(receipt);
  TransactionJournal.requestedTab = 0;
  FindCriteria.requestedType = 3;
  for (const std::int32_t button : {kDepositJournalButton, kDepositFindButton, kDepositOpenReceiptButton}) {
    ClickButton(button);
  }
  Focus();
  w->OnFieldHit(FindFieldIndexById(GridRowFirstCellId(0, CurrentWindow) + PrepareBankDepositWindow::kZoomColumn,
                                   CurrentWindow));
  Settle();
  ClickButton(kDepositBankChargesButton);
  EXPECT_EQ(OpenedWindows(), (Opened{{kTransactionJournalKind, 0},
                                     {kFindTransactionsKind, bank_},
                                     {19, receiptFirst},
                                     {19, receiptFirst},
                                     {kBankChargesKind, 0}}));
  EXPECT_EQ(TransactionJournal.requestedTab, 4) << "the journal opens on its receipts";
  EXPECT_EQ(FindCriteria.requestedType, kFindAccount);
  EXPECT_EQ(BankCharges().sourceKind, 0) << "the opener is taken when the window opens";
}

// Picture 650 shows while some receipts are hidden from the user; after
// others' changes a new undeposited-funds account is taken and a deposit
// account that can no longer take deposits closes the window; a shown
// deposit that may still be changed but has a reconciled line says so.
TEST_F(PrepareBankDepositWindowTest, TheWindowFollowsRestrictionsAndChangedAccounts) {
  PostLine(undeposited_, Day(2025, 5, 1), 100);
  PrepareBankDepositWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->HidesRestrictedReceipts());
  SetKindRestricted(23, true);
  EXPECT_TRUE(w->HidesRestrictedReceipts());
  SetKindRestricted(23, false);

  ASSERT_TRUE(BeginUpdate());
  const std::int32_t other = Make(0, 1310, false);
  SetCompanyLinkedAccount(kUndepositedFundsRole, other);
  EndUpdate();
  PostLine(other, Day(2025, 5, 2), 7);
  PostLine(other, Day(2025, 5, 3), 8);
  Alerts().clear();
  Focus();
  w->OnRefresh();
  EXPECT_EQ(RecordListCount(kDepositList), 2) << "the new account's receipts";
  EXPECT_EQ(Alerts().size(), 1u);

  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, bank_, account::kSize);
  PutField<std::int16_t>(r, account::kBanking, 0);
  ReleaseRecord(kRecordTypeAccount, bank_);
  EndUpdate();
  Focus();
  w->OnRefresh();
  Settle();
  EXPECT_LT(FindWindowSlot(kDepositKind), 0) << "no longer a bank account";
  ASSERT_TRUE(BeginUpdate());
  r = UseRecordAtLeast(kRecordTypeAccount, bank_, account::kSize);
  PutField<std::int16_t>(r, account::kBanking, 1);
  ReleaseRecord(kRecordTypeAccount, bank_);
  EndUpdate();

  const std::int32_t first = Deposit({PostLine(other, Day(2025, 5, 4), 5)});
  ASSERT_NE(first, 0);
  ASSERT_TRUE(BeginUpdate());
  r = UseRecordAtLeast(kRecordTypeJournal, first, journal::kSize);
  PutField<std::int16_t>(r, journal::kReconciliation, 2);
  ReleaseRecord(kRecordTypeJournal, first);
  SetPreferenceFlag(kPrefTransactionsChangeable, 1);
  EndUpdate();
  Alerts().clear();
  w = Open(first);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Alerts(), std::vector<std::int16_t>{323}) << "a reconciled line is named when the deposit is shown";
}

// With accounts shown by name the account field shows the name, and the
// name beside it, shown with the number otherwise, is left empty.
TEST_F(PrepareBankDepositWindowTest, AccountsShownByNameTakeTheAccountField) {
  const std::string name = Account_GetName(bank_).c_str();
  ASSERT_FALSE(name.empty());
  PrepareBankDepositWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Shown(w, kDepositAccountField), Number(bank_));
  EXPECT_EQ(Shown(w, 10), name);
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(kPrefAccountsByName, 1);
  EndUpdate();
  EXPECT_EQ(Shown(w, kDepositAccountField), name);
  EXPECT_EQ(Shown(w, 10), "");
}

// Tab from each field above the list goes on to the next one, showing its
// text, with receipts listed (the list took the focus back from them; the
// ID number edits empty while it shows the next deposit number).
TEST_F(PrepareBankDepositWindowTest, TabFromTheFieldsAboveTheListGoesOnToTheNextField) {
  PostLine(undeposited_, Day(2025, 5, 1), 100);
  PrepareBankDepositWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(RecordListCount(kDepositList), 1);
  ASSERT_NE(w->BeginEditField(kDepositAccountField), 0);
  const struct {
    std::string typed;
    std::int32_t next;
    std::string nextEdits;
  } steps[] = {{Number(bank_), kDepositIdField, ""},
               {"DP0042", kDepositDateField, Shown(w, kDepositDateField)},
               {Shown(w, kDepositDateField), kDepositMemoField, Shown(w, kDepositMemoField)}};
  for (const auto& step : steps) {
    TypeAndTab(step.typed);
    EXPECT_EQ(EditField(), step.next) << "Tab goes on to " << step.next;
    EXPECT_EQ(EditText(), step.nextEdits) << "showing " << step.next;
  }
  EXPECT_EQ(Shown(w, kDepositIdField), "DP0042");
}

}  // namespace
}  // namespace bankingtest
