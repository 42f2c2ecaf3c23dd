// The sales and purchases set-up pages worked as a person works them, on a
// company file as File > New makes it: Next walks the steps and marks them
// visited, a click on a step's label goes there, a credit limit typed on
// step 2 is kept or refused in place, the page cannot be left or closed
// without the side's linked accounts, the fields that name a record take
// one chosen in its lookup list, the default terms are typed and chosen in
// place, and the documents step lists the currency chosen.
#include "setup/sales_purchases_setup_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "cards/default_terms.h"
#include "core/port_text_style.h"
#include "data/updates.h"
#include "core/company_links.h"
#include "objects/currency_cache.h"
#include "objects/record_list_build.h"
#include "objects/currency_records.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_list_window.h"
#include "data/preferences.h"
#include "setup/payment_terms.h"
#include "cards/card_codes.h"
#include "objects/tax_codes.h"
#include "objects/window_kinds.h"
#include "setup/layout_window_driving.h"
#include "setup/new_company_fixture.h"
#include "setup/setup_assistant_window.h"
#include "core/toolbox_windows.h"
#include "setup/setup_windows.h"
#include "setup/typed_accounts.h"
#include "win/controls.h"
#include "win/dialogs.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/message_queue.h"
#include "win/sysmetrics.h"
#include "win/timers.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_keys.h"
#include "windows/field_link_index.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_opening.h"
#include "windows/window_test_support.h"
#include "trade/historical_documents.h"
#include "trade/sale_purchase_recording.h"
#include "objects/record_lists.h"

namespace datatest {
namespace {

class SalesPurchasesSetupPageTest : public NewCompanyTest {
 protected:
  void SetUp() override {
    NewCompanyTest::SetUp();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterSetupWindows();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ASSERT_TRUE(LoadWindowResourceTable());
    alertsShown.clear();
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    FreeWindowResourceTable();
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearFieldLinkIndex();
    DisposeStandardFonts();
    ClearAppEventQueues();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    NewCompanyTest::TearDown();
  }
  static void Settle() { SettleLayoutWindows(); }
  static std::int32_t Slot(int side) { return FindWindowSlot(side == 1 ? kPurchasesSetupKind : kSalesSetupKind); }
  static void ClickControl(int side, int id) { ClickLayoutControl(Slot(side), id); }
  static void ClickField(int side, std::int32_t field) { ClickLayoutField(Slot(side), field); }
  static void Type(const std::string& text) { TypeOverEditText(text); }
  static std::int32_t EditField(int side) { return Slot(side) >= 0 ? AppWindows[Slot(side)].editFieldId : 0; }
  static bool FieldShown(int side, std::int32_t field) {
    const std::int32_t index = FindFieldIndexById(field, Slot(side));
    return index >= 0 && (AppWindows[Slot(side)].fields[index].flags & kFieldHidden) == 0;
  }
  // Opens the side's page on the step with the field in edit.
  static void EditOnStep(int side, int step, std::int32_t field) {
    // The pages open in one place: the other side's goes first.
    if (Slot(1 - side) >= 0) {
      PostAppEvent(kCloseKindQueue, side == 1 ? kSalesSetupKind : kPurchasesSetupKind, 0);
      Settle();
    }
    if (Slot(side) < 0) {
      PostAppEvent(kOpenKindQueue, side == 1 ? kPurchasesSetupKind : kSalesSetupKind, 0);
      Settle();
    }
    ASSERT_GE(Slot(side), 0);
    if (SalesPurchasesSetupStep(side) != step) ClickField(side, kSetupFirstLabel + 2 * step);
    ASSERT_EQ(SalesPurchasesSetupStep(side), step);
    if (EditField(side) != field) ClickField(side, field);
    ASSERT_EQ(EditField(side), field);
  }
  // A record chosen in a lookup list reaches the page.
  static void HandRecord(int side, std::int32_t record) {
    PostAppEvent(kHandValueQueue, side == 1 ? kPurchasesSetupKind : kSalesSetupKind, record);
    Settle();
  }
  static PaymentTerms Terms(int side) {
    PaymentTerms terms{};
    EXPECT_TRUE(ReadTermsRecord(GetSalesPurchasesDefaultValue(static_cast<std::int16_t>(side)), &terms));
    return terms;
  }
  static void AnswerPopupWith(int entry) { AnswerNextPopupWith(entry); }
  static bool Shown(int side, int id) {
    win::HWND control = FindChildWindowById(id, Slot(side));
    return control != nullptr && win::IsWindowVisible(control) != 0;
  }
};

TEST_F(SalesPurchasesSetupPageTest, NextWalksTheStepsAndAStepsLabelGoesThere) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t customer = 0;
  CreateCard(&customer, 1, "Anchor Bakery", "", false, false, false);
  EndUpdate();
  PostAppEvent(kOpenKindQueue, kSalesSetupKind, 0);
  Settle();
  ASSERT_GE(Slot(0), 0);
  EXPECT_EQ(SalesPurchasesSetupStep(0), 0);
  EXPECT_EQ(SalesPurchasesSetupStepState(0, 0), 1);
  EXPECT_EQ(SalesPurchasesSetupStepState(0, 3), 0);
  ClickControl(0, kSetupNext);
  ASSERT_EQ(SalesPurchasesSetupStep(0), 1);
  EXPECT_TRUE(Shown(0, 84)) << "the time-billing layout on sales";
  ClickControl(0, 82);
  EXPECT_EQ(GetSalesPurchasesOption(0), 1) << "the item layout";
  ClickControl(0, kSetupNext);
  ASSERT_EQ(SalesPurchasesSetupStep(0), 2);
  EXPECT_EQ(SalesPurchasesSetupStepState(0, 1), 2);
  // The credit limit typed in place: refused at ten million, kept below.
  ClickField(0, kSetupCreditLimitField);
  Type("10000000");
  ClickControl(0, kSetupNext);
  EXPECT_EQ(SalesPurchasesSetupStep(0), 2) << "a refused limit holds the step";
  EXPECT_EQ(GetDefaultCreditLimit(0), 0.0);
  Type("9999999.99");
  ClickControl(0, kSetupNext);
  EXPECT_EQ(SalesPurchasesSetupStep(0), 3);
  EXPECT_EQ(GetDefaultCreditLimit(0), 9999999.99);
  // The label of step 6 (field 3 + 12) goes straight there; the cards show.
  ClickField(0, kSetupFirstLabel + 2 * 6);
  EXPECT_EQ(SalesPurchasesSetupStep(0), 6);
  EXPECT_EQ(SalesPurchasesSetupStepState(0, 3), 2);
  EXPECT_EQ(SalesPurchasesSetupStepState(0, 4), 0);
  EXPECT_TRUE(Shown(0, kSetupNew));
  EXPECT_EQ(SalesPurchasesSetupSelection(0), customer) << "the first card is selected";
  EXPECT_FALSE(Shown(0, kSetupCheck));
  // The zoom arrow before the card's name opens its card.
  ClearAppEventQueues();
  win::RECT r = GetFieldRectById(4001, Slot(0));
  ClientRectToScreen(AppWindows[Slot(0)].hwnd, &r);
  win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, 40);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, customer);
  ClearAppEventQueues();
}

