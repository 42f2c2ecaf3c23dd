// The transaction currency dialog over an open spend money entry, worked as
// a person would: type another currency's code and a rate, tick the box
// that makes it the currency's current rate, click OK; the entry takes the
// currency and starts again in it. A rate of 0 is refused.
#include "objects/transaction_currency_dialog.h"

#include <gtest/gtest.h>

#include "core/failure.h"
#include "core/port_text_style.h"
#include "data/updates.h"
#include "win/controls.h"
#include "objects/currency_cache.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/transaction_windows.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_test_support.h"
#include "test_currencies.h"

namespace {

using namespace window_test;

// The fixture runs the real dialog on the headless window layer, with a company file, an MDI frame
// and two currencies, USD at 1 and EUR at 1.1. Open opens the spend money entry and has the dialog
// opened over it; Type and Click then send mouse and key input at screen positions, and Settle
// lets the resulting messages and queued commands run. The tests read the outcome from the
// dialog's controller, the currency held by the entry's window, the entry's state and the
// currency's stored rate. Much of this state is program-wide, so TearDown undoes what SetUp and
// the tests leave behind.
class CurrencyDialogTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    RegisterTransactionCurrencyDialogClass();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    MakeFrame();
    Alerts().clear();
    SetAlertResponder(RecordAlert);
    SetFlag(kPrefMultiCurrency, 1);
    LoadLocalCurrencyId();
    usd_ = Currency("USD", 1);
    eur_ = Currency("EUR", 1.1);
    // Loaded again now that the currencies exist; the first test expects USD to be the local one.
    LoadLocalCurrencyId();
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    SetAlertResponder(nullptr);
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    TransactionWindowState* state = GetTransactionWindowState(kSpendMoneyKind);
    // The entry's state keeps lines but no header, so a null header is passed. The lines are freed
    // before the state is overwritten, which would lose the only pointer to them.
    TransactionHeader* noHeader = nullptr;
    FreeTransaction(&noHeader, &state->lines);
    *state = TransactionWindowState{};
    FlushCurrencyCache();
    ClearAppEventQueues();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    ProgramFailureFlag = 0;
    objectstest::ObjectsTest::TearDown();
  }
  static std::int32_t Currency(const char* code, double rate) { return MakeTestCurrency(code, rate); }
  // One round is not enough: handling a queued event can send new messages, and a message can
  // queue another event.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      Pump();
      ProcessAppEvents();
    }
  }
  // Looked up afresh on each call, so it turns to -1 once the dialog closes; the tests use that to
  // tell an accepted OK from a refused one.
  static std::int32_t Slot() { return FindWindowSlot(kTransactionCurrencyDialogKind); }
  static TransactionCurrencyDialog* Dialog() {
    return static_cast<TransactionCurrencyDialog*>(GetKindController(kTransactionCurrencyDialogKind));
  }
  static void ClickAt(win::RECT r) {
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
  }
  // A field is a rectangle in the window's client area, not a window of its own, so its place is
  // converted to screen coordinates. The click comes first because it brings the edit window to
  // the field.
  static void Type(std::int32_t field, const char* text) {
    win::RECT r = GetFieldRectById(field, Slot());
    ClientRectToScreen(AppWindows[Slot()].hwnd, &r);
    ClickAt(r);
    // The text shown is selected, as a drag over it would, and typed over.
    win::SendMessage(AppWindows[Slot()].editHwnd, win::EM_SETSEL, 0, -1);
    win::headless::TypeText(text);
    Pump();
  }
  // Controls are child windows, and GetWindowRect already answers in screen coordinates. Control
  // ids are separate from field ids: 2 is the box here but the currency code in Type.
  static void Click(std::int32_t control) {
    win::RECT r{};
    win::GetWindowRect(FindChildWindowById(control, Slot()), &r);
    ClickAt(r);
  }
  void Open() {
    ASSERT_EQ(OpenAppWindow(kSpendMoneyKind, kTestWindow), 1);
    // The command is only queued here; the dialog opens when Settle processes it.
    PostRegistryCommand(kTransactionCurrencyDialogKind, kSpendMoneyKind);
    Settle();
    CurrentWindow = Slot();
    ASSERT_NE(Dialog(), nullptr);
  }
  std::int32_t usd_ = 0, eur_ = 0;
};

TEST_F(CurrencyDialogTest, AnotherCurrencyGoesBackToTheEntry) {
  TransactionWindowState& state = *GetTransactionWindowState(kSpendMoneyKind);
  state.memo = "Hotel";
  Open();
  EXPECT_TRUE(Dialog()->CanChangeCurrency());
  EXPECT_EQ(Dialog()->FieldText(2), "USD");
  EXPECT_EQ(GetLocalCurrencyObject()->GetCode(), "USD");
  EXPECT_FALSE(win::IsWindowEnabled(FindChildWindowById(2, Slot()))) << "the local rate cannot become current";
  Type(2, "EUR");
  Type(4, "1.2");
  // The typed code has already been turned into the currency's record id before OK is clicked.
  EXPECT_EQ(Dialog()->currency().currency, eur_);
  Click(2);
  Click(16385);
  EXPECT_EQ(Slot(), -1);
  const TransactionCurrency* held = GetWindowTransactionCurrency(FindWindowSlot(kSpendMoneyKind));
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->currency, eur_);
  EXPECT_EQ(held->rate, 1.2);
  // EUR was created at 1.1; the ticked box carries the typed 1.2 into the currency itself, not
  // just into the entry.
  EXPECT_EQ(GetCurrencyRate(eur_), 1.2);
  EXPECT_EQ(state.currency, eur_);
  EXPECT_STREQ(state.memo.c_str(), "Hotel");
}

// The box makes the entry's rate the currency's current rate even when the
// dialog changed nothing.
TEST_F(CurrencyDialogTest, TheTickedBoxStoresAnUnchangedRateAsTheCurrencysRate) {
  ASSERT_EQ(OpenAppWindow(kSpendMoneyKind, kTestWindow), 1);
  // The entry holds EUR at 1.25 before the dialog opens, while the currency's own rate is 1.1, so
  // the dialog starts with a rate that differs from the stored one without any typing.
  TransactionCurrency held;
  held.currency = eur_;
  held.rate = 1.25;
  CurrentWindow = FindWindowSlot(kSpendMoneyKind);
  TransactionCurrency_StoreInWindow(held, kSpendMoneyKind);
  PostRegistryCommand(kTransactionCurrencyDialogKind, kSpendMoneyKind);
  Settle();
  CurrentWindow = Slot();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_FALSE(Dialog()->IsChanged());
  Click(2);
  Click(16385);
  EXPECT_EQ(Slot(), -1);
  EXPECT_EQ(GetCurrencyRate(eur_), 1.25);
  EXPECT_EQ(GetWindowTransactionCurrency(FindWindowSlot(kSpendMoneyKind))->rate, 1.25);
}

TEST_F(CurrencyDialogTest, AZeroRateIsRefused) {
  Open();
  Type(2, "EUR");
  Type(4, "0");
  Click(16385);
  EXPECT_NE(Slot(), -1);
  EXPECT_EQ(Alerts().size(), 1u);
  // Choosing EUR brought in its stored rate of 1.1, and the refused 0 does not replace it.
  EXPECT_EQ(Dialog()->currency().rate, 1.1);
  EXPECT_STREQ(Dialog()->FieldText(104).c_str(), "Local currency: USD, symbol , decimal separator ");
  win::headless::SaveWindowPNG(AppWindows[Slot()].hwnd, PicturePath("transaction_currency.png").c_str());
}

}  // namespace
