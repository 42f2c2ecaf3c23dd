// The historical sales and purchases windows (historical_list_window.h).
#include "trade/historical_list_window.h"

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/change_rules.h"
#include "objects/currency_fields.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/linked_accounts.h"
#include "objects/list_window_controller.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_currency.h"
#include "objects/window_messages.h"
#include "trade/historical_documents.h"
#include "trade/payment_application.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Runs the historical sales and purchases windows, two controllers of one class told apart by side
// (0 sales, 1 purchases), over a state kept per side. Rebuild hands mode and card to the list
// settings, builds the side's record list and works out the totals; SetFieldStates then writes the
// record id of each listed row into its cells. Painting and clicks read those ids back, so a
// change of state needs both steps in that order. Opening a card leads from mode 0 to mode 1,
// while opening a document or a new entry only posts a command for another window.
constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAlignField = 153;
constexpr std::int32_t kCardArrow = 105;
constexpr std::int32_t kCurrencyArrow = 108;
// Indexed by the window's mode, as kTotalsField is, so the mode must stay 0 or 1.
constexpr std::int32_t kAccountField[2] = {122, 124};  // by mode
constexpr std::int32_t kTotalsField[2] = {131, 141};   // by mode: total, opening balance, difference
constexpr std::int32_t kCardBalanceField = 144;
constexpr std::int32_t kCurrencyShown = 149;
constexpr std::int32_t kCardBalanceCaption = 146;
constexpr std::int32_t kFirstHeading = 161;  // the headings of cells 2 to 8
constexpr std::int16_t kFirstHeadingItem = 31;
constexpr std::int16_t kCardBalanceItem = 38;
constexpr std::int16_t kCustomerLookup = 173;  // + side: the vendors'
constexpr std::int16_t kNotSetUpItem = 23;     // + side, in the historical texts
constexpr std::int16_t kCardGoneItem = 25;     // + side
constexpr std::int32_t kSalesKind = 26;
constexpr std::uint32_t kSetupBase = 0x2;
// NewDocument wants the base bit and the side's own bit together: 0x2 and 0x8 for sales, 0x2 and
// 0x20 for purchases.
constexpr std::uint32_t kSetupSide[2] = {0x8, 0x20};
constexpr std::int32_t kReceivablesRole = 6;
constexpr std::int32_t kPayablesRole = 12;

// The order carries meaning. ColumnOf yields these numbers from a cell id, CellOfMode splits them
// at kCellCardBalance and kCellNumber, and the headings' fields and texts are counted from
// kCellName. A cell added or moved must keep all of these in step, and kHistoricalListColumns too.
enum HistoricalCell : std::int32_t {
  kCellArrow = 0,
  kCellRow = 1,
  kCellName = 2,
  kCellCardId = 3,
  kCellCardBalance = 4,
  kCellNumber = 5,
  kCellDate = 6,
  kCellMemo = 7,
  kCellDue = 8,
};

// Static and separate from the controllers, so other code can read a side's state through
// Historical_SideState without a window being open.
HistoricalSideState sideStates[2];

std::int16_t ListOf(std::int32_t side) { return static_cast<std::int16_t>(kHistoricalSalesList + side); }

// Makes the controller at first use and keeps it in the slot of its kind. The cast holds only as
// long as nothing but a HistoricalListWindow is put in that slot.
HistoricalListWindow* Controller(std::int32_t side) {
  WindowController** slot = KindControllerSlot(kHistoricalSalesListKind + side);
  if (*slot == nullptr) *slot = new HistoricalListWindow(side);
  return static_cast<HistoricalListWindow*>(*slot);
}

bool MultiCurrency() { return GetPreferenceFlag(kPrefMultiCurrency) != 0; }

// The local currency is turned into 0, the form the side state uses, so a card kept in it matches
// a window at its default.
std::int32_t CurrencyOfCard(std::int32_t card) {
  const std::int32_t own = GetCardCurrency(card);
  return IsLocalCurrency(own) ? 0 : own;
}

sys::CString Money(double x) { return FormatCurrency(x, 2, 1); }

