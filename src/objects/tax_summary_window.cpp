// The tax window (see tax_summary_window.h).
#include "objects/tax_summary_window.h"

#include <algorithm>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "objects/window_messages.h"
#include "win/controls.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Shows a caller's tax summary as a grid and writes typed taxes back into it. The caller's
// hand-over is kept in one file-level variable; opening copies the entries in use from it into
// rows_, and painting, totals and editing read those copies. Ending an edit leads from
// OnFieldEditEnd to StoreTax, which changes the row copy, puts the rows back into the summary,
// spreads the difference over linked codes, calls the caller's functions and builds the rows anew.
// The hand-over must be set before the open event runs, and closing resets it.
constexpr std::int16_t kTaxWindowTexts = 2220;
constexpr std::int16_t kNoTaxItem = 7;
constexpr std::int16_t kCodeGoneItem = 8;
constexpr std::int16_t kCheckKindQueue = 7;
constexpr std::int16_t kCodeGoneReason = 2;
constexpr std::int32_t kAmountKeys = 13;
constexpr std::int32_t kRateDecimals = 4;

// One hand-over serves the whole program. It holds plain pointers to the caller's summary and
// links, so both must stay alive until the window closes or CloseTaxWindowOf clears them.
TaxWindowHandOver handOver;
// OnClose leaves this value alone, so a caller can still ask for it after the window has closed.
std::int32_t taxChanged = 0;

double Get(const std::uint8_t* e, int offset) { return GetField<double>(e, offset); }
double R2(double x) { return RoundToDecimals(2, x); }

sys::CString Amount(double x) { return FormatCurrency(x, 2, 1); }

TaxSummaryWindow* Controller() {
  // The controller is made on first use and stays in the slot of its kind. The cast relies on that
  // slot holding nothing but a TaxSummaryWindow.
  WindowController** slot = KindControllerSlot(kTaxSummaryKind);
  if (*slot == nullptr) *slot = new TaxSummaryWindow();
  return static_cast<TaxSummaryWindow*>(*slot);
}

}  // namespace

void SetTaxWindowHandOver(const TaxWindowHandOver& value) { handOver = value; }
std::int32_t TaxWindowTaxChanged() { return taxChanged; }

void CloseTaxWindowOf(std::int32_t callerKind) {
  // The kind comparison keeps a caller from closing the window after another caller has taken it
  // over.
  if (!IsKindOpen(kTaxSummaryKind) || Controller()->CallerKind() != callerKind) return;
  // The close event runs later, when the caller's summary may be gone. With the pointers cleared
  // now, an edit that ends during closing cannot write through them.
  handOver = TaxWindowHandOver{};
  PostAppEvent(kCloseKindQueue, kTaxSummaryKind);
}

// --- Rows ----------------------------------------------------------------------------------

void TaxSummaryWindow::BuildRows() {
  // Cleared before the null test, so a missing summary gives an empty list and not the rows of the
  // last one.
  rows_.clear();
  if (handOver.summary == nullptr) return;
  const TaxSummary& summary = *handOver.summary;
  for (std::size_t at = 0; at + kTaxLineEntrySize <= summary.size(); at += kTaxLineEntrySize) {
    const std::uint8_t* e = summary.data() + at;
    // Entries without a code or without a use are left out, so a row's index can differ from its
    // entry's index in the summary. StoreTax therefore finds entries by code.
    if (GetField<std::int32_t>(e, tax_entry::kCode) == 0 || GetField<std::int32_t>(e, tax_entry::kUseCount) <= 0) {
      continue;
    }
    rows_.emplace_back(e, e + kTaxLineEntrySize);
  }
}

bool TaxSummaryWindow::CodesExist() const {
  for (const auto& row : rows_) {
    if (GetKey(kRecordTypeTaxCode, GetField<std::int32_t>(row.data(), tax_entry::kCode)) == 0) return false;
  }
  return true;
}

