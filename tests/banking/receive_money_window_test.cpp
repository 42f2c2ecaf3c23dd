// The Receive Money window driven as a bookkeeper would: the header typed
// field by field with Tab, allocation rows cell by cell, Record clicked;
// the money grouped with undeposited funds by its radio button; a recorded
// receipt opened again, changed and deleted, and an unchangeable one
// reversed.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bank_window_fixture.h"
#include "data/preferences.h"
#include "data/record_navigation.h"
#include "banking/bank_deposit.h"
#include "banking/receive_money_window.h"
#include "data/list_entries.h"
#include "objects/payment_text_popup.h"
#include "objects/record_texts.h"
#include "trade/card_result_window.h"
#include "trade/payment_details_window.h"
#include "win/headless.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/change_rules.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_fields.h"
#include "objects/window_messages.h"

namespace bankingtest {
namespace {

constexpr std::int16_t kPrefReceiptsGrouped = 860;

// Receive Money with the recurring windows it opens.
void RegisterReceiveMoneyClasses() {
  // The base fixture takes a single registration function, so both registrations are joined in
  // this one.
  RegisterReceiveMoneyClass();
  RegisterRecurringWindowProcedures();
}

// The tests type into the window and then look at three things: the receipt behind it, through
// ShownReceiveMoneyReceipt, the alerts raised, and what was posted. The receipt shown is shared
// state outside the window, so it is still there to be read after a window has closed.
class ReceiveMoneyWindowTest : public BankWindowTest {
 protected:
  ReceiveMoneyWindowTest() : BankWindowTest(kReceiveMoneyWindowKind, RegisterReceiveMoneyClasses) {}
  void SetUp() override {
    BankWindowTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    // Grouped receipts need an account in the undeposited funds role. It is created and linked in
    // the same update, before any window is opened.
    undeposited_ = Make(0, 1300, false);
    SetCompanyLinkedAccount(kRoleUndepositedFunds, undeposited_);
    SetPreferenceValue(kPrefReceiptsGrouped, 0);  // new receipts go to the bank account
    EndUpdate();
  }
  void TearDown() override {
    BankWindowTest::TearDown();
    // The shown receipt outlives its window and is not part of the fixture, so it is released here
    // by hand, after the base teardown.
    ReceiveMoney_FreeReceipt(&ShownReceiveMoneyReceipt());
  }
  // The argument chooses what the window shows: 0 a new receipt, a journal line's id the recorded
  // receipt that starts with it, and a template's id with its sign turned the receipt from that
  // template.
  ReceiveMoneyWindow* Open(std::int32_t firstLine = 0) { return OpenWindow<ReceiveMoneyWindow>(firstLine); }
  // Types the header from the date to the memo: no card, no method.
  void TypeHeader(const std::string& date, double amount, const std::string& memo) {
    // Each entry goes wherever the last Tab led, so the typing has to start in the date field. The
    // two empty entries step over the payer and the method. A failure here leaves only this
    // helper, not the test that called it.
    ASSERT_EQ(EditField(), kReceiveDateField);
    TypeAndTab(date);
    TypeAndTab("");  // payer
    TypeAndTab(Money(amount));
    TypeAndTab("");  // method
    TypeAndTab(memo);
  }
  // Types allocation rows from the first row's account cell on: account,
  // amount, job, memo.
  void TypeRows(const std::vector<std::pair<std::int32_t, double>>& rows) {
    // Four entries make a row, and the Tab after the fourth leads to the next row's account cell.
    // Leaving out one of the empty ones would put the next account number in the wrong column.
    for (const auto& [account, amount] : rows) {
      TypeAndTab(Number(account));
      TypeAndTab(Money(amount));
      TypeAndTab("");
      TypeAndTab("");
    }
  }
  std::int32_t undeposited_ = 0;
};

TEST_F(ReceiveMoneyWindowTest, AReceiptTypedWithTwoRowsIsRecordedAndTheWindowStartsAgain) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(ShownReceiveMoneyReceipt().depositAccount, bank_) << "the first bank account takes the money";
  // The number is read before recording, because recording takes it and the counter then shows the
  // following one.
  const std::string number = FormatNextDocumentNumber(kDocumentReceive);
  TypeHeader("6/2/2025", 150, "Refund from supplier");
  EXPECT_DOUBLE_EQ(ShownReceiveMoneyReceipt().outOfBalance, 150);
  EXPECT_EQ(EditField(), 4001) << "typing goes on in the first row's account";
  // The first row is typed cell by cell, not through TypeRows, so that the offered amount can be
  // seen: 150 is offered, 100 is typed over it, and the second row's 50 brings the rest to 0.
  TypeAndTab(Number(income_));
  EXPECT_EQ(EditText(), Money(150)) << "an empty amount offers what is left to allocate";
  TypeAndTab(Money(100));
  TypeAndTab("");
  TypeAndTab("Rebate");
  TypeRows({{office_, 50}});
  EXPECT_DOUBLE_EQ(ShownReceiveMoneyReceipt().outOfBalance, 0);
  // The button that records depends on what is shown: these tests click 10 for a new receipt, 20
  // for one from a template, 30 for a changed one and 50 for a reversal.
  ClickButton(10);
  EXPECT_TRUE(Alerts().empty());
  const std::vector<std::int32_t> firsts = FirstLines();
  ASSERT_EQ(firsts.size(), 1u);
  EXPECT_EQ(Reference(firsts[0]), number) << "the receipt took the next ID number";
  const std::map<std::int32_t, double> posted = PostedByAccount();
  // Looking up with at makes a missing account fail the test; the index operator would insert a
  // zero without a word.
  EXPECT_DOUBLE_EQ(posted.at(bank_), 150);
  EXPECT_DOUBLE_EQ(posted.at(income_), -100);
  EXPECT_DOUBLE_EQ(posted.at(office_), -50);
  // The modes seen in these tests are 0 for a new receipt, 1 for one from a template, 2 for a
  // recorded one that may change, 3 for one that may not and 4 for a prepared reversal.
  EXPECT_EQ(ShownReceiveMoneyReceipt().mode, 0);
  EXPECT_DOUBLE_EQ(ShownReceiveMoneyReceipt().amountReceived, 0) << "a blank receipt follows";
}

TEST_F(ReceiveMoneyWindowTest, GroupedMoneyWaitsInUndepositedFundsForADeposit) {
  ASSERT_NE(Open(), nullptr);
  // The choice is made before the header is typed. The caret must still be in the date field
  // afterwards, which TypeHeader checks.
  ClickButton(kReceiveUndepositedRadio);
  EXPECT_TRUE(ShownReceiveMoneyReceipt().toUndeposited);
  TypeHeader("6/3/2025", 75, "");
  TypeRows({{income_, 75}});
  ClickButton(10);
  ASSERT_EQ(FirstLines().size(), 1u);
  const std::map<std::int32_t, double> posted = PostedByAccount();
  EXPECT_DOUBLE_EQ(posted.at(undeposited_), 75);
  EXPECT_EQ(posted.count(bank_), 0u);
  // The waiting receipts are named by their first journal lines, so the list can be compared
  // directly with the lines just posted.
  EXPECT_EQ(Deposit_WaitingReceipts(undeposited_, Day(2025, 12, 31), false), FirstLines());
  EXPECT_TRUE(ShownReceiveMoneyReceipt().toUndeposited) << "the next receipt is grouped too";
}

// A grouped receipt shown again names undeposited funds in its account
// field, keeps it through a check after changes elsewhere and while it is
// changed, and goes to a bank account typed there.
TEST_F(ReceiveMoneyWindowTest, ARecordedGroupedReceiptShowsUndepositedFundsAsItsAccount) {
  ASSERT_NE(Open(), nullptr);
  ClickButton(kReceiveUndepositedRadio);
  TypeHeader("6/5/2025", 60, "");
  TypeRows({{income_, 60}});
  ClickButton(10);
  ASSERT_EQ(FirstLines().size(), 1u);
  ReceiveMoneyWindow* w = Open(FirstLines()[0]);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(ShownReceiveMoneyReceipt().mode, 2);
  const std::int32_t field = FindFieldIndexById(kReceiveAccountField, CurrentWindow);
  // A field that is not found gives a negative index, so the test stops before the index is used.
  ASSERT_GE(field, 0);
  EXPECT_EQ(CurrentSlot()->fields[field].flags & kFieldHidden, 0);
  EXPECT_EQ(std::string(w->ShownText(kReceiveAccountField).c_str()), Number(undeposited_));
  EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(kReceiveUndepositedRadio, CurrentWindow)))
      << "the deposit choice is made on a new receipt only";
  w->OnRefresh();
  EXPECT_TRUE(Alerts().empty()) << "nothing was replaced";
  EXPECT_EQ(std::string(w->ShownText(kReceiveAccountField).c_str()), Number(undeposited_));
  // Only the allocation moves from income to office supplies here. The deposit side is left alone,
  // so the receipt must still be waiting in undeposited funds.
  ASSERT_TRUE(w->EditCell(1, kReceiveColumnAccount));
  TypeAndTab(Number(office_));
  ClickButton(30);
  ASSERT_EQ(FirstLines().size(), 1u);
  EXPECT_EQ(Deposit_WaitingReceipts(undeposited_, Day(2025, 12, 31), false), FirstLines())
      << "the changed receipt still waits for a deposit";
  // The first line is looked up again because a change replaces the receipt, so a line id kept
  // from before may no longer be the right one.
  w = Open(FirstLines()[0]);
  ASSERT_NE(w, nullptr);
  w->BeginEditField(kReceiveAccountField);
  TypeAndTab(Number(bank_));
  ClickButton(30);
  const std::map<std::int32_t, double> posted = PostedByAccount();
  EXPECT_DOUBLE_EQ(posted.at(bank_), 60);
  // Undeposited funds may be missing from the sums or stand there with zero; both mean that the
  // money has left it.
  EXPECT_DOUBLE_EQ(posted.count(undeposited_) != 0 ? posted.at(undeposited_) : 0, 0);
  EXPECT_TRUE(Deposit_WaitingReceipts(undeposited_, Day(2025, 12, 31), false).empty());
}