// Counts from the first cell, nine to a row. With cells from 4001, id 4025 is offset 24, which
// leaves 6, the date cell of row 2. Only meaningful for ids from kGridFirstCellId on.
std::int32_t ColumnOf(std::int32_t cellId) { return (cellId - kGridFirstCellId) % kHistoricalListColumns; }

// The arrow and the row span belong to both modes. Beyond them mode 0 has cells 2 to 4 and mode 1
// cells 5 to 8, which share the same rows, so just one set may be live at a time.
bool CellOfMode(std::int32_t column, std::int32_t mode) {
  if (column == kCellArrow || column == kCellRow) return true;
  return mode == 0 ? column <= kCellCardBalance : column >= kCellNumber;
}

// The open arrow of a row, grey when the document may no longer change.
void DrawOpenArrow(const gdi::RECT& rect, bool changeable) {
  gdi::HDC dc = CurrentPortDC();
  if (dc == nullptr) return;
  gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, changeable ? win::RGB(0, 0, 0) : win::RGB(128, 128, 128));
  gdi::HGDIOBJ old = gdi::SelectObject(dc, pen);
  DrawZoomArrow(dc, (rect.left + rect.right) / 2 - 2, (rect.top + rect.bottom) / 2);
  // The old pen goes back first, since GDI does not delete an object still selected into a device
  // context.
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(pen);
}

}  // namespace

// Any side other than 1 gives the sales state, so the index stays within the array.
HistoricalSideState& Historical_SideState(std::int32_t side) { return sideStates[side == 1 ? 1 : 0]; }

HistoricalListWindow::HistoricalListWindow(std::int32_t side)
    : WindowController(kHistoricalSalesListKind + side, kHistoricalListCardField, kHistoricalListCurrencyField),
      side_(side) {}

std::int32_t HistoricalListWindow::OnOpen() {
  const std::int32_t kind = kHistoricalSalesListKind + side_;
  // Asked before the open call, after which the kind would count as open in any case. A window
  // that was already open keeps its mode, card and selection.
  const bool wasOpen = IsKindOpen(kind);
  OpenControllerWindow(kind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (wasOpen) return 1;
  HistoricalSideState& s = State();
  s.selected = 0;
  s.currency = 0;
  s.card = 0;
  s.mode = 0;
  AlignControlToField(kGrid, kAlignField);
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  SetItemCheck(kHistoricalListAllCards, 1);
  SetItemCheck(kHistoricalListOneCard, 0);
  // The list must exist before the fields are set, because the row count and the cell values come
  // from it.
  Rebuild();
  SetFieldStates(false);
  return 1;
}

// Clears what was chosen and frees the side's record list before the base class closes the window.
// The selection is left as it is; OnOpen resets it.
std::int32_t HistoricalListWindow::OnClose() {
  HistoricalSideState& s = State();
  s.mode = 0;
  s.currency = 0;
  s.card = 0;
  FreeRecordList(ListOf(side_));
  return WindowController::OnClose();
}

std::int32_t HistoricalListWindow::RowCount() const { return RecordListCount(ListOf(side_)); }

// The list builder takes only a list number, so mode, card and cards go in through the shared
// settings and must be written before the build. The old list is freed first. Neither the fields
// nor the screen change here; callers follow with SetFieldStates.
void HistoricalListWindow::Rebuild() {
  const HistoricalSideState& s = State();
  DocumentListSettings& settings = DocumentListSettingsNow();
  settings.historicalMode[side_] = s.mode;
  settings.historicalCard[side_] = s.card;
  // Just mode 0 lists cards, those of the window's currency; in mode 1 the vector is emptied so
  // that no cards of an earlier build linger.
  settings.historicalCards[side_] =
      s.mode == 0 ? Historical_CardsOfCurrency(side_, s.currency) : std::vector<std::int32_t>{};
  FreeRecordList(ListOf(side_));
  BuildRecordList(ListOf(side_));
  // Taken over the currency's cards in both modes, so mode 1 still compares the whole side with
  // the linked account, not the one card.
  totals_ = Historical_CardTotals(side_, s.currency);
}

// The card field always takes a card; the currency only in mode 0 with
// several currencies; the rows of the mode's cells.
void HistoricalListWindow::SetFieldStates(bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const HistoricalSideState& s = State();
  const bool currencyOpen = s.mode == 0 && MultiCurrency();
  const std::int32_t count = RowCount();
  SetControlData(kGrid, count);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id >= kGridFirstCellId) {
      const std::int32_t row = ListRowOfCell(kGrid, kHistoricalListColumns, id);
      // A cell is live when its row exists and its column belongs to the mode. With 3 rows in mode
      // 0, the date cell of row 1 gets value 0 and state 0, as do all cells of row 3 and beyond.
      const bool listed = row >= 0 && row < count && CellOfMode(ColumnOf(id), s.mode);
      // The block is indexed only for a listed cell; other rows would read outside the list.
      const std::int32_t value = listed ? RecordListBlock(ListOf(side_))[row] : 0;
      SetFieldState(i, value, listed ? 1 : 0, 0, CurrentWindow);
      continue;
    }
    switch (id) {
      case kHistoricalListCardField:
      case kCardArrow: SetFieldState(i, s.card, 1, 0, CurrentWindow); break;
      case kHistoricalListCurrencyField:
      case kCurrencyArrow: SetFieldState(i, s.currency, currencyOpen ? 1 : 0, 0, CurrentWindow); break;
      default: break;
    }
  }
  if (redraw) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// Sets the radios and rebuilds even when the mode stays the same, which ChooseCard relies on to