std::int32_t TaxSummaryWindow::RowCode(std::int32_t row) const {
  if (row < 0 || row >= RowCount()) return 0;
  return GetField<std::int32_t>(rows_[static_cast<std::size_t>(row)].data(), tax_entry::kCode);
}

sys::CString TaxSummaryWindow::RowText(std::int32_t row, std::int32_t column) const {
  if (row < 0 || row >= RowCount()) return {};
  const std::uint8_t* e = rows_[static_cast<std::size_t>(row)].data();
  // A purchase tax held as -10.00 is shown as 10.00. OnFieldEditEnd turns the sign back before
  // storing, so the two places must change together.
  const double sign = handOver.purchasesSide ? -1 : 1;
  switch (column) {
    case 0: return sys::CString(GetTaxCodeName(RowCode(row)).c_str());
    case 1: return FormatNumberWithSuffix(Get(e, tax_entry::kRate), kRateDecimals);
    case 2: return Amount(sign * Get(e, tax_entry::kTaxable));
    case kTaxColumn: return Amount(sign * Get(e, tax_entry::kTax));
    default: return {};
  }
}

double TaxSummaryWindow::TotalTax() const {
  double total = 0;
  // Rounding after each addition keeps binary remainders from building up over many rows. The sign
  // for purchases is turned once, on the finished total.
  for (const auto& row : rows_) total = R2(total + Get(row.data(), tax_entry::kTax));
  return handOver.purchasesSide ? -total : total;
}

// --- Opening and closing -------------------------------------------------------------------

std::int32_t TaxSummaryWindow::OnOpen() { return OnOpenWithRecord(callerKind_, 1); }

