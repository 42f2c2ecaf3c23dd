// The transaction journal window (see transaction_journal_window.h).
#include "ledger/transaction_journal_window.h"

#include <cstring>

#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "gfx/gdi.h"
#include "ledger/find_transactions_window.h"
#include "ledger/transaction_journal_list.h"
#include "objects/change_rules.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "objects/reversal.h"
#include "objects/shared_operations.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kJournalCodes = 522;
constexpr std::int16_t kZeroMarkerItem = 17;
constexpr std::int16_t kSplitJobsItem = 18;
constexpr std::int16_t kPreferenceSecondMemoFirst = 746;
constexpr int kIdWidth = 8;
// The transaction journal report over the journal lines of list 333: each
// tab's catalogue group and sub-key (the all-journals tab prints under the
// general journal's entry).
constexpr std::int32_t kJournalReport = 333;
constexpr std::int32_t kJournalReportLines = 333;
struct JournalReportEntry {
  std::int32_t group;
  std::int32_t subKey;
};
constexpr JournalReportEntry kJournalReportEntries[kAllJournalsTab + 1] = {
    {1, 0}, {3, 1}, {4, 2}, {2, 3}, {2, 4}, {5, 5}, {1, 0},
};

// The memo of a transaction's header row.
sys::CString HeaderMemo(std::int32_t memoRecord) {
  sys::CString memo;
  if (GetPreferenceFlag(kPreferenceSecondMemoFirst) != 0) memo = GetType3Text(2, memoRecord);
  if (memo.IsEmpty()) memo = GetType3Text(1, memoRecord);
  if (memo.IsEmpty()) memo = GetType3Text(2, memoRecord);
  const int end = memo.FindOneOf("\r\n");
  return end >= 0 ? memo.Left(end) : memo;
}

// What a row shows: a header (entry -id), a line (entry id) or a separator (0).
struct JournalRow {
  std::int32_t entry = 0;
  bool found = false;
  bool changeable = false;
  sys::CString cells[kJournalColumns];
};

JournalRow ReadRow(std::int32_t entry) {
  JournalRow row;
  row.entry = entry;
  const std::int32_t line = entry < 0 ? -entry : entry;
  const std::uint8_t* r = entry != 0 ? UseRecord(kRecordTypeJournal, line) : nullptr;
  if (r == nullptr) return row;
  row.found = true;
  const std::uint32_t flags = journal::Flags(r);
  const double amount = GetField<double>(r, journal::kAmount);
  const std::int32_t account = GetField<std::int32_t>(r, journal::kAccount);
  const std::int32_t job = GetField<std::int32_t>(r, journal::kJob);
  const std::int32_t memoRecord = GetField<std::int32_t>(r, journal::kHeaderText);
  const std::int16_t journalType = GetField<std::int16_t>(r, journal::kJournalClass);
  const DayNumber date = GetField<DayNumber>(r, journal::kDate);
  const bool zeroMarked = amount == 0 && GetField<std::int16_t>(r, journal::kFlagsFG) != 0;
  const bool credit = journal::IsCredit(r);
  char id[journal::kReferenceLength + 1] = {};
  std::memcpy(id, r + journal::kReference, journal::kReferenceLength);
  ReleaseRecord(kRecordTypeJournal, line);
  if (entry < 0) {
    row.changeable = IsTransactionChangeable(kRecordTypeJournal, line) != 0;
    if (TransactionJournal.currentTab == kAllJournalsTab) row.cells[2] = GetIndString(kJournalCodes, journalType + 1);
    row.cells[3] = FormatDate(date, (flags & journal::kYearEnd) != 0 ? 1 : 0);
    row.cells[5] = HeaderMemo(memoRecord);
    return row;
  }
  row.cells[1] = id;
  row.cells[4] = Account_GetNumberText(account, true);
  row.cells[5] = Account_GetName(account);
  const sys::CString amountText =
      zeroMarked ? GetIndString(kTransactionJournalStrings, kZeroMarkerItem) : FormatAmount(amount, 0);
  row.cells[credit ? 7 : 6] = amountText;
  row.cells[8] = (flags & journal::kSplitJobs) != 0 ? GetIndString(kTransactionJournalStrings, kSplitJobsItem)
                                                     : Job_GetText(job);
  return row;
}

// The ID text as shown: on tabs other than disbursements and receipts an
// all-digit text padded to 8 digits.
sys::CString ShownId(const sys::CString& id) {
  sys::CString text(id);
  text.Trim();
  const std::int32_t tab = TransactionJournal.currentTab;
  if (tab != 3 && tab != 4 && !text.IsEmpty() && IsAllDigits(text)) PadLeftZeros(text, kIdWidth);
  return text;
}

TransactionJournalWindow* Controller() {
  WindowController** slot = KindControllerSlot(kTransactionJournalKind);
  if (*slot == nullptr) *slot = new TransactionJournalWindow();
  return static_cast<TransactionJournalWindow*>(*slot);
}

}  // namespace

