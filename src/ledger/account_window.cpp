// The account information window (see account_window.h).
#include "ledger/account_window.h"

#include <cstring>
#include <utility>

#include "core/alerts.h"
#include "core/company_links.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/account_budgets_window.h"
#include "ledger/account_checks.h"
#include "ledger/account_classification.h"
#include "ledger/account_combine.h"
#include "ledger/account_currency.h"
#include "ledger/account_history.h"
#include "ledger/account_routines.h"
#include "ledger/account_tree.h"
#include "ledger/find_transactions_window.h"
#include "ledger/transaction_search.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/currency_fields.h"
#include "objects/currency_records.h"
#include "objects/linked_accounts.h"
#include "objects/lookup_keys.h"
#include "objects/lookup_list_window.h"
#include "objects/transaction_lines.h"
#include "objects/window_messages.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/control_drawing.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/menu_bar.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kPageCount = 4;
constexpr std::int16_t kAccountWindowChartList = 9;
constexpr std::int16_t kItemDeleteCommand = 57;
constexpr int kEraseMenuItem = 7;
constexpr std::int16_t kItemTopHeaderDelete = 49;
constexpr std::int16_t kItemOpeningOnBalancing = 67;
constexpr std::int16_t kItemOpeningRefused = 68;
constexpr std::int16_t kItemNumberUsed = 50;
// The shown account gone when the window refreshes: the message, then the
// window closes.
constexpr std::int16_t kItemAccountGone = 71;
constexpr std::int16_t kAccountGoneReason = 1;
constexpr std::int16_t kItemOfferCounterpart = 83;
constexpr std::int16_t kMonthNames = 513;
constexpr std::int32_t kLocalCurrencyField = 332;
constexpr std::int32_t kCounterpartLabel = 306;
constexpr std::int32_t kLinkedRolesLabel = 207;
constexpr std::size_t kLinkedRolesChars = 60;
constexpr std::int32_t kFieldBankFileOption = 2198;
// Key filters of the Banking fields 400 to 405: nine digits, seventeen
// digits, texts of 30 and 50, three capitals or "&", six digits.
constexpr std::int32_t kBankingFieldTypes[] = {19, 20, 21, 22, 11, 12};

bool IsCurrencyPageField(std::int32_t id) {
  return id == AccountWindow::kCurrencyField || id == AccountWindow::kCounterpartField ||
         id == AccountWindow::kCounterpartByNameField || id == AccountWindow::kCounterpartNameField ||
         id == kLocalCurrencyField;
}

bool IsCounterpartField(std::int32_t id) {
  return id == AccountWindow::kCounterpartField || id == AccountWindow::kCounterpartByNameField;
}

bool AccountsByName() { return GetPreferenceValue(kPrefAccountsByName) != 0; }
constexpr std::int16_t kClassificationChoices = 577;
constexpr std::int32_t kClassificationName = 200;
constexpr std::int32_t kClassificationDigit = 205;

bool IsPopupField(std::int32_t id) {
  return (id >= AccountWindow::kClassificationPopup && id <= AccountWindow::kLiabilityTypePopup) ||
         id == AccountWindow::kCashFlowPopup;
}

// The classification pop-up leaves out the unused classification 6.
std::int32_t ClassificationItem(std::int16_t classification) {
  return classification > kUnusedClassification ? classification - 1 : classification;
}
std::int16_t ClassificationOfItem(std::int32_t item) {
  return static_cast<std::int16_t>(item >= kUnusedClassification ? item + 1 : item);
}

// Each type pop-up: its list and the type of its first item.
struct TypeList {
  std::int32_t field;
  std::int16_t list;
  std::int16_t firstType;
};
constexpr TypeList kTypeLists[] = {{AccountWindow::kTypePopup, kAccountTypeNames, 1},
                                   {AccountWindow::kAssetTypePopup, kAssetTypeNames, 1},
                                   {AccountWindow::kLiabilityTypePopup, kLiabilityTypeNames, 6}};
const TypeList* TypeListOf(std::int32_t field) {
  for (const TypeList& t : kTypeLists) {
    if (t.field == field) return &t;
  }
  return nullptr;
}

// The page of a field id (-1 for the fields above the pages).
std::int32_t PageOfField(std::int32_t id) {
  if (id >= 200 && id < 300) return 0;
  if (id >= 300 && id < 400) return 1;
  if (id >= 400 && id < 500) return 2;
  if (id >= 600 && id < 700) return 3;
  return -1;
}

// The page of a label id (labels of every page are below 100).
std::int32_t PageOfLabel(std::int32_t id) { return id < 100 ? -1 : id / 100 - 1; }

template <typename T>
T Read(std::int32_t account, int offset) {
  const std::uint8_t* r = account != 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (r == nullptr) return T{};
  T value = GetField<T>(r, offset);
  ReleaseRecord(kRecordTypeAccount, account);
  return value;
}

// The bank-file fields and option are open only to an account set up for
// bank files.
bool TakesBankFiles(std::int32_t account) {
  return (Read<std::uint32_t>(account, account::kFlags) & account::kBankFileBit8) != 0;
}

bool IsBankFileField(std::int32_t id) { return id == AccountWindow::kBankCodeField || id == AccountWindow::kUserNumberField; }

