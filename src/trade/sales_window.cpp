// The sales and purchases windows (see sales_window.h).
#include "trade/sales_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "cards/card_fields.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/resource_files.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/packed_parameters.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "ledger/account_checks.h"
#include "ledger/category_controls.h"
#include "ledger/category_object.h"
#include "ledger/general_journal_recap.h"
#include "ledger/job_field.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/change_rules.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_documents.h"
#include "objects/posted_snapshot.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/reversal.h"
#include "objects/tax_codes.h"
#include "objects/transaction_type_tests.h"
#include "objects/list_window_controller.h"
#include "objects/tax_summary_window.h"
#include "objects/transaction_lines.h"
#include "objects/window_messages.h"
#include "timebilling/bill_customer_slips.h"
#include "timebilling/bill_customer_slips_window.h"
#include "timebilling/slip_billing.h"
#include "trade/historical_entry_window.h"
#include "trade/job_expense_billing.h"
#include "trade/job_expense_billing_window.h"
#include "trade/job_expense_status_window.h"
#include "trade/markup_options_window.h"
#include "trade/payment_with_document.h"
#include "trade/receipt_tests.h"
#include "trade/record_checks.h"
#include "trade/sale_purchase_document_journal.h"
#include "trade/sale_purchase_journal_posting.h"
#include "trade/sale_purchase_recording.h"
#include "trade/sale_purchase_reversal.h"
#include "trade/sale_templates.h"
#include "trade/sales_lines.h"
#include "trade/sales_window_checks.h"
#include "trade/sales_window_deletion.h"
#include "trade/sales_window_lookups.h"
#include "trade/sales_window_refresh.h"
#include "trade/sales_window_reversal.h"
#include "trade/stock_shortage_window.h"
#include "trade/typed_taxes.h"
#include "trade/transaction_terms.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/menu_bar.h"
#include "windows/menu_command_list.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kListChangedQueue = 3;
constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kColumnTitlesField = 300;
constexpr std::int32_t kRecordButton = 10;
constexpr std::int32_t kCancelButton = 11;
constexpr std::int32_t kStoredButton = 20;
constexpr std::int32_t kQuoteButton = 60;
constexpr std::int32_t kLayoutButton = 7;
constexpr std::int32_t kSaveRecurringButton = 3;
constexpr std::int32_t kUseRecurringButton = 4;
constexpr std::int32_t kSaveTemplateButton = 40;
constexpr std::int16_t kRecurringTitleItem = 9;     // "^0: ^1" of the recurring list's texts
constexpr std::int16_t kRecurringEditingItem = 13;  // what the window edits
constexpr std::int32_t kTaxInclusiveBox = 12;
constexpr std::int32_t kToBePrintedBox = 15;
// The delivery pop-up's choices: to be printed, to be e-mailed, both,
// already printed or sent.
constexpr std::int16_t kDeliveryList = 1728;
constexpr std::int32_t kDeliveryChoices = 4;
// The send-to pop-up (list 5304: e-mail, printer, PDF file) under its
// button; its item n is action n + 1. The actions' words (list 20114) go
// into the messages that ask for a recorded transaction first.
constexpr std::int32_t kSendToButton = 71;
constexpr std::int16_t kSendToList = 5304;
constexpr std::int16_t kActionWords = 20114;
constexpr std::int16_t kActionWordItems[] = {2, 1, 4};  // e-mail, print, save
constexpr std::int16_t kNothingToSendItem = 28;         // + side, of list 20006
constexpr std::int16_t kRecordBeforeSendingItem = 30;   // + side, of list 20006
constexpr std::int32_t kSpellingButton = 16402;
constexpr std::int32_t kBillSlipsButton = 8;
constexpr std::int32_t kBillExpensesButton = 9;
constexpr std::int32_t kPaymentDetailsButton = 74;
// The category controls: the category, its list arrow and its label.
constexpr std::int32_t kCategoryField = 997;
constexpr std::int32_t kCategoryArrow = 998;
constexpr std::int32_t kCategoryLabel = 999;
// The caption of field 229: what is paid with a new transaction, or what
// has been applied to a stored one.
constexpr std::int32_t kPaidTodayLabel = 13;
constexpr std::int32_t kAmountPaidLabel = 77;
// The question on a receipt beyond the order: its buttons raise the
// ordered quantities, cancel, or record the excess as a purchase of its own.
constexpr std::int16_t kOverReceiptQuestion = 9630;
constexpr std::int16_t kRaiseOrderedButton = 1;
constexpr std::int16_t kRecordExcessButton = 3;
constexpr std::int32_t kRaiseOrdered = 4;
constexpr std::int32_t kRecordExcessApart = 5;

// Items of the window's text list after the labels.
constexpr std::int16_t kLayoutNameFirst = 31;   // + layout
constexpr std::int16_t kStageNameFirst = 36;    // + stage
constexpr std::int16_t kTitleNew = 40;
constexpr std::int16_t kTitleStored = 41;
constexpr std::int16_t kTaxableMark = 42;
constexpr std::int16_t kDiscountTooLarge = 43;
constexpr std::int16_t kRecordingRefused = 44;
constexpr std::int16_t kRecordingFailed = 45;
constexpr std::int16_t kNothingToRecord = 46;
constexpr std::int16_t kCardFirst = 47;
constexpr std::int16_t kCardOnHold = 48;
constexpr std::int16_t kDeleteMenuText = 49;
constexpr std::int16_t kLocationFirst = 50;
constexpr std::int16_t kLineWithoutJob = 51;
constexpr std::int16_t kReceivedAboveOrderedText = 52;
constexpr std::int16_t kNothingOrderedText = 53;
constexpr std::int16_t kReceivedBelowBeforeText = 54;
constexpr std::int16_t kTaxCodeNotForSales = 55;
constexpr std::int16_t kTaxCodeWithoutComponents = 56;
constexpr std::int16_t kCheckFaultFirst = 57;  // + the fault the checks reported - 1
constexpr std::int16_t kSubtotalText = 69;
constexpr std::int16_t kReverseMenuText = 70;
constexpr std::int16_t kReversalMemo = 71;
constexpr std::int16_t kEraseMenuText = 72;
// The Edit menu's "Erase Transaction" of the window messages.
constexpr std::int16_t kWindowMessages = 20071;
constexpr std::int16_t kEraseTransactionText = 17;
// Sales and purchases texts: a customer without jobs or without a job that
// tracks reimbursable expenses.
constexpr std::int16_t kSalesPurchasesTexts = 20006;
constexpr std::int16_t kSlipBillingMemoItem = 3;  // of list 20006
constexpr std::int16_t kNoReimbursableJobText = 46;
constexpr std::int16_t kNoJobsText = 47;
constexpr std::int16_t kTransactionGoneText = 50;  // + side
constexpr std::int16_t kNoExchangeAccountText = 69;
// Recording texts: the words "purchase" (1) and "sale" (2), and the
// exchange rate a stored transaction with payments applied goes back to.
constexpr std::int16_t kRecordingTexts = 20007;
constexpr std::int16_t kSaleWordText = 2;  // - side
constexpr std::int16_t kRateTakenText = 60;
// The warning of a transaction opened for change whose journal is
// reconciled in part.
constexpr std::int16_t kMarkedForChange = 1;
// The message of a card kept in another currency than the window's.
constexpr std::int16_t kCurrencyMessages = 5205;
constexpr std::int16_t kOtherCurrencyItem = 3;
// Company preferences: check a customer's credit when it is chosen.
// Lists of the layout pop-up (with and without time billing) and of the
// stage pop-up of each side.
constexpr std::int16_t kSalesLayoutList = 2611;
constexpr std::int16_t kOtherLayoutList = 2711;
constexpr std::int16_t kSalesStageList = 20010;
constexpr std::int16_t kPurchasesStageList = 20011;
// The ship-to pop-up's addresses (+ side); its last item (6 on a sale,
// 7 on a purchase) takes another card's address from the list of cards.
constexpr std::int16_t kShipToChoices = 20012;
constexpr std::int32_t kOtherCardShipTo = 6;
constexpr std::int32_t kAllCardsLookup = 130;

// The title item of each column (0 for none) by column, and the title of
// the quantity-like columns that change with the layout.
constexpr std::int16_t kTitleBackorder = 16;
constexpr std::int16_t kTitleReceived = 17;
constexpr std::int16_t kColumnTitle[kSalesColumns] = {15, 0, 18, 19, 20, 21, 22, 23, 24, 25, 26, 20, 20, 27, 28, 29};
constexpr std::int16_t kTitleRate = 30;

constexpr std::int16_t kCustomerList = 173;
constexpr std::int16_t kSalespeopleList = 175;
constexpr std::int16_t kVendorList = 174;
constexpr std::int16_t kItemsSoldList = 6;
constexpr std::int16_t kItemsBoughtList = 7;
constexpr std::int16_t kActivitiesList = 241;
constexpr std::int16_t kLocationList = 302;
// The lookup of the comments list, whose chosen entry's text becomes the
// comment.
constexpr std::int32_t kCommentsLookup = 23;
// The lookup of the card's open quotes and orders on the side (+ side).
constexpr std::int32_t kTransactionsLookup = 10;
// The value the window hands itself to offer them once the card's commit
// is done: no record id is negative.
constexpr std::int32_t kOfferOpenDocuments = -1;
constexpr std::int32_t kNoLookupList = -1;
constexpr std::int32_t kAmountKeys = 15;
constexpr std::int32_t kQuantityKeys = 13;
constexpr std::int32_t kTextLength = 255;
constexpr std::int32_t kReferenceLength = 20;
constexpr std::int32_t kPlainDateCheck = 0;
// Date checks of a new sale and of a new purchase.
constexpr std::int16_t kDateCheckSale = 6;
constexpr std::int16_t kDateCheckPurchase = 9;

// The layouts the layout pop-up offers on each side, in its order.
constexpr std::int32_t kSalesLayouts[] = {kLayoutService, kLayoutItem, kLayoutProfessional, kLayoutTimeBilling,
                                          kLayoutMiscellaneous};
constexpr std::int32_t kPurchaseLayouts[] = {kLayoutService, kLayoutItem, kLayoutProfessional, kLayoutMiscellaneous};

// The order Tab takes through a line's cells (the resource's focus list).
constexpr std::int32_t kCellTabOrder[] = {
    kSalesColumnDate,        kSalesColumnHours,           kSalesColumnQuantity,        kSalesColumnSecondQuantity,
    kSalesColumnActivity,    kSalesColumnItem,            kSalesColumnLocation,        kSalesColumnDescription,
    kSalesColumnDatedDescription, kSalesColumnItemDescription, kSalesColumnAccount,   kSalesColumnPrice,
    kSalesColumnDiscount,    kSalesColumnAmount,          kSalesColumnJob};

// Header colours by stage: quote, order, invoice or bill, receive items.
constexpr gdi::COLORREF kStageColour[] = {MakeColour(249, 209, 173), MakeColour(252, 251, 207),
                                          MakeColour(213, 233, 253), MakeColour(217, 255, 216)};

bool TimeBillingAvailable() { return (InstalledFilesCode() & kInstalledTimeBillingFile) != 0; }

sys::CString Money(double x) { return FormatCurrency(x, 2, 1); }
sys::CString MoneyOrNothing(double x) { return x != 0 ? Money(x) : sys::CString(); }
sys::CString Quantity(double x) { return x != 0 ? FormatGroupedNumberTrimmed(x, 3) : sys::CString(); }
// Billed time reads in hours and hundredths, whole hours too.
sys::CString Hours(double x) { return x != 0 ? FormatGroupedNumber(x, 2, 1) : sys::CString(); }

std::int32_t GetItemSupplier(std::int32_t item) {
  const std::uint8_t* r = item != 0 ? UseRecordAtLeast(kRecordTypeItem, item, item::kSize) : nullptr;
  if (r == nullptr) return 0;
  const std::int32_t supplier = GetField<std::int32_t>(r, item::kPrimarySupplier);
  ReleaseRecord(kRecordTypeItem, item);
  return supplier;
}

double GetItemReorderQuantity(std::int32_t item) {
  const std::uint8_t* r = item != 0 ? UseRecordAtLeast(kRecordTypeItem, item, item::kSize) : nullptr;
  if (r == nullptr) return 0;
  const double quantity = GetField<double>(r, item::kReorderQuantity);
  ReleaseRecord(kRecordTypeItem, item);
  return quantity;
}

bool DetailAccount(std::int32_t account) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return false;
  const bool header = GetField<std::int16_t>(r, account::kHeader) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return !header;
}

// The number as stored: at most 8 characters, all-digit numbers zero-padded
// to 8, so the number checked for duplicates is the number kept.
std::string NumberAsStored(const char* typed) {
  std::string n = typed;
  n = n.substr(0, sale::kMaxNumberCharacters);
  const bool digits = !n.empty() && n.find_first_not_of("0123456789") == std::string::npos;
  if (digits && n.size() < static_cast<std::size_t>(sale::kMaxNumberCharacters)) {
    n.insert(0, sale::kMaxNumberCharacters - n.size(), '0');
  }
  return n;
}

std::vector<BackorderEntry>& HandedBackorders() {
  static std::vector<BackorderEntry> entries;
  return entries;
}

// A register's conversion for each side (0: none).
std::int32_t& HandedConversion(std::int32_t side) {
  static std::int32_t stages[2] = {};
  return stages[side == 1 ? 1 : 0];
}

struct HandedSale {
  std::int32_t layout = -1;
  std::vector<SalePurchaseLine> lines;
};
HandedSale& HandedSaleLines() {
  static HandedSale sale;
  return sale;
}

std::vector<ReorderEntry>& HandedOrder() {
  static std::vector<ReorderEntry> entries;
  return entries;
}

SalesWindow* Controller(std::int32_t kind) {
  WindowController** slot = KindControllerSlot(kind);
  if (*slot == nullptr) *slot = new SalesWindow(kind);
  return static_cast<SalesWindow*>(*slot);
}

// The buttons that record, save or hand the transaction on, before which
// the descriptions are spell-checked.
bool ChecksSpellingFirst(std::int32_t id) {
  return id == kSaveRecurringButton || id == kRecordButton || id == kStoredButton || id == kSaveTemplateButton ||
         id == kQuoteButton;
}

// A grid row is one line tall: a description of several lines shows them
// all, its line breaks drawn as blanks. Its edit keeps the breaks.
sys::CString OneLineDescription(const std::string& description) {
  sys::CString text = LineBreaksToSpaces(description.c_str());
  text.Replace('\n', ' ');
  return text;
}

}  // namespace

std::int16_t SalesWindow_TextList(std::int32_t side) { return side == 1 ? 2710 : 2610; }

std::int32_t SalesWindow_RecordBeforeAction(std::int32_t kind, std::int32_t action) {
  auto* window = dynamic_cast<SalesWindow*>(GetKindController(kind));
  if (window == nullptr) return SalesWindow_State(SalesWindow_SideOfKind(kind)).recordId;
  return window->RecordBeforeSending(action);
}

sys::CString SalesColumn_Title(std::int32_t column, std::int32_t side, std::int32_t layout) {
  if (column < 0 || column >= kSalesColumns) return {};
  std::int16_t item = kColumnTitle[column];
  if (column == kSalesColumnSecondQuantity) item = side == 1 ? kTitleReceived : kTitleBackorder;
  if (column == kSalesColumnPrice && layout == kLayoutTimeBilling) item = kTitleRate;
  return GetIndString(SalesWindow_TextList(side), item);
}

