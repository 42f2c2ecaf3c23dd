// The Transfer Money window driven as a bookkeeper would: accounts, amount
// and memo typed with Tab, Record clicked; refusals that write nothing;
// a proposal of the account group analysis taken in; a recorded transfer
// reversed; the accounts held while the window is open and checked again
// after changes elsewhere; a transfer kept as a recurring template, used
// and edited from the window; the journal button, the recap and the
// category; random transfers and reversals returning every account.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>

#include "bank_window_fixture.h"
#include "banking/transfer_money_window.h"
#include "data/preferences.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "ledger/general_journal_recap.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "ledger/transaction_journal_list.h"
#include "ledger/transaction_journal_window.h"
#include "ledger/account_checks.h"
#include "ledger/account_classification.h"
#include "objects/reversal.h"
#include "objects/document_numbers.h"
#include "windows/focus_navigation.h"
#include "windows/wait_notice.h"

namespace bankingtest {
namespace {

std::vector<std::int32_t>& JournalOpenings() {
  static std::vector<std::int32_t> openings;
  return openings;
}

// The window, the recurring windows, and a stand-in for the transaction
// journal that notes the tab asked for.
void RegisterTransferClasses() {
  RegisterTransferMoneyClass();
  RegisterRecurringWindowProcedures();
  for (const std::int16_t proc : {12, 16}) {
    RegisterKindProc(proc, kTransactionJournalKind,
                     [](std::int32_t) { JournalOpenings().push_back(TransactionJournal.requestedTab); });
  }
}

class TransferMoneyWindowTest : public BankWindowTest {
 protected:
  TransferMoneyWindowTest() : BankWindowTest(kTransferMoneyKind, RegisterTransferClasses) {}
  void TearDown() override {
    CurrentTransferProposal.reset();
    WaitNotice_Close();
    JournalOpenings().clear();
    Recap_FreeTable();
    BankWindowTest::TearDown();
  }
  bool Shown(std::int32_t button) const {
    const win::HWND h = FindChildWindowById(button, FindWindowSlot(kTransferMoneyKind));
    return h != nullptr && win::IsWindowVisible(h) != 0;
  }
  bool Enabled(std::int32_t button) const {
    const win::HWND h = FindChildWindowById(button, FindWindowSlot(kTransferMoneyKind));
    return h != nullptr && win::IsWindowEnabled(h) != 0;
  }
  template <typename Window>
  Window* Other(std::int32_t kind) {
    CurrentWindow = FindWindowSlot(kind);
    return CurrentWindow >= 0 ? dynamic_cast<Window*>(GetKindController(kind)) : nullptr;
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

// Save as Recurring wants an amount; the template it makes is taken by Use
// Recurring as a new transfer (mode 1, Cancel 104 in Close's place) whose
// recording steps the template on and closes the window. Opened from the
// recurring list to be edited, the window names the template, offers its
// schedule and Save Template in Record's place, and writes the changes
// back over the template.
TEST_F(TransferMoneyWindowTest, ATransferIsKeptAsATemplateUsedAndEdited) {
  TransferMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(Enabled(kTransferSaveRecurringButton)) << "no amount yet";
  EXPECT_TRUE(Enabled(kTransferUseRecurringButton));
  EXPECT_FALSE(Shown(kTransferTemplateCancelButton));
  TypeTransfer("8/1/2025", bank_, savings_, 80, "Monthly savings");
  EXPECT_TRUE(Enabled(kTransferSaveRecurringButton));
  ClickButton(kTransferUseRecurringButton);
  EXPECT_LT(FindWindowSlot(kUseRecurringKind), 0) << "refused while the transfer has changes";
  EXPECT_EQ(Alerts().size(), 1u);
  Alerts().clear();
  ProgramFailureFlag = 0;
  ClickButton(kTransferSaveRecurringButton);
  SaveRecurringWindow* save = Other<SaveRecurringWindow>(kSaveRecurringKind);
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->Schedule().name, "Monthly savings");
  ASSERT_TRUE(save->Save());
  Settle();
  const std::int32_t id = FirstRecordId(kRecurringTemplateType, 3);
  ASSERT_NE(id, 0);
  EXPECT_EQ(RecurringTemplateWindowKind(id), kTransferMoneyKind);
  ClickButton(kTransferCancelButton);
  ASSERT_FALSE(IsKindOpen(kTransferMoneyKind));

  ASSERT_NE(Open(), nullptr);
  ClickButton(kTransferUseRecurringButton);
  UseRecurringWindow* use = Other<UseRecurringWindow>(kUseRecurringKind);
  ASSERT_NE(use, nullptr);
  ASSERT_TRUE(use->UseSelected());
  Settle();
  Focus();
  w = GetTransferMoneyController();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Model().mode, kTransferFromTemplate);
  EXPECT_FALSE(w->EditingTemplate());
  EXPECT_EQ(w->Model().fromAccount, bank_);
  EXPECT_EQ(w->Model().toAccount, savings_);
  EXPECT_DOUBLE_EQ(w->Model().amount, 80);
  EXPECT_EQ(w->Model().memo, "Monthly savings");
  EXPECT_TRUE(Shown(kTransferTemplateCancelButton));
  EXPECT_FALSE(Shown(kTransferCancelButton));
  EXPECT_FALSE(Enabled(kTransferSaveRecurringButton));
  EXPECT_FALSE(Enabled(kTransferUseRecurringButton));
  EXPECT_FALSE(Shown(kTransferSaveTemplateButton));
  RecurringSchedule before;
  ASSERT_TRUE(LoadRecurringSchedule(id, &before));
  ClickButton(kTransferRecordButton);
  ASSERT_TRUE(Alerts().empty());
  EXPECT_FALSE(IsKindOpen(kTransferMoneyKind)) << "a transfer made from a template closes once recorded";
  EXPECT_DOUBLE_EQ(PostedByAccount()[savings_], 80);
  RecurringSchedule after;
  ASSERT_TRUE(LoadRecurringSchedule(id, &after));
  EXPECT_EQ(after.lastUse, Day(2025, 8, 1)) << "recording steps the template on";
  EXPECT_GT(after.nextDate, before.nextDate);