TEST_F(SalesPurchasesSetupPageTest, ThePurchasesPageHoldsItsUserUntilItsLinkedAccountIsSet) {
  OpenPurchasesSetupPage(0);
  Settle();
  ASSERT_GE(Slot(1), 0);
  ClickControl(1, kSetupNext);
  EXPECT_FALSE(Shown(1, 84)) << "no time-billing layout on purchases";
  const std::int32_t payablesLink = GetLinkedAccount(13, 0);
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(13, 0);
  EndUpdate();
  ClickField(1, kSetupFirstLabel + 2 * 5);
  ASSERT_EQ(SalesPurchasesSetupStep(1), 5);
  ClickControl(1, kSetupNext);
  EXPECT_EQ(SalesPurchasesSetupStep(1), 5) << "Next waits for the account";
  TypeSalesPurchasesSetupText(1, kSetupLinkField, AccountFieldText(payablesLink, false).c_str());
  ClickControl(1, kSetupNext);
  ASSERT_EQ(SalesPurchasesSetupStep(1), 6);
  EXPECT_EQ(GetLinkedAccount(13, 0), payablesLink);
  // Closing with the account gone again brings the page back to step 5.
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(13, 0);
  EndUpdate();
  ClickControl(1, kSetupClose);
  ASSERT_GE(Slot(1), 0);
  EXPECT_EQ(SalesPurchasesSetupStep(1), 5);
  TypeSalesPurchasesSetupText(1, kSetupLinkField, AccountFieldText(payablesLink, false).c_str());
  ClickControl(1, kSetupClose);
  EXPECT_LT(Slot(1), 0);
  EXPECT_EQ(GetLinkedAccount(13, 0), payablesLink);
}

}  // namespace
// The zoom arrow beside the default tax code shows on the tax step once a
// code is chosen and opens that code's window.
TEST_F(SalesPurchasesSetupPageTest, TheTaxCodesZoomArrowOpensTheDefaultCode) {
  const std::int32_t code = GetSalesPurchasesDefaultId(0);
  ASSERT_NE(code, 0) << "a new company has a default code";
  ASSERT_TRUE(BeginUpdate());
  SetSalesPurchasesDefaultId(0, 0);
  EndUpdate();
  PostAppEvent(kOpenKindQueue, kSalesSetupKind, 0);
  Settle();
  const auto zoomShown = [] {
    const std::int32_t index = FindFieldIndexById(kSetupTaxCodeZoom, Slot(0));
    return index >= 0 && (AppWindows[Slot(0)].fields[index].flags & kFieldHidden) == 0;
  };
  ClickField(0, kSetupFirstLabel + 2 * 3);
  ASSERT_EQ(SalesPurchasesSetupStep(0), 3);
  EXPECT_FALSE(zoomShown()) << "no code chosen";
  ClickField(0, kSetupTaxCodeField);
  Type(GetTaxCodeName(code).c_str());
  ClickControl(0, kSetupNext);
  ASSERT_EQ(GetSalesPurchasesDefaultId(0), code) << alertsShown.size();
  EXPECT_FALSE(zoomShown()) << "only on the tax step";
  ClickControl(0, kSetupBack);
  ASSERT_TRUE(zoomShown()) << "the code chosen brings its arrow";
  ClearAppEventQueues();
  win::RECT r = GetFieldRectById(kSetupTaxCodeZoom, Slot(0));
  ClientRectToScreen(AppWindows[Slot(0)].hwnd, &r);
  win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  win::MSG msg;
  while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).first, 100);
  EXPECT_EQ(GetAppEvent(kOpenKindForValueQueue, 0).second, code);
  ClearAppEventQueues();
}