bool SalesColumn_InLayout(std::int32_t column, std::int32_t side, std::int32_t layout, std::int32_t stage,
                          bool severalLocations) {
  const bool amounts = column == kSalesColumnAmount || column == kSalesColumnJob || column == kSalesColumnTax;
  switch (layout) {
    case kLayoutItem:
      if (column == kSalesColumnSecondQuantity) {
        return side == 0 ? stage == kStageInvoice : stage == kStageReceiveItems;
      }
      if (column == kSalesColumnLocation) return severalLocations && stage != kStageQuote;
      return column <= kSalesColumnTax;
    case kLayoutTimeBilling:
      return amounts || column == kSalesColumnDate || column == kSalesColumnHours || column == kSalesColumnActivity ||
             column == kSalesColumnItemDescription || column == kSalesColumnPrice;
    case kLayoutProfessional:
      return amounts || column == kSalesColumnDate || column == kSalesColumnDatedDescription || column == kSalesColumnAccount;
    default: return amounts || column == kSalesColumnDescription || column == kSalesColumnAccount;
  }
}

SalesWindow::SalesWindow(std::int32_t kind)
    : WindowController(kind, kSalesCardField, kSalesPaidTodayField), side_(SalesWindow_SideOfKind(kind)) {}

// --- Opening -------------------------------------------------------------------------------

std::int32_t SalesWindow::OnOpen() {
  const std::int32_t kind = side_ == 1 ? kPurchasesWindowKind : kSalesWindowKind;
  const bool wasOpen = IsKindOpen(kind);
  OpenControllerWindow(kind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (wasOpen && State().changed) return 1;
  severalLocations_ = HasSeveralLocations();
  SalesWindowState& s = State();
  s.stage = SalesWindow_RequestedStage(side_);
  s.layout = SalesWindow_OpeningLayout(side_, TimeBillingAvailable());
  AlignControlToField(kGrid, 301);
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  ShowNew();
  return 1;
}

void SalesWindow::ShowNew() {
  SalesWindow_NewTransaction(side_);
  if (side_ == 0) SalePayment_ClearDetails();
  RefreshAll();
  BeginEditField(kSalesCardField);
}

std::int32_t SalesWindow::OnOpenWithRecord(std::int32_t id, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  if (id == 0 && side_ == 0 && !HandedBackorders().empty()) {
    TakeHandedBackorders();
    return ProgramFailureFlag == 0 ? 1 : 0;
  }
  if (id == 0 && side_ == 0 && JobExpense_HasHanded()) {
    TakeHandedExpenses();
    return 1;
  }
  if (id == 0 && side_ == 0 && BillSlips_HasHanded()) {
    TakeHandedSlipBilling();
    return 1;
  }
  if (id == 0 && side_ == 1 && !HandedOrder().empty()) {
    TakeHandedOrder();
    return 1;
  }
  if (id == 0 && side_ == 1 && HandedSaleLines().layout >= 0) {
    TakeHandedSaleLines();
    return 1;
  }
  const std::int32_t kind = side_ == 1 ? kPurchasesWindowKind : kSalesWindowKind;
  if (id < 0) return OpenFromTemplate(-id, TakeRecurringUseFlag(kind));
  if (id == 0) return OnOpen();
  const std::int32_t conversion = HandedConversion(side_);
  HandedConversion(side_) = 0;
  const bool unasked = std::exchange(giveWayUnasked_, false);
  if (OnOpen() == 0) return 0;
  if (State().changed && !unasked) {
    CommitCurrentField(0);
    ConfirmForCurrentWindow(false);
    if (ProgramFailureFlag != 0) return 1;
  }
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  SalesWindowState& s = State();
  SalePurchaseDocument loaded;
  if (!SalePurchase_LoadDocument(id, &loaded, &s.currency) || (loaded.header.IsPurchase != 0) != (side_ == 1)) {
    ShowNew();
    // A transaction deleted meanwhile: the refresh closes the window with
    // its message.
    if (GetKey(kRecordTypeDocument, id) == 0) ShowGoneTransaction(id);
    return 1;
  }
  s.document = std::move(loaded);
  s.recordId = id;
  s.recordMode = SalesWindow_ModeOfStatus(s.document.header.Status,
                                          IsTransactionChangeable(kRecordTypeDocument, id) != 0);
  if (!SalesWindow_IsShownOnly(s.recordMode)) TakeCardTaxCodeWhenUntaxed();
  s.entryState = s.recordMode;
  SalesWindow_TakeStoredDate(side_, s.document.header.Date, s.document.header.YearEndAdjustment);
  s.stageAsLoaded = s.document.header.DocumentStage;
  s.changed = false;
  s.currentLine = 0;
  if (side_ == 0) SalePayment_ShowRecorded(id, s.document.header.CardId);
  SalesWindow_SetLayoutAndStage(side_, s.document.header.DocumentStage, s.document.header.Layout);
  if (conversion != 0 && s.recordMode == kRecordModeStoredOrder && conversion != s.stage) {
    ChangeStoredStage(conversion);
    AppendLineWhenLastUsed();
    RefreshAll();
    return 1;
  }
  RefreshAll();
  if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->defaultButton != nullptr) {
    FocusChildWindow(slot->defaultButton, 1, CurrentWindow);
  }
  // A changeable one whose journal holds a reconciled line is told so.
  if (s.recordMode == kRecordModeChangeable) AlertIfTransactionMarked(kMarkedForChange, FindTransactionFirstLine(id));
  // A time-billing sale without time billing cannot be shown: the refresh
  // closes the window.
  if (s.document.header.Layout == kLayoutTimeBilling && !TimeBillingAvailable()) PostRefreshWindowsOfKind(Kind());
  return 1;
}

// The window stands on a stored transaction that is gone, for the refresh
// to close it with the message that says so.
void SalesWindow::ShowGoneTransaction(std::int32_t id) {
  SalesWindowState& s = State();
  SalesWindow_TakeStoredDate(side_, s.lastDate, s.lastYearEndFlag);
  s.recordMode = kRecordModeStoredOrder;
  s.recordId = id;
  s.changed = false;
  PostRefreshWindowsOfKind(Kind());
}

// --- Layout by state -----------------------------------------------------------------------

void SalesWindow::RefreshAll() {
  SetTitleForState();
  RefreshButtons();
  RefreshHeader();
  RefreshRows();
  RefreshEraseItem();
}

// The Edit menu's erase item follows the transaction shown.
void SalesWindow::RefreshEraseItem() {
  sys::CString text;
  SetEraseItemText(text);
}

void SalesWindow::SetTitleForState() {
  const SalesWindowState& s = State();
  if (s.editingTemplate) {
    RecurringSchedule schedule;
    LoadRecurringSchedule(-s.templateId, &schedule);
    std::string title = GetIndString(kRecurringListTexts, kRecurringTitleItem).c_str();
    const std::size_t at = title.find("^0");
    if (at != std::string::npos) title.replace(at, 2, GetIndString(kRecurringListTexts, kRecurringEditingItem).c_str());
    const std::size_t name = title.find("^1");
    if (name != std::string::npos) title.replace(name, 2, schedule.name);
    SetTitle(title.c_str());
    return;
  }
  const std::int16_t list = SalesWindow_TextList(side_);
  std::string title = GetIndString(list, s.recordMode == kRecordModeNew ? kTitleNew : kTitleStored).c_str();
  const auto put = [&title](const char* mark, const std::string& text) {
    const std::size_t at = title.find(mark);
    if (at != std::string::npos) title.replace(at, 2, text);
  };
  put("^0", GetIndString(list, static_cast<std::int16_t>(kLayoutNameFirst + s.layout)).c_str());
  put("^1", GetIndString(list, static_cast<std::int16_t>(kStageNameFirst + s.stage)).c_str());
  put("^2", Document().header.DocumentNumber);
  SetTitle(title.c_str());
}

// 10 records an order, invoice or bill, new or changed; 60 saves a quote;
// 20 closes a stored transaction that cannot change. The shown one of them
// is the default button.
void SalesWindow::RefreshButtons() {
  const SalesWindowState& s = State();
  const bool stored = s.recordMode != kRecordModeNew;
  const bool fixed = SalesWindow_IsShownOnly(s.recordMode);
  const bool editing = s.editingTemplate;
  const std::pair<std::int32_t, bool> buttons[] = {{kRecordButton, !editing && !fixed && s.stage != kStageQuote},
                                                   {kQuoteButton, !editing && !fixed && s.stage == kStageQuote},
                                                   {kStoredButton, fixed},
                                                   {kSaveTemplateButton, editing}};
  for (const auto& [id, shown] : buttons) {
    win::HWND h = FindChildWindowById(id, CurrentWindow);
    if (h == nullptr) continue;
    win::ShowWindow(h, shown ? win::SW_SHOW : win::SW_HIDE);
    if (shown) SetDefaultButton(h);
  }
  if (win::HWND layout = FindChildWindowById(kLayoutButton, CurrentWindow)) {
    win::EnableWindow(layout, stored ? 0 : 1);
  }
  if (win::HWND slips = FindChildWindowById(kBillSlipsButton, CurrentWindow)) {
    win::ShowWindow(slips, side_ == 0 && s.layout == kLayoutTimeBilling ? win::SW_SHOW : win::SW_HIDE);
  }
  RefreshCommandButtons();
  if (win::HWND box = FindChildWindowById(kTaxInclusiveBox, CurrentWindow)) {
    win::SendMessage(box, win::BM_SETCHECK, Document().header.TaxInclusive != 0 ? 1 : 0, 0);
    win::EnableWindow(box, stored ? 0 : 1);
  }
  if (win::HWND box = FindChildWindowById(kToBePrintedBox, CurrentWindow)) {
    win::SendMessage(box, win::BM_SETCHECK, SalesWindow_IsToBePrinted(Document().header.CardOptionWord) ? 1 : 0, 0);
    win::EnableWindow(box, fixed ? 0 : 1);
  }
}

void SalesWindow::SendTo(win::HWND button) {
  win::RECT r{};
  win::GetWindowRect(button, &r);
  ScreenRectToClient(CurrentSlot()->hwnd, &r);
  const gdi::RECT at{r.left, r.top, r.right, r.bottom};
  std::int32_t chosen = -1;
  if (TrackPopupAtRect(&at, kSendToList, &chosen, 3) != 0) SendBy(chosen + 1);
}

void SalesWindow::SendBy(std::int32_t action) {
  if (action < kSendDocumentByMail || action > kSendDocumentAsPdf) return;
  const std::int32_t record = RecordBeforeSending(action);
  if (record != 0) SendDocumentThroughServices(action, record);
}

std::int32_t SalesWindow::RecordBeforeSending(std::int32_t action) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t editField = slot != nullptr ? slot->editFieldId : 0;
  if (CommitCurrentField(1) == 0) return 0;
  // The edit goes back where it was, unless the recording moves on.
  const auto reopened = [&](std::int32_t record) {
    if (editField != 0) BeginEditField(editField);
    return record;
  };
  const SalesWindowState& s = State();
  const std::int16_t offset = static_cast<std::int16_t>(side_);
  const sys::CString word = GetIndString(kActionWords, kActionWordItems[action - 1]);
  if (s.recordMode == kRecordModeNew && !s.changed) {
    AlertListStringParams(kSalesPurchasesTexts, kNothingToSendItem + offset, word.c_str(), "", "", "");
    return reopened(0);
  }
  if (!s.changed) return reopened(s.recordId);
  if (!AskQuestion(word.c_str(), "", "", "", kSalesPurchasesTexts, kRecordBeforeSendingItem + offset, 0, 0, false))
    return reopened(0);
  recordedId_ = 0;
  ProgramFailureFlag = 0;
  return Record() ? recordedId_ : 0;
}

// Save as Recurring, Use Recurring and Spelling follow the entry state;
// none acts on a transaction that is shown only.
void SalesWindow::RefreshCommandButtons() {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  const SalesHeaderCommands c = SalesWindow_HeaderCommands(State());
  const std::pair<std::int32_t, SalesCommandState> commands[] = {
      {kSaveRecurringButton, c.saveRecurring}, {kUseRecurringButton, c.useRecurring}, {kSpellingButton, c.spelling}};
  for (const auto& [id, command] : commands) {
    win::HWND h = FindChildWindowById(id, own);
    if (h == nullptr) continue;
    win::ShowWindow(h, command.shown ? win::SW_SHOW : win::SW_HIDE);
    win::EnableWindow(h, command.enabled ? 1 : 0);
  }
}

bool SalesWindow::CommandAllowed(std::int32_t id) const {
  const SalesHeaderCommands c = SalesWindow_HeaderCommands(SalesWindow_State(side_));
  switch (id) {
    case kSaveRecurringButton: return c.saveRecurring.enabled;
    case kUseRecurringButton: return c.useRecurring.enabled;
    case kSpellingButton: return c.spelling.enabled;
    default: return true;
  }
}

// Without a card only the card field can be typed in. A stored
// transaction that may change keeps its card, stage and payment; one that
// may not is shown only.
void SalesWindow::RefreshHeader() {
  const SalesWindowState& s = State();
  const SalePurchaseHeader& h = Document().header;
  const bool fresh = s.recordMode == kRecordModeNew;
  const bool open = !SalesWindow_IsShownOnly(s.recordMode);
  const bool card = h.CardId != 0;
  const bool freightLayout = s.layout == kLayoutService || s.layout == kLayoutItem;
  struct FieldRule {
    std::int32_t id;
    bool enabled;
  };
  const FieldRule rules[] = {
      {kSalesCardField, fresh},
      {kSalesShipToField, open && card && freightLayout},
      {kSalesShipToPopupField, open && card && freightLayout},
      {kSalesNumberField, open && card},
      {kSalesDateField, open && card},
      {kSalesReferenceField, open && card},
      {kSalesCommentField, open && card && s.layout != kLayoutMiscellaneous},
      {kSalesMemoField, open && card},
      {kSalesFreightField, open && card && freightLayout},
      {kSalesFreightTaxField, open && card && freightLayout},
      {kSalesTaxCodeField, open && card},
      {kSalesTaxZoomField, card},
      {kSalesSalespersonField, open && card && side_ == 0},
      {kSalesPromisedDateField, open && card && side_ == 0},
      {kSalesReferralField, open && card && side_ == 0},
      {kSalesPaidTodayField, fresh && card && s.stage != kStageQuote},
      {kSalesStagePopupField, fresh || s.recordMode == kRecordModeStoredOrder},
      {kSalesTermsField, open && card && s.recordMode != kRecordModeReversal},
      {kSalesDeliveryPopupField, open && card},
  };
  for (const FieldRule& r : rules) {
    const std::int32_t i = FindFieldIndexById(r.id, CurrentWindow);
    if (i >= 0) SetFieldState(i, card ? 1 : 0, r.enabled ? 1 : 0, 0, CurrentWindow);
  }
  SetFieldHiddenById(kSalesFreightField, freightLayout ? 0 : 1, 0, CurrentWindow);
  SetFieldHiddenById(kSalesFreightTaxField, freightLayout ? 0 : 1, 0, CurrentWindow);
  SetFieldHiddenById(kSalesPaidTodayField, s.stage == kStageQuote ? 1 : 0, 0, CurrentWindow);
  const bool applied = SalesWindow_ShowsAmountApplied(s);
  ShowLabel(kPaidTodayLabel, s.stage != kStageQuote && !applied);
  ShowLabel(kAmountPaidLabel, s.stage != kStageQuote && applied);
  RefreshCategory(open && card && !s.editingTemplate);
}

