// The currency information window driven as a person would over the
// starting currencies: New from the currencies list, typing a code that
// makes the currency, changing its fields, refused values, deleting it from
// the Edit menu, the local currency's limits, the linked-account pages and
// the opening on a linked account to fill in.
#include "objects/currency_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/currencies_list_window.h"
#include "objects/currency_cache.h"
#include "objects/currency_fields.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_list_window.h"
#include "objects/multi_currency.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_cases.h"
#include "objects/record_list_setup.h"
#include "objects/record_lists.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_test_support.h"

namespace {

std::vector<std::int16_t> alerts;
sys::CString lastAlertText;
std::int16_t Answer(std::int16_t alertId) {
  alerts.push_back(alertId);
  lastAlertText = GetParamText(0);
  return 1;
}

class CurrencyWindowTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    InstallRecordListServices();
    RegisterCurrenciesListClass();
    RegisterCurrencyWindowClass();
    RegisterLookupListProcedures();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    ClearAppEventQueues();
    LoadLocalCurrencyId();
    ASSERT_TRUE(SetMultiCurrencyEnabled(true));
    alerts.clear();
    SetAlertResponder(Answer);
    ProgramFailureFlag = 0;
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    ProgramFailureFlag = 0;
    FlushCurrencyCache();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    FreeAllRecordLists();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    objectstest::ObjectsTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  static CurrencyWindow* Window() {
    CurrentWindow = FindWindowSlot(CurrencyWindow::kKind);
    return CurrentWindow < 0 ? nullptr : dynamic_cast<CurrencyWindow*>(GetKindController(CurrencyWindow::kKind));
  }
  static CurrencyWindow* Open(std::int32_t parameter) {
    PostRegistryCommand(CurrencyWindow::kKind, parameter);
    Settle();
    return Window();
  }
  static std::int32_t Slot() { return FindWindowSlot(CurrencyWindow::kKind); }
  static void ClickAt(win::RECT r) {
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
  }
  static void ClickButton(std::int32_t id, std::int32_t kind = CurrencyWindow::kKind) {
    win::RECT r{};
    win::HWND control = FindChildWindowById(id, FindWindowSlot(kind));
    ASSERT_NE(control, nullptr) << id;
    win::GetWindowRect(control, &r);
    ClickAt(r);
  }
  // Clicks into the field, types over its text and leaves it with Tab.
  static void Type(std::int32_t field, const char* text) {
    win::RECT r = GetFieldRectById(field, Slot());
    ClientRectToScreen(AppWindows[Slot()].hwnd, &r);
    ClickAt(r);
    ASSERT_EQ(AppWindows[Slot()].editFieldId, field) << "the edit is on the field";
    win::headless::PressKey(win::VK_END);
    for (int i = 0; i < 40; ++i) win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
  }
  static void Picture(const char* name) {
    Settle();
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Slot()].hwnd, window_test::PicturePath(name).c_str()));
  }
  static bool Usable(std::int32_t field) {
    return IsFieldUsable(FindFieldIndexById(field, Slot()), Slot());
  }
  static std::int32_t MakeAccount(std::int32_t number, std::int16_t classification, std::int32_t currency,
                                  std::int32_t exchange = 0) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t account = 0;
    NewRecord(kRecordTypeAccount, kKindAccount, &account);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
    PutField<std::int32_t>(r, account::kNumber, number);
    PutField<std::int16_t>(r, account::kClassification, classification);
    PutField<std::int16_t>(r, account::kDetail, 1);
    PutField<std::int32_t>(r, account::kCurrency, currency);
    PutField<std::int32_t>(r, account::kExchangeAccount, exchange);
    PutFieldText(r, account::kName, "Francs on Hand", account::kNameLength);
    MarkRecordChanged(kRecordTypeAccount * 525, account);
    ReleaseRecord(kRecordTypeAccount, account);
    EndUpdate();
    return account;
  }
};

