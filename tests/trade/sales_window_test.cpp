// The sales and purchases windows driven as a bookkeeper would: a card
// chosen from its lookup list, lines typed cell by cell with Tab, Record
// clicked. A typed invoice stores what recording the same document stores;
// a refusal keeps every line; the layouts and stages that opening and the
// pop-ups choose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

#include "cards/card_services.h"
#include "cards/card_window.h"
#include "cards/credit_terms_window.h"
#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/list_entries.h"
#include "data/record_navigation.h"
#include "ledger/account_checks.h"
#include "inventory/auto_build_window.h"
#include "ledger/account_currency.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "ledger/chart_fixture.h"
#include "ledger/general_journal_recap.h"
#include "ledger/recurring_cards_window.h"
#include "ledger/recurring_save_window.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "data/text_records.h"
#include "objects/audit_log.h"
#include "timebilling/bill_customer_slips.h"
#include "timebilling/bill_customer_slips_window.h"
#include "timebilling/slip_records.h"
#include "objects/display_names.h"
#include "objects/payment_text_popup.h"
#include "objects/document_numbers.h"
#include "inventory/item_locations.h"
#include "inventory/item_recipe.h"
#include "objects/record_list_setup.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_fields.h"
#include "objects/list_refresh.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_cases.h"
#include "objects/record_fields.h"
#include "objects/record_list_cases.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"
#include "objects/tax_summary_window.h"
#include "scoped_env.h"
#include "services/registry_values.h"
#include "services/spell_checker.h"
#include "services/stand_in.h"
#include "spelling_test_support.h"
#include "temp_folder.h"
#include "trade/historical_entry_window.h"
#include "trade/info_list_entries.h"
#include "trade/job_expense_billing.h"
#include "trade/job_expense_billing_window.h"
#include "trade/job_expense_status_window.h"
#include "trade/card_payment.h"
#include "trade/card_result_window.h"
#include "trade/payment_details_window.h"
#include "trade/payment_window.h"
#include "trade/payment_with_document.h"
#include "trade/receipt_split.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sale_purchase_reversal.h"
#include "trade/sale_purchase_saving.h"
#include "trade/sale_templates.h"
#include "trade/sales_window.h"
#include "trade/sales_window_lookups.h"
#include "trade/transaction_terms.h"
#include "trade/stock_shortage_window.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/input.h"
#include "win/menus.h"
#include "win/timers.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/menu_bar.h"
#include "windows/menu_command_list.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_closing.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace {

std::vector<std::int16_t>& Alerts() {
  static std::vector<std::int16_t> alerts;
  return alerts;
}
// The button each alert is answered with when the test sets none: 1.
std::map<std::int16_t, std::int16_t>& AlertAnswers() {
  static std::map<std::int16_t, std::int16_t> answers;
  return answers;
}
std::int16_t RecordAlert(std::int16_t alertId) {
  Alerts().push_back(alertId);
  const auto answer = AlertAnswers().find(alertId);
  return answer != AlertAnswers().end() ? answer->second : 1;
}

TEST(SalesWindowState, ARequestedStageOutsideTheStagesReadsAsAnInvoice) {
  SalesWindow_State(0).requestedStage = 7;
  EXPECT_EQ(SalesWindow_RequestedStage(0), kStageInvoice);
  EXPECT_EQ(SalesWindow_State(0).requestedStage, kStageInvoice) << "and is stored back";
}

struct LayoutStageCase {
  const char* what;
  std::int32_t side, stage, layout;
  std::int32_t expectedStage;
};

TEST(SalesWindowState, ReceivingItemsExistsOnlyOnPurchasesInTheItemLayout) {
  const LayoutStageCase cases[] = {
      {"purchase, item layout", 1, kStageReceiveItems, kLayoutItem, kStageReceiveItems},
      {"purchase, service layout", 1, kStageReceiveItems, kLayoutService, kStageOrder},
      {"sale, item layout", 0, kStageReceiveItems, kLayoutItem, kStageOrder},
      {"purchase bill", 1, kStageInvoice, kLayoutProfessional, kStageInvoice},
  };
  for (const LayoutStageCase& c : cases) {
    SalesWindow_SetLayoutAndStage(c.side, c.stage, c.layout);
    EXPECT_EQ(SalesWindow_State(c.side).stage, c.expectedStage) << c.what;
    EXPECT_EQ(SalesWindow_State(c.side).document.header.DocumentStage, c.expectedStage) << c.what;
  }
  SalesWindow_State(1).lastLayout = kLayoutProfessional;
  SalesWindow_SetRequestedStage(1, kStageReceiveItems);
  EXPECT_EQ(SalesWindow_OpeningLayout(1, false), kLayoutItem) << "receiving items after layout 2";
  SalesWindow_SetRequestedStage(1, kStageInvoice);
  EXPECT_EQ(SalesWindow_OpeningLayout(1, false), kLayoutProfessional);
  SalesWindow_State(0).lastLayout = kLayoutTimeBilling;
  EXPECT_EQ(SalesWindow_OpeningLayout(0, false), kLayoutService) << "time billing needs its resources";
}

// Save as Recurring, Use Recurring and Spelling by the transaction's entry
// state, as "shown/enabled" marks (S save, U use, P spelling; - hidden,
// o shown but disabled, + offered).
TEST(SalesWindowState, TheRecurringAndSpellingCommandsFollowTheEntryState) {
  struct CommandCase {
    const char* what;
    std::int32_t recordMode;
    std::int32_t entryState;
    bool editingTemplate, changed;
    std::size_t lines;
    std::int32_t stage;
    const char* expected;  // save, use, spelling
  };
  const CommandCase cases[] = {
      {"new, untouched", kRecordModeNew, 0, false, false, 1, kStageInvoice, "o+o"},
      {"new, one line typed", kRecordModeNew, 0, false, true, 2, kStageInvoice, "+++"},
      {"new, receiving items", kRecordModeNew, 0, false, true, 2, kStageReceiveItems, "---"},
      {"stored, changeable", kRecordModeChangeable, 2, false, false, 2, kStageInvoice, "+-+"},
      {"stored order", kRecordModeStoredOrder, 5, false, false, 2, kStageOrder, "+-+"},
      {"stored order being converted", kRecordModeStoredOrder, 1, false, true, 2, kStageInvoice, "+-+"},
      {"stored, shown only", kRecordModeFixed, 3, false, false, 2, kStageInvoice, "+-o"},
      {"reversal", kRecordModeReversal, 5, false, true, 2, kStageInvoice, "o-+"},
      {"conversion document", kRecordModeConversion, 6, false, false, 2, kStageInvoice, "o-o"},
      {"template edited", kRecordModeNew, 0, true, false, 2, kStageInvoice, "--+"},
  };
  const auto mark = [](const SalesCommandState& c) { return !c.shown ? "-" : c.enabled ? "+" : "o"; };
  for (const CommandCase& c : cases) {
    SalesWindowState s;
    s.recordMode = c.recordMode;
    s.entryState = c.entryState;
    s.editingTemplate = c.editingTemplate;
    s.changed = c.changed;
    s.stage = c.stage;
    s.document.lines.resize(c.lines);
    const SalesHeaderCommands got = SalesWindow_HeaderCommands(s);
    std::string marks = mark(got.saveRecurring);
    marks += mark(got.useRecurring);
    marks += mark(got.spelling);
    EXPECT_EQ(marks, c.expected) << c.what;
  }
}

TEST(SalesWindowState, AStoredTransactionsStatusGivesItsRecordMode) {
  struct Case {
    std::int32_t status;
    bool changeable;
    std::int32_t mode;
  };
  const Case cases[] = {
      {-1, true, kRecordModeStoredOrder},  {0, false, kRecordModeStoredOrder}, {1, true, kRecordModeStoredOrder},
      {2, true, kRecordModeChangeable},    {2, false, kRecordModeFixed},       {3, true, kRecordModeChangeable},
      {4, false, kRecordModeFixed},        {5, true, kRecordModeConversion},   {5, false, kRecordModeConversion},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SalesWindow_ModeOfStatus(c.status, c.changeable), c.mode) << c.status << " " << c.changeable;
  }
  EXPECT_TRUE(SalesWindow_IsShownOnly(kRecordModeConversion));
  EXPECT_TRUE(SalesWindow_IsShownOnly(kRecordModeFixed));
  EXPECT_FALSE(SalesWindow_IsShownOnly(kRecordModeStoredOrder));
}

// The item's figures a receipt moves: units on hand and units on order.
struct ItemQuantities {
  double onHand = 0, onOrder = 0;
  bool operator==(const ItemQuantities&) const = default;
};
void PrintTo(const ItemQuantities& q, std::ostream* os) { *os << "on hand " << q.onHand << ", on order " << q.onOrder; }

class SalesWindowTest : public ledgertest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    FreeAllRecordLists();  // lists another test's company left built
    win::headless::Reset();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterSalesWindowClasses();
    RegisterTaxSummaryWindowProcedures();
    RegisterCardFileKinds();
    RegisterRecurringWindowProcedures();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    Alerts().clear();
    AlertAnswers().clear();
    SetAlertResponder(RecordAlert);
    TodayDayNumber = DayNumberOf(2025, 3, 15);
    for (std::int32_t side : {0, 1}) {
      SalesWindow_State(side) = SalesWindowState{};
    }
    ASSERT_TRUE(BeginUpdate());
    bank_ = Make(0, 1100, false);
    receivables_ = Make(0, 1200, false);
    payables_ = Make(1, 2100, false);
    taxCollected_ = Make(1, 2200, false);
    taxPaid_ = Make(1, 2300, false);
    income_ = Make(3, 4100, false);
    freightIncome_ = Make(3, 4200, false);
    expense_ = Make(5, 6100, false);
    SetCompanyLinkedAccount(6, receivables_);
    SetCompanyLinkedAccount(7, bank_);
    SetCompanyLinkedAccount(8, freightIncome_);
    SetCompanyLinkedAccount(12, payables_);
    SetCompanyLinkedAccount(13, bank_);
    SetCompanyLinkedAccount(15, expense_);
    CreateTaxCode("N-T", 4);  // the first code, id 1, is the not-taxable one
    gst_ = CreateTaxCode("GST", 2);
    SetTaxCodeRate(gst_, 10);
    SetTaxCodeAccount40(gst_, taxCollected_);
    SetTaxCodeAccount44(gst_, taxPaid_);
    customer_ = MakeCard(card::kCustomer, "Acme Stores");
    vendor_ = MakeCard(card::kVendor, "Bolt Supplies");
    EndUpdate();
    ClearAppEventQueues();
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    ClearAppEventQueues();
    SetPort(nullptr);
    DisposeAllPortRecords();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    for (std::int32_t side : {0, 1}) {
      SalesWindow_State(side) = SalesWindowState{};
      HistoricalEntry_State(side) = HistoricalEntryState{};
    }
    FreeAllRecordLists();
    ChartTest::TearDown();
  }

  std::int32_t MakeCard(std::int16_t kind, const char* name) const {
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
    std::snprintf(reinterpret_cast<char*>(r + card::kName), card::kCompanyNameLength, "%s", name);
    PutField<std::int32_t>(r, card::kTaxCode, gst_);
    ReleaseRecord(kRecordTypeCard, id);
    return id;
  }

  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  void Focus() const { CurrentWindow = FindWindowSlot(kind_); }
  SalesWindow* Open(std::int32_t kind) {
    kind_ = kind;
    PostRegistryCommand(kind, 0);
    Settle();
    Focus();
    return dynamic_cast<SalesWindow*>(GetKindController(kind));
  }
  void TypeAndTab(const std::string& text) const {
    Focus();
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->editHwnd != nullptr) {
      win::SendMessage(slot->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
    }
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
    Focus();
  }
  std::int32_t EditField() const {
    Focus();
    const AppWindowSlot* slot = CurrentSlot();
    return slot != nullptr ? slot->editFieldId : 0;
  }
  std::string EditText() const {
    Focus();
    const AppWindowSlot* slot = CurrentSlot();
    if (slot == nullptr || slot->editHwnd == nullptr) return {};
    char text[300] = {};
    win::GetWindowText(slot->editHwnd, text, sizeof text);
    return text;
  }
  // The card's name typed and the card chosen in its lookup list, then Tab;
  // the list of the card's open quotes and orders, when offered, is
  // cancelled.
  void ChooseCard(std::int32_t card) {
    ASSERT_EQ(EditField(), kSalesCardField);
    SetHandedLookupRecord(card);
    TypeAndTab(Card_GetName(card).c_str());
    const std::int32_t list = FindWindowSlot(kLookupListKind);
    if (list < 0) return;
    CurrentWindow = list;
    GetKindController(kLookupListKind)->OnItemHit(win::GetDlgItem(AppWindows[list].hwnd, kLookupCancelButton));
    Settle();
    Focus();
  }
  // Types one line's description, account and amount from its first cell.
  void TypeLine(SalesWindow* w, const char* description, std::int32_t account, const char* amount) {
    ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
    TypeAndTab(description);
    TypeAndTab(Number(account));
    TypeAndTab(amount);
  }
  void ClickButton(std::int32_t id) {
    Focus();
    win::HWND control = FindChildWindowById(id, CurrentWindow);
    ASSERT_NE(control, nullptr) << id;
    ClickControl(control);
    Settle();
    Focus();
  }
  static std::string Number(std::int32_t account) { return Account_GetNumberText(account, true).c_str(); }
  SalePurchaseDocument& Shown(std::int32_t side) const { return SalesWindow_State(side).document; }
  // Slips of the customer at 60 an hour, of the units given, on one new
  // activity.
  std::vector<std::int32_t> CustomerSlips(std::initializer_list<double> units) const {
    timebillingtest::SlipValues v;
    v.activity = timebillingtest::MakeActivity();
    v.customer = customer_;
    v.rate = 60;
    std::vector<std::int32_t> slips;
    for (const double u : units) {
      v.units = u;
      slips.push_back(timebillingtest::MakeSlip(v));
    }
    return slips;
  }

  // Journal amounts per account, debits positive, in cents.
  static std::map<std::int32_t, long> Journal() {
    std::map<std::int32_t, long> sums;
    for (std::int32_t id = FirstRecordId(kRecordTypeJournal, 1); id != 0; id = NextRecordId(kRecordTypeJournal, 1)) {
      const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
      sums[GetField<std::int32_t>(r, journal::kAccount)] += std::lround(journal::SignedAmount(r) * 100);
      ReleaseRecord(kRecordTypeJournal, id);
    }
    return sums;
  }
  static std::vector<std::int32_t> Documents() {
    std::vector<std::int32_t> ids;
    for (std::int32_t id = FirstRecordId(kRecordTypeDocument, 1); id != 0; id = NextRecordId(kRecordTypeDocument, 1)) {
      ids.push_back(id);
    }
    return ids;
  }

  // An inventoried item bought and sold by the unit, with its own asset
  // and cost-of-sales accounts (shared by the items made after it); the
  // cards buy and sell in the item layout.
  std::int32_t MakeStockItem() {
    EXPECT_TRUE(BeginUpdate());
    if (stockAsset_ == 0) {
      stockAsset_ = Make(0, 1300, false);
      costOfSales_ = Make(5, 5100, false);
      std::int32_t location = 0;
      NewRecord(kRecordTypeLocation, 1, &location);  // the one location stock is kept at
    }
    std::int32_t item = 0;
    NewRecord(kRecordTypeItem, kKindItemRecord, &item);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
    std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "%s", "W-2");
    std::snprintf(reinterpret_cast<char*>(r + item::kName), item::kTextLength, "%s", "Gear");
    for (int flag : {item::kInventoried, item::kSold, item::kBought, item::kItemsPerSellingUnit,
                     item::kItemsPerBuyingUnit}) {
      PutField<std::int16_t>(r, flag, 1);
    }
    PutField<std::int32_t>(r, item::kAssetAccount, stockAsset_);
    PutField<std::int32_t>(r, item::kCostAccount, costOfSales_);
    PutField<std::int32_t>(r, item::kIncomeAccount, income_);
    MarkRecordChanged(item::kFieldWhole, item);
    ReleaseRecord(kRecordTypeItem, item);
    for (std::int32_t card : {customer_, vendor_}) {
      PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeCard, card, card::kSize), card::kLayout, kLayoutItem);
      ReleaseRecord(kRecordTypeCard, card);
    }
    EndUpdate();
    return item;
  }
  // A line typed as quantity, the item chosen from its lookup list, and
  // the price.
  void TypeItemLine(SalesWindow* w, std::int32_t line, const char* quantity, std::int32_t item, const char* price) {
    ASSERT_TRUE(w->EditCell(line, kSalesColumnQuantity));
    TypeAndTab(quantity);
    ASSERT_TRUE(w->EditCell(line, kSalesColumnItem));
    SetHandedLookupRecord(item);
    TypeAndTab("W-2");
    ASSERT_TRUE(w->EditCell(line, kSalesColumnPrice));
    TypeAndTab(price);
  }
  // Records a sale or purchase of one item line typed in a new window.
  void RecordItemDocument(std::int32_t kind, std::int32_t item, const char* quantity, const char* price) {
    SalesWindow* w = Open(kind);
    ASSERT_NE(w, nullptr);
    ChooseCard(kind == kSalesWindowKind ? customer_ : vendor_);
    ASSERT_EQ(SalesWindow_State(SalesWindow_SideOfKind(kind)).layout, kLayoutItem);
    TypeItemLine(w, 0, quantity, item, price);
    ClickButton(10);
  }
  static ItemQuantities Quantities(std::int32_t item) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
    const ItemQuantities q{GetField<double>(r, item::kOnHand), GetField<double>(r, item::kOnOrderQuantity)};
    ReleaseRecord(kRecordTypeItem, item);
    return q;
  }
  static double OnHand(std::int32_t item) {
    const double n = GetField<double>(UseRecordAtLeast(kRecordTypeItem, item, item::kSize), item::kOnHand);
    ReleaseRecord(kRecordTypeItem, item);
    return n;
  }
  // The stored transaction opened in its window, as a lookup opens it.
  SalesWindow* OpenStored(std::int32_t kind, std::int32_t id) {
    kind_ = kind;
    PostRegistryCommand(kind, id);
    Settle();
    Focus();
    return dynamic_cast<SalesWindow*>(GetKindController(kind));
  }

  // The lookup list of the field in edit opened, the record chosen in it.
  void ChooseInLookupList(std::int32_t id) {
    InstallRecordListCases();
    Focus();
    ShowLookupListForCurrentField();
    Settle();
    auto* lookup = dynamic_cast<LookupListWindow*>(GetKindController(kLookupListKind));
    ASSERT_NE(lookup, nullptr);
    ASSERT_GE(FindWindowSlot(kLookupListKind), 0);
    ASSERT_TRUE(lookup->SelectRecord(id));
    ASSERT_TRUE(lookup->Choose());
    PostAppEvent(kCloseKindQueue, kLookupListKind);
    Settle();
    Focus();
  }

  std::int32_t kind_ = kSalesWindowKind;
  std::int32_t bank_ = 0, receivables_ = 0, payables_ = 0, taxCollected_ = 0, taxPaid_ = 0, income_ = 0;
  std::int32_t freightIncome_ = 0, expense_ = 0, gst_ = 0, customer_ = 0, vendor_ = 0;
  std::int32_t stockAsset_ = 0, costOfSales_ = 0;
};

TEST_F(SalesWindowTest, ATypedServiceInvoiceStoresWhatRecordingTheSameDocumentStores) {
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(SalesWindow_State(0).layout, kLayoutService);
  ChooseCard(customer_);
  EXPECT_EQ(Shown(0).header.CardId, customer_);
  EXPECT_EQ(Shown(0).header.TaxCodeId, gst_) << "the card's tax code";
  EXPECT_EQ(EditField(), kSalesShipToField);
  TypeAndTab(EditText());  // ship to as the card gives it
  const std::string number = EditText();
  EXPECT_EQ(number, SalePurchaseNumber_Next(0));
  TypeAndTab(number);
  TypeAndTab("3/14/2025");
  TypeAndTab("PO-7");
  ASSERT_EQ(EditField(), 4001 + kSalesColumnDescription) << "typing goes on in the first line";
  TypeAndTab("Consulting");
  TypeAndTab(Number(income_));
  TypeAndTab("100");
  TypeAndTab("");  // job
  TypeAndTab("Travel");
  TypeAndTab(Number(income_));
  TypeAndTab("80");
  ASSERT_EQ(Shown(0).lines.size(), 3u) << "an empty line follows the last used one";
  EXPECT_DOUBLE_EQ(Shown(0).header.Subtotal, 180);
  EXPECT_DOUBLE_EQ(Shown(0).header.TaxTotal, 18);
  ASSERT_TRUE(w->EditCell(1, kSalesColumnAmount));
  w->ToggleLineTaxable(1);
  EXPECT_DOUBLE_EQ(Shown(0).header.TaxTotal, 10) << "the second line is no longer taxed";
  w->ToggleLineTaxable(1);
  EXPECT_DOUBLE_EQ(Shown(0).header.TaxTotal, 18);
  const SalePurchaseDocument typed = SalePurchase_CopyDocument(Shown(0), true);

  ClickButton(10);
  EXPECT_TRUE(Alerts().empty());
  const std::vector<std::int32_t> first = Documents();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(Shown(0).header.CardId, 0) << "the window starts again";
  const std::map<std::int32_t, long> once = Journal();
  EXPECT_EQ(once.at(income_), -18000);
  EXPECT_EQ(once.at(taxCollected_), -1800);
  EXPECT_EQ(once.at(receivables_), 19800);

  // The same document recorded directly stores the same.
  SalePurchaseDocument direct = SalePurchase_CopyDocument(typed, true);
  SalePurchase_DropUnusedLines(false, kLayoutService, &direct.lines);
  std::strcpy(direct.header.DocumentNumber, SalePurchaseNumber_Next(0).c_str());
  std::int32_t directId = 0;
  ASSERT_EQ(SalePurchase_Record(&direct, TransactionCurrency{}, &directId), kRecorded);
  SalePurchaseDocument a, b;
  ASSERT_TRUE(SalePurchase_LoadDocument(first[0], &a, nullptr));
  ASSERT_TRUE(SalePurchase_LoadDocument(directId, &b, nullptr));
  EXPECT_STREQ(a.header.DocumentNumber, number.c_str());
  EXPECT_STREQ(a.header.CustomerReference, "PO-7");
  EXPECT_EQ(a.header.Date, DayNumberOf(2025, 3, 14));
  EXPECT_EQ(a.header.CardId, b.header.CardId);
  EXPECT_EQ(a.header.Status, b.header.Status);
  EXPECT_EQ(a.header.JournalMemoText, b.header.JournalMemoText);
  EXPECT_DOUBLE_EQ(a.header.Subtotal, b.header.Subtotal);
  EXPECT_DOUBLE_EQ(a.header.TaxTotal, b.header.TaxTotal);
  EXPECT_DOUBLE_EQ(a.header.BalanceDue, b.header.BalanceDue);
  ASSERT_EQ(a.lines.size(), 2u);
  ASSERT_EQ(a.lines.size(), b.lines.size());
  for (std::size_t i = 0; i < a.lines.size(); ++i) {
    EXPECT_EQ(a.lines[i].DescriptionText, b.lines[i].DescriptionText) << i;
    EXPECT_EQ(a.lines[i].AccountId, b.lines[i].AccountId) << i;
    EXPECT_EQ(a.lines[i].TaxCodeId, b.lines[i].TaxCodeId) << i;
    EXPECT_DOUBLE_EQ(a.lines[i].Amount, b.lines[i].Amount) << i;
  }
  for (const auto& [account, cents] : Journal()) EXPECT_EQ(cents, 2 * once.at(account)) << account;
}