void SalesWindow::ShowLabel(std::int32_t id, bool shown) {
  const std::int32_t i = FindItemIndexById(id, CurrentWindow);
  if (i >= 0) SetItemState(i, shown ? 1 : 0, 0, 1);
}

// The category is shown while categories are tracked, and may change
// while the transaction may.
void SalesWindow::RefreshCategory(bool enabled) {
  const bool tracking = CategoryTrackingOn();
  for (const std::int32_t id : {kCategoryField, kCategoryArrow, kCategoryLabel}) {
    SetFieldHiddenById(id, tracking ? 0 : 1, 0, CurrentWindow);
  }
  if (tracking) ShowCategoryControls(enabled ? -1 : 0, Document().header.CategoryId, CurrentWindow, -1);
}

std::int32_t SalesWindow::LineOfCell(std::int32_t cellId) const {
  return ListRowOfCell(kGrid, kSalesColumns, cellId);
}

std::int32_t SalesWindow::CellOf(std::int32_t line, std::int32_t column) const {
  return ListCellOfRow(kGrid, kSalesColumns, line, column);
}

// A line's cells follow its layout; amounts wait for what they are of (an
// account, or an item in the item and time-billing layouts).
bool SalesWindow::CellEnabled(std::int32_t line, std::int32_t column) const {
  const SalesWindowState& s = State();
  const SalePurchaseDocument& d = Document();
  if (line < 0 || line >= static_cast<std::int32_t>(d.lines.size())) return false;
  if (SalesWindow_IsShownOnly(s.recordMode) || s.recordMode == kRecordModeReversal || d.header.CardId == 0) return false;
  if (!SalesColumn_InLayout(column, side_, s.layout, s.stage, severalLocations_)) return false;
  const SalePurchaseLine& l = d.lines[static_cast<std::size_t>(line)];
  const bool itemLines = s.layout == kLayoutItem || s.layout == kLayoutTimeBilling;
  const bool description = column == kSalesColumnDescription || column == kSalesColumnDatedDescription ||
                           column == kSalesColumnItemDescription;
  if (l.LineKind == kLineKindHeader || l.LineKind == kLineKindSubtotal) return description;
  switch (column) {
    case kSalesColumnItemDescription:
    case kSalesColumnPrice:
    case kSalesColumnDiscount:
    case kSalesColumnLocation: return l.ItemId != 0;
    case kSalesColumnAmount:
    case kSalesColumnJob:
    case kSalesColumnTax: return itemLines ? l.ItemId != 0 : l.AccountId != 0;
    default: return true;
  }
}

void SalesWindow::RefreshRows() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  SetControlData(kGrid, static_cast<std::int32_t>(Document().lines.size()));
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    const std::int32_t column = (id - kGridFirstCellId) % kSalesColumns;
    const std::int32_t line = LineOfCell(id);
    const bool shown = line >= 0 && line < static_cast<std::int32_t>(Document().lines.size()) &&
                       SalesColumn_InLayout(column, side_, State().layout, State().stage, severalLocations_);
    SetFieldState(i, shown ? 1 : 0, CellEnabled(line, column) ? 1 : 0, 0, CurrentWindow);
  }
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// --- Drawing -------------------------------------------------------------------------------

sys::CString SalesWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId < kGridFirstCellId) return HeaderText(fieldId);
  const std::int32_t line = LineOfCell(fieldId);
  const std::int32_t column = (fieldId - kGridFirstCellId) % kSalesColumns;
  if (line < 0 || !SalesColumn_InLayout(column, side_, State().layout, State().stage, severalLocations_)) return {};
  return CellText(line, column);
}

sys::CString SalesWindow::HeaderText(std::int32_t fieldId) const {
  const SalesWindowState& s = State();
  const SalePurchaseHeader& h = Document().header;
  const std::int16_t list = SalesWindow_TextList(side_);
  const bool inclusive = h.TaxInclusive != 0;
  switch (fieldId) {
    case kSalesStagePopupField: return GetIndString(list, static_cast<std::int16_t>(kStageNameFirst + s.stage));
    case kSalesStageField: return GetIndString(list, static_cast<std::int16_t>(kLayoutNameFirst + s.layout));
    case kSalesCardField: return h.CardId != 0 ? Card_GetName(h.CardId) : sys::CString();
    case kSalesShipToField: return h.ShipToText.c_str();
    case kSalesNumberField: return h.DocumentNumber;
    case kSalesDateField: return h.Date != 0 ? FormatDate(h.Date, h.YearEndAdjustment) : sys::CString();
    case kSalesReferenceField: return h.CustomerReference;
    case kSalesCommentField: return h.CommentText.c_str();
    case kSalesMemoField: return h.JournalMemoText.c_str();
    case kSalesSalespersonField: return h.SalespersonId != 0 ? Card_GetName(h.SalespersonId) : sys::CString();
    case kSalesPromisedDateField: return h.PromisedDate != 0 ? FormatDate(h.PromisedDate, 0) : sys::CString();
    case kSalesReferralField:
      return h.ReferralSourceId != 0 ? ListEntry_GetName(h.ReferralSourceId) : sys::CString();
    case kSalesTermsField: return h.CardId != 0 ? TransactionTerms_Text(h) : sys::CString();
    case kSalesDeliveryPopupField: return GetIndString(kDeliveryList, static_cast<std::int16_t>(h.CardOptionWord + 1));
    case kSalesSubtotalField: return Money(Signed(inclusive ? h.LinesIncludingTax : h.Subtotal));
    case kSalesFreightField: return Money(Signed(inclusive ? h.FreightIncludingTax : h.Freight));
    case kSalesFreightTaxField:
      return h.FreightTaxCodeId > kTaxCodeNotTaxable ? GetIndString(list, kTaxableMark) : sys::CString();
    case kSalesTaxCodeField: return h.TaxCodeId > 0 ? sys::CString(GetTaxCodeName(h.TaxCodeId).c_str()) : sys::CString();
    case kSalesTaxField: return Money(Signed(h.TaxTotal));
    case kSalesTotalField: return Money(Signed(RoundToDecimals(2, h.Subtotal + h.Freight + h.TaxTotal)));
    case kSalesPaidTodayField: {
      // A stored transaction shows what has been applied to it.
      const double paid = SalesWindow_ShowsAmountApplied(s) ? h.AmountApplied : h.PaidToday;
      return Money(side_ == 1 ? paid : -paid);
    }
    case kSalesBalanceField: return Money(Signed(h.BalanceDue));
    case kCategoryField: return h.CategoryId != 0 ? sys::CString(GetCategoryName(h.CategoryId).c_str()) : sys::CString();
    case kCategoryLabel: return CategoryLabelText(kCategoryLabel, CurrentWindow).c_str();
    default: return {};
  }
}

sys::CString SalesWindow::CellText(std::int32_t line, std::int32_t column) const {
  const SalePurchaseDocument& d = Document();
  if (line < 0 || line >= static_cast<std::int32_t>(d.lines.size())) return {};
  const SalePurchaseLine& l = d.lines[static_cast<std::size_t>(line)];
  switch (column) {
    case kSalesColumnQuantity: return Quantity(Signed(l.Quantity));
    case kSalesColumnHours: return Hours(Signed(l.Quantity));
    case kSalesColumnSecondQuantity: return Quantity(Signed(side_ == 1 ? l.ReceivedNow : l.BackorderQuantity));
    case kSalesColumnItem:
    case kSalesColumnActivity: return l.ItemId != 0 ? Item_GetNumber(l.ItemId) : sys::CString();
    case kSalesColumnLocation:
      return l.LocationId != 0 ? Location_GetCode(l.LocationId) : sys::CString();
    case kSalesColumnItemDescription:
    case kSalesColumnDescription:
    case kSalesColumnDatedDescription: return OneLineDescription(l.DescriptionText);
    case kSalesColumnPrice: {
      const double p = SalesLine_ShownPrice(d, l);
      return l.ItemId != 0 || p != 0 ? FormatGroupedNumber(p, 4, 1) : sys::CString();
    }
    case kSalesColumnDiscount:
      return l.DiscountPercent != 0 ? sys::CString((FormatNumberString(2, l.DiscountPercent) + "%").c_str())
                                    : sys::CString();
    case kSalesColumnAmount:
      return l.AccountId != 0 || l.ItemId != 0 || l.LineKind == kLineKindSubtotal
                 ? Money(Signed(SalesLine_ShownAmount(d, l)))
                 : sys::CString();
    case kSalesColumnJob: return Job_GetText(l.JobId);
    case kSalesColumnTax:
      return l.TaxCodeId > kTaxCodeNotTaxable ? GetIndString(SalesWindow_TextList(side_), kTaxableMark)
                                              : sys::CString();
    case kSalesColumnDate: return l.LineDate != 0 ? FormatDate(l.LineDate, 0) : sys::CString();
    case kSalesColumnAccount: return l.AccountId != 0 ? Account_GetNumberText(l.AccountId, true) : sys::CString();
    default: return {};
  }
}

// The column titles of the layout, over the first row's cells.
void SalesWindow::DrawColumnTitles() {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t titleIndex = FindFieldIndexById(kColumnTitlesField, CurrentWindow);
  if (slot == nullptr || titleIndex < 0) return;
  const gdi::RECT band = slot->fields[titleIndex].rect;
  const SalesWindowState& s = State();
  for (std::int32_t column = 0; column < kSalesColumns; ++column) {
    if (!SalesColumn_InLayout(column, side_, s.layout, s.stage, severalLocations_)) continue;
    const std::int32_t cell = FindFieldIndexById(kGridFirstCellId + column, CurrentWindow);
    if (cell < 0) continue;
    gdi::RECT rect = slot->fields[cell].rect;
    rect.top = band.top;
    rect.bottom = band.bottom;
    rect.left += 3;
    rect.right -= 3;
    const bool right = column == kSalesColumnAmount || column == kSalesColumnPrice || column == kSalesColumnQuantity ||
                       column == kSalesColumnSecondQuantity || column == kSalesColumnDiscount || column == kSalesColumnHours;
    DrawTextJustified(SalesColumn_Title(column, side_, s.layout).c_str(), right ? 2 : 0, &rect);
  }
}

// A line left of every column of the layout but the first, down the rows.
void SalesWindow::DrawColumnLines() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const SalesWindowState& s = State();
  std::int32_t top = 0, bottom = 0, first = 1 << 30;
  std::int32_t left[kSalesColumns] = {};
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (field.id < kGridFirstCellId) continue;
    const std::int32_t column = (field.id - kGridFirstCellId) % kSalesColumns;
    if (!SalesColumn_InLayout(column, side_, s.layout, s.stage, severalLocations_)) continue;
    if (top == 0 || field.rect.top < top) top = field.rect.top;
    if (field.rect.bottom > bottom) bottom = field.rect.bottom;
    left[column] = field.rect.left;
    if (field.rect.left < first) first = field.rect.left;
  }
  for (const std::int32_t x : left) {
    if (x == 0 || x == first) continue;
    MoveTo(x, top);
    LineTo(x, bottom);
  }
}

std::int32_t SalesWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  const std::int32_t stageIndex = FindFieldIndexById(kSalesStagePopupField, CurrentWindow);
  if (stageIndex >= 0) {
    gdi::RECT band = slot->fields[stageIndex].rect;
    band.left = 0;
    band.right = 2000;
    gdi::COLORREF foreground = 0, background = 0;
    SavePortColours(&foreground, &background);
    SetPortColours(foreground, kStageColour[State().stage & 3]);
    EraseRect(&band);
    SetPortColours(foreground, background);
  }
  DrawColumnTitles();
  DrawColumnLines();
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id == 301 ||
        field.id == kColumnTitlesField) {
      continue;
    }
    gdi::RECT rect = field.rect;
    if (field.id == kSalesTaxZoomField) {
      if ((field.flags & kFieldEnabled) != 0 && CurrentPortDC() != nullptr) {
        DrawZoomArrow(CurrentPortDC(), (rect.left + rect.right) / 2 - 2, (rect.top + rect.bottom) / 2);
      }
      continue;
    }
    rect.left += 3;
    rect.right -= 3;
    if (field.id == kSalesShipToField) {
      // The address runs down from the box's top, a line for each line.
      rect.top += 2;
      DrawWrappedText(ShownText(field.id).c_str(), &rect, TextFormat{}, 0);
      continue;
    }
    const std::int32_t column = field.id >= kGridFirstCellId ? (field.id - kGridFirstCellId) % kSalesColumns : -1;
    const bool right = column == kSalesColumnAmount || column == kSalesColumnPrice || column == kSalesColumnQuantity ||
                       column == kSalesColumnSecondQuantity || column == kSalesColumnDiscount || column == kSalesColumnHours ||
                       (field.id >= kSalesFreightField && field.id != kSalesFreightTaxField &&
                        field.id != kSalesTaxCodeField && field.id != kSalesMemoField && field.id != kSalesReferralField &&
                        field.id < 240) ||
                       field.id == kSalesSubtotalField;
    DrawTextJustified(ShownText(field.id).c_str(), right ? 2 : 0, &rect);
  }
  return 1;
}

std::int32_t SalesWindow::LoadList(std::int32_t) {
  RefreshRows();
  return 1;
}

std::int32_t SalesWindow::RefreshList(std::int32_t) {
  RefreshRows();
  return 1;
}

// --- Clicks --------------------------------------------------------------------------------

