// The sales and purchases registers (see register_window.h).
#include "trade/register_window.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_windows.h"
#include "objects/change_rules.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/list_window_controller.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_currency.h"
#include "trade/payment_application.h"
#include "trade/register_actions.h"
#include "trade/sale_templates.h"
#include "win/caret.h"
#include "win/controls.h"
#include "win/painting.h"
#include "win/rects.h"
#include "windows/control_drawing.h"
#include "windows/window_decorations.h"
#include "windows/event_queues.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/field_key_filters.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/menu_bar.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAlignField = 11;
// Heading fields run from 101, over column 1, to 107, over column 7, so FieldText gets the column
// as the field id less 100: field 105 stands over column 5, the amounts. Column 3 has no heading
// text, because HeadingOf answers 0 for it.
constexpr std::int32_t kFirstHeading = 101;  // + the column of cells 1 to 7
constexpr std::int32_t kTotalCaption = 110;
constexpr std::int32_t kSearchCaption = 111;
constexpr std::int32_t kCreditsTab = 4;
constexpr std::int16_t kStatusTexts = 534;   // + side
constexpr std::int16_t kFilterTexts = 2801;  // + side
constexpr std::int16_t kCustomerLookup = 173;  // + side: the vendors'
constexpr std::int32_t kSearchLength = 32;
// The column lines of the rows: resource 2800 + tab, 2807 for the
// purchases register's orders tab.
constexpr std::int32_t kColumnLines = 2800;
constexpr std::int32_t kPurchaseOrdersColumnLines = 2807;
// The totals read the listed documents this many at once.
// Rows that can no longer change are drawn in grey.
constexpr gdi::COLORREF kFixedRowColour = 0x808080;
// The File menu's print command, which runs the register's print procedure.
constexpr std::int32_t kFileMenuNumber = 202;
constexpr std::int32_t kPrintItem = 8;

// Texts of the side's list.
constexpr std::int16_t kHeadingDate = 1;
constexpr std::int16_t kHeadingNumber = 2;
constexpr std::int16_t kHeadingCard = 3;
constexpr std::int16_t kHeadingAmount = 4;
constexpr std::int16_t kHeadingDue = 5;
constexpr std::int16_t kHeadingStatus = 6;
constexpr std::int16_t kHeadingPromised = 7;
constexpr std::int16_t kHeadingDueDate = 8;
constexpr std::int16_t kHeadingNextDue = 9;
constexpr std::int16_t kHeadingFrequency = 10;
constexpr std::int16_t kHeadingName = 11;
constexpr std::int16_t kHeadingLastUsed = 12;
constexpr std::int16_t kHeadingType = 13;
constexpr std::int16_t kTotalText = 14;
constexpr std::int16_t kSearchText = 15;
// The stage is added as the record stores it, so the texts from item 16 on must stay in the order
// of the stage numbers.
constexpr std::int16_t kTemplateStage = 16;  // + the stage a template makes
// The tab number is added only on tabs 1 to 3: tab 2 takes item 34, and the other tabs take item
// 32 itself.
constexpr std::int16_t kNewCaption = 32;  // 33 to 35 on tabs 1 to 3
constexpr std::int16_t kEmptyList = 38;
constexpr std::int16_t kNoCredits = 39;
constexpr std::int16_t kNoTemplates = 40;
constexpr std::int16_t kOverdue = 50;

// Columns within one row of the grid, as ColumnOf works them out from a cell's id. The numbers
// must match the window's field layout. The row cell is the one inverted for the selection, and it
// and the arrow are the only cells that take clicks.
enum RegisterCell : std::int32_t {
  kCellArrow = 0,
  kCellDate = 1,
  kCellNumber = 2,
  kCellCard = 4,
  kCellTotal = 5,
  kCellDue = 6,
  kCellStatus = 7,
  kCellRow = 33,
};

std::int16_t ListOf(std::int32_t side) { return static_cast<std::int16_t>(kSalesRegisterList + side); }
std::int16_t TextsOf(std::int32_t side) { return Register_TextList(side); }
// The remainder drops the row and leaves the column within it. This holds only for ids from
// kGridFirstCellId up, so callers sort out the plain fields first.
std::int32_t ColumnOf(std::int32_t cellId) { return (cellId - kGridFirstCellId) % kDocumentRegisterColumns; }

// Makes the side's controller on first use and keeps it in the kind's slot for later calls. The
// cast relies on that slot holding nothing but a RegisterWindow.
RegisterWindow* Controller(std::int32_t side) {
  WindowController** slot = KindControllerSlot(kSalesRegisterKind + side);
  if (*slot == nullptr) *slot = new RegisterWindow(side);
  return static_cast<RegisterWindow*>(*slot);
}

// One state for each side, kept apart from the window and its controller. The tab, filter, dates
// and search text therefore last from one opening of the register to the next.
RegisterSideState sideStates[2];

bool MultiCurrency() { return GetPreferenceFlag(kPrefMultiCurrency) != 0; }

// A sale or purchase shows its second date on the quotes, orders and open
// tabs, its due date on the closed tab, its status on the first tab.
std::int16_t LastColumnHeading(std::int32_t tab) {
  switch (tab) {
    case 0: return kHeadingStatus;
    case 1:
    case 2:
    case 3: return kHeadingPromised;
    case 5: return kHeadingDueDate;
    default: return 0;
  }
}

// The heading and the cells both ask this, so the column is filled or blank as a whole. Tab 0
// shows balances in its rows but has no total of them, which is why ComputeTotals tests tabs 2 to
// 4 by itself.
bool ShowsBalanceDue(std::int32_t tab) { return tab == 0 || (tab >= 2 && tab <= 4); }