// A record chosen in a field's lookup list is stored as that field stores
// a typed one, and shows in the field; a field that takes no records
// refuses it and stays in edit.
TEST_F(SalesPurchasesSetupPageTest, EachRecordFieldTakesTheRecordChosenInItsList) {
  BuildRecordList(202);
  ASSERT_GT(RecordListCount(202), 0) << "a new company has payment methods";
  const std::int32_t method = RecordListBlock(202)[RecordListCount(202) - 1];
  const std::int32_t income = FirstDetail(3), bank = GetLinkedAccount(13, 0);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t code = CreateTaxCode("GST", 2);
  EndUpdate();
  struct Case {
    const char* what;
    int side, step;
    std::int32_t field, record;
    std::int32_t (*stored)();
  };
  const Case cases[] = {
      {"a sale's default account", 0, 2, kSetupAccountField, income, [] { return GetDefaultCardAccount(0); }},
      {"the payment method", 0, 4, kSetupPaymentMethodField, method, [] { return GetSalesPurchasesLinkId(0); }},
      {"the receipts account", 0, 5, kSetupLinkField, bank, [] { return GetLinkedAccount(7, 0); }},
      {"a purchase's tax code", 1, 3, kSetupTaxCodeField, code, [] { return GetSalesPurchasesDefaultId(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditOnStep(c.side, c.step, c.field);
    ASSERT_NE(c.stored(), c.record) << "the record is not the default yet";
    HandRecord(c.side, c.record);
    EXPECT_EQ(c.stored(), c.record);
    EXPECT_NE(SalesPurchasesSetupText(c.side, c.field), "");
    EXPECT_EQ(ProgramFailureFlag, 0);
  }
  EditOnStep(0, 2, kSetupCreditLimitField);
  HandRecord(0, FirstDetail(3));
  EXPECT_EQ(EditField(0), kSetupCreditLimitField) << "a credit limit takes no records";
  EXPECT_EQ(GetDefaultCreditLimit(0), 0.0);
  ProgramFailureFlag = 0;
  // A code the side refuses, chosen in the list, is said and the field
  // shows the stored code again.
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t refused = CreateTaxCode("T01", 1);
  EndUpdate();
  EditOnStep(0, 3, kSetupTaxCodeField);
  const std::int32_t stored = GetSalesPurchasesDefaultId(0);
  alertsShown.clear();
  HandRecord(0, refused);
  EXPECT_EQ(GetSalesPurchasesDefaultId(0), stored);
  EXPECT_FALSE(alertsShown.empty());
  EXPECT_EQ(std::string(GetEditControlTextOfWindow(Slot(0)).c_str()), GetTaxCodeName(stored));
  ProgramFailureFlag = 0;
}

// The arrow beside a field opens that field's edit and asks for its list,
// which is the field's own lookup list.
TEST_F(SalesPurchasesSetupPageTest, AFieldsArrowAsksForItsOwnList) {
  struct Case {
    int step;
    std::int32_t arrow, lookupType;
  };
  const Case cases[] = {{2, kSetupAccountArrow, 6}, {3, kSetupTaxCodeArrow, 19}, {4, kSetupPaymentMethodArrow, 88},
                        {5, kSetupLink4Arrow, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arrow);
    EditOnStep(0, c.step, c.arrow - 1);
    ASSERT_TRUE(FieldShown(0, c.arrow));
    ClearAppEventQueues();
    win::RECT r = GetFieldRectById(c.arrow, Slot(0));
    ClientRectToScreen(AppWindows[Slot(0)].hwnd, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
    EXPECT_EQ(EditField(0), c.arrow - 1);
    EXPECT_EQ(FieldLookupType(AppWindows[Slot(0)]), c.lookupType);
    EXPECT_GE(CountAppEvents(15), 1) << "the Display List command";
    ClearAppEventQueues();
  }
}

// The default terms typed and chosen on step 4 are the side's terms, shown
// again as stored; a type counting in days of the month brings its
// pop-ups.
TEST_F(SalesPurchasesSetupPageTest, TermsTypedInPlaceAreStoredAndShown) {
  struct Case {
    std::int32_t field;
    const char* typed;
    bool kept;
    const char* shown;
  };
  const Case cases[] = {
      {kSetupDiscountDaysField, "10", true, "10"},   {kSetupBalanceDaysField, "45", true, "45"},
      {kSetupDiscountField, "100", false, "100"},    {kSetupDiscountField, "99.99", true, "99.99%"},
      {kSetupLateChargeField, "100", false, "100"},  {kSetupLateChargeField, "1.5", true, "1.50%"},
  };
  OpenSalesSetupPage(0);
  Settle();
  ClickField(0, kSetupFirstLabel + 2 * 4);
  ASSERT_EQ(SalesPurchasesSetupStep(0), 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.typed);
    alertsShown.clear();
    ClickField(0, c.field);
    ASSERT_EQ(EditField(0), c.field);
    Type(c.typed);
    ClickControl(0, kSetupNext);
    EXPECT_EQ(SalesPurchasesSetupStep(0), c.kept ? 5 : 4);
    EXPECT_EQ(alertsShown.empty(), c.kept);
    EXPECT_EQ(SalesPurchasesSetupText(0, c.field), c.shown);
    if (SalesPurchasesSetupStep(0) == 5) ClickControl(0, kSetupBack);
    ProgramFailureFlag = 0;
  }
  PaymentTerms terms = Terms(0);
  EXPECT_EQ(terms.discountDays, 10);
  EXPECT_EQ(terms.balanceDueDays, 45);
  EXPECT_DOUBLE_EQ(terms.discount, 99.99);
  EXPECT_DOUBLE_EQ(terms.lateCharge, 1.5);
  // The type chosen from its pop-up: a day of the month.
  EXPECT_TRUE(FieldShown(0, kSetupDiscountDaysField));
  // A type changed elsewhere tells the page, which shows the days of the
  // month.
  ASSERT_TRUE(StoreSetupTerms(0, ChangeTermsType(terms, 3)));
  Settle();
  EXPECT_FALSE(FieldShown(0, kSetupDiscountDaysField)) << "another window changed the type";
  EXPECT_TRUE(FieldShown(0, kSetupDiscountDayPopup + 1));
  EXPECT_TRUE(FieldShown(0, kSetupBalanceDayPopup + 1));
  // The type chosen from its pop-up: C.O.D. clears the days and the
  // percentages.
  AnswerPopupWith(1);
  ClickField(0, kSetupTermsTypePopup + 2);
  terms = Terms(0);
  EXPECT_EQ(terms.type, 0);
  EXPECT_EQ(terms.balanceDueDays, 0);
  EXPECT_EQ(terms.discount, 0.0);
  EXPECT_EQ(terms.lateCharge, 0.0);
  EXPECT_TRUE(FieldShown(0, kSetupDiscountDaysField));
}

// With several currencies kept, the documents step lists the documents of
// the currency chosen, typed or from its list.
TEST_F(SalesPurchasesSetupPageTest, TheCurrencyChosenForTheDocumentsIsKept) {
  RegisterCurrencyHooks();
  ASSERT_TRUE(BeginUpdate());
  CurrencyRecordObject dollar(0);
  ASSERT_TRUE(dollar.SetCode("USD"));
  dollar.SetRate(1);
  const std::int32_t usd = dollar.Create();
  SetLocalCurrencyId(usd);
  CurrencyRecordObject euro(0);
  ASSERT_TRUE(euro.SetCode("EUR"));
  euro.SetRate(1.25);
  const std::int32_t eur = euro.Create();
  SetPreferenceFlag(kPrefMultiCurrency, 1);
  EndUpdate();
  FlushCurrencyCache();
  EditOnStep(1, 7, kSetupCurrencyField);
  EXPECT_TRUE(FieldShown(1, kSetupCurrencyArrow));
  EXPECT_EQ(SetupDocumentsCurrency(1), 0);
  HandRecord(1, eur);
  EXPECT_EQ(SetupDocumentsCurrency(1), eur);
  EXPECT_EQ(SalesPurchasesSetupText(1, kSetupCurrencyField), "EUR");
  ClickField(1, kSetupCurrencyField);
  Type("USD");
  ClickControl(1, kSetupBack);
  EXPECT_EQ(SetupDocumentsCurrency(1), 0) << "the local currency";
  EXPECT_EQ(SalesPurchasesSetupStep(1), 6);
  ClickControl(1, kSetupNext);
  ClickField(1, kSetupCurrencyField);
  Type("XYZ");
  ClickControl(1, kSetupBack);
  EXPECT_EQ(SalesPurchasesSetupStep(1), 7) << "no currency has that code: its list opens";
  ProgramFailureFlag = 0;
  PostAppEvent(kCloseKindQueue, kPurchasesSetupKind, 0);
  ClearAppEventQueues();
  MultiCurrencyEnabledHook = nullptr;
  LocalCurrencyHook = nullptr;
  LocalCurrencyRecordHook = nullptr;
  CurrencyNumberFormatHook = nullptr;
  FlushCurrencyCache();
}

// A document recorded while the documents step shows is listed when the
// page is told, with the first row selected, and stays listed when the
// documents' list is told of the change afterwards (the cards' list
// likewise).
TEST_F(SalesPurchasesSetupPageTest, ADocumentRecordedElsewhereIsListed) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t customer = 0;
  CreateCard(&customer, 1, "Anchor Bakery", "", false, false, false);
  EndUpdate();
  const auto record = [customer](double total) {
    SalePurchaseDocument d = HistoricalDocument_New(0, customer, GetEarliestEntryDate() - 1, 0);
    HistoricalDocument_SetTotal(&d, total);
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    return id;
  };
  const std::int32_t first = record(250);
  OpenSalesSetupPage(0);
  Settle();
  ClickField(0, kSetupFirstLabel + 2 * 7);
  ASSERT_EQ(SalesPurchasesSetupStep(0), 7);
  EXPECT_EQ(SalesPurchasesSetupSelection(0), first);
  record(100);
  Settle();
  PostAppEvent(7, kSalesSetupKind, 0);
  Settle();
  EXPECT_EQ(RecordListCount(107), 2);
  EXPECT_NE(SalesPurchasesSetupSelection(0), 0);
  // The list's own change notice, coming after, keeps what the page shows.
  PostAppEvent(3, 107, 0);
  Settle();
  EXPECT_EQ(RecordListCount(107), 2);
  ClickField(0, kSetupFirstLabel + 2 * 6);
  ASSERT_EQ(SalesPurchasesSetupStep(0), 6);
  PostAppEvent(3, 17, 0);
  Settle();
  EXPECT_EQ(RecordListCount(17), 1) << "the cards likewise";
}

// The price level's name beside its pop-up follows the company's name of
// the level chosen: the field is linked to that name, none for the base
// selling price.
TEST_F(SalesPurchasesSetupPageTest, ThePriceLevelsNameFollowsTheLevelChosen) {
  OpenSalesSetupPage(0);
  Settle();
  ClickField(0, kSetupFirstLabel + 2 * 2);
  ASSERT_EQ(SalesPurchasesSetupStep(0), 2);
  const auto linkKey = [] { return GetFieldLinkKey(FindFieldIndexById(kSetupPriceLevelName, Slot(0)), Slot(0)); };
  EXPECT_EQ(linkKey(), 0) << "the base selling price";
  for (std::int16_t level : {2, 6, 0}) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(StoreDefaultPriceLevel(level));
    PostAppEvent(7, kSalesSetupKind, 0);
    Settle();
    EXPECT_EQ(linkKey(), level == 0 ? 0 : 839 + level);
  }
}

// The list cells take the keyboard: Tab, Shift+Tab and the arrows walk
// through each row's arrow and name (or amount), and a move onto a row of
// another card or document selects it, as a click does; rows without a
// record take no keyboard.
TEST_F(SalesPurchasesSetupPageTest, TheKeysWalkTheListCellsAndChooseTheirRows) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t cards[3] = {};
  CreateCard(&cards[0], 1, "Anchor Bakery", "", false, false, false);
  CreateCard(&cards[1], 1, "Birch Books", "", false, false, false);
  CreateCard(&cards[2], 1, "Cedar Cafe", "", false, false, false);
  EndUpdate();
  for (int k = 0; k < 2; ++k) {
    SalePurchaseDocument d = HistoricalDocument_New(0, cards[k], GetEarliestEntryDate() - 1, 0);
    HistoricalDocument_SetTotal(&d, 100.0 * (k + 1));
    std::int32_t id = 0;
    ASSERT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
  }
  OpenSalesSetupPage(0);
  Settle();
  ClickField(0, kSetupFirstLabel + 2 * 6);
  ASSERT_EQ(SalesPurchasesSetupStep(0), 6);
  const auto focusIsOn = [](int id) { return GetFocusWindow(Slot(0)) == FindChildWindowById(id, Slot(0)); };
  const auto press = [](win::UINT key, bool shift) {
    if (shift) win::headless::InjectKey(win::VK_SHIFT, true);
    win::headless::PressKey(key);
    if (shift) win::headless::InjectKey(win::VK_SHIFT, false);
    Settle();
  };
  ASSERT_TRUE(focusIsOn(kSetupNext)) << "the step starts on Next";
  struct Step {
    win::UINT key;
    bool shift;
    std::int32_t cell;  // the cell with the keyboard afterwards
    int row;            // the row whose record is selected afterwards
  };
  const auto walk = [&press](const std::vector<Step>& steps, std::int16_t list) {
    for (std::size_t k = 0; k < steps.size(); ++k) {
      const Step& step = steps[k];
      SCOPED_TRACE(k);
      press(step.key, step.shift);
      EXPECT_EQ(GetFocusFieldId(Slot(0)), step.cell);
      EXPECT_EQ(SalesPurchasesSetupSelection(0), RecordListBlock(list)[step.row]);
    }
  };
  // From Next: Close, then round to the first row's arrow.
  press(win::VK_TAB, false);
  EXPECT_TRUE(focusIsOn(kSetupClose));
  walk({{win::VK_TAB, false, 4001, 0},
        {win::VK_TAB, false, 4002, 0},
        {win::VK_TAB, false, 4003, 1},
        {win::VK_DOWN, false, 4004, 1},
        {win::VK_DOWN, false, 4005, 2},
        {win::VK_TAB, false, 4006, 2},
        {win::VK_UP, false, 4005, 2},
        {win::VK_UP, false, 4004, 1},
        {win::VK_TAB, true, 4003, 1},
        {win::VK_UP, false, 4002, 0}},
       17);
  EXPECT_NE(win::IsWindowEnabled(FindChildWindowById(kSetupOpen, Slot(0))), 0);
  // On to the last card's name; the empty rows after it are passed by.
  for (int k = 0; k < 4; ++k) press(win::VK_DOWN, false);
  EXPECT_EQ(GetFocusFieldId(Slot(0)), 4006);
  press(win::VK_TAB, false);
  EXPECT_TRUE(focusIsOn(kSetupNew));
  EXPECT_EQ(SalesPurchasesSetupSelection(0), RecordListBlock(17)[2]);
  // A click on a row's name gives the keyboard to the row: Tab goes on
  // from its arrow.
  ClickField(0, 4004);
  EXPECT_EQ(SalesPurchasesSetupSelection(0), RecordListBlock(17)[1]);
  EXPECT_EQ(GetFocusFieldId(Slot(0)), 4003);
  press(win::VK_TAB, false);
  EXPECT_EQ(GetFocusFieldId(Slot(0)), 4004);

  ClickField(0, kSetupFirstLabel + 2 * 7);
  ASSERT_EQ(SalesPurchasesSetupStep(0), 7);
  ASSERT_EQ(RecordListCount(107), 2);
  // Back from Next: Back, Delete, Open, Check, then the last row's amount.
  for (int k = 0; k < 4; ++k) press(win::VK_TAB, true);
  ASSERT_TRUE(focusIsOn(kSetupCheck));
  walk({{win::VK_TAB, true, 8009, 1},
        {win::VK_UP, false, 8006, 1},
        {win::VK_UP, false, 8005, 0},
        {win::VK_TAB, true, 8002, 0},
        {win::VK_DOWN, false, 8005, 0},
        {win::VK_TAB, false, 8006, 1}},
       107);
}