TransactionJournalWindow::TransactionJournalWindow()
    : ListWindowController(kTransactionJournalKind, kTransactionJournalList, -1, 0, 0, 0) {}

std::int32_t TransactionJournalWindow::Open() {
  TransactionJournalState& s = TransactionJournal;
  if (s.requestedTab > kAllJournalsTab || s.requestedTab < 0) s.requestedTab = kAllJournalsTab;
  const bool wasOpen = ControllerWindowIndex() >= 0;
  if (wasOpen && s.requestedTab == s.currentTab) {
    OpenList(-1);
    return 1;
  }
  DefaultJournalDates();
  s.selected = 0;
  s.currentTab = s.requestedTab;
  const std::int32_t opened = OpenList(-1);
  if (opened == 0) return 0;
  SelectRadio(kJournalFirstTabButton + s.currentTab);
  Rebuild();
  BeginEditField(kJournalFromField);
  return opened;
}

std::int32_t TransactionJournalWindow::OnClose() {
  const std::int32_t closing = ListWindowController::OnClose();
  if (closing != 0) TransactionJournal.selected = 0;
  return closing;
}

std::int32_t TransactionJournalWindow::AcceptsKeys(std::int32_t ask) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && slot->editFieldId != 0) return 0;
  return ListWindowController::AcceptsKeys(ask);
}

// A change of the criteria posts a list update: the list is built again
// once the edit that changed them has finished moving the focus.
void TransactionJournalWindow::Rebuild() { PostRefreshAndRecord(kTransactionJournalList, false); }

std::int32_t TransactionJournalWindow::RefreshList(std::int32_t flag) { return RefreshListKeepingEdit(flag); }

void TransactionJournalWindow::SwitchTab(std::int32_t tab) {
  if (tab < 0 || tab > kAllJournalsTab || tab == TransactionJournal.currentTab) return;
  TransactionJournal.currentTab = tab;
  TransactionJournal.selected = 0;
  SelectRadio(kJournalFirstTabButton + tab);
  Rebuild();
}

sys::CString TransactionJournalWindow::FieldText(std::int32_t fieldId) {
  const TransactionJournalState& s = TransactionJournal;
  switch (fieldId) {
    case kJournalFromField: return FormatDate(s.fromDate, s.fromFlag);
    case kJournalToField: return FormatDate(s.toDate, s.toFlag);
    case kJournalIdFromField: return ShownId(s.idFrom);
    case kJournalIdToField: return ShownId(s.idTo);
    default: return sys::CString();
  }
}

std::int32_t TransactionJournalWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const TransactionJournalState& s = TransactionJournal;
  switch (slot->editFieldId) {
    case kJournalFromField: DateField_Display(s.fromDate, s.fromFlag, 0); break;
    case kJournalToField: DateField_Display(s.toDate, s.toFlag, 0); break;
    case kJournalIdFromField:
    case kJournalIdToField:
      EditString = slot->editFieldId == kJournalIdFromField ? s.idFrom : s.idTo;
      AllowTextKeys(kIdWidth);
      break;
    default: return 0;
  }
  editing_ = 1;
  return 1;
}

std::int32_t TransactionJournalWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  TransactionJournalState& s = TransactionJournal;
  const std::int32_t field = slot->editFieldId;
  if (field == kJournalFromField || field == kJournalToField) {
    const bool from = field == kJournalFromField;
    DayNumber day = from ? s.fromDate : s.toDate;
    std::int32_t flag = from ? s.fromFlag : s.toFlag;
    WarnedDateField_Handle(0, &day, &flag);
    if (ProgramFailureFlag != 0) return 0;
    if (day != (from ? s.fromDate : s.toDate) || flag != (from ? s.fromFlag : s.toFlag)) {
      if (from) {
        SetJournalFromDate(day, flag);
      } else {
        SetJournalToDate(day, flag);
      }
      Rebuild();
    }
  } else if (field == kJournalIdFromField || field == kJournalIdToField) {
    const bool accepted = TransactionJournal_CommitIdText(field, EditString.c_str());
    Rebuild();
    if (!accepted) return 0;
  }
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t TransactionJournalWindow::OnFieldHit(std::int32_t fieldIndex) {
  AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id =
      slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (id >= kJournalFromField && id <= kJournalIdToField) {
    FocusAndEditField(this, id);
    return 1;
  }
  // A header's zoom arrow opens its transaction.
  if (id >= kGridFirstCellId && (id - kGridFirstCellId) % kJournalColumns == 0) {
    if (ClickRow(id, 0) != 0) OpenSelected();
    return 1;
  }
  return ListWindowController::OnFieldHit(fieldIndex);
}