TEST_F(ReceiveMoneyWindowTest, ARecordedReceiptIsChangedThenDeleted) {
  ASSERT_NE(Open(), nullptr);
  TypeHeader("6/4/2025", 80, "Interest");
  TypeRows({{income_, 80}});
  ClickButton(10);
  ASSERT_EQ(FirstLines().size(), 1u);
  const std::string number = Reference(FirstLines()[0]);
  ReceiveMoneyWindow* w = Open(FirstLines()[0]);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ShownReceiveMoneyReceipt().mode, 2);
  EXPECT_EQ(ShownReceiveMoneyReceipt().memo, "Interest");
  EXPECT_EQ(std::string(w->ShownText(4001).c_str()), Number(income_)) << "the first row is the allocation";
  ASSERT_TRUE(w->EditCell(1, kReceiveColumnAccount));
  TypeAndTab(Number(office_));
  ClickButton(30);
  ASSERT_EQ(FirstLines().size(), 1u) << "the change replaced the receipt";
  EXPECT_EQ(Reference(FirstLines()[0]), number) << "and kept its number";
  std::map<std::int32_t, double> posted = PostedByAccount();
  // The index operator is meant here: an account with no postings left reads as zero, which is the
  // value expected.
  EXPECT_DOUBLE_EQ(posted[income_], 0);
  EXPECT_DOUBLE_EQ(posted[office_], -80);
  w = Open(FirstLines()[0]);
  ASSERT_NE(w, nullptr);
  // The same command does what the shown receipt allows: it deletes a recorded one that may
  // change, prepares the reversal of one that may not, and clears a new one.
  ASSERT_TRUE(w->EditCommand());
  EXPECT_TRUE(FirstLines().empty());
  EXPECT_TRUE(PostedByAccount().empty());
}