  PostRegistryCommand(kTransferMoneyKind, -id);
  Settle();
  Focus();
  w = GetTransferMoneyController();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->EditingTemplate());
  char title[120] = {};
  win::GetWindowText(AppWindows[FindWindowSlot(kTransferMoneyKind)].hwnd, title, sizeof title);
  EXPECT_NE(std::string(title).find("Monthly savings"), std::string::npos) << title;
  EXPECT_TRUE(Shown(kTransferSaveTemplateButton));
  EXPECT_TRUE(Shown(kTransferScheduleButton));
  EXPECT_FALSE(Shown(kTransferRecordButton));
  EXPECT_FALSE(Shown(kTransferSaveRecurringButton));
  EXPECT_FALSE(Shown(kTransferUseRecurringButton));
  ClickButton(kTransferScheduleButton);
  save = Other<SaveRecurringWindow>(kSaveRecurringKind);
  ASSERT_NE(save, nullptr) << "the schedule opens on the template";
  EXPECT_EQ(save->Schedule().name, "Monthly savings");
  DisposeAppWindow(CurrentWindow);
  Focus();
  ASSERT_NE(w->BeginEditField(kTransferAmountField), 0);
  TypeAndTab(Money(95));
  ClickButton(kTransferSaveTemplateButton);
  EXPECT_FALSE(IsKindOpen(kTransferMoneyKind));
  EXPECT_EQ(FirstLines().size(), 1u) << "saving the template records nothing";
  TransferMoneyModel stored;
  ASSERT_TRUE(TransferModel_LoadFromRecurring(stored, id));
  EXPECT_DOUBLE_EQ(stored.amount, 95);
  ASSERT_TRUE(LoadRecurringSchedule(id, &after));
  EXPECT_EQ(after.name, "Monthly savings");
}

// Journal opens the transaction journal on the transfers' tab; the recap
// lists the two lines the transfer would post.
TEST_F(TransferMoneyWindowTest, TheJournalButtonAndTheRecapShowTheTransfersJournal) {
  ASSERT_NE(Open(), nullptr);
  TypeTransfer("8/2/2025", bank_, savings_, 60, "Recap");
  ClickButton(kTransferJournalButton);
  EXPECT_EQ(JournalOpenings(), std::vector<std::int32_t>{kTransferJournalTab});
  Focus();
  ASSERT_EQ(GetKindController(kTransferMoneyKind)->OnRecap(0), 1);
  std::map<std::int32_t, double> recapped;  // debit less credit
  for (const RecapEntry& e : RecapTable()) {
    if (e.account != 0) recapped[e.account] += e.debit - e.credit;
  }
  EXPECT_EQ(recapped, (std::map<std::int32_t, double>{{bank_, -60}, {savings_, 60}}));
  EXPECT_TRUE(FirstLines().empty()) << "the recap records nothing";
}

// The transaction is framed by three outlines: the frame field's edge, one
// inset by 4 and one by 1 more, with the window's background between.
TEST_F(TransferMoneyWindowTest, TheTransactionIsFramedByThreeOutlines) {
  ASSERT_NE(Open(), nullptr);
  const std::int32_t n = FindWindowSlot(kTransferMoneyKind);
  win::InvalidateRect(AppWindows[n].hwnd, nullptr, 1);
  window_test::PumpAsMainLoop();
  const win::RECT frame = GetFieldRectById(kTransferFrameField, n);
  const std::int32_t y = (frame.top + frame.bottom) / 2;
  const auto pixel = [n, y](std::int32_t x) {
    return win::headless::GetWindowPixel(AppWindows[n].hwnd, {x, y}) & 0xFFFFFF;
  };
  const auto outline = pixel(frame.left);
  EXPECT_EQ(pixel(frame.left + 4), outline);
  EXPECT_EQ(pixel(frame.left + 5), outline);
  EXPECT_NE(pixel(frame.left + 2), outline) << "the background between the outer outlines";
  EXPECT_NE(pixel(frame.left + 6), outline) << "inside the innermost outline";
  EXPECT_EQ(pixel(frame.right - 1), outline);
}

// While categories are tracked the transfer takes a category typed by
// name and is recorded under it; a template made from it keeps the
// category and gives it back to the transfer made from the template.
TEST_F(TransferMoneyWindowTest, TheCategoryGoesWithTheTransferAndItsTemplate) {
  SetFlag(kPrefCategoryTracking, 1);
  CategoryObject retail;
  CategoryObject_Construct(retail, 0);
  ASSERT_TRUE(CategoryObject_CreateNamed(retail, "Retail"));
  TransferMoneyWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeTransfer("8/3/2025", bank_, savings_, 25, "Float");
  ASSERT_NE(w->BeginEditField(kTransferCategoryField), 0);
  TypeAndTab("retail");
  EXPECT_EQ(CategoryIdForWindow(kCategoryMainSet, CurrentWindow), retail.categoryId);
  EXPECT_EQ(std::string(w->ShownText(kTransferCategoryField).c_str()), "Retail");
  ClickButton(kTransferSaveRecurringButton);
  SaveRecurringWindow* save = Other<SaveRecurringWindow>(kSaveRecurringKind);
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(save->Save());
  Settle();
  const std::int32_t id = FirstRecordId(kRecurringTemplateType, 3);
  ASSERT_NE(id, 0);
  ClickButton(kTransferRecordButton);
  ASSERT_EQ(FirstLines().size(), 1u);
  std::int32_t cursor = 0;
  EXPECT_EQ(AllocationObject_FindCategory(FirstLines()[0], true, &cursor), retail.categoryId);
  EXPECT_EQ(CategoryIdForWindow(kCategoryMainSet, CurrentWindow), 0) << "the next transfer starts without one";

  SetRecurringUseFlag(kTransferMoneyKind, true);
  PostRegistryCommand(kTransferMoneyKind, -id);
  Settle();
  Focus();
  ASSERT_EQ(GetTransferMoneyController()->Model().mode, kTransferFromTemplate);
  EXPECT_EQ(CategoryIdForWindow(kCategoryMainSet, CurrentWindow), retail.categoryId);
}

// The reversal of a transfer that may no longer change starts on the date
// once its notice has closed, even when the display handed the keyboard
// back to the button that had it while the notice was up.
TEST_F(TransferMoneyWindowTest, TheReversalEditsTheDateOnceItsNoticeCloses) {
  ASSERT_NE(Open(), nullptr);
  TypeTransfer("7/3/2025", bank_, savings_, 10, "");
  ClickButton(kTransferRecordButton);
  SetFlag(kPrefTransactionsChangeable, 0);
  TransferMoneyWindow* w = Open(FirstLines()[0]);
  ASSERT_NE(w, nullptr);
  const win::HWND journal = FindChildWindowById(kTransferJournalButton, CurrentWindow);
  ASSERT_TRUE(w->EraseOrReverse());
  ASSERT_NE(WaitNotice_Window(), nullptr);
  // What the display does when the notice takes the activation and gives
  // it back: the button that had the keyboard takes it again.
  SetCurrentField(CurrentWindow, kFocusKindControl, journal, -1, 0);
  win::SetFocus(journal);
  WaitNotice_Close();
  Settle();
  Focus();
  EXPECT_EQ(EditField(), kTransferDateField);
  EXPECT_EQ(win::GetFocus(), CurrentSlot()->editHwnd);
  EXPECT_EQ(CurrentSlot()->focusHwnd, CurrentSlot()->editHwnd);
}

// A recorded transfer that may still change is shown read-only: Record
// only closes it, the books keep it as recorded, and Erase takes it out.
TEST_F(TransferMoneyWindowTest, ARecordedTransferIsErasedOrKeptNotChangedInPlace) {
  SetFlag(kPrefTransactionsChangeable, 1);
  ASSERT_NE(Open(), nullptr);
  TypeTransfer("7/3/2025", bank_, savings_, 40, "Kept");
  ClickButton(kTransferRecordButton);
  ASSERT_EQ(FirstLines().size(), 1u);
  const std::int32_t first = FirstLines()[0];
  TransferMoneyWindow* w = Open(first);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Model().mode, kTransferChangeable);
  for (const std::int32_t field : {kTransferIdField, kTransferDateField, kTransferFromField, kTransferToField,
                                   kTransferAmountField, kTransferMemoField}) {
    Focus();
    EXPECT_EQ(w->BeginEditField(field), 0) << "field " << field;
    if (EditField() == field) TypeAndTab(field == kTransferAmountField ? "55" : "8/1/2025");
  }
  ClickButton(kTransferRecordButton);
  ASSERT_EQ(FirstLines(), std::vector<std::int32_t>{first}) << "the transfer stays as recorded";
  std::map<std::int32_t, double> posted = PostedByAccount();
  EXPECT_DOUBLE_EQ(posted[bank_], -40);
  EXPECT_DOUBLE_EQ(posted[savings_], 40);
  w = Open(first);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->EraseOrReverse());
  EXPECT_TRUE(FirstLines().empty());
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
    EXPECT_NE(WaitNotice_Window(), nullptr) << "the notice stays up while the reversal is prepared";
    WaitNotice_Close();
    ClickButton(kTransferRecordButton);
    ASSERT_TRUE(Alerts().empty());
  }
  EXPECT_EQ(FirstLines().size(), 12u);
  for (const auto& [account, sum] : PostedByAccount()) EXPECT_NEAR(sum, 0, 1e-9) << account;
}

}  // namespace
}  // namespace bankingtest