TEST_F(CurrencyWindowTest, NewFromTheListMakesACurrencyThatIsChangedAndDeletedInTheWindow) {
  PostAppEvent(kOpenKindQueue, kCurrenciesListKind, 0);
  Settle();
  ClickButton(kNewButtonId, kCurrenciesListKind);
  CurrencyWindow* w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Shown(), 0);
  EXPECT_EQ(w->Page(), CurrencyWindow::kDetailsPage);
  EXPECT_FALSE(Usable(CurrencyWindow::kNameField)) << "nothing but the code before the currency exists";
  // A code of two letters is refused; three letters make the currency.
  Type(CurrencyWindow::kCodeField, "ch");
  EXPECT_EQ(w->Shown(), 0);
  EXPECT_EQ(alerts.size(), 1u);
  ProgramFailureFlag = 0;
  Type(CurrencyWindow::kCodeField, "isk");
  const std::int32_t krona = w->Shown();
  ASSERT_NE(krona, 0);
  EXPECT_EQ(FindCurrencyByCode("ISK", true), krona);
  EXPECT_TRUE(Usable(CurrencyWindow::kRateField));
  Type(CurrencyWindow::kNameField, "Icelandic Krona");
  Type(CurrencyWindow::kRateField, "0.5");
  Type(CurrencyWindow::kSymbolField, "kr");
  EXPECT_EQ(GetCurrencyNameText(krona), "Icelandic Krona");
  EXPECT_DOUBLE_EQ(GetCurrencyRate(krona), 0.5);
  EXPECT_EQ(GetCurrencySymbolText(krona), "kr");
  EXPECT_STREQ(w->FieldText(165).c_str(), "2.000000") << "the inverse rate";
  EXPECT_TRUE(w->ChoosePopupItem(CurrencyWindow::kSymbolPositionField, 1));
  EXPECT_EQ(w->Object().GetSymbolAfter(), 1);
  Picture("currency_window.png");

  // Each refusal keeps the edit on the field until a good value is typed.
  struct Refused {
    std::int32_t field;
    const char* typed;
    const char* fixed;
  };
  const Refused refused[] = {
      {CurrencyWindow::kRateField, "1000000", "0.5"},  // a rate of a million or more
      {CurrencyWindow::kCodeField, "EUR", "ISK"},      // another currency's code
      {CurrencyWindow::kNameField, "", "Icelandic Krona"},  // no name
      {CurrencyWindow::kSymbolField, "EUR", "kr"},     // another currency's code as symbol
  };
  for (const Refused& r : refused) {
    alerts.clear();
    Type(r.field, r.typed);
    EXPECT_EQ(alerts.size(), 1u) << r.typed;
    EXPECT_EQ(AppWindows[Slot()].editFieldId, r.field) << r.typed << ": the edit stays on the refused field";
    ProgramFailureFlag = 0;
    Type(r.field, r.fixed);
    EXPECT_EQ(alerts.size(), 1u) << r.fixed;
  }
  EXPECT_DOUBLE_EQ(GetCurrencyRate(krona), 0.5);
  EXPECT_EQ(GetCurrencyText(krona, false), "ISK");
  EXPECT_EQ(GetCurrencyNameText(krona), "Icelandic Krona");

  // The Edit menu's delete: the window then starts a new currency.
  sys::CString text;
  EXPECT_EQ(w->SetEraseItemText(text), 1);
  EXPECT_STREQ(text.c_str(), "Delete Currency");
  EXPECT_EQ(w->Revert(), 1);
  EXPECT_EQ(GetKey(kRecordTypeCurrency, krona), 0);
  EXPECT_EQ(w->Shown(), 0);
  Settle();
  EXPECT_EQ(FindInRecordList(krona, kCurrenciesListRecords), -1) << "the list drops it";
}

// A code typed into a currency field that names no currency is the code of
// the new currency started from the lookup list; leaving the code field
// makes it. The code is handed once.
TEST_F(CurrencyWindowTest, ANewCurrencyStartsWithTheCodeThatNamedNone) {
  EditString = "nzx";
  EXPECT_EQ(CurrencyField_Handle(0, 0), 0);
  EXPECT_EQ(ProgramFailureFlag, 1) << "the edit stays on the unknown code";
  ClearAppEventQueues();
  ProgramFailureFlag = 0;
  CurrencyWindow* w = Open(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Shown(), 0);
  EXPECT_STREQ(w->FieldText(CurrencyWindow::kCodeField).c_str(), "NZX");
  ASSERT_EQ(AppWindows[Slot()].editFieldId, CurrencyWindow::kCodeField);
  win::headless::PressKey(win::VK_TAB);
  Settle();
  EXPECT_NE(w->Shown(), 0);
  EXPECT_EQ(FindCurrencyByCode("NZX", true), w->Shown());

  w = Open(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Shown(), 0);
  EXPECT_TRUE(w->FieldText(CurrencyWindow::kCodeField).IsEmpty()) << "the code was handed once";
}

TEST_F(CurrencyWindowTest, TheLocalCurrencyAndACurrencyInUseStay) {
  const std::int32_t local = GetLocalCurrencyId();
  const std::int32_t yen = FindCurrencyByCode("JPY", true);
  MakeAccount(11900, 0, yen);
  CurrencyWindow* w = Open(local);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Shown(), local);
  EXPECT_FALSE(Usable(CurrencyWindow::kRateField)) << "the local rate is always 1";
  EXPECT_FALSE(Usable(CurrencyWindow::kDecimalsField));
  EXPECT_TRUE(w->FieldText(153).IsEmpty()) << "no foreign description for the local currency";
  EXPECT_EQ(w->Revert(), 0);
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_NE(GetKey(kRecordTypeCurrency, local), 0);
  ProgramFailureFlag = 0;
  w = Open(yen);
  ASSERT_EQ(w->Shown(), yen);
  EXPECT_FALSE(w->FieldText(153).IsEmpty());
  EXPECT_EQ(w->Revert(), 0);
  EXPECT_EQ(alerts.size(), 2u);
  EXPECT_NE(GetKey(kRecordTypeCurrency, yen), 0);
}

