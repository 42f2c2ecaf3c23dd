// The general journal window with multiple currencies, worked as a person
// would: the currency button sits in the bottom row after Use Recurring and
// names the entry's currency; an account kept in another currency is
// refused; the currency window chosen from the button starts the entry again
// in euros, which then takes the euro account and records in euros; the
// recorded entry opens again in its own currency. The recap of a euro entry
// offers local amounts with the exchange lines, or the entry's own.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/preferences.h"
#include "data/updates.h"
#include "ledger/journal_fixture.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/lookup_list_window.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_currency_dialog.h"
#include "objects/record_lists.h"
#include "windows/procedure_registry.h"
#include "test_currencies.h"

namespace ledgertest {
namespace {

// The test company keeps two currencies, USD at rate 1 and EUR at 1.1, and one bank account held
// in euros whose exchange account is exchange_. The tests drive the journal through real clicks
// and keys, then compare what the controls show with what the window state and the records hold.
// The static helpers look the journal window up by its kind on each call, so they need it open but
// do not depend on CurrentWindow.
class GeneralJournalCurrencyTest : public JournalWindowTest {
 protected:
  // The order matters: the currencies come before the accounts because euroBank_ stores the ids of
  // eur_ and exchange_. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    JournalWindowTest::SetUp();
    RegisterTransactionCurrencyDialogClass();
    RegisterRecurringWindowProcedures();
    WindowProcRegistry_Construct();
    RegisterCurrencyHooks();
    SetFlag(kPrefMultiCurrency, 1);
    LoadLocalCurrencyId();
    usd_ = MakeCurrency("USD", 1);
    eur_ = MakeCurrency("EUR", 1.1);
    // Loaded a second time because the first call ran before either currency had been made; the
    // tests count on USD being the local currency.
    LoadLocalCurrencyId();
    ASSERT_TRUE(BeginUpdate());
    exchange_ = Make(0, 1900, false);
    euroBank_ = Make(0, 1150, false);
    // The record is held from here to ReleaseRecord and edited in place through r, so both fields
    // are written before it is marked changed, and r must not be used after the release. The whole
    // edit stays inside the update begun above.
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, euroBank_, account::kSize);
    PutField<std::int32_t>(r, account::kCurrency, eur_);
    PutField<std::int32_t>(r, account::kExchangeAccount, exchange_);
    MarkRecordChanged(kRecordTypeAccount * 525, euroBank_);
    ReleaseRecord(kRecordTypeAccount, euroBank_);
    EndUpdate();
  }
  // The record lists and the currency cache are shared by the whole process, so they are emptied
  // here, before the base fixture takes down the company they were filled from. Otherwise the next
  // test could meet this one's currencies.
  void TearDown() override {
    for (const std::int16_t n :
         {kRecurringListRecords, kRecurringRecordedRecords, kRecurringRemindersRecords, kUseRecurringRecords}) {
      FreeRecordList(n);
    }
    FlushCurrencyCache();
    JournalWindowTest::TearDown();
  }
  static std::int32_t MakeCurrency(const char* code, double rate) { return MakeTestCurrency(code, rate); }
  static win::HWND Control(std::int32_t id) { return FindChildWindowById(id, FindWindowSlot(kGeneralJournalKind)); }
  // GetWindowRect gives screen coordinates, so anything compared with this must be in screen
  // coordinates too.
  static win::RECT Rect(std::int32_t id) {
    win::RECT r{};
    win::GetWindowRect(Control(id), &r);
    return r;
  }
  static std::string Text(std::int32_t id) {
    char text[100] = {};
    win::GetWindowText(Control(id), text, sizeof text);
    return text;
  }
  // Reads the currency from the window's own field 107, while Text(kJournalCurrencyCode) reads the
  // control lying over it. Checking both shows that the two agree.
  static std::string HeaderCurrency(GeneralJournalWindow* w) { return w->ShownText(107).c_str(); }
  // The currency button, then the code typed into the currency window and
  // its OK.
  void ChooseCurrency(const char* code) {
    ClickButton(kJournalCurrencyButton);
    // CurrentSlot() below must mean the currency window, not the journal, so the current window is
    // set by hand. A failed ASSERT in this helper returns only from the helper; the calling test
    // goes on.
    CurrentWindow = FindWindowSlot(kTransactionCurrencyDialogKind);
    ASSERT_NE(CurrentWindow, -1) << "the currency window opened";
    auto* dialog = dynamic_cast<TransactionCurrencyDialog*>(GetKindController(kTransactionCurrencyDialogKind));
    ASSERT_NE(dialog, nullptr);
    dialog->BeginEditField(2);
    // Selects the whole text (0 to -1), so the typed code replaces the old one instead of being
    // added to it.
    win::SendMessage(CurrentSlot()->editHwnd, win::EM_SETSEL, 0, -1);
    win::headless::TypeText(code);
    win::headless::PressKey(win::VK_TAB);
    Settle();
    // Looked up again because the events handled by Settle may have changed which window is
    // current.
    CurrentWindow = FindWindowSlot(kTransactionCurrencyDialogKind);
    ClickControl(FindChildWindowById(16385, CurrentWindow));
    Settle();
    ASSERT_EQ(FindWindowSlot(kTransactionCurrencyDialogKind), -1) << "OK closed the currency window";
    Focus();
  }
  std::int32_t usd_ = 0, eur_ = 0, exchange_ = 0, euroBank_ = 0;
};