// A detail account marked as filling linked-account roles: the Details page
// names its roles and offers the set-up of the first.
bool IsLinkedDetail(std::int32_t account) {
  return account != 0 && Read<std::int16_t>(account, account::kDetail) != 0 &&
         (Read<std::uint32_t>(account, account::kFlags) & account::kLinkedMarkBit) != 0;
}

// Inside the caller's update: turns one bit of the account's flag word
// over and marks the field that shows it.
void FlipFlag(std::int32_t account, std::uint32_t bit, std::int32_t fieldId) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  PutField<std::uint32_t>(r, account::kFlags, GetField<std::uint32_t>(r, account::kFlags) ^ bit);
  ReleaseRecord(kRecordTypeAccount, account);
  MarkRecordChanged(fieldId, account);
}

// A detail account created, renumbered or renamed changes the chart the
// ledger transfer sends.
void MarkChartChanged() {
  if (!BeginUpdate()) return;
  MarkChartOfAccountsChanged();
  EndUpdate();
}

bool CreditNormal(std::int32_t account) {
  return (Read<std::uint32_t>(account, account::kFlags) & account::kCreditNormalBit) != 0;
}

sys::CString Money(double stored, std::int32_t account) {
  return FormatAmount(NegateIf(CreditNormal(account) ? 1 : 0, stored), 0);
}

sys::CString AccountText(std::int32_t account, std::int16_t n) {
  std::int32_t text = Read<std::int32_t>(account, account::kTextRecord);
  return text != 0 ? GetType2Text(n, text) : sys::CString();
}

bool SetAccountText(std::int32_t account, std::int16_t n, std::int32_t fieldId, const char* text) {
  if (AccountText(account, n) == sys::CString(text)) return false;
  if (!BeginUpdate()) return false;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  std::int32_t old = GetField<std::int32_t>(r, account::kTextRecord);
  std::int32_t now = SetType2Text(n, kRecordTypeAccount, account, old, text);
  if (now != old) {
    PutField<std::int32_t>(r, account::kTextRecord, now);
    MarkRecordChanged(account::kFieldTextRecord, account);
  }
  ReleaseRecord(kRecordTypeAccount, account);
  MarkRecordChanged(fieldId, account);
  EndUpdate();
  return true;
}

// The four digits of a typed number, with its classification when the
// text carries the classification digit as well; false when it does not parse.
bool ParseNumber(const sys::CString& typed, std::int16_t* classification, std::int32_t* number) {
  sys::CString digits;
  for (int i = 0; i < typed.GetLength(); ++i) {
    if (typed.GetAt(i) >= '0' && typed.GetAt(i) <= '9') digits += typed.GetAt(i);
  }
  if (digits.IsEmpty() || digits.GetLength() > 5) return false;
  if (digits.GetLength() == 5 || typed.Find('-') > 0) {
    *classification = static_cast<std::int16_t>(digits.GetAt(0) - '1');
    digits = digits.Mid(1);
  }
  while (digits.GetLength() < 4) digits += "0";
  *number = std::atoi(digits);
  return true;
}

// A history cell takes a value only for a period before the one that holds
// the books start date (for profit and loss also the one just before it
// when the books start with the fiscal year).
bool IsHistorySlotOpenFor(std::int32_t slot, std::int16_t classification) {
  const std::int32_t current = CurrentPeriodSlot();
  if (slot < current - 1) return true;
  return slot == current - 1 && classification >= 3 &&
         static_cast<DayNumber>(GetEarliestEntryDate()) == GetFiscalYearStartDate(1);
}

}  // namespace

bool AccountWindow::IsHistorySlotOpen(std::int32_t slot) const { return IsHistorySlotOpenFor(slot, classification_); }

std::int32_t AccountWindow::OnOpen() { return OnOpenWithRecord(0, 1); }

std::int32_t AccountWindow::OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  if (WindowController::OnOpen() == 0) return 0;
  std::int16_t classification = static_cast<std::int16_t>(parameter > 0 ? 0 : -parameter);
  if (parameter <= 0) TakeLookupText(&classification);
  ShowAccount(parameter > 0 ? parameter : 0, classification);
  return 1;
}

// A new account asked for from a lookup list starts from the text typed
// there: where accounts go by name it is the name; else it is read as an
// account number, whose classification digit picks the classification
// (one out of range the nearest, the unused one the next) and whose digits
// after it start the number.
void AccountWindow::TakeLookupText(std::int16_t* classification) {
  sys::CString typed = TakeLookupNewText(kAccountWindowKind);
  typed.TrimLeft();
  typed.TrimRight();
  if (typed.IsEmpty()) return;
  if (AccountsByName()) {
    newName_ = typed.Left(account::kNameLength - 2);
    return;
  }
  sys::CString number = NormalizeAccountNumberText(typed, false);
  const std::int32_t typedClass = AccountNumberToClassification(number);
  constexpr std::int16_t kLastClassification = kClassificationCount - 1;
  if (typedClass < 0 || typedClass > kLastClassification || typedClass == kUnusedClassification) {
    *classification = typedClass < 0 ? 0 : typedClass > kLastClassification ? kLastClassification : kUnusedClassification + 1;
    return;
  }
  *classification = static_cast<std::int16_t>(typedClass);
  if (number.GetLength() > 2) newNumber_ = number.Left(6).Mid(2);
}

