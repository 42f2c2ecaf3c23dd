// The Pay Liabilities window; see pay_liabilities_window.h.
#include "payroll/pay_liabilities_window.h"

#include <algorithm>
#include <string>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/number_format.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/account_balances.h"
#include "objects/change_rules.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/electronic_clearing.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_category_field.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/record_lookup.h"
#include "objects/record_texts.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "objects/transaction_currency.h"
#include "objects/user_restrictions.h"
#include "objects/window_messages.h"
#include "payroll/pay_employee_window.h"
#include "payroll/recorded_paycheck.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/menu_command_list.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// The grid is lined up with field 502 when the window opens. That field only marks the place, so
// OnPaintExtra skips it.
constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAlignField = 502;
// Items of the text lists are counted from 1 while the model's indexes start at 0, so each lookup
// adds 1: grouping 2 is shown with item 3 of list 16502.
constexpr std::int16_t kTypeNames = 16501;
constexpr std::int16_t kGroupingNames = 16502;
constexpr std::int16_t kGroupingLabelItem = 20;
constexpr std::int16_t kNewMemoItem = 21;
constexpr std::int16_t kDatesCrossedItem = 22;
// The Edit menu's item of a stored payment or reversal: item 26 + mode.
constexpr std::int16_t kEditItemBase = 26;
constexpr std::int16_t kKindHeadingItem = 50;
constexpr std::int16_t kEmployeeHeadingItem = 51;
constexpr std::int16_t kEntryHeadingItem = 52;
// What a cell of a row shows, as the column layouts give it; any other kind
// is the category's name.
constexpr std::int16_t kCellEmployee = 5;
constexpr std::int16_t kCellEntry = 6;
constexpr std::int16_t kCellKind = 7;
constexpr std::int16_t kCellAmount = 8;
constexpr std::int16_t kCellTick = 9;
constexpr std::int16_t kCategoryKinds = 20056;
constexpr std::int16_t kAccrualKindItem = 49;
constexpr std::int16_t kContributionKindItem = 98;
constexpr std::int16_t kCardLookupList = 177;
constexpr std::int32_t kPayrollChequeRole = 20;
constexpr std::int16_t kAddressChoices = 1401;
constexpr std::int16_t kAddressLabelItem = 19;
constexpr std::int32_t kAddressLength = 255;
constexpr std::int32_t kAddressLines = 4;
constexpr std::int16_t kAccountMissingItem = 37;
constexpr std::int16_t kAccountForeignItem = 38;
constexpr std::int16_t kNegativeTotalItem = 46;
constexpr std::int16_t kBankingTexts = 1400;
constexpr std::int16_t kZeroTotalItem = 29;
constexpr std::int32_t kSetUpNavigatorKind = 4;
constexpr std::int32_t kSetUpNavigatorAccounts = 13;
constexpr std::int16_t kPrefPrintLiabilityCheques = 749;
constexpr std::int16_t kDateCheckNew = 3;
constexpr std::int16_t kDateCheckChange = 4;
constexpr std::int32_t kMemoLength = 255;
constexpr std::int32_t kRecordButton = 16385;
constexpr std::int32_t kCancelButton = 16384;
constexpr std::int16_t kLiabilityTexts = 16500;
constexpr std::int16_t kFilterTexts = 9100;
constexpr std::int16_t kSeveralChosenItem = 176;
constexpr std::int16_t kAllChosenItem = 177;
constexpr std::int16_t kElectronicOffItem = 40;
constexpr std::int16_t kPayeeRequiredItem = 43;
constexpr std::int16_t kPrefElectronicPayments = 958;
constexpr std::int16_t kPrintBarredItem = 34;
constexpr std::int16_t kNoCheckItem = 35;
constexpr std::int16_t kRecordBeforePrintItem = 36;
constexpr std::int16_t kNothingTickedItem = 44;
constexpr std::int16_t kChangedElsewhereItem = 45;
constexpr std::int16_t kPayeeCurrencyItem = 47;
constexpr std::int16_t kPayeeUnusableItem = 49;
// How the window's closing is explained: a record deleted (the reason of
// an optional message), or changed (that of a conflict).
constexpr std::int16_t kRecordDeletedReason = 1;
constexpr std::int16_t kRecordChangedReason = 1;
constexpr std::int32_t kPayrollMenu = 14;
constexpr std::int32_t kPrintLiabilityCheckItem = 18;
constexpr std::int32_t kChequeFormType = 0;
constexpr std::int32_t kRefusedForCardField = 1;
constexpr std::int32_t kRefusedForAccount = 2;

sys::CString Money(double x) { return FormatCurrency(x, 2, 1); }
// Day 0 stands for no date and shows as an empty text.
sys::CString DateText(DayNumber day) { return day != 0 ? FormatDate(day, 0) : sys::CString(); }

// The kind of a category as list 20056 names it.
sys::CString KindName(std::int32_t category) {
  // Accruals and contributions have items of their own, 49 and 98; for any other category the type
  // code itself is the item number, so code 3 would show item 3.
  const std::int16_t type = PayrollCategory_GetTypeCode(category);
  if (type == payroll_category::kAccruals) return GetIndString(kCategoryKinds, kAccrualKindItem);
  if (type == payroll_category::kContributions) return GetIndString(kCategoryKinds, kContributionKindItem);
  return GetIndString(kCategoryKinds, type);
}

// The first day of the month and the day the window's dates start from.
DayNumber MonthStart(DayNumber day) {
  // The day is split into year, month and day and put together again with day 1, so 17 March gives
  // 1 March of the same year.
  DateRec rec;
  DayNumberToDateRec(day, &rec);
  return DayNumberOf(rec.year, rec.month, 1);
}

// The kind of cell column of a column layout ('Ints': a kind a cell).
std::int16_t ColumnKindOf(std::int16_t layout, std::int32_t column) {
  // The resource starts with a 16-bit count, followed by one 16-bit kind for each column. The kind
  // is copied out before the resource is released, so nothing points into it afterwards.
  void* kinds = GetResource(MakeResType("Ints"), layout);
  // A missing layout gives kind 0, which ShownText shows as the category's name and HeadingItemOf
  // gives the heading of the kind column.
  if (kinds == nullptr) return 0;
  std::int16_t count = 0;
  std::int16_t kind = 0;
  const std::int32_t size = GetHandleSize(kinds);
  if (size >= 2) std::memcpy(&count, kinds, 2);
  // The column is held against both the count and the real size, so a count larger than the data
  // reads nothing past the end: column 2 lies in bytes 6 and 7 and needs a size of at least 8.
  if (column >= 0 && column < count && 2 + 2 * (column + 1) <= size) {
    std::memcpy(&kind, static_cast<const std::uint8_t*>(kinds) + 2 + 2 * column, 2);
  }
  ReleaseResource(kinds);
  return kind;
}