// The heading item over a column on the tab (0: none).
std::int16_t HeadingOf(std::int32_t column, std::int32_t tab) {
  // The recurring tab uses the same columns for other things: the number column holds the
  // frequency, the card column the template's name and the balance column the last use. CellText
  // must keep to the same pairing.
  if (tab == kDocumentRegisterRecurringTab) {
    switch (column) {
      case kCellDate: return kHeadingNextDue;
      case kCellNumber: return kHeadingFrequency;
      case kCellCard: return kHeadingName;
      case kCellTotal: return kHeadingAmount;
      case kCellDue: return kHeadingLastUsed;
      case kCellStatus: return kHeadingType;
      default: return 0;
    }
  }
  switch (column) {
    case kCellDate: return kHeadingDate;
    case kCellNumber: return kHeadingNumber;
    case kCellCard: return kHeadingCard;
    case kCellTotal: return kHeadingAmount;
    case kCellDue: return ShowsBalanceDue(tab) ? kHeadingDue : 0;
    case kCellStatus: return LastColumnHeading(tab);
    default: return 0;
  }
}

// A date of the document as text, empty when the record is missing or shorter than a sale, or when
// the day comes to 0. The record is released before the text is made, so nothing may read through
// the pointer after that.
sys::CString DocumentField(std::int32_t id, int offset, bool isDate) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
  if (r == nullptr) return {};
  DayNumber day = 0;
  if (offset == sale::kPaymentCount) {
    // This field holds a number of days, not a date, so it is added to the document's own date to
    // give the due date: day 1000 with 30 in the field gives day 1030. It is tested before isDate
    // because the closed tab passes true for that as well.
    day = GetField<DayNumber>(r, sale::kDate) + GetField<std::int16_t>(r, sale::kPaymentCount);
  } else if (isDate) {
    day = GetField<DayNumber>(r, offset);
  }
  ReleaseRecord(kRecordTypeDocument, id);
  return day != 0 ? FormatDate(day, 0) : sys::CString();
}

// The stage a template makes its transactions in, as the tab names it.
sys::CString TemplateKindText(std::int32_t side, std::int32_t id) {
  const std::uint8_t* r = UseRecord(stpl::kRecordType, id);
  if (r == nullptr) return {};
  // A template record too short to hold the two bytes of a stage counts as an invoice. Reading the
  // field without this test would run past the record's end.
  const bool staged = GetRecordSize(r) >= stpl_doc::kStage + 2;
  const std::int16_t stage = staged ? GetField<std::int16_t>(r, stpl_doc::kStage) : kStageInvoice;
  ReleaseRecord(stpl::kRecordType, id);
  return GetIndString(Register_TextList(side), static_cast<std::int16_t>(kTemplateStage + stage));
}

// Whether a template's next date has passed.
bool TemplateOverdue(std::int32_t id) {
  const std::uint8_t* r = UseRecord(stpl::kRecordType, id);
  if (r == nullptr) return false;
  const DayNumber next = GetField<DayNumber>(r, stpl::kNextDate);
  ReleaseRecord(stpl::kRecordType, id);
  // A template due today is not overdue, and neither is one without a next date, whose 0 would
  // otherwise come before every real day.
  return next != 0 && next < TodayDayNumber;
}

std::int32_t ColumnLinesOf(std::int32_t side, std::int32_t tab) {
  return side == 1 && tab == 2 ? kPurchaseOrdersColumnLines : kColumnLines + tab;
}

// Whether a row is drawn as one that can no longer change: never on the
// quotes and recurring tabs.
bool RowFixed(std::int32_t tab, std::int32_t record) {
  // The tab is tested first because on the recurring tab the record is a template's id, which must
  // not be looked up as a document's.
  if (tab == 1 || tab == kDocumentRegisterRecurringTab) return false;
  return IsTransactionChangeable(kRecordTypeDocument, record) == 0;
}

}  // namespace

std::int16_t Register_TextList(std::int32_t side) { return side == 1 ? 2900 : 2800; }

// Any side other than 1 gets the sales state, so a wrong side number cannot index past the two
// entries. Callers receive a reference and change the state in place.
RegisterSideState& Register_State(std::int32_t side) { return sideStates[side == 1 ? 1 : 0]; }

// Style 0 is a real style that DrawFieldFocus receives, used for the card's zoom and arrow and for
// the grid cells. Only kRegisterNoFocusFrame means that no frame is drawn, so a test for zero
// would lose those frames.
std::int32_t Register_FocusFrameStyle(std::int32_t fieldId) {
  if (fieldId == kDocumentRegisterFilterField) return 3;
  if (fieldId == kDocumentRegisterCardZoom || fieldId == kDocumentRegisterCardArrow) return 0;
  return fieldId >= kGridFirstCellId ? 0 : kRegisterNoFocusFrame;
}

// ShowTabControls asks this for the whole run of button ids, and a button without a case of its
// own is shown on every tab. On the orders tab the sides differ: sales shows convert, pay and copy
// to purchase, while purchases shows receive items, bill order and pay order.
bool Register_ButtonShown(std::int32_t control, std::int32_t side, std::int32_t tab) {
  const bool sales = side == 0;
  switch (control) {
    case kDocumentRegisterConvert: return tab == 1 || (sales && tab == 2);
    case kDocumentRegisterToOrder: return tab == 1;
    case kDocumentRegisterErase: return tab == 1 || tab == kDocumentRegisterRecurringTab;
    case kDocumentRegisterPay: return tab == 3 || (sales && tab == 2);
    case kDocumentRegisterRefund:
    case kDocumentRegisterApply: return tab == kCreditsTab;
    case kDocumentRegisterUseTemplate:
    case kDocumentRegisterSchedule: return tab == kDocumentRegisterRecurringTab;
    case kDocumentRegisterReceiveItems:
    case kDocumentRegisterBillOrder:
    case kDocumentRegisterPayOrder: return !sales && tab == 2;
    case kDocumentRegisterCopyToPurchase: return sales && (tab == 1 || tab == 2);
    default: return true;
  }
}

RegisterWindow::RegisterWindow(std::int32_t side)
    : WindowController(kSalesRegisterKind + side, kDocumentRegisterFilterField, kDocumentRegisterSearchField), side_(side) {}