TEST_F(SalesWindowTest, ABillTypedInThePurchasesWindowPostsItsExpenseFreightAndPayment) {
  SalesWindow* w = Open(kPurchasesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(vendor_);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Paper");
  TypeAndTab(Number(expense_));
  TypeAndTab("50");
  EXPECT_DOUBLE_EQ(Shown(1).lines[0].Amount, -50) << "a purchase holds its amounts negated";
  EXPECT_EQ(std::string(w->ShownText(4001 + kSalesColumnAmount).c_str()), FormatCurrency(50, 2, 1).c_str());
  for (const auto& [field, text] : {std::pair{kSalesFreightField, "5"}, {kSalesPaidTodayField, "20"}}) {
    ASSERT_TRUE(w->BeginEditField(field));
    TypeAndTab(text);
  }
  EXPECT_DOUBLE_EQ(Shown(1).header.TaxTotal, -5);
  EXPECT_DOUBLE_EQ(Shown(1).header.BalanceDue, -40);
  // Enter takes the cheque the payment with the bill writes.
  win::headless::InjectChar('\r', 300);
  ClickButton(10);
  EXPECT_TRUE(Alerts().empty());
  ASSERT_EQ(Documents().size(), 1u);
  const std::map<std::int32_t, long> j = Journal();
  EXPECT_EQ(j.at(expense_), 5000 + 500 + 500) << "the line, the freight and the tax kept in the cost";
  EXPECT_EQ(j.at(payables_), -6000 + 2000);
  EXPECT_EQ(j.at(bank_), -2000);
}

struct DiscountCase {
  const char* typed;
  bool accepted;
};

TEST_F(SalesWindowTest, ADiscountOf100IsAcceptedAndAboveItRefused) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t item = 0;
  NewRecord(kRecordTypeItem, kKindItemRecord, &item);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
  PutField<double>(r, item::kBasePrice, 12);
  std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "%s", "W-1");
  std::snprintf(reinterpret_cast<char*>(r + item::kName), item::kTextLength, "%s", "Widget");
  PutField<std::int16_t>(r, item::kSold, 1);
  PutField<std::int32_t>(r, item::kIncomeAccount, income_);
  ReleaseRecord(kRecordTypeItem, item);
  std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, customer_, card::kSize);
  PutField<std::int16_t>(c, card::kLayout, kLayoutItem);  // the customer buys items
  ReleaseRecord(kRecordTypeCard, customer_);
  EndUpdate();
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  Shown(0).lines[0].ItemId = 0;
  ASSERT_TRUE(w->EditCell(0, kSalesColumnQuantity));
  TypeAndTab("2");
  ASSERT_TRUE(w->EditCell(0, kSalesColumnItem));
  SetHandedLookupRecord(item);
  TypeAndTab("W-1");
  ASSERT_EQ(Shown(0).lines[0].ItemId, item);
  EXPECT_DOUBLE_EQ(Shown(0).lines[0].Amount, 24);
  const DiscountCase cases[] = {{"100.01", false}, {"100", true}, {"12.5", true}};
  for (const DiscountCase& c : cases) {
    Alerts().clear();
    ProgramFailureFlag = 0;
    // A refused discount keeps the edit in its cell.
    if (EditField() != 4001 + kSalesColumnDiscount) {
      ASSERT_TRUE(w->EditCell(0, kSalesColumnDiscount));
    }
    TypeAndTab(c.typed);
    EXPECT_EQ(Alerts().empty(), c.accepted) << c.typed;
    EXPECT_EQ(EditField() == 4001 + kSalesColumnDiscount, !c.accepted) << c.typed;
    if (c.accepted) {
      EXPECT_DOUBLE_EQ(Shown(0).lines[0].DiscountPercent, std::atof(c.typed)) << c.typed;
    }
  }
  EXPECT_DOUBLE_EQ(Shown(0).lines[0].Amount, 21);

  // Recording an item line records what the recording accepts; what it
  // refuses leaves every line in the window.
  const bool recordable = SalePurchase_CanSave(Shown(0));
  const std::int32_t counter = GetSalePurchaseCounter(0);
  Alerts().clear();
  ClickButton(10);
  EXPECT_EQ(Documents().size(), recordable ? 1u : 0u);
  if (!recordable) {
    EXPECT_EQ(Alerts().size(), 1u) << "the refusal is shown";
    EXPECT_EQ(GetSalePurchaseCounter(0), counter) << "no number is used";
    ASSERT_EQ(Shown(0).lines.size(), 2u);
    EXPECT_EQ(Shown(0).lines[0].ItemId, item);
    EXPECT_DOUBLE_EQ(Shown(0).lines[0].Quantity, 2);
    EXPECT_DOUBLE_EQ(Shown(0).lines[0].DiscountPercent, 12.5);
  }
}

TEST_F(SalesWindowTest, AQuoteIsSavedWithoutPostingAndEmptyLinesAreNotRecorded) {
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  ClickButton(10);
  EXPECT_EQ(Alerts().size(), 1u) << "nothing to record";
  EXPECT_TRUE(Documents().empty());
  w->ChooseStage(kStageQuote);
  EXPECT_EQ(Shown(0).header.DocumentStage, kStageQuote);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Estimate");
  TypeAndTab(Number(income_));
  TypeAndTab("300");
  Alerts().clear();
  ClickButton(60);
  EXPECT_TRUE(Alerts().empty());
  ASSERT_EQ(Documents().size(), 1u);
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, Documents()[0], sale::kSize);
  EXPECT_EQ(GetField<std::int16_t>(r, sale::kStatus), kStatusQuote);
  ReleaseRecord(kRecordTypeDocument, Documents()[0]);
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(SalesWindow_State(0).stage, kStageQuote) << "the next sale is a quote too";
}

// A sale recorded while a customer's slips are being billed closes its
// window; without the slips window a new sale follows.
TEST_F(SalesWindowTest, RecordingWhileSlipsAreBilledClosesTheSalesWindow) {
  for (const bool billing : {false, true}) {
    SCOPED_TRACE(billing);
    if (billing) ASSERT_EQ(OpenAppWindow(kBillCustomerSlipsKind, window_test::kTestWindow), 1);
    SalesWindow* w = Open(kSalesWindowKind);
    ASSERT_NE(w, nullptr);
    ChooseCard(customer_);
    ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
    TypeAndTab("Estimate");
    TypeAndTab(Number(income_));
    TypeAndTab("300");
    ClickButton(10);
    Settle();
    EXPECT_EQ(FindWindowSlot(kSalesWindowKind) >= 0, !billing);
    EXPECT_EQ(FindWindowSlot(kBillCustomerSlipsKind) >= 0, billing);
  }
  EXPECT_EQ(Documents().size(), 2u);
}

// Slips billed in the bill customer slips window reach the sales window as
// lines of the customer's time-billing invoice, whose memo tells it bills
// the customer's time; a second billing while that invoice is on screen
// adds to it.
TEST_F(SalesWindowTest, BilledSlipsBecomeLinesOfTheCustomersTimeBillingInvoice) {
  const std::vector<std::int32_t> slips = CustomerSlips({2, 3});
  const std::int32_t whole = slips[0];
  const std::int32_t part = slips[1];
  for (const auto& [slip, amount] : {std::pair{whole, 120.0}, std::pair{part, 90.0}}) {
    std::vector<SlipBillRow> rows = BillSlips_RebuildRows({slip}, {}, customer_);
    BillSlips_CommitBill(&rows[0], BillSlips_Facts(slip), amount, false);
    BillSlips_HandToSale(HandedSlipBilling{customer_, rows, {}});
    PostAppEvent(kOpenKindForValueQueue, kSalesWindowKind, 0);
    Settle();
  }
  ASSERT_GE(FindWindowSlot(kSalesWindowKind), 0);
  const SalePurchaseDocument& d = Shown(0);
  EXPECT_EQ(d.header.CardId, customer_);
  EXPECT_EQ(d.header.Layout, kLayoutTimeBilling);
  EXPECT_EQ(d.header.JournalMemoText, std::string("Time Billing; ") + Card_GetDisplayName(customer_).c_str());
  ASSERT_GE(d.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(d.lines[0].Quantity, 2);
  EXPECT_DOUBLE_EQ(d.lines[0].Amount, 120);
  EXPECT_DOUBLE_EQ(d.lines[1].Quantity, 1.5);
  EXPECT_DOUBLE_EQ(d.lines[1].Amount, 90);
  EXPECT_DOUBLE_EQ(d.header.Subtotal, 210);
  EXPECT_FALSE(BillSlips_HasHanded());
  const SalesWindow* w = dynamic_cast<SalesWindow*>(GetKindController(kSalesWindowKind));
  ASSERT_NE(w, nullptr);
  for (const auto& [row, hours] : {std::pair{0, "2.00"}, std::pair{1, "1.50"}}) {
    EXPECT_EQ(std::string(w->ShownText(4001 + row * kSalesColumns + kSalesColumnHours).c_str()), hours)
        << "hours show with two decimals, row " << row;
  }
}

// Only a time-billing sale shows the Bill Slips button, which opens the
// bill customer slips window for the sale's customer.
TEST_F(SalesWindowTest, ATimeBillingSalesBillSlipsButtonOpensTheCustomersSlips) {
  const auto shown = [this](std::int32_t id) {
    Focus();
    win::HWND button = FindChildWindowById(id, CurrentWindow);
    return button != nullptr && win::IsWindowVisible(button);
  };
  ASSERT_NE(Open(kSalesWindowKind), nullptr);
  EXPECT_FALSE(shown(8)) << "a service sale";
  EXPECT_TRUE(shown(9)) << "its expenses button";
  ClickButton(11);

  const std::vector<std::int32_t> slips = CustomerSlips({2});
  std::vector<SlipBillRow> rows = BillSlips_RebuildRows({slips[0]}, {}, customer_);
  BillSlips_CommitBill(&rows[0], BillSlips_Facts(slips[0]), 120, false);
  BillSlips_HandToSale(HandedSlipBilling{customer_, rows, {}});
  PostAppEvent(kOpenKindForValueQueue, kSalesWindowKind, 0);
  Settle();
  ASSERT_EQ(Shown(0).header.Layout, kLayoutTimeBilling);
  EXPECT_TRUE(shown(8));
  Focus();
  ClearAppEventQueues();
  ClickControl(FindChildWindowById(8, CurrentWindow));
  ASSERT_EQ(CountAppEvents(kOpenKindForValueQueue), 1);
  const AppEvent open = GetAppEvent(kOpenKindForValueQueue, 0);
  EXPECT_EQ(open.first, kBillCustomerSlipsKind);
  EXPECT_EQ(open.second, customer_);
}

// A new invoice for billed slips shows its customer at once, the edit
// waiting in the date; a summarised line's notes show one after another
// on its one-line row.
TEST_F(SalesWindowTest, BilledSlipsShowTheirCustomerAndEverySummarisedNote) {
  const std::vector<std::int32_t> slips = CustomerSlips({1, 1});
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t notes[] = {SetType2Text(1, kRecordTypeActivitySlip, slips[0], 0, "Survey"),
                                SetType2Text(1, kRecordTypeActivitySlip, slips[1], 0, "Report")};
  EndUpdate();
  timebillingtest::SetSlipValue<std::int32_t>(slips[0], activity_slip::kNotes, notes[0]);
  timebillingtest::SetSlipValue<std::int32_t>(slips[1], activity_slip::kNotes, notes[1]);
  std::vector<SlipBillRow> rows = BillSlips_RebuildRows(slips, {}, customer_);
  ASSERT_EQ(rows.size(), 2u);
  for (std::size_t i = 0; i < rows.size(); ++i) BillSlips_CommitBill(&rows[i], BillSlips_Facts(slips[i]), 60, false);
  SlipLineTextOptions options;
  options.summarise = true;
  options.describeByNotes = true;
  BillSlips_HandToSale(HandedSlipBilling{customer_, rows, options});
  PostAppEvent(kOpenKindForValueQueue, kSalesWindowKind, 0);
  Settle();
  kind_ = kSalesWindowKind;
  SalesWindow* w = dynamic_cast<SalesWindow*>(GetKindController(kSalesWindowKind));
  ASSERT_GE(FindWindowSlot(kSalesWindowKind), 0);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Shown(0).header.CardId, customer_);
  EXPECT_EQ(EditField(), kSalesDateField);
  EXPECT_EQ(std::string(w->ShownText(kSalesCardField).c_str()), Card_GetName(customer_).c_str());
  ASSERT_GE(Shown(0).lines.size(), 1u);
  EXPECT_EQ(Shown(0).lines[0].DescriptionText, "Survey\r\nReport") << "the line keeps its breaks";
  EXPECT_EQ(std::string(w->ShownText(4001 + kSalesColumnItemDescription).c_str()), "Survey Report");
}

// A quote whose freight is taxed keeps the freight's tax code when it is
// turned into an invoice, on the window and in the invoice recorded.
TEST_F(SalesWindowTest, AConvertedQuoteKeepsItsFreightTaxCode) {
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  w->ChooseStage(kStageQuote);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Estimate");
  TypeAndTab(Number(income_));
  TypeAndTab("300");
  ASSERT_TRUE(w->BeginEditField(kSalesFreightField));
  TypeAndTab("20");
  if (Shown(0).header.FreightTaxCodeId != gst_) w->ToggleFreightTaxable();
  ASSERT_EQ(Shown(0).header.FreightTaxCodeId, gst_);
  EXPECT_DOUBLE_EQ(Shown(0).header.TaxTotal, 32);
  ClickButton(60);
  ASSERT_EQ(Documents().size(), 1u);
  const std::int32_t quote = Documents()[0];
  EXPECT_EQ(GetField<std::int32_t>(UseRecordAtLeast(kRecordTypeDocument, quote, sale::kSize), sale::kFreightTaxCode),
            gst_);
  ReleaseRecord(kRecordTypeDocument, quote);
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);

  SalesWindow_HandConversion(0, kStageInvoice);
  w = OpenStored(kSalesWindowKind, quote);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(SalesWindow_State(0).stage, kStageInvoice);
  EXPECT_EQ(Shown(0).header.FreightTaxCodeId, gst_) << "on the window";
  EXPECT_EQ(Shown(0).header.TaxCodeId, gst_);
  EXPECT_DOUBLE_EQ(Shown(0).header.TaxTotal, 32);
  Alerts().clear();
  ClickButton(10);
  EXPECT_TRUE(Alerts().empty());
  ASSERT_EQ(Documents().size(), 1u);
  const std::int32_t invoice = Documents()[0];
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, invoice, sale::kSize);
  EXPECT_EQ(GetField<std::int16_t>(r, sale::kStatus), kStatusOpen);
  EXPECT_EQ(GetField<std::int32_t>(r, sale::kFreightTaxCode), gst_) << "in the invoice";
  EXPECT_DOUBLE_EQ(GetField<double>(r, sale::kTaxTotal), 32);
  ReleaseRecord(kRecordTypeDocument, invoice);
}

// A quote of untaxed lines reads back without a tax code of its own: turned
// into an invoice it takes its customer's code again, so a line marked
// taxable there is taxed.
TEST_F(SalesWindowTest, AConvertedQuoteOfUntaxedLinesTaxesALineMarkedTaxable) {
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  w->ChooseStage(kStageQuote);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Estimate");
  TypeAndTab(Number(income_));
  TypeAndTab("300");
  ASSERT_TRUE(w->EditCell(0, kSalesColumnAmount));
  w->ToggleLineTaxable(0);
  ASSERT_EQ(Shown(0).lines[0].TaxCodeId, kTaxCodeNotTaxable);
  EXPECT_EQ(Shown(0).header.TaxCodeId, gst_);
  ClickButton(60);
  ASSERT_EQ(Documents().size(), 1u);
  const std::int32_t quote = Documents()[0];
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);

  SalesWindow_HandConversion(0, kStageInvoice);
  w = OpenStored(kSalesWindowKind, quote);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(SalesWindow_State(0).stage, kStageInvoice);
  EXPECT_EQ(Shown(0).header.TaxCodeId, gst_) << "the customer's code, not none";
  ASSERT_TRUE(w->EditCell(0, kSalesColumnAmount));
  w->ToggleLineTaxable(0);
  EXPECT_EQ(Shown(0).lines[0].TaxCodeId, gst_);
  EXPECT_DOUBLE_EQ(Shown(0).header.TaxTotal, 30);
}

TEST_F(SalesWindowTest, EachLayoutOffersItsOwnColumns) {
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  struct Case {
    std::int32_t layout;
    std::int32_t firstColumn;
  } cases[] = {{kLayoutProfessional, kSalesColumnDate}, {kLayoutItem, kSalesColumnQuantity},
               {kLayoutMiscellaneous, kSalesColumnDescription}, {kLayoutService, kSalesColumnDescription}};
  for (const Case& c : cases) {
    w->ChooseLayout(c.layout);
    EXPECT_EQ(SalesWindow_State(0).layout, c.layout);
    EXPECT_TRUE(w->EditCell(0, c.firstColumn)) << c.layout;
    EXPECT_FALSE(w->EditCell(0, kSalesColumnAmount)) << "an amount waits for its account or item";
  }
  w->ChooseLayout(kLayoutMiscellaneous);
  EXPECT_DOUBLE_EQ(Shown(0).header.Freight, 0);
  EXPECT_EQ(Shown(0).header.FreightTaxCodeId, kTaxCodeNone) << "no freight here";
  EXPECT_TRUE(Shown(0).header.ShipToText.empty()) << "nor an address to ship to";
  w->ChooseLayout(kLayoutService);
  EXPECT_EQ(Shown(0).header.ShipToText, "Acme Stores");
}

// Every column title of every layout fits over its column on both sides,
// in the font the window draws them in ("Backorder" was cut to
// "3ackorder" over a column 60 units wide).
TEST_F(SalesWindowTest, EveryColumnTitleFitsOverItsColumn) {
  for (const std::int32_t kind : {kSalesWindowKind, kPurchasesWindowKind}) {
    const std::int32_t side = SalesWindow_SideOfKind(kind);
    SalesWindow* w = Open(kind);
    ASSERT_NE(w, nullptr);
    ChooseCard(side == 0 ? customer_ : vendor_);
    SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
    for (const std::int32_t layout : {kLayoutService, kLayoutItem, kLayoutProfessional, kLayoutMiscellaneous}) {
      for (std::int32_t column = 0; column < kSalesColumns; ++column) {
        bool shown = false;
        for (std::int32_t stage = kStageQuote; stage <= kStageReceiveItems; ++stage) {
          shown = shown || SalesColumn_InLayout(column, side, layout, stage, true);
        }
        const std::int32_t cell = FindFieldIndexById(kGridFirstCellId + column, CurrentWindow);
        if (!shown || cell < 0) continue;
        const gdi::RECT rect = CurrentSlot()->fields[cell].rect;
        const sys::CString title = SalesColumn_Title(column, side, layout);
        EXPECT_LE(TextWidth(title.c_str(), false), rect.right - rect.left - 6)
            << title.c_str() << " (side " << side << ", layout " << layout << ")";
      }
    }
    w->Cancel();
    Settle();
  }
}

// The paid field's caption says what it shows: "Paid Today" what a new
// sale or purchase is paid with, "Amount Paid" what has been applied to a
// stored one (a closed invoice showed its payments as paid today); a
// quote has neither.
TEST_F(SalesWindowTest, ThePaidFieldIsCaptionedByWhatItShows) {
  const auto shown = [](std::int32_t label) {
    const std::int32_t i = FindItemIndexById(label, CurrentWindow);
    return i >= 0 && (CurrentSlot()->items[i].flags & kItemShown) != 0;
  };
  constexpr std::int32_t kPaidToday = 13, kAmountPaid = 77;
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  EXPECT_TRUE(shown(kPaidToday));
  EXPECT_FALSE(shown(kAmountPaid));
  EXPECT_STREQ(GetIndString(SalesWindow_TextList(0), kAmountPaid).c_str(), "Amount Paid:");
  w->ChooseStage(kStageQuote);
  EXPECT_FALSE(shown(kPaidToday) || shown(kAmountPaid)) << "a quote is not paid";
  w->ChooseStage(kStageInvoice);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Consulting");
  TypeAndTab(Number(income_));
  TypeAndTab("100");
  ClickButton(10);
  ASSERT_EQ(Documents().size(), 1u);
  w = OpenStored(kSalesWindowKind, Documents()[0]);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(shown(kPaidToday));
  EXPECT_TRUE(shown(kAmountPaid)) << "a stored invoice shows what was applied to it";
}

// The ship-to box shows its address from the top, a line for each line,
// as it is typed (its one line was drawn in the middle of the box, the
// first line left blank).
TEST_F(SalesWindowTest, TheShipToBoxShowsTheAddressFromItsTop) {
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription)) << "the ship-to box is drawn, not edited";
  Shown(0).header.ShipToText = "Acme Stores\r\n12 Main Street";
  const AppWindowSlot& slot = *CurrentSlot();
  win::InvalidateRect(slot.hwnd, nullptr, 1);
  window_test::PumpAsMainLoop();
  const gdi::RECT box = GetFieldRectById(kSalesShipToField, CurrentWindow);
  const auto inked = [&slot, &box](int top, int bottom) {
    const std::uint32_t blank = win::headless::GetWindowPixel(slot.hwnd, {box.right - 2, box.bottom - 2});
    for (int y = top; y < bottom; ++y) {
      for (int x = box.left + 1; x < box.right - 1; ++x) {
        if (win::headless::GetWindowPixel(slot.hwnd, {x, y}) != blank) return true;
      }
    }
    return false;
  };
  const int third = (box.bottom - box.top) / 3;
  EXPECT_TRUE(inked(box.top + 1, box.top + third)) << "the first line at the top";
  EXPECT_TRUE(inked(box.top + third, box.top + 2 * third)) << "the second under it";
}

struct NumberCase {
  const char* typed;
  const char* stored;
};

// The number kept is the number checked: at most 8 characters, digits
// zero-padded to 8.
TEST_F(SalesWindowTest, TheNumberFieldKeepsEightCharacters) {
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  const NumberCase cases[] = {{"42", "00000042"}, {"123456789", "12345678"}, {"A-77", "A-77"}, {"00000001", "00000001"}};
  for (const NumberCase& c : cases) {
    ASSERT_TRUE(w->BeginEditField(kSalesNumberField));
    TypeAndTab(c.typed);
    EXPECT_STREQ(Shown(0).header.DocumentNumber, c.stored) << c.typed;
  }
}

// With the sales' duplicate-number check on, a number typed that a stored
// sale already carries is asked about when recording: the second answer
// records nothing and keeps the sale in the window, the first records it.
TEST_F(SalesWindowTest, ATypedNumberAnotherSaleCarriesIsAskedAboutWhenRecorded) {
  constexpr std::int16_t kSalesDuplicates = 751, kSalesCheckMode = 927, kDuplicateAlert = 631;
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kSalesDuplicates, 1);
  SetPreferenceValue(kSalesCheckMode, 0);
  EndUpdate();
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  const auto typeSale = [this, w]() {
    ChooseCard(customer_);
    ASSERT_TRUE(w->BeginEditField(kSalesNumberField));
    TypeAndTab("7");
    ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
    TypeAndTab("Repairs");
    TypeAndTab(Number(income_));
    TypeAndTab("40");
  };
  typeSale();
  ClickButton(10);
  ASSERT_EQ(Documents().size(), 1u);
  typeSale();
  for (const std::int16_t answer : {2, 1}) {
    SCOPED_TRACE(answer);
    AlertAnswers()[kDuplicateAlert] = answer;
    Alerts().clear();
    ProgramFailureFlag = 0;
    ClickButton(10);
    EXPECT_EQ(std::count(Alerts().begin(), Alerts().end(), kDuplicateAlert), 1) << "asked once";
    EXPECT_EQ(Documents().size(), answer == 2 ? 1u : 2u);
  }
  AlertAnswers().clear();
}

TEST_F(SalesWindowTest, ACustomerOnHoldIsRefusedWhenChosen) {
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, customer_, card::kSize);
  PutField<std::uint32_t>(r, card::kFlags, GetField<std::uint32_t>(r, card::kFlags) | kFlagCreditHold);
  ReleaseRecord(kRecordTypeCard, customer_);
  EndUpdate();
  ASSERT_NE(Open(kSalesWindowKind), nullptr);
  ChooseCard(customer_);
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Shown(0).header.CardId, 0);
  EXPECT_EQ(EditField(), kSalesCardField) << "the card field stays open";
}

TEST_F(SalesWindowTest, ACardBringsItsLayoutAndASaleRefusesTaxCodesItCannotTake) {
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, customer_, card::kSize);
  PutField<std::int16_t>(r, card::kLayout, kLayoutProfessional);
  ReleaseRecord(kRecordTypeCard, customer_);
  const std::int32_t duty = CreateTaxCode("DTY", 9);
  EndUpdate();
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  EXPECT_EQ(SalesWindow_State(0).layout, kLayoutProfessional);
  ASSERT_TRUE(w->BeginEditField(kSalesTaxCodeField));
  TypeAndTab("DTY");
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_NE(Shown(0).header.TaxCodeId, duty);
  EXPECT_EQ(EditField(), kSalesTaxCodeField) << "the tax code stays open";
}

// More lines than rows shown: Tab from the last shown row scrolls on.
TEST_F(SalesWindowTest, TypingGoesOnPastTheLastRowShown) {
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  for (int i = 1; i <= 12; ++i) {
    TypeAndTab("Line " + std::to_string(i));
    TypeAndTab(Number(income_));
    TypeAndTab(std::to_string(i));
    TypeAndTab("");  // job
  }
  ASSERT_EQ(Shown(0).lines.size(), 13u);
  EXPECT_EQ(Shown(0).lines[11].DescriptionText, "Line 12");
  EXPECT_DOUBLE_EQ(Shown(0).header.Subtotal, 78);
}

// Amounts entered with their tax: turning it on shows the same line with
// its tax, and an amount typed then carries its tax inside it.
TEST_F(SalesWindowTest, TaxInclusiveEntryShowsTheOtherFiguresAndTakesTaxOutOfTypedAmounts) {
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Repairs");
  TypeAndTab(Number(income_));
  TypeAndTab("100");
  ClickButton(12);
  EXPECT_EQ(Shown(0).header.TaxInclusive, 1);
  EXPECT_EQ(std::string(w->ShownText(4001 + kSalesColumnAmount).c_str()), FormatCurrency(110, 2, 1).c_str());
  EXPECT_DOUBLE_EQ(Shown(0).lines[0].Amount, 100) << "nothing stored changes";
  ASSERT_TRUE(w->EditCell(0, kSalesColumnAmount));
  TypeAndTab("220");
  EXPECT_DOUBLE_EQ(Shown(0).lines[0].Amount, 200);
  EXPECT_DOUBLE_EQ(Shown(0).header.TaxTotal, 20);
  EXPECT_DOUBLE_EQ(Shown(0).header.BalanceDue, 220);
  ClickButton(10);
  EXPECT_TRUE(Alerts().empty());
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Journal().at(income_), -20000);
  EXPECT_EQ(Journal().at(receivables_), 22000);
}

// The card brings the way its forms are delivered; the delivery pop-up
// changes it for the transaction, the to-be-printed box following, and the
// recorded transaction keeps the choice the forms batch lists it by. A
// choice outside the list changes nothing.
TEST_F(SalesWindowTest, TheDeliveryPopupChoosesHowTheFormGoes) {
  ASSERT_TRUE(BeginUpdate());
  PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeCard, customer_, card::kRecordLength), card::kDelivery, 1);
  MarkRecordChanged(kRecordTypeCard * 525, customer_);
  ReleaseRecord(kRecordTypeCard, customer_);
  EndUpdate();
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  EXPECT_EQ(Shown(0).header.CardOptionWord, 1) << "the card's way";
  EXPECT_EQ(std::string(w->ShownText(kSalesDeliveryPopupField).c_str()), GetIndString(1728, 2).c_str());
  win::HWND box = FindChildWindowById(15, CurrentWindow);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(win::SendMessage(box, win::BM_GETCHECK, 0, 0), 0);
  w->ChooseDelivery(2);
  EXPECT_EQ(win::SendMessage(box, win::BM_GETCHECK, 0, 0), 1) << "printed and e-mailed is printed";
  w->ChooseDelivery(4);
  w->ChooseDelivery(-1);
  EXPECT_EQ(Shown(0).header.CardOptionWord, 2);
  TypeLine(w, "Repairs", income_, "100");
  ClickButton(10);
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(GetField<std::int16_t>(UseRecord(kRecordTypeDocument, Documents()[0]), sale::kCardOptionWord), 2);
  ReleaseRecord(kRecordTypeDocument, Documents()[0]);
}