std::int32_t SalesWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  if (CategoryField_Click(fieldIndex)) return 1;
  const FieldEntry& field = slot->fields[fieldIndex];
  if ((field.flags & kFieldEnabled) == 0) return 1;
  if (field.id == kSalesStagePopupField) {
    if (CommitCurrentField(1) == 0) return 1;
    const std::int16_t list = side_ == 1 ? kPurchasesStageList : kSalesStageList;
    std::int32_t stage = State().stage;
    if (TrackFieldPopup(fieldIndex, list, &stage, 0) != 0) ChooseStage(stage);
    return 1;
  }
  if (field.id == kSalesShipToPopupField) {
    ChooseShipTo(fieldIndex);
    return 1;
  }
  if (field.id == kSalesDeliveryPopupField) {
    if (CommitCurrentField(1) == 0) return 1;
    std::int32_t delivery = Document().header.CardOptionWord;
    if (TrackFieldPopup(fieldIndex, kDeliveryList, &delivery, 0) != 0) ChooseDelivery(delivery);
    return 1;
  }
  if (field.id == kSalesFreightTaxField) {
    ToggleFreightTaxable();
    return 1;
  }
  if (field.id == kSalesTaxZoomField) {
    OpenTaxWindow();
    return 1;
  }
  if (field.id == kSalesTermsField) {
    if (CommitCurrentField(1) != 0) OpenTransactionTerms(kSaleTermsMode - side_);
    return 1;
  }
  if (field.id >= kGridFirstCellId) {
    const std::int32_t line = LineOfCell(field.id);
    if (line < 0) return 0;
    if ((field.id - kGridFirstCellId) % kSalesColumns == kSalesColumnTax) {
      ToggleLineTaxable(line);
      return 1;
    }
    State().currentLine = line;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

namespace {

// A tax typed in the tax window marks the side's transaction changed and
// redraws its window.
template <std::int32_t side>
void TaxesTyped() {
  SalesWindow_State(side).changed = true;
  const WindowController* w = GetKindController(side == 1 ? kPurchasesWindowKind : kSalesWindowKind);
  const std::int32_t index = w != nullptr ? w->ControllerWindowIndex() : -1;
  if (index >= 0) win::InvalidateRect(AppWindows[index].contentHwnd, nullptr, 1);
}

}  // namespace

bool SalesWindow::OpenTaxWindow() {
  if (CommitCurrentField(1) == 0 || Document().header.CardId == 0) return false;
  const SalesWindowState& s = State();
  const bool editable = !SalesWindow_IsShownOnly(s.recordMode) && s.recordMode != kRecordModeReversal;
  SalePurchase_OpenTaxWindow(&Document(), side_ == 1 ? kPurchasesWindowKind : kSalesWindowKind, editable,
                             side_ == 1 ? TaxesTyped<1> : TaxesTyped<0>);
  return true;
}

void SalesWindow::ToggleLineTaxable(std::int32_t line) {
  SalePurchaseDocument& d = Document();
  if (!CellEnabled(line, kSalesColumnTax)) return;
  const auto i = static_cast<std::size_t>(line);
  if (SalesLine_SetTaxable(&d, i, d.lines[i].TaxCodeId <= kTaxCodeNotTaxable)) MarkChanged();
  RefreshRows();
}

void SalesWindow::ToggleFreightTaxable() {
  SalePurchaseHeader& h = Document().header;
  if (h.CardId == 0 || SalesWindow_IsShownOnly(State().recordMode)) return;
  h.FreightTaxCodeId = h.FreightTaxCodeId > kTaxCodeNotTaxable ? kTaxCodeNotTaxable
                       : h.TaxCodeId > kTaxCodeNotTaxable    ? h.TaxCodeId
                                                             : kTaxCodeNotTaxable;
  SalesDocument_RecalcTotals(&Document());
  MarkChanged();
  RefreshRows();
}

// Amounts are entered with their tax or without it; the lines keep both,
// so turning it over shows the other figures and changes none.
void SalesWindow::ToggleTaxInclusive() {
  SalesWindowState& s = State();
  if (s.recordMode != kRecordModeNew) return;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  SalePurchaseDocument& d = Document();
  s.taxInclusive = d.header.TaxInclusive != 0 ? 0 : 1;
  d.header.TaxInclusive = s.taxInclusive;
  for (SalePurchaseLine& l : d.lines) l.HasTaxInclusiveValues = s.taxInclusive;
  SalesDocument_RecalcTotals(&d);
  RefreshAll();
}

// The document's form is printed in the next batch of forms while the box
// is ticked; the e-mailing stays as it was. The delivery pop-up chooses
// both.
void SalesWindow::ToggleToBePrinted() {
  if (SalesWindow_IsShownOnly(State().recordMode)) return;
  SalePurchaseHeader& h = Document().header;
  h.CardOptionWord = SalesWindow_TogglePrinting(h.CardOptionWord);
  MarkChanged();
  RefreshButtons();
  InvalidateFieldById(kSalesDeliveryPopupField, 0);
}

void SalesWindow::ChooseDelivery(std::int32_t delivery) {
  SalePurchaseHeader& h = Document().header;
  if (SalesWindow_IsShownOnly(State().recordMode) || delivery < 0 || delivery >= kDeliveryChoices ||
      delivery == h.CardOptionWord)
    return;
  h.CardOptionWord = delivery;
  MarkChanged();
  RefreshButtons();
  InvalidateFieldById(kSalesDeliveryPopupField, 0);
}

void SalesWindow::ChooseStage(std::int32_t stage) {
  SalesWindowState& s = State();
  if (stage == s.stage) return;
  if (s.recordMode == kRecordModeStoredOrder) return ChangeStoredStage(stage);
  if (s.recordMode != kRecordModeNew) return;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  SalesWindow_SetLayoutAndStage(side_, stage, s.layout);
  SalesWindow_SetRequestedStage(side_, s.stage);
  if (s.stage == kStageQuote) Document().header.PaidToday = 0;
  SalesDocument_RecalcTotals(&Document());
  RefreshAll();
  BeginEditField(Document().header.CardId != 0 ? kSalesDateField : kSalesCardField);
}

// A stored quote or order turns into another stage (an order into an
// invoice): recorded, it takes the stored one's place; a quote that
// becomes an order or invoice starts a set of its own. Lines of items take
// their locations; back orders wait for the new stage.
void SalesWindow::ChangeStoredStage(std::int32_t stage) {
  SalesWindowState& s = State();
  SalePurchaseDocument& d = Document();
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  s.stageAsLoaded = d.header.StageAsLoaded;
  s.entryState = 1;
  d.header.OptionFlag1 = 0;
  if (s.stageAsLoaded != kStageOrder) d.header.SetId = 0;
  for (SalePurchaseLine& l : d.lines) l.BackorderQuantity = 0;
  if (side_ == 1 && stage == kStageInvoice) {
    for (SalePurchaseLine& l : d.lines) {
      l.PreviouslyReceived = l.Quantity;
      l.ReceivedNow = 0;
    }
  }
  if (s.stageAsLoaded == kStageQuote) TakeItemLocations(&d);
  SalesWindow_SetLayoutAndStage(side_, stage, s.layout);
  SalesDocument_RecalcTotals(&d);
  MarkChanged();
  RefreshAll();
  BeginEditField(kSalesDateField);
}

// A quote keeps no locations: its item lines take the location their item
// issues stock from (receives it at, on the purchases side).
void SalesWindow::TakeItemLocations(SalePurchaseDocument* d) const {
  for (SalePurchaseLine& l : d->lines) {
    if (l.LineKind == 0 && l.ItemId != 0 && Item_IsInventoried(l.ItemId) != 0) {
      l.LocationId = Item_LineLocation(l.ItemId, side_ == 1, severalLocations_);
    }
  }
}

// A new layout empties the lines it cannot show: item lines leave a layout
// without items and account lines leave the item layout.
void SalesWindow::ChooseLayout(std::int32_t layout) {
  SalesWindowState& s = State();
  if (s.recordMode != kRecordModeNew || layout == s.layout) return;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  SalePurchaseDocument& d = Document();
  const bool itemsBefore = s.layout == kLayoutItem || s.layout == kLayoutTimeBilling;
  const bool itemsAfter = layout == kLayoutItem || layout == kLayoutTimeBilling;
  if (itemsBefore != itemsAfter) {
    d.lines.clear();
    d.lines.emplace_back();
    s.currentLine = 0;
  }
  SalesWindow_SetLayoutAndStage(side_, s.stage, layout);
  // An open expense billing window bills to what the new layout's lines take.
  if (side_ == 0 && IsKindOpen(kJobExpenseBillingKind)) PostAppEvent(kOpenKindForValueQueue, kJobExpenseBillingKind, 0);
  // Only the service and item layouts ship: the others have no address or
  // freight.
  if (layout != kLayoutService && layout != kLayoutItem) {
    d.header.Freight = d.header.FreightIncludingTax = 0;
    d.header.FreightTaxCodeId = kTaxCodeNone;
    d.header.ShipToText.clear();
  } else {
    if (d.header.FreightTaxCodeId == kTaxCodeNone) d.header.FreightTaxCodeId = kTaxCodeNotTaxable;
    if (d.header.ShipToText.empty() && d.header.CardId != 0) d.header.ShipToText = CardShipTo(d.header.CardId);
  }
  if (layout != kLayoutProfessional) {
    for (SalePurchaseLine& l : d.lines) l.LineDate = 0;
  }
  SalesDocument_RecalcTotals(&d);
  if (d.header.CardId != 0) MarkChanged();
  RefreshAll();
  BeginEditField(d.header.CardId != 0 ? kSalesDateField : kSalesCardField);
}

std::int32_t SalesWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (!CommandAllowed(id)) return 1;
  if (ChecksSpellingFirst(id)) SpellCheckBeforeRecording();
  switch (id) {
    case kSpellingButton: SpellCheckLines(false); return 1;
    case kRecordButton:
    case kQuoteButton: Record(); return 1;
    case kStoredButton:
    case kCancelButton: Cancel(); return 1;
    case kSaveRecurringButton: SaveAsRecurring(); return 1;
    case kUseRecurringButton: UseRecurring(); return 1;
    case kSaveTemplateButton: SaveTemplate(); return 1;
    case kTaxInclusiveBox: ToggleTaxInclusive(); return 1;
    case kToBePrintedBox: ToggleToBePrinted(); return 1;
    case kSendToButton: SendTo(control); return 1;
    case kBillExpensesButton: BillJobExpenses(); return 1;
    case kBillSlipsButton: BillCustomerSlips(); return 1;
    case kPaymentDetailsButton:
      if (side_ == 0 && CommitCurrentField(1) != 0) SalesWindow_OpenPaymentDetails();
      return 1;
    case kLayoutButton: {
      const bool withTimeBilling = side_ == 0 && TimeBillingAvailable();
      const std::int32_t* layouts = withTimeBilling ? kSalesLayouts : kPurchaseLayouts;
      const std::int32_t count = withTimeBilling ? 5 : 4;
      std::int32_t current = 0;
      for (std::int32_t i = 0; i < count; ++i) {
        if (layouts[i] == State().layout) current = i;
      }
      win::RECT r{};
      win::GetWindowRect(control, &r);
      ScreenRectToClient(CurrentSlot()->hwnd, &r);
      const gdi::RECT at{r.left, r.top, r.right, r.bottom};
      const std::int16_t list = withTimeBilling ? kSalesLayoutList : kOtherLayoutList;
      std::int32_t chosen = current;
      if (TrackPopupAtRect(&at, list, &chosen, 3) != 0 && chosen >= 0 && chosen < count) ChooseLayout(layouts[chosen]);
      return 1;
    }
    default: return WindowController::OnItemHit(control);
  }
}

// --- Field editing -------------------------------------------------------------------------

std::int32_t SalesWindow::OnFocusMoved(std::int32_t fieldId) {
  if (fieldId < kGridFirstCellId) return 0;
  const std::int32_t line = LineOfCell(fieldId);
  if (!CellEnabled(line, (fieldId - kGridFirstCellId) % kSalesColumns)) return 0;
  State().currentLine = line;
  return BeginEditField(fieldId);
}

// The rows of cells the window has, which may be fewer than the rows its
// list's height holds.
std::int32_t SalesWindow::CellRows() const {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  std::int32_t cells = 0;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) cells += slot->fields[i].id >= kGridFirstCellId ? 1 : 0;
  return cells / kSalesColumns;
}

bool SalesWindow::EditCell(std::int32_t line, std::int32_t column) {
  if (!CellEnabled(line, column)) return false;
  State().currentLine = line;
  bool moved = ScrollListToRow(kGrid, line);
  const std::int32_t beyondCells = ListShownRows(kGrid) - CellRows();
  if (beyondCells > 0 && line - ListTopRow(kGrid) >= CellRows()) moved = ScrollListToRow(kGrid, line + beyondCells);
  if (moved) RefreshRows();
  const std::int32_t cell = CellOf(line, column);
  return cell != 0 && BeginEditField(cell) != 0;
}

void SalesWindow::BeginHeader(std::int32_t fieldId) {
  SalePurchaseHeader& h = Document().header;
  std::int32_t out = 0;
  switch (fieldId) {
    case kSalesCardField: CardField_HandleNoNew(1, h.CardId, side_ == 1 ? kVendorList : kCustomerList, &out); break;
    case kSalesShipToField: {
      sys::CString text = h.ShipToText.c_str();
      TextField_Handle(1, &text, 4, kTextLength);
      break;
    }
    case kSalesNumberField: {
      sys::CString number = h.DocumentNumber;
      RequiredTextField_Handle(1, &number);
      AllowTextKeys(sale::kMaxNumberCharacters);
      break;
    }
    case kSalesDateField: {
      DayNumber date = static_cast<DayNumber>(h.Date);
      std::int32_t yearEnd = h.YearEndAdjustment;
      DateField_HandleValidated(1, &date, &yearEnd, side_ == 1 ? kDateCheckPurchase : kDateCheckSale);
      break;
    }
    case kSalesReferenceField: {
      sys::CString text = h.CustomerReference;
      TextField_Handle(1, &text, 1, kReferenceLength);
      break;
    }
    case kSalesSalespersonField: CardField_HandleNoNew(1, h.SalespersonId, kSalespeopleList, &out); break;
    case kSalesPromisedDateField: {
      DayNumber date = static_cast<DayNumber>(h.PromisedDate);
      std::int32_t yearEnd = 0;
      WarnedDateField_Handle(1, &date, &yearEnd);
      break;
    }
    case kSalesReferralField: ListEntryField_HandleList200(1, h.ReferralSourceId, &out); break;
    case kSalesCommentField:
    case kSalesMemoField: {
      sys::CString text = fieldId == kSalesMemoField ? h.JournalMemoText.c_str() : h.CommentText.c_str();
      TextField_Handle(1, &text, 1, kTextLength);
      // A comment is typed, or taken from the comments list.
      if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && fieldId == kSalesCommentField) {
        slot->editKind = kLookupEditKind;
        slot->lookupListKind = kCommentsLookup;
      }
      break;
    }
    case kSalesFreightField:
      AllowAmountKeys(kAmountKeys, 2, true);
      EditString = MoneyOrNothing(Signed(h.TaxInclusive != 0 ? h.FreightIncludingTax : h.Freight));
      break;
    case kSalesTaxCodeField: {
      std::int32_t code = h.TaxCodeId;
      TaxCodeField_Handle(1, &code);
      break;
    }
    case kSalesPaidTodayField:
      AllowAmountKeys(kAmountKeys, 2, false);
      EditString = MoneyOrNothing(side_ == 1 ? h.PaidToday : -h.PaidToday);
      break;
    default: break;
  }
}

void SalesWindow::BeginCell(std::int32_t line, std::int32_t column) {
  SalePurchaseDocument& d = Document();
  SalePurchaseLine& l = d.lines[static_cast<std::size_t>(line)];
  std::int32_t out = 0;
  switch (column) {
    case kSalesColumnQuantity:
    case kSalesColumnSecondQuantity:
    case kSalesColumnHours: {
      const double q = column == kSalesColumnSecondQuantity ? (side_ == 1 ? l.ReceivedNow : l.BackorderQuantity) : l.Quantity;
      AllowNumberKeys(kQuantityKeys, column == kSalesColumnHours ? 2 : 3, true);
      EditString = Quantity(Signed(q));
      break;
    }
    case kSalesColumnItem:
      ItemField_Handle(1, l.ItemId, side_ == 1 ? kItemsBoughtList : kItemsSoldList, &out);
      break;
    case kSalesColumnActivity: ItemField_Handle(1, l.ItemId, kActivitiesList, &out); break;
    case kSalesColumnLocation: LocationField_Handle(1, l.LocationId, kLocationList, &out, l.ItemId); break;
    case kSalesColumnItemDescription:
    case kSalesColumnDescription:
    case kSalesColumnDatedDescription: {
      sys::CString text = l.DescriptionText.c_str();
      TextField_Handle(1, &text, 1, kTextLength);
      break;
    }
    case kSalesColumnPrice:
      AllowNumberKeys(11, 4, false);
      EditString = FormatGroupedNumberTrimmed(SalesLine_ShownPrice(d, l), 4);
      break;
    case kSalesColumnDiscount:
      AllowPercentKeys(10, 2, true);
      EditString = l.DiscountPercent != 0 ? FormatNumberString(2, l.DiscountPercent) + "%" : sys::CString();
      break;
    case kSalesColumnAmount:
      AllowAmountKeys(kAmountKeys, 2, true);
      EditString = MoneyOrNothing(Signed(SalesLine_ShownAmount(d, l)));
      break;
    case kSalesColumnJob: JobField_Handle(1, l.JobId, 0, &out); break;
    case kSalesColumnDate: {
      DayNumber date = static_cast<DayNumber>(l.LineDate);
      std::int32_t yearEnd = 0;
      DateField_HandleValidated(1, &date, &yearEnd, kPlainDateCheck);
      break;
    }
    case kSalesColumnAccount: AccountField_Handle(1, l.AccountId, -1, &out, "", true, false); break;
    default: break;
  }
}