std::int32_t RegisterWindow::OnOpen() {
  const std::int32_t kind = kSalesRegisterKind + side_;
  // Must be read before the window is opened, since afterwards the kind counts as open either way.
  // A register that was already open keeps its list and selection: nothing below is run again for
  // it.
  const bool wasOpen = IsKindOpen(kind);
  OpenControllerWindow(kind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  if (wasOpen) return 1;
  AlignControlToField(kGrid, kAlignField);
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kGrid, CurrentWindow) + 1;
  Register_State(side_).selected = 0;
  // The order matters from here: Rebuild makes the list that RefreshCells assigns to the cells,
  // and RefreshCells enables the fields from which ChooseFirstField picks one.
  ShowTabControls();
  Rebuild();
  RefreshCells(true);
  ChooseFirstField();
  return 1;
}

// A tab number 0 to 6 opens the register on that tab (another number on
// the first); a negated card id on the credits tab filtered to that card.
std::int32_t RegisterWindow::OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) {
  if (doOpen == 0 || ProgramFailureFlag != 0) return 0;
  // For example, -57 gives the credits tab with the one-card filter on card 57, while 3 gives tab
  // 3 and leaves the filter as it was. A number past the last tab falls back to tab 0.
  const std::int32_t tab = parameter < 0 ? kCreditsTab : (parameter >= 0 && parameter < kDocumentRegisterTabs ? parameter : 0);
  RegisterSideState& s = Register_State(side_);
  if (parameter < 0) {
    s.cardFilter = 1;
    s.card = -parameter;
  }
  // A closed register takes the tab into its state first, so that OnOpen builds the list once,
  // already for that tab. An open one goes through SelectTab, which commits the field being edited
  // before it changes anything.
  if (!IsKindOpen(kSalesRegisterKind + side_)) {
    s.tab = tab;
    return OnOpen();
  }
  if (OnOpen() == 0) return 0;
  SelectTab(tab);
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t RegisterWindow::RowCount() const { return RecordListCount(ListOf(side_)); }

// Answers 0 for a row outside the list. Grid cells below the last row depend on this: they get
// record 0, which leaves them blank and not clickable.
std::int32_t RegisterWindow::RecordOfRow(std::int32_t row) const {
  if (row < 0 || row >= RowCount()) return 0;
  return RecordListBlock(ListOf(side_))[row];
}

std::int32_t RegisterWindow::SelectedRecord() const { return Register_State(side_).selected; }

// The rows of the tab and filters, and their totals, read from one
// snapshot of the file rather than one for each record.
void RegisterWindow::Rebuild() {
  // The tab, card and dates reach the list build through the shared settings, so they must be
  // stored before BuildRecordList runs. The card is passed as 0 unless the filter is on one card,
  // so that a leftover card has no effect.
  RegisterSideState& s = Register_State(side_);
  DocumentListSettings& settings = DocumentListSettingsNow();
  settings.registerTab[side_] = s.tab;
  settings.registerOneCard[side_] = s.cardFilter == 1;
  settings.registerCard[side_] = s.cardFilter == 1 ? s.card : 0;
  settings.registerFrom[side_] = s.dateFrom;
  settings.registerTo[side_] = s.dateTo;
  // The held reads cover both the list and its totals, so the two agree even if records change
  // meanwhile. A return added before EndHeldReads would leave the reads held.
  BeginHeldReads();
  FreeRecordList(ListOf(side_));
  BuildRecordList(ListOf(side_));
  // A selected record that the new list lacks is dropped here. RefreshCells, which callers run
  // next, then selects another row if there is one.
  if (s.selected != 0 && FindInRecordList(s.selected, ListOf(side_)) < 0) s.selected = 0;
  FollowCardCurrency();
  ComputeTotals();
  EndHeldReads();
}

// With several currencies the window is in the chosen card's currency, and
// in the local one while no card is chosen.
void RegisterWindow::FollowCardCurrency() const {
  if (!MultiCurrency()) return;
  const RegisterSideState& s = Register_State(side_);
  const std::int32_t kind = kSalesRegisterKind + side_;
  // Currency 0 stands for the local one. The window's currency is set only when it differs from
  // the wanted one, so rebuilding for the same card leaves it alone.
  const std::int32_t wanted = s.cardFilter == 1 && s.card != 0 ? GetCardCurrency(s.card) : 0;
  if (!IsSameCurrency(GetWindowCurrency(kind), wanted)) SetWindowCurrency(wanted, kind);
}

// A total in the window's currency.
sys::CString RegisterWindow::TotalText(double total) const {
  const std::int32_t currency = GetWindowCurrency(kSalesRegisterKind + side_);
  return currency != 0 ? FormatValueByFormat(total, currency, 0) : FormatCurrency(total, 2, 1);
}

// Totals are shown only when every row is in one currency: one currency
// in use or one card chosen, never on the first and recurring tabs.
void RegisterWindow::ComputeTotals() {
  RegisterSideState& s = Register_State(side_);
  const bool tabTotals = s.tab != 0 && s.tab != kDocumentRegisterRecurringTab;
  // The totals are plain sums with no conversion, so a mixture of currencies would add up to a
  // meaningless figure. When this is false the sums stay 0, and FieldText leaves the totals and
  // their caption blank.
  s.oneCurrency = tabTotals && (!MultiCurrency() || (s.cardFilter == 1 && s.card != 0));
  double amount = 0;
  double due = 0;
  if (s.oneCurrency) {
    const bool withDue = s.tab >= 2 && s.tab <= 4;
    VisitRecords(kRecordTypeDocument, RecordListBlock(ListOf(side_)), RowCount(),
                 [&](const std::uint8_t* r, std::int32_t length) {
                   const PaymentDocument d = PaymentDocument_FromRecord(r, length);
                   if (!d.found) return;
                   // Purchases have their sign turned, exactly as CellText does for the rows, so
                   // that the total agrees with the column above it. Changing one without the
                   // other would show them with opposite signs.
                   amount += NegateIf(side_, d.total);
                   if (withDue) due += NegateIf(side_, d.balance);
                 });
  }
  // Rounded once, after adding up, to remove the small errors of binary fractions: 0.1 and 0.2 add
  // up to 0.30000000000000004 and come out as 0.3.
  s.totalAmount = RoundToDecimals(2, amount);
  s.totalDue = RoundToDecimals(2, due);
}

// The tab's radio, buttons and the New button's caption.
void RegisterWindow::ShowTabControls() {
  const std::int32_t tab = Register_State(side_).tab;
  // The recurring tab has no radio in this run, so while it is current the loop clears all of
  // them. OnItemHit takes its tab clicks from the same range of ids.
  for (std::int32_t t = 0; t < kDocumentRegisterRecurringTab; ++t) SetItemCheck(kDocumentRegisterFirstTab + t, t == tab ? 1 : 0);
  // Relies on the button ids being consecutive from convert to copy to purchase. A button given an
  // id outside this run would not follow the tab.
  for (std::int32_t id = kDocumentRegisterConvert; id <= kDocumentRegisterCopyToPurchase; ++id) {
    SetItemVisible(id, Register_ButtonShown(id, side_, tab) ? 1 : 0);
  }
  const std::int16_t caption = tab >= 1 && tab <= 3 ? static_cast<std::int16_t>(kNewCaption + tab) : kNewCaption;
  if (win::HWND button = FindChildWindowById(kDocumentRegisterNew, CurrentWindow)) {
    win::SetWindowText(button, GetIndString(TextsOf(side_), caption).c_str());
  }
}

// The field of the tab the keyboard starts in.
void RegisterWindow::ChooseFirstField() {
  // Picks a field that RefreshCells has enabled for the tab and filter. On the credits tab with no
  // one-card filter both the dates and the card are disabled, so no field is opened.
  const RegisterSideState& s = Register_State(side_);
  std::int32_t field = 0;
  if (s.tab == kDocumentRegisterRecurringTab) {
    field = kDocumentRegisterSearchField;
  } else if (s.cardFilter == 1) {
    field = kDocumentRegisterCardField;
  } else if (s.tab != kCreditsTab) {
    field = kDocumentRegisterFromField;
  }
  if (field != 0) BeginEditField(field);
}

void RegisterWindow::SelectTab(std::int32_t tab, bool chooseField) {
  // The edit is committed while the old tab is still in the state, because its text belongs to
  // that tab. When the commit is refused, the register stays on the tab it was on.
  if (CommitCurrentField(0) == 0) return;
  RegisterSideState& s = Register_State(side_);
  s.tab = tab >= 0 && tab < kDocumentRegisterTabs ? tab : 0;
  // The selection cannot be carried over: going to or from the recurring tab, the same number
  // would mean a template in one list and a document in the other.
  s.selected = 0;
  ShowTabControls();
  Rebuild();
  RefreshCells(true);
  if (chooseField) ChooseFirstField();
}

void RegisterWindow::ChooseFilter(std::int32_t filter) {
  RegisterSideState& s = Register_State(side_);
  // Choosing the same filter again ends here before anything is committed, so the card and the
  // selection stay. The commit comes second in the test, and a refused one leaves the old filter
  // in force.
  if (filter == s.cardFilter || CommitCurrentField(0) == 0) return;
  s.cardFilter = filter;
  // After a change to one card, the list is built for card 0 until a card is entered, which is why
  // that field is opened at once below.
  s.card = 0;
  s.selected = 0;
  Rebuild();
  RefreshCells(true);
  if (filter == 1) BeginEditField(kDocumentRegisterCardField);
}

void RegisterWindow::SetCard(std::int32_t card) {
  RegisterSideState& s = Register_State(side_);
  // Leaving the field with the same card changes nothing, so the selected row is kept and the list
  // is not read again.
  if (card == s.card) return;
  s.card = card;
  s.selected = 0;
  Rebuild();
  RefreshCells(true);
}

// Unlike SetCard, this does not clear the selection: Rebuild drops it only if the selected
// document is no longer in the list for the new dates.
void RegisterWindow::SetDates(DayNumber from, DayNumber to) {
  RegisterSideState& s = Register_State(side_);
  if (from == s.dateFrom && to == s.dateTo) return;
  s.dateFrom = from;
  s.dateTo = to;
  Rebuild();
  RefreshCells(true);
}

// Which fields take input on the tab, each cell's record and whether it
// is clickable; the first row is selected when nothing is.
void RegisterWindow::RefreshCells(bool redraw) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  RegisterSideState& s = Register_State(side_);
  const std::int32_t count = RowCount();
  SetControlData(kGrid, count);
  // The row at the top of the visible part is preferred, so that the selection shows without
  // scrolling. If the list has become shorter than that, the first row is taken: with top row 12
  // and 5 rows left, row 0 is selected.
  if (s.selected == 0 && count > 0) s.selected = RecordOfRow(ListTopRow(kGrid) < count ? ListTopRow(kGrid) : 0);
  const bool recurring = s.tab == kDocumentRegisterRecurringTab;
  const bool oneCard = !recurring && s.cardFilter == 1;
  const bool dates = !recurring && s.tab != kCreditsTab;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id >= kGridFirstCellId) {
      const std::int32_t row = ListRowOfCell(kGrid, kDocumentRegisterColumns, id);
      const std::int32_t record = RecordOfRow(row);
      const std::int32_t column = ColumnOf(id);
      const bool clickable = column == kCellRow || column == kCellArrow;
      // The record's id is kept as the cell's value, and painting and clicks go by that value. The
      // list must therefore not be rebuilt without running this again, or the cells would still
      // stand for the old rows.
      SetFieldState(i, record, record != 0 && clickable ? 1 : 0, 0, CurrentWindow);
      continue;
    }
    switch (id) {
      case kDocumentRegisterFilterField: SetFieldState(i, s.cardFilter, recurring ? 0 : 1, 0, CurrentWindow); break;
      case kDocumentRegisterCardZoom: SetFieldState(i, s.card, oneCard && s.card != 0 ? 1 : 0, 0, CurrentWindow); break;
      case kDocumentRegisterCardField:
      case kDocumentRegisterCardArrow: SetFieldState(i, s.card, oneCard ? 1 : 0, 0, CurrentWindow); break;
      case kDocumentRegisterFromField:
      case kDocumentRegisterToField: SetFieldState(i, 0, dates ? 1 : 0, 0, CurrentWindow); break;
      case kDocumentRegisterSearchField: SetFieldState(i, 0, recurring ? 1 : 0, 0, CurrentWindow); break;
      default: break;
    }
  }
  // The search is the recurring tab's alone; the other tabs show no box.
  SetFieldHiddenById(kDocumentRegisterSearchField, recurring ? 0 : 1, 0, CurrentWindow);
  UpdateEditMenu();
  if (redraw) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