// The pay-to block, a line of the field's height split at each line
// break, from the top.
void DrawAddressLines(const sys::CString& block, gdi::RECT rect) {
  // Whole division leaves spare pixels at the bottom: a field 50 high gives four lines of 12 and 2
  // unused.
  const std::int32_t lineHeight = (rect.bottom - rect.top) / kAddressLines;
  std::string rest = block.c_str();
  for (std::int32_t n = 0; n < kAddressLines && !rest.empty(); ++n) {
    // Without a further line break the search gives npos, and substr then takes all that is left.
    // A block "A\r\nB" gives "A", its carriage return dropped, and then "B". An empty line inside
    // the block still takes up one of the four places, and lines after the fourth are not drawn.
    const std::size_t end = rest.find('\n');
    std::string line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
    gdi::RECT box = rect;
    box.top = rect.top + n * lineHeight;
    box.bottom = box.top + lineHeight;
    DrawTextJustified(line.c_str(), 0, &box);
  }
}

bool IsTickCell(std::int32_t fieldId) {
  // Cell ids run on row by row, so the remainder by the number of columns is the column. The first
  // test keeps the window's ordinary fields, whose ids are lower, from being taken for ticks.
  return fieldId >= kGridFirstCellId && (fieldId - kGridFirstCellId) % kLiabColumns == kLiabColumnTick;
}

std::int16_t HeadingItemOf(std::int16_t kind) {
  // Any kind without a heading of its own, the 0 of a missing layout included, falls through to
  // the kind heading.
  if (kind == kCellEmployee) return kEmployeeHeadingItem;
  if (kind == kCellEntry) return kEntryHeadingItem;
  return kKindHeadingItem;
}

constexpr std::int16_t kLineGoneItem = 41;
constexpr std::int16_t kLinePaidItem = 42;
constexpr std::int16_t kAmountChangedItem = 48;

// The message of a refusal before recording.
std::int16_t OwedRefusalItem(std::int32_t refusal) {
  // Whatever is neither a line gone nor a line paid gets the message of a changed amount, so a new
  // refusal code would show that one until it has a case here.
  if (refusal == kOwedLineGone) return kLineGoneItem;
  return refusal == kOwedLinePaid ? kLinePaidItem : kAmountChangedItem;
}

bool IsVendorCard(std::int32_t card) {
  // The record is held only between these calls: the type is read before the release, and when no
  // record comes back there is nothing to release and the card counts as no vendor.
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
  if (r == nullptr) return false;
  const bool vendor = GetField<std::int16_t>(r, card::kType) == card::kVendor;
  ReleaseRecord(kRecordTypeCard, card);
  return vendor;
}

// Kept for as long as the program runs, outside any window, so the next window starts from it.
// Record sets it after a new payment was recorded; until then it is 0 and NewPayment takes today's
// date.
DayNumber& LastPaymentDate() {
  static DayNumber date = 0;
  return date;
}

// Set when a new payment is recorded and when a window holding a new payment closes. NewPayment
// does not use it directly but passes it through LiabilityPayment_StartingRoute.
std::int32_t& LastRoute() {
  static std::int32_t route = kRouteNotChosen;
  return route;
}

// Set on closing, and then only from a new payment, so looking at a stored payment does not change
// the type the next window starts with.
std::int32_t& LastType() {
  static std::int32_t type = kLiabilitiesDeductions;
  return type;
}

// Set whenever the window closes, from a stored payment as well as from a new one.
std::int32_t& LastGrouping() {
  static std::int32_t grouping = 0;
  return grouping;
}

// The liability type whose categories record list 298 offers.
std::int32_t& OfferedType() {
  static std::int32_t type = kLiabilitiesDeductions;
  return type;
}

// The builder of a record list is given the list's number and nothing else, so the type it has to
// offer is handed over through OfferedType.
void BuildOfferedCategories(std::int16_t n) { AppendLiabilityCategories(n, OfferedType()); }

void OfferCategoriesOfType(std::int32_t type) {
  // The type is set before the list is freed: when the list is next wanted, BuildOfferedCategories
  // fills it for the new type. Without the freeing, the categories of the earlier type would stay
  // on offer.
  OfferedType() = type;
  FreeRecordList(kLiabilityCategoryList);
}

}  // namespace

PayLiabilitiesWindow::PayLiabilitiesWindow() : WindowController(kPayLiabilitiesKind, kLiabPayeeField, kLiabToField) {}

// OnClose has normally freed the model and rows already, so LiabilityPayment_Free has to bear a
// second call on them. Releasing the reserved rows is left to OnClose.
PayLiabilitiesWindow::~PayLiabilitiesWindow() { LiabilityPayment_Free(&model_, &rows_); }