std::int32_t SalesWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  EditString = sys::CString();
  if (id >= kGridFirstCellId) {
    const std::int32_t line = LineOfCell(id);
    if (line < 0 || line >= static_cast<std::int32_t>(Document().lines.size())) return 0;
    State().currentLine = line;
    BeginCell(line, (id - kGridFirstCellId) % kSalesColumns);
  } else if (id == kCategoryField) {
    if (CategoryField_Commit(true) == 0) return 0;
  } else {
    BeginHeader(id);
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

// The first change, and each line added, may offer Save as Recurring and
// Spelling.
void SalesWindow::MarkChanged() {
  State().changed = true;
  RefreshCommandButtons();
}

// A sale ships to the customer's shipping address (its second, else its
// first); a purchase to the company's own address.
std::string SalesWindow::CardShipTo(std::int32_t card) const {
  std::int32_t used = 0;
  return SalesWindow_ShipToText(side_, side_, true, card, &used);
}

// The ship-to pop-up: the card's address of the chosen number (on a
// purchase the first item is the company's own address), with the card's
// name, replaces the ship-to text; choosing the shown one again does
// nothing.
void SalesWindow::ChooseShipTo(std::int32_t fieldIndex) {
  if (CommitCurrentField(1) == 0) return;
  std::int32_t choice = std::max(1, State().shipToChoice);
  if (TrackFieldPopupOneBased(fieldIndex, static_cast<std::int32_t>(kShipToChoices + side_), &choice, 0) == 0) {
    BeginEditField(kSalesShipToField);
    return;
  }
  if (choice == kOtherCardShipTo + side_) {
    ChooseShipToCard();
    return;
  }
  ShipToAddress(choice);
  BeginEditField(kSalesShipToField);
}

// Another card's address goes into the ship-to field from the list of
// every card: a customer's shipping address, another card's first.
void SalesWindow::ChooseShipToCard() {
  BeginEditField(kSalesShipToField);
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId != kSalesShipToField) return;
  slot->editKind = kLookupEditKind;
  slot->lookupListKind = kAllCardsLookup;
  ShowLookupListForCurrentField();
}

void SalesWindow::ShipToAddress(std::int32_t choice) {
  SalesWindowState& s = State();
  SalePurchaseHeader& h = Document().header;
  s.shipToChoice = choice;
  std::int32_t used = 0;
  h.ShipToText = SalesWindow_ShipToText(side_, choice, true, h.CardId, &used);
  MarkChanged();
  InvalidateFieldById(kSalesShipToField, 0);
}

bool SalesWindow::AnyLineTyped() const {
  const SalePurchaseDocument& d = Document();
  return std::any_of(d.lines.begin(), d.lines.end(), [](const SalePurchaseLine& l) { return !Line_IsEmpty(l); });
}

// The card just chosen for a new transaction has quotes or orders: the
// list of them is offered, after the card's commit has moved the editor on.
void SalesWindow::OfferOpenDocuments() {
  const std::int32_t card = Document().header.CardId;
  if (State().recordMode != kRecordModeNew || card == 0) return;
  DocumentListSettingsNow().entryCard[side_] = card;
  OpenLookupList(kTransactionsLookup + side_, Kind(), sys::CString());
}

// A stored transaction keeps no tax code of its own: read back, it has the
// code of its taxed lines or freight, else none. Without any, the card's
// code is the one new lines and the taxable marks take, as when it was
// typed.
void SalesWindow::TakeCardTaxCodeWhenUntaxed() {
  SalePurchaseHeader& h = Document().header;
  if (h.TaxCodeId > kTaxCodeNotTaxable || h.CardId == 0) return;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, h.CardId, card::kSize);
  if (r == nullptr) return;
  const std::int32_t code = GetField<std::int32_t>(r, card::kTaxCode);
  ReleaseRecord(kRecordTypeCard, h.CardId);
  if (code > kTaxCodeNotTaxable) h.TaxCodeId = code;
}

// A card chosen before any line is typed brings the layout it is kept in.
void SalesWindow::TakeCardLayout(std::int32_t card) {
  const SalesWindowState& s = State();
  if (AnyLineTyped() || (side_ == 1 && s.stage == kStageReceiveItems)) return;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
  if (r == nullptr) return;
  const std::int16_t layout = GetField<std::int16_t>(r, card::kLayout);
  ReleaseRecord(kRecordTypeCard, card);
  const bool known = layout >= kLayoutService && layout <= kLayoutMiscellaneous;
  const bool available = layout != kLayoutTimeBilling || (side_ == 0 && TimeBillingAvailable());
  if (known && available && layout != s.layout) SalesWindow_SetLayoutAndStage(side_, s.stage, layout);
}

// A customer on hold is refused; a credit limit is checked when the sale
// is recorded, where the over-limit window asks for the password.
bool SalesWindow::CustomerMaySell(std::int32_t card) const {
  if (!Card_IsOnHold(card)) return true;
  AlertListStringParams(SalesWindow_TextList(side_), kCardOnHold, Card_GetName(card).c_str(), "", "", "");
  return false;
}

// The card brings its terms, tax codes, discount, prices and the way its
// forms are delivered; a new card also names the ship-to address and the
// journal memo. The expense billing
// window, open for the old customer, closes, and the list of the card's
// open quotes and orders is rebuilt for the new one.
void SalesWindow::ApplyCard(std::int32_t card) {
  SalePurchaseDocument& d = Document();
  DocumentListSettingsNow().entryCard[side_] = card;
  if (side_ == 0) PostAppEvent(kCloseKindQueue, kJobExpenseBillingKind);
  PostAppEvent(kListChangedQueue, kSaleEntryList + side_);
  TakeCardLayout(card);
  SalesDocument_ApplyCard(&d, card);
  d.header.CardOptionWord = Card_GetShort(card, card::kDelivery);
  RefreshButtons();
  const std::string name = Card_GetName(card).c_str();
  if (d.header.Layout == kLayoutService || d.header.Layout == kLayoutItem) d.header.ShipToText = CardShipTo(card);
  const std::string memo = side_ == 1 ? "Purchase; " : "Sale; ";
  d.header.JournalMemoText = memo + name;
}

void SalesWindow::CommitHeader(std::int32_t fieldId) {
  SalesWindowState& s = State();
  SalePurchaseDocument& d = Document();
  SalePurchaseHeader& h = d.header;
  std::int32_t out = 0;
  switch (fieldId) {
    case kSalesCardField:
      CardField_HandleNoNew(0, h.CardId, side_ == 1 ? kVendorList : kCustomerList, &out);
      if (ProgramFailureFlag != 0 || out == h.CardId || out == 0) return;
      if (side_ == 0 && !CustomerMaySell(out)) {
        ProgramFailureFlag = 1;
        return;
      }
      if (h.CardId == 0 && s.recordMode == kRecordModeNew &&
          Card_HasOpenQuoteOrOrder(side_, out, TimeBillingAvailable())) {
        PostRecordToKind(Kind(), kOfferOpenDocuments);
      }
      ApplyCard(out);
      RefreshEraseItem();
      break;
    case kSalesShipToField:
    case kSalesCommentField:
    case kSalesMemoField: {
      if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && fieldId != kSalesMemoField) {
        slot->lookupListKind = kNoLookupList;
      }
      std::string& target = fieldId == kSalesShipToField ? h.ShipToText
                            : fieldId == kSalesMemoField ? h.JournalMemoText
                                                         : h.CommentText;
      sys::CString text = target.c_str();
      TextField_Handle(0, &text, fieldId == kSalesShipToField ? 4 : 1, kTextLength);
      text.TrimRight();
      if (target == text.c_str()) return;
      target = text.c_str();
      break;
    }
    case kSalesNumberField: {
      sys::CString number = h.DocumentNumber;
      RequiredTextField_Handle(0, &number);
      if (ProgramFailureFlag != 0) return;
      const std::string stored = NumberAsStored(number.c_str());
      if (stored == h.DocumentNumber) return;
      SalePurchase_CopyText(h.DocumentNumber, kDocumentNumberSize, stored.c_str(), sale::kMaxNumberCharacters);
      break;
    }
    case kSalesDateField: {
      DayNumber date = static_cast<DayNumber>(h.Date);
      std::int32_t yearEnd = h.YearEndAdjustment;
      DateField_HandleValidated(0, &date, &yearEnd, side_ == 1 ? kDateCheckPurchase : kDateCheckSale);
      if (ProgramFailureFlag != 0 || (static_cast<std::int32_t>(date) == h.Date && yearEnd == h.YearEndAdjustment)) return;
      h.Date = static_cast<std::int32_t>(date);
      h.YearEndAdjustment = yearEnd;
      s.lastDate = static_cast<std::int32_t>(date);
      s.lastYearEndFlag = yearEnd;
      break;
    }
    case kSalesSalespersonField:
      CardField_HandleNoNew(0, h.SalespersonId, kSalespeopleList, &out);
      if (ProgramFailureFlag != 0 || out == h.SalespersonId) return;
      h.SalespersonId = out;
      break;
    case kSalesPromisedDateField: {
      DayNumber date = static_cast<DayNumber>(h.PromisedDate);
      std::int32_t yearEnd = 0;
      WarnedDateField_Handle(0, &date, &yearEnd);  // a promised date lies ahead: no warning
      if (ProgramFailureFlag != 0 || static_cast<std::int32_t>(date) == h.PromisedDate) return;
      h.PromisedDate = static_cast<std::int32_t>(date);
      break;
    }
    case kSalesReferralField:
      ListEntryField_HandleList200(0, h.ReferralSourceId, &out);
      if (ProgramFailureFlag != 0 || out == h.ReferralSourceId) return;
      h.ReferralSourceId = out;
      break;
    case kSalesReferenceField: {
      sys::CString text = h.CustomerReference;
      TextField_Handle(0, &text, 1, kReferenceLength);
      text.Trim();
      if (std::strcmp(text.c_str(), h.CustomerReference) == 0) return;
      SalePurchase_CopyText(h.CustomerReference, kCustomerReferenceSize, text.c_str(), sale::kMaxReferenceCharacters);
      break;
    }
    case kSalesFreightField: {
      const double freight = RoundToDecimals(2, Signed(ParseDouble(EditString.c_str(), 2)));
      if (freight == (h.TaxInclusive != 0 ? h.FreightIncludingTax : h.Freight)) return;
      SalesDocument_SetFreight(&d, freight);
      break;
    }
    case kSalesTaxCodeField: {
      std::int32_t code = h.TaxCodeId;
      TaxCodeField_Handle(0, &code);
      if (ProgramFailureFlag != 0) return;
      if (code <= 0) code = kTaxCodeNotTaxable;
      if (code == h.TaxCodeId) return;
      const std::int16_t refusal = !TaxCode_HasComponents(code)                       ? kTaxCodeWithoutComponents
                                   : side_ == 0 && code != kTaxCodeNotTaxable && !TaxCode_ExcludesTypes1_4_9(code) ? kTaxCodeNotForSales
                                                                                     : 0;
      if (refusal != 0) {
        AlertFromStringList(SalesWindow_TextList(side_), refusal);
        ProgramFailureFlag = 1;
        return;
      }
      SalesDocument_SetTaxCode(&d, code);
      break;
    }
    case kCategoryField: {
      CategoryField_Commit(false);
      const std::int32_t category = CategoryIdForWindow(kCategoryMainSet, CurrentWindow);
      if (ProgramFailureFlag != 0 || category == h.CategoryId) return;
      h.CategoryId = category;
      break;
    }
    case kSalesPaidTodayField: {
      const double typed = RoundToDecimals(2, ParseDouble(EditString.c_str(), 2));
      const double paid = side_ == 1 ? typed : -typed;
      if (paid == h.PaidToday) return;
      h.BalanceDue = RoundToDecimals(2, h.BalanceDue - h.PaidToday + paid);
      h.PaidToday = paid;
      break;
    }
    default: return;
  }
  MarkChanged();
}

void SalesWindow::CommitCell(std::int32_t line, std::int32_t column) {
  SalePurchaseDocument& d = Document();
  const auto i = static_cast<std::size_t>(line);
  SalePurchaseLine& l = d.lines[i];
  std::int32_t out = 0;
  bool changed = false;
  switch (column) {
    case kSalesColumnQuantity:
    case kSalesColumnHours: {
      const double q = RoundToDecimals(column == kSalesColumnHours ? 2 : 3, Signed(ParseDouble(EditString.c_str(), 3)));
      if (side_ == 1 && std::fabs(q) > 99999999.999) {
        ProgramFailureFlag = 1;
        return;
      }
      changed = SalesLine_SetQuantity(&d, i, q);
      break;
    }
    case kSalesColumnSecondQuantity: {
      const double q = RoundToDecimals(3, Signed(ParseDouble(EditString.c_str(), 3)));
      if (side_ == 1) {
        if (q == l.ReceivedNow) return;
        const double before = l.ReceivedNow + l.PreviouslyReceived;
        l.ReceivedNow = q;
        SalesLine_AmountFromQuantity(&d, i, before, q + l.PreviouslyReceived);
      } else {
        if (q == l.BackorderQuantity) return;
        l.BackorderQuantity = q;
      }
      changed = true;
      break;
    }
    case kSalesColumnItem:
    case kSalesColumnActivity:
      ItemField_Handle(0, l.ItemId, column == kSalesColumnActivity ? kActivitiesList
                                    : side_ == 1             ? kItemsBoughtList
                                                             : kItemsSoldList,
                       &out);
      if (ProgramFailureFlag != 0) return;
      changed = SalesLine_SetItem(&d, i, out);
      break;
    case kSalesColumnLocation:
      LocationField_Handle(0, l.LocationId, kLocationList, &out, l.ItemId);
      if (ProgramFailureFlag != 0 || out == l.LocationId) return;
      l.LocationId = out;
      changed = true;
      break;
    case kSalesColumnItemDescription:
    case kSalesColumnDescription:
    case kSalesColumnDatedDescription: {
      sys::CString text = l.DescriptionText.c_str();
      TextField_Handle(0, &text, 1, kTextLength);
      text.TrimRight();
      if (l.DescriptionText == text.c_str()) return;
      l.DescriptionText = text.c_str();
      changed = true;
      break;
    }
    case kSalesColumnPrice: {
      const double price = ParseDouble(EditString.c_str(), 4);
      changed = SalesLine_SetPrice(&d, i, price);
      break;
    }
    case kSalesColumnDiscount: {
      const double percent = RoundToDecimals(2, ParseDouble(EditString.c_str(), 2));
      if (percent > 100) {
        AlertFromStringList(SalesWindow_TextList(side_), kDiscountTooLarge);
        ProgramFailureFlag = 1;
        return;
      }
      changed = SalesLine_SetDiscount(&d, i, percent);
      break;
    }
    case kSalesColumnAmount: {
      const double amount = RoundToDecimals(2, Signed(ParseDouble(EditString.c_str(), 2)));
      changed = SalesLine_SetAmount(&d, i, amount);
      break;
    }
    case kSalesColumnJob:
      JobField_Handle(0, l.JobId, 0, &out);
      if (ProgramFailureFlag != 0 || out == l.JobId) return;
      l.JobId = out;
      changed = true;
      break;
    case kSalesColumnDate: {
      DayNumber date = static_cast<DayNumber>(l.LineDate);
      std::int32_t yearEnd = 0;
      DateField_HandleValidated(0, &date, &yearEnd, kPlainDateCheck);
      if (ProgramFailureFlag != 0 || static_cast<std::int32_t>(date) == l.LineDate) return;
      l.LineDate = static_cast<std::int32_t>(date);
      changed = true;
      break;
    }
    case kSalesColumnAccount:
      AccountField_Handle(0, l.AccountId, -1, &out, "", true, false);
      if (ProgramFailureFlag != 0 || out == l.AccountId) return;
      if (out != 0 && !DetailAccount(out)) {
        ShowLookupListInstead();
        return;
      }
      changed = SalesLine_SetAccount(&d, i, out);
      break;
    default: return;
  }
  if (changed) MarkChanged();
}