// Text of the fields outside the grid. An empty answer is how a field disappears from a tab, since
// OnPaintExtra draws nothing for it.
sys::CString RegisterWindow::FieldText(std::int32_t fieldId) {
  const RegisterSideState& s = Register_State(side_);
  const std::int16_t texts = TextsOf(side_);
  switch (fieldId) {
    case kDocumentRegisterFilterField: return GetIndString(static_cast<std::int16_t>(kFilterTexts + side_), s.cardFilter + 1);
    case kDocumentRegisterCardField: return s.cardFilter == 1 && s.card != 0 ? Card_GetDisplayNameOrId(s.card) : sys::CString();
    case kDocumentRegisterFromField: return s.dateFrom != 0 ? FormatDate(s.dateFrom, 0) : sys::CString();
    case kDocumentRegisterToField: return s.dateTo != 0 ? FormatDate(s.dateTo, 0) : sys::CString();
    case kDocumentRegisterSearchField: return s.tab == kDocumentRegisterRecurringTab ? sys::CString(s.searchText.c_str()) : sys::CString();
    case kSearchCaption: return s.tab == kDocumentRegisterRecurringTab ? GetIndString(texts, kSearchText) : sys::CString();
    case kTotalCaption: return s.oneCurrency ? GetIndString(texts, kTotalText) : sys::CString();
    case kDocumentRegisterTotalField: return s.oneCurrency ? TotalText(s.totalAmount) : sys::CString();
    case kDocumentRegisterDueTotalField:
      return s.oneCurrency && s.tab >= 2 && s.tab <= 4 ? TotalText(s.totalDue) : sys::CString();
    case kDocumentRegisterEmptyField: {
      if (RowCount() > 0) return {};
      if (s.tab == kDocumentRegisterRecurringTab) return GetIndString(texts, kNoTemplates);
      // Only a card that has been chosen can be said to have no credits. With all cards, or before
      // one is entered, the general message for an empty list is used.
      const bool noCredits = s.tab == kCreditsTab && s.cardFilter == 1 && s.card != 0;
      return GetIndString(texts, noCredits ? kNoCredits : kEmptyList);
    }
    default: break;
  }
  if (fieldId > kFirstHeading - 1 && fieldId <= kFirstHeading + kCellStatus - 1) {
    const std::int16_t item = HeadingOf(fieldId - kFirstHeading + 1, s.tab);
    if (item == kHeadingCard) return GetIndString(texts, kHeadingCard);
    return item != 0 ? GetIndString(texts, item) : sys::CString();
  }
  return {};
}