void AccountWindow::WritePendingCreationAudit() {
  const std::int32_t created = std::exchange(creationPending_, 0);
  if (created == 0 || GetKey(kRecordTypeAccount, created) == 0 || !BeginUpdate()) return;
  Account_AuditCreation(created);
  EndUpdate();
}

void AccountWindow::ShowAccount(std::int32_t account, std::int16_t classification) {
  CommitCurrentField(0);
  WritePendingCreationAudit();
  shown_ = account;
  untouchedNew_ = 0;
  if (account != 0) {
    newName_.Empty();
    newNumber_.Empty();
  }
  if (account != 0) {
    classification_ = Read<std::int16_t>(account, account::kClassification);
    header_ = Read<std::int16_t>(account, account::kHeader) != 0;
    type_ = Read<std::int16_t>(account, account::kType);
  } else {
    classification_ = IsValidClassification(classification) ? classification : 0;
    header_ = false;
    type_ = DefaultAccountType(classification_, false);
  }
  page_ = 0;
  ApplyPageStates();
  sys::CString eraseText;
  SetEraseItemText(eraseText);
  BeginEditField(kNumberField);
}

bool AccountWindow::PopupShown(std::int32_t id) const {
  const bool stored = shown_ != 0;
  switch (id) {
    case kClassificationName: return !header_;
    case kClassificationPopup: return header_;
    case kTypePopup: return !header_ && (!stored || classification_ >= 2);
    case kAssetTypePopup: return !header_ && stored && classification_ == 0;
    case kLiabilityTypePopup: return !header_ && stored && classification_ == 1;
    case kCashFlowPopup: return stored && Account_HasCashFlowClassification(header_, classification_, type_, shown_);
    default: return true;
  }
}

bool AccountWindow::PopupEnabled(std::int32_t id) const {
  switch (id) {
    case kClassificationPopup:
    case kTypePopup: return shown_ == 0;
    case kAssetTypePopup:
    case kLiabilityTypePopup:
    case kCashFlowPopup: return true;
    default: return false;
  }
}

bool AccountWindow::PageAvailable(std::int32_t page) const {
  const bool detail = shown_ != 0 && Read<std::int16_t>(shown_, account::kDetail) != 0;
  switch (page) {
    case 0: return true;
    case 1: return shown_ != 0;
    case 2: return detail && IsBankOrCardType(Read<std::int16_t>(shown_, account::kType));
    case 3: return detail;
    default: return false;
  }
}