// The Edit menu's line commands on the current line: 10 deletes it, 11
// inserts an empty line above it, 12 a header line, 13 a subtotal line.
std::int32_t SalesWindow::OnLineCommand(std::int32_t item) {
  SalesWindowState& s = State();
  SalePurchaseDocument& d = Document();
  const std::int32_t line = s.currentLine;
  if (item < 10 || item > 13 || SalesWindow_IsShownOnly(s.recordMode) || d.header.CardId == 0 || line < 0 ||
      line >= static_cast<std::int32_t>(d.lines.size())) {
    return 0;
  }
  const auto at = static_cast<std::size_t>(line);
  if (item == 10) {
    CommitCurrentField(0);
    ProgramFailureFlag = 0;
    SalesLines_Delete(&d, at);
  } else {
    if (CommitCurrentField(1) == 0) return 0;
    const std::int16_t kind = item == 12 ? kLineKindHeader : item == 13 ? kLineKindSubtotal : kLineKindOrdinary;
    SalesLines_Insert(&d, at, kind, GetIndString(SalesWindow_TextList(side_), kSubtotalText).c_str());
  }
  MarkChanged();
  RefreshAll();
  for (const std::int32_t column : kCellTabOrder) {
    if (EditCell(line, column)) break;
  }
  return 1;
}

// The recap: the journal recording would write, built as posting builds
// it (the cost of the items sold is worked out from the cost layers when
// the sale is recorded, so it is not shown), with the amount paid today.
std::int32_t SalesWindow::OnRecap(std::int32_t query) {
  const SalesWindowState& s = State();
  const bool shown = Document().header.CardId != 0 && !SalesWindow_IsShownOnly(s.recordMode) && s.stage != kStageQuote;
  if (query != 0 || !shown) return shown ? 1 : 0;
  SalePurchaseDocument copy = SalePurchase_CopyDocument(Document(), true);
  SalePurchase_DropUnusedLines(false, s.layout, &copy.lines);
  SalePurchaseHeader& h = copy.header;
  h.DocumentStage = s.stage;
  h.Uninvoiced = s.stage != kStageInvoice ? 1 : 0;
  SalePurchase_RecalcKeepingTypedTaxes(&copy);
  const LinkedAccountBlock linked = LinkedAccounts_Construct(s.currency.currency);
  TransactionLine* lines = nullptr;
  double subtotal = 0;
  if (h.Uninvoiced == 0 && SalePurchase_BuildDocumentLines(copy, 0, linked, &lines, &subtotal)) {
    TransactionHeader* header =
        SalePurchase_NewJournalHeader(h, h.IsPurchase + 1, h.SourceKind, &h.JournalMemoText, h.DocumentNumber);
    Recap_BuildFromDocument(header, lines);
    FreeTransaction(&header, &lines);
  }
  lines = nullptr;
  if (side_ == 0) SalePayment_NameDepositAccount(&h);
  if (SalePurchase_BuildPaymentLines(copy, 0, linked, &lines)) {
    TransactionHeader* header = SalePurchase_NewJournalHeader(h, h.IsPurchase + 1, h.SourceKind,
                                                              &h.PaymentMemoText, h.PaymentNumber);
    Recap_BuildFromDocument(header, lines);
    FreeTransaction(&header, &lines);
  }
  return 1;
}

// Typing into the last line opens a new empty one below it.
void SalesWindow::AppendLineWhenLastUsed() {
  SalePurchaseDocument& d = Document();
  if (d.lines.empty() || !Line_IsEmpty(d.lines.back())) {
    d.lines.emplace_back();
    d.lines.back().HasTaxInclusiveValues = d.header.TaxInclusive;
  }
}

std::int32_t SalesWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (failed == 0 && ProgramFailureFlag == 0) {
    if (id >= kGridFirstCellId) {
      const std::int32_t line = LineOfCell(id);
      if (line >= 0 && line < static_cast<std::int32_t>(Document().lines.size())) {
        CommitCell(line, (id - kGridFirstCellId) % kSalesColumns);
        if (ProgramFailureFlag == 0) AppendLineWhenLastUsed();
      }
    } else {
      CommitHeader(id);
    }
  }
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  SetTitleForState();
  RefreshHeader();
  RefreshRows();
  editing_ = 0;
  const bool forward = NavigationState >= kNavigationForwardArrow && NavigationState < kNavigationBackArrow;
  if (forward && id >= kGridFirstCellId && TabToNextCell(LineOfCell(id), (id - kGridFirstCellId) % kSalesColumns)) {
    ++FocusMoveCount;  // the focus has moved: the key is not to move it again
    return 1;
  }
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

// Tab in the lines goes to the next cell of the line that can be typed in,
// then to the next line's first, scrolling the rows; false after the last
// line, where Tab leaves the lines.
bool SalesWindow::TabToNextCell(std::int32_t line, std::int32_t column) {
  const std::int32_t* at = std::find(std::begin(kCellTabOrder), std::end(kCellTabOrder), column);
  if (at == std::end(kCellTabOrder)) return false;
  for (const std::int32_t* next = at + 1; next != std::end(kCellTabOrder); ++next) {
    if (CellEnabled(line, *next)) return EditCell(line, *next);
  }
  if (line + 1 >= static_cast<std::int32_t>(Document().lines.size())) return false;
  for (const std::int32_t c : kCellTabOrder) {
    if (CellEnabled(line + 1, c)) return EditCell(line + 1, c);
  }
  return false;
}

// A record chosen in the lookup list of a card, item, account, job,
// location or tax code goes into the edit and is committed at once; a
// field that takes no records refuses it and stays in edit. A line account
// that is the receivables or payables account itself asks first;
// cancelled, the line keeps its account.
std::int32_t SalesWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  if (value == kOfferOpenDocuments) {
    OfferOpenDocuments();
    return 1;
  }
  // The form the print menu's form lookup handed back prints the sale.
  if (CurrentLookupType() == kFormLookupType && ThePrintMenu().formChoicePending) {
    PrintMenu_FormChosen(value);
    return 1;
  }
  // A quote or order picked from the card's list is shown; a new
  // transaction with nothing typed but its card gives way to it unasked.
  if (CurrentLookupType() == kTransactionsLookup + side_ && value != 0) {
    giveWayUnasked_ = State().recordMode == kRecordModeNew && !AnyLineTyped();
    PostRegistryCommand(side_ == 1 ? kPurchasesWindowKind : kSalesWindowKind, value);
    return 1;
  }
  if (IsCategoryField(CurrentWindow)) {
    CategoryField_Set(value);
    return 1;
  }
  // A card chosen for the ship-to field gives its address, with its name.
  if (id == kSalesShipToField && CurrentLookupType() == kAllCardsLookup && value != 0) {
    std::int32_t used = 0;
    text = SalesWindow_ShipToText(side_, side_ == 1 ? 2 : 0, true, value, &used).c_str();
    return WindowController::AcceptHandedRecord(text, value, queryOnly);
  }
  bool takes = id == kSalesCardField || id == kSalesTaxCodeField || id == kSalesSalespersonField ||
               id == kSalesReferralField || id == kSalesCommentField;
  if (id >= kGridFirstCellId) {
    const std::int32_t column = (id - kGridFirstCellId) % kSalesColumns;
    takes = column == kSalesColumnItem || column == kSalesColumnActivity || column == kSalesColumnLocation ||
            column == kSalesColumnJob || column == kSalesColumnAccount;
    const std::int32_t line = LineOfCell(id);
    const bool lineShown = line >= 0 && line < static_cast<std::int32_t>(Document().lines.size());
    const std::int32_t account = lineShown ? Document().lines[static_cast<std::size_t>(line)].AccountId : 0;
    if (takes && column == kSalesColumnAccount && lineShown && value != account &&
        !SalesWindow_ConfirmLineAccount(value, State().currency.currency)) {
      // Cancelled: the field shows the line's account again and stays in edit.
      sys::CString kept = account != 0 ? Account_GetNumberText(account, true) : sys::CString();
      SetEditTextOfWindow(kept, CurrentWindow);
      ProgramFailureFlag = 0;
      return 1;
    }
  }
  if (!takes) {
    ProgramFailureFlag = 1;
    return 1;
  }
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

// --- Recording, cancelling, closing --------------------------------------------------------

// Records the transaction, new or over the stored one it was opened on,
// from a copy without its unused lines, through the checks before
// recording; a refusal or a failure leaves the window's document and every
// line as they were and puts the editor back where it was. A new one
// leaves the window empty for the next; a changed one closes it.
bool SalesWindow::Record() {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t editField = slot != nullptr ? slot->editFieldId : 0;
  if (CommitCurrentField(1) == 0) return false;
  SalesWindowState& s = State();
  const std::int16_t list = SalesWindow_TextList(side_);
  const auto stop = [&](std::int16_t item) {
    if (item != 0) AlertFromStringList(list, item);
    ProgramFailureFlag = 0;
    if (editField != 0) BeginEditField(editField);
    ProgramFailureFlag = 1;
    return false;
  };
  const bool stored = s.recordMode == kRecordModeChangeable || s.recordMode == kRecordModeStoredOrder;
  if (SalesWindow_IsShownOnly(s.recordMode) || (stored && !s.changed)) {
    Cancel();
    return true;
  }
  if (Document().header.CardId == 0) return stop(kCardFirst);
  SalePurchaseDocument copy = SalePurchase_CopyDocument(Document(), true);
  SalePurchase_DropUnusedLines(false, s.layout, &copy.lines);
  const bool empty = std::all_of(copy.lines.begin(), copy.lines.end(), [](const SalePurchaseLine& l) {
    return l.Quantity == 0 && l.Amount == 0 && l.BackorderQuantity == 0;
  });
  if (copy.lines.empty() || empty) return stop(kNothingToRecord);
  if (!LinesReadyToRecord()) return false;
  copy.lines = Document().lines;
  SalePurchase_DropUnusedLines(false, s.layout, &copy.lines);
  copy.header.DocumentStage = s.stage;
  copy.header.Uninvoiced = s.stage != kStageInvoice ? 1 : 0;
  SalePurchase_RecalcKeepingTypedTaxes(&copy);
  // A card paid with the sale is checked first, and charged once the sale
  // is committed. The amount paid today goes with its payment details
  // (posted with the payment, so they outlive the recording).
  // A new sale, or one from a recurring template, may charge a card.
  const std::int32_t paymentMode = s.recordMode != kRecordModeNew ? s.recordMode : s.templateId != 0 ? 1 : 0;
  if (side_ == 0 && !SalePayment_CheckCard(copy.header, paymentMode, s.currency.currency)) {
    SalePayment_AfterRecording(false);
    return stop(0);
  }
  PaymentDetails paidDetails{};
  if (side_ == 0) SalePayment_AttachDetails(&copy.header, &paidDetails);
  const std::int32_t receiveAnswer = AskAboutReceipts(copy);
  if (receiveAnswer < 0) return stop(0);
  RecordCheckOptions options;
  options.receiveAnswer = receiveAnswer;
  options.storedId = stored ? s.recordId : 0;
  options.pastDateQuestion = s.recordMode == kRecordModeStoredOrder;
  options.currency = &s.currency;
  options.severalLocations = severalLocations_;
  options.recordMode = s.recordMode;
  options.proposedNumber = s.proposedNumber.c_str();
  std::int32_t id = 0;
  // A transaction made from a recurring template steps the template's
  // schedule in the update that records it.
  const std::int32_t templateId = s.templateId;
  if (templateId != 0 && BeginUpdate() == 0) {
    if (side_ == 0) SalePayment_AfterRecording(false);
    return stop(kRecordingFailed);
  }
  const std::int32_t result = RecordWithBackorders(&copy, options, &id);
  if (templateId != 0) {
    if (result == kRecorded) AdvanceRecurringSchedule(-templateId, copy.header.Date);
    EndUpdate();
  }
  if (side_ == 0) SalePayment_AfterRecording(result == kRecorded);
  if (result == kRecordNotChecked) {
    if (ShowCheckReport()) return false;
    return stop(0);
  }
  if (result == kRecordRefused) return stop(kRecordingRefused);
  if (result != kRecorded) return stop(kRecordingFailed);
  if (side_ == 0 && s.layout == kLayoutTimeBilling) SlipBillings_AssignToSale(id);
  recordedId_ = id != 0 ? id : options.storedId;
  s.lastDate = copy.header.Date;
  s.lastYearEndFlag = copy.header.YearEndAdjustment;
  if (options.storedId != 0) {
    s.changed = false;
    Cancel();
    return true;
  }
  ShowNew();
  // A sale recorded while a customer's slips are being billed closes.
  if (side_ == 0 && IsKindOpen(kBillCustomerSlipsKind)) PostClose();
  return true;
}

// An invoice records its back orders as an order of their own, in the same
// update; an invoice of nothing but back orders is recorded as that order.
std::int32_t SalesWindow::RecordWithBackorders(SalePurchaseDocument* copy, const RecordCheckOptions& options,
                                               std::int32_t* id) {
  const SalesWindowState& s = State();
  if (s.stage != kStageInvoice || !Lines_AnyBackorder(*copy)) return RecordReceipts(copy, options, id);
  if (Lines_AllEmpty(copy->lines)) {
    Backorders_MakeUninvoiced(copy);
    return RecordReceipts(copy, options, id);
  }
  SalePurchaseDocument invoice = SalePurchase_CopyDocument(*copy, true);
  Backorders_FoldIntoInvoice(copy);
  SalesDocument_RecalcTotals(copy);
  if (!BeginUpdate()) return kRecordFailed;
  std::int32_t result = RecordReceipts(copy, options, id);
  if (result == kRecorded) {
    SalePurchase_CopyText(invoice.header.DocumentNumber, kDocumentNumberSize, copy->header.DocumentNumber,
                          kDocumentNumberSize - 1);
    if (Backorders_Record(invoice, options.storedId, copy->header.SetId, s.currency) == 0) {
      MarkUpdateForAbort();
      result = kRecordFailed;
      *id = 0;
    }
  }
  EndUpdate();
  SalePurchase_FreeDocument(&invoice);
  return result;
}

// The quantities received now join those received before. A receipt
// beyond the order, as the question answered, either raises the ordered
// quantities or records the order as received up to its quantities and,
// in the same update, the excess as a purchase of its own.
std::int32_t SalesWindow::RecordReceipts(SalePurchaseDocument* copy, const RecordCheckOptions& options,
                                         std::int32_t* id) {
  const SalesWindowState& s = State();
  Lines_FoldReceipts(side_, copy->header.DocumentStage, &copy->lines);
  if (options.receiveAnswer == kRaiseOrdered) Lines_RaiseQuantityToReceived(copy);
  if (options.receiveAnswer != kRecordExcessApart) return SalePurchase_CheckAndRecord(copy, s.currency, options, id);
  SalePurchaseDocument received = SalePurchase_CopyDocument(*copy, true);
  Lines_CapReceivedAtQuantity(copy);
  if (!BeginUpdate()) return kRecordFailed;
  std::int32_t result = SalePurchase_CheckAndRecord(copy, s.currency, options, id);
  if (result == kRecorded && BackorderCopy_Record(received, s.currency) == 0) {
    MarkUpdateForAbort();
    result = kRecordFailed;
    *id = 0;
  }
  EndUpdate();
  SalePurchase_FreeDocument(&received);
  return result;
}