// The send-to actions go to the recorded transaction: a new one with
// nothing typed has nothing to send (said, nothing sent); a typed one is
// recorded first when the user agrees, and nothing is recorded or sent when
// he does not; a stored one unchanged goes as it is, unasked.
TEST_F(SalesWindowTest, SendToSendsTheTransactionOnceItIsRecorded) {
  static std::vector<std::pair<std::int32_t, std::int32_t>> sent;
  sent.clear();
  PrintMenuServices services;
  services.sendDocumentBy = [](std::int32_t action, std::int32_t record) { sent.emplace_back(action, record); };
  SetPrintMenuServices(services);
  for (const std::int32_t kind : {kSalesWindowKind, kPurchasesWindowKind}) {
    SCOPED_TRACE(kind);
    sent.clear();
    Alerts().clear();
    SalesWindow* w = Open(kind);
    ASSERT_NE(w, nullptr);
    w->SendBy(kSendDocumentByMail);
    EXPECT_EQ(Alerts().size(), 1u) << "nothing to send yet";
    EXPECT_TRUE(sent.empty());
    const std::size_t before = Documents().size();
    ChooseCard(kind == kSalesWindowKind ? customer_ : vendor_);
    TypeLine(w, "Repairs", kind == kSalesWindowKind ? income_ : expense_, "100");
    EXPECT_TRUE(win::headless::SaveWindowPNG(
        AppWindows[CurrentWindow].hwnd,
        window_test::PicturePath(kind == kSalesWindowKind ? "sales_send_to.png" : "purchases_send_to.png").c_str()));
    AlertAnswers()[kQuestionAlert] = 2;
    w->SendBy(kSendDocumentAsPdf);
    EXPECT_EQ(Documents().size(), before) << "not recorded when the user says no";
    EXPECT_TRUE(sent.empty());
    AlertAnswers().clear();
    w->SendBy(kSendDocumentAsPdf);
    ASSERT_EQ(Documents().size(), before + 1);
    const std::int32_t recorded = Documents().back();
    EXPECT_EQ(sent, (std::vector<std::pair<std::int32_t, std::int32_t>>{{kSendDocumentAsPdf, recorded}}));
    Alerts().clear();
    w = OpenStored(kind, recorded);
    ASSERT_NE(w, nullptr);
    w->SendBy(kSendDocumentToPrinter);
    EXPECT_TRUE(Alerts().empty()) << "a stored transaction is sent unasked";
    EXPECT_EQ(sent.back(), std::make_pair(kSendDocumentToPrinter, recorded));
    EXPECT_EQ(Documents().size(), before + 1);
    ClickButton(11);
  }
  SetPrintMenuServices(PrintMenuServices{});
}

// A print, preview or form chosen from the window's print pop-up acts on
// its transaction as Send To does: a new one with nothing typed has
// nothing to print (said), a typed one is recorded first and printed as
// recorded (before, a typed new sale printed nothing, silently), a stored
// one unchanged goes as it is, unasked.
TEST_F(SalesWindowTest, APrintChosenFromTheWindowRecordsANewTransactionFirst) {
  for (const std::int32_t kind : {kSalesWindowKind, kPurchasesWindowKind}) {
    SCOPED_TRACE(kind);
    Alerts().clear();
    SalesWindow* w = Open(kind);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(SalesWindow_RecordBeforeAction(kind, kSendDocumentToPrinter), 0);
    EXPECT_EQ(Alerts().size(), 1u) << "nothing to print yet";
    const std::size_t before = Documents().size();
    ChooseCard(kind == kSalesWindowKind ? customer_ : vendor_);
    TypeLine(w, "Repairs", kind == kSalesWindowKind ? income_ : expense_, "100");
    const std::int32_t printed = SalesWindow_RecordBeforeAction(kind, kSendDocumentToPrinter);
    ASSERT_EQ(Documents().size(), before + 1) << "recorded before it prints";
    EXPECT_EQ(printed, Documents().back());
    Alerts().clear();
    w = OpenStored(kind, printed);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(SalesWindow_RecordBeforeAction(kind, kSendDocumentToPrinter), printed);
    EXPECT_TRUE(Alerts().empty()) << "a stored transaction prints unasked";
    EXPECT_EQ(Documents().size(), before + 1);
    ClickButton(11);
  }
}

// The To Be Printed box shows and turns over the document's delivery
// status: ticked for a new sale, and a sale recorded with it cleared is
// stored as needing no print, its e-mailing kept.
TEST_F(SalesWindowTest, ToBePrintedBoxTurnsTheDeliveryStatusOver) {
  struct Case {
    std::int32_t before, after;
    bool ticked;
  };
  const Case cases[] = {{0, 3, true}, {3, 0, false}, {2, 1, true}, {1, 2, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(SalesWindow_IsToBePrinted(c.before), c.ticked) << c.before;
    EXPECT_EQ(SalesWindow_TogglePrinting(c.before), c.after) << c.before;
  }
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  win::HWND box = FindChildWindowById(15, CurrentWindow);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(win::SendMessage(box, win::BM_GETCHECK, 0, 0), 1);
  ChooseCard(customer_);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Repairs");
  TypeAndTab(Number(income_));
  TypeAndTab("100");
  ClickButton(15);
  EXPECT_EQ(Shown(0).header.CardOptionWord, 3);
  EXPECT_EQ(win::SendMessage(box, win::BM_GETCHECK, 0, 0), 0);
  ClickButton(10);
  ASSERT_EQ(Documents().size(), 1u);
  std::int16_t stored = 0;
  std::memcpy(&stored, UseRecord(kRecordTypeDocument, Documents()[0]) + sale::kCardOptionWord, 2);
  ReleaseRecord(kRecordTypeDocument, Documents()[0]);
  EXPECT_EQ(stored, 3);
}

}  // namespace

TEST_F(SalesWindowTest, AnItemInvoiceTypedInTheWindowMovesStockAndCostOfSales) {
  const std::int32_t item = MakeStockItem();
  RecordItemDocument(kPurchasesWindowKind, item, "10", "5");
  EXPECT_TRUE(Alerts().empty());
  EXPECT_DOUBLE_EQ(OnHand(item), 10);
  RecordItemDocument(kSalesWindowKind, item, "4", "12");
  EXPECT_TRUE(Alerts().empty());
  ASSERT_EQ(Documents().size(), 2u);
  EXPECT_DOUBLE_EQ(OnHand(item), 6);
  const std::map<std::int32_t, long> j = Journal();
  EXPECT_EQ(j.at(costOfSales_), 2000) << "4 at the average cost of 5";
  EXPECT_EQ(j.at(stockAsset_), 5000 - 2000);
  EXPECT_EQ(j.at(income_), -4800);

  // Selling more than is in stock is refused by the inventory projection
  // before recording: nothing is written and every line stays.
  const std::int32_t counter = GetSalePurchaseCounter(0);
  Alerts().clear();
  SalesWindow* w = Open(kSalesWindowKind);
  ChooseCard(customer_);
  TypeItemLine(w, 0, "7", item, "12");
  ClickButton(10);
  EXPECT_EQ(Documents().size(), 2u);
  EXPECT_EQ(GetSalePurchaseCounter(0), counter) << "no number is used";
  EXPECT_DOUBLE_EQ(OnHand(item), 6);
  ASSERT_FALSE(Shown(0).lines.empty());
  EXPECT_EQ(Shown(0).lines[0].ItemId, item);
  EXPECT_DOUBLE_EQ(Shown(0).lines[0].Quantity, 7);
}

TEST_F(SalesWindowTest, AStoredSaleChangesAndIsDeletedOnlyWhereChangesAreAllowed) {
  const std::int32_t item = MakeStockItem();
  RecordItemDocument(kPurchasesWindowKind, item, "10", "5");
  RecordItemDocument(kSalesWindowKind, item, "4", "12");
  ASSERT_EQ(Documents().size(), 2u);
  const std::int32_t sale = Documents()[1];
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);

  SetPreferenceFlag(kPrefTransactionsChangeable, 0);
  SalesWindow* w = OpenStored(kSalesWindowKind, sale);
  EXPECT_EQ(SalesWindow_State(0).recordMode, kRecordModeFixed);
  // Shown only: no cell of the line takes the editor (the grid has no item
  // marker or location arrow cells that would stay enabled).
  for (std::int32_t column = 0; column < kSalesColumns; ++column) {
    EXPECT_FALSE(w->EditCell(0, column)) << "column " << column;
  }
  EXPECT_FALSE(w->DeleteShown());
  EXPECT_EQ(Documents().size(), 2u);
  w->Cancel();
  Settle();

  SetPreferenceFlag(kPrefTransactionsChangeable, 1);
  w = OpenStored(kSalesWindowKind, sale);
  ASSERT_EQ(SalesWindow_State(0).recordMode, kRecordModeChangeable);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnQuantity));
  TypeAndTab("3");
  Alerts().clear();
  ClickButton(10);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_EQ(Documents(), (std::vector<std::int32_t>{Documents()[0], sale})) << "recorded over itself";
  EXPECT_DOUBLE_EQ(OnHand(item), 7);
  EXPECT_EQ(Journal().at(costOfSales_), 1500);
  EXPECT_EQ(Journal().at(income_), -3600);
  EXPECT_LT(FindWindowSlot(kSalesWindowKind), 0) << "the window closes";

  w = OpenStored(kSalesWindowKind, sale);
  EXPECT_DOUBLE_EQ(Shown(0).lines[0].Quantity, 3);
  EXPECT_TRUE(w->DeleteShown());
  Settle();
  EXPECT_EQ(Documents().size(), 1u);
  EXPECT_DOUBLE_EQ(OnHand(item), 10);
  EXPECT_EQ(Journal()[costOfSales_], 0);
  EXPECT_EQ(Journal()[income_], 0);
}

enum class Spoil { kItemNoLongerSold, kItemWithoutAccounts, kAccountNowHeader, kReceivablesOnALine, kItemShort };

struct RefusalCase {
  const char* what;
  Spoil spoil;
  std::int32_t cellAtFault;  // the column the editor goes to, -1 when none
};

// Every refusal of the checks before recording says why in the window, or
// opens the window that deals with it; nothing is recorded.
TEST_F(SalesWindowTest, EveryRefusalBeforeRecordingIsShown) {
  const RefusalCase cases[] = {
      {"an item no longer sold", Spoil::kItemNoLongerSold, kSalesColumnItem},
      {"an item sold without accounts", Spoil::kItemWithoutAccounts, -1},
      {"an account that became a header", Spoil::kAccountNowHeader, kSalesColumnAccount},
      {"the receivables account on a line", Spoil::kReceivablesOnALine, kSalesColumnAccount},
      {"an item short", Spoil::kItemShort, -1},
  };
  const std::int32_t stock = MakeStockItem();
  for (const RefusalCase& c : cases) {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    ClearAppEventQueues();
    SalesWindow_State(0) = SalesWindowState{};
    SalesWindow* w = Open(kSalesWindowKind);
    ASSERT_NE(w, nullptr) << c.what;
    ChooseCard(customer_);
    std::int32_t item = stock;
    if (c.spoil == Spoil::kItemWithoutAccounts) {
      ASSERT_TRUE(BeginUpdate());
      NewRecord(kRecordTypeItem, kKindItemRecord, &item);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
      std::snprintf(reinterpret_cast<char*>(r + item::kNumber), item::kTextLength, "%s", "S-1");
      PutField<std::int16_t>(r, item::kSold, 1);
      MarkRecordChanged(item::kFieldWhole, item);
      ReleaseRecord(kRecordTypeItem, item);
      EndUpdate();
    }
    if (c.spoil == Spoil::kAccountNowHeader || c.spoil == Spoil::kReceivablesOnALine) {
      w->ChooseLayout(kLayoutService);
      ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
      TypeAndTab("Repairs");
      TypeAndTab(Number(c.spoil == Spoil::kReceivablesOnALine ? receivables_ : income_));
      TypeAndTab("40");
    } else if (c.spoil == Spoil::kItemWithoutAccounts) {
      ASSERT_TRUE(w->EditCell(0, kSalesColumnQuantity));
      TypeAndTab("1");
      ASSERT_TRUE(w->EditCell(0, kSalesColumnItem));
      SetHandedLookupRecord(item);
      TypeAndTab("S-1");
      ASSERT_TRUE(w->EditCell(0, kSalesColumnPrice));
      TypeAndTab("12");
      ASSERT_EQ(Shown(0).lines[0].ItemId, item) << c.what;
    } else {
      TypeItemLine(w, 0, "1", item, "12");
    }
    ASSERT_TRUE(BeginUpdate());
    if (c.spoil == Spoil::kItemNoLongerSold) {
      PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeItem, item, item::kSize), item::kSold, 0);
      ReleaseRecord(kRecordTypeItem, item);
    }
    if (c.spoil == Spoil::kAccountNowHeader) {
      PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeAccount, income_, account::kSize), account::kHeader, 1);
      ReleaseRecord(kRecordTypeAccount, income_);
    }
    EndUpdate();
    Alerts().clear();
    ClickButton(10);
    EXPECT_TRUE(Documents().empty()) << c.what;
    const bool shortageOpen = FindWindowSlot(kStockShortageKind) >= 0;
    EXPECT_TRUE(!Alerts().empty() || shortageOpen) << c.what << ": the refusal is shown";
    EXPECT_EQ(shortageOpen, c.spoil == Spoil::kItemShort) << c.what;
    if (c.cellAtFault >= 0) {
      EXPECT_EQ(EditField(), 4001 + c.cellAtFault) << c.what;
    }
    ASSERT_TRUE(BeginUpdate());
    PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeItem, stock, item::kSize), item::kSold, 1);
    ReleaseRecord(kRecordTypeItem, stock);
    PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeAccount, income_, account::kSize), account::kHeader, 0);
    ReleaseRecord(kRecordTypeAccount, income_);
    EndUpdate();
  }
}

// An invoice line's back order is recorded as an order of its own that
// shares the invoice's set id; an invoice of back orders only is that
// order itself.
TEST_F(SalesWindowTest, BackOrdersOfAnInvoiceAreRecordedAsAnOrderOfTheSameSet) {
  const std::int32_t item = MakeStockItem();
  RecordItemDocument(kPurchasesWindowKind, item, "10", "5");
  ASSERT_EQ(Documents().size(), 1u);
  SalesWindow* w = Open(kSalesWindowKind);
  ChooseCard(customer_);
  TypeItemLine(w, 0, "3", item, "12");
  ASSERT_TRUE(w->EditCell(0, kSalesColumnSecondQuantity));
  TypeAndTab("2");
  TypeItemLine(w, 1, "0", item, "12");
  ASSERT_TRUE(w->EditCell(1, kSalesColumnSecondQuantity));
  TypeAndTab("5");
  Alerts().clear();
  ClickButton(10);
  EXPECT_TRUE(Alerts().empty());
  ASSERT_EQ(Documents().size(), 3u);
  SalePurchaseDocument invoice, order;
  ASSERT_TRUE(SalePurchase_LoadDocument(Documents()[1], &invoice, nullptr));
  ASSERT_TRUE(SalePurchase_LoadDocument(Documents()[2], &order, nullptr));
  if (invoice.header.Uninvoiced != 0) std::swap(invoice, order);
  EXPECT_EQ(invoice.header.Uninvoiced, 0);
  EXPECT_EQ(order.header.Uninvoiced, 1);
  EXPECT_EQ(order.header.Status, kStatusOrder);
  EXPECT_EQ(order.header.SetId, invoice.header.SetId) << "one set";
  ASSERT_EQ(invoice.lines.size(), 1u) << "the fully back-ordered line leaves the invoice";
  EXPECT_DOUBLE_EQ(invoice.lines[0].Quantity, 3);
  ASSERT_EQ(order.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(order.lines[0].Quantity, 2);
  EXPECT_DOUBLE_EQ(order.lines[1].Quantity, 5);
  EXPECT_DOUBLE_EQ(order.header.Subtotal, 84);
  EXPECT_DOUBLE_EQ(OnHand(item), 7) << "only the invoice moves stock";
  EXPECT_STRNE(order.header.DocumentNumber, invoice.header.DocumentNumber);

  w = Open(kSalesWindowKind);
  ChooseCard(customer_);
  TypeItemLine(w, 0, "0", item, "12");
  ASSERT_TRUE(w->EditCell(0, kSalesColumnSecondQuantity));
  TypeAndTab("4");
  ClickButton(10);
  ASSERT_EQ(Documents().size(), 4u) << "no separate order";
  SalePurchaseDocument backOrdered;
  ASSERT_TRUE(SalePurchase_LoadDocument(Documents()[3], &backOrdered, nullptr));
  EXPECT_EQ(backOrdered.header.Status, kStatusOrder);
  ASSERT_EQ(backOrdered.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(backOrdered.lines[0].Quantity, 4);
  EXPECT_DOUBLE_EQ(OnHand(item), 7);
}

struct ReceiptCase {
  const char* what;
  const char* ordered;
  const char* received;
  std::int16_t receiptCode;
  double storedReceived;  // as stored, with the purchase's sign
  ItemQuantities after;
};

// A new purchase typed in the purchases window to receive items stores the
// quantity received on its line and brings it into stock; what is still
// to come stays on order.
TEST_F(SalesWindowTest, ItemsReceivedInThePurchasesWindowAreStoredAndMoveStock) {
  const std::int32_t item = MakeStockItem();
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(14, Make(1, 2150, false));  // items received but not yet billed
  EndUpdate();
  const ReceiptCase cases[] = {
      {"part of the order received", "8", "5", 2, -5, {5, 3}},
      {"the whole order received", "4", "4", 3, -4, {9, 3}},
      {"one unit of one ordered", "1", "1", 3, -1, {10, 3}},
  };
  for (const ReceiptCase& c : cases) {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    SalesWindow_SetRequestedStage(1, kStageReceiveItems);
    SalesWindow* w = Open(kPurchasesWindowKind);
    ASSERT_NE(w, nullptr);
    ChooseCard(vendor_);
    ASSERT_EQ(SalesWindow_State(1).stage, kStageReceiveItems) << c.what;
    TypeItemLine(w, 0, c.ordered, item, "5");
    ASSERT_TRUE(w->EditCell(0, kSalesColumnSecondQuantity)) << c.what;
    TypeAndTab(c.received);
    Alerts().clear();
    ClickButton(10);
    EXPECT_TRUE(Alerts().empty()) << c.what << ::testing::PrintToString(Alerts());
    ASSERT_FALSE(Documents().empty());
    SalePurchaseDocument stored;
    ASSERT_TRUE(SalePurchase_LoadDocument(Documents().back(), &stored, nullptr)) << c.what;
    EXPECT_EQ(stored.header.Status, kStatusOrder) << c.what;
    EXPECT_EQ(stored.header.ReceiptCode, c.receiptCode) << c.what;
    ASSERT_EQ(stored.lines.size(), 1u) << c.what;
    EXPECT_DOUBLE_EQ(stored.lines[0].PreviouslyReceived, c.storedReceived) << c.what;
    EXPECT_EQ(Quantities(item), c.after) << c.what;
  }
}

struct OverReceiptCase {
  const char* what;
  std::int16_t button;
  std::vector<double> orderLines;  // quantity and received of each stored line, with the purchase's sign
  std::vector<double> excessLines;  // the same for the purchase of the excess; empty when none is made
  double orderSubtotal;
  ItemQuantities after;
};

// Receiving more than a stored order asks: the order rises to what came,
// or keeps its quantities and the excess becomes a purchase of its own
// under the next number; cancelling records nothing and keeps the lines.
TEST_F(SalesWindowTest, ReceivingMoreThanAStoredOrderAsksWhatToDoWithTheExcess) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(14, Make(1, 2150, false));  // items received but not yet billed
  EndUpdate();
  const OverReceiptCase cases[] = {
      {"raise the order", 1, {-6, -6}, {}, -30, {6, 0}},
      {"record the excess apart", 3, {-4, -4}, {-2, -2}, -20, {6, 0}},
      {"cancel", 2, {-4, 0}, {}, -20, {0, 4}},
  };
  for (const OverReceiptCase& c : cases) {
    SCOPED_TRACE(c.what);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    const std::int32_t item = MakeStockItem();
    const std::vector<std::int32_t> before = Documents();
    const long stockBefore = Journal()[stockAsset_];
    SalesWindow* w = Open(kPurchasesWindowKind);
    ChooseCard(vendor_);
    w->ChooseStage(kStageOrder);
    TypeItemLine(w, 0, "4", item, "5");
    ClickButton(10);
    ASSERT_EQ(Documents().size(), before.size() + 1);
    const std::int32_t order = Documents().back();
    const std::int32_t counter = GetSalePurchaseCounter(1);
    ASSERT_EQ(Quantities(item), (ItemQuantities{0, 4}));

    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    w = OpenStored(kPurchasesWindowKind, order);
    ASSERT_EQ(SalesWindow_State(1).recordMode, kRecordModeStoredOrder);
    w->ChooseStage(kStageReceiveItems);
    ASSERT_TRUE(w->EditCell(0, kSalesColumnSecondQuantity));
    TypeAndTab("6");
    Alerts().clear();
    AlertAnswers()[9630] = c.button;
    ClickButton(10);
    EXPECT_EQ(Alerts(), std::vector<std::int16_t>{9630});
    SalePurchaseDocument stored;
    ASSERT_TRUE(SalePurchase_LoadDocument(order, &stored, nullptr));
    ASSERT_EQ(stored.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(stored.lines[0].Quantity, c.orderLines[0]);
    EXPECT_DOUBLE_EQ(stored.lines[0].PreviouslyReceived, c.orderLines[1]);
    EXPECT_DOUBLE_EQ(stored.header.Subtotal, c.orderSubtotal);
    ASSERT_EQ(Documents().size(), before.size() + (c.excessLines.empty() ? 1 : 2));
    if (!c.excessLines.empty()) {
      SalePurchaseDocument excess;
      ASSERT_TRUE(SalePurchase_LoadDocument(Documents().back(), &excess, nullptr));
      EXPECT_EQ(excess.header.Status, kStatusOrder);
      EXPECT_EQ(excess.header.ReceiptCode, 3) << "received in full";
      ASSERT_EQ(excess.lines.size(), 1u);
      EXPECT_DOUBLE_EQ(excess.lines[0].Quantity, c.excessLines[0]);
      EXPECT_DOUBLE_EQ(excess.lines[0].PreviouslyReceived, c.excessLines[1]);
      EXPECT_DOUBLE_EQ(excess.header.Subtotal, -10);
      EXPECT_STRNE(excess.header.DocumentNumber, stored.header.DocumentNumber);
      EXPECT_NE(excess.header.SetId, stored.header.SetId);
    }
    EXPECT_EQ(GetSalePurchaseCounter(1), counter + (c.excessLines.empty() ? 0 : 1)) << "a number for the excess";
    EXPECT_EQ(Quantities(item), c.after);
    EXPECT_EQ(Journal()[stockAsset_] - stockBefore, std::lround(c.after.onHand * 500));
    EXPECT_EQ(Journal()[payables_], 0) << "received items are owed on their own account until billed";
    if (c.button == 2) {
      EXPECT_GE(FindWindowSlot(kPurchasesWindowKind), 0) << "the window keeps the receipt";
      EXPECT_DOUBLE_EQ(Shown(1).lines[0].ReceivedNow, -6);
    }
  }
}

// An order for 4 that received 3: kept as an order it may not order less
// than the 3 received (the line gets the editor with the message), and 3
// records.
TEST_F(SalesWindowTest, AStoredOrderMayNotOrderLessThanItReceived) {
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(14, Make(1, 2150, false));  // items received but not yet billed
  EndUpdate();
  const std::int32_t item = MakeStockItem();
  SalesWindow* w = Open(kPurchasesWindowKind);
  ChooseCard(vendor_);
  w->ChooseStage(kStageOrder);
  TypeItemLine(w, 0, "4", item, "5");
  ClickButton(10);
  const std::int32_t order = Documents().back();
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  w = OpenStored(kPurchasesWindowKind, order);
  w->ChooseStage(kStageReceiveItems);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnSecondQuantity));
  TypeAndTab("3");
  ClickButton(10);
  const auto stored = [order] {
    SalePurchaseDocument d;
    EXPECT_TRUE(SalePurchase_LoadDocument(order, &d, nullptr));
    return std::make_pair(d.lines.at(0).Quantity, d.lines.at(0).PreviouslyReceived);
  };
  ASSERT_EQ(stored(), std::make_pair(-4.0, -3.0));

  const struct {
    const char* quantity;
    bool recorded;
  } cases[] = {{"2", false}, {"3", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quantity);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    w = OpenStored(kPurchasesWindowKind, order);
    ASSERT_EQ(SalesWindow_State(1).recordMode, kRecordModeStoredOrder);
    ASSERT_EQ(SalesWindow_State(1).stage, kStageOrder);
    ASSERT_TRUE(w->EditCell(0, kSalesColumnQuantity));
    TypeAndTab(c.quantity);
    Alerts().clear();
    ClickButton(10);
    EXPECT_EQ(Alerts().size(), c.recorded ? 0u : 1u);
    EXPECT_EQ(stored().first, c.recorded ? -3.0 : -4.0);
    EXPECT_EQ(stored().second, -3.0) << "the received quantity stays";
    if (!c.recorded) {
      EXPECT_GE(FindWindowSlot(kPurchasesWindowKind), 0) << "a refused order stays in its window";
    }
  }
}