// replace one card's documents with another's. Going back to mode 0 drops the card but keeps the
// currency, so the cards listed are those of the last card's currency.
void HistoricalListWindow::SetMode(std::int32_t mode) {
  HistoricalSideState& s = State();
  SetItemCheck(kHistoricalListAllCards, mode == 0 ? 1 : 0);
  SetItemCheck(kHistoricalListOneCard, mode == 1 ? 1 : 0);
  if (mode != s.mode) {
    if (mode == 0) s.card = 0;
    s.mode = mode;
    s.selected = 0;
  }
  Rebuild();
  SetFieldStates(true);
}

// Without several currencies the state's currency is left untouched.
void HistoricalListWindow::TakeCardCurrency(std::int32_t card) {
  if (MultiCurrency()) State().currency = CurrencyOfCard(card);
}

// The state is filled before SetMode, which builds the rows from it. The selection is cleared here
// because SetMode does so only on a change of mode, and an id from the former card's list would
// otherwise remain.
void HistoricalListWindow::ChooseCard(std::int32_t card) {
  HistoricalSideState& s = State();
  s.card = card;
  TakeCardCurrency(card);
  s.selected = 0;
  SetMode(1);
}

std::int32_t HistoricalListWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  // The field handlers hand their text over in this global. Clearing it first keeps text left from
  // another field from showing up here.
  EditString = sys::CString();
  std::int32_t out = 0;
  if (slot->editFieldId == kHistoricalListCardField) {
    CardField_HandleNoNew(1, State().card, static_cast<std::int16_t>(kCustomerLookup + side_), &out);
  } else if (slot->editFieldId == kHistoricalListCurrencyField) {
    CurrencyField_Handle(1, State().currency);
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

// A card typed shows its documents; a currency typed lists its cards.
std::int32_t HistoricalListWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  HistoricalSideState& s = State();
  if (failed == 0 && ProgramFailureFlag == 0) {
    if (slot->editFieldId == kHistoricalListCardField) {
      std::int32_t out = 0;
      CardField_HandleNoNew(0, s.card, static_cast<std::int16_t>(kCustomerLookup + side_), &out);
      // An emptied field (0) or the card already shown changes nothing; any other card switches to
      // its documents.
      if (ProgramFailureFlag == 0 && out != 0 && (out != s.card || s.mode != 1)) ChooseCard(out);
    } else if (slot->editFieldId == kHistoricalListCurrencyField) {
      const std::int32_t currency = CurrencyField_Handle(0, s.currency);
      if (ProgramFailureFlag == 0 && currency != s.currency) {
        // Stored as 0 when local, the same form CurrencyOfCard gives.
        s.currency = IsLocalCurrency(currency) ? 0 : currency;
        Rebuild();
        SetFieldStates(true);
      }
    }
  }
  // Reached after a failed edit too, so the base class can finish the edit in either case.
  return WindowController::OnFieldEditEnd(failed);
}

