// The currency information window (see currency_window.h).
//
// Pages: the radio buttons 51, 52 and 53 choose the page; a field belongs
// to page 51, 52 or 53 by its hundreds digit (fields 1 and 2 to all). The
// fields, labels (display items 4-15, 16-21, 22-28) and check boxes of the
// other pages are hidden. A linked-account row's field is page x 100 +
// column x 10 + row: column 0 the role's name, 1 the account's name, 4 the
// account typed by number or name, 5 a zoom arrow that opens the account.
#include "objects/currency_window.h"

#include <cstdlib>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/field_text.h"
#include "core/failure.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/currency_fields.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/list_window_controller.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"
#include "objects/window_messages.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/class_factory.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/menu_bar.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// The same list holds the error messages from item 39 on (38 plus the error code); the items named
// here lie below that, and items 1 to 3 are the captions of the page buttons.
constexpr std::int16_t kTexts = 5200;
constexpr std::int16_t kNewNameItem = 29;
constexpr std::int16_t kSampleItem = 31;
constexpr std::int16_t kDeleteItem = 30;
constexpr std::int16_t kGoneItem = 37;
constexpr std::int16_t kSymbolPositions = 5201;
constexpr std::int16_t kNegativeStyles = 5202;
constexpr std::int16_t kDescriptions = 5240;
constexpr std::int16_t kLocalDescriptionItem = 1;
constexpr std::int16_t kForeignDescriptionItem = 2;
constexpr std::int32_t kHeaderNameField = 1;
constexpr std::int32_t kHeaderLocalField = 2;
constexpr std::int32_t kInverseRateField = 165;
constexpr std::int32_t kUnitValueField = 164;
constexpr std::int32_t kSamplePositiveField = 141;
constexpr std::int32_t kSampleNegativeField = 142;
// This id and 154 have 5 as their tens digit, like the zoom arrows, but they lie on page 51, which
// has no linked-account rows, so SlotOfZoomField gives -1 for them.
constexpr std::int32_t kForeignDescriptionField = 153;
constexpr std::int32_t kLocalDescriptionField = 154;
constexpr std::int32_t kRoleColumn = 0;
constexpr std::int32_t kNameColumn = 1;
constexpr std::int32_t kAccountColumn = 4;
constexpr std::int32_t kZoomColumn = 5;
constexpr std::int32_t kAccountWindowKind = 16;
// The Edit menu's Display List command.
constexpr std::int32_t kDisplayListCommand = 203;
constexpr std::int32_t kDisplayListItem = 16;
constexpr std::int32_t kRateDecimals = 6;
constexpr std::int32_t kRateKeys = 18;
constexpr std::int32_t kNameKeys = 30;
constexpr std::int32_t kSalesSlots = 6;

// The hundreds digit gives the page: 242 belongs to 52. Ids outside 100 to 399, such as the two
// header fields, give 0, which ApplyStates takes as shown on every page.
std::int32_t PageOfField(std::int32_t id) { return id >= 100 && id < 400 ? 50 + id / 100 : 0; }
std::int32_t ColumnOfField(std::int32_t id) { return (id % 100) / 10; }

// The slot of a linked-account row's zoom arrow, -1 for other fields.
std::int32_t SlotOfZoomField(std::int32_t id) {
  // An arrow's id is 10 above its account field, so 252 is looked up as 242 and gives slot 2. The
  // shift is needed because CurrencyWindowSlotOfField rejects column 5 itself.
  return ColumnOfField(id) == kZoomColumn ? CurrencyWindowSlotOfField(id - (kZoomColumn - kAccountColumn) * 10) : -1;
}

// Slots 0, 1, 6 and 7 cannot be switched by the user, so their account fields are usable on any
// stored currency, whatever their flag says.
bool HasCheckBox(std::int32_t slot) { return slot != 0 && slot != 1 && slot != 6 && slot != 7; }
// Check boxes 22-25 stand for slots 2-5, 32-36 for slots 8-12.
std::int32_t SlotOfCheckBox(std::int32_t id) {
  if (id >= 22 && id <= 25) return id - 20;
  if (id >= 32 && id <= 36) return id - 24;
  return -1;
}

// A result of 0 means the item belongs to no single page, and ApplyStates then leaves its state
// alone.
std::int32_t PageOfItem(std::int32_t id) {
  if (id >= 4 && id <= 15) return CurrencyWindow::kDetailsPage;
  if (id >= 16 && id <= 21) return CurrencyWindow::kSalesPage;
  if (id >= 22 && id <= 28) return CurrencyWindow::kPurchasesPage;
  return 0;
}

