// The contact log window: a heading line and one row for each of the
// card's entries, as many as fit above the buttons.
#include "cards/contact_log_window.h"

#include <iterator>
#include <vector>

#include "cards/card_fields.h"
#include "cards/card_window.h"
#include "cards/card_window_pages.h"
#include "cards/contact_log_entry_window.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/resource_layouts.h"
#include "core/string_lists.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "windows/event_queues.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kCardKindTexts = 1711;
constexpr std::int16_t kWindowTexts = kContactLogWindowKind;
constexpr std::int32_t kFirstHeading = 3;
constexpr std::int32_t kNoEntriesText = 7;
constexpr int kRowHeight = 18;
constexpr int kRowsTop = 70;
constexpr int kRowsBottom = 330;
constexpr int kColumns[] = {12, 112, 196, 296, 588};

bool CardExists(std::int32_t card) { return card > 0 && Card_GetType(card) != 0; }

}  // namespace

ContactLogWindow::ContactLogWindow() : WindowController(kContactLogWindowKind, 0, 0, kRecordTypeCard) {}

std::int32_t ContactLogWindow::OnOpenWithRecord(std::int32_t card, std::int32_t /*doOpen*/) {
  // Without a card (opened from the menus) the window lists nothing.
  if (card > 0 && !CardExists(card)) return 0;
  if (FindWindowNumberOfKind(kContactLogWindowKind) == -1 && WindowController::OnOpen() == 0) return 0;
  card_ = card > 0 ? card : 0;
  InvalidateWindowClient(ControllerWindowIndex());
  return 1;
}

sys::CString ContactLogWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kContactLogCardField: return Card_GetFullName(card_);
    case kContactLogKindField:
      return card_ > 0 ? GetIndString(kCardKindTexts, Card_GetType(card_) - card::kCustomer + 1) : sys::CString();
    default: return sys::CString();
  }
}

std::int32_t ContactLogWindow::OnItemHit(win::HWND control) {
  if (ProgramFailureFlag != 0) return 0;
  const std::int32_t id = GetControlId(control);
  if (id != kContactLogCardInfoButton && id != kNewButtonId) return WindowController::OnItemHit(control);
  // The card may have been deleted meanwhile: the window then closes.
  if (card_ == 0) return 1;
  if (!CardExists(card_)) {
    PostClose();
  } else {
    PostAppEvent(kOpenKindForValueQueue, id == kNewButtonId ? kContactLogEntryWindowKind : kCardWindowKind, card_);
  }
  return 1;
}

std::int32_t ContactLogWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kContactLogCardField, kContactLogKindField}) {
    if (FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  if (card_ > 0) DrawRows();
  return 1;
}

void ContactLogWindow::DrawRows() {
  constexpr std::size_t kCount = std::size(kColumns) - 1;
  int columns[std::size(kColumns)];
  for (std::size_t c = 0; c <= kCount; ++c) columns[c] = ScaleHorizontal(kColumns[c]);
  const int rowHeight = ScaleVertical(kRowHeight);
  const int rowsTop = ScaleVertical(kRowsTop);
  SetTextStyle(LabelFont.fontNumber, 1, LabelFont.pointSize);
  for (std::size_t c = 0; c < kCount; ++c) {
    const gdi::RECT cell{columns[c] + 3, rowsTop, columns[c + 1] - 3, rowsTop + rowHeight};
    DrawTextJustified(GetIndString(kWindowTexts, kFirstHeading + static_cast<std::int32_t>(c)), 0, &cell);
  }
  MoveTo(columns[0], rowsTop + rowHeight);
  LineTo(columns[kCount], rowsTop + rowHeight);
  int top = rowsTop + rowHeight + 2;
  const std::vector<CardPageRow> rows = CardContactLogRows(card_);
  if (rows.empty()) {
    SetTextStyle(DataFont.fontNumber, 2, DataFont.pointSize);
    const gdi::RECT note{columns[0] + 3, top, columns[kCount], top + rowHeight};
    DrawTextJustified(GetIndString(kWindowTexts, kNoEntriesText), 0, &note);
    return;
  }
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (const CardPageRow& row : rows) {
    if (top + rowHeight > ScaleVertical(kRowsBottom)) break;
    for (std::size_t c = 0; c < kCount && c < row.cells.size(); ++c) {
      const gdi::RECT cell{columns[c] + 3, top, columns[c + 1] - 3, top + rowHeight};
      DrawTextJustified(row.cells[c].c_str(), 0, &cell);
    }
    top += rowHeight;
  }
}