void AccountWindow::ApplyPageStates() {
  // The window's chart list holds the accounts of the classification shown.
  SetChartListClassification(kAccountWindowChartList, classification_);
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const std::int32_t n = CurrentWindow;
  const bool stored = shown_ != 0;
  const bool detail = stored ? Read<std::int16_t>(shown_, account::kDetail) != 0 : !header_;
  const std::int16_t level = stored ? Read<std::int16_t>(shown_, account::kLevel) : 2;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    FieldEntry& field = slot->fields[i];
    const std::int32_t page = PageOfField(field.id);
    bool shown = page == -1 || page == page_;
    if (field.id == 626 || field.id == 639 || field.id == 613) shown = shown && CompanyFiscal.periodCount == 13;
    // The layout's flags are kept the first time; a hidden field loses its
    // frame and fill so that it leaves no trace.
    if (layoutFlags_.count(field.id) == 0) layoutFlags_[field.id] = field.flags;
    const std::uint32_t own = layoutFlags_[field.id];
    bool enabled = shown && (own & kFieldClickable) != 0;
    if (field.id == kNumberField) enabled = enabled && level >= 2;
    if (field.id == kNameField || field.id == kNotesField) enabled = enabled && stored;
    if (field.id == kOpeningField || field.id >= kFirstHistoryField) enabled = enabled && stored && detail;
    if (field.id >= kFirstHistoryField && field.id <= 639) enabled = enabled && IsHistorySlotOpen(HistoryCellSlot(field.id));
    if (IsBankFileField(field.id)) enabled = enabled && TakesBankFiles(shown_);
    if (field.id == kLinkedRolesField) shown = shown && IsLinkedDetail(shown_);
    if (IsCurrencyPageField(field.id)) {
      shown = shown && CurrencyFieldShown(field.id);
      enabled = enabled && shown && stored;
    }
    if (IsPopupField(field.id) || field.id == kClassificationName) {
      shown = shown && PopupShown(field.id);
      enabled = shown && PopupEnabled(field.id);
    }
    field.flags = shown ? own : (own & ~(kFieldFilled | kFieldFramed | kFieldClickable)) | kFieldHidden;
    SetFieldState(i, field.value, enabled ? 1 : 0, 1, n);
  }
  RebuildFieldRegions();
  for (std::int32_t i = 0; i < slot->itemCount; ++i) {
    const std::int32_t page = PageOfLabel(slot->items[i].id);
    bool shown = page == -1 || page == page_;
    if (slot->items[i].id == kCounterpartLabel) shown = shown && CurrencyFieldShown(kCounterpartNameField);
    if (slot->items[i].id == kLinkedRolesLabel) shown = shown && IsLinkedDetail(shown_);
    SetItemState(i, shown ? 1 : 0, 0, 1);
  }
  const struct {
    std::int32_t id;
    bool shown;
    bool enabled;
  } controls[] = {{kHeaderRadio, page_ == 0, !stored || level > 1},
                  {kDetailRadio, page_ == 0, !stored || level > 1},
                  {kInactiveBox, page_ == 0 && detail, stored},
                  {kBankFileBox, page_ == 2 && TakesBankFiles(shown_), true},
                  {kHeaderOptionBox, page_ == 1 && stored && !detail, true},
                  {kBudgetsButton, stored && detail, stored},
                  {kFindTransactionsButton, detail, stored},
                  {kLinkedRolesButton, page_ == 1 && IsLinkedDetail(shown_), true}};
  for (const auto& c : controls) {
    if (win::HWND h = FindChildWindowById(c.id, n)) {
      win::ShowWindow(h, c.shown ? win::SW_SHOW : win::SW_HIDE);
      win::EnableWindow(h, c.enabled ? 1 : 0);
    }
  }
  if (win::HWND h = FindChildWindowById(header_ ? kHeaderRadio : kDetailRadio, n)) win::SendMessage(h, win::BM_SETCHECK, 1, 0);
  if (win::HWND h = FindChildWindowById(header_ ? kDetailRadio : kHeaderRadio, n)) win::SendMessage(h, win::BM_SETCHECK, 0, 0);
  if (win::HWND h = FindChildWindowById(kInactiveBox, n)) {
    win::SendMessage(h, win::BM_SETCHECK, Read<std::int16_t>(shown_, account::kInactive) != 0 ? 1 : 0, 0);
  }
  if (win::HWND h = FindChildWindowById(kHeaderOptionBox, n)) {
    win::SendMessage(h, win::BM_SETCHECK, (Read<std::uint32_t>(shown_, account::kFlags) & account::kHeaderOptionBit) != 0 ? 1 : 0, 0);
  }
  if (win::HWND h = FindChildWindowById(kBankFileBox, n)) {
    win::SendMessage(h, win::BM_SETCHECK, (Read<std::uint32_t>(shown_, account::kFlags) & account::kBankFileBit7) != 0 ? 1 : 0, 0);
  }
  for (std::int32_t p = 0; p < kPageCount; ++p) {
    if (win::HWND h = FindChildWindowById(kFirstPageButton + p, n)) {
      win::SendMessage(h, win::BM_SETCHECK, p == page_ ? 1 : 0, 0);
      win::EnableWindow(h, PageAvailable(p) ? 1 : 0);
    }
  }
  slot->helpSubContext = page_ == 3 ? 500 : 100 * (page_ + 1);
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

bool AccountWindow::ShowPage(std::int32_t page) {
  if (page < 0 || page >= kPageCount || !PageAvailable(page)) {
    ApplyPageStates();
    return false;
  }
  if (CommitCurrentField(1) == 0) return false;
  page_ = page;
  ApplyPageStates();
  static constexpr std::int32_t kFirstFields[kPageCount] = {kNumberField, kNotesField, kRoutingField,
                                                            kFirstHistoryField};
  BeginEditField(page_ == 0 && shown_ != 0 ? kNameField : kFirstFields[page_]);
  return true;
}

std::int32_t AccountWindow::EditFieldId() const {
  const AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr ? slot->editFieldId : 0;
}