std::int32_t TransactionJournalWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kJournalFirstTabButton && id <= kJournalFirstTabButton + kAllJournalsTab) {
    SwitchTab(id - kJournalFirstTabButton);
    return 1;
  }
  return ListWindowController::OnItemHit(control);
}

std::int32_t TransactionJournalWindow::OnPrint() {
  const TransactionJournalState& s = TransactionJournal;
  if (s.currentTab < 0 || s.currentTab > kAllJournalsTab) return 0;
  const JournalReportEntry entry = kJournalReportEntries[s.currentTab];
  ReportPrintOrder order;
  order.reportId = kJournalReport;
  order.group = entry.group;
  order.subKey = entry.subKey;
  order.listNumber = kJournalReportLines;
  order.reportMode = s.currentTab;
  order.datesSet = true;
  order.fromDate = s.fromDate;
  order.toDate = s.toDate;
  order.fromYearEnd = s.fromFlag != 0;
  order.toYearEnd = s.toFlag != 0;
  order.referenceFrom = s.idFrom.c_str();
  order.referenceTo = s.idTo.c_str();
  RunReportPrintOrder(order);
  return 1;
}

std::int32_t TransactionJournalWindow::OpenSelected() {
  const std::int32_t entry = SelectedRecord();
  if (entry == 0) return 0;
  const std::int32_t line = GetTransactionFirstLine(entry < 0 ? -entry : entry);
  TransactionJournal.selected = line;
  const TransactionOpening opening = TransactionOfLine(line);
  if (opening.kind == 0 || opening.id == 0 || !SourceKindIsNot98_113_232(static_cast<std::int16_t>(opening.kind))) {
    return 0;
  }
  PostRegistryCommand(opening.kind, opening.id);
  return 1;
}

std::int32_t TransactionJournalWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field = kJournalFromField; field <= kJournalIdToField; ++field) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  LoadList(VisibleRows());
  return 1;
}

void TransactionJournalWindow::DrawRows(std::int32_t first, std::int32_t last) {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc != nullptr) {
    gdi::HGDIOBJ font = gdi::SelectObject(dc, DataFont.font != nullptr ? static_cast<gdi::HGDIOBJ>(DataFont.font)
                                                                       : gdi::GetStockObject(gdi::SYSTEM_FONT));
    gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
    gdi::HBRUSH grey = gdi::CreateSolidBrush(0xC0C0C0);
    gdi::HBRUSH rule = gdi::CreateSolidBrush(0x808080);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    for (std::int32_t v = first < 0 ? 0 : first; v <= last && v < VisibleRows(); ++v) {
      const std::int32_t row = TopRow() + v;
      const bool inList = row < RecordListCount(kTransactionJournalList);
      const JournalRow texts = inList ? ReadRow(RecordIdAtVisibleRow(v)) : JournalRow{};
      const std::int32_t firstCell = GridRowFirstCellId(v, CurrentWindow);
      for (std::int32_t k = 0; k < kJournalColumns; ++k) {
        win::RECT cell = GetFieldRectById(firstCell + k, CurrentWindow);
        gdi::FillRect(dc, &cell, white);
        if (inList && texts.entry == 0) {
          win::RECT line{cell.left, cell.top + 5, cell.right, cell.top + 6};
          gdi::FillRect(dc, &line, rule);
          continue;
        }
        if (!texts.found) continue;
        if (k == 0) {
          if (texts.entry > 0) continue;
          win::RECT arrow{cell.left + 3, cell.top + 4, cell.right - 3, cell.bottom - 4};
          gdi::FillRect(dc, &arrow, texts.changeable ? white : grey);
          gdi::DrawText(dc, "\xBB", -1, &cell, gdi::DT_CENTER | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
          continue;
        }
        if (texts.entry < 0 && k == 5) continue;
        win::RECT text{cell.left + 3, cell.top, cell.right - 3, cell.bottom};
        const std::uint32_t align = k == 6 || k == 7 ? gdi::DT_RIGHT : gdi::DT_LEFT;
        gdi::DrawText(dc, texts.cells[k].c_str(), -1, &text, align | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
      }
      if (texts.entry < 0 && !texts.cells[5].IsEmpty()) {
        // A header's memo runs on over the columns to its right.
        win::RECT memo = GetFieldRectById(firstCell + 5, CurrentWindow);
        memo.left += 3;
        memo.right = GetFieldRectById(firstCell + 8, CurrentWindow).right - 3;
        gdi::DrawText(dc, texts.cells[5].c_str(), -1, &memo, gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
      }
    }
    gdi::DeleteObject(white);
    gdi::DeleteObject(grey);
    gdi::DeleteObject(rule);
    gdi::SelectObject(dc, font);
    if (release) ReleasePortDC(dc);
  }
  ListWindowController::DrawRows(first, last);
}

void RegisterTransactionJournalProcedures() {
  RegisterKindProc(16, kTransactionJournalKind, [](std::int32_t) { Controller()->Open(); });
}