TEST_F(ReceiveMoneyWindowTest, AnUnchangeableReceiptIsReversedSideForSide) {
  ASSERT_NE(Open(), nullptr);
  TypeHeader("6/5/2025", 60, "Sale of scrap");
  TypeRows({{income_, 45}, {office_, 15}});
  ClickButton(10);
  ASSERT_EQ(FirstLines().size(), 1u);
  // The preference is turned off after recording and before opening, so the receipt just posted
  // comes up as mode 3.
  SetFlag(kPrefTransactionsChangeable, 0);
  ReceiveMoneyWindow* w = Open(FirstLines()[0]);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ShownReceiveMoneyReceipt().mode, 3);
  // The command only turns the sides round in the window; the reversal is posted by the click on
  // button 50 that follows.
  ASSERT_TRUE(w->EditCommand());
  EXPECT_EQ(ShownReceiveMoneyReceipt().mode, 4);
  ClickButton(50);
  // The receipt stays and the reversal is added to it. The bank gets 60 and then -60, income -45
  // and 45, office supplies -15 and 15.
  EXPECT_EQ(FirstLines().size(), 2u);
  for (const auto& [account, sum] : PostedByAccount()) EXPECT_NEAR(sum, 0, 1e-9) << account;
}

// Save as Recurring, then Use Recurring: the template comes back as a new
// receipt that records and steps the schedule on; opened to be edited, the
// same template takes the changed amount back and nothing is posted.
TEST_F(ReceiveMoneyWindowTest, ARecurringReceiptIsUsedAndEdited) {
  ReceiveMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeHeader("12/1/25", 300, "Parking space");
  TypeRows({{income_, 300}});
  ReceiveMoneyReceipt copy;
  // The template is saved directly from a copy of the shown lines, without the Save as Recurring
  // window. The copy is the test's own and is released once it is stored.
  TransactionLine* lines = ReceiveMoney_CopyForRecurring(ShownReceiveMoneyReceipt());
  RecurringSchedule schedule = NewRecurringSchedule(kReceiveMoneyWindowKind, "Parking space", Day(2025, 12, 1));
  const std::int32_t templateId = SaveRecurringFromWindow(schedule, lines, "Parking space");
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
  ASSERT_NE(templateId, 0);
  // The typed receipt was never recorded. Closing it leaves the template as the only thing stored,
  // which the empty list of first lines confirms.
  w->Cancel();
  Settle();
  ASSERT_TRUE(FirstLines().empty());

  // This flag decides what opening a template means and so has to be set before Open: true makes a
  // receipt to be recorded, false opens the template itself for editing.
  SetRecurringUseFlag(kReceiveMoneyWindowKind, true);
  w = Open(-templateId);
  ASSERT_EQ(ShownReceiveMoneyReceipt().mode, 1);
  EXPECT_EQ(ShownReceiveMoneyReceipt().amountReceived, 300);
  ClickButton(20);
  ASSERT_EQ(FirstLines().size(), 1u) << "recorded from the template";
  RecurringSchedule stepped;
  ASSERT_TRUE(LoadRecurringSchedule(templateId, &stepped));
  // The schedule was due on December 1, 2025, so one month on also crosses the end of the year.
  EXPECT_EQ(stepped.nextDate, Day(2026, 1, 1));

  SetRecurringUseFlag(kReceiveMoneyWindowKind, false);
  w = Open(-templateId);
  ASSERT_EQ(ShownReceiveMoneyReceipt().mode, 1);
  ASSERT_NE(w->BeginEditField(kReceiveAmountField), 0);
  TypeAndTab("325");
  // The same button that recorded the receipt above now stores the template, because the flag was
  // set to false before opening. The single posted receipt is the one from the first use.
  ClickButton(20);
  EXPECT_LT(FindWindowSlot(kReceiveMoneyWindowKind), 0) << "the edited template closes the window";
  EXPECT_EQ(FirstLines().size(), 1u) << "nothing more is posted";
  ASSERT_TRUE(ReceiveMoney_LoadTemplate(&copy, templateId, Day(2026, 1, 1)));
  EXPECT_EQ(copy.amountReceived, 325);
  // Only the amount received was typed. The one allocated row followed it from 300 to 325, so the
  // stored template still balances.
  EXPECT_EQ(ReceiveMoney_RowAmount(copy.lines[1]), 325);
  ReceiveMoney_FreeReceipt(&copy);
}