std::int32_t PayLiabilitiesWindow::OnOpen() {
  // Asked before the window is opened, since afterwards the answer would be yes in either case. A
  // window that was already open keeps the payment being entered instead of starting a new one.
  const bool wasOpen = IsKindOpen(kPayLiabilitiesKind);
  OpenControllerWindow(kPayLiabilitiesKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (wasOpen) return 1;
  AlignControlToField(kGrid, kAlignField);
  // The preference is read once for each opening. It decides between two ways of showing the
  // account, number with name or the name alone, and the fields of the other way are hidden.
  accountsByName_ = GetPreferenceValue(kPrefAccountsByName) != 0;
  for (const std::int32_t id : {kLiabAccountField, kLiabAccountNameField}) {
    SetFieldHiddenById(id, accountsByName_ ? 1 : 0, 0, CurrentWindow);
  }
  SetFieldHiddenById(kLiabAccountByNameField, accountsByName_ ? 0 : 1, 0, CurrentWindow);
  NewPayment();
  return 1;
}

void PayLiabilitiesWindow::NewPayment() {
  // The rows are released while the model still describes the payment they belong to. Freeing or
  // resetting the model first would leave the release without what it needs.
  LiabilityRows_Release(model_, &rows_);
  LiabilityPayment_Free(&model_, &rows_);
  model_ = LiabilityPaymentModel{};
  // The date of the last payment recorded is offered again, which helps when several are entered
  // for the same day.
  model_.date = LastPaymentDate() != 0 ? LastPaymentDate() : TodayDayNumber;
  // Payroll's liabilities are paid from the account its checks are written
  // on, else from the account money is paid from by default.
  model_.account = GetLinkedAccount(kPayrollChequeRole, 0);
  if (model_.account == 0) model_.account = FindDefaultBankAccount();
  model_.electronicAccount = GetRequiredLinkedAccount(false);
  model_.route = LiabilityPayment_StartingRoute(LastRoute());
  model_.number = ChequeNumberPlaceholder();
  model_.memo = GetIndString(kLiabilityTexts, kNewMemoItem).c_str();
  model_.printed = GetPreferenceFlag(kPrefPrintLiabilityCheques) != 0;
  model_.type = LastType();
  model_.grouping = LastGrouping();
  OfferCategoriesOfType(model_.type);
  // The dates run from the first of the payment's month to the payment's date: a payment of 17
  // March starts with 1 to 17 March.
  model_.datedFrom = MonthStart(model_.date);
  model_.datedTo = model_.date;
  // The defaults set above are not changes by the user, so a window that is only opened and closed
  // again does not count as changed.
  changed_ = false;
  entriesChanged_ = false;
  FindRows();
  BeginEditField(kLiabPayeeField);
}

std::int32_t PayLiabilitiesWindow::OnOpenWithRecord(std::int32_t firstLine, std::int32_t doOpen) {
  // Nothing is opened when doOpen is 0, and a line of 0 or less asks for a new payment instead of
  // a stored one.
  if (doOpen == 0) return 0;
  if (firstLine <= 0) return OnOpen();
  // An open window with changes is not taken over by another payment. The alert and the failure
  // flag tell of the refusal, while the result 1 still counts the request as dealt with.
  if (IsKindOpen(kPayLiabilitiesKind) && changed_) {
    AlertInvalidEntry();
    ProgramFailureFlag = 1;
    return 1;
  }
  // For a window just opened this also starts a new payment, with its edit open in the payee
  // field. The next lines end that edit and free that payment before the stored one is loaded.
  if (OnOpen() == 0) return 0;
  CommitCurrentField(0);
  LiabilityRows_Release(model_, &rows_);
  LiabilityPayment_Free(&model_, &rows_);
  model_ = LiabilityPaymentModel{};
  // Any line of the transaction will do, since it is first traced back to the transaction's first
  // line. When loading fails the window falls back to a new payment and does not show one half
  // loaded.
  if (!LiabilityPayment_Load(&model_, GetTransactionFirstLine(firstLine))) {
    NewPayment();
    return 1;
  }
  PayLiabilities_GroupRows(model_, &rows_);
  // Every row of a stored payment is part of it, so all are shown ticked; Tick refuses to change
  // them because the mode is not 0.
  rows_.ticked.assign(rows_.ticked.size(), true);
  changed_ = false;
  entriesChanged_ = false;
  RefreshAll();
  return 1;
}

// A new payment lists what is owed; a stored one its own lines, ticked.
void PayLiabilitiesWindow::FindRows() {
  // The rows held so far are released before the search, as their list is replaced and could not
  // be released afterwards.
  LiabilityRows_Release(model_, &rows_);
  PayLiabilities_FindLiabilities(&model_, &rows_);
  // The amount starts again from 0 and is added up anew as rows are ticked.
  model_.amount = 0;
  RefreshAll();
}

void PayLiabilitiesWindow::RefreshAll() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  SetControlData(kGrid, LineCount(rows_.rows));
  SetFieldStates(*slot);
  // The two route buttons are seen in modes 0 and 1 but can be pressed only in mode 0, the one
  // mode in which ChooseRoute accepts a choice.
  SetItemVisible(kLiabGroupElectronicRadio, model_.mode <= 1 ? 1 : 0);
  SetItemVisible(kLiabPayFromAccountRadio, model_.mode <= 1 ? 1 : 0);
  SetItemEnabled(kLiabGroupElectronicRadio, model_.mode == 0 ? 1 : 0);
  SetItemEnabled(kLiabPayFromAccountRadio, model_.mode == 0 ? 1 : 0);
  SetItemCheck(kLiabGroupElectronicRadio, model_.route == kRouteElectronic ? 1 : 0);
  SetItemCheck(kLiabPayFromAccountRadio, model_.route == kRouteElectronic ? 0 : 1);
  SetItemVisible(kLiabPrintedBox, model_.mode == kPaycheckStateReversal ? 0 : 1);
  SetItemCheck(kLiabPrintedBox, model_.printed ? 1 : 0);
  sys::CString text;
  SetEraseItemText(text);
  // The fields and cells are painted from the model by OnPaintExtra, so the whole content is drawn
  // again and no part keeps an older value.
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// Which fields may be edited: the selection of a new payment's rows; the
// account paid from while the payment is paid from it and may be changed;
// the pay-to block while it is not grouped with electronic payments;
// the payee, number, memo and date of a payment being entered or changed.
void PayLiabilitiesWindow::SetFieldStates(const AppWindowSlot& slot) {
  // The two tests differ for a reversal: it counts as being entered, so its date, payee, number
  // and memo can be edited, but it lies above the fixed state, so account and pay-to block stay as
  // they were. A payment in the fixed state passes neither test.
  const bool entering = model_.mode == 0 || model_.mode == kPaycheckStateReversal;
  const bool changing = entering || model_.mode == kPaycheckStateChangeable;
  const bool belowFixed = model_.mode < kPaycheckStateFixed;
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const std::int32_t id = slot.fields[i].id;
    if (id >= kGridFirstCellId) {
      const std::int32_t row = RowOfCell(id);
      const bool exists = row >= 0 && row < LineCount(rows_.rows);
      const bool tick = IsTickCell(id);
      // A cell past the last row gets 0 for both flags, a tick of a new payment gets 1 for both,
      // and any other cell of a row gets only the first, so it is shown but takes no click.
      SetFieldState(i, exists ? 1 : 0, exists && tick && model_.mode == 0 ? 1 : 0, 0, CurrentWindow);
      continue;
    }
    switch (id) {
      case kLiabTypeField:
      case kLiabCategoryField:
      case kLiabFromField:
      case kLiabToField: SetFieldState(i, 1, model_.mode == 0 ? 1 : 0, 0, CurrentWindow); break;
      case kLiabPayeeField:
      case kLiabNumberField:
      case kLiabMemoField:
      case kLiabDateField: SetFieldState(i, 1, changing ? 1 : 0, 0, CurrentWindow); break;
      case kLiabAccountField:
      case kLiabAccountByNameField:
        SetFieldState(i, 1, model_.route == kRouteFromAccount && belowFixed ? 1 : 0, 0, CurrentWindow);
        break;
      case kLiabAddressChoiceField:
        // Besides the conditions of the block itself, the choice needs a payee, since the
        // addresses offered are those of the payee's card.
        SetFieldState(i, AddressShown() ? 1 : 0, AddressShown() && belowFixed && model_.payee != 0 ? 1 : 0, 0,
                      CurrentWindow);
        break;
      case kLiabAddressField:
        SetFieldState(i, AddressShown() ? 1 : 0, AddressShown() && belowFixed ? 1 : 0, 0, CurrentWindow);
        break;
      default: break;
    }
  }
}

// A payment grouped with electronic payments, or paid from their clearing
// account, is no check: it has no pay-to block.
bool PayLiabilitiesWindow::AddressShown() const {
  return model_.route != kRouteElectronic && model_.electronicAccount != model_.account;
}

std::int32_t PayLiabilitiesWindow::RowOfCell(std::int32_t cellId) const {
  return ListRowOfCell(kGrid, kLiabColumns, cellId);
}

std::int32_t PayLiabilitiesWindow::LoadList(std::int32_t) {
  // The rows are already in rows_, so neither the row count given here nor the flag of RefreshList
  // is needed; both simply show the model again.
  RefreshAll();
  return 1;
}

std::int32_t PayLiabilitiesWindow::RefreshList(std::int32_t) {
  RefreshAll();
  return 1;
}