// A query is answered with 1 before the edit field is looked at. A real hand-over is taken only
// while the card or currency field is being edited, and the choice is taken over before the base
// class sees the text.
std::int32_t HistoricalListWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (slot->editFieldId != kHistoricalListCardField && slot->editFieldId != kHistoricalListCurrencyField) return 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

sys::CString HistoricalListWindow::FieldText(std::int32_t fieldId) {
  const HistoricalSideState& s = State();
  const std::int32_t mode = s.mode;
  const std::int32_t account = GetLinkedAccount(side_ == 1 ? kPayablesRole : kReceivablesRole, s.currency);
  if (fieldId == kHistoricalListCardField) return s.card != 0 ? Card_GetDisplayNameOrId(s.card) : sys::CString();
  if (fieldId == kHistoricalListCurrencyField || fieldId == kCurrencyShown) return GetCurrencyText(s.currency, true);
  if (fieldId == kAccountField[mode]) return account != 0 ? Account_GetName(account) : sys::CString();
  // Three fields in a row map to the three totals of the current mode: in mode 1 field 142 is 142
  // - 141 = 1, the opening balance. The other mode's fields fall through and stay empty.
  if (fieldId >= kTotalsField[mode] && fieldId < kTotalsField[mode] + 3) {
    const double shown[] = {totals_.documents, totals_.openingBalance, totals_.difference};
    return Money(shown[fieldId - kTotalsField[mode]]);
  }
  if (fieldId >= kFirstHeading && fieldId <= kFirstHeading + kCellDue - kCellName) {
    // Field 165 gives column 165 - 161 + 2 = 6, the date, with text item 31 + 6 - 2 = 35. In mode
    // 0 it stays empty, since that column belongs to mode 1.
    const std::int32_t column = fieldId - kFirstHeading + kCellName;
    if (!CellOfMode(column, mode)) return {};
    return GetIndString(kHistoricalTexts, static_cast<std::int16_t>(kFirstHeadingItem + column - kCellName));
  }
  if (fieldId == kCardBalanceCaption && mode == 1 && s.card != 0) return GetIndString(kHistoricalTexts, kCardBalanceItem);
  if (fieldId == kCardBalanceField && mode == 1 && s.card != 0) {
    // The sign is turned by side, so that what is owed to a vendor reads as a positive amount.
    return Money(NegateIf(side_, Historical_CardBalance(s.card)));
  }
  return {};
}

// The id in the list is a card in mode 0 and a document in mode 1, so the mode decides how it is
// read. A row outside the list or a document that is not found gives empty text.
sys::CString HistoricalListWindow::CellText(std::int32_t cellId) const {
  const std::int32_t row = ListRowOfCell(kGrid, kHistoricalListColumns, cellId);
  if (row < 0 || row >= RowCount()) return {};
  const std::int32_t id = RecordListBlock(ListOf(side_))[row];
  const std::int32_t column = ColumnOf(cellId);
  if (State().mode == 0) {
    switch (column) {
      case kCellName: return Card_GetName(id);
      case kCellCardId: return Card_GetCardId(id);
      case kCellCardBalance: return Money(NegateIf(side_, Historical_CardBalance(id)));
      default: return {};
    }
  }
  const PaymentDocument d = PaymentDocument_Read(id);
  if (!d.found) return {};
  switch (column) {
    case kCellNumber: return Document_GetNumber(id).c_str();
    case kCellDate: return FormatDate(d.date, 0);
    case kCellMemo: {
      const std::uint8_t* r = UseRecord(kRecordTypeDocument, id);
      // The memo lives in a text record of its own. Its id is copied out before the document is
      // released, and 0 means there is none.
      const std::int32_t texts = r != nullptr ? GetField<std::int32_t>(r, sale::kTextRecord) : 0;
      if (r != nullptr) ReleaseRecord(kRecordTypeDocument, id);
      return texts != 0 ? GetType27Text(2, texts) : sys::CString();
    }
    case kCellDue: return Money(NegateIf(side_, d.balance));
    default: return {};
  }
}