// A purchase of items that received more than a line orders asks whether
// to raise the order or record the excess apart; the answer for the checks
// before recording (0 when nothing was asked), -1 when the user stopped.
std::int32_t SalesWindow::AskAboutReceipts(const SalePurchaseDocument& copy) const {
  if (side_ != 1 || copy.header.Layout != kLayoutItem) return 0;
  std::int32_t item = 0;
  if (Purchase_ReceiptTest(side_, copy.header, copy.lines, &item) != kReceivedMoreThanOrdered) return 0;
  switch (AlertKind3(kOverReceiptQuestion)) {
    case kRaiseOrderedButton: return kRaiseOrdered;
    case kRecordExcessButton: return kRecordExcessApart;
    default: return -1;
  }
}

// A bad reference the checks before recording found: its message, and the
// editor on the field or the line's cell at fault. False when there was
// none to show.
bool SalesWindow::ShowCheckReport() {
  const RecordCheckReport& report = SalePurchase_LastCheckReport();
  if (report.fault == kFaultNone) return false;
  AlertFromStringList(SalesWindow_TextList(side_), static_cast<std::int16_t>(kCheckFaultFirst + report.fault - 1));
  ProgramFailureFlag = 0;
  const std::int32_t itemColumn = State().layout == kLayoutTimeBilling ? kSalesColumnActivity : kSalesColumnItem;
  switch (report.fault) {
    case kFaultCard: BeginEditField(kSalesCardField); break;
    case kFaultTaxSummary:
    case kFaultTaxCode: BeginEditField(kSalesTaxCodeField); break;
    case kFaultItem:
    case kFaultActivity: EditCell(report.line, itemColumn); break;
    case kFaultLocation: EditCell(report.line, kSalesColumnLocation); break;
    case kFaultAccount: EditCell(report.line, kSalesColumnAccount); break;
    case kFaultJob: EditCell(report.line, kSalesColumnJob); break;
    case kFaultLineTaxCode: EditCell(report.line, kSalesColumnAmount); break;
    default: break;
  }
  ProgramFailureFlag = 1;
  return true;
}

// The line checks before recording: locations of inventoried items, a job
// on every line when jobs are kept, received quantities of a purchase that
// receives items. A line at fault gets the editor.
bool SalesWindow::LinesReadyToRecord() {
  SalesWindowState& s = State();
  SalePurchaseDocument& d = Document();
  const std::int16_t list = SalesWindow_TextList(side_);
  const auto stopAt = [&](std::int32_t line, std::int32_t column, std::int16_t item) {
    if (item != 0) AlertFromStringList(list, item);
    ProgramFailureFlag = 0;
    EditCell(line, column);
    ProgramFailureFlag = 1;
    return false;
  };
  if (SalesWindow_NeedsLocations(s.changed, s.stage, s.layout)) {
    const std::int32_t line = Lines_FirstWithoutLocation(&d.lines, severalLocations_);
    if (line >= 0) return stopAt(line, kSalesColumnLocation, kLocationFirst);
  }
  if (s.stage != kStageQuote && JobsOptionEnabled(false)) {
    const std::int32_t line = Lines_FirstWithoutJob(d.lines);
    if (line >= 0 && !AskQuestionFromList(list, kLineWithoutJob, 0, 0)) return stopAt(line, kSalesColumnJob, 0);
  }
  // A new receipt may not go beyond what it orders; receiving on a stored
  // order asks what to do with the excess when it is recorded. A stored
  // order that received items may not order less than it received, nor its
  // bill account for less than that.
  const std::int32_t checkedStage = ReceiptCheckStage();
  if (checkedStage >= 0) {
    std::int32_t line = -1;
    const std::int32_t from = s.recordMode == kRecordModeNew ? s.stageAsLoaded : kStageOrder;
    const ReceiptFault fault = SalesWindow_CheckReceivedQuantities(d, from, checkedStage, &line);
    const std::int32_t receivedColumn = s.stage == kStageReceiveItems ? kSalesColumnSecondQuantity : kSalesColumnQuantity;
    if (fault == kNothingOrdered) return stopAt(line, kSalesColumnQuantity, kNothingOrderedText);
    if (fault == kReceivedAboveOrdered) return stopAt(line, receivedColumn, kReceivedAboveOrderedText);
    if (fault == kReceivedBelowBefore) return stopAt(line, kSalesColumnQuantity, kReceivedBelowBeforeText);
  }
  return true;
}

// The stage the received quantities are checked for before a purchase of
// items is recorded, -1 for none: a new receipt; a stored order whose
// receipts were posted, kept as an order; a stored order becoming a bill.
std::int32_t SalesWindow::ReceiptCheckStage() const {
  const SalesWindowState& s = State();
  if (side_ != 1 || s.layout != kLayoutItem) return -1;
  if (s.recordMode == kRecordModeNew) return s.stage == kStageReceiveItems ? kStageReceiveItems : -1;
  if (s.recordMode != kRecordModeStoredOrder || !s.changed) return -1;
  if (s.stage == kStageOrder && IsPostedTransactionType(Document().header.ReceiptCode, 0, nullptr)) return kStageOrder;
  if (s.stageAsLoaded == kStageOrder && s.stage == kStageInvoice) return kStageInvoice;
  return -1;
}

// The Edit menu's erase command: it empties a new transaction or a
// reversal not yet recorded, deletes a stored transaction that may change,
// taking back all it recorded, and reverses one that may not.
std::int32_t SalesWindow::SetEraseItemText(sys::CString& text) {
  const std::int32_t mode = State().recordMode;
  const std::int16_t item = mode == kRecordModeFixed                                ? kReverseMenuText
                            : mode == kRecordModeNew || mode == kRecordModeReversal ? kEraseMenuText
                                                                                    : kDeleteMenuText;
  if (mode == kRecordModeConversion) {
    const ConversionEraseItem conversion = SalesWindow_ConversionEraseItem(Document().header);
    if (conversion == ConversionEraseItem::kEraseTransaction) {
      return NameEraseMenuItem(true, kWindowMessages, kEraseTransactionText, text);
    }
    return NameEraseMenuItem(conversion == ConversionEraseItem::kDelete, SalesWindow_TextList(side_), item, text);
  }
  return NameEraseMenuItem(Document().header.CardId != 0, SalesWindow_TextList(side_), item, text);
}

void SalesWindow::EraseShown() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  DropPendingSlipBillings();
  ShowNew();
}

// The reversal takes the place of the stored transaction in the window,
// as a new transaction numbered with the side's next number, which the
// user may change before recording.
bool SalesWindow::ReverseShown() {
  SalesWindowState& s = State();
  if (s.recordMode != kRecordModeFixed) return false;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (IsTransactionChangeable(kRecordTypeDocument, s.recordId) != 0) return false;
  const std::int16_t list = SalesWindow_TextList(side_);
  SalePurchaseDocument reversal;
  if (!SalePurchase_MakeReversal(s.recordId, Document(), GetIndString(list, kReversalMemo).c_str(), &reversal)) {
    return false;
  }
  s.document = std::move(reversal);
  s.proposedNumber = SalePurchaseNumber_Next(side_);
  SalePurchase_CopyText(s.document.header.DocumentNumber, kDocumentNumberSize, s.proposedNumber.c_str(),
                        sale::kMaxNumberCharacters);
  s.recordMode = kRecordModeReversal;
  s.entryState = 5;
  s.recordId = 0;
  s.currentLine = 0;
  MarkChanged();
  RefreshAll();
  BeginEditField(kSalesNumberField);
  return true;
}

bool SalesWindow::DeleteShown() {
  SalesWindowState& s = State();
  if (s.recordMode == kRecordModeConversion) return DeleteConversionShown();
  if (s.recordMode != kRecordModeChangeable && s.recordMode != kRecordModeStoredOrder) return false;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (!SalePurchase_RecordDeletion(s.recordId)) {
    ProgramFailureFlag = 0;
    return false;
  }
  LeaveDeleted();
  return true;
}

// A conversion document goes with its partner; one already gone elsewhere
// leaves the window as a deleted one would.
bool SalesWindow::DeleteConversionShown() {
  if (SalesWindow_ConversionEraseItem(Document().header) == ConversionEraseItem::kNone) return false;
  CommitCurrentField(0);
  const ConversionDeletion done = SalePurchase_DeleteConversion(side_, State().recordId, Document().header);
  ProgramFailureFlag = 0;
  if (done == ConversionDeletion::kRefused) return false;
  LeaveDeleted();
  return done == ConversionDeletion::kDeleted;
}

void SalesWindow::LeaveDeleted() {
  SalesWindowState& s = State();
  // Gone now: the window no longer stands on it while it closes.
  SalesWindow_GiveBackDate(side_);
  s.recordMode = kRecordModeNew;
  s.recordId = 0;
  s.changed = false;
  Cancel();
}

// --- Recurring templates ---------------------------------------------------------------------

// A template opens as a new transaction dated today, to be recorded (use)
// or to be changed and saved over the template (edit).
std::int32_t SalesWindow::OpenFromTemplate(std::int32_t templateId, bool use) {
  if (OnOpen() == 0) return 0;
  if (State().changed) {
    CommitCurrentField(0);
    ConfirmForCurrentWindow(false);
    if (ProgramFailureFlag != 0) return 1;
  }
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  SalesWindowState& s = State();
  SalePurchaseDocument loaded;
  TransactionCurrency currency;
  if (!SaleTemplate_Load(templateId, &loaded, &currency) || (loaded.header.IsPurchase != 0) != (side_ == 1)) {
    ShowNew();
    return 1;
  }
  SalesWindow_NewTransaction(side_);
  // Dated as a new transaction would be.
  loaded.header.Date = s.document.header.Date;
  loaded.header.YearEndAdjustment = s.document.header.YearEndAdjustment;
  s.document = std::move(loaded);
  s.currency = currency;
  if (s.document.lines.empty()) s.document.lines.emplace_back();
  s.templateId = templateId;
  s.editingTemplate = !use;
  SalesWindow_SetLayoutAndStage(side_, s.document.header.DocumentStage, s.document.header.Layout);
  RefreshAll();
  BeginEditField(kSalesCardField);
  return 1;
}

// Hands a copy of the transaction (back orders joining the quantities, no
// payment) to the Save as Recurring window, which names and schedules it.
bool SalesWindow::SaveAsRecurring() {
  if (CommitCurrentField(1) == 0) return false;
  const SalesWindowState& s = State();
  if (s.recordMode == kRecordModeNew && !s.changed) return false;
  if (Document().header.CardId == 0) {
    AlertFromStringList(SalesWindow_TextList(side_), kCardFirst);
    BeginEditField(kSalesCardField);
    return false;
  }
  SalePurchaseDocument copy = SaleTemplate_CopyForSaving(Document());
  SalePurchase_DropUnusedLines(false, s.layout, &copy.lines);
  copy.header.DocumentStage = s.stage == kStageReceiveItems ? kStageOrder : s.stage;
  SaleTemplate_OpenSaveAsRecurring(std::move(copy), side_ == 1 ? kPurchasesWindowKind : kSalesWindowKind);
  return true;
}

// The side's templates, to make a new transaction from; refused while the
// window holds changes not recorded.
bool SalesWindow::UseRecurring() {
  if (CommitCurrentField(1) == 0) return false;
  if (State().changed) {
    AlertInvalidEntry();
    return false;
  }
  OpenUseRecurring(side_ == 1 ? kPurchasesWindowKind : kSalesWindowKind, 0);
  return true;
}

// Writes the window's transaction over the template it edits, keeping the
// template's schedule, then closes.
bool SalesWindow::SaveTemplate() {
  if (CommitCurrentField(1) == 0) return false;
  SalesWindowState& s = State();
  RecurringSchedule schedule;
  if (!s.editingTemplate || !ReadSaleTemplateSchedule(s.templateId, &schedule)) return false;
  SalePurchaseDocument copy = SaleTemplate_CopyForSaving(Document());
  SalePurchase_DropUnusedLines(false, s.layout, &copy.lines);
  copy.header.DocumentStage = s.stage == kStageReceiveItems ? kStageOrder : s.stage;
  if (BeginUpdate() == 0) return false;
  SaleTemplate_Save(s.templateId, copy, schedule);
  EndUpdate();
  if (ProgramFailureFlag != 0) return false;
  s.changed = false;
  Cancel();
  return true;
}

std::int32_t SalesWindow::Revert() {
  const std::int32_t mode = State().recordMode;
  if (mode == kRecordModeNew || mode == kRecordModeReversal) {
    EraseShown();
    return 1;
  }
  if (mode == kRecordModeFixed) return ReverseShown() ? 1 : 0;
  return DeleteShown() ? 1 : 0;
}

void SalesWindow::Cancel() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  const std::int32_t kind = side_ == 1 ? kPurchasesWindowKind : kSalesWindowKind;
  PostAppEvent(kCloseKindQueue, kind);
}

std::int32_t SalesWindow::OnClose() {
  SalesWindowState& s = State();
  if (!MayCloseEntryWindow(*this, s.changed, false)) return 0;
  if (s.previousRequestedStage >= 0) s.requestedStage = s.previousRequestedStage;
  DropPendingSlipBillings();
  CloseTaxWindowOf(side_ == 1 ? kPurchasesWindowKind : kSalesWindowKind);
  SalePurchase_FreeDocument(&s.document);
  s.changed = false;
  return WindowController::OnClose();
}

// Back orders handed to the open sale: the short quantities leave the
// lines that sell them and wait on back order. Without an open sale they
// are dropped.
void SalesWindow::TakeHandedBackorders() {
  const std::vector<BackorderEntry> entries = std::move(HandedBackorders());
  HandedBackorders().clear();
  if (!IsKindOpen(kSalesWindowKind) || SalesWindow_IsShownOnly(State().recordMode)) {
    ProgramFailureFlag = 1;
    return;
  }
  OpenControllerWindow(kSalesWindowKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  Lines_MoveToBackorder(&Document(), entries);
  MarkChanged();
  RefreshAll();
  if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->defaultButton != nullptr) {
    FocusChildWindow(slot->defaultButton, 1, CurrentWindow);
  }
}

// Items to order handed to the purchases window: a new item order to the
// first item's supplier, a line for each item of at least its reorder
// quantity. A purchases window with unrecorded changes keeps them and the
// hand-over is dropped.
void SalesWindow::TakeHandedOrder() {
  const std::vector<ReorderEntry> entries = std::move(HandedOrder());
  HandedOrder().clear();
  const bool busy = IsKindOpen(kPurchasesWindowKind) && State().changed;
  if (busy || OnOpen() == 0) return;
  SalesWindow_SetLayoutAndStage(side_, kStageOrder, kLayoutItem);
  const std::int32_t supplier = entries.empty() ? 0 : GetItemSupplier(entries.front().item);
  if (supplier > 0) {
    ApplyCard(supplier);
    SalesWindow_SetLayoutAndStage(side_, kStageOrder, kLayoutItem);
    SalePurchaseDocument& d = Document();
    for (const ReorderEntry& e : entries) {
      AppendLineWhenLastUsed();
      const std::size_t i = d.lines.size() - 1;
      SalesLine_SetQuantity(&d, i, Signed(RoundToDecimals(3, std::max(e.quantity, GetItemReorderQuantity(e.item)))));
      SalesLine_SetItem(&d, i, e.item);
      d.lines[i].LocationId = e.location;
    }
    AppendLineWhenLastUsed();
    MarkChanged();
  }
  State().currentLine = 0;
  RefreshAll();
  BeginEditField(Document().header.CardId != 0 ? kSalesDateField : kSalesCardField);
}