// Covers the currency controls in three states: multiple currencies on, off, and turned on while
// the window is already open.
TEST_F(GeneralJournalCurrencyTest, TheButtonRowEndsWithTheEntrysCurrency) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  for (const std::int32_t id : {kJournalCurrencyCode, kJournalCurrencyTotal, kJournalCurrencyButton}) {
    ASSERT_TRUE(win::IsWindowVisible(Control(id))) << id;
    EXPECT_TRUE(win::IsWindowEnabled(Control(id))) << id;
  }
  EXPECT_EQ(Text(kJournalCurrencyCode), "USD") << "the code names the local currency too";
  EXPECT_EQ(Text(kJournalCurrencyTotal), "Total (USD)");
  EXPECT_EQ(Text(kJournalCurrencyButton), "Amounts in USD");
  EXPECT_EQ(HeaderCurrency(w), "USD");
  // The field's rectangle is relative to the window's client area, so it is converted to screen
  // coordinates before its left edge is compared with the control's.
  EXPECT_EQ(Rect(kJournalCurrencyCode).left, [] {
    win::RECT r = GetFieldRectById(107, FindWindowSlot(kGeneralJournalKind));
    ClientRectToScreen(AppWindows[FindWindowSlot(kGeneralJournalKind)].hwnd, &r);
    return r.left;
  }()) << "the code lies over the currency field";
  // Each control starts 5 pixels after the one before it ends: if Save as Recurring had its right
  // edge at 200, Use Recurring would start at 205. The tops are compared as well, to show that the
  // button shares the row.
  EXPECT_EQ(Rect(kJournalUseRecurringButton).left, Rect(kJournalSaveRecurringButton).right + 5);
  EXPECT_EQ(Rect(kJournalCurrencyTotal).left, Rect(kJournalUseRecurringButton).right + 5);
  EXPECT_EQ(Rect(kJournalCurrencyButton).left, Rect(kJournalCurrencyTotal).right + 5);
  EXPECT_EQ(Rect(kJournalCurrencyButton).top, Rect(kJournalSaveRecurringButton).top);
  // The journal is closed before the preference changes, so the next Open() builds the window with
  // a single currency from the start.
  PostAppEvent(kCloseKindQueue, kGeneralJournalKind);
  Settle();

  SetFlag(kPrefMultiCurrency, 0);
  ASSERT_NE(Open(), nullptr);
  for (const std::int32_t id : {kJournalCurrencyCode, kJournalCurrencyTotal, kJournalCurrencyButton}) {
    EXPECT_FALSE(win::IsWindowVisible(Control(id))) << "one currency: no currency control " << id;
  }
  // Turned on while the window is open (in the preferences), the controls
  // come with the window's next activation, the code naming the currency.
  SetFlag(kPrefMultiCurrency, 1);
  ActivateAppWindow(AppWindows[FindWindowSlot(kGeneralJournalKind)].hwnd, 1);
  for (const std::int32_t id : {kJournalCurrencyCode, kJournalCurrencyTotal, kJournalCurrencyButton}) {
    EXPECT_TRUE(win::IsWindowVisible(Control(id))) << id;
  }
  EXPECT_EQ(Text(kJournalCurrencyCode), "USD");
}