TEST_F(CurrencyWindowTest, LinkedAccountPagesTakeTypedAccountsAndOptionalRoles) {
  const std::int32_t euro = FindCurrencyByCode("EUR", true);
  CurrencyWindow* w = Open(euro);
  ASSERT_NE(w, nullptr);
  ClickButton(CurrencyWindow::kSalesPage);
  EXPECT_EQ(w->Page(), CurrencyWindow::kSalesPage);
  EXPECT_TRUE(IsFieldHidden(FindFieldIndexById(CurrencyWindow::kCodeField, Slot()), Slot()));
  // Slot 3 is optional: off until its box is ticked, then the edit is on it.
  const std::int32_t slot3 = CurrencyWindowAccountField(3);
  EXPECT_FALSE(Usable(slot3));
  ClickButton(23);
  EXPECT_NE(w->Object().GetLinkedAccountFlag(3), 0);
  EXPECT_TRUE(Usable(slot3));
  ClickButton(23);
  EXPECT_EQ(w->Object().GetLinkedAccountFlag(3), 0);
  Picture("currency_window_sales.png");

  // Opening on linked-account index 9 (slot 3) turns it on and edits it.
  w = Open(-9);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Page(), CurrencyWindow::kSalesPage);
  EXPECT_NE(w->Object().GetLinkedAccountFlag(3), 0);
  EXPECT_EQ(AppWindows[Slot()].editFieldId, slot3);
}

// A foreign-currency account needs an exchange account to be linked, and
// the receivable slot an account in the currency: the others are refused
// with their alerts and the slot keeps its account.
TEST_F(CurrencyWindowTest, AnAccountTypedIntoASlotIsStored) {
  const std::int32_t euro = FindCurrencyByCode("EUR", true);
  const std::int32_t exchange = MakeAccount(11960, 0, GetLocalCurrencyId());
  const std::int32_t bare = MakeAccount(11950, 0, euro);
  const std::int32_t account = MakeAccount(11970, 0, euro, exchange);
  CurrencyWindow* w = Open(euro);
  ASSERT_NE(w, nullptr);
  ClickButton(CurrencyWindow::kSalesPage);
  const std::int32_t field = CurrencyWindowAccountField(0);
  ASSERT_TRUE(Usable(field));
  // Each refusal is shown once and leaves the slot without an account:
  // a foreign account with no exchange account, a local-currency account.
  for (const std::int32_t refused : {bare, exchange}) {
    alerts.clear();
    Type(field, Account_GetDisplayName(refused).c_str());
    EXPECT_EQ(alerts.size(), 1u) << refused;
    EXPECT_EQ(w->Object().GetSlotLinkedAccount(0), 0);
    EXPECT_EQ(AppWindows[Slot()].editFieldId, field);
    ProgramFailureFlag = 0;
  }
  Type(field, Account_GetDisplayName(account).c_str());
  EXPECT_EQ(w->Object().GetSlotLinkedAccount(0), account);
  EXPECT_EQ(GetLinkedAccount(CurrencySlotToLinkedIndex(0), euro), account);
  EXPECT_STREQ(w->FieldText(field).c_str(), Account_GetDisplayName(account).c_str());
}

std::int32_t zoomedAccount = 0;

// A slot's zoom arrow shows once it has an account, and a click on it opens
// that account.
TEST_F(CurrencyWindowTest, AZoomArrowOpensTheSlotsAccount) {
  // The account window's opening, as a stand-in.
  ASSERT_TRUE(RegisterKindProc(1, 16, [](std::int32_t account) { zoomedAccount = account; }));
  WindowProcRegistry_Destruct();
  WindowProcRegistry_Construct();
  zoomedAccount = 0;
  const std::int32_t euro = FindCurrencyByCode("EUR", true);
  const std::int32_t exchange = MakeAccount(11960, 0, GetLocalCurrencyId());
  const std::int32_t account = MakeAccount(11970, 0, euro, exchange);
  CurrencyWindow* w = Open(euro);
  ASSERT_NE(w, nullptr);
  ClickButton(CurrencyWindow::kSalesPage);
  const std::int32_t zoom = CurrencyWindowAccountField(0) + 10;
  EXPECT_FALSE(Usable(zoom)) << "no arrow without an account";
  Type(CurrencyWindowAccountField(0), Account_GetDisplayName(account).c_str());
  ASSERT_EQ(w->Object().GetSlotLinkedAccount(0), account);
  EXPECT_TRUE(Usable(zoom));
  win::RECT r = GetFieldRectById(zoom, Slot());
  ClientRectToScreen(AppWindows[Slot()].hwnd, &r);
  ClickAt(r);
  EXPECT_EQ(zoomedAccount, account);
  Picture("currency_window_zoom.png");
}

