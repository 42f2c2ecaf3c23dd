// The currency switch of the transaction windows over a company file and a
// real window: a new untouched entry switches without asking, an entry in
// progress asks (answered by a script), a banking entry starts again in the
// new currency with its memo kept, and a recorded transaction that can no
// longer be changed stays as it is.
#include "objects/transaction_currency_switch.h"

#include <gtest/gtest.h>

#include "core/company_links.h"
#include "core/failure.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/posting.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/transaction_windows.h"
#include "windows/window_test_support.h"

namespace {

using namespace window_test;

// The tests call the currency switch directly, without the dialog: Confirm tells whether the
// switch may go on, judging by the entry's mode and its window's changed flag, and Apply reworks
// the entry for the currency already set in its state. Alerts go to ScriptedAnswer, which replies
// with this variable; it keeps its value from test to test, so a test that expects a question sets
// it first. The last test follows a window's held currency into posting and reads it back from the
// journal.
std::int16_t answer = 1;
// Each alert is recorded before it is answered, so the size of Alerts() is the number of questions
// asked so far.
std::int16_t ScriptedAnswer(std::int16_t alertId) {
  Alerts().push_back(alertId);
  return answer;
}

class CurrencySwitchTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    MakeFrame();
    Alerts().clear();
    SetAlertResponder(ScriptedAnswer);
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearFieldLinkIndex();
    SetAlertResponder(nullptr);
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    // The entry states outlive a test, so each kind used here is put back to its defaults. Lines
    // are freed first, as the reset would drop the pointer to them.
    for (std::int32_t kind : {kGeneralJournalKind, kSpendMoneyKind, kReceiveMoneyKind}) {
      TransactionWindowState* state = GetTransactionWindowState(kind);
      TransactionHeader* noHeader = nullptr;
      FreeTransaction(&noHeader, &state->lines);
      *state = TransactionWindowState{};
    }
    FreeAllRecordLists();
    ProgramFailureFlag = 0;
    objectstest::ObjectsTest::TearDown();
  }
  // Creates a record inside an update of its own and returns its id. The record is brought to at
  // least the given size before fill writes at its field offsets, and is released before the
  // update ends.
  template <typename Fill>
  static std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size, Fill fill) {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns an id.
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(type, id, size);
    fill(r);
    ReleaseRecord(type, id);
    EndUpdate();
    return id;
  }
};

TEST_F(CurrencySwitchTest, OnlyAnEntryInProgressAsks) {
  // A kind without a currency switch gets null, so callers have to test for it.
  EXPECT_EQ(MakeTransactionCurrencySwitch(26), nullptr);
  auto journal = MakeTransactionCurrencySwitch(kGeneralJournalKind);
  ASSERT_NE(journal, nullptr);
  TransactionWindowState& state = *GetTransactionWindowState(kGeneralJournalKind);
  state.mode = kEntryFromTemplate;
  EXPECT_EQ(journal->TransactionCurrencySwitch_Confirm(), 1);  // the window is not open
  ASSERT_EQ(OpenAppWindow(kGeneralJournalKind, kTestWindow), 1);
  state.mode = kEntryNew;
  EXPECT_EQ(journal->TransactionCurrencySwitch_Confirm(), 1);  // new and untouched
  EXPECT_TRUE(Alerts().empty());

  // The mode is still a new entry; the changed flag alone makes Confirm ask. The answer 2 comes
  // back unaltered.
  AppWindows[FindWindowSlot(kGeneralJournalKind)].windowFlags |= kWindowContentsChanged;
  answer = 2;
  EXPECT_EQ(journal->TransactionCurrencySwitch_Confirm(), 2);
  EXPECT_EQ(Alerts().size(), 1u);
  // With the flag cleared, the second question can only come from the recorded mode.
  AppWindows[FindWindowSlot(kGeneralJournalKind)].windowFlags = 0;
  state.mode = kEntryRecordedChangeable;
  answer = 1;
  EXPECT_EQ(journal->TransactionCurrencySwitch_Confirm(), 1);
  EXPECT_EQ(Alerts().size(), 2u);
}