sys::CString AccountWindow::FieldText(std::int32_t id) {
  const std::int32_t a = shown_;
  if (id >= 601 && id <= 613) {
    std::int16_t period = static_cast<std::int16_t>(id - 600);
    if (period == 13) return GetIndString(kAccountMessages, 114);
    std::int32_t month = period + GetLastFiscalMonth();
    if (month > 12) month -= 12;
    return GetIndString(kMonthNames, month);
  }
  if (id >= 614 && id <= 639) {
    if (a == 0) return {};
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, a, account::kSize);
    if (r == nullptr) return {};
    const bool balanceSheet = GetField<std::int16_t>(r, account::kClassification) < 3;
    const double value = Account_HistoryCellValue(r, balanceSheet, HistoryCellSlot(id));
    ReleaseRecord(kRecordTypeAccount, a);
    return FormatAmount(value, 0);
  }
  switch (id) {
    case 110: return a != 0 ? Account_GetNumberText(a, true) : sys::CString();
    case 111: return a != 0 ? Account_GetName(a) : sys::CString();
    case 106: return a != 0 ? Account_GetBalanceText(a) : sys::CString();
    case kClassificationName:
    case kClassificationPopup: return GetIndString(kClassificationNames, classification_ + 1);
    case kTypePopup: return GetIndString(kAccountTypeNames, type_);
    case kAssetTypePopup: return GetIndString(kAssetTypeNames, type_);
    case kLiabilityTypePopup: return GetIndString(kLiabilityTypeNames, static_cast<std::int16_t>(type_ - 5));
    case kClassificationDigit: {
      sys::CString digit;
      digit.Format("%d-", classification_ + 1);
      return digit;
    }
    case kCashFlowPopup: {
      const std::uint32_t flags = Read<std::uint32_t>(a, account::kFlags);
      return GetIndString(kCashFlowNames, static_cast<std::int16_t>(((flags & account::kCashFlowMask) >> account::kCashFlowShift) + 1));
    }
    case kNumberField: return a != 0 ? FormatAccountNumber(Read<std::int32_t>(a, account::kNumber), -1, false) : sys::CString();
    case kNameField: return a != 0 ? Account_GetName(a) : newName_;
    case kOpeningField:
      return a != 0 && !header_ ? Money(Read<double>(a, account::kOpeningBalance), a) : sys::CString();
    case kNotesField: return AccountText(a, 8);
    case 330: {
      sys::CString level;
      if (a != 0) level.Format("%d", Read<std::int16_t>(a, account::kLevel));
      return level;
    }
    case 331: return Account_GetNumberAndName(Read<std::int32_t>(a, account::kParent), true);
    case kLocalCurrencyField: return a != 0 ? GetIndString(kAccountMessages, 113) : sys::CString();
    case kCurrencyField: return a != 0 ? GetCurrencyText(Account_GetCurrency(a), true) : sys::CString();
    case kCounterpartField: {
      const std::int32_t counterpart = Account_GetCounterpart(a);
      return counterpart != 0 ? Account_GetNumberText(counterpart, true) : sys::CString();
    }
    case kCounterpartByNameField:
    case kCounterpartNameField: {
      const std::int32_t counterpart = Account_GetCounterpart(a);
      return counterpart != 0 ? Account_GetName(counterpart) : sys::CString();
    }
    case 400: case 401: case 402: case 403: return AccountText(a, static_cast<std::int16_t>(id - 398));
    case kBankCodeField:
    case kUserNumberField: return TakesBankFiles(a) ? AccountText(a, static_cast<std::int16_t>(id - 398)) : sys::CString();
    case kLinkedRolesField:
      return IsLinkedDetail(a) ? sys::CString(DescribeLinkedRoles(LinkedAccounts_Construct(0), a, kLinkedRolesChars).c_str())
                               : sys::CString();
    default: return {};
  }
}

std::int32_t AccountWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    gdi::RECT rect = field.rect;
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    if ((field.flags & kFieldFilled) == 0) EraseRect(&rect);
    if (IsPopupField(field.id) && IsFieldUsable(i, CurrentWindow)) {
      DrawPopupFieldDefault(&rect, FieldText(field.id).c_str(), 0);
      continue;
    }
    rect.left += 3;
    const bool right = field.id == kOpeningField || field.id >= kFirstHistoryField || field.id == 106;
    if (right) rect.right -= 3;
    DrawTextJustified(FieldText(field.id).c_str(), right ? 2 : 0, &rect);
  }
  return 1;
}

std::int32_t AccountWindow::OnRefresh() {
  if (shown_ != 0 && Read<std::int32_t>(shown_, 8) != shown_) {
    ShowOptionalListMessage(kAccountMessages, kItemAccountGone, kAccountWindowKind, kAccountGoneReason);
    return 1;
  }
  if (shown_ != 0) {
    classification_ = Read<std::int16_t>(shown_, account::kClassification);
    header_ = Read<std::int16_t>(shown_, account::kHeader) != 0;
    type_ = Read<std::int16_t>(shown_, account::kType);
    if (!PageAvailable(page_)) page_ = 0;
  }
  ApplyPageStates();
  return 1;
}