sys::CString PayLiabilitiesWindow::ShownText(std::int32_t fieldId) const {
  if (fieldId >= kGridFirstCellId) {
    const std::int32_t row = RowOfCell(fieldId);
    // The grid can have cells below the last row; they show nothing, and the test keeps their row
    // from indexing rows_.
    if (row < 0 || row >= LineCount(rows_.rows)) return {};
    const TransactionLine& r = rows_.rows[row];
    switch (CellKind(fieldId)) {
      case kCellEmployee: return Card_GetDisplayName(r.card);
      case kCellEntry: return ListEntry_GetName(LiabilityLine_Entry(r));
      case kCellKind: return KindName(r.payrollCategory);
      case kCellAmount: return Money(LiabilityRow_Amount(r));
      // The ticks are a list of their own beside the rows, matched by position, so both must keep
      // the same length and order.
      case kCellTick: return rows_.ticked[static_cast<std::size_t>(row)] ? "X" : "";
      default: return PayrollCategory_GetName(r.payrollCategory);
    }
  }
  const bool contributions = model_.type == kLiabilitiesContributions;
  // The account comes from LiabilityPayment_Account and not straight from the model, so that
  // number, name and balance all follow the same choice of account, the one NumberCheckPasses uses
  // as well.
  const std::int32_t account = LiabilityPayment_Account(model_);
  switch (fieldId) {
    case kLiabAccountField: return account != 0 ? Account_GetNumberText(account, true) : sys::CString();
    case kLiabAccountNameField:
    case kLiabAccountByNameField: return account != 0 ? Account_GetName(account) : sys::CString();
    case kLiabAddressLabelField:
      return AddressShown() ? GetIndString(kLiabilityTexts, kAddressLabelItem) : sys::CString();
    case kLiabAddressChoiceField:
      return AddressShown() ? GetIndString(kAddressChoices, static_cast<std::int16_t>(model_.addressIndex + 1))
                            : sys::CString();
    case kLiabAddressField: return AddressShown() ? sys::CString(model_.address.c_str()) : sys::CString();
    case kLiabBalanceField: return account != 0 ? Money(AccountBalance(account)) : sys::CString();
    case kLiabPayeeField: return model_.payee != 0 ? Card_GetName(model_.payee) : sys::CString();
    case kLiabNumberField: return LiabilityPayment_NumberToUse(model_).c_str();
    case kLiabMemoField: return model_.memo.c_str();
    case kLiabDateField: return DateText(model_.date);
    case kLiabAmountField: return Money(model_.amount);
    case kLiabTypeField: return GetIndString(kTypeNames, IndexOfLiabilityType(model_.type) + 1);
    case kLiabCategoryField:
      // An empty filter means all categories. One category shows its name, and two or more show a
      // common text in place of their names.
      if (model_.categories.empty()) return GetIndString(kFilterTexts, kAllChosenItem);
      if (model_.categories.size() == 1) return PayrollCategory_GetName(model_.categories[0]);
      return GetIndString(kFilterTexts, kSeveralChosenItem);
    case kLiabGroupingLabelField:
      return contributions ? GetIndString(kLiabilityTexts, kGroupingLabelItem) : sys::CString();
    case kLiabGroupingField: return contributions ? GetIndString(kGroupingNames, model_.grouping + 1) : sys::CString();
    case kLiabSecondHeadingField:
      // The second heading is taken from the kind in the column layout, so heading and cells
      // change together when the type or grouping changes the layout.
      return GetIndString(kLiabilityTexts, HeadingItemOf(ColumnKindOf(LiabilityColumnLayout(model_), kLiabColumnKind)));
    case kLiabFromField: return DateText(model_.datedFrom);
    case kLiabToField: return DateText(model_.datedTo);
    default: return {};
  }
}

std::int32_t PayLiabilitiesWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is left to its edit control; painting it here too would draw the
    // model's old text over what is being typed.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId || field.id == kAlignField) continue;
    gdi::RECT rect = field.rect;
    // A stored payment's type is shown as text: it can no longer be chosen.
    if (field.id == kLiabTypeField && model_.mode == 0) {
      DrawPopupFieldDefault(&rect, ShownText(field.id).c_str(), 0);
      continue;
    }
    if (field.id == kLiabGroupingField) {
      // The grouping applies to contributions only; for the other types the field is passed over
      // and stays blank.
      if (model_.type == kLiabilitiesContributions) DrawPopupFieldDefault(&rect, ShownText(field.id).c_str(), 0);
      continue;
    }
    if (field.id == kLiabAddressChoiceField) {
      const std::int32_t greyed = (field.flags & kFieldEnabled) != 0 ? 0 : 1;
      if (AddressShown()) DrawPopupFieldDefault(&rect, ShownText(field.id).c_str(), greyed);
      continue;
    }
    // The inset is for plain text only. The pop-up fields above have been drawn with their full
    // rectangle by now.
    rect.left += 3;
    rect.right -= 3;
    if (field.id == kLiabAddressField) {
      DrawAddressLines(ShownText(field.id), rect);
      continue;
    }
    // A field outside the grid gets column -1, which matches no column, so the tests for tick and
    // amount below need no further check.
    const std::int32_t column = field.id >= kGridFirstCellId ? (field.id - kGridFirstCellId) % kLiabColumns : -1;
    const bool right = column == kLiabColumnAmount || field.id == kLiabAmountField || field.id == kLiabBalanceField;
    DrawTextJustified(ShownText(field.id).c_str(), column == kLiabColumnTick ? 1 : right ? 2 : 0, &rect);
  }
  return 1;
}