// A slot ticked with no account keeps an ordinary close from going ahead;
// a close without saving goes ahead and switches that slot off.
TEST_F(CurrencyWindowTest, AClosedWithoutSavingWindowSwitchesOffSlotsItCannotFill) {
  const std::int32_t euro = FindCurrencyByCode("EUR", true);
  CurrencyWindow* w = Open(euro);
  ASSERT_NE(w, nullptr);
  ClickButton(CurrencyWindow::kSalesPage);
  ClickButton(23);
  ASSERT_NE(w->Object().GetLinkedAccountFlag(3), 0);
  alerts.clear();
  CloseAppWindow(AppWindows[Slot()].hwnd);
  Settle();
  ASSERT_NE(Slot(), -1) << "an ordinary close is refused";
  EXPECT_FALSE(alerts.empty());
  EXPECT_NE(std::string(lastAlertText.c_str()).find(GetLinkedAccountName(CurrencySlotToLinkedIndex(3)).c_str()),
            std::string::npos)
      << "the alert names the role: " << lastAlertText.c_str();
  ProgramFailureFlag = 0;
  AppWindows[Slot()].windowFlags |= kWindowClosedForConflict;
  CloseAppWindow(AppWindows[Slot()].hwnd);
  Settle();
  EXPECT_EQ(Slot(), -1);
  FlushCurrencyCache();
  EXPECT_EQ(CurrencyRecordObject(euro).GetLinkedAccountFlag(3), 0);
}

// A click on a slot's account field opens the account list; the account
// chosen there comes back into the slot, and the focus moving on to the
// next slot does not open the list again. Escape hands nothing back.
TEST_F(CurrencyWindowTest, AClickOnAnAccountFieldOpensTheAccountList) {
  // The Display List command (menu 203, item 16), as the program's menu
  // dispatch gives it to the front window's field.
  AppEventEnvironment environment = GetAppEventEnvironment();
  environment.doMenuCommand = [](std::int32_t command) {
    if (command == (203 << 16) + 16) ShowLookupListForCurrentField();
  };
  SetAppEventEnvironment(environment);
  InstallRecordListCases();
  const std::int32_t euro = FindCurrencyByCode("EUR", true);
  const std::int32_t exchange = MakeAccount(11960, 0, GetLocalCurrencyId());
  const std::int32_t account = MakeAccount(11970, 0, euro, exchange);
  CurrencyWindow* w = Open(euro);
  ASSERT_NE(w, nullptr);
  ClickButton(CurrencyWindow::kSalesPage);
  const auto clickField = [](std::int32_t slot) {
    win::RECT r = GetFieldRectById(CurrencyWindowAccountField(slot), Slot());
    ClientRectToScreen(AppWindows[Slot()].hwnd, &r);
    ClickAt(r);
  };
  clickField(0);
  const std::int32_t list = FindWindowSlot(kLookupListKind);
  ASSERT_NE(list, -1) << "the account list opened";
  EXPECT_EQ(CurrentLookupDescriptor().SourceKind(), CurrencyWindow::kKind);
  CurrentWindow = list;
  auto* lookup = static_cast<LookupListWindow*>(GetKindController(kLookupListKind));
  ASSERT_TRUE(lookup->SelectRecord(account));
  // The Use button, as its click reaches the list.
  lookup->OnItemHit(FindChildWindowById(kLookupUseButton, list));
  Settle();
  EXPECT_EQ(FindWindowSlot(kLookupListKind), -1) << "the list closes and does not open again on the next slot";
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(w->Object().GetSlotLinkedAccount(0), account) << "the chosen account comes back into the slot";
  EXPECT_EQ(GetLinkedAccount(CurrencySlotToLinkedIndex(0), euro), account);
  EXPECT_STREQ(w->FieldText(CurrencyWindowAccountField(0)).c_str(), Account_GetDisplayName(account).c_str());

  clickField(0);
  ASSERT_NE(FindWindowSlot(kLookupListKind), -1);
  win::headless::PressKey(win::VK_ESCAPE);
  Settle();
  EXPECT_EQ(FindWindowSlot(kLookupListKind), -1);
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(w->Object().GetSlotLinkedAccount(0), account) << "Escape hands nothing back";
  environment.doMenuCommand = nullptr;
  SetAppEventEnvironment(environment);
  FreeLookupCache();
}

}  // namespace