// A sale that takes an item short opens the stock shortage window: ordering
// starts a purchase order from the item's supplier in whole buying units,
// leaving puts the shortfall on back order on the sale.
TEST_F(SalesWindowTest, TheStockShortageWindowOrdersOrBackOrdersTheShortItems) {
  const std::int32_t item = MakeStockItem();
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
  PutField<std::int32_t>(r, item::kPrimarySupplier, vendor_);
  PutField<std::int16_t>(r, item::kItemsPerBuyingUnit, 6);
  PutField<double>(r, item::kReorderQuantity, 5);
  ReleaseRecord(kRecordTypeItem, item);
  EndUpdate();
  SalesWindow* w = Open(kSalesWindowKind);
  ChooseCard(customer_);
  TypeItemLine(w, 0, "7", item, "12");
  ClickButton(10);
  ASSERT_GE(FindWindowSlot(kStockShortageKind), 0);
  auto* shortage = dynamic_cast<StockShortageWindow*>(GetKindController(kStockShortageKind));
  ASSERT_NE(shortage, nullptr);
  ASSERT_EQ(shortage->Rows().size(), 1u);
  EXPECT_DOUBLE_EQ(shortage->Rows()[0].quantityShort, 7);
  EXPECT_EQ(shortage->Rows()[0].choice, kShortageOrder) << "an item with a supplier is ordered";
  CurrentWindow = FindWindowSlot(kStockShortageKind);
  EXPECT_EQ(std::string(shortage->ShownText(4001 + kShortageQuantity).c_str()), "7");
  ASSERT_TRUE(shortage->Act());
  Settle();
  EXPECT_LT(FindWindowSlot(kStockShortageKind), 0) << "the window closes";
  ASSERT_GE(FindWindowSlot(kPurchasesWindowKind), 0);
  EXPECT_EQ(Shown(1).header.CardId, vendor_);
  EXPECT_EQ(SalesWindow_State(1).stage, kStageOrder);
  ASSERT_FALSE(Shown(1).lines.empty());
  EXPECT_EQ(Shown(1).lines[0].ItemId, item);
  EXPECT_DOUBLE_EQ(Shown(1).lines[0].Quantity, -5) << "7 short at 6 a unit, at least 5 units";

  kind_ = kSalesWindowKind;
  ClickButton(10);
  ASSERT_GE(FindWindowSlot(kStockShortageKind), 0);
  CurrentWindow = FindWindowSlot(kStockShortageKind);
  shortage = dynamic_cast<StockShortageWindow*>(GetKindController(kStockShortageKind));
  ASSERT_NE(shortage, nullptr);
  shortage->Choose(0, kShortageLeave);
  ASSERT_TRUE(shortage->Act());
  Settle();
  EXPECT_DOUBLE_EQ(Shown(0).lines[0].Quantity, 0);
  EXPECT_DOUBLE_EQ(Shown(0).lines[0].BackorderQuantity, 7);
  EXPECT_TRUE(Documents().empty());
}

// An item short that has a recipe is to be built: the shortage window's
// Build hands it, with the quantity short, to Auto-Build, which opens with
// it in place of its own proposal.
TEST_F(SalesWindowTest, TheStockShortageWindowHandsTheItemsToBuildToAutoBuild) {
  RegisterAutoBuildClass();
  WindowProcRegistry_Construct();
  InstallRecordListServices();  // Auto-Build lists the items with a recipe
  const std::int32_t item = MakeStockItem();
  const std::int32_t part = MakeStockItem();
  ASSERT_TRUE(BeginUpdate());
  ItemRecipe_Write({{1, item}, {2, part}});
  EndUpdate();
  SalesWindow* w = Open(kSalesWindowKind);
  ChooseCard(customer_);
  TypeItemLine(w, 0, "7", item, "12");
  ClickButton(10);
  auto* shortage = dynamic_cast<StockShortageWindow*>(GetKindController(kStockShortageKind));
  ASSERT_NE(shortage, nullptr);
  ASSERT_GE(FindWindowSlot(kStockShortageKind), 0);
  ASSERT_EQ(shortage->Rows().size(), 1u);
  EXPECT_EQ(shortage->Rows()[0].choice, kShortageBuild) << "an item with a recipe is built";
  CurrentWindow = FindWindowSlot(kStockShortageKind);
  ASSERT_TRUE(shortage->Act());
  Settle();
  EXPECT_LT(FindWindowSlot(kStockShortageKind), 0) << "the window closes";
  ASSERT_GE(FindWindowSlot(kAutoBuildWindowKind), 0);
  auto* build = dynamic_cast<AutoBuildWindow*>(GetKindController(kAutoBuildWindowKind));
  ASSERT_NE(build, nullptr);
  ASSERT_EQ(build->Entries().size(), 1u);
  EXPECT_EQ(build->Entries()[0].item, item);
  EXPECT_DOUBLE_EQ(build->Entries()[0].quantity, 7) << "no restocking level: the proposal would be empty";
}

// Another customer chosen for the sale closes the expense billing window
// opened for the first.
TEST_F(SalesWindowTest, AnotherCustomerClosesTheExpenseBillingWindowOfTheFirst) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t job = 0;
  NewRecord(kRecordTypeJob, job::kKind, &job);
  std::uint8_t* j = UseRecordAtLeast(kRecordTypeJob, job, job::kSize);
  PutField<std::int32_t>(j, job::kCustomer, customer_);
  PutField<std::uint32_t>(j, job::kFlags, 1);
  ReleaseRecord(kRecordTypeJob, job);
  EndUpdate();
  const std::int32_t other = MakeCard(card::kCustomer, "Birch Books");
  ASSERT_NE(Open(kSalesWindowKind), nullptr);
  ChooseCard(customer_);
  ClickButton(9);
  ASSERT_GE(FindWindowSlot(kJobExpenseBillingKind), 0);
  Focus();
  win::SendMessage(MdiClientWindow, win::WM_MDIACTIVATE, reinterpret_cast<win::WPARAM>(AppWindows[CurrentWindow].hwnd),
                   0);
  SwitchEditField(kSalesCardField);
  ChooseCard(other);
  Settle();
  EXPECT_EQ(Shown(0).header.CardId, other);
  EXPECT_LT(FindWindowSlot(kJobExpenseBillingKind), 0);
}

// A customer's job expenses billed from the sale: the billing window lists
// the unbilled ones, bills the chosen one onto the sale as a line of its
// job, and the billed-status window of the job takes the mark back off.
TEST_F(SalesWindowTest, JobExpensesAreBilledOntoTheSaleAndUnbilledFromTheirJob) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t job = 0;
  NewRecord(kRecordTypeJob, job::kKind, &job);
  std::uint8_t* j = UseRecordAtLeast(kRecordTypeJob, job, job::kSize);
  PutField<std::int32_t>(j, job::kCustomer, customer_);
  ReleaseRecord(kRecordTypeJob, job);
  EndUpdate();
  SalePurchaseDocument bill;
  bill.header.IsPurchase = 1;
  bill.header.CardId = vendor_;
  bill.header.Date = TodayDayNumber;
  bill.header.SourceKind = kPurchasesWindowKind;
  bill.header.DocumentStage = kStageInvoice;
  std::strcpy(bill.header.DocumentNumber, "B-1");
  for (const double amount : {40.0, 60.0}) {
    SalePurchaseLine line;
    line.AccountId = expense_;
    line.JobId = job;
    line.Amount = -amount;
    bill.lines.push_back(line);
  }
  bill.header.Subtotal = -100;
  std::int32_t billId = 0;
  ASSERT_EQ(SalePurchase_Record(&bill, TransactionCurrency{}, &billId), kRecorded);

  InstallDocumentListCases();  // the customer's and the job's expense lists
  SalesWindow* sale = Open(kSalesWindowKind);
  ChooseCard(customer_);
  ClickButton(9);
  EXPECT_LT(FindWindowSlot(kJobExpenseBillingKind), 0) << "no job of the customer tracks reimbursable expenses";
  ASSERT_TRUE(BeginUpdate());
  PutField<std::uint32_t>(UseRecordAtLeast(kRecordTypeJob, job, job::kSize), job::kFlags, 1);
  ReleaseRecord(kRecordTypeJob, job);
  EndUpdate();
  ClickButton(9);
  ASSERT_GE(FindWindowSlot(kJobExpenseBillingKind), 0);
  CurrentWindow = FindWindowSlot(kJobExpenseBillingKind);
  JobExpenseBillingWindow* billing = JobExpenseBillingController();
  ASSERT_EQ(billing->Rows().Rows().size(), 2u);
  for (const auto& [layout, billsTo] : {std::pair{kLayoutItem, kExpenseItem}, {kLayoutService, kExpenseService}}) {
    Focus();
    sale->ChooseLayout(layout);
    Settle();
    EXPECT_EQ(billing->Target().layout, billsTo) << "the sale's layout " << layout;
  }
  CurrentWindow = FindWindowSlot(kJobExpenseBillingKind);
  EXPECT_FALSE(billing->Bill()) << "nothing selected";
  ProgramFailureFlag = 0;
  billing->ToggleRow(1);
  EXPECT_FALSE(billing->Bill()) << "an expense of an account needs the account to sell to";
  ProgramFailureFlag = 0;
  billing->Target().account = income_;
  const std::int32_t billed = billing->Rows().Rows()[1].allocation;
  // Billed meanwhile from elsewhere: refused, and the list follows.
  ASSERT_TRUE(BeginUpdate());
  JobExpense_SetBilled({billed}, true);
  EndUpdate();
  EXPECT_FALSE(billing->Bill());
  EXPECT_TRUE(Shown(0).lines.empty() || Line_IsEmpty(Shown(0).lines[0])) << "nothing handed to the sale";
  ASSERT_EQ(billing->Rows().Rows().size(), 1u);
  ASSERT_TRUE(BeginUpdate());
  JobExpense_SetBilled({billed}, false);
  EndUpdate();
  billing->RefreshList(0);
  ASSERT_EQ(billing->Rows().Rows().size(), 2u);
  ASSERT_EQ(billing->Rows().Find(billed), 1);
  billing->ToggleRow(1);
  ASSERT_TRUE(billing->Bill());
  Settle();
  EXPECT_LT(FindWindowSlot(kJobExpenseBillingKind), 0) << "the window closes";
  ASSERT_FALSE(Shown(0).lines.empty());
  EXPECT_EQ(Shown(0).lines[0].AccountId, income_);
  EXPECT_EQ(Shown(0).lines[0].JobId, job);
  EXPECT_DOUBLE_EQ(Shown(0).lines[0].Amount, JobExpense_Read(billed).amount);
  EXPECT_TRUE(JobExpense_Read(billed).billed);

  PostAppEvent(kOpenKindForValueQueue, kJobExpenseStatusKind, job);
  Settle();
  ASSERT_GE(FindWindowSlot(kJobExpenseStatusKind), 0);
  CurrentWindow = FindWindowSlot(kJobExpenseStatusKind);
  JobExpenseStatusWindow* status = JobExpenseStatusController();
  ASSERT_EQ(status->Members().size(), 1u) << "one expense is still unbilled";
  // The arrow before a row's card opens the bill the expense came from.
  const std::int32_t cardCell = FindFieldIndexById(4001 + kStatusCard, CurrentWindow);
  ASSERT_GE(cardCell, 0);
  status->OnFieldHit(cardCell);
  Settle();
  ASSERT_GE(FindWindowSlot(kPurchasesWindowKind), 0);
  EXPECT_EQ(SalesWindow_State(1).recordId, billId);
  PostAppEvent(kCloseKindQueue, kPurchasesWindowKind);
  Settle();
  CurrentWindow = FindWindowSlot(kJobExpenseStatusKind);
  status->ToggleMark(0);
  status->ChooseTab(1);
  ASSERT_EQ(status->Members().size(), 1u);
  EXPECT_FALSE(status->Confirm()) << "marks only on the other tab change nothing";
  EXPECT_TRUE(JobExpense_Read(billed).billed);
  status->ChooseTab(0);
  status->ToggleMark(0);
  status->ChooseTab(1);
  status->ToggleMark(0);
  ASSERT_TRUE(status->Confirm());
  EXPECT_FALSE(JobExpense_Read(billed).billed) << "unbilled again from its job";
  EXPECT_TRUE(status->Members().empty());

  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeJob, job);
  EndUpdate();
  CurrentWindow = FindWindowSlot(kJobExpenseStatusKind);
  status->OnRefresh();
  Settle();
  EXPECT_LT(FindWindowSlot(kJobExpenseStatusKind), 0) << "its job deleted, the window closes";
}

// A sale whose customer is deleted while it is open cannot stay: the
// refresh that follows the deletion closes the window with its message.
TEST_F(SalesWindowTest, DeletingTheCustomerOfAnOpenSaleClosesTheWindow) {
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeCard, customer_);
  EndUpdate();
  Focus();
  w->OnRefresh();
  Settle();
  EXPECT_LT(FindWindowSlot(kSalesWindowKind), 0);
}

// The terms window of a sale edits the sale its window holds: once that
// sale is erased, its stored record deleted or its customer deleted, the
// refresh or OK closes the terms window with a message, storing nothing.
TEST_F(SalesWindowTest, TheTermsWindowOfASaleClosesWhenTheSaleOrItsCardIsGone) {
  const std::int32_t item = MakeStockItem();
  RecordItemDocument(kPurchasesWindowKind, item, "10", "5");
  enum class Gone { kNothing, kSaleErased, kStoredSaleDeleted, kCardDeleted };
  struct GoneCase {
    const char* what;
    Gone gone;
    bool byRefresh;  // the refresh closes it; else OK does
  };
  const GoneCase cases[] = {
      {"nothing gone", Gone::kNothing, false},
      {"the sale erased, then a refresh", Gone::kSaleErased, true},
      {"the sale erased, then OK", Gone::kSaleErased, false},
      {"the stored sale deleted, then a refresh", Gone::kStoredSaleDeleted, true},
      {"the stored sale deleted, then OK", Gone::kStoredSaleDeleted, false},
      {"the customer deleted, then a refresh", Gone::kCardDeleted, true},
  };
  for (const GoneCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::int32_t sale = 0;
    if (c.gone != Gone::kSaleErased) {
      RecordItemDocument(kSalesWindowKind, item, "1", "12");
      const std::vector<std::int32_t> ids = Documents();
      sale = *std::max_element(ids.begin(), ids.end());
      while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    }
    SalesWindow* w = c.gone == Gone::kSaleErased ? Open(kSalesWindowKind) : OpenStored(kSalesWindowKind, sale);
    ASSERT_NE(w, nullptr);
    if (c.gone == Gone::kSaleErased) ChooseCard(customer_);
    const std::int16_t rule = Shown(0).header.TermsDueType;
    OpenTransactionTerms(kSaleTermsMode);
    Settle();
    auto* terms = dynamic_cast<CreditTermsWindow*>(GetKindController(kCreditTermsWindowKind));
    ASSERT_NE(terms, nullptr);
    ASSERT_GE(FindWindowSlot(kCreditTermsWindowKind), 0);
    CurrentWindow = FindWindowSlot(kCreditTermsWindowKind);
    terms->ChooseRule(rule == 2 ? 1 : 2);
    const std::int16_t chosen = terms->Edited().terms.rule;
    switch (c.gone) {
      case Gone::kNothing: break;
      case Gone::kSaleErased:
        Focus();
        ASSERT_EQ(w->Revert(), 1);
        break;
      case Gone::kStoredSaleDeleted:
      case Gone::kCardDeleted:
        ASSERT_TRUE(BeginUpdate());
        if (c.gone == Gone::kCardDeleted) {
          DeleteRecord(kRecordTypeCard, customer_);
        } else {
          DeleteRecord(kRecordTypeDocument, sale);
        }
        EndUpdate();
        break;
    }
    Alerts().clear();
    const std::int16_t before = Shown(0).header.TermsDueType;
    CurrentWindow = FindWindowSlot(kCreditTermsWindowKind);
    if (c.byRefresh) {
      terms->OnRefresh();
    } else {
      terms->OnItemHit(FindChildWindowById(kOkButtonId, CurrentWindow));
    }
    Settle();
    EXPECT_LT(FindWindowSlot(kCreditTermsWindowKind), 0) << "the terms window closes";
    if (c.gone == Gone::kNothing) {
      EXPECT_TRUE(Alerts().empty());
      EXPECT_EQ(Shown(0).header.TermsDueType, chosen) << "OK hands the terms to the sale";
      EXPECT_TRUE(SalesWindow_State(0).changed);
    } else {
      EXPECT_EQ(Alerts().size(), 1u) << "the closing is told";
      EXPECT_EQ(Shown(0).header.TermsDueType, before) << "nothing stored";
      EXPECT_FALSE(SalesWindow_State(0).changed);
    }
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    SalesWindow_State(0) = SalesWindowState{};
  }
}

// A sale shown only offers Save as Recurring but neither Use Recurring nor
// Spelling; a new one offers Use Recurring, and Spelling once a line is typed.
TEST_F(SalesWindowTest, AFixedSaleOffersNeitherUseRecurringNorSpelling) {
  const std::int32_t item = MakeStockItem();
  RecordItemDocument(kPurchasesWindowKind, item, "10", "5");
  RecordItemDocument(kSalesWindowKind, item, "4", "12");
  const std::vector<std::int32_t> ids = Documents();
  const std::int32_t sale = *std::max_element(ids.begin(), ids.end());
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  // Each command as shown/enabled: '-' hidden, 'o' disabled, '+' offered.
  const auto marks = [this] {
    Focus();
    std::string m;
    for (const std::int32_t id : {3, 4, 16402}) {
      win::HWND h = FindChildWindowById(id, CurrentWindow);
      m += h == nullptr || !win::IsWindowVisible(h) ? '-' : win::IsWindowEnabled(h) ? '+' : 'o';
    }
    return m;
  };
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(marks(), "o+o") << "new and untouched";
  ChooseCard(customer_);
  TypeItemLine(w, 0, "1", item, "12");
  EXPECT_EQ(marks(), "+++") << "new with a line";
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  SalesWindow_State(0) = SalesWindowState{};
  SetPreferenceFlag(kPrefTransactionsChangeable, 0);
  OpenStored(kSalesWindowKind, sale);
  ASSERT_EQ(SalesWindow_State(0).recordMode, kRecordModeFixed);
  EXPECT_EQ(marks(), "+-o") << "shown only";
  SetPreferenceFlag(kPrefTransactionsChangeable, 1);
}

// A stored sale that may no longer change is reversed: its negation is
// recorded as a new sale, and the two leave every account and the stock
// as they were.
TEST_F(SalesWindowTest, AFixedSaleIsReversedByARecordedNegationThatNetsToNothing) {
  const std::int32_t item = MakeStockItem();
  RecordItemDocument(kPurchasesWindowKind, item, "10", "5");
  RecordItemDocument(kSalesWindowKind, item, "4", "12");
  ASSERT_EQ(Documents().size(), 2u);
  const std::int32_t sale = Documents()[1];
  const std::map<std::int32_t, long> before = Journal();
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  SetPreferenceFlag(kPrefTransactionsChangeable, 0);
  SalesWindow* w = OpenStored(kSalesWindowKind, sale);
  ASSERT_EQ(SalesWindow_State(0).recordMode, kRecordModeFixed);
  ASSERT_TRUE(w->ReverseShown());
  EXPECT_EQ(SalesWindow_State(0).recordMode, kRecordModeReversal);
  EXPECT_DOUBLE_EQ(Shown(0).lines[0].Quantity, -4);
  EXPECT_DOUBLE_EQ(Shown(0).header.Subtotal, -48);
  EXPECT_EQ(std::string(Shown(0).header.DocumentNumber), SalePurchaseNumber_Next(0)) << "the next number proposed";
  EXPECT_FALSE(w->EditCell(0, kSalesColumnQuantity)) << "its lines stay as reversed";
  ASSERT_EQ(EditField(), kSalesNumberField);
  TypeAndTab("R-1");  // a number of the user's own
  Alerts().clear();
  ClickButton(10);
  EXPECT_TRUE(Alerts().empty());
  ASSERT_EQ(Documents().size(), 3u);
  EXPECT_DOUBLE_EQ(OnHand(item), 10) << "the stock comes back";
  const std::map<std::int32_t, long> after = Journal();
  for (const std::int32_t account : {income_, receivables_, costOfSales_}) {
    EXPECT_EQ(after.at(account), 0) << account << " was " << before.at(account);
  }
  EXPECT_EQ(after.at(stockAsset_), 5000) << "the stock's value as bought";
  SetPreferenceFlag(kPrefTransactionsChangeable, 1);
}

// A stored order opened again turns into an invoice in its place, and the
// deposit paid with the order goes with it; a stored quote is deleted from
// the Edit menu.
TEST_F(SalesWindowTest, AnOrderBecomesAnInvoiceWithItsDepositAndAQuoteIsDeleted) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t deposits = Make(1, 2400, false);
  SetCompanyLinkedAccount(9, deposits);
  SetCompanyLinkedAccount(4, bank_);  // payments taken with a sale go to the bank
  EndUpdate();
  SalesWindow* w = Open(kSalesWindowKind);
  ChooseCard(customer_);
  w->ChooseStage(kStageOrder);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Install");
  TypeAndTab(Number(income_));
  TypeAndTab("200");
  ASSERT_TRUE(w->BeginEditField(kSalesPaidTodayField));
  TypeAndTab("50");
  ClickButton(10);
  ASSERT_EQ(Documents().size(), 1u) << ::testing::PrintToString(Alerts()) << " " << GetParamText(0).c_str();
  const std::int32_t order = Documents()[0];
  EXPECT_EQ(Journal()[receivables_], 0) << "an order posts only its deposit";
  EXPECT_EQ(Journal()[deposits], -5000);

  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  w = OpenStored(kSalesWindowKind, order);
  ASSERT_EQ(SalesWindow_State(0).recordMode, kRecordModeStoredOrder);
  w->ChooseStage(kStageInvoice);
  Alerts().clear();
  ClickButton(10);
  ASSERT_EQ(Documents(), std::vector<std::int32_t>{order}) << "the invoice takes the order's place";
  SalePurchaseDocument invoice;
  ASSERT_TRUE(SalePurchase_LoadDocument(order, &invoice, nullptr));
  EXPECT_EQ(invoice.header.Uninvoiced, 0);
  EXPECT_DOUBLE_EQ(invoice.header.BalanceDue, 220 - 50) << "the deposit is paid on the invoice";
  const std::map<std::int32_t, long> j = Journal();
  EXPECT_EQ(j.at(income_), -20000);
  EXPECT_EQ(j.at(receivables_), 22000 - 5000);
  EXPECT_EQ(j.at(deposits), 0) << "the deposit leaves the deposits account";

  w = Open(kSalesWindowKind);
  ChooseCard(customer_);
  w->ChooseStage(kStageQuote);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Estimate");
  TypeAndTab(Number(income_));
  TypeAndTab("75");
  ClickButton(60);
  ASSERT_EQ(Documents().size(), 2u);
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  w = OpenStored(kSalesWindowKind, Documents()[1]);
  ASSERT_EQ(SalesWindow_State(0).recordMode, kRecordModeStoredOrder);
  EXPECT_TRUE(w->DeleteShown());
  Settle();
  EXPECT_EQ(Documents(), std::vector<std::int32_t>{order});
}

// Edit > Erase Sale empties a new sale and records nothing.
TEST_F(SalesWindowTest, ErasingANewSaleEmptiesTheWindowAndRecordsNothing) {
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  sys::CString text;
  EXPECT_EQ(w->SetEraseItemText(text), 0) << "nothing to erase without a card";
  ChooseCard(customer_);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Cleaning");
  TypeAndTab(Number(income_));
  TypeAndTab("45");
  EXPECT_NE(w->SetEraseItemText(text), 0);
  EXPECT_STREQ(text.c_str(), "Erase Sale");
  EXPECT_EQ(w->Revert(), 1);
  EXPECT_EQ(Shown(0).header.CardId, 0);
  ASSERT_EQ(Shown(0).lines.size(), 1u);
  EXPECT_TRUE(Line_IsEmpty(Shown(0).lines[0]));
  EXPECT_TRUE(Documents().empty());
  EXPECT_EQ(EditField(), kSalesCardField);
}

// The recap shows the journal recording would write, and writes nothing.
TEST_F(SalesWindowTest, TheRecapShowsTheJournalRecordingWouldWrite) {
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->OnRecap(1), 0) << "nothing to recap without a card";
  ChooseCard(customer_);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Repairs");
  TypeAndTab(Number(income_));
  TypeAndTab("100");
  ASSERT_EQ(w->OnRecap(1), 1);
  Recap_FreeTable();
  ASSERT_EQ(w->OnRecap(0), 1);
  std::map<std::int32_t, long> cents;
  for (const RecapEntry& e : RecapTable()) {
    if (e.account != 0) cents[e.account] += std::lround((e.debit - e.credit) * 100);
  }
  EXPECT_EQ(cents[income_], -10000);
  EXPECT_EQ(cents[taxCollected_], -1000);
  EXPECT_EQ(cents[receivables_], 11000);
  Recap_FreeTable();
  EXPECT_TRUE(Documents().empty());
  EXPECT_TRUE(Journal().empty());
}