std::int32_t AccountWindow::OnFieldEditBegin(sys::CString& text) {
  const std::int32_t id = EditFieldId();
  text = FieldText(id);
  if (id == kNumberField && shown_ == 0 && !newNumber_.IsEmpty()) text = std::exchange(newNumber_, sys::CString());
  if (id == kCurrencyField) {
    CurrencyField_Handle(1, Account_GetCurrency(shown_));
    text = EditString;
    return WindowController::OnFieldEditBegin(text);
  }
  if (IsCounterpartField(id)) {
    CounterpartField_Begin(shown_);
    text = EditString;
    return WindowController::OnFieldEditBegin(text);
  }
  if (id == kNumberField) AllowTextKeys(6);
  else if (id == kNameField) AllowTextKeys(account::kNameLength - 1);
  else if (id == kNotesField) AllowMultilineTextKeys(4);
  else if (id >= kRoutingField && id <= kUserNumberField) SetKeyFilterByFieldType(kBankingFieldTypes[id - kRoutingField]);
  else AllowAmountKeys(15, 2, true);
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t AccountWindow::OnFieldEditEnd(std::int32_t failed) {
  const std::int32_t id = EditFieldId();
  if (failed == 0 && ProgramFailureFlag == 0 && FieldText(id) != EditString) {
    if (!StoreField(id, EditString)) {
      ProgramFailureFlag = 1;
      SetEditTextOfWindow(FieldText(id), CurrentWindow);
    }
  }
  const std::int32_t r = WindowController::OnFieldEditEnd(failed);
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return r;
}

bool AccountWindow::StoreField(std::int32_t id, const sys::CString& typed) {
  sys::CString text = typed;
  text.TrimRight();
  text.TrimLeft();
  if (id == kNumberField) {
    std::int16_t classification = classification_;
    std::int32_t number = 0;
    if (text.IsEmpty() && shown_ == 0) return true;
    if (!ParseNumber(text, &classification, &number) || number <= 0) return false;
    if (shown_ != 0 && number == Read<std::int32_t>(shown_, account::kNumber)) return true;
    if (shown_ != 0 && classification != classification_) return false;
    if (const std::int32_t found = LookupChartAccount(kAccountWindowChartList, classification, number)) {
      if (shown_ != 0 && shown_ == untouchedNew_) return ReplaceUntouchedNew(found);
      AlertFromStringList(kAccountMessages, kItemNumberUsed);
      return false;
    }
    if (shown_ != 0) {
      untouchedNew_ = 0;
      if (!Account_Renumber(shown_, number)) return false;
      if (!header_) MarkChartChanged();
      ApplyPageStates();
      return true;
    }
    NewAccount fields;
    fields.classification = classification;
    fields.number = number;
    fields.header = header_;
    fields.type = ClassificationOfType(type_) == classification ? type_ : 0;
    fields.name = std::exchange(newName_, sys::CString());
    fields.auditLater = true;
    std::int32_t id2 = Account_CreateRecord(fields);
    if (id2 == 0) return false;
    shown_ = id2;
    untouchedNew_ = id2;
    creationPending_ = id2;
    classification_ = classification;
    type_ = Read<std::int16_t>(id2, account::kType);
    if (!header_) MarkChartChanged();
    ApplyPageStates();
    sys::CString eraseText;
    SetEraseItemText(eraseText);
    return true;
  }
  if (shown_ == 0) return false;
  untouchedNew_ = 0;
  if (id == kCurrencyField || IsCounterpartField(id)) {
    EditString = typed;
    return StoreCurrencyField(id);
  }
  if (id == kNameField) {
    if (text.IsEmpty()) return false;
    if (!BeginUpdate()) return false;
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, shown_, account::kSize);
    PutFieldText(r, account::kName, text, account::kNameLength);
    ReleaseRecord(kRecordTypeAccount, shown_);
    MarkRecordChanged(account::kFieldName, shown_);
    NotifyDetailAccountLists();
    if (!header_) MarkChartOfAccountsChanged();
    EndUpdate();
    return true;
  }
  if (id == kOpeningField) {
    if (header_) return false;
    double typedAmount = RoundToDecimals(2, NegateIf(CreditNormal(shown_) ? 1 : 0, ParseDouble(text, 2)));
    double change = RoundToDecimals(2, typedAmount - Read<double>(shown_, account::kOpeningBalance));
    if (change == 0) return true;
    if (shown_ == GetLinkedAccount(2, 0)) {
      AlertFromStringList(kAccountMessages, kItemOpeningOnBalancing);
      return false;
    }
    if (Account_ChangeOpeningBalance(shown_, change) == 0) {
      AlertFromStringList(kAccountMessages, kItemOpeningRefused);
      return false;
    }
    return true;
  }
  if (id == kNotesField) return SetAccountText(shown_, 8, 2207, text), true;
  if (id == kRoutingField) {
    if (!text.IsEmpty() && !CheckNineCharCode(text, true)) return false;
    return SetAccountText(shown_, 2, 2200, text), true;
  }
  if (IsBankFileField(id) && !TakesBankFiles(shown_)) return false;
  if (id >= 401 && id <= kUserNumberField) return SetAccountText(shown_, static_cast<std::int16_t>(id - 398), 2200 + id - 400, text), true;
  if (id >= kFirstHistoryField && id <= 639) {
    return Account_ChangeHistoryCell(shown_, HistoryCellSlot(id), ParseDouble(text, 2));
  }
  return false;
}

bool AccountWindow::SetHeader(bool header) {
  untouchedNew_ = 0;
  if (shown_ == 0) {
    header_ = header;
    ApplyPageStates();
    return true;
  }
  ProgramFailureFlag = 0;
  const bool ok = Account_SetHeaderDetail(shown_, header, true);
  header_ = Read<std::int16_t>(shown_, account::kHeader) != 0;
  ApplyPageStates();
  return ok;
}

bool AccountWindow::ToggleInactive() {
  untouchedNew_ = 0;
  if (shown_ == 0 || header_ || !BeginUpdate()) return false;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, shown_, account::kSize);
  PutField<std::int16_t>(r, account::kInactive, GetField<std::int16_t>(r, account::kInactive) != 0 ? 0 : 1);
  ReleaseRecord(kRecordTypeAccount, shown_);
  MarkRecordChanged(account::kFieldInactive, shown_);
  NotifyDetailAccountLists();
  EndUpdate();
  ApplyPageStates();
  return true;
}

bool AccountWindow::ToggleBankFileOption() {
  untouchedNew_ = 0;
  if (shown_ == 0 || !IsBankOrCardType(type_) || !BeginUpdate()) return false;
  FlipFlag(shown_, account::kBankFileBit7, kFieldBankFileOption);
  EndUpdate();
  ApplyPageStates();
  return true;
}