std::int32_t PageOfControl(std::int32_t id) {
  if (id == CurrencyWindow::kLeadingZeroBox) return CurrencyWindow::kDetailsPage;
  if (id >= 22 && id <= 25) return CurrencyWindow::kSalesPage;
  if (id >= 32 && id <= 36) return CurrencyWindow::kPurchasesPage;
  return 0;
}

sys::CString Trimmed(const sys::CString& typed) {
  sys::CString text = typed;
  text.TrimLeft();
  text.TrimRight();
  return text;
}

// Fills the list's text with the currency's code, symbol and decimal separator, in that order. The
// caller picks the currency: the shown one for the foreign text, the local one for the local text.
sys::CString Described(std::int16_t item, CurrencyObject& currency) {
  sys::CString text = GetIndString(kDescriptions, item);
  SubstituteParams(text, currency.GetCode().c_str(), currency.GetSymbol().c_str(),
                   currency.GetDecimalSeparator().c_str(), "");
  return text;
}

}  // namespace

// Rows count from 0 on both pages, and the purchases page goes on after the six sales slots: 203
// gives slot 3, 342 gives 2 + 6 = 8, and 247 gives -1 because row 7 is past the sales rows.
// Columns other than 0, 1 and 4 also give -1, so callers can use the sign to tell account rows
// from plain fields.
std::int32_t CurrencyWindowSlotOfField(std::int32_t id) {
  const std::int32_t page = PageOfField(id);
  const std::int32_t row = id % 10;
  const std::int32_t column = ColumnOfField(id);
  if (column != kRoleColumn && column != kNameColumn && column != kAccountColumn) return -1;
  if (page == CurrencyWindow::kSalesPage && row < kSalesSlots) return row;
  if (page == CurrencyWindow::kPurchasesPage && row < kCurrencySlotCount - kSalesSlots) return row + kSalesSlots;
  return -1;
}

// The inverse of CurrencyWindowSlotOfField for the account column: slot 2 gives 242 and slot 8
// gives 342. The slot must be a valid one, since nothing is checked here.
std::int32_t CurrencyWindowAccountField(std::int32_t slot) {
  return slot < kSalesSlots ? 200 + kAccountColumn * 10 + slot : 300 + kAccountColumn * 10 + slot - kSalesSlots;
}

// Id 0 stands for a currency that has no record yet. The values wait in pending_ until StoreField
// gets a code and calls Create.
void CurrencyWindowObject::StartNew(const sys::CString& name) {
  SetId(0);
  pending_.name = name;
  pending_.code = "";
  pending_.rate = 1.0;
}

CurrencyWindow::CurrencyWindow(bool holdsExclusiveAccess)
    : WindowController(kKind, kCodeField, kGroupSizeField, kRecordTypeCurrency),
      holdsExclusiveAccess_(holdsExclusiveAccess) {
  LoadContents();
}

CurrencyWindow::~CurrencyWindow() {
  // The window gives back exclusive access only if it was constructed as holding it; the
  // constructor does not ask for access itself.
  if (holdsExclusiveAccess_) EndExclusiveAccess();
}

// Brings the window's own state into line with the object after its id has changed. The preference
// is read only for a blank currency, so moving from one stored currency to another keeps the
// earlier value.
void CurrencyWindow::LoadContents() {
  if (object_.GetId() == 0) {
    object_.StartNew(GetIndString(kTexts, kNewNameItem));
    accountsByName_ = GetPreferenceValue(kPrefAccountsByName) != 0;
  }
  recordId_ = object_.GetId();
  // Forgets the last requested record, so OnOpenWithRecord must set pendingId_ after SetRecordId
  // and not before it.
  pendingId_ = -1;
}

std::int32_t CurrencyWindow::EditFieldId() const {
  const AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr ? slot->editFieldId : 0;
}

// Returns 1 only if the object still has the requested id afterwards. It neither commits the
// current field nor validates the currency being left; callers that care must do so first.
std::int32_t CurrencyWindow::SetRecordId(std::int32_t id) {
  object_.SetId(id);
  LoadContents();
  SetCurrentWindowCurrency(object_.GetId());
  ApplyStates();
  return object_.GetId() == id ? 1 : 0;
}