// The category shows only while categories are tracked. A receipt typed
// with one is recorded under it on every line and shown with it again; a
// template saved from it keeps the category and gives it back to the
// receipt made from it.
TEST_F(ReceiveMoneyWindowTest, AReceiptAndItsTemplateKeepTheirCategory) {
  SetFlag(kPrefCategoryTracking, 0);
  ReceiveMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  // The field is looked up again at each call in whichever window is current. It counts as shown
  // only if it exists and is not hidden.
  const auto categoryShown = [] {
    const std::int32_t field = FindFieldIndexById(997, CurrentWindow);
    return field >= 0 && (CurrentSlot()->fields[field].flags & kFieldHidden) == 0;
  };
  EXPECT_FALSE(categoryShown()) << "categories not tracked";
  SetFlag(kPrefCategoryTracking, 1);
  // The window was opened while categories were off, and the refresh has to bring the field out
  // without opening it again.
  w->OnRefresh();
  EXPECT_TRUE(categoryShown()) << "categories tracked";
  CategoryObject retail;
  CategoryObject_Construct(retail, 0);
  ASSERT_TRUE(CategoryObject_CreateNamed(retail, "Retail"));

  TypeHeader("6/3/2025", 45, "Stall rent");
  TypeRows({{income_, 45}});
  Focus();
  ASSERT_NE(w->BeginEditField(997), 0);
  // The category was created as Retail and is typed in small letters, so the lookup must not
  // depend on case.
  TypeAndTab("retail");
  EXPECT_EQ(ShownReceiveMoneyReceipt().category, retail.categoryId);
  ClickButton(10);
  ASSERT_EQ(FirstLines().size(), 1u);
  std::map<std::int32_t, double> allocated;  // account: debit less credit under the category
  // The index is searched with the raw four bytes of the category's id, so the id is copied into a
  // byte key first.
  std::uint8_t key[4];
  std::memcpy(key, &retail.categoryId, 4);
  std::int32_t previous = 0;
  // The walk ends on 0 and also when the same id comes back twice running, so a search that does
  // not move on cannot loop for ever.
  for (std::int32_t id = FindRecordId(kRecordTypeAllocation, allocation::kIndexTarget, key, 4, kRelationEqual);
       id != 0 && id != previous;
       id = NextMatchingRecordId(kRecordTypeAllocation, allocation::kIndexTarget, key, 4, kRelationEqual)) {
    previous = id;
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAllocation, id, allocation::kSize);
    ASSERT_NE(r, nullptr);
    const double amount = GetField<double>(r, allocation::kAmount);
    // The stored amount carries no side. The credit flag gives it: 45 for the bank is added, 45
    // for income is subtracted.
    const bool credit = (GetField<std::uint32_t>(r, allocation::kFlags) & allocation::kCredit) != 0;
    allocated[GetField<std::int32_t>(r, allocation::kAccount)] += credit ? -amount : amount;
    ReleaseRecord(kRecordTypeAllocation, id);
  }
  EXPECT_EQ(allocated, (std::map<std::int32_t, double>{{bank_, 45}, {income_, -45}}));

  w = Open(FirstLines()[0]);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(ShownReceiveMoneyReceipt().mode, 2);
  EXPECT_EQ(ShownReceiveMoneyReceipt().category, retail.categoryId) << "shown with its category";
  ClickButton(kReceiveSaveRecurringButton);
  // The click opened a second window. CurrentWindow is pointed at it before its controller saves,
  // and Focus turns back to Receive Money further down.
  CurrentWindow = FindWindowSlot(kSaveRecurringKind);
  // The cast gives null both when no such window is open and when another class controls it, and
  // the next line stops the test in either case.
  auto* save = dynamic_cast<SaveRecurringWindow*>(GetKindController(kSaveRecurringKind));
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(save->Save());
  Settle();
  // This test saves one template, so the first record of the type is the one just made from the
  // window.
  const std::int32_t templateId = FirstRecordId(kRecurringTemplateType, 3);
  ASSERT_NE(templateId, 0);
  EXPECT_EQ(StoredCategoryOfRecord({kCategoryRefType8, templateId}), retail.categoryId);

  Focus();
  w->Cancel();
  Settle();
  SetRecurringUseFlag(kReceiveMoneyWindowKind, true);
  w = Open(-templateId);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(ShownReceiveMoneyReceipt().mode, 1);
  EXPECT_EQ(ShownReceiveMoneyReceipt().category, retail.categoryId);
  // The receipt and the window's category field each hold the id, and both are checked: one could
  // be filled from the template while the other stays empty.
  EXPECT_EQ(CategoryIdForWindow(kCategoryMainSet, CurrentWindow), retail.categoryId);
}