TEST_F(CurrencySwitchTest, ABankingEntryStartsAgainInTheNewCurrency) {
  // The only account in currency 5, which Apply is expected to find as the entry's bank account.
  const std::int32_t bank = Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t* r) {
    PutField<std::int32_t>(r, account::kCurrency, 5);
    PutField<std::int16_t>(r, account::kBanking, 1);
  });
  TransactionWindowState& state = *GetTransactionWindowState(kSpendMoneyKind);
  // The new currency is put in the state before Apply, which reads it from there.
  state.currency = 5;
  state.payee = 44;
  state.memo = "Stationery";
  Lines_Insert(&state.lines, 0);
  Lines_Insert(&state.lines, 0);
  state.lines[1].debit = 20;
  // One entry is enough for list 116 to count as built; Apply has to discard it so that it is
  // built again for the new currency.
  AppendToRecordList(116, 7);  // built for the old currency
  MakeTransactionCurrencySwitch(kSpendMoneyKind)->TransactionCurrencySwitch_Apply();
  EXPECT_EQ(state.payee, 0);
  EXPECT_EQ(state.bankAccount, bank);
  EXPECT_STREQ(state.memo.c_str(), "Stationery");
  ASSERT_EQ(LineCount(state.lines), 1);
  EXPECT_EQ(state.lines[0].debit, 0);
  EXPECT_FALSE(IsRecordListBuilt(116));

  // A currency without a bank account takes the first of the paying
  // account list, which admits the local currency's banking accounts.
  const std::int32_t paying = Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t* r) {
    PutField<std::int16_t>(r, account::kBanking, 1);
  });
  // The hooks turn multiple currencies on and make 0 the local currency, the value of an account
  // given none. For currency 6 the account in currency 5 is passed over, although it was created
  // first, and the new one is taken.
  MultiCurrencyEnabledHook = [] { return std::int32_t{1}; };
  LocalCurrencyHook = [](std::int32_t) { return std::int32_t{0}; };
  state.currency = 6;
  MakeTransactionCurrencySwitch(kSpendMoneyKind)->TransactionCurrencySwitch_Apply();
  EXPECT_EQ(state.bankAccount, paying);
  // The hooks are global and TearDown does not touch them, so they are cleared here to keep them
  // out of other tests.
  MultiCurrencyEnabledHook = nullptr;
  LocalCurrencyHook = nullptr;
}

TEST_F(CurrencySwitchTest, ARecordedTransactionNoLongerChangeableStays) {
  const std::int32_t line = Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, [](std::uint8_t* r) {
    PutField<std::int16_t>(r, journal::kSourceKind, 22);
  });
  TransactionWindowState& state = *GetTransactionWindowState(kSpendMoneyKind);
  // The mode calls the transaction changeable, but Apply also looks at the record itself and
  // leaves the entry alone.
  state.mode = kEntryRecordedChangeable;
  state.recordId = line;
  state.payee = 44;
  state.memo = "Fuel";
  MakeTransactionCurrencySwitch(kSpendMoneyKind)->TransactionCurrencySwitch_Apply();
  EXPECT_EQ(state.payee, 44);
  // An entry that starts again gets one blank line, as the banking test shows; null means that
  // nothing was started.
  EXPECT_EQ(state.lines, nullptr);
}

TEST_F(CurrencySwitchTest, PostingForTheWindowTakesTheCurrencyItHolds) {
  const std::int32_t bank = Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t*) {});
  const std::int32_t fees = Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t*) {});
  // Posts a balanced pair, 40 credited to the bank and 40 debited to the fees, then returns the
  // currency found through the first journal line. The caller's window currency is not passed in:
  // posting picks it up from the current window.
  auto post = [&] {
    TransactionHeader* header = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = DayNumberOf(2025, 4, 2);
    header->sourceKind = header->secondKind = kSpendMoneyKind;
    TransactionLine* lines = nullptr;
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = bank;
    lines[0].credit = 40;
    lines[1].account = fees;
    lines[1].debit = 40;
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = PostTransactionLinesForCurrentWindow(header, &lines);
    EndUpdate();
    // Header and lines still belong to the caller after posting. The check below reads the journal
    // record, not these blocks.
    FreeTransaction(&header, &lines);
    TransactionCurrency stored;
    const std::uint8_t* r = UseRecord(kRecordTypeJournal, first);
    TransactionCurrency_Construct(&stored, GetField<std::int32_t>(r, journal::kCurrencyRecord));
    ReleaseRecord(kRecordTypeJournal, first);
    return stored;
  };
  SetFlag(kPrefMultiCurrency, 1);
  ASSERT_EQ(OpenAppWindow(kSpendMoneyKind, kTestWindow), 1);
  const std::int32_t n = FindWindowSlot(kSpendMoneyKind);
  EXPECT_EQ(post().currency, 0) << "a window holding none posts in the local currency";

  // The second value is the currency and the third its rate, as the checks on 6 and 0.25 below
  // confirm.
  TransactionCurrency_StoreInWindow(TransactionCurrency{0, 5, 0.5}, kSpendMoneyKind);
  ASSERT_NE(GetWindowTransactionCurrency(n), nullptr);
  TransactionCurrency_StoreInWindow(TransactionCurrency{0, 6, 0.25}, kSpendMoneyKind);
  EXPECT_EQ(GetWindowTransactionCurrency(n)->currency, 6) << "the held one takes the new currency";
  const TransactionCurrency foreign = post();
  EXPECT_EQ(foreign.currency, 6);
  EXPECT_EQ(foreign.rate, 0.25);

  TransactionCurrency_StoreInWindow(TransactionCurrency{}, kSpendMoneyKind);
  EXPECT_EQ(GetWindowTransactionCurrency(n), nullptr) << "a local currency leaves the window holding none";
  SetFlag(kPrefMultiCurrency, 0);
  // The window already holds none at this point, so null shows that this store was ignored.
  TransactionCurrency_StoreInWindow(TransactionCurrency{0, 5, 0.5}, kSpendMoneyKind);
  EXPECT_EQ(GetWindowTransactionCurrency(n), nullptr) << "nothing while multiple currencies are off";
}

}  // namespace