std::int32_t CurrencyWindow::OnOpen() {
  const bool wasOpen = ControllerWindowIndex() >= 0;
  // The base opening runs only for a window that is not open yet; calling this again on an open
  // window just renews the captions and the window's currency.
  if (!wasOpen && WindowController::OnOpen() == 0) return 0;
  for (std::int32_t page : {kDetailsPage, kSalesPage, kPurchasesPage}) {
    if (win::HWND tab = FindChildWindowById(page, CurrentWindow)) {
      win::SetWindowText(tab, GetIndString(kTexts, static_cast<std::int16_t>(page - 50)).c_str());
    }
  }
  // Page 0 means no page has been chosen yet, so a window that is already open keeps its page.
  if (page_ == 0) SelectPage(kDetailsPage);
  SetCurrentWindowCurrency(object_.GetId());
  return 1;
}

// A p above 0 is a currency to show, 0 asks for a new one, and a negative p asks for the linked
// account with index -p of the currency requested just before. Returning 1 does not prove that the
// window moved: a currency that may not be left yet stays shown.
std::int32_t CurrencyWindow::OnOpenWithRecord(std::int32_t p, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  const bool wasOpen = ControllerWindowIndex() >= 0;
  if (p < 0) {
    // Suppose the window had to stay on currency 5 when 9 was requested: pendingId_ is 9 while the
    // object's id is 5, so a following negative request is dropped and does not switch on a slot
    // of the wrong currency.
    if (!wasOpen || object_.GetId() == 0 || object_.GetId() != pendingId_) return 1;
    const std::int32_t slot = LinkedIndexToCurrencySlot(-p);
    if (slot < 0) return SelectPage(kDetailsPage) ? 1 : 0;
    // The slot is switched on before its field is edited, because an account field with a check
    // box is unusable while its flag is off.
    object_.SetLinkedAccountFlag(slot, true);
    CommitCurrentField(0);
    // A failure left standing would make OnFieldEditEnd skip storing the next entry.
    ProgramFailureFlag = 0;
    SelectPage(slot < kSalesSlots ? kSalesPage : kPurchasesPage);
    ApplyStates();
    BeginEditField(CurrencyWindowAccountField(slot));
    return 1;
  }
  if (wasOpen && p != object_.GetId()) {
    CommitCurrentField(1);
    // Validate runs only if the commit went through. A foreign currency that fails either test
    // stays on screen and the request is merely remembered; the local currency may be left all the
    // same, with the failure cleared.
    if (ProgramFailureFlag != 0 || Validate() == 0) {
      if (!object_.IsLocal()) {
        pendingId_ = p;
        return 1;
      }
      ProgramFailureFlag = 0;
    }
  }
  if (OnOpen() == 0) return 0;
  // Asking again for the currency already shown skips the reload, so the user stays on the same
  // page.
  if (p != object_.GetId() || !wasOpen) {
    SetRecordId(p);
    SelectPage(kDetailsPage);
  }
  // A new currency opened from the list of a code that named none starts
  // with that code; leaving the code field makes it.
  const sys::CString unmatched = TakeUnmatchedCurrencyCode();
  if (p == 0 && !unmatched.IsEmpty()) {
    // A code that SetCode refuses, for example one that is not 3 characters long, is dropped
    // without a message; the user then simply starts with an empty code field.
    object_.SetCode(unmatched.c_str());
    object_.ClearError();
  }
  pendingId_ = p;
  // Without a record the code field is the only usable one, so editing has to start there.
  BeginEditField(object_.GetId() == 0 ? kCodeField : kNameField);
  return 1;
}

std::int32_t CurrencyWindow::OnRefresh() {
  // The shown record can vanish while the window is open. The user is told and the window falls
  // back to a blank currency, so that later edits do not go to a record that is gone.
  if (object_.GetId() != 0 && !object_.IsValid()) {
    ShowWindowMessageText(GetIndString(kTexts, kGoneItem).c_str(), kKind);
    SetRecordId(0);
  }
  ApplyStates();
  return 1;
}

// A window closed without saving does not refuse: each slot but the two
// required ones (0 and 6) whose account is missing or unsuitable is switched
// off instead, in one update.
void CurrencyWindow::SwitchOffUnusableSlots(const LinkedAccountBlock& block) {
  bool updating = false;
  for (std::int32_t slot = 0; slot < kCurrencySlotCount; ++slot) {
    if (slot == 0 || slot == kSalesSlots || object_.GetLinkedAccountFlag(slot) == 0) continue;
    if (LinkedAccounts_CheckRole(block, CurrencySlotToLinkedIndex(slot), true) != 0) continue;
    // The update is opened at the first slot that needs switching off, so a close with nothing to
    // change begins no update. If it cannot be opened, no flag is touched.
    if (!updating && BeginUpdate() == 0) return;
    updating = true;
    object_.SetLinkedAccountFlag(slot, false);
  }
  if (updating) EndUpdate();
  ProgramFailureFlag = 0;
}