bool AccountWindow::ToggleHeaderOption() {
  untouchedNew_ = 0;
  if (shown_ == 0 || !header_ || !BeginUpdate()) return false;
  FlipFlag(shown_, account::kHeaderOptionBit, account::kFieldHeaderOption);
  // The lists of the reports that show the header's total line.
  if (classification_ <= 2) {
    NotifyListUpdate(13, nullptr, false);
  } else {
    for (const std::int16_t list : {14, 81, 86}) NotifyListUpdate(list, nullptr, false);
  }
  EndUpdate();
  ApplyPageStates();
  return true;
}

// The number of another account typed over the number of an account this
// window has just created, before anything else of it changed: the new
// account was a slip and goes, and the window shows the one typed.
bool AccountWindow::ReplaceUntouchedNew(std::int32_t found) {
  ProgramFailureFlag = 0;
  creationPending_ = 0;  // made by mistake and taken back at once
  DeleteAccount(shown_);
  if (ProgramFailureFlag != 0) return false;
  shown_ = found;
  untouchedNew_ = 0;
  classification_ = Read<std::int16_t>(found, account::kClassification);
  header_ = Read<std::int16_t>(found, account::kHeader) != 0;
  type_ = Read<std::int16_t>(found, account::kType);
  page_ = 0;
  ApplyPageStates();
  sys::CString eraseText;
  SetEraseItemText(eraseText);
  return true;
}

bool AccountWindow::DeleteShown() {
  if (shown_ == 0) return false;
  if (Read<std::int16_t>(shown_, account::kLevel) <= 1) {
    AlertFromStringList(kAccountMessages, kItemTopHeaderDelete);
    ProgramFailureFlag = 1;
    return false;
  }
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  WritePendingCreationAudit();
  DeleteAccount(shown_);
  if (ProgramFailureFlag != 0) return false;
  ShowAccount(0, classification_);
  return true;
}

std::int32_t AccountWindow::SetEraseItemText(sys::CString& text) {
  text = GetIndString(kAccountMessages, kItemDeleteCommand);
  if (MenuHandles.size() > static_cast<std::size_t>(kEditMenu)) {
    const std::int32_t position = MapMenuItemIndex(kEditMenu, kEraseMenuItem);
    PostMenuItemTextChange(MenuHandles[kEditMenu], position, text.c_str());
    if (shown_ != 0) PostMenuItemEnable(MenuHandles[kEditMenu], position);
    else PostMenuItemDisable(MenuHandles[kEditMenu], position);
  }
  return 1;
}

std::int32_t AccountWindow::Revert() { return DeleteShown() ? 1 : 0; }

std::int32_t AccountWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (!IsPopupField(id)) return WindowController::OnFieldHit(fieldIndex);
  if (!IsFieldUsable(fieldIndex, CurrentWindow) || CommitCurrentField(1) == 0) return 1;
  std::int32_t current = 0;
  std::int16_t list = kCashFlowNames;
  if (id == kClassificationPopup) {
    list = kClassificationChoices;
    current = ClassificationItem(classification_);
  } else if (const TypeList* t = TypeListOf(id)) {
    list = t->list;
    current = type_ - t->firstType;
  } else {
    current = static_cast<std::int32_t>((Read<std::uint32_t>(shown_, account::kFlags) & account::kCashFlowMask) >>
                                        account::kCashFlowShift);
  }
  const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, list, current);
  if (chosen != current) ChoosePopupItem(id, chosen);
  BeginEditField(shown_ != 0 && id == kCashFlowPopup ? kNotesField : shown_ != 0 ? kNameField : kNumberField);
  return 1;
}

bool AccountWindow::ChoosePopupItem(std::int32_t id, std::int32_t item) {
  untouchedNew_ = 0;
  ProgramFailureFlag = 0;
  bool ok = false;
  if (id == kClassificationPopup && shown_ == 0) {
    const std::int16_t classification = ClassificationOfItem(item);
    ok = IsValidClassification(classification);
    if (ok) {
      classification_ = classification;
      type_ = DefaultAccountType(classification, false);
    }
  } else if (const TypeList* t = TypeListOf(id)) {
    ok = ChooseType(static_cast<std::int16_t>(item + t->firstType));
  } else if (id == kCashFlowPopup && shown_ != 0) {
    ok = Account_SetCashFlowClassification(shown_, static_cast<std::int16_t>(item));
  }
  ApplyPageStates();
  return ok;
}

// A type chosen in one of the type pop-ups: a stored account keeps its
// classification and changes its bank flag only where the checks allow it;
// a blank window takes the type's classification for the account to come.
bool AccountWindow::ChooseType(std::int16_t type) {
  const std::int16_t classification = ClassificationOfType(type);
  if (classification < 0 || (shown_ != 0 && classification != classification_)) return false;
  if (shown_ == 0) {
    type_ = type;
    classification_ = classification;
    return true;
  }
  if (!BeginUpdate()) return false;
  const std::int32_t changed = Account_ChangeBankFlag(shown_, type);
  EndUpdate();
  if (changed < 0) return false;
  if (!Account_SetClassificationAndType(shown_, type, classification)) return false;
  type_ = type;
  if (page_ == 2 && !IsBankOrCardType(type)) page_ = 0;
  return true;
}