std::int32_t TaxSummaryWindow::OnOpenWithRecord(std::int32_t callerKind, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  callerKind_ = callerKind;
  // Open already, the window shows the summary handed over last: a tax in
  // edit belonged to the one before and is dropped, not stored in this one.
  if (IsKindOpen(kTaxSummaryKind)) {
    // The commit is meant for this window's edit field, so this window is made current for the
    // call and the former one is put back afterwards.
    const std::int32_t saved = CurrentWindow;
    CurrentWindow = ControllerWindowIndex();
    // While this is set, OnFieldEditEnd ends the edit but skips StoreTax. It must be reset right
    // after the commit, or later edits would be lost too.
    droppingEdit_ = true;
    CommitCurrentField(0);
    droppingEdit_ = false;
    // A failure left by the dropped edit would otherwise be taken for a failed opening by the test
    // after OpenControllerWindow.
    ProgramFailureFlag = 0;
    CurrentWindow = saved;
  }
  OpenControllerWindow(kTaxSummaryKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  BuildRows();
  taxChanged = 0;
  // The window is already open at this point, so it is closed through a posted event, while the
  // failure flag and the 0 tell that the opening did not succeed.
  if (rows_.empty()) {
    AlertFromStringList(kTaxWindowTexts, kNoTaxItem);
    PostAppEvent(kCheckKindQueue, callerKind_);
    PostAppEvent(kCloseKindQueue, kTaxSummaryKind);
    ProgramFailureFlag = 1;
    return 0;
  }
  if (!CodesExist()) {
    PostAppEvent(kCheckKindQueue, callerKind_);
    ShowOptionalListMessage(kTaxWindowTexts, kCodeGoneItem, kTaxSummaryKind, kCodeGoneReason);
    return 1;
  }
  AlignControlToField(kList, kAlignField);
  // The stored index counts from 1: a list at index 0 gives 1, and a list that is not found (-1)
  // gives 0.
  if (AppWindowSlot* slot = CurrentSlot()) slot->focusListIndex = FindListControlIndex(kList, CurrentWindow) + 1;
  FillCells();
  // With editing allowed, the first row's tax goes straight into edit. Otherwise Recalculate is
  // disabled, since it would change the taxes too, and the focus goes to the default button.
  if (handOver.editable) {
    BeginEditField(TaxCellOf(0));
  } else if (win::HWND recalculate = FindChildWindowById(kRecalculateButton, CurrentWindow)) {
    win::EnableWindow(recalculate, 0);
    if (AppWindowSlot* slot = CurrentSlot(); slot != nullptr && slot->defaultButton != nullptr) {
      FocusChildWindow(slot->defaultButton, 1, CurrentWindow);
    }
  }
  return 1;
}

// The summary stays with the caller's entry; the window forgets it.
std::int32_t TaxSummaryWindow::OnClose() {
  // The commit comes first because a pending tax is stored through rows_ and handOver, which are
  // emptied below. The failure flag is cleared so that a refused entry leaves no failure behind.
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  rows_.clear();
  handOver = TaxWindowHandOver{};
  callerKind_ = 0;
  return WindowController::OnClose();
}

// --- Cells ---------------------------------------------------------------------------------

std::int32_t TaxSummaryWindow::TopRow() const {
  const std::int32_t list = FindListControlIndex(kList, CurrentWindow);
  const AppWindowSlot* slot = CurrentSlot();
  return list >= 0 && slot != nullptr ? slot->controls[list].firstRow : 0;
}

std::int32_t TaxSummaryWindow::RowOfCell(std::int32_t cellId) const {
  if (cellId < kGridFirstCellId) return -1;
  // With the list scrolled to row 5, the cell at kGridFirstCellId + 6 lies in visible row 6 / 4 =
  // 1 and so shows row 6. The result can lie past the last row; callers check it.
  return TopRow() + (cellId - kGridFirstCellId) / kCellsPerRow;
}

std::int32_t TaxSummaryWindow::TaxCellOf(std::int32_t row) const {
  const std::int32_t list = FindListControlIndex(kList, CurrentWindow);
  const AppWindowSlot* slot = CurrentSlot();
  if (list < 0 || slot == nullptr || row < 0 || row >= RowCount()) return 0;
  const std::int32_t visible = row - TopRow();
  if (visible < 0 || visible >= slot->controls[list].rows) return 0;
  // The reverse of RowOfCell: with top row 5, row 6 is visible row 1 and its tax cell is
  // kGridFirstCellId + 1 * 4 + 3.
  return kGridFirstCellId + visible * kCellsPerRow + kTaxColumn;
}

// Every visible cell shows its row; only the tax cell takes input, and
// only while the caller lets the taxes change.
void TaxSummaryWindow::FillCells() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  SetControlData(kList, RowCount());
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id < kGridFirstCellId) continue;
    // Cells below the last row are switched off: with 3 rows and no scrolling, the cell at
    // kGridFirstCellId + 12 belongs to row 3 and is outside.
    const bool inRow = RowOfCell(id) < RowCount();
    const bool taxCell = (id - kGridFirstCellId) % kCellsPerRow == kTaxColumn;
    SetFieldState(i, inRow ? 1 : 0, inRow && taxCell && handOver.editable ? 1 : 0, 0, CurrentWindow);
  }
  Redraw();
}

void TaxSummaryWindow::Redraw() {
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t TaxSummaryWindow::LoadList(std::int32_t) {
  FillCells();
  return 1;
}

std::int32_t TaxSummaryWindow::RefreshList(std::int32_t) {
  FillCells();
  return 1;
}

std::int32_t TaxSummaryWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field in edit is left out because its text is still being typed and may differ from the
    // stored row.
    if (field.id == slot->editFieldId || field.id == kAlignField) continue;
    gdi::RECT rect = field.rect;
    rect.left += 3;
    rect.right -= 3;
    if (field.id == kTotalField) {
      DrawTextJustified(Amount(TotalTax()).c_str(), 2, &rect);
      continue;
    }
    if (field.id < kGridFirstCellId) continue;
    const std::int32_t column = (field.id - kGridFirstCellId) % kCellsPerRow;
    // RowText gives an empty text for a row past the end, so unused cells stay blank without a
    // test here.
    DrawTextJustified(RowText(RowOfCell(field.id), column).c_str(), column == 0 ? 0 : 2, &rect);
  }
  return 1;
}