// Records the window shows changed: the document is read again; a loss
// that leaves it meaningless closes the window, lesser ones are dropped and
// told once each. A card kept in another currency takes the window to it;
// locations added or removed bring the location column in or out.
std::int32_t SalesWindow::OnRefresh() {
  SalesWindowState& s = State();
  const std::int32_t kind = side_ == 1 ? kPurchasesWindowKind : kSalesWindowKind;
  SalesRefreshContext context;
  context.side = side_;
  context.recordMode = s.recordMode;
  context.recordId = s.recordId;
  context.timeBillingAvailable = TimeBillingAvailable();
  context.severalLocations = HasSeveralLocations();
  context.multiCurrency = IsMultiCurrencyEnabled();
  context.currency = s.currency.currency;
  context.currencyLocked = TransactionCurrency_IsLocked(s.currency);
  context.rate = s.currency.rate;
  context.rateFixed = s.currency.state == kTransactionCurrencyLocked;
  const SalesRefreshOutcome out = SalesDocument_Refresh(context, &Document());
  TakeAppliedRate(out);
  if (out.conflict) {
    ReportWindowRecordConflict(kSalesPurchasesTexts, static_cast<std::int16_t>(kTransactionGoneText + side_), kind,
                               IsTransactionChangeable(kRecordTypeDocument, s.recordId) != 0 ? 1 : 0);
    return 1;
  }
  if (out.closeItem != 0) {
    ShowOptionalListMessage(kSalesPurchasesTexts, out.closeItem, kind, out.closeReason);
    return 1;
  }
  if (out.currencyChanged) {
    const AppWindowSlot* slot = CurrentSlot();
    const sys::CString title = slot != nullptr ? GetWindowTextAsString(slot->hwnd) : sys::CString();
    AlertListStringParams(kCurrencyMessages, kOtherCurrencyItem, title.c_str(), "", "", "");
    TransactionCurrency_SetCurrency(&s.currency, out.cardCurrency, true);
  }
  for (const std::int16_t item : out.alerts) {
    const sys::CString account = item == kNoExchangeAccountText ? Account_GetDisplayName(out.exchangeAccount) : sys::CString();
    AlertListStringParams(kSalesPurchasesTexts, item, account.c_str(), "", "", "");
  }
  RefreshCategoryOfTransaction();
  const bool locationsMoved = context.severalLocations != severalLocations_;
  severalLocations_ = context.severalLocations;
  if (!out.dropped && !out.currencyChanged && !locationsMoved) return 1;
  if (s.recordMode != kRecordModeNew && (out.dropped || out.currencyChanged)) MarkChanged();
  RefreshAll();
  KeepEditOnUsableField();
  return 1;
}

// Payments applied to the stored transaction fix the window's exchange
// rate at the one it was recorded with (told first when it was another);
// with none applied the rate is free again.
void SalesWindow::TakeAppliedRate(const SalesRefreshOutcome& out) {
  TransactionCurrency& currency = State().currency;
  if (out.rateChange == SalesRateChange::kFree) {
    currency.state = kTransactionCurrencyLoaded;
    return;
  }
  if (out.rateChange != SalesRateChange::kFix) return;
  if (out.rateDiffers) {
    AlertListStringParams(kRecordingTexts, kRateTakenText, GetIndString(kRecordingTexts, kSaleWordText - side_).c_str(),
                          "", "", "");
  }
  currency.rate = out.storedRate;
  currency.state = kTransactionCurrencyLocked;
}

// A category deleted or no longer allowed leaves the transaction; with
// tracking switched off none is kept.
void SalesWindow::RefreshCategoryOfTransaction() {
  const SalesWindowState& s = State();
  const bool stored = s.recordMode != kRecordModeNew && s.recordMode != kRecordModeReversal && s.recordId != 0;
  const CategoryRecordRef ref = stored ? CategoryRecordRef{kRecordTypeDocument, s.recordId} : CategoryRecordRef{};
  SalePurchaseHeader& h = Document().header;
  CategoryControls_Update(Kind(), ref);
  const std::int32_t category = CategoryTrackingOn() ? CategoryIdForWindow(kCategoryMainSet, CurrentWindow) : 0;
  if (category != h.CategoryId && (s.recordMode == kRecordModeNew || s.recordMode == kRecordModeChangeable ||
                                   s.recordMode == kRecordModeStoredOrder)) {
    h.CategoryId = category;
  }
  CategoryControls_Refresh();
}

// After a refresh took away the field being edited (a cell of a column no
// longer shown, or one that can no longer be typed in), the editor goes to
// the line's item, or to the next field that takes it.
void SalesWindow::KeepEditOnUsableField() {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId < kGridFirstCellId) return;
  const std::int32_t id = slot->editFieldId;
  const std::int32_t line = LineOfCell(id);
  const std::int32_t column = (id - kGridFirstCellId) % kSalesColumns;
  if (line >= 0 && CellEnabled(line, column)) return;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (line >= 0 && EditCell(line, kSalesColumnItem)) return;
  for (const std::int32_t c : kCellTabOrder) {
    if (line >= 0 && EditCell(line, c)) return;
  }
  BeginEditField(Document().header.CardId != 0 ? kSalesDateField : kSalesCardField);
}

// A time-billing sale given up gives its slips back what its pending
// billings took.
void SalesWindow::DropPendingSlipBillings() {
  if (side_ == 0 && State().layout == kLayoutTimeBilling) SlipBillings_Remove(SlipBillings_PendingMark(), false);
}

// The job expenses of the sale's customer: its jobs must track
// reimbursable expenses; the billing window opens on the customer.
void SalesWindow::BillJobExpenses() {
  const std::int32_t card = Document().header.CardId;
  if (side_ != 0 || card == 0 || SalesWindow_IsShownOnly(State().recordMode)) return;
  if (!Card_HasJobs(card)) {
    AlertFromStringList(kSalesPurchasesTexts, kNoJobsText);
  } else if (!Card_HasReimbursableJob(card)) {
    AlertFromStringList(kSalesPurchasesTexts, kNoReimbursableJobText);
  } else {
    PostAppEvent(kOpenKindForValueQueue, kJobExpenseBillingKind, card);
  }
}

// The customer's activity slips go to the bill customer slips window,
// which hands what it bills back to this sale.
void SalesWindow::BillCustomerSlips() {
  if (side_ != 0 || CommitCurrentField(1) == 0) return;
  const std::int32_t card = Document().header.CardId;
  if (card != 0) PostAppEvent(kOpenKindForValueQueue, kBillCustomerSlipsKind, card);
}

// Billed expenses handed over by the billing window become lines of the
// open sale; without one they are dropped.
void SalesWindow::TakeHandedExpenses() {
  std::vector<JobExpenseRow> rows;
  ExpenseBillingTarget target;
  JobExpense_TakeHanded(&rows, &target);
  if (!IsKindOpen(kSalesWindowKind) || SalesWindow_IsShownOnly(State().recordMode)) return;
  OpenControllerWindow(kSalesWindowKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  JobExpense_AppendSaleLines(&Document(), rows, target);
  MarkChanged();
  RefreshAll();
}

// Slips billed in the bill customer slips window: their lines join the
// customer's time-billing sale on screen, or a new time-billing invoice
// for the customer. Unrecorded changes to another sale are asked about
// first; a refusal drops the hand-over.
void SalesWindow::TakeHandedSlipBilling() {
  HandedSlipBilling handed;
  BillSlips_TakeHanded(&handed);
  if (OnOpen() == 0) return;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  const SalePurchaseDocument& shown = Document();
  const bool extend = shown.header.CardId == handed.customer && shown.header.Layout == kLayoutTimeBilling &&
                      !SalesWindow_IsShownOnly(State().recordMode);
  if (!extend) {
    if (State().changed) {
      ConfirmForCurrentWindow(false);
      if (ProgramFailureFlag != 0) return;
    }
    ShowNew();
    ApplyCard(handed.customer);
    SalesWindow_SetLayoutAndStage(side_, kStageInvoice, kLayoutTimeBilling);
    Document().header.JournalMemoText = std::string(GetIndString(kSalesPurchasesTexts, kSlipBillingMemoItem).c_str()) +
                                        Card_GetDisplayName(handed.customer).c_str();
  }
  if (!BeginUpdate()) return;
  BillSlips_AppendLines(&Document(), &handed.rows, handed.options);
  EndUpdate();
  SalesDocument_RecalcTotals(&Document());
  MarkChanged();
  RefreshAll();
  BeginEditField(Document().header.CardId != 0 ? kSalesDateField : kSalesCardField);
}

// A sale's lines become a purchase order in the sale's layout: items at
// their buying price and receiving location, descriptions and jobs as they
// were, dates in the professional layout. The card is the items' supplier
// when every item names the same one. A purchases window with unrecorded
// changes keeps them and the hand-over is dropped.
void SalesWindow::TakeHandedSaleLines() {
  HandedSale sale = std::move(HandedSaleLines());
  HandedSaleLines() = HandedSale{};
  const bool busy = IsKindOpen(kPurchasesWindowKind) && State().changed;
  if (busy || OnOpen() == 0) return;
  std::int32_t supplier = -1;
  for (const SalePurchaseLine& from : sale.lines) {
    if (sale.layout != kLayoutItem || from.ItemId == 0) continue;
    const std::int32_t itemSupplier = GetItemSupplier(from.ItemId);
    supplier = supplier == -1 || supplier == itemSupplier ? itemSupplier : 0;
  }
  if (supplier > 0) ApplyCard(supplier);
  SalesWindow_SetLayoutAndStage(side_, kStageOrder, sale.layout);
  SalePurchaseDocument& d = Document();
  d.lines.clear();
  for (const SalePurchaseLine& from : sale.lines) {
    d.lines.emplace_back();
    const std::size_t i = d.lines.size() - 1;
    d.lines[i].HasTaxInclusiveValues = d.header.TaxInclusive;
    d.lines[i].LineKind = from.LineKind;
    if (sale.layout == kLayoutItem && from.ItemId != 0) {
      SalesLine_SetQuantity(&d, i, Signed(from.Quantity));
      SalesLine_SetItem(&d, i, from.ItemId);
      d.lines[i].LocationId = Item_LineLocation(from.ItemId, true, severalLocations_);
    }
    if (sale.layout == kLayoutProfessional) d.lines[i].LineDate = from.LineDate;
    d.lines[i].JobId = from.JobId;
    if (!from.DescriptionText.empty()) d.lines[i].DescriptionText = from.DescriptionText;
  }
  AppendLineWhenLastUsed();
  SalesDocument_RecalcTotals(&d);
  if (sale.lines.empty()) {
    State().changed = false;
  } else {
    MarkChanged();
  }
  State().currentLine = 0;
  RefreshAll();
  BeginEditField(d.header.CardId != 0 ? kSalesDateField : kSalesCardField);
}

void SalesWindow_HandBackorders(std::vector<BackorderEntry> entries) { HandedBackorders() = std::move(entries); }

void SalesWindow_HandConversion(std::int32_t side, std::int32_t stage) { HandedConversion(side) = stage; }

void PurchasesWindow_HandSaleLines(std::int32_t layout, std::vector<SalePurchaseLine> lines) {
  HandedSaleLines() = HandedSale{layout, std::move(lines)};
}

void PurchasesWindow_HandOrder(std::vector<ReorderEntry> entries) { HandedOrder() = std::move(entries); }

void OpenSalesWindowAtStage(std::int32_t stage) {
  SalesWindow_SetRequestedStage(0, stage);
  Controller(kSalesWindowKind)->OnOpen();
}

void OpenPurchasesWindowAtStage(std::int32_t stage) {
  SalesWindow_SetRequestedStage(1, stage);
  Controller(kPurchasesWindowKind)->OnOpen();
}

namespace {

// A line of the transaction in the side's open window holds the id in the
// field.
bool EntryLineHolds(std::int32_t side, std::int32_t SalePurchaseLine::*field, std::int32_t id) {
  if (FindWindowSlot(side == 1 ? kPurchasesWindowKind : kSalesWindowKind) < 0) return false;
  const std::vector<SalePurchaseLine>& lines = SalesWindow_State(side).document.lines;
  return std::any_of(lines.begin(), lines.end(), [&](const SalePurchaseLine& l) { return l.*field == id; });
}

bool EntryLineNamesAccount(std::int32_t side, std::int32_t account) {
  return EntryLineHolds(side, &SalePurchaseLine::AccountId, account);
}

// The window checks of a notice: the sales (first id) or purchases (second
// id) window is open and one of its lines holds the id carried, as its
// account (1273, 1274), item (1281, 1282) or job (1283, 1284).
bool EntryLineHoldsParameter(std::int16_t parameterId, const std::uint8_t* value, int length) {
  struct Pair {
    std::int16_t sales;
    std::int32_t SalePurchaseLine::*field;
  };
  static constexpr Pair kPairs[] = {
      {1273, &SalePurchaseLine::AccountId}, {1281, &SalePurchaseLine::ItemId}, {1283, &SalePurchaseLine::JobId}};
  if (length < 4) return false;
  std::int32_t id = 0;
  std::memcpy(&id, value, 4);
  for (const Pair& pair : kPairs) {
    const std::int32_t side = parameterId - pair.sales;
    if (side == 0 || side == 1) return EntryLineHolds(side, pair.field, id);
  }
  return false;
}

}  // namespace

void RegisterSalesWindowClasses() {
  InstallSaleTemplateHooks();
  AddWindowParameterCheck(EntryLineHoldsParameter);
  SetOpenEntryAccountTest(kSalesWindowKind, [](std::int32_t account) { return EntryLineNamesAccount(0, account); });
  SetOpenEntryAccountTest(kPurchasesWindowKind, [](std::int32_t account) { return EntryLineNamesAccount(1, account); });
  InstallTransactionTermsAccess();
  RegisterHistoricalEntryWindows();
  RegisterKindProc(16, kSalesWindowKind, [](std::int32_t) { Controller(kSalesWindowKind)->OnOpen(); });
  RegisterKindProc(16, kPurchasesWindowKind, [](std::int32_t) { Controller(kPurchasesWindowKind)->OnOpen(); });
  RegisterKindProc(1, kSalesWindowKind,
                   [](std::int32_t id) { Controller(kSalesWindowKind)->OnOpenWithRecord(id, 1); });
  RegisterKindProc(1, kPurchasesWindowKind,
                   [](std::int32_t id) { Controller(kPurchasesWindowKind)->OnOpenWithRecord(id, 1); });
  // A stored transaction that may not change keeps its lines as they are.
  for (const std::int32_t kind : {kSalesWindowKind, kPurchasesWindowKind}) {
    SetLineCommandsAnswer(kind, [](std::int32_t k) {
      return !SalesWindow_IsShownOnly(SalesWindow_State(SalesWindow_SideOfKind(k)).recordMode);
    });
  }
  RegisterStockShortageClass();
  RegisterJobExpenseBillingClass();
  RegisterJobExpenseStatusClass();
  RegisterMarkupOptionsClass();
  SalesWindow_RegisterPaymentDetailsOwner();
}