// A code typed in the currency window is taken on Tab, which then moves on
// to the exchange rate: the edit opens there with the new currency's rate.
TEST_F(GeneralJournalCurrencyTest, TabTakesTheTypedCodeAndMovesOnToTheRate) {
  ASSERT_NE(Open(), nullptr);
  ClickButton(kJournalCurrencyButton);
  CurrentWindow = FindWindowSlot(kTransactionCurrencyDialogKind);
  ASSERT_NE(CurrentWindow, -1) << "the currency window opened";
  auto* dialog = dynamic_cast<TransactionCurrencyDialog*>(GetKindController(kTransactionCurrencyDialogKind));
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(CurrentSlot()->editFieldId, 2) << "the window opens on the code";
  win::SendMessage(CurrentSlot()->editHwnd, win::EM_SETSEL, 0, -1);
  win::headless::TypeText("EUR");
  win::headless::PressKey(win::VK_TAB);
  Settle();
  CurrentWindow = FindWindowSlot(kTransactionCurrencyDialogKind);
  ASSERT_NE(CurrentWindow, -1);
  EXPECT_EQ(std::string(dialog->FieldText(2).c_str()), "EUR") << "the typed code was taken";
  // Focus and edit are checked separately, since a field could have the focus without an editor
  // being open on it.
  EXPECT_EQ(CurrentSlot()->focusFieldId, 4) << "the focus moved on to the rate";
  EXPECT_EQ(CurrentSlot()->editFieldId, 4) << "the rate is in edit";
  char shown[40] = {};
  win::GetWindowText(CurrentSlot()->editHwnd, shown, sizeof shown);
  EXPECT_EQ(std::string(shown), "1.100000") << "the edit shows the euro's rate";
  PostAppEvent(kCloseKindQueue, kTransactionCurrencyDialogKind);
  Settle();
}

// The currency window offers a change of the local currency only while the
// journal's first account cell takes typing: in a new entry, not in a locked
// one shown for review.
TEST_F(GeneralJournalCurrencyTest, TheLocalCurrencyChangesOnlyWhileTheFirstAccountCellTakesTyping) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeEntry(w, "", "3/15/2025", "Rent", {{rent_, 500}, {bank_, -500}});
  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  // Opens the currency window for the journal, reads both the rule and the state of its button,
  // and closes it again, so each call judges the journal as it stands at that moment. The check
  // inside is an EXPECT because ASSERT cannot be used in a function that returns a value.
  const auto canChange = [] {
    PostAppEvent(kOpenKindForValueQueue, kTransactionCurrencyDialogKind, kGeneralJournalKind);
    Settle();
    auto* dialog = dynamic_cast<TransactionCurrencyDialog*>(GetKindController(kTransactionCurrencyDialogKind));
    const bool can = dialog != nullptr && dialog->CanChangeCurrency();
    const std::int32_t n = FindWindowSlot(kTransactionCurrencyDialogKind);
    const bool button = n >= 0 && win::IsWindowEnabled(FindChildWindowById(3, n));
    PostAppEvent(kCloseKindQueue, kTransactionCurrencyDialogKind);
    Settle();
    EXPECT_EQ(can, button) << "the change button follows the rule";
    return can;
  };
  EXPECT_TRUE(canChange()) << "a new entry";
  // Turned off before the entry is opened, so that it opens locked. The entry is in the local
  // currency, so its currency cannot be the reason for the refusal.
  SetFlag(kPrefTransactionsChangeable, 0);
  PostAppEvent(kCloseKindQueue, kGeneralJournalKind);
  Settle();
  ASSERT_NE(Open(RecordedEntries()[0]), nullptr);
  ASSERT_EQ(GeneralJournal_Mode(), kEntryRecordedLocked);
  EXPECT_FALSE(canChange()) << "a locked entry in the local currency";
}