// A sale keeps the salesperson and promised date typed in its header.
TEST_F(SalesWindowTest, ASaleKeepsItsSalespersonAndPromisedDate) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t salesperson = MakeCard(17, "Dana Reyes");
  EndUpdate();
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Repairs");
  TypeAndTab(Number(income_));
  TypeAndTab("100");
  ASSERT_TRUE(w->BeginEditField(kSalesSalespersonField));
  SetHandedLookupRecord(salesperson);
  TypeAndTab("Dana Reyes");
  EXPECT_EQ(Shown(0).header.SalespersonId, salesperson);
  ASSERT_EQ(EditField(), kSalesPromisedDateField);
  Alerts().clear();
  TypeAndTab("3/20/2025");
  EXPECT_TRUE(Alerts().empty()) << "a date after today is what a promised date is";
  EXPECT_EQ(std::string(w->ShownText(kSalesSalespersonField).c_str()), "Dana Reyes");
  Alerts().clear();
  ClickButton(10);
  EXPECT_TRUE(Alerts().empty());
  ASSERT_EQ(Documents().size(), 1u);
  SalePurchaseDocument stored;
  ASSERT_TRUE(SalePurchase_LoadDocument(Documents()[0], &stored, nullptr));
  EXPECT_EQ(stored.header.SalespersonId, salesperson);
  EXPECT_EQ(stored.header.PromisedDate, DayNumberOf(2025, 3, 20));
}

// The Edit menu's Delete Line, Insert Line, Insert Header and Insert
// Subtotal are offered while a line cell has the focus, in every record
// mode but that of a stored transaction that may not change; Insert Line
// from the menu puts a line in.
TEST_F(SalesWindowTest, TheEditMenusLineCommandsAreOfferedOnALineCellUnlessTheTransactionIsFixed) {
  // Without the program's frame messages menu changes apply at once, so the
  // test frame's pumping never holds one back.
  win::SetMenu(FrameWindow, win::LoadMenu(nullptr, "ZORVMENU"));
  InstallMenuBar();
  struct MenuBarGuard {
    ~MenuBarGuard() {
      DiscardPendingMenuChanges();
      FreeMenuRecords();
      if (ProgramAccelerators != nullptr) win::DestroyAcceleratorTable(ProgramAccelerators);
      ProgramAccelerators = nullptr;
      std::fill(MenuHandles.begin(), MenuHandles.end(), nullptr);
    }
  } guard;
  ASSERT_NE(MenuHandles[kEditMenu], nullptr);
  // Which of the four items are offered, after the shell's update.
  auto offered = [this] {
    Focus();
    UpdateMenuItemStates(true);
    ApplyPendingMenuChanges();
    std::string marks;
    for (int item : {10, 11, 12, 13}) {
      const win::UINT state = win::GetMenuState(MenuHandles[kEditMenu],
                                                static_cast<win::UINT>(MapMenuItemIndex(kEditMenu, item) - 1),
                                                win::MF_BYPOSITION);
      marks += (state & win::MF_GRAYED) != 0 ? '-' : '+';
    }
    return marks;
  };
  struct ModeCase {
    std::int32_t recordMode;
    const char* expected;
  };
  const ModeCase modes[] = {
      {kRecordModeNew, "++++"},      {kRecordModeChangeable, "++++"},  {kRecordModeFixed, "----"},
      {kRecordModeReversal, "++++"}, {kRecordModeStoredOrder, "++++"},  {kRecordModeConversion, "----"},
  };
  for (const std::int32_t kind : {kSalesWindowKind, kPurchasesWindowKind}) {
    const std::int32_t side = SalesWindow_SideOfKind(kind);
    SalesWindow* w = Open(kind);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(offered(), "----") << kind << ": the card field";
    ChooseCard(kind == kSalesWindowKind ? customer_ : vendor_);
    ASSERT_LT(EditField(), 4000);
    EXPECT_EQ(offered(), "----") << kind << ": a header field";
    ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
    for (const ModeCase& m : modes) {
      SalesWindow_State(side).recordMode = m.recordMode;
      EXPECT_EQ(offered(), m.expected) << kind << ": record mode " << m.recordMode;
    }
    SalesWindow_State(side).recordMode = kRecordModeNew;
    TypeAndTab("First");
    ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
    ASSERT_EQ(offered(), "++++");
    EXPECT_EQ(DispatchKindTable17(11, kind), 1);
    ASSERT_GE(Shown(side).lines.size(), 2u);
    EXPECT_TRUE(Line_IsEmpty(Shown(side).lines[0])) << kind << ": the new line goes above";
    EXPECT_EQ(Shown(side).lines[1].DescriptionText, "First");
  }
}

TEST_F(SalesWindowTest, AnInvoiceSavedAsRecurringIsUsedAgainAndEditedAsATemplate) {
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Window cleaning");
  TypeAndTab(Number(income_));
  TypeAndTab("120");
  TypeAndTab("");
  TypeAndTab("Ladder hire");
  TypeAndTab(Number(income_));
  TypeAndTab("30");
  const SalePurchaseDocument typed = SalePurchase_CopyDocument(Shown(0), false);

  ClickButton(3);
  ASSERT_NE(FindWindowSlot(kSaveRecurringKind), -1) << "Save as Recurring opens";
  auto* save = dynamic_cast<SaveRecurringWindow*>(GetKindController(kSaveRecurringKind));
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->Schedule().name, "Sale; Acme Stores") << "named after the journal memo";
  CurrentWindow = FindWindowSlot(kSaveRecurringKind);
  ASSERT_TRUE(save->Save());
  Settle();
  ASSERT_EQ(GetRecordCount(stpl::kRecordType), 1);
  const std::int32_t id = FirstRecordId(stpl::kRecordType, 1);
  EXPECT_TRUE(Documents().empty()) << "saving as recurring records nothing";

  // Use Recurring lists the template; using it fills the window anew.
  Focus();
  w->EraseShown();
  ClickButton(4);
  const std::int32_t use = FindWindowSlot(kUseRecurringKind);
  ASSERT_NE(use, -1);
  ASSERT_EQ(RecordListCount(kUseRecurringRecords), 1);
  EXPECT_EQ(RecordListBlock(kUseRecurringRecords)[0], -id) << "a sale template travels negated";
  auto* list = dynamic_cast<UseRecurringWindow*>(GetKindController(kUseRecurringKind));
  ASSERT_NE(list, nullptr);
  CurrentWindow = use;
  ASSERT_TRUE(list->SelectRecord(-id));
  ASSERT_TRUE(list->UseSelected());
  Settle();
  Focus();
  ASSERT_EQ(Shown(0).lines.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Shown(0).lines[i].DescriptionText, typed.lines[i].DescriptionText) << i;
    EXPECT_DOUBLE_EQ(Shown(0).lines[i].Amount, typed.lines[i].Amount) << i;
  }
  EXPECT_EQ(Shown(0).header.CardId, customer_);
  EXPECT_EQ(Shown(0).header.Date, static_cast<std::int32_t>(TodayDayNumber));
  EXPECT_DOUBLE_EQ(Shown(0).header.TaxTotal, 15);
  ClickButton(10);
  EXPECT_TRUE(Alerts().empty());
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Journal().at(receivables_), 16500);
  RecurringSchedule s;
  ASSERT_TRUE(LoadRecurringSchedule(-id, &s));
  EXPECT_EQ(s.lastUse, TodayDayNumber) << "the use steps the schedule";
  EXPECT_EQ(s.nextDate, DayNumberOf(2025, 4, 15));

  // Edit opens the template itself; Save Template writes the change over it.
  PostRegistryCommand(kSalesWindowKind, -id);
  Settle();
  Focus();
  ASSERT_TRUE(SalesWindow_State(0).editingTemplate);
  ASSERT_TRUE(w->EditCell(1, kSalesColumnAmount));
  TypeAndTab("45");
  ClickButton(40);
  SalePurchaseDocument stored;
  ASSERT_TRUE(SaleTemplate_Load(id, &stored, nullptr));
  ASSERT_EQ(stored.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(stored.lines[1].Amount, 45);
  ASSERT_TRUE(LoadRecurringSchedule(-id, &s));
  EXPECT_EQ(s.nextDate, DayNumberOf(2025, 4, 15)) << "the schedule stays";
  EXPECT_EQ(Documents().size(), 1u) << "editing a template records nothing";
}

TEST_F(SalesWindowTest, ASaleTemplateIsCopiedForEachCardChosen) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t second = MakeCard(card::kCustomer, "Harbor Cafe");
  SalePurchaseDocument d;
  d.header.CardId = customer_;
  d.header.Layout = kLayoutService;
  d.header.DocumentStage = kStageInvoice;
  d.header.TaxCodeId = gst_;
  d.header.JournalMemoText = "Sale; Acme Stores";
  SalePurchaseLine line;
  line.AccountId = income_;
  line.Amount = 80;
  line.TaxCodeId = gst_;
  line.DescriptionText = "Lawn care";
  d.lines = {line};
  RecurringSchedule s = NewRecurringSchedule(26, "Monthly lawn care for the shop", TodayDayNumber);
  const std::int32_t id = SaleTemplate_Save(0, d, s);
  EndUpdate();
  EXPECT_TRUE(RecurringTemplateTakesCard(-id));

  const auto open = [&] {
    OpenRecurringCards(-id);
    Settle();
    CurrentWindow = FindWindowSlot(kRecurringCardsKind);
    return dynamic_cast<RecurringCardsWindow*>(GetKindController(kRecurringCardsKind));
  };
  RecurringCardsWindow* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Name(), "Monthly lawn care for the Copy") << "cut so that the suffix fits in 30";
  EXPECT_FALSE(w->Create()) << "a sale template needs a card";
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(GetRecordCount(stpl::kRecordType), 1);

  w->ChooseCards({customer_, second});
  EXPECT_EQ(w->BaseName(), "Monthly lawn ca");
  ASSERT_TRUE(w->Create());
  Settle();
  EXPECT_EQ(FindWindowSlot(kRecurringCardsKind), -1);
  EXPECT_EQ(FindWindowSlot(kSalesWindowKind), -1) << "copies for several cards open nothing";
  ASSERT_EQ(GetRecordCount(stpl::kRecordType), 3);
  std::map<std::string, std::int32_t> cardByName;
  for (std::int32_t t = FirstRecordId(stpl::kRecordType, 1); t != 0; t = NextRecordId(stpl::kRecordType, 1)) {
    SalePurchaseDocument copy;
    ASSERT_TRUE(SaleTemplate_Load(t, &copy, nullptr));
    RecurringSchedule copied;
    ASSERT_TRUE(LoadRecurringSchedule(-t, &copied));
    cardByName[copied.name] = copy.header.CardId;
    ASSERT_EQ(copy.lines.size(), 1u);
    EXPECT_EQ(copy.lines[0].DescriptionText, "Lawn care");
    EXPECT_DOUBLE_EQ(copy.lines[0].Amount, 80);
  }
  EXPECT_EQ(cardByName["Monthly lawn ca-Acme Stores"], customer_);
  EXPECT_EQ(cardByName["Monthly lawn ca-Harbor Cafe"], second);

  // One card: the copy opens in the sales window to be used.
  w = open();
  ASSERT_NE(w, nullptr);
  w->ChooseCards({second});
  ASSERT_TRUE(w->Create());
  Settle();
  ASSERT_EQ(GetRecordCount(stpl::kRecordType), 4);
  ASSERT_NE(FindWindowSlot(kSalesWindowKind), -1);
  EXPECT_EQ(Shown(0).header.CardId, second);
  EXPECT_FALSE(SalesWindow_State(0).editingTemplate) << "opened for use";
}

// With the spelling preference on, recording checks the descriptions first:
// what the dialog corrects is what is recorded, and the dictionary is loaded
// once for every recording; without the checker the sale is recorded as
// typed after the alert saying so.
TEST_F(SalesWindowTest, WithTheSpellingPreferenceOnRecordingChecksTheDescriptionsFirst) {
  TempFolder folder;
  ScopedEnv registry{"ZORV_REGISTRY_DIR", folder.Native("registry").c_str()};
  ASSERT_TRUE(WriteTestDictionary(folder.Native("dictionaries")));
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(1040, 1);
  EndUpdate();
  const auto recordSale = [&](const char* description) {
    ASSERT_NE(Open(kSalesWindowKind), nullptr);
    ChooseCard(customer_);
    TypeAndTab(EditText());
    TypeAndTab(EditText());
    TypeAndTab("3/14/2025");
    TypeAndTab("PO-1");
    ASSERT_EQ(EditField(), 4001 + kSalesColumnDescription);
    TypeAndTab(description);
    TypeAndTab(Number(income_));
    TypeAndTab("100");
    ClickButton(10);
  };
  const auto lastDescription = [&] {
    SalePurchaseDocument d;
    const std::vector<std::int32_t> ids = Documents();
    if (ids.empty() || !SalePurchase_LoadDocument(ids.back(), &d, nullptr) || d.lines.empty()) return std::string();
    return d.lines[0].DescriptionText;
  };
  AnswerSpellingDialog({{"", 1}});
  recordSale("Consulting tarvel");
  EXPECT_EQ(lastDescription(), "Consulting travel");
  EXPECT_TRUE(Alerts().empty());

  // The next recording uses the session the first one loaded: a word added
  // in the dialog is in the user's words and right for the next check.
  const std::int32_t loads = SpellDictionaryLoads();
  AnswerSpellingDialog({{"", 6}});
  recordSale("Kelso consulting");
  EXPECT_EQ(lastDescription(), "Kelso consulting");
  EXPECT_TRUE(SpellChecker().IsTextCorrect("Kelso travel"));
  EXPECT_EQ(SpellDictionaryLoads(), loads);
  std::ifstream words(SpellUserWordsPath());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(words), {}), "Kelso\n");
  EXPECT_TRUE(Alerts().empty());

  const char* off = "0";
  sys::HKEY key = nullptr;
  ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Components", &key), 0);
  sys::RegCloseKey(key);
  ASSERT_TRUE(WriteRegistryValue(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Components", "Spelling", sys::REG_SZ, off, 2));
  recordSale("Consulting tarvel");
  EXPECT_EQ(Documents().size(), 3u);
  EXPECT_EQ(lastDescription(), "Consulting tarvel");
  EXPECT_EQ(Alerts(), std::vector<std::int16_t>{kSpellNotReadyAlert});
}

struct HistoricalCase {
  const char* what;
  std::int32_t kind;
  const char* typed;
  double storedAmount;     // the line's amount with tax, with the side's sign
  bool balancedAlert;      // the open documents now equal the opening balance
};

// The historical windows enter an open invoice or bill as its total: the
// card makes the document, the total typed is kept with the side's sign on
// the linked account's line and shown as typed; recording closes the
// window and says when the side's open documents equal the linked
// account's opening balance. A stored one changes in place.
TEST_F(SalesWindowTest, AHistoricalSaleOrPurchaseIsEnteredAsItsTotal) {
  ASSERT_TRUE(BeginUpdate());
  PutField<double>(UseRecordAtLeast(kRecordTypeAccount, receivables_, account::kSize), account::kBalance, 1000);
  ReleaseRecord(kRecordTypeAccount, receivables_);
  EndUpdate();
  const HistoricalCase cases[] = {
      {"a sale that brings the open sales to the opening balance", 8, "1,000", 1000, true},
      {"a purchase of 250", 9, "250", -250, false},
  };
  for (const HistoricalCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t side = c.kind == 9 ? 1 : 0;
    const std::vector<std::int32_t> before = Documents();
    kind_ = c.kind;
    PostRegistryCommand(c.kind, 0);
    Settle();
    Focus();
    ASSERT_GE(FindWindowSlot(c.kind), 0);
    ASSERT_EQ(EditField(), kHistoricalCardField);
    SetHandedLookupRecord(side == 1 ? vendor_ : customer_);
    TypeAndTab(Card_GetName(side == 1 ? vendor_ : customer_).c_str());
    ASSERT_TRUE(HistoricalEntry_State(side).hasDocument);
    Focus();
    ASSERT_NE(GetKindController(c.kind)->BeginEditField(kHistoricalTotalField), 0);
    TypeAndTab(c.typed);
    EXPECT_EQ(std::string(HistoricalEntry_FieldText(side, kHistoricalTotalField).c_str()),
              side == 1 ? "250.00" : "1,000.00");
    Settle();
    EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[FindWindowSlot(c.kind)].hwnd,
                                             window_test::PicturePath(side == 1 ? "historical_purchase.png"
                                                                                : "historical_sale.png")
                                                 .c_str()));
    Alerts().clear();
    ClickButton(10);
    ASSERT_EQ(Documents().size(), before.size() + 1) << ::testing::PrintToString(Alerts()) << GetParamText(0).c_str();
    SalePurchaseDocument stored;
    ASSERT_TRUE(SalePurchase_LoadDocument(Documents().back(), &stored, nullptr));
    EXPECT_EQ(stored.header.SourceKind, c.kind);
    ASSERT_EQ(stored.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(stored.lines[0].AmountIncludingTax, c.storedAmount);
    EXPECT_EQ(stored.lines[0].AccountId, side == 1 ? payables_ : receivables_);
    EXPECT_DOUBLE_EQ(stored.header.BalanceDue, c.storedAmount);
    EXPECT_EQ(std::count(Alerts().begin(), Alerts().end(), 2110 + side), c.balancedAlert ? 1 : 0);
    EXPECT_LT(FindWindowSlot(c.kind), 0) << "recording closes the window";
  }

  SetPreferenceFlag(kPrefTransactionsChangeable, 1);
  const std::int32_t sale = Documents()[0];
  kind_ = 8;
  PostRegistryCommand(8, sale);
  Settle();
  Focus();
  ASSERT_EQ(HistoricalEntry_State(0).mode, kHistoricalChangeable);
  ASSERT_NE(GetKindController(8)->BeginEditField(kHistoricalTotalField), 0);
  TypeAndTab("900");
  Alerts().clear();
  ClickButton(30);
  EXPECT_EQ(Documents().size(), 2u) << "changed in place";
  SalePurchaseDocument changed;
  ASSERT_TRUE(SalePurchase_LoadDocument(sale, &changed, nullptr));
  EXPECT_DOUBLE_EQ(changed.lines[0].AmountIncludingTax, 900);
  EXPECT_EQ(std::count(Alerts().begin(), Alerts().end(), 2110), 0) << "900 falls short of 1,000";

  // Erasing a new one empties the window; deleting the stored one takes
  // back all it recorded.
  PostRegistryCommand(8, 0);
  Settle();
  Focus();
  SetHandedLookupRecord(customer_);
  TypeAndTab(Card_GetName(customer_).c_str());
  ASSERT_TRUE(HistoricalEntry_State(0).hasDocument);
  EXPECT_EQ(GetKindController(8)->Revert(), 1);
  EXPECT_FALSE(HistoricalEntry_State(0).hasDocument);
  EXPECT_EQ(EditField(), kHistoricalCardField);
  EXPECT_EQ(Documents().size(), 2u);
  GetKindController(8)->OnItemHit(FindChildWindowById(11, CurrentWindow));
  Settle();
  PostRegistryCommand(8, sale);
  Settle();
  Focus();
  ASSERT_EQ(HistoricalEntry_State(0).mode, kHistoricalChangeable);
  EXPECT_EQ(GetKindController(8)->Revert(), 1);
  Settle();
  EXPECT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Journal()[receivables_], 0);
}

// With several locations an item chosen on a line takes the location the
// item receives stock at (purchases) or issues it from (sales), or the
// primary location when the item names none; no location has to be typed.
TEST_F(SalesWindowTest, WithSeveralLocationsAnItemOnALineBringsItsLocation) {
  const std::int32_t item = MakeStockItem();
  ASSERT_TRUE(BeginUpdate());
  std::int32_t back = 0, shelf = 0;
  NewRecord(kRecordTypeLocation, 1, &back);
  NewRecord(kRecordTypeLocation, 1, &shelf);
  PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeItem, item, item::kSize), item::kReceiveLocation, shelf);
  MarkRecordChanged(item::kFieldWhole, item);
  ReleaseRecord(kRecordTypeItem, item);
  EndUpdate();
  RecordItemDocument(kPurchasesWindowKind, item, "10", "5");
  EXPECT_TRUE(Alerts().empty()) << "the bill records as typed";
  EXPECT_DOUBLE_EQ(ItemLocation_GetOnHand(FindItemLocationRecord(item, shelf)), 10);

  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  TypeItemLine(w, 0, "4", item, "12");
  ASSERT_FALSE(Shown(0).lines.empty());
  EXPECT_EQ(Shown(0).lines[0].LocationId, 1) << "the item issues from no location of its own";
}

// A quote keeps no locations; turned into an invoice, each item line
// takes the location the item issues stock from, and the invoice takes the
// units from there.
TEST_F(SalesWindowTest, AQuoteTurnedIntoAnInvoiceTakesItsItemsLocations) {
  const std::int32_t item = MakeStockItem();
  ASSERT_TRUE(BeginUpdate());
  std::int32_t back = 0, shelf = 0;
  NewRecord(kRecordTypeLocation, 1, &back);
  NewRecord(kRecordTypeLocation, 1, &shelf);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeItem, item, item::kSize);
  PutField<std::int32_t>(r, item::kReceiveLocation, shelf);
  PutField<std::int32_t>(r, item::kSellLocation, shelf);
  MarkRecordChanged(item::kFieldWhole, item);
  ReleaseRecord(kRecordTypeItem, item);
  EndUpdate();
  RecordItemDocument(kPurchasesWindowKind, item, "10", "5");
  ASSERT_DOUBLE_EQ(ItemLocation_GetOnHand(FindItemLocationRecord(item, shelf)), 10);

  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  w->ChooseStage(kStageQuote);
  TypeItemLine(w, 0, "4", item, "12");
  ClickButton(60);
  ASSERT_EQ(Documents().size(), 2u);
  const std::int32_t quote = Documents()[1];
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);

  SalesWindow_HandConversion(0, kStageInvoice);
  w = OpenStored(kSalesWindowKind, quote);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(SalesWindow_State(0).stage, kStageInvoice);
  EXPECT_EQ(Shown(0).lines[0].LocationId, shelf) << "on the window";
  Alerts().clear();
  ClickButton(10);
  EXPECT_TRUE(Alerts().empty()) << ::testing::PrintToString(Alerts());
  EXPECT_DOUBLE_EQ(ItemLocation_GetOnHand(FindItemLocationRecord(item, shelf)), 6) << "taken from the shelf";
  EXPECT_EQ(FindItemLocationRecord(item, back), 0);
}

// Locations deleted down to one: the lines go to the one left and the
// location column goes; an edit in it moves to the line's item, an edit in
// a column after it stays where it is.
TEST_F(SalesWindowTest, LocationsDownToOneMoveTheLinesAndTheEditOffTheLocationColumn) {
  const std::int32_t item = MakeStockItem();
  for (const std::int32_t column : {kSalesColumnLocation, kSalesColumnItemDescription}) {
    SCOPED_TRACE(column);
    ASSERT_TRUE(BeginUpdate());
    std::int32_t back = 0;
    NewRecord(kRecordTypeLocation, 1, &back);
    EndUpdate();
    SalesWindow* w = Open(kSalesWindowKind);
    ASSERT_NE(w, nullptr);
    ChooseCard(customer_);
    TypeItemLine(w, 0, "2", item, "12");
    Shown(0).lines[0].LocationId = back;
    ASSERT_TRUE(w->EditCell(0, column));
    ASSERT_TRUE(BeginUpdate());
    DeleteRecord(kRecordTypeLocation, back);
    EndUpdate();
    PostRefreshWindowsOfKind(kSalesWindowKind);
    Settle();
    EXPECT_EQ(Shown(0).lines[0].LocationId, 1) << "the one location left";
    const std::int32_t edited = EditField() - 4001;
    EXPECT_EQ(edited % kSalesColumns, column == kSalesColumnLocation ? kSalesColumnItem : column);
    EXPECT_EQ(edited / kSalesColumns, 0) << "on the same line";
    SalesWindow_State(0).changed = false;
    w->Cancel();
    Settle();
  }
}

// A sale paid today with a card: Payment Details shows the customer's
// payment method, what is typed there is recorded with the payment (the
// security code never), and the recorded sale shows it again, read-only.
TEST_F(SalesWindowTest, ASalePaidTodayKeepsItsPaymentDetails) {
  RegisterCardPaymentClasses();
  WindowProcRegistry_Construct();
  ASSERT_TRUE(BeginUpdate());
  std::int32_t visa = 0;
  NewRecord(kRecordTypeListEntry, 146, &visa);
  std::uint8_t* method = UseRecordAtLeast(kRecordTypeListEntry, visa, 64);
  PutField<std::int16_t>(method, list_entry::kEntryKind, 2);
  PutFieldText(method, list_entry::kName, "Visa", 30);
  ReleaseRecord(kRecordTypeListEntry, visa);
  PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeCard, customer_, card::kSize), card::kPaymentMethod, visa);
  ReleaseRecord(kRecordTypeCard, customer_);
  SetCompanyLinkedAccount(4, bank_);  // payments taken with a sale go to the bank
  EndUpdate();
  const auto details = [] {
    CurrentWindow = FindWindowSlot(kPaymentDetailsKind);
    return dynamic_cast<PaymentDetailsWindow*>(GetKindController(kPaymentDetailsKind));
  };
  const auto type = [&details](std::int32_t field, const std::string& text) {
    ASSERT_NE(details(), nullptr);
    details()->BeginEditField(field);
    win::SendMessage(CurrentSlot()->editHwnd, win::EM_SETSEL, 0, -1);
    win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
  };

  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Consulting");
  TypeAndTab(Number(income_));
  TypeAndTab("100");
  ASSERT_TRUE(w->BeginEditField(kSalesPaidTodayField));
  TypeAndTab("110");
  ClickButton(74);
  PaymentDetailsWindow* open = details();
  ASSERT_NE(open, nullptr) << "the details open for the customer's method";
  EXPECT_TRUE(open->Editable());
  EXPECT_EQ(open->Details().method, visa);
  EXPECT_DOUBLE_EQ(open->Details().amount, 110);
  type(kDetailsCardNumberField, "4111111111111111");
  type(kDetailsExpiryField, "09/27");
  type(kDetailsNameField, "Ann Lee");
  type(kDetailsSecurityCodeField, "123");
  type(kDetailsNotesField, "Paid at the counter");
  ClickControl(FindChildWindowById(kOkButtonId, CurrentWindow));
  Settle();
  EXPECT_EQ(FindWindowSlot(kPaymentDetailsKind), -1);
  Focus();
  ClickButton(10);
  // The service is off: the security code typed for nothing is confirmed.
  EXPECT_EQ(Alerts(), std::vector<std::int16_t>{kQuestionAlert + 1});
  ASSERT_EQ(Documents().size(), 1u);
  const std::int32_t sale = Documents()[0];
  EXPECT_EQ(Journal().at(bank_), 11000) << "the money paid today";
  PaymentDetailsBlock stored;
  ASSERT_TRUE(SalePayment_LoadRecorded(sale, &stored));
  EXPECT_EQ(stored.method, visa);
  EXPECT_EQ(stored.nameOnCard, "Ann Lee");
  EXPECT_EQ(stored.expiry, "09/27");
  EXPECT_EQ(stored.notes, "Paid at the counter");
  EXPECT_TRUE(stored.securityCode.empty());
  EXPECT_EQ(SalesWindow_PaymentDetails().method, 0) << "the next sale starts without them";

  ASSERT_NE(OpenStored(kSalesWindowKind, sale), nullptr);
  ClickButton(74);
  open = details();
  ASSERT_NE(open, nullptr);
  EXPECT_FALSE(open->Editable()) << "a recorded sale's payment is shown only";
  EXPECT_EQ(open->Details().notes, "Paid at the counter");
  EXPECT_STREQ(open->FieldText(kDetailsCardNumberField).c_str(), "************1111");
}