// Answers 1 when the currency may be left. A currency without a record has no accounts to check,
// and a window closed for a conflict is repaired instead of refused.
std::int32_t CurrencyWindow::Validate() {
  if (object_.GetId() == 0) return 1;
  const LinkedAccountBlock block = LinkedAccounts_Construct(object_.GetId());
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && (slot->windowFlags & kWindowClosedForConflict) != 0) {
    SwitchOffUnusableSlots(block);
    return 1;
  }
  // The second range of linked accounts is checked only when the first has passed.
  return LinkedAccounts_Check(block, 7, 11, false, false) != 0 && LinkedAccounts_Check(block, 13, 18, false, false) != 0
             ? 1
             : 0;
}

// Returns false only when the current field refuses to be committed; the old page then stays, and
// OnItemHit must put the radio button back. On the first call page_ is 0 and there is no field to
// commit.
bool CurrencyWindow::SelectPage(std::int32_t page) {
  if (page == 0) page = kDetailsPage;
  if (page == page_) return true;
  if (page_ != 0 && CommitCurrentField(0) == 0) return false;
  pageChanging_ = true;
  // page_ has to change before ApplyStates, which works out from it what is hidden and what is
  // usable.
  page_ = page;
  SelectRadio(page);
  ApplyStates();
  pageChanging_ = false;
  return true;
}

// Answers from the page, the record and the slot flags, not from the field's type: fields that are
// merely displayed, such as the samples, come out true at the end. ApplyStates therefore also asks
// whether the field is clickable or a zoom arrow.
bool CurrencyWindow::IsFieldUsableNow(std::int32_t id) {
  if (id == kHeaderNameField || id == kHeaderLocalField) return false;
  if (PageOfField(id) != page_) return false;
  const bool stored = object_.GetId() != 0;
  // Tested before the check for a record, because entering a code is what makes the record.
  if (id == kCodeField) return true;
  if (!stored || id == kDecimalsField) return false;
  if (id == kRateField) return !object_.IsLocal();
  const std::int32_t zoomed = SlotOfZoomField(id);
  // Arrow 252 needs an account in slot 2 and a usable field 242, which means its box is checked.
  // The inner call cannot recurse again, since an account field is never an arrow.
  if (zoomed >= 0) return object_.GetSlotLinkedAccount(zoomed) != 0 && IsFieldUsableNow(CurrencyWindowAccountField(zoomed));
  const std::int32_t slot = CurrencyWindowSlotOfField(id);
  if (slot >= 0) {
    return ColumnOfField(id) == kAccountColumn && (!HasCheckBox(slot) || object_.GetLinkedAccountFlag(slot) != 0);
  }
  return true;
}