sys::CString RegisterWindow::CellText(std::int32_t cellId) const {
  const std::int32_t id = RecordOfRow(ListRowOfCell(kGrid, kDocumentRegisterColumns, cellId));
  if (id == 0) return {};
  const RegisterSideState& s = Register_State(side_);
  const std::int32_t column = ColumnOf(cellId);
  if (s.tab == kDocumentRegisterRecurringTab) {
    // RecurringRowTexts takes templates as negative ids, while the list and TemplateOverdue use
    // the positive ones. Search turns the sign in the same way.
    const RecurringRow row = RecurringRowTexts(-id);
    if (!row.found) return {};
    switch (column) {
      case kCellDate: {
        if (row.nextDate.empty() || !TemplateOverdue(id)) return row.nextDate.c_str();
        return (row.nextDate + GetIndString(TextsOf(side_), kOverdue).c_str()).c_str();
      }
      case kCellNumber: return row.frequency.c_str();
      case kCellCard: return row.name.c_str();
      case kCellTotal: return row.amount.c_str();
      case kCellDue: return row.lastUse.c_str();
      case kCellStatus: return TemplateKindText(side_, id);
      default: return {};
    }
  }
  const PaymentDocument d = PaymentDocument_Read(id);
  if (!d.found) return {};
  const std::int32_t currency = GetDocumentCurrency(id);
  switch (column) {
    case kCellDate: return FormatDate(d.date, 0);
    case kCellNumber: return Document_GetNumber(id).c_str();
    case kCellCard: return Card_GetName(d.card);
    case kCellTotal: return FormatValueByFormat(NegateIf(side_, d.total), currency, 0);
    case kCellDue: return ShowsBalanceDue(s.tab) ? FormatValueByFormat(NegateIf(side_, d.balance), currency, 0) : sys::CString();
    case kCellStatus:
      if (s.tab == 0) {
        // Texts count from 1, hence the status plus 1. Purchases share one text between statuses 4
        // and 5: a purchase of status 5 shows item 5 of its list, where a sale of status 5 shows
        // item 6.
        const std::int16_t status = side_ == 1 && d.status == 5 ? 4 : d.status;
        return GetIndString(static_cast<std::int16_t>(kStatusTexts + side_), status + 1);
      }
      if (s.tab >= 1 && s.tab <= 3) return DocumentField(id, sale::kPromisedDate, true);
      if (s.tab == 5) return DocumentField(id, sale::kPaymentCount, true);
      return {};
    default: return {};
  }
}