// A customer that names no payment method: the sale's details take the
// first cash method, and after another method was chosen for a sale, that
// one.
TEST_F(SalesWindowTest, ASaleTakesTheFirstCashMethodThenTheLastOneChosen) {
  InstallRecordListCases();
  RegisterCardPaymentClasses();
  WindowProcRegistry_Construct();
  const InfoListMember* methods = InfoListMemberOfTab(kInfoTabPayment);
  ASSERT_NE(methods, nullptr);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t visa = InfoListEntry_Create(*methods, "Visa", 2);
  const std::int32_t cash = InfoListEntry_Create(*methods, "Cash", 0);
  EndUpdate();
  FreeRecordList(202);  // as a newly opened file has it
  const auto details = [] {
    CurrentWindow = FindWindowSlot(kPaymentDetailsKind);
    return dynamic_cast<PaymentDetailsWindow*>(GetKindController(kPaymentDetailsKind));
  };
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  ClickButton(74);
  ASSERT_NE(details(), nullptr);
  EXPECT_EQ(details()->Details().method, cash);
  details()->BeginEditField(kDetailsMethodField);
  win::SendMessage(CurrentSlot()->editHwnd, win::EM_SETSEL, 0, -1);
  win::headless::PressKey(win::VK_BACK);
  SetHandedLookupRecord(visa);
  win::headless::TypeText("Visa");
  win::headless::PressKey(win::VK_TAB);
  Settle();
  ClickControl(FindChildWindowById(kOkButtonId, CurrentWindow));
  Settle();
  EXPECT_EQ(Shown(0).header.PaymentMethodId, visa);
  Focus();
  w->EraseShown();
  Settle();
  Focus();
  ChooseCard(customer_);
  ClickButton(74);
  ASSERT_NE(details(), nullptr);
  EXPECT_EQ(details()->Details().method, visa) << "the last method chosen for a sale";
}

constexpr std::int16_t kPrefSaleReceiptsGrouped = 860;

// Where a sale's amount paid today goes: the Payment Details window offers
// the receipts account or undeposited funds, keeps the last choice for the
// next sale and shows a recorded sale's choice read-only. Random sales
// against a model of every account and the customer's balance, in cents.
TEST_F(SalesWindowTest, ASalePaidTodayGoesWhereTheDepositChoiceSendsIt) {
  RegisterCardPaymentClasses();
  WindowProcRegistry_Construct();
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t undeposited = Make(0, 1150, false);
  SetCompanyLinkedAccount(4, undeposited);
  SetPreferenceValue(kPrefSaleReceiptsGrouped, 0);
  InfoListEntry_Create(*InfoListMemberOfTab(kInfoTabPayment), "Cash", 0);
  EndUpdate();
  InstallRecordListCases();
  FreeRecordList(202);
  const auto details = [] {
    CurrentWindow = FindWindowSlot(kPaymentDetailsKind);
    return dynamic_cast<PaymentDetailsWindow*>(GetKindController(kPaymentDetailsKind));
  };
  const auto balance = [this] {
    const double owed = GetField<double>(UseRecordAtLeast(kRecordTypeCard, customer_, card::kSize),
                                         card::kBalanceBase + 8);
    ReleaseRecord(kRecordTypeCard, customer_);
    return std::lround(owed * 100);
  };
  std::map<std::int32_t, long> model = Journal();
  long owed = 0;
  std::int32_t group = 0;  // as the company's preference gives it: deposit
  std::mt19937 random(51);
  std::int32_t sale = 0;
  long lastPaid = 0;
  for (int step = 0; step < 6; ++step) {
    const long amount = 10 * (1 + static_cast<long>(random() % 5000));  // cents; the tax is whole cents
    const long tax = amount / 10;
    const long paid = 1 + static_cast<long>(random() % static_cast<unsigned long>(amount + tax));
    const bool toUndeposited = random() % 2 == 0;
    SalesWindow* w = Open(kSalesWindowKind);
    ASSERT_NE(w, nullptr);
    ChooseCard(customer_);
    ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
    TypeAndTab("Service");
    TypeAndTab(Number(income_));
    TypeAndTab(std::to_string(amount / 100) + "." + std::to_string(amount / 10 % 10) + "0");
    ASSERT_TRUE(w->BeginEditField(kSalesPaidTodayField));
    TypeAndTab(std::to_string(paid / 100) + "." + std::to_string(paid / 10 % 10) + std::to_string(paid % 10));
    ClickButton(74);
    ASSERT_NE(details(), nullptr) << step;
    EXPECT_EQ(details()->DepositChoice(), group) << "the last choice, step " << step;
    ClickControl(FindChildWindowById(toUndeposited ? kDetailsGroupRadio : kDetailsDepositRadio, CurrentWindow));
    const std::int32_t account = toUndeposited ? undeposited : bank_;
    EXPECT_EQ(details()->Details().depositAccount, account) << step;
    EXPECT_STREQ(details()->FieldText(kDetailsDepositAccountField).c_str(),
                 Account_GetNumberOrNumberAndName(account).c_str()) << step;
    ClickControl(FindChildWindowById(kOkButtonId, CurrentWindow));
    Settle();
    group = toUndeposited ? 1 : 0;
    Focus();
    ClickButton(10);
    ASSERT_TRUE(Alerts().empty()) << step;
    sale = Documents().back();
    lastPaid = paid;
    model[income_] -= amount;
    model[taxCollected_] -= tax;
    model[receivables_] += amount + tax - paid;
    model[account] += paid;
    owed += amount + tax - paid;
    std::map<std::int32_t, long> journal = Journal();
    std::erase_if(journal, [](const auto& sum) { return sum.second == 0; });
    std::erase_if(model, [](const auto& sum) { return sum.second == 0; });
    ASSERT_EQ(journal, model) << "step " << step;
    ASSERT_EQ(balance(), owed) << "step " << step;
  }
  // The recorded sale shows where its money went, read-only.
  ASSERT_NE(OpenStored(kSalesWindowKind, sale), nullptr);
  ClickButton(74);
  ASSERT_NE(details(), nullptr);
  EXPECT_FALSE(details()->Editable());
  EXPECT_EQ(details()->DepositChoice(), group);
  EXPECT_EQ(details()->Details().depositAccount, group == 1 ? undeposited : bank_);
  EXPECT_EQ(std::lround(details()->Details().amount * 100), lastPaid) << "what its payment received";
  ClickControl(FindChildWindowById(group == 1 ? kDetailsDepositRadio : kDetailsGroupRadio, CurrentWindow));
  EXPECT_EQ(details()->DepositChoice(), group) << "a recorded sale's choice stays";
}

// Grouping a sale's money with undeposited funds needs that account: the
// sale is not recorded without it, even while the company does not ask for
// it, and the Setup's linked accounts are offered.
TEST_F(SalesWindowTest, GroupingWithoutAnUndepositedFundsAccountRecordsNothing) {
  RegisterCardPaymentClasses();
  WindowProcRegistry_Construct();
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(kPrefSaleReceiptsGrouped, 0);
  InfoListEntry_Create(*InfoListMemberOfTab(kInfoTabPayment), "Cash", 0);
  EndUpdate();
  InstallRecordListCases();
  FreeRecordList(202);
  for (const bool group : {true, false}) {
    SalesWindow* w = Open(kSalesWindowKind);
    ASSERT_NE(w, nullptr);
    ChooseCard(customer_);
    ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
    TypeAndTab("Service");
    TypeAndTab(Number(income_));
    TypeAndTab("100");
    ASSERT_TRUE(w->BeginEditField(kSalesPaidTodayField));
    TypeAndTab("50");
    ClickButton(74);
    CurrentWindow = FindWindowSlot(kPaymentDetailsKind);
    ASSERT_GE(CurrentWindow, 0);
    ClickControl(FindChildWindowById(group ? kDetailsGroupRadio : kDetailsDepositRadio, CurrentWindow));
    ClickControl(FindChildWindowById(kOkButtonId, CurrentWindow));
    Settle();
    Focus();
    Alerts().clear();
    ClickButton(10);
    EXPECT_EQ(Alerts().empty(), !group) << group;
    EXPECT_EQ(Documents().size(), group ? 0u : 1u) << group;
    EXPECT_EQ(Journal()[bank_], group ? 0 : 5000) << group;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    ClearAppEventQueues();
  }
}