// Redraws everything that depends on the page, the record or a flag, so it follows each change of
// these. It sets states from the object and never writes to the record.
void CurrencyWindow::ApplyStates() {
  AppWindowSlot* slot = CurrentSlot();
  // The current window may be missing or of another kind, and its fields must not be changed by
  // this window's rules.
  if (slot == nullptr || slot->kind != kKind) return;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    const std::int32_t page = PageOfField(id);
    const bool hidden = page != 0 && page != page_;
    SetFieldHidden(i, hidden ? 1 : 0, 0, CurrentWindow);
    const bool editable = (slot->fields[i].flags & kFieldClickable) != 0;
    // Only the typed fields are framed and filled, and only on their own
    // page.
    if (editable) {
      SetFieldFramed(i, !hidden);
      if (hidden) slot->fields[i].flags &= ~kFieldFilled;
      else slot->fields[i].flags |= kFieldFilled;
    }
    const bool zoom = SlotOfZoomField(id) >= 0;
    SetFieldState(i, slot->fields[i].value, (editable || zoom) && IsFieldUsableNow(id) ? 1 : 0, 1, CurrentWindow);
  }
  // The regions are rebuilt once, after the loop has set all hidden and enabled states.
  RebuildFieldRegions();
  for (std::int32_t i = 0; i < slot->itemCount; ++i) {
    const std::int32_t page = PageOfItem(slot->items[i].id);
    if (page != 0) SetItemState(i, page == page_ ? 1 : 0, 0, 1);
  }
  const bool stored = object_.GetId() != 0;
  for (std::int32_t id : {kLeadingZeroBox, 22, 23, 24, 25, 32, 33, 34, 35, 36}) {
    win::HWND box = FindChildWindowById(id, CurrentWindow);
    if (box == nullptr) continue;
    win::ShowWindow(box, PageOfControl(id) == page_ ? win::SW_SHOW : win::SW_HIDE);
    win::EnableWindow(box, stored ? 1 : 0);
    const std::int32_t boxSlot = SlotOfCheckBox(id);
    // The leading zero box has no slot, so it takes its mark from the record's own field. Setting
    // the marks from the object also undoes a click that was not accepted.
    const bool checked = boxSlot >= 0 ? object_.GetLinkedAccountFlag(boxSlot) != 0 : object_.GetLeadingZero() != 0;
    win::SendMessage(box, win::BM_SETCHECK, checked ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
  }
  sys::CString eraseText;
  // Called for its effect on the Edit menu; the text it hands back is not used.
  SetEraseItemText(eraseText);
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// The one source of a field's text: painting draws it, editing starts from it, and OnFieldEditEnd
// compares the typed text with it to see whether anything changed. A new format must therefore
// serve all three.
sys::CString CurrencyWindow::FieldText(std::int32_t id) {
  const bool stored = object_.GetId() != 0;
  const bool foreign = stored && !object_.IsLocal();
  const std::int32_t slot = CurrencyWindowSlotOfField(id);
  if (slot >= 0) {
    if (!stored) return {};
    const std::int32_t account = object_.GetSlotLinkedAccount(slot);
    switch (ColumnOfField(id)) {
      case kRoleColumn: return GetLinkedAccountName(CurrencySlotToLinkedIndex(slot));
      case kNameColumn: return accountsByName_ || account == 0 ? sys::CString() : Account_GetName(account);
      default: return account != 0 ? Account_GetDisplayName(account) : sys::CString();
    }
  }
  switch (id) {
    case kHeaderNameField: return stored ? object_.GetName(true) : sys::CString();
    case kHeaderLocalField: {
      if (!stored || !object_.IsLocal()) return {};
      sys::CString marker = GetLocalCurrencySuffix(object_.GetId());
      // A suffix such as " (Local)" loses its brackets and then its leading space, leaving
      // "Local".
      marker.Remove('(');
      marker.Remove(')');
      return Trimmed(marker);
    }
    case kCodeField: return object_.GetCode();
    case kNameField: return object_.GetName(true);
    case kRateField: return FormatGroupedNumber(object_.GetRate(), kRateDecimals, 0);
    case kSymbolField: return object_.GetSymbol();
    case kDecimalSeparatorField: return object_.GetDecimalSeparator();
    case kDecimalsField: return FormatGroupedNumber(object_.GetDecimals(), 0, 0);
    case kGroupSeparatorField: return object_.GetGroupSeparator();
    case kGroupSizeField: return FormatGroupedNumber(object_.GetGroupSize(), 0, 0);
    // The stored value counts from 0 and list items from 1, so value 0 shows item 1. The negative
    // style works the same way.
    case kSymbolPositionField: return GetIndString(kSymbolPositions, static_cast<std::int16_t>(object_.GetSymbolAfter() + 1));
    case kNegativeStyleField: return GetIndString(kNegativeStyles, static_cast<std::int16_t>(object_.GetNegativeStyle() + 1));
    case kSamplePositiveField:
    case kSampleNegativeField: {
      if (!stored) return {};
      // Both samples come from one number kept as text in the string list, so they differ only in
      // sign.
      const double sample = std::strtod(GetIndString(kTexts, kSampleItem).c_str(), nullptr);
      return FormatCurrencyAmount(id == kSamplePositiveField ? sample : -sample, object_.GetDecimals(), object_.GetId());
    }
    case kForeignDescriptionField: return foreign ? Described(kForeignDescriptionItem, object_) : sys::CString();
    case kLocalDescriptionField:
      return foreign ? Described(kLocalDescriptionItem, *GetLocalCurrencyObject()) : sys::CString();
    case kUnitValueField: return foreign ? FormatAmount(object_.ApplyRate(1.0), 0) : sys::CString();
    case kInverseRateField: {
      if (!foreign) return {};
      const double rate = object_.GetRate();
      // A rate of 1.25 shows 0.8. GetRate gives 0 for a record that cannot be used, and the test
      // keeps that from being a division by zero.
      return FormatGroupedNumber(rate == 0 ? 0 : 1.0 / rate, kRateDecimals, 0);
    }
    default: return {};
  }
}

std::int32_t CurrencyWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is left out, because its current text is the typed one and not yet
    // what FieldText returns.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    gdi::RECT rect = field.rect;
    // Fields without a fill are erased first, or new text would be drawn over the old.
    if ((field.flags & kFieldFilled) == 0) EraseRect(&rect);
    if (SlotOfZoomField(field.id) >= 0) {
      // A disabled arrow is erased but not drawn, so an arrow on screen means there is an account
      // to open.
      if ((field.flags & kFieldEnabled) != 0) {
        DrawZoomArrow(CurrentPortDC(), (rect.left + rect.right) / 2 - 2, (rect.top + rect.bottom) / 2);
      }
      continue;
    }
    rect.left += 3;
    rect.right -= 3;
    const bool right = field.id == kRateField || field.id == kInverseRateField ||
                       field.id == kSamplePositiveField || field.id == kSampleNegativeField;
    DrawTextJustified(FieldText(field.id).c_str(), right ? kJustifyRight : 0, &rect);
  }
  return 1;
}