TEST_F(GeneralJournalCurrencyTest, AnEntryInEurosTakesTheEuroAccountAndRecordsInEuros) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeAndTab("3/15/2025");
  TypeAndTab("Transfer to the euro account");
  ASSERT_TRUE(w->EditCell(0, kColumnAccountNumber));
  TypeAndTab(Number(euroBank_));
  EXPECT_EQ(GeneralJournal_Line(0)->account, 0) << "a euro account on an entry in dollars";
  EXPECT_EQ(JournalAlerts().size(), 1u);
  EXPECT_EQ(EditColumn(), kColumnAccountNumber) << "the editor stays on the refused account";
  EXPECT_EQ(FieldLookupType(*CurrentSlot()), 46) << "its list of choices holds the accounts of the currency";
  // Clears the refused number, so the editor no longer holds it when the currency is changed.
  TypeAndTab("");

  // The euro gets its own format so that the totals show whose format is used: 110 must appear as
  // "EUR 110,00", with the comma as decimal separator.
  CurrencyRecordObject euro(eur_);
  ASSERT_TRUE(euro.SetSymbol("EUR ") && euro.SetDecimals(2) && euro.SetDecimalSeparator(","));
  ChooseCurrency("EUR");
  EXPECT_EQ(GeneralJournalState().currency, eur_);
  EXPECT_EQ(HeaderCurrency(w), "EUR");
  EXPECT_EQ(Text(kJournalCurrencyCode), "EUR");
  EXPECT_EQ(Text(kJournalCurrencyTotal), "Total (EUR)");
  EXPECT_EQ(Text(kJournalCurrencyButton), "Amounts in EUR");
  EXPECT_EQ(GeneralJournalState().memo, sys::CString("Transfer to the euro account")) << "the memo stays";
  // Only the blank line for the next input is left; changing the currency keeps the memo but no
  // typed lines.
  EXPECT_EQ(GeneralJournal_LineCount(), 1);

  ASSERT_TRUE(w->EditCell(0, kColumnAccountNumber));
  TypeLine(euroBank_, 110);
  TypeLine(bank_, -110);
  ASSERT_EQ(GeneralJournal_Line(0)->account, euroBank_);
  EXPECT_EQ(std::string(w->ShownText(w->CellOf(0, kColumnCurrency)).c_str()), "EUR");
  EXPECT_EQ(std::string(w->ShownText(104).c_str()), "EUR 110,00") << "the totals are in euros, not dollars";
  EXPECT_EQ(std::string(w->ShownText(106).c_str()), "EUR 0,00");
  ClickButton(10);
  ASSERT_EQ(RecordedEntries().size(), 1u);
  const std::int32_t first = RecordedEntries()[0];
  // Read from the stored record, so this does not depend on what the window shows.
  EXPECT_EQ(GetRecordCurrency(kRecordTypeJournal, first, true), eur_);
  // An enabled button is accepted here only when the window has gone on to a new entry.
  EXPECT_FALSE(win::IsWindowEnabled(Control(kJournalCurrencyButton)) && GeneralJournal_Mode() != kEntryNew);

  // Closed and opened again so that the currency has to come from the stored entry, not from state
  // left in the window.
  PostAppEvent(kCloseKindQueue, kGeneralJournalKind);
  Settle();
  w = Open(first);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(GeneralJournal_Mode(), kEntryRecordedChangeable);
  EXPECT_EQ(GeneralJournalState().currency, eur_) << "a stored entry opens in its own currency";
  EXPECT_EQ(HeaderCurrency(w), "EUR");
  EXPECT_FALSE(win::IsWindowEnabled(Control(kJournalCurrencyButton))) << "a stored entry keeps its currency";
}