std::int32_t HistoricalListWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  const HistoricalSideState& s = State();
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field being edited is left out, since its text is still being typed and may differ from
    // the state.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    gdi::RECT rect = field.rect;
    if (field.id < kGridFirstCellId) {
      const sys::CString text = FieldText(field.id);
      if (text.IsEmpty()) continue;
      // One range, 131 to 144, takes in the totals of both modes and the card's balance.
      const bool amount = field.id >= kTotalsField[0] && field.id <= kCardBalanceField;
      rect.left += 3;
      rect.right -= 3;
      DrawTextJustified(text.c_str(), amount ? 2 : 0, &rect);
      continue;
    }
    // Cells of empty rows and of the other mode were given state 0 by SetFieldStates and are
    // passed over here.
    if ((field.flags & kFieldEnabled) == 0) continue;
    const std::int32_t column = ColumnOf(field.id);
    if (column == kCellRow) {
      // Compared by record id, not by row number, so the highlight stays with its card or document
      // when a rebuild moves it.
      if (field.value == s.selected && s.selected != 0) gdi::InvertRect(CurrentPortDC(), &rect);
      continue;
    }
    if (column == kCellArrow) {
      // A card can always be opened to its documents, so only documents are asked whether they may
      // change.
      const bool changeable = s.mode == 0 || IsTransactionChangeable(kRecordTypeDocument, field.value) != 0;
      DrawOpenArrow(rect, changeable);
      continue;
    }
    rect.left += 3;
    rect.right -= 3;
    const bool amount = column == kCellCardBalance || column == kCellDue;
    DrawTextJustified(CellText(field.id).c_str(), amount ? 2 : 0, &rect);
  }
  return 1;
}

// Refills the cells from the list as it stands, with no rebuild and no redraw; the row count
// passed in is not used.
std::int32_t HistoricalListWindow::LoadList(std::int32_t) {
  SetFieldStates(false);
  return 1;
}

// Another window changed the cards or documents: the rows are built again.
std::int32_t HistoricalListWindow::RefreshList(std::int32_t) {
  Rebuild();
  SetFieldStates(true);
  return 1;
}

// A card erased or made another kind meanwhile closes the window; a card
// whose currency changed takes the window to that currency; the rows are
// built again.
std::int32_t HistoricalListWindow::OnRefresh() {
  HistoricalSideState& s = State();
  // Falls back to the local currency when several currencies are no longer kept or the currency's
  // record is gone. This comes before the card is looked at, whose own currency then takes
  // precedence.
  if (s.currency != 0 && (!MultiCurrency() || GetKey(kRecordTypeCurrency, s.currency) == 0)) s.currency = 0;
  if (s.card != 0) {
    if (!Historical_IsCardOfSide(s.card, side_)) {
      ShowOptionalListMessage(kHistoricalTexts, static_cast<std::int16_t>(kCardGoneItem + side_),
                              kHistoricalSalesListKind + side_, 1);
      return 1;
    }
    if (MultiCurrency()) s.currency = CurrencyOfCard(s.card);
  }
  // The cards and documents may have changed too (an entry window recorded
  // one): the rows are built again.
  Rebuild();
  SetFieldStates(true);
  return 1;
}

// Keeps the record id of the row, not its number, and redraws so the highlight moves. The range
// check also turns away cells that lie in no row.
bool HistoricalListWindow::SelectRow(std::int32_t row) {
  if (row < 0 || row >= RowCount()) return false;
  State().selected = RecordListBlock(ListOf(side_))[row];
  SetFieldStates(true);
  return true;
}

// In mode 0 the row's card is opened within this window. In mode 1 the document's id is posted to
// the window kind noted in its record, so that window opens later, from the queue.
bool HistoricalListWindow::OpenSelected() {
  HistoricalSideState& s = State();
  if (s.selected == 0) return false;
  if (s.mode == 0) {
    ChooseCard(s.selected);
    return true;
  }
  const std::uint8_t* r = UseRecord(kRecordTypeDocument, s.selected);
  if (r == nullptr) return false;
  const std::int32_t owner = GetField<std::int16_t>(r, sale::kSourceKind);
  ReleaseRecord(kRecordTypeDocument, s.selected);
  // A document without a positive source kind goes to 26 + side: 26 for a sale, 27 for a purchase.
  PostRegistryCommand(owner > 0 ? owner : kSalesKind + side_, s.selected);
  return true;
}