std::int32_t CurrencyWindow::OnFieldEditBegin(sys::CString& text) {
  const std::int32_t id = EditFieldId();
  text = FieldText(id);
  const std::int32_t slot = CurrencyWindowSlotOfField(id);
  if (slot >= 0) {
    std::int32_t unused = 0;
    AccountField_Handle(1, object_.GetSlotLinkedAccount(slot), -1, &unused, "", false, true);
    // The account handler leaves its starting text in EditString, which replaces the one from
    // FieldText. Returning here also skips the key filters meant for plain fields.
    text = EditString;
    return WindowController::OnFieldEditBegin(text);
  }
  switch (id) {
    case kCodeField: AllowUpperCaseTextKeys(3); break;
    case kNameField: AllowTextKeys(kNameKeys); break;
    case kRateField: AllowNumberKeys(kRateKeys, kRateDecimals, false); break;
    case kSymbolField: AllowNonDigitTextKeys(4); break;
    case kDecimalSeparatorField: AllowTextKeys(1); break;
    case kGroupSeparatorField: AllowNonDigitTextKeys(1); break;
    case kGroupSizeField: AllowDigitKeysOnly(); break;
    default: AllowTextKeys(0); break;
  }
  return WindowController::OnFieldEditBegin(text);
}

// An unchanged text is normally not stored, with two exceptions: account fields always go through
// the account handler, and the code of a new currency is always stored. A code filled in by
// OnOpenWithRecord equals FieldText already, so without the second exception leaving the field
// would make no record.
std::int32_t CurrencyWindow::OnFieldEditEnd(std::int32_t failed) {
  const std::int32_t id = EditFieldId();
  const bool newCode = id == kCodeField && object_.GetId() == 0;
  if (failed == 0 && ProgramFailureFlag == 0 &&
      (FieldText(id) != EditString || CurrencyWindowSlotOfField(id) >= 0 || newCode)) {
    if (!StoreField(id, EditString)) failed = 1;
  }
  const std::int32_t r = WindowController::OnFieldEditEnd(failed);
  // The whole window is repainted because other fields derive from the one just left, such as the
  // samples and the inverse rate. The slot is fetched again after the base call and may be null.
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return r;
}

// Reports the object's error before clearing it, then sets the failure flag that keeps the edit
// from counting as done. It always returns false, so callers can return its result directly.
bool CurrencyWindow::Refuse() {
  object_.ReportRecordError(0);
  object_.ClearError();
  ProgramFailureFlag = 1;
  return false;
}