bool AccountWindow::CurrencyFieldShown(std::int32_t id) const {
  const bool currencies = IsMultiCurrencyEnabled();
  switch (id) {
    case kLocalCurrencyField: return !currencies;
    case kCurrencyField: return currencies;
    case kCounterpartField:
    case kCounterpartNameField: return shown_ != 0 && Account_IsForeign(shown_) && !AccountsByName();
    case kCounterpartByNameField: return shown_ != 0 && Account_IsForeign(shown_) && AccountsByName();
    default: return true;
  }
}

// An account just turned foreign may have its exchange account made at
// once: the next free number after it, named after it, paired with it.
// When none can be made the currency stays; closing asks for one.
void AccountWindow::OfferCounterpart() {
  if (!AskQuestionFromList(kAccountMessages, kItemOfferCounterpart, 0, 1)) return;
  const std::int32_t counterpart = CreateAccountFromNumber(nullptr, shown_);
  if (counterpart == 0 || !Account_SetCounterpart(shown_, counterpart)) ProgramFailureFlag = 0;
}

// The currency or counterpart typed into its field (in EditString).
bool AccountWindow::StoreCurrencyField(std::int32_t id) {
  bool stored = false;
  if (id == kCurrencyField) {
    const std::int32_t currency = CurrencyField_Handle(0, Account_GetCurrency(shown_));
    if (ProgramFailureFlag != 0) return false;
    const bool wasLocal = Account_GetCurrency(shown_) == 0;
    stored = Account_ChangeCurrency(shown_, currency);
    if (stored && wasLocal && Account_GetCurrency(shown_) != 0) OfferCounterpart();
  } else {
    stored = CounterpartField_Commit(shown_);
  }
  ApplyPageStates();
  return stored;
}

std::int32_t AccountWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t id = EditFieldId();
  if (id != kCurrencyField && !IsCounterpartField(id)) return 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t AccountWindow::OnClose() {
  if (WindowController::OnClose() == 0) return 0;
  if (shown_ == 0 || !Account_IsForeign(shown_) || Account_GetCounterpart(shown_) != 0) {
    WritePendingCreationAudit();
    return 1;
  }
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && (slot->windowFlags & kWindowClosedForConflict) != 0) {
    Account_ChangeCurrency(shown_, 0);
    ProgramFailureFlag = 0;
    WritePendingCreationAudit();
    return 1;
  }
  Account_CheckCounterpartSet(shown_);
  ProgramFailureFlag = 0;
  page_ = 1;
  ApplyPageStates();
  BeginEditField(AccountsByName() ? kCounterpartByNameField : kCounterpartField);
  ProgramFailureFlag = 1;
  return 0;
}

std::int32_t AccountWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kFirstPageButton && id < kFirstPageButton + kPageCount) {
    ShowPage(id - kFirstPageButton);
    return 1;
  }
  switch (id) {
    case kHeaderRadio: SetHeader(true); return 1;
    case kDetailRadio: SetHeader(false); return 1;
    case kInactiveBox: ToggleInactive(); return 1;
    case kBankFileBox: ToggleBankFileOption(); return 1;
    case kHeaderOptionBox: ToggleHeaderOption(); return 1;
    case kFindTransactionsButton:
      if (shown_ != 0 && CommitCurrentField(1) != 0) {
        FindCriteria.requestedType = kFindAccount;
        PostRegistryCommand(kFindTransactionsKind, shown_);
      }
      return 1;
    case kBudgetsButton:
      if (shown_ != 0 && CommitCurrentField(1) != 0) PostRegistryCommand(kAccountBudgetsKind, shown_);
      return 1;
    case kLinkedRolesButton:
      if (shown_ != 0 && CommitCurrentField(1) != 0) OpenLinkedAccountSetupOfAccount(LinkedAccounts_Construct(0), shown_);
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

// The window is a procedure window: its open procedures make its
// controller, which then answers the kind's other tables.
WindowController* AccountWindowController() {
  WindowController** slot = KindControllerSlot(kAccountWindowKind);
  if (*slot == nullptr) *slot = new AccountWindow();
  return *slot;
}

namespace {

// An account made in an accounts list that the account window asked for:
// of the number typed, or without one the next free number after the
// account shown.
std::int32_t CreateAccountFromLookupText(const sys::CString& text) {
  auto* window = static_cast<AccountWindow*>(*KindControllerSlot(kAccountWindowKind));
  const std::int32_t after = window != nullptr ? window->Shown() : 0;
  return CreateAccountFromNumber(text.IsEmpty() ? nullptr : text.c_str(), after);
}

constexpr std::int16_t kAccountListsMadeFromText[] = {212, 214, 224, 226};

}  // namespace

void RegisterAccountWindowProcedures() {
  for (std::int16_t list : kAccountListsMadeFromText) SetLookupRecordCreator(list, CreateAccountFromLookupText);
  RegisterKindProc(16, kAccountWindowKind, [](std::int32_t) { AccountWindowController()->OnOpen(); });
  RegisterKindProc(1, kAccountWindowKind,
                   [](std::int32_t parameter) { AccountWindowController()->OnOpenWithRecord(parameter, 1); });
}