// A receipt made from a template and changed before it is recorded
// changes the template too only when the template is marked to keep such
// changes.
TEST_F(ReceiveMoneyWindowTest, ATemplateKeepsTheReceiptsChangesOnlyWhenMarkedTo) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    ReceiveMoneyWindow* w = Open();
    ASSERT_NE(w, nullptr);
    TypeHeader("12/1/25", 300, "Parking space");
    TypeRows({{income_, 300}});
    TransactionLine* lines = ReceiveMoney_CopyForRecurring(ShownReceiveMoneyReceipt());
    RecurringSchedule schedule = NewRecurringSchedule(kReceiveMoneyWindowKind, "Parking space", Day(2025, 12, 1));
    // This option is the mark that lets a receipt's changes flow back into its template; the two
    // rounds differ in nothing else that matters.
    schedule.furtherOption = keep;
    const std::int32_t templateId = SaveRecurringFromWindow(schedule, lines, "Parking space");
    TransactionHeader* noHeader = nullptr;
    FreeTransaction(&noHeader, &lines);
    ASSERT_NE(templateId, 0);
    w->Cancel();
    Settle();
    SetRecurringUseFlag(kReceiveMoneyWindowKind, true);
    w = Open(-templateId);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->BeginEditField(kReceiveAmountField), 0);
    TypeAndTab("325");
    ClickButton(20);
    ReceiveMoneyReceipt stored;
    // The template is read into a receipt of its own, apart from the shown one, so the amount seen
    // is the stored one: 325 when marked, the first 300 when not.
    ASSERT_TRUE(ReceiveMoney_LoadTemplate(&stored, templateId, Day(2026, 1, 1)));
    EXPECT_EQ(stored.amountReceived, keep ? 325 : 300);
    ReceiveMoney_FreeReceipt(&stored);
    // After recording, the window is still open with the next receipt. It is closed so that the
    // second round starts with a window of its own.
    Focus();
    w->Cancel();
    Settle();
  }
}