bool CurrencyWindow::StoreField(std::int32_t id, const sys::CString& typed) {
  const sys::CString text = Trimmed(typed);
  const std::int32_t slot = CurrencyWindowSlotOfField(id);
  if (slot >= 0) return StoreAccount(slot, typed);
  if (id == kCodeField) {
    const bool stored = object_.GetId() != 0;
    // Leaving the code empty on a blank currency is no error; no record is made.
    if (text.IsEmpty() && !stored) return true;
    // The code must be set before Create, which writes the pending values into the new record.
    // SetRecordId then loads that record and makes the other fields usable.
    if (!object_.SetCode(text.c_str())) return Refuse();
    if (!stored) {
      const std::int32_t made = object_.Create();
      if (made == 0) return Refuse();
      SetRecordId(made);
    }
    ApplyStates();
    return true;
  }
  if (object_.GetId() == 0 || !IsFieldUsableNow(id)) return false;
  bool done = false;
  switch (id) {
    case kNameField:
      if (text.IsEmpty()) {
        object_.SetError(currency_error::kEmptyName);
        return Refuse();
      }
      done = object_.SetName(text.c_str());
      break;
    // The text is read to six decimals; SetRate judges the range, so 0 or 1,000,000 is refused
    // with error 19.
    case kRateField: done = object_.SetRate(ParseDouble(text.c_str(), kRateDecimals)); break;
    case kSymbolField: done = object_.SetSymbol(text.c_str()); break;
    // The separators take the text as typed, since trimming would turn a space used as separator
    // into an empty text.
    case kDecimalSeparatorField: done = object_.SetDecimalSeparator(typed.c_str()); break;
    case kGroupSeparatorField: done = object_.SetGroupSeparator(typed.c_str()); break;
    case kGroupSizeField: done = object_.SetGroupSize(std::atoi(text.c_str())); break;
    default: return false;
  }
  if (!done) return Refuse();
  // The cache is emptied before the states are applied, so that the samples are not drawn from the
  // old format.
  FlushCurrencyCache();
  ApplyStates();
  return true;
}

bool CurrencyWindow::StoreAccount(std::int32_t slot, const sys::CString& typed) {
  const std::int32_t current = object_.GetSlotLinkedAccount(slot);
  // Starting from the current account means that a handler which leaves chosen alone causes no
  // write.
  std::int32_t chosen = current;
  EditString = typed;
  AccountField_Handle(0, current, -1, &chosen, "", false, true);
  if (ProgramFailureFlag != 0) return false;
  // The local currency may not have a switched-on slot emptied; a foreign currency gets past this
  // test and leaves the decision to SetLinkedAccount.
  if (chosen == 0 && object_.IsLocal() && object_.GetLinkedAccountFlag(slot) != 0) {
    object_.SetError(currency_error::kAccountMissing);
    return Refuse();
  }
  // A refusal the account checks have not shown yet (an account in another
  // currency) is shown here, so the choice is not dropped in silence.
  if (chosen != current && !object_.SetLinkedAccount(slot, chosen)) {
    object_.ReportRecordError(0);
    EditString = current != 0 ? Account_GetDisplayName(current) : sys::CString();
    ProgramFailureFlag = 1;
    return false;
  }
  // Whatever the user typed to find the account is replaced by its display name.
  EditString = chosen != 0 ? Account_GetDisplayName(chosen) : sys::CString();
  FlushCurrencyCache();
  // Only this slot's arrow can have changed, so a full ApplyStates is not needed.
  ShowZoomArrow(slot);
  return true;
}

void CurrencyWindow::ShowZoomArrow(std::int32_t slot) {
  const std::int32_t zoom = CurrencyWindowAccountField(slot) + (kZoomColumn - kAccountColumn) * 10;
  const std::int32_t index = FindFieldIndexById(zoom, CurrentWindow);
  const AppWindowSlot* window = CurrentSlot();
  if (index < 0 || window == nullptr) return;
  SetFieldState(index, window->fields[index].value, IsFieldUsableNow(zoom) ? 1 : 0, 1, CurrentWindow);
}

bool CurrencyWindow::ToggleSlot(std::int32_t slot) {
  if (object_.GetId() == 0 || !HasCheckBox(slot)) return false;
  const bool on = object_.GetLinkedAccountFlag(slot) == 0;
  if (!object_.SetLinkedAccountFlag(slot, on)) return Refuse();
  FlushCurrencyCache();
  ApplyStates();
  // This must follow ApplyStates, which enables the account field that the new flag has made
  // usable.
  if (on) BeginEditField(CurrencyWindowAccountField(slot));
  return true;
}

bool CurrencyWindow::ChoosePopupItem(std::int32_t id, std::int32_t item) {
  if (object_.GetId() == 0) return false;
  // The item is stored as it stands, counting from 0; FieldText adds 1 when it looks up the text.
  // Any id other than the symbol position is taken as the negative style.
  const bool done = id == kSymbolPositionField ? object_.SetSymbolAfter(item) : object_.SetNegativeStyle(item);
  if (!done) return Refuse();
  FlushCurrencyCache();
  ApplyStates();
  return true;
}