std::int32_t TaxSummaryWindow::OnFocusMoved(std::int32_t fieldId) {
  // The column is not tested here; FillCells is what gives the input state to tax cells alone.
  if (fieldId < kGridFirstCellId || RowOfCell(fieldId) >= RowCount() || !handOver.editable) return 0;
  return BeginEditField(fieldId);
}

std::int32_t TaxSummaryWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t row = RowOfCell(slot->editFieldId);
  if (row < 0 || row >= RowCount() || !handOver.editable) return 0;
  AllowAmountKeys(kAmountKeys, 2, true);
  // The edit starts from the tax as shown, with the sign already reversed for purchases, whichever
  // cell of the row was entered.
  EditString = RowText(row, kTaxColumn);
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t TaxSummaryWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t row = RowOfCell(slot->editFieldId);
  // A tax is stored when the edit is not being dropped, nothing has failed and the row still
  // exists; in the other cases the row keeps its old tax.
  if (!droppingEdit_ && failed == 0 && ProgramFailureFlag == 0 && row >= 0 && row < RowCount()) {
    const double typed = ParseDouble(EditString.c_str(), 2);
    StoreTax(row, handOver.purchasesSide ? -typed : typed);
  }
  // Read after StoreTax, so a failure raised by the caller's functions counts as well. On failure
  // the return below leaves editing_ as it is.
  ProgramFailureFlag = ProgramFailureFlag != 0 || failed != 0 ? 1 : 0;
  if (ProgramFailureFlag != 0) return 0;
  editing_ = 0;
  Redraw();
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return 1;
}

// The typed tax replaces the row's: the amount including tax moves by the
// difference, the entry is marked overwritten, and every row goes back
// into the caller's summary at its code.
void TaxSummaryWindow::StoreTax(std::int32_t row, double typed) {
  // This pointer leads into rows_ and becomes invalid when BuildRows runs at the end, so every use
  // of it must come before that.
  std::uint8_t* e = rows_[static_cast<std::size_t>(row)].data();
  const double value = R2(typed);
  const double old = Get(e, tax_entry::kTax);
  // Leaving a cell with its tax unchanged neither marks the entry as overwritten nor calls the
  // caller.
  if (value == old) return;
  // A tax typed over from 10.00 to 12.50 gives 2.50, which takes an amount including tax from
  // 110.00 to 112.50.
  const double difference = R2(value - old);
  PutField<double>(e, tax_entry::kTax, value);
  PutField<double>(e, tax_entry::kInclusive, R2(Get(e, tax_entry::kInclusive) + difference));
  PutField<std::int32_t>(e, tax_entry::kEdited, 1);
  if (handOver.summary != nullptr) {
    for (const auto& r : rows_) {
      const std::int32_t index = TaxSummary_FindCode(*handOver.summary, GetField<std::int32_t>(r.data(), tax_entry::kCode));
      if (index < 0) continue;
      std::copy(r.begin(), r.end(), handOver.summary->begin() + index * kTaxLineEntrySize);
    }
    // Spreading must follow the copying: it reads the typed tax from the summary, and copying
    // later would put the old taxes back over the linked entries.
    if (handOver.links != nullptr) {
      TaxSummary_SpreadTypedTax(handOver.summary, *handOver.links, GetField<std::int32_t>(e, tax_entry::kCode),
                                difference);
    }
  }
  if (handOver.apply != nullptr) handOver.apply();
  // The rows are read again because spreading may have changed other codes' entries in the
  // summary.
  BuildRows();
  taxChanged = 1;
  if (handOver.changed != nullptr) handOver.changed();
}

