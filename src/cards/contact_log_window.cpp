// The contact log window: the entries of record list 23 in its list
// control, one row each with its date, time spent (hours:minutes), date to
// make contact again, contact and notes.
#include "cards/contact_log_window.h"

#include <algorithm>
#include <string>

#include "cards/card_fields.h"
#include "cards/card_services.h"
#include "cards/card_window.h"
#include "cards/contact_log.h"
#include "cards/contact_log_entry_window.h"
#include "core/alerts.h"
#include "core/dates.h"
#include "core/intl_settings.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "gfx/gdi.h"
#include "objects/card_updates.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "objects/window_messages.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/menu_bar.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kCardKindTexts = 1711;
constexpr std::int16_t kWindowTexts = kContactLogWindowKind;
constexpr std::int16_t kChooseCardFirst = 8;
constexpr std::int16_t kDeleteItem = 9;
constexpr std::int16_t kSelectFirst = 10;
constexpr std::int16_t kCardGone = 11;
constexpr std::int16_t kCardLookup = 177;
constexpr std::int32_t kCardNameLength = 50;
constexpr std::int32_t kListCells = 60;

bool CardExists(std::int32_t card) { return card > 0 && Card_GetType(card) != 0; }

std::string DateText(std::int32_t day) { return day != 0 ? std::string(FormatDate(day, 0).c_str()) : std::string(); }

std::string OnOneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

}  // namespace

ContactLogWindow::ContactLogWindow()
    : ListWindowController(kContactLogWindowKind, kContactLogList, kContactLogEntryWindowKind, 0, 0,
                           kRecordTypeContactLog) {}

std::int32_t ContactLogWindow::OnOpen() {
  DocumentListSettingsNow().contactLogCard = card_;
  const std::int32_t opened = OpenBuiltList();
  if (opened != 0) {
    FixRowLayout();
    Rebuild();
    BeginEditField(kContactLogCardField);
  }
  return opened;
}

std::int32_t ContactLogWindow::OnOpenWithRecord(std::int32_t card, std::int32_t /*doOpen*/) {
  // Without a card (opened from the menus) the window lists nothing.
  if (card > 0 && !CardExists(card)) return 0;
  if (ControllerWindowIndex() == -1) {
    card_ = card > 0 ? card : 0;
    return OnOpen();
  }
  if (card > 0 && card != card_) {
    CommitCurrentField(0);
    TakeCard(card);
    BeginEditField(kContactLogCardField);
  }
  return 1;
}

std::int32_t ContactLogWindow::OnClose() {
  card_ = 0;
  DocumentListSettingsNow().contactLogCard = 0;
  FreeRecordList(kContactLogList);
  return ListWindowController::OnClose();
}

// The card deleted meanwhile closes the window.
std::int32_t ContactLogWindow::OnRefresh() {
  if (card_ != 0 && !CardExists(card_)) {
    CommitCurrentField(0);
    card_ = 0;
    PostClose();
    AlertFromStringList(kWindowTexts, kCardGone);
    ProgramFailureFlag = 0;
    return 1;
  }
  Rebuild();
  return 1;
}

// The scaled list can count a row more than its cells hold; the rows are
// those the cells make.
void ContactLogWindow::FixRowLayout() {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t index = own == -1 ? -1 : FindListControlIndex(kFirstListControlId, own);
  if (index < 0) return;
  ControlEntry& list = AppWindows[own].controls[index];
  list.cellsPerRow = kContactLogColumns;
  list.rows = static_cast<std::int16_t>(kListCells / kContactLogColumns);
}

// The selected entry stays selected while it is listed.
void ContactLogWindow::Rebuild() {
  const std::int32_t selected = SelectedRecord();
  DocumentListSettingsNow().contactLogCard = card_;
  RebuildShownList(true);
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = own;
  if (selected != 0 && FindRowOfRecord(selected) >= 0) SelectRecord(selected);
  CurrentWindow = saved;
  InvalidateWindowClient(own);
}

void ContactLogWindow::TakeCard(std::int32_t card) {
  if (card == card_) return;
  card_ = card;
  SelectRecord(0);
  Rebuild();
}

sys::CString ContactLogWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kContactLogCardField: return Card_GetFullName(card_);
    case kContactLogKindField:
      return card_ > 0 ? GetIndString(kCardKindTexts, Card_GetType(card_) - card::kCustomer + 1) : sys::CString();
    default: return sys::CString();
  }
}