std::int32_t CurrencyWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if ((id == kSymbolPositionField || id == kNegativeStyleField) && IsFieldUsableNow(id)) {
    const std::int32_t current = id == kSymbolPositionField ? object_.GetSymbolAfter() : object_.GetNegativeStyle();
    const std::int32_t chosen =
        PopupFieldSelectAt(fieldIndex, id == kSymbolPositionField ? kSymbolPositions : kNegativeStyles, current);
    // Choosing the value already set writes nothing.
    if (chosen != current) ChoosePopupItem(id, chosen);
    return 1;
  }
  // A zoom arrow opens the slot's account.
  const std::int32_t zoomed = SlotOfZoomField(id);
  if (zoomed >= 0) {
    // The commit comes before the account is read, so an account just typed into the slot is the
    // one that opens. If the commit fails, nothing opens.
    CommitCurrentField(0);
    const std::int32_t account = object_.GetSlotLinkedAccount(zoomed);
    if (ProgramFailureFlag == 0 && account != 0) PostRegistryCommand(kAccountWindowKind, account);
    return 1;
  }
  // A click on a usable account field opens the account list for it.
  const bool accountField = CurrencyWindowSlotOfField(id) >= 0 && ColumnOfField(id) == kAccountColumn;
  const std::int32_t hit = WindowController::OnFieldHit(fieldIndex);
  // The base class may refuse to enter the field, for instance when the previous one could not be
  // committed, so the list is requested only if this field is really being edited. It is posted to
  // the queue and not opened from inside the click.
  if (accountField && ProgramFailureFlag == 0 && EditFieldId() == id) {
    PostAppEvent(kMenuCommandQueue, kDisplayListCommand, kDisplayListItem);
  }
  return hit;
}

// Calls the base class's hit directly, so entering an account field this way starts the edit
// without the account list that a click brings up. A result of 0 means the field was not handled
// here.
std::int32_t CurrencyWindow::OnEnterField(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (CurrencyWindowSlotOfField(id) < 0 || ColumnOfField(id) != kAccountColumn) return 0;
  WindowController::OnFieldHit(fieldIndex);
  return 1;
}

std::int32_t CurrencyWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  if (CurrencyWindowSlotOfField(EditFieldId()) < 0) return 0;
  // The choice is taken first and may change text, which the base class then receives.
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t CurrencyWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id == kDetailsPage || id == kSalesPage || id == kPurchasesPage) {
    // After a refused page change the clicked radio button is marked, so the mark goes back to the
    // page still shown.
    if (!SelectPage(id)) SelectRadio(page_);
    return 1;
  }
  if (id == kLeadingZeroBox) {
    if (object_.GetId() != 0 && !object_.SetLeadingZero(object_.GetLeadingZero() == 0 ? 1 : 0)) Refuse();
    FlushCurrencyCache();
    ApplyStates();
    return 1;
  }
  const std::int32_t slot = SlotOfCheckBox(id);
  if (slot >= 0) {
    ToggleSlot(slot);
    return 1;
  }
  if (id == kNewButtonId) {
    // A new currency is begun only after the current field has been stored and the shown currency
    // has passed its checks.
    if (CommitCurrentField(1) != 0 && Validate() != 0) {
      SetRecordId(0);
      SelectPage(kDetailsPage);
      BeginEditField(kCodeField);
    }
    return 1;
  }
  return WindowController::OnItemHit(control);
}

bool CurrencyWindow::DeleteShown() {
  if (object_.GetId() == 0) return false;
  CommitCurrentField(0);
  // The outcome of the last edit no longer matters for a currency about to be deleted, so its
  // failure must not linger.
  ProgramFailureFlag = 0;
  // A currency that is local or in use stays on screen with the reason shown; only a successful
  // deletion moves the window to a blank one.
  if (!object_.Delete()) return Refuse();
  FlushCurrencyCache();
  SetRecordId(0);
  SelectPage(kDetailsPage);
  BeginEditField(kCodeField);
  return true;
}

std::int32_t CurrencyWindow::Revert() { return DeleteShown() ? 1 : 0; }

// The Edit menu's erase item deletes the shown currency.
std::int32_t CurrencyWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(object_.GetId() != 0, kTexts, kDeleteItem, text);
}

void RegisterCurrencyWindowClass() {
  // Windows made by the factory below are constructed as holding exclusive access, and so each of
  // them ends it when destroyed.
  SetExclusiveAccessProcs(BeginExclusiveAccess, EndExclusiveAccess);
  RegisterControllerClass(CurrencyWindow::kKind,
                          [](std::int32_t) -> WindowController* { return new CurrencyWindow(true); });
}