// A sale paid today by card, charged through the card service's stand-in
// on 127.0.0.1 once the sale is committed: by recording the sale, or by
// Charge Card in its payment details. The security code goes with the
// request only; the money goes where it goes without a card.
class SaleCardChargeTest : public SalesWindowTest {
 protected:
  static void SetUpTestSuite() {
    stubFolder_ = new TempFolder();
    stub_ = new StandIn("card_service_stub.py", {stubFolder_->Path()});
  }
  static void TearDownTestSuite() {
    delete stub_;
    delete stubFolder_;
  }
  void SetUp() override {
    SalesWindowTest::SetUp();
    const std::vector<std::string> words = stub_->Words();
    ASSERT_EQ(words.size(), 2u) << "the stand-in did not start";
    sys::HKEY key = nullptr;
    ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Internet", &key), 0);
    sys::RegCloseKey(key);
    ASSERT_TRUE(WriteRegistryValue(sys::HKEY_CURRENT_USER, "Software\\Zorv\\Internet", "CA File", sys::REG_SZ,
                                   words[1].c_str(), static_cast<sys::DWORD>(words[1].size())));
    std::ofstream(settings_.Native("ZORV.INI")) << "[Sign On]\nHost=127.0.0.1:" << words[0] << "\nPath=/charge\n";
    std::remove(stubFolder_->Native("requests.log").c_str());
    RegisterPaymentWindowClasses();
    WindowProcRegistry_Construct();
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefCardServiceOn, 1);
    SetPreferenceFlag(kPrefCardProcessingOn, 1);
    SetPreferenceValue(kPrefSaleReceiptsGrouped, 0);  // the money goes to the bank
    visa_ = InfoListEntry_Create(*InfoListMemberOfTab(kInfoTabPayment), "Visa", 3);
    PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeCard, customer_, card::kSize), card::kPaymentMethod, visa_);
    ReleaseRecord(kRecordTypeCard, customer_);
    EndUpdate();
  }
  void TearDown() override {
    SetCardProcessingMode(kCardProcessingNone);
    CardPayment_ClearResults();
    SalesWindowTest::TearDown();
  }
  static std::string Requests() {
    std::ifstream in(stubFolder_->Native("requests.log"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  PaymentDetailsWindow* Details() const {
    CurrentWindow = FindWindowSlot(kPaymentDetailsKind);
    return dynamic_cast<PaymentDetailsWindow*>(GetKindController(kPaymentDetailsKind));
  }
  void TypeDetail(std::int32_t field, const std::string& text) const {
    ASSERT_NE(Details(), nullptr);
    Details()->BeginEditField(field);
    win::SendMessage(CurrentSlot()->editHwnd, win::EM_SETSEL, 0, -1);
    win::headless::PressKey(win::VK_BACK);
    win::headless::TypeText(text);
    win::headless::PressKey(win::VK_TAB);
    Settle();
  }

  TempFolder settings_;
  ScopedEnv registry_{"ZORV_REGISTRY_DIR", settings_.Path().c_str()};
  ScopedEnv profile_{"ZORV_SYSTEM_PROFILE", settings_.Native("win.ini").c_str()};
  ScopedEnv proxies_[5] = {{"http_proxy", nullptr}, {"https_proxy", nullptr}, {"HTTPS_PROXY", nullptr},
                           {"all_proxy", nullptr}, {"ALL_PROXY", nullptr}};
  std::int32_t visa_ = 0;
  static TempFolder* stubFolder_;
  static StandIn* stub_;
};

TempFolder* SaleCardChargeTest::stubFolder_ = nullptr;
StandIn* SaleCardChargeTest::stub_ = nullptr;

TEST_F(SaleCardChargeTest, ACardPaidWithASaleIsChargedOnceTheSaleIsCommitted) {
  // After Charge Card with an answer the sales window shows the sale
  // recorded (Record goes on to a new sale); the code "OpenPayARWin" opens
  // Receive Payments on the payment as well.
  struct Case {
    const char* name;
    bool chargeButton;
    std::int16_t status;
    bool saleShown;
    bool paymentShown;
  };
  const Case cases[] = {{"APPROVE", false, kCardStatusCharged, false, false},
                        {"DECLINE", true, kCardStatusDeclined, true, false},
                        {"OPENPAY", true, kCardStatusDeclined, true, true},
                        // No answer: the charge stays pending, never sent again.
                        {"EMPTY", false, kCardStatusPending, false, false},
                        {"EMPTY", true, kCardStatusPending, false, false}};
  long banked = 0;
  for (const Case& c : cases) {
    const std::string what = std::string(c.name) + (c.chargeButton ? " by Charge Card" : " by Record");
    SalesWindow* w = Open(kSalesWindowKind);
    ASSERT_NE(w, nullptr);
    ChooseCard(customer_);
    ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
    TypeAndTab("Service");
    TypeAndTab(Number(income_));
    TypeAndTab("100");
    ASSERT_TRUE(w->BeginEditField(kSalesPaidTodayField));
    TypeAndTab("110");
    ClickButton(74);
    ASSERT_NE(Details(), nullptr) << what;
    TypeDetail(kDetailsCardNumberField, "4111111111111111");
    TypeDetail(kDetailsExpiryField, "09/27");
    TypeDetail(kDetailsNameField, c.name);
    TypeDetail(kDetailsAddressField, "12 Main St");
    TypeDetail(kDetailsPostalCodeField, "60601");
    TypeDetail(kDetailsSecurityCodeField, "123");
    win::HWND charge = FindChildWindowById(kDetailsChargeButton, CurrentWindow);
    ASSERT_NE(charge, nullptr);
    EXPECT_TRUE(win::IsWindowVisible(charge)) << "Charge Card is offered for a sale, " << what;
    ClickControl(FindChildWindowById(c.chargeButton ? kDetailsChargeButton : kOkButtonId, CurrentWindow));
    Settle();
    if (!c.chargeButton) {
      Focus();
      ClickButton(10);
    }
    EXPECT_TRUE(Alerts().empty()) << what;
    EXPECT_EQ(FindWindowSlot(kPaymentDetailsKind), -1) << what;
    EXPECT_GE(FindWindowSlot(kCardResultKind), 0) << "the result window tells the outcome, " << what;
    const std::int32_t line = CurrentCardTransaction.requestLine;
    ASSERT_NE(line, 0) << what;
    EXPECT_EQ(JournalLine_GetCardStatus(line), c.status) << what;
    PaymentDetailsBlock stored;
    ASSERT_TRUE(SalePayment_LoadRecorded(Documents().back(), &stored)) << what;
    EXPECT_EQ(stored.cardStatus, c.status) << what;
    EXPECT_EQ(stored.reference, c.status == kCardStatusCharged ? "REF-" + std::to_string(line) : "") << what;
    EXPECT_TRUE(stored.securityCode.empty()) << what;
    EXPECT_EQ(stored.securityCodeGiven, 1) << what;
    EXPECT_EQ(SalesWindow_State(0).recordId, c.saleShown ? Documents().back() : 0) << what;
    EXPECT_EQ(FindWindowSlot(kReceivePaymentsKind) >= 0, c.paymentShown) << what;
    if (c.paymentShown) EXPECT_EQ(ShownPayment(0).payment, line) << what;
    EXPECT_TRUE(SalesWindow_PaymentDetails().securityCode.empty()) << what;
    EXPECT_TRUE(CurrentCardTransaction.securityCode.empty()) << what;
    const std::string requests = Requests();
    EXPECT_NE(requests.find("request=" + std::to_string(line) + "&"), std::string::npos) << what;
    EXPECT_NE(requests.find("amount=110.00"), std::string::npos) << what;
    EXPECT_NE(requests.find("cvv=123"), std::string::npos) << "the code goes with the request, " << what;
    banked += 11000;
    EXPECT_EQ(Journal()[bank_], banked) << what;
    EXPECT_EQ(GetCardProcessingMode(), kCardProcessingNone) << what;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    ClearAppEventQueues();
    std::remove(stubFolder_->Native("requests.log").c_str());
  }
  EXPECT_FALSE(CardPayment_ChargeCommitted()) << "nothing is left to send";
}

// A card the service may not charge (the service is off) is recorded as it
// is, once a security code typed for nothing is confirmed; a refused card
// check records nothing.
TEST_F(SaleCardChargeTest, ACardNotChargedAsksBeforeItsCodeIsDroppedAndARefusalRecordsNothing) {
  struct Case {
    const char* what;
    bool serviceOn;
    const char* number;
    std::int16_t answer;
    std::size_t documents;
  };
  const Case cases[] = {{"service off, recorded anyway", false, "4111111111111111", 1, 1},
                        {"service off, stopped", false, "4111111111111111", 2, 0},
                        {"number of another card type, stopped", true, "5500000000000004", 2, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefCardProcessingOn, c.serviceOn ? 1 : 0);
    EndUpdate();
    const std::size_t before = Documents().size();
    SalesWindow* w = Open(kSalesWindowKind);
    ASSERT_NE(w, nullptr);
    ChooseCard(customer_);
    ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
    TypeAndTab("Service");
    TypeAndTab(Number(income_));
    TypeAndTab("100");
    ASSERT_TRUE(w->BeginEditField(kSalesPaidTodayField));
    TypeAndTab("110");
    ClickButton(74);
    TypeDetail(kDetailsCardNumberField, c.number);
    TypeDetail(kDetailsExpiryField, "09/27");
    TypeDetail(kDetailsNameField, "APPROVE");
    TypeDetail(kDetailsAddressField, "12 Main St");
    TypeDetail(kDetailsPostalCodeField, "60601");
    TypeDetail(kDetailsSecurityCodeField, "123");
    ClickControl(FindChildWindowById(kOkButtonId, CurrentWindow));
    Settle();
    Alerts().clear();
    AlertAnswers().clear();
    for (std::int16_t question = kQuestionAlert; question <= kLargeQuestionAlert + 2; ++question) {
      AlertAnswers()[question] = c.answer;
    }
    Focus();
    ClickButton(10);
    EXPECT_EQ(Alerts().size(), 1u) << c.what;
    EXPECT_EQ(Documents().size() - before, c.documents) << c.what;
    EXPECT_EQ(FindWindowSlot(kCardResultKind), -1) << c.what;
    EXPECT_TRUE(Requests().empty()) << c.what;
    EXPECT_EQ(GetCardProcessingMode(), kCardProcessingNone) << c.what;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    ClearAppEventQueues();
  }
}

// The tax zoom beside the tax: a tax typed in the tax window changes the
// transaction's total and is recorded as typed; a purchase shows and takes
// its tax unsigned; Recalculate gives back the computed tax; a recorded
// sale that may no longer change shows its taxes only.
TEST_F(SalesWindowTest, ATaxTypedInTheTaxWindowIsRecordedAndReopensAsTyped) {
  struct Case {
    std::int32_t kind;
    const char* typed;
    double stored;
  };
  for (const Case& c : {Case{kSalesWindowKind, "9.99", 9.99}, Case{kPurchasesWindowKind, "5.00", -5}}) {
    const std::int32_t side = SalesWindow_SideOfKind(c.kind);
    SalesWindow* w = Open(c.kind);
    ASSERT_NE(w, nullptr);
    ChooseCard(side == 1 ? vendor_ : customer_);
    ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
    TypeAndTab("Work");
    TypeAndTab(Number(side == 1 ? expense_ : income_));
    TypeAndTab("100");
    ASSERT_DOUBLE_EQ(std::fabs(Shown(side).header.TaxTotal), 10);
    ASSERT_EQ(w->OnFieldHit(FindFieldIndexById(kSalesTaxZoomField, CurrentWindow)), 1);
    Settle();
    CurrentWindow = FindWindowSlot(kTaxSummaryKind);
    ASSERT_GE(CurrentWindow, 0) << "the tax window did not open";
    auto* tax = static_cast<TaxSummaryWindow*>(GetKindController(kTaxSummaryKind));
    ASSERT_EQ(tax->RowCount(), 2) << "the freight's code and the line's";
    const std::int32_t row = tax->RowCode(0) == gst_ ? 0 : 1;
    ASSERT_EQ(tax->RowCode(row), gst_);
    EXPECT_EQ(std::string(tax->RowText(row, 3).c_str()), "10.00") << "shown unsigned on both sides";
    const auto typeTax = [tax, row](const char* text) {
      CurrentWindow = FindWindowSlot(kTaxSummaryKind);
      ASSERT_NE(tax->BeginEditField(tax->TaxCellOf(row)), 0);
      win::SendMessage(CurrentSlot()->editHwnd, win::EM_SETSEL, 0, -1);
      win::headless::PressKey(win::VK_BACK);
      win::headless::TypeText(text);
      win::headless::PressKey(win::VK_TAB);
      Settle();
    };
    typeTax("7");
    EXPECT_DOUBLE_EQ(Shown(side).header.TaxTotal, side == 1 ? -7 : 7);
    CurrentWindow = FindWindowSlot(kTaxSummaryKind);
    ClickControl(FindChildWindowById(TaxSummaryWindow::kRecalculateButton, CurrentWindow));
    Settle();
    EXPECT_DOUBLE_EQ(std::fabs(Shown(side).header.TaxTotal), 10) << "recalculated";
    typeTax(c.typed);
    EXPECT_DOUBLE_EQ(Shown(side).header.TaxTotal, c.stored);
    EXPECT_DOUBLE_EQ(Shown(side).lines[0].AmountIncludingTax, (side == 1 ? -100 : 100) + c.stored);
    EXPECT_TRUE(SalesWindow_State(side).changed);
    CurrentWindow = FindWindowSlot(kTaxSummaryKind);
    ClickControl(FindChildWindowById(TaxSummaryWindow::kOkButton, CurrentWindow));
    Settle();
    EXPECT_LT(FindWindowSlot(kTaxSummaryKind), 0) << "OK closes the tax window";
    kind_ = c.kind;
    ClickButton(10);
    EXPECT_TRUE(Alerts().empty());
    const std::vector<std::int32_t> ids = Documents();
    ASSERT_FALSE(ids.empty());
    SalePurchaseDocument stored;
    ASSERT_TRUE(SalePurchase_LoadDocument(ids.back(), &stored, nullptr));
    EXPECT_DOUBLE_EQ(stored.header.TaxTotal, c.stored) << "recorded as typed";
    PostAppEvent(kCloseKindQueue, c.kind);
    Settle();
  }
  const std::map<std::int32_t, long> j = Journal();
  EXPECT_EQ(j.at(taxCollected_), -999);
  EXPECT_EQ(j.at(receivables_), 10999);
  EXPECT_EQ(j.at(payables_), -10500);

  // A sale that may no longer change shows its taxes without an edit.
  while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
  SetPreferenceFlag(kPrefTransactionsChangeable, 0);
  SalesWindow* w = OpenStored(kSalesWindowKind, Documents().front());
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(SalesWindow_State(0).recordMode, kRecordModeFixed);
  ASSERT_EQ(w->OnFieldHit(FindFieldIndexById(kSalesTaxZoomField, CurrentWindow)), 1);
  Settle();
  CurrentWindow = FindWindowSlot(kTaxSummaryKind);
  ASSERT_GE(CurrentWindow, 0);
  EXPECT_EQ(CurrentSlot()->editFieldId, 0) << "no tax in edit";
  auto* tax = static_cast<TaxSummaryWindow*>(GetKindController(kTaxSummaryKind));
  EXPECT_EQ(std::string(tax->RowText(tax->RowCode(0) == gst_ ? 0 : 1, 3).c_str()), "9.99");
  PostAppEvent(kCloseKindQueue, kSalesWindowKind);
  Settle();
  EXPECT_LT(FindWindowSlot(kTaxSummaryKind), 0) << "the tax window closes with its caller";
}

// The tax window open for a sale and asked for again by a purchase shows the
// purchase's taxes; the sale's tax in edit is dropped, and a tax typed then
// goes to the purchase alone.
TEST_F(SalesWindowTest, TheTaxWindowAskedForByAnotherWindowShowsThatWindowsTaxes) {
  const auto typeLine = [this](std::int32_t kind, std::int32_t account) {
    SalesWindow* w = Open(kind);
    ASSERT_NE(w, nullptr);
    ChooseCard(kind == kPurchasesWindowKind ? vendor_ : customer_);
    ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
    TypeAndTab("Work");
    TypeAndTab(Number(account));
    TypeAndTab(kind == kPurchasesWindowKind ? "50" : "100");
    ASSERT_EQ(w->OnFieldHit(FindFieldIndexById(kSalesTaxZoomField, CurrentWindow)), 1);
    Settle();
  };
  typeLine(kSalesWindowKind, income_);
  CurrentWindow = FindWindowSlot(kTaxSummaryKind);
  ASSERT_GE(CurrentWindow, 0);
  auto* tax = static_cast<TaxSummaryWindow*>(GetKindController(kTaxSummaryKind));
  const std::int32_t saleRow = tax->RowCode(0) == gst_ ? 0 : 1;
  ASSERT_NE(tax->BeginEditField(tax->TaxCellOf(saleRow)), 0);
  win::SendMessage(CurrentSlot()->editHwnd, win::EM_SETSEL, 0, -1);
  win::headless::PressKey(win::VK_BACK);
  win::headless::TypeText("3");  // typed, not yet taken

  typeLine(kPurchasesWindowKind, expense_);
  CurrentWindow = FindWindowSlot(kTaxSummaryKind);
  ASSERT_GE(CurrentWindow, 0);
  EXPECT_DOUBLE_EQ(Shown(0).header.TaxTotal, 10) << "the sale's unfinished edit is dropped";
  const std::int32_t row = tax->RowCode(0) == gst_ ? 0 : 1;
  EXPECT_EQ(std::string(tax->RowText(row, 3).c_str()), "5.00") << "the purchase's tax";
  ASSERT_NE(tax->BeginEditField(tax->TaxCellOf(row)), 0);
  win::SendMessage(CurrentSlot()->editHwnd, win::EM_SETSEL, 0, -1);
  win::headless::PressKey(win::VK_BACK);
  win::headless::TypeText("4");
  win::headless::PressKey(win::VK_TAB);
  Settle();
  EXPECT_DOUBLE_EQ(Shown(1).header.TaxTotal, -4);
  EXPECT_DOUBLE_EQ(Shown(0).header.TaxTotal, 10);
}

namespace {

// A record chosen in a lookup list goes into the field in edit; a field
// that takes no records refuses it and stays in edit; the receivables or
// payables account chosen for a line asks first, and cancelled leaves the
// line's account as it was.
// An item of the ship-to pop-up puts the card's address of that number,
// with the card's name, into the ship-to field; on a purchase the
// company's own address comes first, so the card's addresses are one item
// further.
TEST_F(SalesWindowTest, AShipToChoiceTakesThatAddressOfTheCard) {
  ASSERT_TRUE(BeginUpdate());
  for (const std::int32_t card : {customer_, vendor_}) {
    const std::int32_t first = SetType18Text(1, kRecordTypeCard, card, 0, "1 Main St");
    const std::int32_t third = SetType18Text(1, kRecordTypeCard, card, 0, "77 Dock Rd");
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
    PutField<std::int32_t>(r, card_text::kAddressIds, first);
    PutField<std::int32_t>(r, card_text::kAddressIds + 8, third);
    ReleaseRecord(kRecordTypeCard, card);
  }
  EndUpdate();
  struct Case {
    const char* what;
    std::int32_t kind;
    std::int32_t choice;
    const char* address;
  };
  const Case cases[] = {{"a sale, address 3", kSalesWindowKind, 3, "77 Dock Rd"},
                        {"a sale, an empty address", kSalesWindowKind, 2, ""},
                        {"a purchase, the card's address 3", kPurchasesWindowKind, 4, "77 Dock Rd"},
                        {"a purchase, the card's address 1", kPurchasesWindowKind, 2, "1 Main St"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t side = SalesWindow_SideOfKind(c.kind);
    SalesWindow* w = Open(c.kind);
    ASSERT_NE(w, nullptr);
    const std::int32_t card = side == 1 ? vendor_ : customer_;
    ChooseCard(card);
    w->ShipToAddress(c.choice);
    const std::string name = Card_GetFullName(card).c_str();
    EXPECT_EQ(Shown(side).header.ShipToText, c.address[0] != '\0' ? name + "\r\n" + c.address : name);
    EXPECT_EQ(SalesWindow_State(side).shipToChoice, c.choice);
    EXPECT_TRUE(SalesWindow_State(side).changed);
    w->EraseShown();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    ClearAppEventQueues();
  }
}

// The ship-to pop-up's last item opens the list of every card; the card
// chosen there gives the ship-to text its name and address (a customer's
// shipping address on a sale, any card's first address on a purchase).
TEST_F(SalesWindowTest, AnotherCardsAddressIsTakenFromTheListOfCards) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t first = SetType18Text(1, kRecordTypeCard, customer_, 0, "1 Main St");
  const std::int32_t second = SetType18Text(1, kRecordTypeCard, customer_, 0, "9 Ship Ln");
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, customer_, card::kSize);
  PutField<std::int32_t>(r, card_text::kAddressIds, first);
  PutField<std::int32_t>(r, card_text::kAddressIds + 4, second);
  ReleaseRecord(kRecordTypeCard, customer_);
  EndUpdate();
  struct Case {
    const char* what;
    std::int32_t kind;
    std::int32_t card;
    const char* address;
  };
  const Case cases[] = {{"a sale shipped to a card without an address", kSalesWindowKind, vendor_, ""},
                        {"a purchase shipped to a customer", kPurchasesWindowKind, customer_, "1 Main St"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t side = SalesWindow_SideOfKind(c.kind);
    SalesWindow* w = Open(c.kind);
    ChooseCard(side == 1 ? vendor_ : customer_);
    Settle();
    InstallRecordListCases();
    w->ChooseShipToCard();
    Settle();
    const std::int32_t list = FindWindowSlot(kLookupListLaterKind);
    ASSERT_GE(list, 0);
    EXPECT_EQ(CurrentLookupType(), 130);
    auto* lookup = dynamic_cast<LookupListWindow*>(GetKindController(kLookupListLaterKind));
    CurrentWindow = list;
    ASSERT_TRUE(lookup->SelectRecord(c.card));
    ASSERT_TRUE(lookup->Choose());
    PostAppEvent(kCloseKindQueue, kLookupListLaterKind);
    Settle();
    Focus();
    const std::string name = Card_GetFullName(c.card).c_str();
    EXPECT_EQ(Shown(side).header.ShipToText, c.address[0] != '\0' ? name + "\r\n" + c.address : name);
    EXPECT_EQ(Shown(side).header.CardId, side == 1 ? vendor_ : customer_) << "the card stays";
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    ClearAppEventQueues();
  }
  // A sale to the customer itself takes its shipping (second) address.
  SalesWindow* w = Open(kSalesWindowKind);
  ChooseCard(vendor_);
  Settle();
  InstallRecordListCases();
  w->ChooseShipToCard();
  Settle();
  auto* lookup = dynamic_cast<LookupListWindow*>(GetKindController(kLookupListLaterKind));
  CurrentWindow = FindWindowSlot(kLookupListLaterKind);
  ASSERT_TRUE(lookup->SelectRecord(customer_));
  ASSERT_TRUE(lookup->Choose());
  PostAppEvent(kCloseKindQueue, kLookupListLaterKind);
  Settle();
  EXPECT_EQ(Shown(0).header.ShipToText, std::string(Card_GetFullName(customer_).c_str()) + "\r\n9 Ship Ln");
}

// New in the list a purchase's card field opens makes a vendor card with
// the name typed; on a sale a customer card.
TEST_F(SalesWindowTest, ANewCardFromTheCardFieldsListIsOfTheSideWithTheTypedName) {
  InstallRecordListCases();
  for (const std::int32_t kind : {kPurchasesWindowKind, kSalesWindowKind}) {
    SCOPED_TRACE(kind);
    ASSERT_NE(Open(kind), nullptr);
    ASSERT_EQ(EditField(), kSalesCardField);
    win::headless::TypeText("Crane Timber");
    ShowLookupListForCurrentField();
    Settle();
    const std::int32_t list = FindWindowSlot(kLookupListLaterKind);
    ASSERT_GE(list, 0);
    CurrentWindow = list;
    auto* lookup = dynamic_cast<LookupListWindow*>(GetKindController(kLookupListLaterKind));
    lookup->OnItemHit(win::GetDlgItem(AppWindows[list].hwnd, kLookupNewButton));
    Settle();
    auto* card = dynamic_cast<CardWindow*>(GetKindController(kCardWindowKind));
    ASSERT_NE(card, nullptr);
    ASSERT_GE(FindWindowSlot(kCardWindowKind), 0);
    EXPECT_EQ(card->Copy().typeIndex, kind == kPurchasesWindowKind ? 1 : 0);
    EXPECT_EQ(card->Copy().texts.at(kCardNameField), "Crane Timber");
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    ClearAppEventQueues();
  }
  EXPECT_TRUE(TakeLookupNewText(kCardWindowKind).IsEmpty()) << "the typed name is given once";
}

// A transaction picked from the side's own list of transactions is shown
// in the window; a record picked from another list (or the other side's)
// while the focus is on a cell that takes no records is refused.
TEST_F(SalesWindowTest, ATransactionPickedFromTheSidesTransactionsListIsShown) {
  const auto record = [this](bool purchase) {
    SalePurchaseDocument d;
    d.header.IsPurchase = purchase ? 1 : 0;
    d.header.CardId = purchase ? vendor_ : customer_;
    d.header.Layout = kLayoutService;
    d.header.DocumentStage = kStageInvoice;
    d.header.TaxCodeId = kTaxCodeNotTaxable;
    d.header.Date = TodayDayNumber;
    SalePurchaseLine line;
    line.AccountId = purchase ? expense_ : income_;
    line.Amount = purchase ? -30 : 30;
    line.TaxCodeId = kTaxCodeNotTaxable;
    d.lines = {line};
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    return id;
  };
  const std::int32_t sale = record(false), purchase = record(true);
  struct Case {
    const char* what;
    std::int32_t kind;
    std::int32_t lookupType;
    bool shown;
  };
  const Case cases[] = {{"the sales list", kSalesWindowKind, 10, true},
                        {"the purchases list", kPurchasesWindowKind, 11, true},
                        {"the other side's list", kSalesWindowKind, 11, false},
                        {"the comments list", kSalesWindowKind, 23, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t side = SalesWindow_SideOfKind(c.kind);
    SalesWindow* w = Open(c.kind);
    ASSERT_NE(w, nullptr);
    ChooseCard(side == 1 ? vendor_ : customer_);
    ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
    InstallRecordListCases();
    ASSERT_TRUE(OpenLookupList(c.lookupType, c.kind, ""));
    PostAppEvent(kCloseKindQueue, kLookupListKind);
    Settle();
    Focus();
    ProgramFailureFlag = 0;
    PostRecordToKind(c.kind, side == 1 ? purchase : sale);
    Settle();
    EXPECT_EQ(SalesWindow_State(side).recordId, c.shown ? (side == 1 ? purchase : sale) : 0);
    ProgramFailureFlag = 0;
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    ClearAppEventQueues();
  }
}

// A card chosen for a new transaction that has quotes or orders open offers
// them in a list once its commit has moved the editor on; one picked there
// replaces the new transaction without a question. A card with none, or a
// stored transaction's card, offers nothing.
TEST_F(SalesWindowTest, ACardWithOpenQuotesOrOrdersOffersThemAfterItsCommit) {
  const std::int32_t other = MakeCard(card::kCustomer, "Birch Books");
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  w->ChooseStage(kStageQuote);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Estimate");
  TypeAndTab(Number(income_));
  TypeAndTab("300");
  ClickButton(60);
  ASSERT_EQ(Documents().size(), 1u);
  const std::int32_t quote = Documents()[0];
  w->ChooseStage(kStageInvoice);

  ASSERT_EQ(EditField(), kSalesCardField);
  SetHandedLookupRecord(other);
  TypeAndTab("Birch Books");
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0) << "no quotes or orders: no list";
  EXPECT_EQ(EditField(), kSalesShipToField);
  w->Cancel();
  Settle();

  w = Open(kSalesWindowKind);
  InstallDocumentListCases();  // as the program installs them at start
  ASSERT_EQ(EditField(), kSalesCardField);
  SetHandedLookupRecord(customer_);
  TypeAndTab(Card_GetName(customer_).c_str());
  EXPECT_EQ(EditField(), kSalesShipToField) << "the card's commit went on to the next field";
  const std::int32_t list = FindWindowSlot(kLookupListKind);
  ASSERT_GE(list, 0) << "the open quote is offered";
  EXPECT_EQ(CurrentLookupType(), 10);
  CurrentWindow = list;
  auto* lookup = dynamic_cast<LookupListWindow*>(GetKindController(kLookupListKind));
  ASSERT_NE(lookup, nullptr);
  ASSERT_TRUE(lookup->SelectRecord(quote)) << "list 36 holds the card's quote";
  // The card's commit also announces the list's change; when that comes
  // after the offer opened (the card chosen from its own lookup list), the
  // list is rebuilt under the offer's rows, not freed.
  RefreshDependentWindows(kSaleEntryList);
  CurrentWindow = list;
  EXPECT_EQ(lookup->RecordIdAtVisibleRow(0), quote) << "the offer's row still shows the quote";
  Alerts().clear();
  ASSERT_TRUE(lookup->Choose());
  PostAppEvent(kCloseKindQueue, kLookupListKind);
  Settle();
  EXPECT_EQ(SalesWindow_State(0).recordId, quote);
  EXPECT_EQ(Shown(0).header.DocumentStage, kStageQuote);
  EXPECT_TRUE(Alerts().empty()) << "the new sale with only its card gave way unasked";

  // The stored quote's card is not chosen anew: nothing is offered.
  EXPECT_LT(FindWindowSlot(kLookupListKind), 0);
}

// Which of a card's stored quotes and orders are offered, by side: a sale
// without time billing counts any not in the time-billing layout; a
// purchase an order not wholly received, or a quote while there is no order.
TEST_F(SalesWindowTest, TheQuotesAndOrdersACardOffersFollowTheSideAndReceipts) {
  struct Doc {
    std::int16_t status, layout, receiptCode;
  };
  struct Case {
    const char* what;
    std::int32_t side;
    bool timeBilling;
    std::vector<Doc> docs;
    bool offered;
  };
  const Case cases[] = {
      {"sale, no documents", 0, false, {}, false},
      {"sale, an invoice only", 0, false, {{2, kLayoutService, 0}}, false},
      {"sale, a quote", 0, false, {{0, kLayoutService, 0}}, true},
      {"sale, a time-billing order", 0, false, {{1, kLayoutTimeBilling, 0}}, false},
      {"sale with time billing, a time-billing order", 0, true, {{1, kLayoutTimeBilling, 0}}, true},
      {"purchase, an order received in full", 1, false, {{1, kLayoutItem, 4}}, false},
      {"purchase, an order received in full and a quote", 1, false, {{1, kLayoutItem, 4}, {0, kLayoutItem, 0}}, false},
      {"purchase, an order", 1, false, {{1, kLayoutItem, 1}}, true},
      {"purchase, a quote", 1, false, {{0, kLayoutService, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t card = MakeCard(c.side == 1 ? card::kVendor : card::kCustomer, "Offered");
    for (const Doc& doc : c.docs) {
      std::int32_t id = 0;
      NewRecord(kRecordTypeDocument, static_cast<std::int16_t>(kKindSale + c.side), &id);
      std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
      PutField<std::int32_t>(r, sale::kCard, card);
      PutField<std::int16_t>(r, sale::kStatus, doc.status);
      PutField<std::int16_t>(r, sale::kLayout, doc.layout);
      PutField<std::int16_t>(r, sale::kReceiptCode, doc.receiptCode);
      ReleaseRecord(kRecordTypeDocument, id);
    }
    EndUpdate();
    EXPECT_EQ(Card_HasOpenQuoteOrOrder(c.side, card, c.timeBilling), c.offered);
  }
}

TEST_F(SalesWindowTest, ALookupChoiceGoesIntoItsFieldAndALinkedAccountAsksFirst) {
  struct Case {
    const char* what;
    std::int32_t kind;
    bool linked;      // the side's receivables or payables account
    std::int16_t answer;  // to the caution: 1 goes on, 2 cancels
    bool taken;
  };
  const Case cases[] = {
      {"an income account", kSalesWindowKind, false, 1, true},
      {"the receivables account, confirmed", kSalesWindowKind, true, 1, true},
      {"the receivables account, cancelled", kSalesWindowKind, true, 2, false},
      {"the payables account, cancelled", kPurchasesWindowKind, true, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool purchase = c.kind == kPurchasesWindowKind;
    SalesWindow* w = Open(c.kind);
    ASSERT_NE(w, nullptr);
    ChooseCard(purchase ? vendor_ : customer_);
    const std::int32_t account = !c.linked ? (purchase ? expense_ : income_) : purchase ? payables_ : receivables_;
    ASSERT_TRUE(w->EditCell(0, kSalesColumnAccount));
    Alerts().clear();
    AlertAnswers()[kCancelWarningAlert] = c.answer;
    ChooseInLookupList(account);
    const SalePurchaseLine& line = Shown(purchase ? 1 : 0).lines[0];
    EXPECT_EQ(line.AccountId, c.taken ? account : 0);
    EXPECT_EQ(std::count(Alerts().begin(), Alerts().end(), kCancelWarningAlert), c.linked ? 1 : 0);
    AlertAnswers().clear();
    ProgramFailureFlag = 0;
    w->EraseShown();
  }
  SalesWindow* w = Open(kSalesWindowKind);
  ChooseCard(customer_);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  PostAppEvent(kHandValueQueue, kSalesWindowKind, income_);
  Settle();
  Focus();
  EXPECT_EQ(EditField(), 4001 + kSalesColumnDescription) << "a description takes no records";
  EXPECT_EQ(Shown(0).lines[0].AccountId, 0);
  ProgramFailureFlag = 0;

  // A comment chosen from the comments list becomes the comment's text.
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t comment = InfoListEntry_Create(*InfoListMemberOfTab(kInfoTabComments), "Thank you!", 0);
  EndUpdate();
  ASSERT_NE(comment, 0);
  ASSERT_NE(w->BeginEditField(kSalesCommentField), 0);
  ChooseInLookupList(comment);
  EXPECT_EQ(Shown(0).header.CommentText, "Thank you!");
  EXPECT_EQ(CurrentSlot()->lookupListKind, -1) << "the next field has no comments list";
}

// A stored sale opened for change warns of a reconciled journal line; one
// the window shows that another user deletes, or that is gone when it is
// asked for, closes the window with the message that says so.
TEST_F(SalesWindowTest, AStoredSaleGoneClosesItsWindow) {
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Consulting");
  TypeAndTab(Number(income_));
  TypeAndTab("100");
  ClickButton(10);
  const std::vector<std::int32_t> ids = Documents();
  ASSERT_EQ(ids.size(), 1u);
  w->Cancel();
  Settle();
  // One of its journal lines reconciled: opened for change, it says so.
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t line = FirstRecordId(kRecordTypeJournal, 1);
  PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeJournal, line, journal::kSize), journal::kReconciliation, 2);
  ReleaseRecord(kRecordTypeJournal, line);
  EndUpdate();
  Alerts().clear();
  ASSERT_NE(OpenStored(kSalesWindowKind, ids[0]), nullptr);
  ASSERT_EQ(SalesWindow_State(0).recordMode, kRecordModeChangeable);
  EXPECT_EQ(std::count(Alerts().begin(), Alerts().end(), 323), 1) << "the reconciled line is told";
  Alerts().clear();
  ASSERT_TRUE(SalePurchase_RecordDeletion(ids[0]));  // as another user would, its notice reaches the window
  Settle();
  EXPECT_LT(FindWindowSlot(kSalesWindowKind), 0) << "deleted while shown";
  EXPECT_FALSE(Alerts().empty()) << "with its message";
  OpenStored(kSalesWindowKind, ids[0]);
  Settle();
  EXPECT_LT(FindWindowSlot(kSalesWindowKind), 0) << "gone when asked for";
}

// A new sale takes the date last typed; a stored one shown meanwhile lends
// the window its own date and gives the typed one back when the window
// leaves it (here deleted), as does a conversion document (status 5),
// which is shown only. A sale made from a recurring template is dated as a
// new one.
TEST_F(SalesWindowTest, StoredTransactionsLendTheirDateAndAConversionDocumentIsShownOnly) {
  const auto record = [this](std::int32_t date) {
    SalePurchaseDocument d;
    d.header.CardId = customer_;
    d.header.Layout = kLayoutService;
    d.header.DocumentStage = kStageInvoice;
    d.header.TaxCodeId = kTaxCodeNotTaxable;
    d.header.Date = date;
    SalePurchaseLine line;
    line.AccountId = income_;
    line.Amount = 40;
    line.TaxCodeId = kTaxCodeNotTaxable;
    d.lines = {line};
    std::int32_t id = 0;
    EXPECT_EQ(SalePurchase_Record(&d, TransactionCurrency{}, &id), kRecorded);
    return id;
  };
  const std::int32_t january = DayNumberOf(2025, 1, 5), february = DayNumberOf(2025, 2, 7);
  const std::int32_t typed = DayNumberOf(2025, 3, 10);
  const std::int32_t stored = record(january);
  const std::int32_t conversion = record(february);
  ASSERT_TRUE(BeginUpdate());
  PutField<std::int16_t>(UseRecordAtLeast(kRecordTypeDocument, conversion, sale::kSize), sale::kStatus, kStatusConversion);
  ReleaseRecord(kRecordTypeDocument, conversion);
  EndUpdate();
  ASSERT_TRUE(BeginUpdate());
  SalePurchaseDocument t;
  t.header.CardId = customer_;
  t.header.Layout = kLayoutService;
  t.header.DocumentStage = kStageInvoice;
  t.lines.emplace_back();
  t.lines[0].AccountId = income_;
  t.lines[0].Amount = 25;
  const std::int32_t templateId = SaleTemplate_Save(0, t, NewRecurringSchedule(26, "Monthly", TodayDayNumber));
  EndUpdate();

  SetPreferenceFlag(kPrefTransactionsChangeable, 1);
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  TypeAndTab(EditText());
  TypeAndTab(EditText());
  ASSERT_EQ(EditField(), kSalesDateField);
  TypeAndTab("3/10/2025");
  w->EraseShown();
  EXPECT_EQ(Shown(0).header.Date, typed) << "a new sale";

  const std::int32_t shownIds[] = {stored, conversion};
  const std::int32_t shownDates[] = {january, february};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "an invoice" : "a conversion document");
    w = OpenStored(kSalesWindowKind, shownIds[k]);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(SalesWindow_State(0).lastDate, shownDates[k]);
    EXPECT_EQ(SalesWindow_State(0).previousDate, typed);
    if (k == 1) {
      EXPECT_EQ(SalesWindow_State(0).recordMode, kRecordModeConversion);
      EXPECT_FALSE(w->EditCell(0, kSalesColumnAmount)) << "shown only";
      EXPECT_FALSE(w->ReverseShown());
      Focus();
      EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(10, CurrentWindow))) << "no Record button";
      EXPECT_TRUE(win::IsWindowVisible(FindChildWindowById(20, CurrentWindow)));
      ClickButton(20);
      EXPECT_EQ(Documents().size(), 1u) << "the deleted invoice gone, the conversion document kept";
    } else {
      ASSERT_EQ(SalesWindow_State(0).recordMode, kRecordModeChangeable);
      EXPECT_TRUE(w->DeleteShown());
      Settle();
    }
    EXPECT_LT(FindWindowSlot(kSalesWindowKind), 0);
    Open(kSalesWindowKind);
    EXPECT_EQ(Shown(0).header.Date, typed) << "the typed date is given back";
  }

  PostRegistryCommand(kSalesWindowKind, -templateId);
  Settle();
  Focus();
  ASSERT_EQ(SalesWindow_State(0).templateId, templateId);
  EXPECT_EQ(Shown(0).header.Date, typed) << "a sale from a template";
}

// A conversion document (the copy of a changed purchase order as recorded,
// or its reversal) is deleted from the Edit menu together with its pair;
// nothing goes while the pair is gone or the pair's date is locked (a lock
// up to that very date still lets both go). The copy shares its order's
// number, so the counter keeps it; the reversal's own number goes back.
TEST_F(SalesWindowTest, AConversionDocumentGoesWithItsPairUnlessThePairOrItsDateIsGone) {
  struct Case {
    const char* what;
    bool showCopy;
    bool pairGone;
    std::int32_t lockAfterPair;  // -1: no lock; else the lock date, in days after the pair's date
    bool changesAllowed;
    bool eraseTransactionText;
    bool deleted;
  };
  const Case cases[] = {
      {"the copy with its pair", true, false, -1, true, false, true},
      {"the reversal with its pair", false, false, -1, true, false, true},
      {"changes not allowed", true, false, -1, false, true, true},
      {"the pair gone", true, true, -1, true, true, false},
      {"locked up to the pair's date", true, false, 0, true, false, true},
      {"locked one day past the pair's date", true, false, 1, true, false, false},
  };
  const std::int32_t orderDate = DayNumberOf(2025, 1, 20), reversalDate = DayNumberOf(2025, 1, 10);
  std::int32_t number = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SalePurchaseDocument order;
    order.header.IsPurchase = 1;
    order.header.CardId = vendor_;
    order.header.Date = orderDate;
    order.header.SourceKind = kPurchasesWindowKind;
    order.header.DocumentStage = kStageOrder;
    order.header.Uninvoiced = 1;
    char orderNumber[16];
    std::snprintf(orderNumber, sizeof orderNumber, "%08d", number);
    std::strcpy(order.header.DocumentNumber, orderNumber);
    order.lines.emplace_back();
    order.lines[0].AccountId = expense_;
    order.lines[0].Amount = -50;
    std::int32_t orderId = 0;
    ASSERT_EQ(SalePurchase_Record(&order, TransactionCurrency{}, &orderId), kRecorded);
    SalePurchaseNumber_MarkUsed(1, orderNumber);
    const std::vector<std::int32_t> before = Documents();
    const std::map<std::int32_t, long> journal = Journal();
    ASSERT_TRUE(BeginUpdate());
    SalePurchase_SplitOffReceipts(1, orderId, kSplitForChange, reversalDate);
    SetPreferenceFlag(kPrefTransactionsChangeable, c.changesAllowed ? 1 : 0);
    SetPreferenceFlag(kPrefLockPeriods, c.lockAfterPair >= 0 ? 1 : 0);
    SetLockPeriodDate(reversalDate + std::max(c.lockAfterPair, 0), false);
    SetPreferenceFlag(kPrefAuditTrail, 1);
    EndUpdate();
    const std::vector<std::int32_t> after = Documents();
    ASSERT_EQ(after.size(), before.size() + 2);
    const std::int32_t copy = after[after.size() - 2], reversal = after.back();
    const std::int32_t shown = c.showCopy ? copy : reversal;
    if (c.pairGone) {
      ASSERT_TRUE(BeginUpdate());
      std::int32_t gone = c.showCopy ? reversal : copy;
      SalePurchase_ReverseRecorded(gone, true);
      SalePurchase_Delete(&gone, true);
      EndUpdate();
    }
    // The reversal took the next number; the copy keeps its order's, here
    // the last one issued, which must not go back while the order has it.
    if (c.showCopy) SalePurchaseNumber_MarkUsed(1, orderNumber);
    const std::int32_t counter = GetSalePurchaseCounter(1);
    ASSERT_EQ(counter, c.showCopy ? number : number + 1);

    SalesWindow* w = OpenStored(kPurchasesWindowKind, shown);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(SalesWindow_State(1).recordMode, kRecordModeConversion);
    sys::CString text;
    EXPECT_EQ(w->SetEraseItemText(text), 1);
    EXPECT_EQ(text, c.eraseTransactionText ? GetIndString(20071, 17) : GetIndString(2710, 49));
    Alerts().clear();
    const std::int32_t audits = GetRecordCount(kRecordTypeAudit);
    EXPECT_EQ(w->DeleteShown(), c.deleted);
    Settle();
    EXPECT_EQ(Alerts().size(), c.deleted ? 0u : 1u) << "a refusal says why";
    EXPECT_EQ(GetRecordCount(kRecordTypeAudit), audits + (c.deleted ? 2 : 0))
        << "each document deleted is in the audit trail";
    if (c.deleted) {
      EXPECT_EQ(Documents(), before) << "both documents gone, the order kept";
      EXPECT_EQ(Journal(), journal) << "and what they posted with them";
      EXPECT_LT(FindWindowSlot(kPurchasesWindowKind), 0);
      EXPECT_EQ(GetSalePurchaseCounter(1), c.showCopy ? counter : counter - 1)
          << "only a number no document holds goes back";
    } else {
      const std::vector<std::int32_t> kept = Documents();
      EXPECT_NE(std::find(kept.begin(), kept.end(), shown), kept.end());
      EXPECT_GE(FindWindowSlot(kPurchasesWindowKind), 0) << "the window stays on it";
      EXPECT_EQ(GetSalePurchaseCounter(1), counter);
    }
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    ClearAppEventQueues();
    number += 2;
  }
}