// Escape on a new receipt, and on one made from a recurring template: an
// unchanged window closes (the template's gives way to a blank receipt)
// without a word; a changed one asks first, and Cancel keeps what was
// typed with the window in edit again.
TEST_F(ReceiveMoneyWindowTest, EscapeAsksBeforeTypedInputIsLost) {
  ReceiveMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeHeader("12/1/25", 300, "Parking space");
  TypeRows({{income_, 300}});
  TransactionLine* lines = ReceiveMoney_CopyForRecurring(ShownReceiveMoneyReceipt());
  RecurringSchedule schedule = NewRecurringSchedule(kReceiveMoneyWindowKind, "Parking space", Day(2025, 12, 1));
  const std::int32_t templateId = SaveRecurringFromWindow(schedule, lines, "Parking space");
  TransactionHeader* noHeader = nullptr;
  FreeTransaction(&noHeader, &lines);
  ASSERT_NE(templateId, 0);
  ASSERT_TRUE(w->EditCommand()) << "erase";
  w->Cancel();
  Settle();
  ASSERT_LT(FindWindowSlot(kReceiveMoneyWindowKind), 0);
  // The responder lambda captures nothing, so it can reach the answer only through a static
  // variable. The loop sets it anew for each case.
  static std::int16_t answer = 1;
  // The first three cases are a new receipt, the last three one from a template. Only the changed
  // ones ask. With answer 2 the typed 45 stays in both; otherwise the new receipt's window closes,
  // while the template's stays open with a blank receipt of amount 0.
  const struct {
    std::int32_t mode;
    bool changed;
    std::int16_t answer;  // 1 OK, 2 Cancel
    bool asked;
    bool stays;
    double amountAfter;  // the amount shown when the window stays
  } cases[] = {{0, false, 1, false, false, 0}, {0, true, 2, true, true, 45}, {0, true, 1, true, false, 0},
               {1, false, 1, false, true, 0},  {1, true, 2, true, true, 45}, {1, true, 1, true, true, 0}};
  for (const auto& c : cases) {
    const std::string label = std::to_string(c.mode) + (c.changed ? " changed " : " ") + std::to_string(c.answer);
    if (c.mode == 1) SetRecurringUseFlag(kReceiveMoneyWindowKind, true);
    w = Open(c.mode == 1 ? -templateId : 0);
    ASSERT_NE(w, nullptr) << label;
    ASSERT_EQ(ShownReceiveMoneyReceipt().mode, c.mode) << label;
    if (c.changed) {
      ASSERT_NE(w->BeginEditField(kReceiveAmountField), 0) << label;
      TypeAndTab(Money(45));
    }
    answer = c.answer;
    // Alerts raised while opening and typing are dropped, so the list compared below holds only
    // what Escape brought up.
    Alerts().clear();
    SetAlertResponder([](std::int16_t id) {
      Alerts().push_back(id);
      return answer;
    });
    Focus();
    win::headless::PressKey(win::VK_ESCAPE);
    Settle();
    // The usual responder and the failure flag are put back before the checks, so that neither the
    // prepared answer nor the flag reaches the closing further down.
    SetAlertResponder(RecordAlert);
    ProgramFailureFlag = 0;
    EXPECT_EQ(Alerts() == std::vector<std::int16_t>{kWindowConfirmAlert}, c.asked) << label;
    EXPECT_EQ(FindWindowSlot(kReceiveMoneyWindowKind) >= 0, c.stays) << label;
    if (!c.stays) continue;
    EXPECT_DOUBLE_EQ(ShownReceiveMoneyReceipt().amountReceived, c.amountAfter) << label;
    // An amount of 0 marks the cases where a blank receipt has taken over, which is mode 0 even if
    // the window was opened from a template. A kept receipt is still in the mode it had.
    EXPECT_EQ(ShownReceiveMoneyReceipt().mode, c.amountAfter == 0 ? 0 : c.mode) << label;
    EXPECT_NE(EditField(), 0) << label << ": the window is in edit";
    Alerts().clear();
    Focus();
    // A window that stayed is closed through the event queue, and the next case depends on it
    // being gone.
    PostAppEvent(kCloseKindQueue, kReceiveMoneyWindowKind);
    Settle();
    ASSERT_LT(FindWindowSlot(kReceiveMoneyWindowKind), 0) << label;
  }
  EXPECT_TRUE(FirstLines().empty()) << "nothing is posted";
}