// Draws the column lines, then each field from the values and flags that RefreshCells left, and
// the focus last so that it lies on top. With queryOnly set it answers 1 and draws nothing.
std::int32_t RegisterWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  const RegisterSideState& s = Register_State(side_);
  // An empty list shows only its message, with no column lines through it.
  if (RowCount() > 0) DrawListColumnLines(ColumnLinesOf(side_, s.tab), kGrid);
  gdi::HDC dc = CurrentPortDC();
  const gdi::COLORREF normal = dc != nullptr ? gdi::GetTextColor(dc) : 0;
  // Remembers the answer for each record during this one painting, because the several cells of a
  // row would otherwise each look up the same document. It is not kept longer, since a document
  // may become fixed between two paintings.
  std::map<std::int32_t, bool> fixed;
  auto fixedRow = [&](std::int32_t record) {
    auto found = fixed.find(record);
    if (found == fixed.end()) found = fixed.emplace(record, RowFixed(s.tab, record)).first;
    return found->second;
  };
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0) continue;
    // The pop-up has no edit of its own: it stays drawn while current.
    if (field.id == slot->editFieldId && field.id != kDocumentRegisterFilterField) continue;
    gdi::RECT rect = field.rect;
    if (field.id == kDocumentRegisterFilterField) {
      const bool usable = (field.flags & kFieldEnabled) != 0;
      DrawPopupFieldDefault(&rect, FieldText(field.id).c_str(), usable ? 0 : 1);
      continue;
    }
    if (field.id == kDocumentRegisterCardZoom) {
      gdi::HDC dc = CurrentPortDC();
      if (dc != nullptr && (field.flags & kFieldEnabled) != 0) DrawZoomArrow(dc, rect.left + 2, (rect.top + rect.bottom) / 2);
      continue;
    }
    if (field.id < kGridFirstCellId) {
      const sys::CString text = FieldText(field.id);
      if (text.IsEmpty()) continue;
      // Amounts are set to the right, and so are the headings over them, which are fields 105 and
      // 106, so that they line up with the cells below.
      const bool right = field.id == kDocumentRegisterTotalField || field.id == kDocumentRegisterDueTotalField ||
                         field.id == kFirstHeading + kCellTotal - 1 || field.id == kFirstHeading + kCellDue - 1;
      const bool centred = field.id == kDocumentRegisterEmptyField;
      rect.left += 3;
      rect.right -= 3;
      DrawTextJustified(text.c_str(), centred ? 1 : (right ? 2 : 0), &rect);
      continue;
    }
    if (field.value == 0) continue;
    const std::int32_t column = ColumnOf(field.id);
    if (column == kCellRow) {
      // Inverting works on the pixels already there, and a second inversion of the same area would
      // undo the first. It must therefore be done once for a painting, and text drawn over it
      // later would not be inverted.
      if (field.value == s.selected) gdi::InvertRect(CurrentPortDC(), &rect);
      continue;
    }
    const bool grey = fixedRow(field.value);
    if (column == kCellArrow) {
      if (dc == nullptr) continue;
      gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, 1, grey ? kFixedRowColour : normal);
      gdi::HGDIOBJ old = gdi::SelectObject(dc, pen);
      DrawZoomArrow(dc, rect.left + 2, (rect.top + rect.bottom) / 2);
      // The old pen is put back before the new one is deleted, because GDI does not delete a pen
      // that is still selected into a device context. Without the deletion, each arrow painted
      // would leak a pen.
      gdi::SelectObject(dc, old);
      gdi::DeleteObject(pen);
      continue;
    }
    rect.left += 3;
    rect.right -= 3;
    const bool right = column == kCellTotal || column == kCellDue;
    if (dc != nullptr) gdi::SetTextColor(dc, grey ? kFixedRowColour : normal);
    DrawTextJustified(CellText(field.id).c_str(), right ? 2 : 0, &rect);
  }
  // The cells may have left the text colour grey. It is put back for whatever is drawn next in the
  // same device context.
  if (dc != nullptr) gdi::SetTextColor(dc, normal);
  DrawFocus(*slot);
  return 1;
}

// The filter's focus frame lies outside the field, where the field's own
// redraw neither draws nor erases it: the window is painted there again
// whenever the frame comes or goes.
void RegisterWindow::InvalidateFilterFocus() const {
  const std::int32_t index = FindFieldIndexById(kDocumentRegisterFilterField, CurrentWindow);
  if (index < 0) return;
  win::RECT rect = CurrentSlot()->fields[index].rect;
  win::InflateRect(&rect, 3, 3);
  InvalidateWindowRect(rect, CurrentWindow);
}

void RegisterWindow::DrawFocus(const AppWindowSlot& slot) {
  // The filter is current while its edit is open; the focus left behind
  // by an edit opened elsewhere is not framed.
  const bool filterFramed = slot.focusFieldId == kDocumentRegisterFilterField &&
                            slot.editFieldId == kDocumentRegisterFilterField;
  // The last drawn state is remembered so that the area is invalidated only when the frame comes
  // or goes. This runs during painting, so invalidating each time would cause one repaint after
  // another without end.
  if (filterFramed != filterFramed_) {
    filterFramed_ = filterFramed;
    InvalidateFilterFocus();
  }
  const std::int32_t style = Register_FocusFrameStyle(slot.focusFieldId);
  const std::int32_t index = FindFieldIndexById(slot.focusFieldId, CurrentWindow);
  if (style == kRegisterNoFocusFrame || index < 0 || (slot.fields[index].flags & kFieldHidden) != 0) return;
  if (slot.focusFieldId == kDocumentRegisterFilterField && !filterFramed) return;
  // Nothing is typed into the filter: its edit shows neither a caret nor a
  // selection over the pop-up, and it keeps no width, so that the pop-up's
  // own text is the only one drawn (the next field's edit gives it its
  // size back).
  if (filterFramed) {
    win::DWORD start = 0, end = 0;
    win::SendMessage(slot.editHwnd, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start),
                     reinterpret_cast<win::LPARAM>(&end));
    // The selection is cleared only when there is one, and the edit is moved below only while it
    // still has a width. Repeated paintings therefore leave an edit that is already empty of both
    // alone.
    if (start != end) win::SendMessage(slot.editHwnd, win::EM_SETSEL, 0, 0);
    win::HideCaret(slot.editHwnd);
    win::RECT shown{};
    win::GetClientRect(slot.editHwnd, &shown);
    const win::RECT& field = slot.fields[index].rect;
    if (shown.right > 0) win::MoveWindow(slot.editHwnd, field.left, field.top, 0, field.bottom - field.top, 0);
  }
  DrawFieldFocus(&slot.fields[index].rect, style);
}