// A purchase order that received items keeps them on record when it is
// received again or deleted while it must stay as posted: the order as
// recorded and its reversal are written as a pair first, and that pair is
// then erased from the window with what it posted. An order that may
// change is simply written again or deleted.
TEST_F(SalesWindowTest, AReceivedOrderThatMustStayAsPostedLeavesAConversionPairThatTheWindowErases) {
  InstallDocumentListCases();  // so the vendor's earlier order is offered, and declined
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLinkedAccount(14, Make(1, 2150, false));  // items received but not yet billed
  EndUpdate();
  struct Case {
    const char* what;
    bool changesAllowed;
    bool deleteOrder;  // else one more unit is received
    std::int16_t memoItem;  // of list 20203; 0 when no pair is made
    ItemQuantities after;
  };
  const Case cases[] = {
      {"received again, changes not allowed", false, false, 11, {3, 1}},
      {"deleted, changes not allowed", false, true, 12, {0, 0}},
      {"received again, changes allowed", true, false, 0, {3, 1}},
      {"deleted, changes allowed", true, true, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefTransactionsChangeable, 1);
    EndUpdate();
    const std::int32_t item = MakeStockItem();
    std::map<std::int32_t, long> journalBefore = Journal();
    std::erase_if(journalBefore, [](const auto& entry) { return entry.second == 0; });
    SalesWindow* w = Open(kPurchasesWindowKind);
    ChooseCard(vendor_);
    w->ChooseStage(kStageOrder);
    TypeItemLine(w, 0, "4", item, "5");
    ClickButton(10);
    const std::int32_t order = Documents().back();
    // Two of the four received.
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    w = OpenStored(kPurchasesWindowKind, order);
    w->ChooseStage(kStageReceiveItems);
    ASSERT_TRUE(w->EditCell(0, kSalesColumnSecondQuantity));
    TypeAndTab("2");
    ClickButton(10);
    ASSERT_EQ(Quantities(item), (ItemQuantities{2, 2}));
    SalePurchaseDocument received;
    ASSERT_TRUE(SalePurchase_LoadDocument(order, &received, nullptr));
    ASSERT_EQ(received.header.ReceiptCode, 2);

    ASSERT_TRUE(BeginUpdate());
    SetPreferenceFlag(kPrefTransactionsChangeable, c.changesAllowed ? 1 : 0);
    EndUpdate();
    const std::vector<std::int32_t> before = Documents();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    w = OpenStored(kPurchasesWindowKind, order);
    ASSERT_EQ(SalesWindow_State(1).recordMode, kRecordModeStoredOrder);
    Alerts().clear();
    if (c.deleteOrder) {
      EXPECT_TRUE(w->DeleteShown());
    } else {
      w->ChooseStage(kStageReceiveItems);
      ASSERT_TRUE(w->EditCell(0, kSalesColumnSecondQuantity));
      TypeAndTab("1");
      ClickButton(10);
    }
    Settle();
    EXPECT_TRUE(Alerts().empty()) << ::testing::PrintToString(Alerts());
    EXPECT_EQ(Quantities(item), c.after);
    const std::vector<std::int32_t> after = Documents();
    const std::size_t kept = before.size() - (c.deleteOrder ? 1 : 0);
    // Journal sums without the accounts that net to nothing.
    const auto posted = [] {
      std::map<std::int32_t, long> sums = Journal();
      std::erase_if(sums, [](const auto& entry) { return entry.second == 0; });
      return sums;
    };
    if (c.deleteOrder) EXPECT_EQ(posted(), journalBefore) << "the deleted order took back its receipts";
    if (c.memoItem == 0) {
      EXPECT_EQ(after.size(), kept) << "no pair";
      continue;
    }
    ASSERT_EQ(after.size(), kept + 2);
    const std::int32_t copy = after[after.size() - 2], reversal = after.back();
    SalePurchaseDocument first, second;
    ASSERT_TRUE(SalePurchase_LoadDocument(copy, &first, nullptr));
    ASSERT_TRUE(SalePurchase_LoadDocument(reversal, &second, nullptr));
    EXPECT_EQ(first.header.ReceiptCode, 6);
    EXPECT_EQ(second.header.ReceiptCode, 7);
    EXPECT_EQ(first.header.LinkedDocumentId, reversal);
    EXPECT_EQ(second.header.LinkedDocumentId, copy);
    EXPECT_STREQ(first.header.DocumentNumber, received.header.DocumentNumber);
    ASSERT_EQ(first.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(first.lines[0].PreviouslyReceived, -2) << "the order as it was recorded";
    sys::CString memo;
    LoadListStringParams(memo, 20203, c.memoItem, received.header.DocumentNumber, "", "", "");
    EXPECT_EQ(second.header.JournalMemoText, memo.c_str());

    // The pair goes from the window with all it posted.
    const std::map<std::int32_t, long> journal = posted();
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    w = OpenStored(kPurchasesWindowKind, reversal);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(SalesWindow_State(1).recordMode, kRecordModeConversion);
    EXPECT_TRUE(w->DeleteShown());
    Settle();
    EXPECT_EQ(Documents().size(), kept) << "both documents gone";
    EXPECT_EQ(posted(), journal) << "the pair netted to nothing";
    EXPECT_EQ(Quantities(item), c.after);
  }
}

// A foreign invoice shown in the window gets a payment from elsewhere: the
// refresh takes back the rate the invoice was recorded with, saying so when
// the window had another, and fixes it; with the payment gone the rate is
// free again. Reopened with its payment, the invoice opens at a fixed rate.
TEST_F(SalesWindowTest, AForeignInvoicePaidElsewhereKeepsItsRecordedRate) {
  SetPreferenceFlag(kPrefMultiCurrency, 1);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t euro = 0;
  NewRecord(kRecordTypeCurrency, currency::kKind, &euro);
  PutField<double>(UseRecordAtLeast(kRecordTypeCurrency, euro, currency::kSize), currency::kRate, 1.25);
  ReleaseRecord(kRecordTypeCurrency, euro);
  PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeCard, customer_, card::kSize), card::kCurrency, euro);
  ReleaseRecord(kRecordTypeCard, customer_);
  SalePurchaseDocument d;
  d.header.CardId = customer_;
  d.header.Layout = kLayoutService;
  d.header.DocumentStage = kStageInvoice;
  d.header.TaxCodeId = kTaxCodeNotTaxable;
  d.header.Date = static_cast<std::int32_t>(TodayDayNumber);
  d.lines.emplace_back();
  d.lines[0].AccountId = income_;
  d.lines[0].Amount = 100;
  d.lines[0].TaxCodeId = kTaxCodeNotTaxable;
  EndUpdate();
  TransactionCurrency recorded;
  recorded.currency = euro;
  recorded.rate = 1.25;
  std::int32_t id = 0;
  ASSERT_EQ(SalePurchase_Record(&d, recorded, &id), kRecorded);
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t currencyRecord = GetField<std::int32_t>(UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize),
                                                             sale::kCurrencyRecord);
  ReleaseRecord(kRecordTypeDocument, id);
  EndUpdate();
  ASSERT_NE(currencyRecord, 0) << "recorded in euros";
  // Another user's payment of 40 (or none), and the rate the invoice keeps.
  const auto payElsewhere = [&](double paid, double rate) {
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    PutField<double>(r, sale::kBalanceDue, GetField<double>(r, sale::kSubtotal) - paid);
    ReleaseRecord(kRecordTypeDocument, id);
    PutField<double>(UseRecordAtLeast(kRecordTypeTransactionCurrency, currencyRecord, transaction_currency::kSize),
                     transaction_currency::kRate, rate);
    ReleaseRecord(kRecordTypeTransactionCurrency, currencyRecord);
    EndUpdate();
    PostRefreshWindowsOfKind(kSalesWindowKind);
    Settle();
    Focus();
  };

  OpenStored(kSalesWindowKind, id);
  const SalesWindowState& s = SalesWindow_State(0);
  ASSERT_EQ(s.recordId, id);
  EXPECT_DOUBLE_EQ(s.currency.rate, 1.25);
  EXPECT_NE(s.currency.state, kTransactionCurrencyLocked) << "nothing applied yet";
  Alerts().clear();
  payElsewhere(40, 1.25);
  EXPECT_EQ(s.currency.state, kTransactionCurrencyLocked);
  EXPECT_TRUE(Alerts().empty()) << "the same rate is not told";
  payElsewhere(40, 1.3);
  EXPECT_DOUBLE_EQ(s.currency.rate, 1.3);
  EXPECT_EQ(Alerts().size(), 1u) << "another rate is told";
  payElsewhere(0, 1.3);
  EXPECT_NE(s.currency.state, kTransactionCurrencyLocked) << "freed";
  EXPECT_GE(FindWindowSlot(kSalesWindowKind), 0);

  payElsewhere(40, 1.3);
  SalesWindow* w = dynamic_cast<SalesWindow*>(GetKindController(kSalesWindowKind));
  ASSERT_NE(w, nullptr);
  w->Cancel();
  Settle();
  OpenStored(kSalesWindowKind, id);
  EXPECT_EQ(SalesWindow_State(0).currency.state, kTransactionCurrencyLocked) << "reopened with its payment";
  EXPECT_DOUBLE_EQ(SalesWindow_State(0).currency.rate, 1.3);
  SetPreferenceFlag(kPrefMultiCurrency, 0);
}

// The terms field opens the credit terms window on this sale's terms, and
// while categories are tracked the category chosen from its list goes
// with the sale; both are recorded with it and shown again when it is
// reopened.
TEST_F(SalesWindowTest, TheSalesTermsAndCategoryAreRecordedWithIt) {
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefCategoryTracking, 1);
  CategoryObject category;
  CategoryObject_Construct(category, 0);
  ASSERT_TRUE(CategoryObject_CreateNamed(category, "Retail"));
  EndUpdate();
  SalesWindow* w = Open(kSalesWindowKind);
  ASSERT_NE(w, nullptr);
  ChooseCard(customer_);
  EXPECT_FALSE(IsFieldHiddenById(997, CurrentWindow));
  ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
  TypeAndTab("Consulting");
  TypeAndTab(Number(income_));
  TypeAndTab("100");
  ASSERT_NE(w->BeginEditField(997), 0);
  ChooseInLookupList(category.categoryId);
  EXPECT_EQ(Shown(0).header.CategoryId, category.categoryId);

  const std::int32_t terms = FindFieldIndexById(kSalesTermsField, CurrentWindow);
  ASSERT_GE(terms, 0);
  w->OnFieldHit(terms);
  Settle();
  auto* t = dynamic_cast<CreditTermsWindow*>(GetKindController(kCreditTermsWindowKind));
  ASSERT_NE(t, nullptr);
  ASSERT_GE(FindWindowSlot(kCreditTermsWindowKind), 0);
  t->ChooseRule(2);
  kind_ = kCreditTermsWindowKind;
  Focus();
  ASSERT_NE(t->BeginEditField(kDefaultTermsDays2Field), 0);
  TypeAndTab("15");
  ClickButton(kOkButtonId);
  kind_ = kSalesWindowKind;
  Focus();
  EXPECT_EQ(Shown(0).header.TermsBalanceDueDays, 15);
  EXPECT_NE(std::string(w->ShownText(kSalesTermsField).c_str()).find("15"), std::string::npos);
  ClickButton(10);
  const std::vector<std::int32_t> ids = Documents();
  ASSERT_EQ(ids.size(), 1u);
  SalePurchaseDocument d;
  ASSERT_TRUE(SalePurchase_LoadDocument(ids[0], &d, nullptr));
  EXPECT_EQ(d.header.CategoryId, category.categoryId);
  EXPECT_EQ(d.header.TermsDueType, 2);
  EXPECT_EQ(d.header.TermsBalanceDueDays, 15);
  w->Cancel();
  Settle();
  OpenStored(kSalesWindowKind, ids[0]);
  EXPECT_EQ(CategoryIdForWindow(kCategoryMainSet, CurrentWindow), category.categoryId);
}

// The credit terms window opened on a sale or purchase starts from its
// terms and shows what they come to on it as they change: with a day of
// the month before, on and after the sale's day, the balance falls due
// next month, on the day, later this month; the discount of the lines'
// total and, on a sale only, the late charge on the amount due. OK hands
// the terms back; Cancel leaves them.
// An account named only by a line of the sale or purchase being entered
// is not deleted while that window is open, and the message names the
// window; once the window closes it is.
TEST_F(SalesWindowTest, AnAccountOnALineOfAnOpenSaleOrPurchaseIsKeptUntilTheWindowCloses) {
  for (const std::int32_t kind : {kSalesWindowKind, kPurchasesWindowKind}) {
    SCOPED_TRACE(kind);
    const std::int32_t side = SalesWindow_SideOfKind(kind);
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t account = Make(side == 0 ? 3 : 5, side == 0 ? 4300 : 6300, false);
    EndUpdate();
    SalesWindow* w = Open(kind);
    ASSERT_NE(w, nullptr);
    ChooseCard(side == 0 ? customer_ : vendor_);
    ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
    TypeAndTab("Consulting");
    TypeAndTab(Number(account));
    TypeAndTab("150");
    ASSERT_EQ(Shown(side).lines[0].AccountId, account);
    EXPECT_EQ(Account_FindUse(account, true), side == 0 ? kUseSaleLine : kUsePurchaseLine);
    Alerts().clear();
    ProgramFailureFlag = 0;
    DeleteAccount(account);
    EXPECT_NE(ProgramFailureFlag, 0);
    EXPECT_EQ(Alerts().size(), 1u) << "one message";
    EXPECT_NE(UseRecord(kRecordTypeAccount, account), nullptr);
    ReleaseRecord(kRecordTypeAccount, account);
    SalesWindow_State(side).changed = false;
    w->Cancel();
    Settle();
    ASSERT_LT(FindWindowSlot(kind), 0);
    ProgramFailureFlag = 0;
    DeleteAccount(account);
    EXPECT_EQ(ProgramFailureFlag, 0);
    EXPECT_EQ(UseRecord(kRecordTypeAccount, account), nullptr);
  }
}

// Another user turned accounts foreign: the notice of an account on a line
// of the open sale or purchase (in the window's local currency) drops it
// from the line with a message; the notice of another account leaves the
// window alone.
TEST_F(SalesWindowTest, AnAccountTurnedForeignElsewhereLeavesTheLinesOfTheOpenWindow) {
  SetPreferenceFlag(kPrefMultiCurrency, 1);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t euro = 0;
  NewRecord(kRecordTypeCurrency, currency::kKind, &euro);
  EndUpdate();
  for (const std::int32_t kind : {kSalesWindowKind, kPurchasesWindowKind}) {
    SCOPED_TRACE(kind);
    const std::int32_t side = SalesWindow_SideOfKind(kind);
    ASSERT_TRUE(BeginUpdate());
    const std::int32_t onLine = Make(side == 0 ? 3 : 5, side == 0 ? 4400 : 6400, false);
    const std::int32_t other = Make(side == 0 ? 3 : 5, side == 0 ? 4410 : 6410, false);
    EndUpdate();
    SalesWindow* w = Open(kind);
    ASSERT_NE(w, nullptr);
    ChooseCard(side == 0 ? customer_ : vendor_);
    ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
    TypeAndTab("Consulting");
    TypeAndTab(Number(onLine));
    TypeAndTab("150");
    const auto turnForeignElsewhere = [&](std::int32_t account) {
      ASSERT_TRUE(BeginUpdate());
      PutField<std::int32_t>(UseRecordAtLeast(kRecordTypeAccount, account, account::kSize), account::kCurrency, euro);
      ReleaseRecord(kRecordTypeAccount, account);
      Account_NotifyCurrencyChange(account);
      EndUpdate();
      Settle();
    };
    Alerts().clear();
    turnForeignElsewhere(other);
    EXPECT_EQ(Shown(side).lines[0].AccountId, onLine);
    EXPECT_TRUE(Alerts().empty());
    turnForeignElsewhere(onLine);
    EXPECT_EQ(Shown(side).lines[0].AccountId, 0);
    EXPECT_EQ(Alerts().size(), 1u) << "said once";
    SalesWindow_State(side).changed = false;
    w->Cancel();
    Settle();
  }
  SetPreferenceFlag(kPrefMultiCurrency, 0);
}

TEST_F(SalesWindowTest, TheTermsWindowShowsTheDueDatesAndAmountsOfTheTransaction) {
  for (const std::int32_t kind : {kSalesWindowKind, kPurchasesWindowKind}) {
    SCOPED_TRACE(kind);
    const std::int32_t side = SalesWindow_SideOfKind(kind);
    SalesWindow* w = Open(kind);
    ASSERT_NE(w, nullptr);
    ChooseCard(side == 0 ? customer_ : vendor_);
    SalePurchaseHeader& h = Shown(side).header;
    h.Date = static_cast<std::int32_t>(DayNumberOf(2025, 3, 15));
    h.TermsDueType = 2;
    h.TermsDiscountDays = 10;
    h.TermsBalanceDueDays = 30;
    h.TermsDiscountPercent = 2;
    h.TermsLateChargePercent = 1.5;
    ASSERT_TRUE(w->EditCell(0, kSalesColumnDescription));
    TypeAndTab("Consulting");
    TypeAndTab(Number(side == 0 ? income_ : expense_));
    TypeAndTab("150");
    w->OnFieldHit(FindFieldIndexById(kSalesTermsField, CurrentWindow));
    Settle();
    auto* t = dynamic_cast<CreditTermsWindow*>(GetKindController(kCreditTermsWindowKind));
    ASSERT_NE(t, nullptr);
    const std::int32_t terms = FindWindowSlot(kCreditTermsWindowKind);
    ASSERT_GE(terms, 0);
    EXPECT_EQ(t->FieldText(kTermsDiscountDateField), FormatDate(DayNumberOf(2025, 3, 25), 0));
    EXPECT_EQ(t->FieldText(kTermsBalanceDueDateField), FormatDate(DayNumberOf(2025, 4, 14), 0));
    EXPECT_EQ(t->FieldText(kTermsDiscountAmountField), FormatCurrencyAmount(3, 2, 0));
    EXPECT_EQ(IsFieldHiddenById(kTermsLateChargeField, terms), side == 1) << "a late charge on sales only";
    if (side == 0) {
      EXPECT_EQ(t->FieldText(kTermsLateChargeField), FormatCurrencyAmount(h.BalanceDue * 0.015, 2, 0));
    }
    t->ChooseRule(3);
    struct DayCase {
      std::int16_t dayValue;  // the day of the month less one
      DayNumber due;
    };
    const DayCase days[] = {{13, DayNumberOf(2025, 4, 14)}, {14, DayNumberOf(2025, 3, 15)}, {15, DayNumberOf(2025, 3, 16)}};
    for (const DayCase& d : days) {
      t->ChooseDay(kDefaultTermsDay2Popup, d.dayValue);
      EXPECT_EQ(t->FieldText(kTermsBalanceDueDateField), FormatDate(d.due, 0)) << d.dayValue;
    }
    kind_ = kCreditTermsWindowKind;
    ClickButton(side == 0 ? kOkButtonId : 16384);  // OK, Cancel
    kind_ = kind;
    Focus();
    EXPECT_LT(FindWindowSlot(kCreditTermsWindowKind), 0);
    EXPECT_EQ(h.TermsDueType, side == 0 ? 3 : 2) << "OK keeps, Cancel leaves";
    EXPECT_EQ(h.TermsBalanceDueDays, side == 0 ? 15 : 30);
    SalesWindow_State(side).changed = false;
    w->Cancel();
    Settle();
  }
}

// Stored sales opened again, changed and recorded over themselves: after
// each change the journal holds, per account, what a model kept apart
// says the sales as they now stand post (income and tax in whole dollars
// and dimes, 10% tax on the taxable lines).
TEST_F(SalesWindowTest, StoredSalesChangedAndRecordedAgainPostWhatTheModelSays) {
  SetPreferenceFlag(kPrefTransactionsChangeable, 1);
  struct Line {
    long cents = 0;
    bool taxable = true;
  };
  std::mt19937 random(20261216);
  const auto dollars = [&random] { return 100L * std::uniform_int_distribution<long>(1, 500)(random); };
  const auto coin = [&random] { return std::uniform_int_distribution<int>(0, 1)(random) == 1; };
  std::map<std::int32_t, std::vector<Line>> model;  // by stored sale
  const auto check = [&](const char* when) {
    long income = 0, tax = 0;
    for (const auto& [id, lines] : model) {
      for (const Line& l : lines) {
        income += l.cents;
        tax += l.taxable ? l.cents / 10 : 0;
      }
    }
    const std::map<std::int32_t, long> j = Journal();
    EXPECT_EQ(j.count(income_) ? j.at(income_) : 0, -income) << when;
    EXPECT_EQ(j.count(taxCollected_) ? j.at(taxCollected_) : 0, -tax) << when;
    EXPECT_EQ(j.count(receivables_) ? j.at(receivables_) : 0, income + tax) << when;
  };
  const auto money = [](long cents) { return std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
                                            std::to_string(cents % 100); };
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    SalesWindow* w = Open(kSalesWindowKind);
    ASSERT_NE(w, nullptr);
    ChooseCard(customer_);
    std::vector<Line> lines(static_cast<std::size_t>(std::uniform_int_distribution<int>(1, 3)(random)));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      lines[i] = Line{dollars(), coin()};
      const auto line = static_cast<std::int32_t>(i);
      ASSERT_TRUE(w->EditCell(line, kSalesColumnDescription));
      TypeAndTab("Work");
      ASSERT_TRUE(w->EditCell(line, kSalesColumnAccount));
      TypeAndTab(Number(income_));
      ASSERT_TRUE(w->EditCell(line, kSalesColumnAmount));
      TypeAndTab(money(lines[i].cents));
      if (!lines[i].taxable) w->ToggleLineTaxable(line);
    }
    const std::vector<std::int32_t> before = Documents();
    ClickButton(10);
    const std::vector<std::int32_t> after = Documents();
    ASSERT_EQ(after.size(), before.size() + 1);
    model[after.back()] = lines;
    check("recorded");
    w->Cancel();
    Settle();

    // One of the stored sales opened again: its first line's amount and
    // taxable mark changed.
    const std::int32_t id = after[std::uniform_int_distribution<std::size_t>(0, after.size() - 1)(random)];
    w = OpenStored(kSalesWindowKind, id);
    ASSERT_EQ(SalesWindow_State(0).recordMode, kRecordModeChangeable);
    Line& changed = model[id][0];
    changed.cents = dollars();
    ASSERT_TRUE(w->EditCell(0, kSalesColumnAmount));
    TypeAndTab(money(changed.cents));
    // A sale of untaxed lines only loads without a tax code of its own, so
    // its lines have none to take.
    if (coin() && Shown(0).header.TaxCodeId > kTaxCodeNotTaxable) {
      w->ToggleLineTaxable(0);
      changed.taxable = !changed.taxable;
    }
    ClickButton(10);
    EXPECT_EQ(Documents(), after) << "recorded over itself";
    check("changed");
    Settle();
  }
}

}  // namespace