bool HistoricalListWindow::NewDocument() {
  // A card or currency still being typed must reach the state first, as both are handed to the
  // entry window below; a refused entry stops here.
  if (CommitCurrentField(1) == 0) return false;
  std::uint32_t word = 0;
  GetCompanyFlagWord3(&word);
  if ((word & kSetupBase) == 0 || (word & kSetupSide[side_]) == 0) {
    ShowWindowMessage(kHistoricalTexts, static_cast<std::int16_t>(kNotSetUpItem + side_),
                      kHistoricalSalesListKind + side_);
    // Cleared so that the refusal does not carry on as a failure into whatever runs next.
    ProgramFailureFlag = 0;
    return false;
  }
  const HistoricalSideState& s = State();
  // Worked out afresh instead of read from totals_, which dates from the last rebuild.
  const std::int16_t alert = Historical_TotalsAlert(side_, Historical_Totals(side_, s.currency).difference);
  // The alert only informs: the entry window opens after it unless showing it failed.
  if (alert != 0) AlertKind0(alert);
  if (ProgramFailureFlag != 0) return false;
  // Stored before the post, since the window opens later and has no other way to get the card and
  // currency from this call. In mode 0 the card is 0.
  Historical_HandOver(side_) = HistoricalHandOver{s.card, s.currency};
  PostOpenWindowOfKind(kHistoricalSaleKind + side_);
  return true;
}

std::int32_t HistoricalListWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const FieldEntry& field = slot->fields[fieldIndex];
  // The arrow leads to mode 1 from either mode, then puts the card field in edit before asking for
  // its list. An entry that cannot be committed keeps the window as it is.
  if (field.id == kCardArrow) {
    if (CommitCurrentField(1) == 0) return 1;
    if (State().mode != 1) SetMode(1);
    BeginEditField(kHistoricalListCardField);
    RequestEditField();
    return 1;
  }
  if (field.id < kGridFirstCellId) return WindowController::OnFieldHit(fieldIndex);
  const std::int32_t row = ListRowOfCell(kGrid, kHistoricalListColumns, field.id);
  if (!SelectRow(row)) return 1;
  // The row is selected first because OpenSelected works from the state. The arrow opens at one
  // click; elsewhere in the row it takes a second click on the same field.
  if (ColumnOf(field.id) == kCellArrow || IsSecondClickOnField(field.id) != 0) OpenSelected();
  return 1;
}

std::int32_t HistoricalListWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kHistoricalListAllCards:
    case kHistoricalListOneCard: {
      // Radios 3 and 4 become modes 0 and 1, so their ids must stay consecutive and in this order.
      const std::int32_t mode = GetControlId(control) - kHistoricalListAllCards;
      if (mode == State().mode) return 1;
      // Switching is not held up by a bad entry: the result is ignored and the failure cleared.
      // Should the commit itself choose a card and so change the mode, SetMode still brings the
      // radio's mode after it.
      CommitCurrentField(0);
      ProgramFailureFlag = 0;
      SetMode(mode);
      if (mode == 1) {
        BeginEditField(kHistoricalListCardField);
      } else if (MultiCurrency()) {
        // Without several currencies mode 0 has no currency to type, so no field is put in edit.
        BeginEditField(kHistoricalListCurrencyField);
      }
      return 1;
    }
    case kHistoricalListNew: NewDocument(); return 1;
    case kHistoricalListOpen: OpenSelected(); return 1;
    // Posted, so the window closes from the queue and not while its own button is still being
    // handled.
    case kHistoricalListClose: PostAppEvent(kCloseKindQueue, kHistoricalSalesListKind + side_); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

// Ties each kind to its side: 6 opens side 0 and 7 side 1. The controllers are not made here but
// at the first opening.
void RegisterHistoricalListWindows() {
  RegisterKindProc(16, kHistoricalSalesListKind, [](std::int32_t) { Controller(0)->OnOpen(); });
  RegisterKindProc(16, kHistoricalSalesListKind + 1, [](std::int32_t) { Controller(1)->OnOpen(); });
}