// The step under the mouse is marked: its bullet (and label) takes the
// highlight colour until the mouse leaves the step's area.
TEST_F(SalesPurchasesSetupPageTest, TheStepUnderTheMouseIsMarked) {
  OpenSalesSetupPage(0);
  Settle();
  const std::int32_t own = Slot(0);
  const auto area = [own](int step) { return GetFieldRectById(kSetupFirstStepArea + 2 * step, own); };
  const auto bulletPixel = [own](int step) {
    const win::RECT r = GetFieldRectById(kSetupFirstLabel + 2 * step + 1, own);
    return win::headless::GetWindowPixel(AppWindows[own].hwnd, win::POINT{r.left + 5, r.top + 5});
  };
  const win::DWORD colour = win::GetSysColor(win::COLOR_HIGHLIGHT);
  const win::DWORD highlight = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  struct Case {
    win::POINT mouse;  // in the window
    int step;
  } const cases[] = {{{(area(0).left + area(0).right) / 2, (area(0).top + area(0).bottom) / 2}, 0},
                     {{area(4).left + 1, area(4).top + 1}, 4},
                     {{area(8).right - 1, area(8).bottom - 1}, 8},
                     {{area(8).right + 40, area(8).top + 2}, -1},
                     {{area(3).left + 2, area(3).bottom - 1}, 3},
                     {{area(3).left + 2, area(3).bottom + 2}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    win::POINT screen = c.mouse;
    win::ClientToScreen(AppWindows[own].hwnd, &screen);
    win::headless::InjectMouseMove(screen);
    Settle();
    EXPECT_EQ(SalesPurchasesSetupHoverStep(0), c.step);
    for (int step : {0, 3, 4, 8}) EXPECT_EQ(bulletPixel(step) == highlight, step == c.step) << step;
  }
}

// A taller window shows more rows of each list, every one filled while
// there are cards for it, and what lies below the lists moves down with the
// bottom edge; a window smaller than its layout keeps the lists' twelve
// rows.
TEST_F(SalesPurchasesSetupPageTest, ResizingKeepsTheListsRowsFillingThem) {
  ASSERT_TRUE(BeginUpdate());
  for (int k = 0; k < 20; ++k) {
    std::int32_t card = 0;
    CreateCard(&card, 1, ("Customer " + std::to_string(100 + k)).c_str(), "", false, false, false);
  }
  EndUpdate();
  OpenSalesSetupPage(0);
  Settle();
  ClickField(0, kSetupFirstLabel + 2 * 6);
  ASSERT_EQ(SalesPurchasesSetupStep(0), 6);
  const std::int32_t own = Slot(0);
  const auto rows = [own](int control) {
    const std::int32_t index = FindListControlIndex(control, own);
    return index < 0 ? -1 : static_cast<int>(AppWindows[own].controls[index].rows);
  };
  const auto top = [own](int id) {
    win::RECT r{};
    win::GetWindowRect(FindChildWindowById(id, own), &r);
    win::POINT p{r.left, r.top};
    win::ScreenToClient(AppWindows[own].hwnd, &p);
    return static_cast<int>(p.y);
  };
  EXPECT_NE(win::GetWindowLong(AppWindows[own].hwnd, win::GWL_STYLE) & win::WS_THICKFRAME, 0u) << "a frame to size by";
  win::RECT frame{};
  win::GetWindowRect(AppWindows[own].hwnd, &frame);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  ASSERT_EQ(rows(kSetupCardList), 12);
  const int rowHeight = AppWindows[own].controls[FindListControlIndex(kSetupCardList, own)].rowHeight;
  const int next0 = top(kSetupNext), new0 = top(kSetupNew), total0 = GetFieldRectById(kSetupCardTotal, own).top;
  struct Case {
    int grow;  // pixels added to the window's height
    int rows;
  } const cases[] = {{5 * rowHeight, 17}, {6 * rowHeight - 2, 17}, {6 * rowHeight, 18}, {0, 12}, {-60, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grow);
    // The new size reaches the lists as the program's window procedure
    // hands it on.
    win::MoveWindow(AppWindows[own].hwnd, frame.left, frame.top, width, height + c.grow, 1);
    CurrentWindow = own;
    LayoutListsToWindow();
    DispatchKindTable21(1, kSalesSetupKind);
    Settle();
    EXPECT_EQ(rows(kSetupCardList), c.rows);
    EXPECT_EQ(rows(kSetupDocumentList), c.rows);
    const int dy = (c.rows - 12) * rowHeight;
    EXPECT_EQ(top(kSetupNext), next0 + dy);
    EXPECT_EQ(top(kSetupNew), new0 + dy);
    EXPECT_EQ(GetFieldRectById(kSetupCardTotal, own).top, total0 + dy);
    // The list's frame goes round its rows, down to the last one shown.
    const win::RECT list = AppWindows[own].controls[FindListControlIndex(kSetupCardList, own)].rect;
    for (const win::POINT edge : {win::POINT{(list.left + list.right) / 2, list.bottom + 1},
                                  win::POINT{list.left - 1, list.bottom}, win::POINT{list.left - 1, list.top}}) {
      EXPECT_EQ(win::headless::GetWindowPixel(AppWindows[own].hwnd, edge) & 0xFFFFFFu, 0u) << edge.x << "," << edge.y;
    }
    // Every row shown holds a card: its name cell is there with the card.
    for (int r = 0; r < c.rows; ++r) {
      const std::int32_t index = FindFieldIndexById(4001 + 2 * r + 1, own);
      ASSERT_GE(index, 0) << r;
      EXPECT_EQ(AppWindows[own].fields[index].value, RecordListBlock(17)[r]) << r;
    }
  }
  // Rows added by a taller window leave and come back with their step.
  win::MoveWindow(AppWindows[own].hwnd, frame.left, frame.top, width, height + 5 * rowHeight, 1);
  CurrentWindow = own;
  LayoutListsToWindow();
  DispatchKindTable21(1, kSalesSetupKind);
  Settle();
  const auto hidden = [own](std::int32_t cell) {
    return (AppWindows[own].fields[FindFieldIndexById(cell, own)].flags & kFieldHidden) != 0;
  };
  const std::int32_t lastCard = 4001 + 2 * 16 + 1, lastDocument = 8002 + 4 * 16 + 3;
  EXPECT_FALSE(hidden(lastCard));
  EXPECT_TRUE(hidden(lastDocument));
  ClickField(0, kSetupFirstLabel + 2 * 7);
  EXPECT_TRUE(hidden(lastCard));
  EXPECT_FALSE(hidden(lastDocument));
  ClickField(0, kSetupFirstLabel + 2 * 6);
  EXPECT_FALSE(hidden(lastCard));
  EXPECT_TRUE(hidden(lastDocument));
  // Down from the last row shown scrolls the list by a row: the keyboard
  // stays on the cell, whose row now holds the next card, selected.
  ClickField(0, lastCard);
  ASSERT_EQ(GetFocusFieldId(own), lastCard - 1);
  for (int k = 0; k < 2; ++k) {
    win::headless::PressKey(win::VK_DOWN);
    Settle();
  }
  EXPECT_EQ(GetFocusFieldId(own), lastCard);
  EXPECT_EQ(SalesPurchasesSetupSelection(0), RecordListBlock(17)[17]);
  EXPECT_EQ(AppWindows[own].fields[FindFieldIndexById(lastCard, own)].value, RecordListBlock(17)[17]);
  win::headless::PressKey(win::VK_UP);
  win::headless::PressKey(win::VK_UP);
  Settle();
  EXPECT_EQ(GetFocusFieldId(own), lastCard - 2);
  EXPECT_EQ(SalesPurchasesSetupSelection(0), RecordListBlock(17)[16]);
}

// The set-up assistant's Sales and Purchases buttons bring their page up
// over the assistant, which stays open under it.
TEST_F(SalesPurchasesSetupPageTest, TheAssistantsButtonsBringThePageToTheFront) {
  for (int side : {0, 1}) {
    SCOPED_TRACE(side);
    PostAppEvent(kOpenKindQueue, kSetupAssistantKind, 0);
    Settle();
    ASSERT_NE(SetupAssistantHandle(), nullptr);
    win::HWND button = FindChildWindowById(kSetupAssistantFirstPage + 2 + side, FindWindowSlot(kSetupAssistantKind));
    ASSERT_NE(button, nullptr);
    win::RECT r{};
    win::GetWindowRect(button, &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
    ASSERT_GE(Slot(side), 0);
    EXPECT_EQ(FrontWindow(), AppWindows[Slot(side)].hwnd);
    EXPECT_NE(SetupAssistantHandle(), nullptr);
    PostAppEvent(kCloseKindQueue, side == 1 ? kPurchasesSetupKind : kSalesSetupKind, 0);
    Settle();
  }
}

}  // namespace datatest