// A receipt by check: Payment Details needs a method first, then edits the
// receipt's details, which are recorded with it; the tax-inclusive box goes
// with every line. Opened again the details can be changed while the
// receipt may change, and are shown only once it may not.
// Emptying the payment method asks before the method is cleared: No keeps
// it, Yes clears it with its texts; a method deleted meanwhile is cleared
// with a word that it is gone.
TEST_F(ReceiveMoneyWindowTest, EmptyingThePaymentMethodAsksBeforeClearingIt) {
  static std::int16_t answer = 1;
  // One case is one round with its own payment method: whether the method is deleted while shown,
  // the answer given, and whether method and texts must be gone afterwards.
  struct Case {
    const char* what;
    bool deleted;
    std::int16_t answer;
    bool cleared;
  };
  const Case cases[] = {{"No keeps it", false, 2, false},
                        {"Yes clears it", false, 1, true},
                        {"gone meanwhile", true, 2, true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t check = 0;
    NewRecord(kRecordTypeListEntry, 146, &check);
    std::uint8_t* method = UseRecordAtLeast(kRecordTypeListEntry, check, 64);
    PutField<std::int16_t>(method, list_entry::kEntryKind, 1);
    PutFieldText(method, list_entry::kName, "Check", 30);
    ReleaseRecord(kRecordTypeListEntry, check);
    EndUpdate();
    ReceiveMoneyWindow* w = Open();
    ASSERT_NE(w, nullptr);
    TypeAndTab("6/6/2025");
    TypeAndTab("");
    TypeAndTab(Money(40));
    // The record is handed over before its name is typed. From the second round on more than one
    // method is called Check, so the name alone would not tell which one is meant.
    SetHandedLookupRecord(check);
    TypeAndTab("Check");
    ASSERT_EQ(ShownReceiveMoneyReceipt().details.method, check) << c.what;
    // The reference is put straight into the receipt to see whether the texts go and stay together
    // with the method.
    ShownReceiveMoneyReceipt().details.methodReference = "No. 7";
    if (c.deleted) {
      ASSERT_TRUE(BeginUpdate());
      DeleteRecord(kRecordTypeListEntry, check);
      EndUpdate();
    }
    Alerts().clear();
    answer = c.answer;
    SetAlertResponder([](std::int16_t alertId) {
      Alerts().push_back(alertId);
      return answer;
    });
    Focus();
    ASSERT_TRUE(w->BeginEditField(kReceiveMethodField)) << c.what;
    TypeAndTab("");
    // The usual responder is back before the first check that can end the test, so a failure does
    // not leave the prepared answers in force.
    SetAlertResponder(RecordAlert);
    ASSERT_EQ(Alerts().size(), 1u) << c.what;
    // The id shows which of the two alerts came up: a plain message when the method is gone, a
    // question when it still exists.
    EXPECT_EQ(Alerts()[0], c.deleted ? kMessageAlert : kVariantAlertBase + 1) << c.what;
    EXPECT_EQ(ShownReceiveMoneyReceipt().details.method, c.cleared ? 0 : check) << c.what;
    EXPECT_EQ(ShownReceiveMoneyReceipt().details.methodReference, c.cleared ? "" : "No. 7") << c.what;
    EXPECT_EQ(ProgramFailureFlag, 0) << c.what;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    // Events still queued for the closed windows are dropped, so they cannot reach the window that
    // the next round opens.
    ClearAppEventQueues();
    ReceiveMoney_FreeReceipt(&ShownReceiveMoneyReceipt());
  }
}

TEST_F(ReceiveMoneyWindowTest, AReceiptByCheckKeepsItsDetailsAndTaxInclusiveBox) {
  // The fixture registers only Receive Money and the recurring windows. The payment windows are
  // added here, before the registry is constructed and before the first window opens.
  RegisterCardPaymentClasses();
  WindowProcRegistry_Construct();
  ASSERT_TRUE(BeginUpdate());
  std::int32_t check = 0;
  NewRecord(kRecordTypeListEntry, 146, &check);
  std::uint8_t* method = UseRecordAtLeast(kRecordTypeListEntry, check, 64);
  PutField<std::int16_t>(method, list_entry::kEntryKind, 1);
  PutFieldText(method, list_entry::kName, "Check", 30);
  ReleaseRecord(kRecordTypeListEntry, check);
  EndUpdate();
  // Besides returning the controller, this makes Payment Details the current window. The two
  // helpers below rely on that when they use CurrentSlot and CurrentWindow. It returns null while
  // the window is closed.
  const auto details = [] {
    CurrentWindow = FindWindowSlot(kPaymentDetailsKind);
    return dynamic_cast<PaymentDetailsWindow*>(GetKindController(kPaymentDetailsKind));
  };
  const auto type = [&details](std::int32_t field, const std::string& text) {
    ASSERT_NE(details(), nullptr);
    details()->BeginEditField(field);
    // The old text is selected and deleted first, as typing would otherwise mix with it. The Tab
    // at the end leaves the field, so that the text is taken over.
    win::SendMessage(CurrentSlot()->editHwnd, win::EM_SETSEL, 0, -1);
    win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
  };
  const auto clickInDetails = [&details](std::int32_t id) {
    ASSERT_NE(details(), nullptr);
    ClickControl(FindChildWindowById(id, CurrentWindow));
    Settle();
  };

  ASSERT_NE(Open(), nullptr);
  // Without a method the click must raise an alert and open nothing, and the caret must stay in
  // the date field, where the typing goes on.
  ClickButton(kReceiveDetailsButton);
  EXPECT_EQ(FindWindowSlot(kPaymentDetailsKind), -1) << "no method, no details";
  EXPECT_FALSE(Alerts().empty());
  Alerts().clear();
  ASSERT_EQ(EditField(), kReceiveDateField) << "typing goes on where it was";
  // The header is typed by hand here because TypeHeader leaves the method empty.
  TypeAndTab("6/6/2025");
  TypeAndTab("");
  TypeAndTab(Money(40));
  SetHandedLookupRecord(check);
  TypeAndTab("Check");
  TypeAndTab("Gift");
  TypeRows({{income_, 40}});
  EXPECT_EQ(ShownReceiveMoneyReceipt().details.method, check);
  ClickButton(kReceiveDetailsButton);
  ASSERT_NE(details(), nullptr);
  EXPECT_TRUE(details()->Editable());
  type(kDetailsMethodReferenceField, "No. 1042");
  type(kDetailsNotesField, "Mailed by the donor");
  // OK carries the edited details into the receipt. They are not in the journal yet; that happens
  // with the click on button 10 below.
  clickInDetails(kOkButtonId);
  EXPECT_EQ(FindWindowSlot(kPaymentDetailsKind), -1);
  EXPECT_EQ(ShownReceiveMoneyReceipt().details.methodReference, "No. 1042");
  ClickButton(kReceiveTaxInclusiveBox);
  EXPECT_TRUE(ShownReceiveMoneyReceipt().taxInclusive);
  ClickButton(10);
  ASSERT_EQ(FirstLines().size(), 1u);
  const std::int32_t first = FirstLines()[0];
  PaymentDetailsBlock stored;
  // The details are read from the receipt's first line and not from the window, which already
  // shows the next receipt.
  PaymentDetails_LoadFromLine(first, &stored);
  EXPECT_EQ(stored.method, check);
  EXPECT_EQ(stored.methodReference, "No. 1042");
  EXPECT_EQ(stored.notes, "Mailed by the donor");
  EXPECT_TRUE(ShownReceiveMoneyReceipt().taxInclusive) << "the next receipt keeps the choice";

  ASSERT_NE(Open(first), nullptr);
  ASSERT_EQ(ShownReceiveMoneyReceipt().mode, 2);
  EXPECT_TRUE(ShownReceiveMoneyReceipt().taxInclusive);
  ClickButton(kReceiveDetailsButton);
  ASSERT_NE(details(), nullptr);
  EXPECT_TRUE(details()->Editable()) << "a receipt that may change";
  EXPECT_EQ(details()->Details().methodReference, "No. 1042");
  clickInDetails(kCloseButtonId);
  // The details helper left CurrentWindow on Payment Details, so the focus goes back to Receive
  // Money before its controller is fetched and the window closed.
  Focus();
  ReceiveMoneyWindow* w = dynamic_cast<ReceiveMoneyWindow*>(GetKindController(kReceiveMoneyWindowKind));
  ASSERT_NE(w, nullptr);
  w->Cancel();
  Settle();
  // The preference is turned off between the two openings of the same receipt. It came up as mode
  // 2 with details that could be edited, and now comes up as mode 3 with the same details, shown
  // only.
  SetFlag(kPrefTransactionsChangeable, 0);
  ASSERT_NE(Open(first), nullptr);
  ASSERT_EQ(ShownReceiveMoneyReceipt().mode, 3);
  ClickButton(kReceiveDetailsButton);
  ASSERT_NE(details(), nullptr);
  EXPECT_FALSE(details()->Editable()) << "a receipt that may not change";
  EXPECT_EQ(details()->Details().notes, "Mailed by the donor");
}

}  // namespace
}  // namespace bankingtest