// Points the cells at the rows without reading any records again, and asks for no redraw of its
// own.
std::int32_t RegisterWindow::LoadList(std::int32_t) {
  RefreshCells(false);
  return 1;
}

// Another window changed the side's documents or templates: the list is
// built again.
std::int32_t RegisterWindow::RefreshList(std::int32_t) {
  Rebuild();
  RefreshCells(true);
  return 1;
}

// A chosen card deleted or made another kind meanwhile leaves the filter;
// a selected record gone leaves the selection.
std::int32_t RegisterWindow::OnRefresh() {
  RegisterSideState& s = Register_State(side_);
  // Only the card is cleared and the one-card filter stays, so the register shows an empty card
  // field ready for another card instead of suddenly listing all of them.
  if (s.card != 0 && !PaymentDocument_CardFits(s.card, side_)) s.card = 0;
  Rebuild();
  RefreshCells(true);
  return 1;
}

// A click below the last row finds no record and answers false, which leaves the earlier selection
// as it was.
bool RegisterWindow::SelectRow(std::int32_t row) {
  const std::int32_t record = RecordOfRow(row);
  if (record == 0) return false;
  Register_State(side_).selected = record;
  RefreshCells(true);
  return true;
}

// The search field: from the selected template when its name still begins
// with the text, else from the first; the text sorting before the selected
// name starts from the first too.
void RegisterWindow::Search(const std::string& text) {
  RegisterSideState& s = Register_State(side_);
  s.searchText = text;
  const std::int32_t count = RowCount();
  // An empty text is stored but moves nothing, so clearing the search field keeps the selected
  // template.
  if (text.empty() || count == 0) return;
  auto upper = [](std::string t) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // accented letters have where char is signed. Names and text are both put in capitals, so case
    // does not matter in the comparison.
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
  };
  const std::string wanted = upper(text);
  std::int32_t start = 0;
  if (s.selected != 0) {
    const std::string name = upper(RecurringRowTexts(-s.selected).name);
    const std::int32_t at = FindInRecordList(s.selected, ListOf(side_));
    // With Rent selected, typing "Re" starts at Rent and stays there even if Rebate comes earlier
    // in the list. Typing "Su" sorts after Rent, so the search can start there too, while "Ad" has
    // to start from the first row.
    if (name.compare(0, wanted.size(), wanted) == 0 || wanted > name) start = at < 0 ? 0 : at;
  }
  for (std::int32_t i = start; i < count; ++i) {
    // Takes the first name whose beginning does not sort before the text, which relies on the list
    // being in order of name. Among Insurance, Rent and Supplies, "Ph" selects Rent. If nothing
    // qualifies, as with "Z", the last row is selected below.
    if (upper(RecurringRowTexts(-RecordOfRow(i)).name).compare(0, wanted.size(), wanted) >= 0) {
      s.selected = RecordOfRow(i);
      ScrollListToRow(kGrid, i);
      RefreshCells(true);
      return;
    }
  }
  s.selected = RecordOfRow(count - 1);
  ScrollListToRow(kGrid, count - 1);
  RefreshCells(true);
}

// Fills the shared EditString with the field's present value and passes it on to the base class.
// The field handlers are called with 1 here, to begin, and with 0 in OnFieldEditEnd, to take over
// what was typed.
std::int32_t RegisterWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  RegisterSideState& s = Register_State(side_);
  EditString = sys::CString();
  std::int32_t yearEnd = 0;
  switch (slot->editFieldId) {
    case kDocumentRegisterFilterField:
      // Its edit takes no typing: it shows the choice, framed as current.
      // It is a text, whatever field was edited before, so that leaving it
      // is never refused.
      EditString = FieldText(kDocumentRegisterFilterField);
      CurrentSlot()->editInputKind = kInputText;
      break;
    case kDocumentRegisterCardField: {
      std::int32_t out = 0;
      CardField_HandleNoNew(1, s.card, static_cast<std::int16_t>(kCustomerLookup + side_), &out);
      break;
    }
    case kDocumentRegisterFromField: WarnedDateField_Handle(1, &s.dateFrom, &yearEnd); break;
    case kDocumentRegisterToField: WarnedDateField_Handle(1, &s.dateTo, &yearEnd); break;
    case kDocumentRegisterSearchField:
      AllowTextKeys(kSearchLength);
      EditString = s.searchText.c_str();
      break;
    default: break;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

// A card typed filters the rows by it; a date typed or emptied bounds them;
// a search text typed selects the first template it begins.
std::int32_t RegisterWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (failed == 0 && ProgramFailureFlag == 0) {
    RegisterSideState& s = Register_State(side_);
    std::int32_t yearEnd = 0;
    switch (slot->editFieldId) {
      case kDocumentRegisterCardField: {
        // An emptied card field keeps the card already chosen: out stays as it is, and SetCard
        // then finds nothing changed.
        std::int32_t out = s.card;
        if (!EditString.IsEmpty()) CardField_HandleNoNew(0, s.card, static_cast<std::int16_t>(kCustomerLookup + side_), &out);
        if (ProgramFailureFlag == 0 && out != 0) SetCard(out);
        break;
      }
      case kDocumentRegisterFromField:
      case kDocumentRegisterToField: {
        // The handler works on copies because SetDates compares the new dates with the stored
        // ones. Written straight into the state, they would look unchanged and the list would not
        // be built again.
        DayNumber from = s.dateFrom;
        DayNumber to = s.dateTo;
        WarnedDateField_Handle(0, slot->editFieldId == kDocumentRegisterFromField ? &from : &to, &yearEnd);
        if (ProgramFailureFlag == 0) SetDates(from, to);
        break;
      }
      case kDocumentRegisterSearchField: {
        sys::CString typed = EditString;
        Search(typed.Trim().c_str());
        break;
      }
      default: break;
    }
  }
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t RegisterWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  // A record handed over by a lookup is taken only while the card field is being edited. In
  // another field it would replace text that has nothing to do with a card, so it is refused with
  // 0.
  if (slot == nullptr || slot->editFieldId != kDocumentRegisterCardField) return 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t RegisterWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const FieldEntry& field = slot->fields[fieldIndex];
  // A click on a disabled field counts as handled and does nothing. This covers the grid's plain
  // cells, the empty rows and the fields that the tab does not use.
  if ((field.flags & kFieldEnabled) == 0) return 1;
  const RegisterSideState& s = Register_State(side_);
  switch (field.id) {
    case kDocumentRegisterFilterField: {
      if (CommitCurrentField(1) == 0) return 1;
      // The pop-up changes a copy, so that ChooseFilter can still compare the choice with the
      // filter in force.
      std::int32_t filter = s.cardFilter;
      if (TrackFieldPopup(fieldIndex, static_cast<std::int16_t>(kFilterTexts + side_), &filter, 0) != 0) {
        ChooseFilter(filter);
      }
      return 1;
    }
    case kDocumentRegisterCardZoom:
      if (s.card != 0) Register_ZoomToCard(side_, s.card);
      return 1;
    case kDocumentRegisterCardArrow: {
      // The lookup list opens when the arrow is let go over it.
      const gdi::RECT arrow = field.rect;
      if (!TrackPopupArrowButton(&arrow) || CommitCurrentField(1) == 0) return 1;
      BeginEditField(kDocumentRegisterCardField);
      RequestEditField();
      return 1;
    }
    default: break;
  }
  if (field.id < kGridFirstCellId) return WindowController::OnFieldHit(fieldIndex);
  const std::int32_t row = ListRowOfCell(kGrid, kDocumentRegisterColumns, field.id);
  // Must be worked out before SelectRow, which makes the clicked row the selected one; afterwards
  // the first half of the test would be true for any row. A double click thus opens a document
  // only if its row was already selected, whereas the arrow opens it on the first click.
  const bool again = field.value == s.selected && IsSecondClickOnField(field.id) != 0;
  if (!SelectRow(row)) return 1;
  if (ColumnOf(field.id) == kCellArrow || again) Register_Zoom(side_, SelectedRecord());
  return 1;
}