std::int32_t PayLiabilitiesWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  std::int32_t yearEnd = model_.yearEnd ? 1 : 0;
  std::int32_t out = 0;
  switch (slot->editFieldId) {
    // The first argument 1 asks the field handlers to put the model's value into EditString, from
    // where it is taken after the switch. CommitField calls the same handlers with 0 to read the
    // entry back.
    case kLiabPayeeField: CardField_HandleNoNew(1, model_.payee, kCardLookupList, &out); break;
    case kLiabAccountField:
    case kLiabAccountByNameField: AccountField_Handle(1, model_.account, -1, &out, "", false, false); break;
    case kLiabAddressField: {
      sys::CString address = model_.address.c_str();
      TextField_Handle(1, &address, kAddressLines, kAddressLength);
      break;
    }
    case kLiabNumberField: {
      sys::CString number = LiabilityPayment_NumberToUse(model_).c_str();
      RequiredTextField_Handle(1, &number);
      // Typing is held to the length of a journal reference.
      AllowTextKeys(journal::kReferenceLength);
      break;
    }
    case kLiabMemoField: {
      sys::CString memo = model_.memo.c_str();
      TextField_Handle(1, &memo, 1, kMemoLength);
      break;
    }
    case kLiabDateField: DateField_HandleValidated(1, &model_.date, &yearEnd, DateCheck()); break;
    case kLiabFromField: DateField_Display(model_.datedFrom, 0, 0); break;
    case kLiabToField: DateField_Display(model_.datedTo, 0, 0); break;
    case kLiabCategoryField: EditPayrollCategoryField(true, FilteredCategory(), kLiabilityCategoryList, &out); break;
    default:
      // A tick takes no entry; while it holds the edit it shows its own
      // mark as plain text, not the text (nor the kind of entry) of the
      // field left.
      if (IsTickCell(slot->editFieldId)) {
        EditString = ShownText(slot->editFieldId);
        AllowTextKeys(1);
      }
      // Zero says that no entry is opened; the base class is not called for such a field.
      return 0;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

void PayLiabilitiesWindow::CommitField(std::int32_t fieldId) {
  sys::CString text = EditString;
  text.TrimRight();
  std::int32_t yearEnd = model_.yearEnd ? 1 : 0;
  // A case that reaches the end of the switch has changed the payment's entries and sets both
  // flags. One that returns early has failed, changed nothing or set its flags itself. The second
  // flag matters for a stored payment: with it RecordStored posts the payment anew.
  switch (fieldId) {
    case kLiabPayeeField: {
      std::int32_t out = model_.payee;
      CardField_HandleNoNew(0, model_.payee, kCardLookupList, &out);
      // The same payee again is no change, so an address edited by hand in the pay-to block is
      // kept.
      if (ProgramFailureFlag != 0 || out == model_.payee) return;
      // A payment grouped with electronic payments goes to a card that may
      // be paid electronically.
      if (model_.route == kRouteElectronic && !CheckCardForElectronicPayment(out, kRefusedForCardField, false)) {
        // A refusal also takes off the payee chosen before, together with the address, so the
        // block cannot keep the address of a card no longer on the payment.
        model_.payee = 0;
        model_.address.clear();
        ProgramFailureFlag = 1;
        return;
      }
      model_.payee = out;
      // A new payee replaces the whole block, hand edits included, with the address of the kind
      // last chosen; clearing the payee empties it.
      model_.address = out != 0 ? Card_FormatNameAndAddress(model_.addressIndex + 1, out).c_str() : "";
      break;
    }
    case kLiabAccountField:
    case kLiabAccountByNameField: CommitAccount(); return;
    case kLiabAddressField:
      TextField_Handle(0, &text, kAddressLines, kAddressLength);
      text.TrimRight();
      // The block is cut after trimming: a text of 300 characters keeps its first 255.
      if (text.GetLength() > kAddressLength) text = text.Left(kAddressLength);
      if (ProgramFailureFlag != 0 || model_.address == text.c_str()) return;
      model_.address = text.c_str();
      break;
    case kLiabNumberField:
      // The next number shown and left as it was stays the next one, to be
      // given when the payment is recorded.
      RequiredTextField_Handle(0, &text);
      if (ProgramFailureFlag != 0 || LiabilityPayment_NumberToUse(model_) == text.c_str()) return;
      model_.number = text.c_str();
      break;
    case kLiabMemoField:
      if (model_.memo == text.c_str()) return;
      model_.memo = text.c_str();
      break;
    case kLiabDateField: {
      // The handler writes straight into the model, so the earlier date is kept here to tell
      // whether anything changed.
      const DayNumber before = model_.date;
      DateField_HandleValidated(0, &model_.date, &yearEnd, DateCheck());
      if (ProgramFailureFlag != 0 || model_.date == before) return;
      break;
    }
    case kLiabCategoryField: {
      std::int32_t chosen = FilteredCategory();
      EditPayrollCategoryField(false, chosen, kLiabilityCategoryList, &chosen);
      // The category, like the two dates below, only selects which rows are listed. It returns
      // before the flags are set, so changing the selection alone does not make the payment count
      // as changed.
      if (ProgramFailureFlag == 0) SetCategoryFilter(chosen);
      return;
    }
    case kLiabFromField:
    case kLiabToField: CommitDate(fieldId == kLiabFromField, ParsedDayNumber); return;
    default: return;
  }
  changed_ = true;
  entriesChanged_ = true;
}

// The account paid from, typed or chosen from its list: an active bank
// account in the company's currency. Any other entry (none, another kind
// of account) opens the list instead; a foreign one is refused with its
// message. The number shown follows the account's checks.
void PayLiabilitiesWindow::CommitAccount() {
  std::int32_t out = model_.account;
  AccountField_Handle(0, model_.account, -1, &out, "", false, false);
  if (ProgramFailureFlag != 0 || out == model_.account) return;
  if (!LiabilityPayment_IsPayingAccount(out)) {
    ShowLookupListInstead();
    return;
  }
  // The check works on a whole payment, so the new account is tried on a copy, and the model keeps
  // its account until the check has passed.
  LiabilityPaymentModel chosen = model_;
  chosen.account = out;
  // The copy would otherwise point at the same lines as the payment itself; with the pointer
  // cleared it shares none of them.
  chosen.liabilities = nullptr;
  if (LiabilityPayment_CheckAccount(chosen) == kAccountForeign) {
    AlertFromStringList(kLiabilityTexts, kAccountForeignItem);
    ProgramFailureFlag = 1;
    return;
  }
  model_.account = out;
  changed_ = true;
  entriesChanged_ = true;
}

// The address pop-up puts the payee's chosen address in the pay-to block;
// the click's edit then opens in the block, to be changed there.
void PayLiabilitiesWindow::ChooseAddressAt(std::int32_t fieldIndex) {
  // The tests run from left to right, so the open edit is committed only when an address could
  // really be chosen. When the commit is refused the pop-up does not open.
  if (model_.payee == 0 || model_.mode >= kPaycheckStateFixed || !AddressShown() || CommitCurrentField(1) == 0) return;
  const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, kAddressChoices, model_.addressIndex);
  // A negative result means nothing was chosen; the five addresses are numbered 0 to 4.
  if (chosen < 0 || chosen > 4 || chosen == model_.addressIndex) return;
  model_.addressIndex = chosen;
  model_.address = Card_FormatNameAndAddress(chosen + 1, model_.payee).c_str();
  changed_ = true;
  entriesChanged_ = true;
  RefreshAll();
  if (AppWindowSlot* slot = CurrentSlot()) {
    slot->editFieldId = kLiabAddressField;
    slot->editHostFieldId = kLiabAddressField;
  }
}

std::int16_t PayLiabilitiesWindow::DateCheck() const {
  return model_.mode == kPaycheckStateChangeable ? kDateCheckChange : kDateCheckNew;
}

// A first date after the last, or a last before the first, is refused
// with its message; both dates then take the one typed.
void PayLiabilitiesWindow::CommitDate(bool first, DayNumber day) {
  // An entry without a date leaves the range as it was.
  if (day == 0) return;
  // Equal dates are allowed and select a single day. With 1 to 31 March, a first date of 5 April
  // is crossed: after the message both dates are 5 April and the rows have been found again for
  // that day.
  const bool crossed = first ? day > model_.datedTo : day < model_.datedFrom;
  if (crossed) {
    AlertFromStringList(kLiabilityTexts, kDatesCrossedItem);
    SetDates(day, day);
    ProgramFailureFlag = 1;
    return;
  }
  if (first) SetDates(day, model_.datedTo);
  else SetDates(model_.datedFrom, day);
}

std::int32_t PayLiabilitiesWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  // CommitField returns nothing and reports a refusal through ProgramFailureFlag alone, which is
  // why the flag is looked at again right after it.
  if (failed == 0 && ProgramFailureFlag == 0) CommitField(slot->editFieldId);
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  // A refused entry ends here, before the refresh and the base class, and the 0 tells the caller
  // that the edit may not be left.
  if (ProgramFailureFlag != 0) return 0;
  RefreshAll();
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t PayLiabilitiesWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  const bool lookup = id == kLiabPayeeField || id == kLiabCategoryField || id == kLiabAccountField ||
                      id == kLiabAccountByNameField;
  // Only these four fields take a record from a lookup list; with the edit in any other field the
  // record is turned down.
  if (!lookup) return 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