namespace {

// The pointer leads into the summary's own buffer and holds as long as the summary is not resized.
std::uint8_t* EntryOf(TaxSummary* summary, std::int32_t code) {
  const std::int32_t index = TaxSummary_FindCode(*summary, code);
  return index < 0 ? nullptr : summary->data() + static_cast<std::size_t>(index) * kTaxLineEntrySize;
}

void MoveEntryTax(std::uint8_t* e, double difference) {
  // Tax and amount including tax move by the same difference, so the amount before tax stays as it
  // was.
  PutField<double>(e, tax_entry::kTax, R2(Get(e, tax_entry::kTax) + difference));
  PutField<double>(e, tax_entry::kInclusive, R2(Get(e, tax_entry::kInclusive) + difference));
  PutField<std::int32_t>(e, tax_entry::kEdited, 1);
}

}  // namespace

void TaxSummary_SpreadTypedTax(TaxSummary* summary, const TaxCodeLinks& links, std::int32_t code, double difference) {
  const std::uint8_t* typed = EntryOf(summary, code);
  if (typed == nullptr || difference == 0) return;
  const bool consolidated = GetField<std::int16_t>(typed, tax_entry::kCodeType) == tax_code::kConsolidated;
  const double typedTax = Get(typed, tax_entry::kTax);
  std::uint8_t* last = nullptr;
  double components = 0;
  // The links are packed pairs of two 32-bit codes, the consolidated code first and its component
  // 4 bytes on. An incomplete pair at the end is ignored.
  for (std::size_t at = 0; at + kComponentPairSize <= links.size(); at += kComponentPairSize) {
    const std::int32_t owner = GetField<std::int32_t>(links.data(), static_cast<int>(at));
    const std::int32_t component = GetField<std::int32_t>(links.data(), static_cast<int>(at) + 4);
    if (consolidated && owner == code) {
      std::uint8_t* c = EntryOf(summary, component);
      if (c == nullptr || GetField<std::int16_t>(c, tax_entry::kCodeType) == tax_code::kNoTax) continue;
      // If 15.00 is typed and the components hold 6.00 and 8.00, the sum is 14.00, and the last
      // component in link order takes the missing 1.00 to become 9.00.
      components = R2(components + Get(c, tax_entry::kTax));
      last = c;
    } else if (!consolidated && component == code) {
      // Without tax of its own (amounts without tax) the consolidated
      // code's tax is only its components'.
      std::uint8_t* x = EntryOf(summary, owner);
      if (x != nullptr && Get(x, tax_entry::kTax) != 0) MoveEntryTax(x, difference);
    }
  }
  // The consolidated code's typed tax is what its components come to.
  if (last != nullptr) MoveEntryTax(last, R2(typedTax - components));
}

// --- Buttons -------------------------------------------------------------------------------

bool TaxSummaryWindow::Recalculate() {
  // Ends the edit before the rows under it are replaced. A tax stored here is overtaken by the
  // caller's new computation.
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (!CodesExist()) {
    PostAppEvent(kCheckKindQueue, callerKind_);
    ShowOptionalListMessage(kTaxWindowTexts, kCodeGoneItem, kTaxSummaryKind, kCodeGoneReason);
    return false;
  }
  if (handOver.recalculate != nullptr) handOver.recalculate();
  if (handOver.changed != nullptr) handOver.changed();
  // The commit above may have set this through StoreTax.
  taxChanged = 0;
  // The order counts: FillCells sets the cell states from the new row count, and the edit then
  // starts on a cell that is in view.
  BuildRows();
  FillCells();
  if (handOver.editable) BeginEditField(TaxCellOf(0));
  return true;
}

std::int32_t TaxSummaryWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kOkButton:
      // A refused entry keeps the window open with nothing posted.
      if (CommitCurrentField(1) == 0) return 1;
      PostAppEvent(kCloseKindQueue, kTaxSummaryKind);
      return 1;
    case kRecalculateButton: Recalculate(); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

void RegisterTaxSummaryWindowProcedures() {
  // This procedure ignores its parameter and opens for the caller kind already held; the next one
  // takes the caller's kind from the event.
  RegisterKindProc(16, kTaxSummaryKind, [](std::int32_t) { Controller()->OnOpen(); });
  RegisterKindProc(1, kTaxSummaryKind,
                   [](std::int32_t callerKind) { Controller()->OnOpenWithRecord(callerKind, 1); });
}