std::int32_t ContactLogWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || slot->editFieldId != kContactLogCardField || ProgramFailureFlag != 0) return 0;
  std::int32_t out = card_;
  CardField_HandleNoNew(1, card_, kCardLookup, &out);
  AllowTextKeys(kCardNameLength);
  editing_ = 1;
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t ContactLogWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  if (slot->editFieldId != kContactLogCardField) return WindowController::OnFieldEditEnd(failed);
  if (card_ != 0 && !CardExists(card_)) return OnRefresh();
  const std::string text = EditString.c_str();
  if (text == std::string(FieldText(kContactLogCardField).c_str())) return 1;
  std::int32_t chosen = 0;
  if (!text.empty()) {
    chosen = card_;
    CardField_HandleNoNew(0, card_, kCardLookup, &chosen);
    if (ProgramFailureFlag != 0) return 0;
  }
  TakeCard(chosen);
  InvalidateFieldInWindow(kContactLogKindField, ControllerWindowIndex());
  return 1;
}

std::int32_t ContactLogWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t ContactLogWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id = slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (id == kContactLogCardField) {
    BeginEditField(kContactLogCardField);
    return 1;
  }
  if (CommitCurrentField(1) == 0) return 1;
  if (card_ == 0) {
    AlertFromStringList(kWindowTexts, kChooseCardFirst);
    return 1;
  }
  return ListWindowController::OnFieldHit(fieldIndex);
}

std::int32_t ContactLogWindow::OpenSelected() {
  if (SelectedRecord() == 0) {
    AlertFromStringList(kWindowTexts, kSelectFirst);
    return 0;
  }
  ContactLogEntry entry;
  if (!ContactLog_Load(SelectedRecord(), &entry)) {
    Rebuild();
    return 0;
  }
  OpenContactLogEntry(card_, SelectedRecord());
  return 1;
}

std::int32_t ContactLogWindow::OnPrint() {
  constexpr std::int32_t kContactLogReport = 53;
  constexpr std::int32_t kCardReports = 6;
  constexpr std::int32_t kReportContactLogList = 350;
  ReportPrintOrder order;
  order.reportId = kContactLogReport;
  order.group = kCardReports;
  order.listNumber = kReportContactLogList;
  if (card_ > 0) {
    order.filterSlot = 0;
    order.filterRecord = card_;
  }
  const std::int32_t* shown = RecordListBlock(kContactLogList);
  for (std::int32_t i = 0; shown != nullptr && i < RecordListCount(kContactLogList); ++i) {
    ContactLogEntry entry;
    if (ContactLog_Load(shown[i], &entry)) order.includeDay = std::max<DayNumber>(order.includeDay, entry.date);
  }
  RunReportPrintOrder(order);
  return 1;
}

std::int32_t ContactLogWindow::OnItemHit(win::HWND control) {
  if (ProgramFailureFlag != 0) return 0;
  const std::int32_t id = GetControlId(control);
  if (id != kContactLogCardInfoButton && id != kNewButtonId && id != kOpenButtonId) {
    return ListWindowController::OnItemHit(control);
  }
  // The card may have been deleted meanwhile: the window then closes.
  if (card_ != 0 && !CardExists(card_)) return OnRefresh();
  if (CommitCurrentField(1) == 0 || card_ == 0) return 1;
  if (id == kOpenButtonId) {
    OpenSelected();
  } else if (id == kNewButtonId) {
    OpenContactLogEntry(card_, 0);
  } else {
    PostAppEvent(kOpenKindForValueQueue, kCardWindowKind, card_);
  }
  return 1;
}

// Names the Edit menu's erase item after the selection, and enables it
// only while an entry is selected.
std::int32_t ContactLogWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(SelectedRecord() != 0, kWindowTexts, kDeleteItem, text);
}

std::int32_t ContactLogWindow::Revert() {
  const std::int32_t entry = SelectedRecord();
  if (entry <= 0) return 1;
  ContactLogEntry loaded;
  if (ContactLog_Load(entry, &loaded) && BeginUpdate() != 0) {
    DeleteContactLogEntry(entry);
    EndUpdate();
  }
  ProgramFailureFlag = 0;
  SelectRecord(0);
  Rebuild();
  return 1;
}

std::int32_t ContactLogWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kContactLogCardField, kContactLogKindField}) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  DrawRows(0, VisibleRows() - 1);
  return 1;
}

void ContactLogWindow::DrawRows(std::int32_t first, std::int32_t last) {
  PaintRows(first, last, [](const RowPaint& p) {
    ContactLogEntry entry;
    if (p.id != 0 && !ContactLog_Load(p.id, &entry)) return;
    const std::string texts[kContactLogColumns] = {
        p.id != 0 ? DateText(entry.date) : "", entry.minutes != 0 ? FormatMinutesAsHoursText(entry.minutes) : "",
        DateText(entry.recontact), OnOneLine(entry.contact), OnOneLine(entry.notes)};
    for (std::int32_t k = 0; k < kContactLogColumns; ++k) {
      win::RECT cell = GetFieldRectById(p.firstCell + k, CurrentWindow);
      gdi::FillRect(p.dc, &cell, p.white);
      DrawCellText(p.dc, cell, texts[k].c_str(), 0, gdi::DT_LEFT, false);
    }
  });
}