bool PayLiabilitiesWindow::Tick(std::int32_t row, bool ticked) {
  if (model_.mode != 0 || row < 0 || row >= LineCount(rows_.rows)) return false;
  // The rows that are ticked are also reserved, so a click goes through this function and does not
  // write to rows_.ticked directly.
  LiabilityRows_SetTicked(model_, &rows_, row, ticked);
  // The amount is summed again from all ticked rows, not raised or lowered by this one, so it
  // cannot drift away from the ticks.
  model_.amount = LiabilityRows_TickedTotal(rows_);
  changed_ = true;
  RefreshAll();
  return true;
}

void PayLiabilitiesWindow::ChooseType(std::int32_t fieldIndex) {
  if (model_.mode != 0 || CommitCurrentField(1) == 0) return;
  // The pop-up counts positions while the model keeps the type's own code, so the value is
  // converted on the way in and back again. A negative result leaves the type as it is.
  const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, kTypeNames, IndexOfLiabilityType(model_.type));
  if (chosen >= 0) SetType(LiabilityTypeOfIndex(chosen));
}

void PayLiabilitiesWindow::ChooseGrouping(std::int32_t fieldIndex) {
  // There is no test of the mode here: a stored payment's rows may be grouped differently too, and
  // doing so does not mark it as changed.
  if (model_.type != kLiabilitiesContributions || CommitCurrentField(1) == 0) return;
  const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, kGroupingNames, model_.grouping);
  if (chosen >= 0) SetGrouping(chosen);
}