std::int32_t RegisterWindow::SetEraseItemText(sys::CString& text) { return Register_EraseCommand(side_, text); }

// The Edit menu's erase item: a quote on the quotes tab, a template on the
// recurring tab; elsewhere it erases nothing.
std::int32_t RegisterWindow::Revert() {
  if (Register_EraseSelected(side_)) RefreshList(0);
  return 1;
}

std::int32_t RegisterWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kDocumentRegisterFirstTab && id < kDocumentRegisterFirstTab + kDocumentRegisterRecurringTab) {
    // A clicked tab's button keeps the keyboard, drawn with its focus; no
    // field is edited until one is clicked or tabbed to.
    if (id - kDocumentRegisterFirstTab != Register_State(side_).tab) SelectTab(id - kDocumentRegisterFirstTab, false);
    if (ProgramFailureFlag == 0) FocusChildWindow(control, 1, CurrentWindow);
    return 1;
  }
  if (id == kDocumentRegisterClose) {
    // Posted instead of called, so that the window is not closed while it is still handling the
    // click on its own button.
    PostAppEvent(kCloseKindQueue, kSalesRegisterKind + side_);
    return 1;
  }
  if (id == kDocumentRegisterPrint) {
    if (CommitCurrentField(0) == 0) return 1;
    PostAppEvent(kMenuCommandQueue, kFileMenuNumber, kPrintItem);
    return 1;
  }
  // Relies on the ids running without a gap from New to copy to purchase. The edit is committed
  // first, so that a card or date just typed takes effect before the action, and a refused commit
  // stops the action. The list is built again only when the action reports a change.
  if (id >= kDocumentRegisterNew && id <= kDocumentRegisterCopyToPurchase) {
    if (CommitCurrentField(0) == 0) return 1;
    if (Register_ButtonClick(side_, id)) RefreshList(0);
    return 1;
  }
  return WindowController::OnItemHit(control);
}

std::int32_t RegisterWindow::OnPrint() {
  Register_Print(side_);
  return 1;
}

std::int32_t RegisterWindow::OnClose() {
  // Clears what depends on the list and frees the list itself. The tab, filter, card, dates and
  // search text are left in the state, and the next opening builds its list from them.
  RegisterSideState& s = Register_State(side_);
  s.selected = 0;
  s.totalAmount = 0;
  s.totalDue = 0;
  s.oneCurrency = false;
  FreeRecordList(ListOf(side_));
  return WindowController::OnClose();
}

// Registers two procedures for each kind: 16 opens the register as it was left, and 1 opens it
// with a tab number or a negated card id. The controllers are made only when one of these is first
// run.
void RegisterRegisterWindowClasses() {
  RegisterKindProc(16, kSalesRegisterKind, [](std::int32_t) { Controller(0)->OnOpen(); });
  RegisterKindProc(16, kSalesRegisterKind + 1, [](std::int32_t) { Controller(1)->OnOpen(); });
  RegisterKindProc(1, kSalesRegisterKind, [](std::int32_t n) { Controller(0)->OnOpenWithRecord(n, 1); });
  RegisterKindProc(1, kSalesRegisterKind + 1, [](std::int32_t n) { Controller(1)->OnOpenWithRecord(n, 1); });
  for (const std::int32_t side : {0, 1}) {
    // One answer serves both kinds, so it works out the side from the kind it is given: the first
    // register kind gives 0 and the next gives 1.
    SetSaveAsRecurringAnswer(kSalesRegisterKind + side, [](std::int32_t kind) {
      return Register_CanSaveSelectedAsRecurring(kind - kSalesRegisterKind);
    });
  }
}