// A euro entry saved as recurring makes a euro template, which comes back
// in euros when it is used.
TEST_F(GeneralJournalCurrencyTest, AEuroEntrySavedAsRecurringIsUsedInEuros) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeAndTab("3/15/2025");
  TypeAndTab("Euro float");
  ChooseCurrency("EUR");
  ASSERT_TRUE(w->EditCell(0, kColumnAccountNumber));
  TypeLine(euroBank_, 100);
  TypeLine(bank_, -100);
  ClickButton(kJournalSaveRecurringButton);
  CurrentWindow = FindWindowSlot(kSaveRecurringKind);
  ASSERT_NE(CurrentWindow, -1) << "Save as Recurring opened";
  ClickControl(FindChildWindowById(kOkButtonId, CurrentWindow));
  Settle();
  ASSERT_EQ(FindWindowSlot(kSaveRecurringKind), -1);
  // This test saves one template, so the first one found is the one just made.
  const std::int32_t id = FirstRecordId(kRecurringTemplateType, 1);
  RecurringSchedule saved;
  ASSERT_TRUE(LoadRecurringSchedule(id, &saved));
  EXPECT_EQ(saved.currency, eur_);

  Focus();
  ASSERT_TRUE(w->EditErase());
  // The window is put back to dollars first; if it were still in euros, the euro check after using
  // the template would prove nothing.
  ChooseCurrency("USD");
  // The template's id is passed negated, and the window then comes up in kEntryFromTemplate mode.
  PostRegistryCommand(kGeneralJournalKind, -id);
  Settle();
  Focus();
  ASSERT_EQ(GeneralJournal_Mode(), kEntryFromTemplate);
  EXPECT_EQ(GeneralJournalState().currency, eur_);
  EXPECT_EQ(Text(kJournalCurrencyCode), "EUR");
}

TEST_F(GeneralJournalCurrencyTest, TheRecapOfAEuroEntryShowsLocalAmountsWithExchangeLinesOrItsOwn) {
  GeneralJournalWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TypeAndTab("3/15/2025");
  TypeAndTab("Transfer to the euro account");
  ChooseCurrency("EUR");
  ASSERT_TRUE(w->EditCell(0, kColumnAccountNumber));
  TypeLine(euroBank_, 100);
  TypeLine(exchange_, -100);
  PostAppEvent(kOpenKindForValueQueue, kRecapKind, kGeneralJournalKind);
  Settle();
  const std::int32_t recap = FindWindowSlot(kRecapKind);
  ASSERT_NE(recap, -1);
  win::HWND local = FindChildWindowById(11, recap);
  win::HWND own = FindChildWindowById(12, recap);
  ASSERT_TRUE(win::IsWindowVisible(local));
  ASSERT_TRUE(win::IsWindowVisible(own));
  EXPECT_EQ(win::SendMessage(local, win::BM_GETCHECK, 0, 0), win::BST_CHECKED);
  EXPECT_TRUE(Recap_ShowsLocalAmounts());
  // Reads the recap table afresh on each call, so the same count serves before and after the
  // choice changes: above zero with local amounts, zero with the entry's own.
  auto exchangeLines = [] {
    return std::count_if(RecapTable().begin(), RecapTable().end(),
                         [](const RecapEntry& e) { return e.exchangeLine != 0; });
  };
  EXPECT_GT(exchangeLines(), 0) << "local amounts bring the exchange lines";

  // The recap is made current before its button is clicked, as the journal was the window last
  // worked in.
  CurrentWindow = recap;
  ClickControl(own);
  Settle();
  EXPECT_EQ(FindWindowSlot(kRecapKind), recap) << "the choice keeps the recap open";
  EXPECT_EQ(win::SendMessage(own, win::BM_GETCHECK, 0, 0), win::BST_CHECKED);
  EXPECT_EQ(win::SendMessage(local, win::BM_GETCHECK, 0, 0), win::BST_UNCHECKED);
  EXPECT_FALSE(Recap_ShowsLocalAmounts());
  EXPECT_EQ(exchangeLines(), 0);
  // With no exchange lines the table holds just the typed entry: 1 header + 2 lines + 1 end = 4.
  EXPECT_EQ(RecapTable().size(), 4u) << "header, two lines, end";
  PostAppEvent(kCloseKindQueue, kRecapKind);
  Settle();

  // An entry in dollars has no choice to make.
  Focus();
  ASSERT_TRUE(w->EditErase());
  ChooseCurrency("USD");
  ASSERT_TRUE(w->EditCell(0, kColumnAccountNumber));
  TypeLine(rent_, 50);
  TypeLine(bank_, -50);
  PostAppEvent(kOpenKindForValueQueue, kRecapKind, kGeneralJournalKind);
  Settle();
  ASSERT_NE(FindWindowSlot(kRecapKind), -1);
  EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(11, FindWindowSlot(kRecapKind))));
  // The entry is already in the local currency, so the recap does not count as showing converted
  // amounts.
  EXPECT_FALSE(Recap_ShowsLocalAmounts());
}

}  // namespace
}  // namespace ledgertest