void PayLiabilitiesWindow::SetGrouping(std::int32_t grouping) {
  if (model_.type != kLiabilitiesContributions || grouping == model_.grouping || grouping < 0 || grouping > 2) return;
  LiabilityRows_Regroup(&model_, &rows_, grouping);
  RefreshAll();
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int16_t PayLiabilitiesWindow::CellKind(std::int32_t cellId) const {
  return ColumnKindOf(LiabilityColumnLayout(model_), (cellId - kGridFirstCellId) % kLiabColumns);
}

void PayLiabilitiesWindow::SetType(std::int32_t type) {
  if (model_.mode != 0 || type == model_.type) return;
  model_.type = type;
  // The chosen categories belong to the earlier type and would hide the rows of the new one, so
  // the filter is emptied before the search.
  model_.categories.clear();
  OfferCategoriesOfType(type);
  FindRows();
}

void PayLiabilitiesWindow::SetCategoryFilter(std::int32_t category) {
  if (model_.mode != 0 || category == FilteredCategory()) return;
  model_.categories.clear();
  if (category != 0) model_.categories.push_back(category);
  FindRows();
}

std::int32_t PayLiabilitiesWindow::FilteredCategory() const {
  return model_.categories.size() == 1 ? model_.categories[0] : 0;
}

void PayLiabilitiesWindow::SetDates(DayNumber from, DayNumber to) {
  // The same dates again are ignored on purpose: a search releases the ticked rows and sets the
  // amount back to 0, which should not follow from merely leaving a date field.
  if (model_.mode != 0 || (from == model_.datedFrom && to == model_.datedTo)) return;
  model_.datedFrom = from;
  model_.datedTo = to;
  FindRows();
}

std::int32_t PayLiabilitiesWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id == kLiabTypeField) {
    ChooseType(fieldIndex);
    return 1;
  }
  if (id == kLiabGroupingField) {
    ChooseGrouping(fieldIndex);
    return 1;
  }
  if (id == kLiabAddressChoiceField) {
    ChooseAddressAt(fieldIndex);
    return 1;
  }
  if (IsTickCell(id)) {
    const std::int32_t row = RowOfCell(id);
    // A click below the last row does nothing but still counts as handled, so it does not reach
    // the base class.
    if (row >= 0 && row < LineCount(rows_.rows)) Tick(row, !rows_.ticked[static_cast<std::size_t>(row)]);
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

bool PayLiabilitiesWindow::ChooseRoute(std::int32_t route) {
  if (model_.mode != 0 || CommitCurrentField(1) == 0) return false;
  if (route == kRouteElectronic) {
    if (GetPreferenceFlag(kPrefElectronicPayments) == 0) {
      AlertListStringParams(kLiabilityTexts, kElectronicOffItem, Card_GetName(model_.payee).c_str(), "", "", "");
      // The click may already have moved the mark to the other button. RefreshAll sets both
      // buttons from the model again, as it does on each refusal below.
      RefreshAll();
      return false;
    }
    const std::int32_t clearing = GetRequiredLinkedAccount(true);
    if (clearing == 0) {
      RefreshAll();
      return false;
    }
    if (!CheckCardForElectronicPayment(model_.payee, kRefusedForAccount, false)) {
      RefreshAll();
      BeginEditField(kLiabPayeeField);
      return false;
    }
    // The clearing account is taken over only once preference, account and card have all passed,
    // so a refused choice leaves the payment as it was.
    model_.electronicAccount = clearing;
  }
  if (route != model_.route) changed_ = true;
  model_.route = route;
  RefreshAll();
  return true;
}

// The payment's account exists and is in the company's currency, else
// its message (for a missing one the accounts of the setup navigator are
// opened); false when it is not.
bool PayLiabilitiesWindow::AccountChecksPass() {
  switch (LiabilityPayment_CheckAccount(model_)) {
    case 0: return true;
    case kAccountMissing:
      AlertFromStringList(kLiabilityTexts, kAccountMissingItem);
      // The setup navigator is asked for through the event queue and not opened from here, so this
      // check still finishes and refuses the payment.
      PostAppEvent(kOpenKindForValueQueue, kSetUpNavigatorKind, kSetUpNavigatorAccounts);
      break;
    default: AlertFromStringList(kLiabilityTexts, kAccountForeignItem); break;
  }
  ProgramFailureFlag = 1;
  return false;
}

// A payment of nothing is recorded only when the user says so to the
// question naming the number it takes; one of less than nothing is refused
// and its rows owing less than nothing are unticked.
bool PayLiabilitiesWindow::TotalChecksPass() {
  // The total is taken from the ticks themselves and not from the amount shown.
  const double total = LiabilityRows_TickedTotal(rows_);
  if (total > 0) return true;
  if (total == 0) {
    const std::string number = LiabilityPayment_NumberToUse(model_);
    if (AskQuestion(number.c_str(), "", "", "", kBankingTexts, kZeroTotalItem, 0, 1, false)) {
      changed_ = true;
      return true;
    }
  } else {
    AlertFromStringList(kLiabilityTexts, kNegativeTotalItem);
    // With rows of 100 and -130 ticked the total is -30 and is refused. The second row is unticked
    // and the amount becomes 100, but nothing is recorded until the user asks for it again.
    LiabilityRows_UntickNegative(model_, &rows_);
    model_.amount = LiabilityRows_TickedTotal(rows_);
    RefreshAll();
  }
  ProgramFailureFlag = 1;
  return false;
}

// What the route needs, with its message; false when it lacks it.
bool PayLiabilitiesWindow::RouteChecksPass() {
  switch (LiabilityPayment_CheckRoute(model_)) {
    case 0: return true;
    case 9: AlertListStringParams(kLiabilityTexts, kElectronicOffItem, Card_GetName(model_.payee).c_str(), "", "", ""); break;
    case 17:
      AlertFromStringList(kLiabilityTexts, kPayeeRequiredItem);
      BeginEditField(kLiabPayeeField);
      break;
    // Any result other than 0 refuses the payment; a code without a case above does so without a
    // message from here.
    default: break;
  }
  ProgramFailureFlag = 1;
  return false;
}

// A typed check number the account has used on another transaction is
// asked about once; false when the user cancels. A stored payment's own
// number is not counted.
bool PayLiabilitiesWindow::NumberCheckPasses() {
  // The placeholder means the payment takes the next number when it is recorded, so there is no
  // typed number to look for.
  if (!model_.cheque || model_.number == ChequeNumberPlaceholder()) return true;
  // A stored payment passes its own first line, so that its number is not found on itself; a new
  // one has none and passes 0.
  const std::int32_t self = model_.mode == 0 ? 0 : model_.stored;
  if (ConfirmNumberIfUsed(LiabilityPayment_Account(model_), model_.number.c_str(), self)) return true;
  ProgramFailureFlag = 1;
  return false;
}

// What the ticked rows pay is still owed as they show it, else the message
// and, for lines gone or amounts changed, the rows found again.
bool PayLiabilitiesWindow::OwedChecksPass() {
  const std::int32_t refusal = LiabilityPayment_CheckOwed(model_, rows_);
  if (refusal == 0) return true;
  AlertFromStringList(kLiabilityTexts, OwedRefusalItem(refusal));
  if (refusal != kOwedLinePaid) FindRows();
  ProgramFailureFlag = 1;
  return false;
}

// Records inside one update; a payment that posts nothing writes nothing.
bool PayLiabilitiesWindow::Record() {
  // An entry still open in a field is brought into the model first, otherwise the payment would be
  // recorded without it.
  if (CommitCurrentField(1) == 0) return false;
  if (model_.mode == kPaycheckStateChangeable || model_.mode == kPaycheckStateFixed) return RecordStored();
  // The checks stop at the first that fails, so only one message is shown. The total comes last
  // because a total of 0 asks a question, which makes sense only when nothing else stands in the
  // way. A reversal skips them all.
  const bool checked = model_.mode != 0 || (AccountChecksPass() && RouteChecksPass() && NumberCheckPasses() &&
                                            OwedChecksPass() && TotalChecksPass());
  if (!checked) return false;
  std::int32_t first = 0;
  if (model_.mode == kPaycheckStateReversal) {
    first = LiabilityPayment_RecordReversal(&model_);
  } else {
    // Cleared so that a failure found after posting can only come from the posting.
    ProgramFailureFlag = 0;
    if (!BeginUpdate()) return false;
    first = PayLiabilities_PostPayment(&model_, rows_);
    // The mark must be set before EndUpdate, which then drops what was written; set later, part of
    // a payment could be kept.
    if (first == 0 || ProgramFailureFlag != 0) MarkUpdateForAbort();
    EndUpdate();
    // Ending the update can fail as well, and then the line number just received must not be used.
    if (ProgramFailureFlag != 0) first = 0;
  }
  if (first == 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  // Record itself only answers yes or no, and the form goes on to another payment, so Print finds
  // the transaction to print here.
  recorded_ = first;
  if (model_.mode == kPaycheckStateReversal) {
    Close();
    return true;
  }
  LastPaymentDate() = model_.date;
  LastRoute() = model_.route;
  // This has to come before NextPayment, whose search releases the rows that are still ticked.
  rows_.ticked.assign(rows_.ticked.size(), false);  // paid now, no longer reserved
  NextPayment();
  return true;
}

void PayLiabilitiesWindow::TogglePrinted() {
  if (model_.mode == kPaycheckStateReversal) return;
  model_.printed = !model_.printed;
  // On a stored payment the mark alone is something to save. It leaves entriesChanged_ as it is,
  // so by itself it does not cause a new posting.
  if (model_.mode != 0) changed_ = true;
  RefreshAll();
}

// A stored payment whose entries changed is taken out and posted anew; a
// new printed mark alone is written in place, the payment kept as it is.
bool PayLiabilitiesWindow::RecordStored() {
  // Starts as the stored transaction and is replaced only when the payment is posted anew, so
  // Print gets the right one in both cases.
  recorded_ = model_.stored;
  if (model_.mode == kPaycheckStateChangeable && entriesChanged_) {
    // What is owed and the total are not checked again, since the rows of a stored payment cannot
    // be ticked or unticked here.
    if (!AccountChecksPass() || !RouteChecksPass() || !NumberCheckPasses()) return false;
    recorded_ = LiabilityPayment_RecordChanges(&model_);
    if (recorded_ == 0) {
      ProgramFailureFlag = 1;
      return false;
    }
  } else if (changed_ && !KeepPrintedMark()) {
    return false;
  }
  Close();
  return true;
}

bool PayLiabilitiesWindow::KeepPrintedMark() {
  if (!BeginUpdate()) return false;
  StorePrintedMarkInPlace(model_.stored, model_.printed);
  EndUpdate();
  changed_ = false;
  return true;
}

// After a payment is recorded the next one starts from the same type,
// grouping, categories and dates, listing what is still owed.
void PayLiabilitiesWindow::NextPayment() {
  // The model is kept and not built anew as in NewPayment, so account, route and date carry over
  // as well; only what belongs to the single payment is reset.
  model_.cheque = true;
  model_.secondMethod = false;
  model_.number = ChequeNumberPlaceholder();
  model_.memo = GetIndString(kLiabilityTexts, kNewMemoItem).c_str();
  model_.payee = 0;
  model_.address.clear();
  changed_ = false;
  entriesChanged_ = false;
  FindRows();
  BeginEditField(kLiabPayeeField);
}

std::int32_t PayLiabilitiesWindow::SetEraseItemText(sys::CString& text) {
  SetEditItemOfState(kLiabilityTexts, kEditItemBase, model_.mode, &text);
  return 1;
}

bool PayLiabilitiesWindow::DeleteOrReverse() {
  CommitCurrentField(0);
  // A refused entry in the open field must not stand in the way of deleting or reversing, so its
  // failure is dropped.
  ProgramFailureFlag = 0;
  switch (model_.mode) {
    case kPaycheckStateChangeable:
      if (!LiabilityPayment_Delete(model_)) return false;
      Close();
      return true;
    case kPaycheckStateFixed:
      // Nothing is posted yet. The reversal is only set up, marked as changed so that closing does
      // not pass it by, and opened at its date; it is posted when Record runs.
      LiabilityPayment_PrepareReversal(&model_);
      changed_ = true;
      RefreshAll();
      BeginEditField(kLiabDateField);
      return true;
    default:
      // A new payment and a reversal still being entered both end up here and give way to an empty
      // payment.
      NewPayment();
      return true;
  }
}

std::int32_t PayLiabilitiesWindow::Revert() { return DeleteOrReverse() ? 1 : 0; }

// Other windows changed records: a stored payment that may now be changed
// when it could not, or the other way round (or one removed), closes the
// window; so does a payee that was removed or is no longer a vendor. A
// vendor of another currency is taken off the payment.
std::int32_t PayLiabilitiesWindow::OnRefresh() {
  if (CurrentSlot() == nullptr) return 0;
  if (model_.mode >= kPaycheckStateChangeable) {
    // A transaction that still exists has its own first line as its first line; any other answer
    // means that it was removed. Only then is it left unasked whether it may be changed.
    const bool gone = GetTransactionFirstLine(model_.stored) != model_.stored;
    const bool changeable = !gone && IsTransactionChangeable(kRecordTypeJournal, model_.stored) != 0;
    if (gone || changeable != (model_.mode == kPaycheckStateChangeable)) {
      ReportWindowRecordConflict(kLiabilityTexts, kChangedElsewhereItem, kPayLiabilitiesKind, 0);
      return 0;
    }
  }
  if (model_.payee != 0) {
    // The missing card is tested first, because IsVendorCard would also say no for it and the
    // window would close with the wrong explanation.
    if (GetKey(kRecordTypeCard, model_.payee) == 0) {
      ShowOptionalListMessage(kLiabilityTexts, kPayeeUnusableItem, kPayLiabilitiesKind, kRecordDeletedReason);
      ProgramFailureFlag = 1;
      return 0;
    }
    if (!IsVendorCard(model_.payee)) {
      ReportWindowRecordConflict(kLiabilityTexts, kPayeeUnusableItem, kPayLiabilitiesKind, kRecordChangedReason);
      return 0;
    }
    if (!IsSameCurrency(GetCardCurrency(model_.payee), GetWindowCurrency(kPayLiabilitiesKind))) {
      model_.payee = 0;
      AlertFromStringList(kLiabilityTexts, kPayeeCurrencyItem);
    }
  }
  RefreshAll();
  return 1;
}

// Why the check may not be printed: the user may not print liability
// checks, a new payment pays nothing ticked, or the payment is no check;
// 0 when it may.
std::int16_t PayLiabilitiesWindow::PrintRefusal() const {
  if (IsCommandRestricted(kPayrollMenu, kPrintLiabilityCheckItem)) return kPrintBarredItem;
  const bool ticked = std::find(rows_.ticked.begin(), rows_.ticked.end(), true) != rows_.ticked.end();
  // Only a new payment needs a tick; the rows of a stored one are its own lines.
  if (model_.mode == 0 && !ticked) return kNothingTickedItem;
  if (LineCount(model_.liabilities) > 0 && !model_.cheque) return kNoCheckItem;
  return 0;
}

// Prints the payment's check: a changed payment is recorded first (a new
// one once the user agrees) and the window closes; a changed reversal has
// no check to print.
bool PayLiabilitiesWindow::Print() {
  const std::int16_t refusal = PrintRefusal();
  if (refusal != 0) AlertFromStringList(kLiabilityTexts, refusal);
  CommitCurrentField(1);
  if (refusal != 0 || ProgramFailureFlag != 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  std::int32_t record = model_.mode == 0 ? 0 : model_.stored;
  if (changed_) {
    // Noted before recording, because Record closes the window itself for a stored payment but
    // goes on to the next payment after a new one. Only in that case does Print have to close it.
    const bool fresh = model_.mode == 0;
    const bool refused = model_.mode == kPaycheckStateReversal ||
                         (model_.mode == 0 && !AskQuestionFromList(kLiabilityTexts, kRecordBeforePrintItem, 0, 1));
    if (refused || !Record()) {
      if (refused) AlertFromStringList(kLiabilityTexts, kNoCheckItem);
      ProgramFailureFlag = 1;
      return false;
    }
    // Read again after recording: a new payment had no transaction before, and a changed one may
    // have been posted as another.
    record = recorded_;
    if (fresh) Close();
  }
  if (record == 0) {
    AlertFromStringList(kLiabilityTexts, kNoCheckItem);
    ProgramFailureFlag = 1;
    return false;
  }
  PrintFormThroughServices(kChequeFormType, record);
  return true;
}

std::int32_t PayLiabilitiesWindow::OnPrint() { return Print() ? 1 : 0; }

std::int32_t PayLiabilitiesWindow::OnRecap(std::int32_t query) {
  if (query != 0) return 1;
  CommitCurrentField(1);
  // The recap is built from what the model holds, even when the entry in the open field was
  // refused.
  ProgramFailureFlag = 0;
  return LiabilityPayment_BuildRecap(model_, rows_) ? 1 : 0;
}

std::int32_t PayLiabilitiesWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kRecordButton: Record(); return 1;
    case kLiabGroupElectronicRadio: ChooseRoute(kRouteElectronic); return 1;
    case kLiabPayFromAccountRadio: ChooseRoute(kRouteFromAccount); return 1;
    case kLiabPrintedBox: TogglePrinted(); return 1;
    case kCancelButton:
      // Cancel drops a failure of the open field, which would otherwise hold the window, and Close
      // clears the change flags so that no question is asked.
      CommitCurrentField(0);
      ProgramFailureFlag = 0;
      Close();
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

void PayLiabilitiesWindow::Close() {
  // The flags are cleared before the event is posted, so OnClose finds nothing changed and closes
  // without asking.
  changed_ = false;
  entriesChanged_ = false;
  // The closing is posted and does not happen at once, so callers can still use the window: Print
  // reads recorded_ after Record has already called Close.
  PostAppEvent(kCloseKindQueue, kPayLiabilitiesKind);
}

// Closing releases the rows the window reserved.
std::int32_t PayLiabilitiesWindow::OnClose() {
  if (!MayCloseEntryWindow(*this, changed_, model_.mode == kPaycheckStateChangeable)) {
    // When the user keeps the window, the edit that ended for the closing is opened again and the
    // 0 stops the close.
    ReopenEditAfterRefusedClose(*this);
    return 0;
  }
  LastType() = model_.mode == 0 ? model_.type : LastType();
  LastGrouping() = model_.grouping;
  if (model_.mode == 0) {
    LastRoute() = model_.route;
    // The route is also handed on to be kept beyond this window, and only from a new payment,
    // where it could be chosen.
    LiabilityPayment_KeepRoute(model_.route);
  }
  // As in NewPayment, the release needs the model and so comes before the freeing.
  LiabilityRows_Release(model_, &rows_);
  LiabilityPayment_Free(&model_, &rows_);
  changed_ = false;
  return WindowController::OnClose();
}

void RegisterPayLiabilitiesClass() {
  // Both registrations are needed before the window is used: the first lets the category list be
  // filled, the second lets the window be created by its kind.
  SetRecordListCase(kLiabilityCategoryList, BuildOfferedCategories);
  RegisterControllerClass(kPayLiabilitiesKind,
                          [](std::int32_t) -> WindowController* { return new PayLiabilitiesWindow(); });
}
