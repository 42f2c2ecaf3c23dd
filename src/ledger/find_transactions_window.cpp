// The find-transactions window (see find_transactions_window.h).
#include "ledger/find_transactions_window.h"

#include <cmath>

#include "core/alerts.h"
#include "data/preferences.h"
#include "windows/field_validation.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "gfx/gdi.h"
#include "ledger/transaction_search.h"
#include "objects/change_rules.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/lookup_fields.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/report_print_order.h"
#include "objects/reversal.h"
#include "objects/shared_operations.h"
#include "objects/window_messages.h"
#include "windows/field_state.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kFindTexts = 3100;
constexpr std::int16_t kPreferenceAccountsByName = 903;
constexpr std::int16_t kNoRowsTexts = 3200;
constexpr std::int16_t kNoRowsItem = 23;
constexpr std::int16_t kSearchByLists = 3201;
constexpr std::int16_t kJournalCodes = 522;
constexpr std::int16_t kZeroMarkerItem = 45;
constexpr std::int16_t kCreditMarkerItem = 46;
constexpr std::int16_t kSplitJobsItem = 47;
constexpr std::int16_t kDocumentTotalItem = 6;
constexpr std::int32_t kFirstSummaryField = 26;
constexpr std::int32_t kPayrollTabButton = 18;
constexpr std::int16_t kCardLookupList = 177;
constexpr std::int16_t kSalesLookupList = 26;
constexpr std::int16_t kPurchasesLookupList = 27;
constexpr std::int16_t kPayrollLookupList = 70;
constexpr int kDocumentSecondNumberOffset = 150;
constexpr std::int16_t kRecordVanishedItem = 49;  // + the search type
constexpr std::int16_t kItemNotTrackedItem = 51;
constexpr int kItemInventoriedOffset = 120;
// The record file of the searched record, by search type.
constexpr std::int16_t kSearchedFiles[kFindSearchTypeCount] = {4, 11, 5, 15, 15, 13, 13, 24};
constexpr int kDocumentSecondNumberLength = 20;
constexpr std::int32_t kPrintButton = 3;
// The report printed for each search type: its number, catalogue group and
// sub-key (the search type), over the searched lines of list 335.
struct SearchReport {
  std::int32_t reportId;
  std::int32_t group;
};
constexpr SearchReport kSearchReports[kFindSearchTypeCount] = {{50, 1}, {243, 6}, {244, 5}, {245, 3},
                                                               {246, 4}, {168, 1}, {247, 1}, {88, 7}};
constexpr std::int32_t kSearchedLinesList = 335;
constexpr std::int32_t kRecordSlot = 0;
constexpr std::int32_t kEmployeeSlot = 3;
constexpr std::int32_t kJobSlot = 4;
constexpr std::int32_t kCategorySlot = 7;

// The rows' journal line: the row itself, or an allocation's line.
std::int32_t LineOfRow(std::int32_t row) {
  if (FindCriteria.RowRecordType() == kRecordTypeJournal) return row;
  const std::uint8_t* r = UseRecord(kRecordTypeAllocation, row);
  if (r == nullptr) return 0;
  const std::int32_t line = GetField<std::int32_t>(r, allocation::kJournalLine);
  ReleaseRecord(kRecordTypeAllocation, row);
  return line;
}

// What a result row shows.
struct RowTexts {
  bool found = false;
  bool changeable = false;
  sys::CString cells[kFindColumns];
};

sys::CString AmountText(const std::uint8_t* line, double amount) {
  if (amount == 0 && GetField<std::int16_t>(line, journal::kFlagsFG) != 0) return GetIndString(kFindTexts, kZeroMarkerItem);
  return FormatAmount(amount, 0);
}

RowTexts ReadRow(std::int32_t row) {
  RowTexts t;
  const bool allocations = FindCriteria.RowRecordType() == kRecordTypeAllocation;
  double amount = 0;
  bool credit = false;
  std::int32_t job = 0;
  if (allocations) {
    const std::uint8_t* a = UseRecord(kRecordTypeAllocation, row);
    if (a == nullptr) return t;
    amount = GetField<double>(a, allocation::kAmount);
    credit = (GetField<std::uint32_t>(a, allocation::kFlags) & allocation::kCredit) != 0;
    job = FindCriteria.searchType == kFindJob ? GetField<std::int32_t>(a, allocation::kTarget) : 0;
    ReleaseRecord(kRecordTypeAllocation, row);
  }
  const std::int32_t lineId = LineOfRow(row);
  const std::uint8_t* r = UseRecord(kRecordTypeJournal, lineId);
  if (r == nullptr) return t;
  t.found = true;
  if (!allocations) {
    amount = GetField<double>(r, journal::kAmount);
    credit = journal::IsCredit(r);
  }
  if (job == 0) job = GetField<std::int32_t>(r, journal::kJob);
  char id[journal::kReferenceLength + 1] = {};
  std::memcpy(id, r + journal::kReference, journal::kReferenceLength);
  const std::uint32_t flags = journal::Flags(r);
  const DayNumber date = GetField<DayNumber>(r, journal::kDate);
  const std::int16_t journalType = GetField<std::int16_t>(r, journal::kJournalClass);
  const std::int32_t account = GetField<std::int32_t>(r, journal::kAccount);
  const sys::CString amountText = AmountText(r, amount);
  ReleaseRecord(kRecordTypeJournal, lineId);
  t.changeable = IsTransactionChangeable(kRecordTypeJournal, GetTransactionFirstLine(lineId)) != 0;
  t.cells[1] = id;
  t.cells[2] = GetIndString(kJournalCodes, journalType + 1);
  t.cells[3] = FormatDate(date, (flags & journal::kYearEnd) != 0 ? 1 : 0);
  t.cells[4] = Account_GetNumberText(account, true);
  t.cells[5] = JournalLine_GetListMemo(lineId);
  t.cells[credit ? 7 : 6] = amountText;
  t.cells[8] = (flags & journal::kSplitJobs) != 0 ? GetIndString(kFindTexts, kSplitJobsItem) : Job_GetText(job);
  return t;
}

// The chosen sale's total, or the chosen purchase's negated.
double DocumentTotal(const FindCriteriaState& c) {
  const std::uint8_t* r = UseRecord(kRecordTypeDocument, c.record);
  if (r == nullptr) return 0;
  const double total = GetField<double>(r, document::kAmountDue);
  ReleaseRecord(kRecordTypeDocument, c.record);
  return c.searchType == kFindPurchase ? -total : total;
}

DayNumber DocumentDate(std::int32_t documentId) {
  const std::uint8_t* r = UseRecord(kRecordTypeDocument, documentId);
  if (r == nullptr) return 0;
  const DayNumber day = GetField<DayNumber>(r, document::kDate);
  ReleaseRecord(kRecordTypeDocument, documentId);
  return day;
}

std::int32_t SearchedRecordSlot(std::int32_t type) {
  if (type == kFindCategory) return kCategorySlot;
  if (type == kFindJob) return kJobSlot;
  return kRecordSlot;
}

// The report of the search type over the criteria's lines: the journal,
// dates, ID, amount and memo ranges, the searched record (every record
// for none) and, for payroll categories, the chosen employee; a chosen
// sale or purchase is printed over its own date in every journal.
ReportPrintOrder SearchReportOrder(const FindCriteriaState& c) {
  ReportPrintOrder order;
  order.reportId = kSearchReports[c.searchType].reportId;
  order.group = kSearchReports[c.searchType].group;
  order.subKey = order.listSubKey = c.searchType;
  order.listNumber = kSearchedLinesList;
  order.reportMode = c.journalFilter;
  order.referenceFrom = c.idFrom.c_str();
  order.referenceTo = c.idTo.c_str();
  order.memo = c.memo.c_str();
  order.amountFrom = c.amountFrom;
  order.amountTo = c.amountTo;
  order.datesSet = true;
  order.fromDate = c.fromDate;
  order.toDate = c.toDate;
  order.fromYearEnd = c.fromFlag != 0;
  order.toYearEnd = c.toFlag != 0;
  if (c.searchType == kFindPayrollCategory && c.employee > 0) {
    order.secondSlot = kEmployeeSlot;
    order.secondRecord = c.employee;
  }
  if (c.record <= 0) return order;
  order.filterSlot = SearchedRecordSlot(c.searchType);
  order.filterRecord = c.record;
  if (c.IsDocumentSearch()) {
    order.fromDate = order.toDate = DocumentDate(c.record);
    order.fromYearEnd = order.toYearEnd = false;
    order.reportMode = kAllJournals;
  }
  return order;
}

// A money figure as its absolute value, with the credit marker when negative.
sys::CString SignedFigure(double value) {
  sys::CString text = FormatAmount(std::fabs(value), 0);
  if (value < 0) {
    text += " ";
    text += GetIndString(kFindTexts, kCreditMarkerItem);
  }
  return text;
}

void DrawCaptionAndValue(std::int32_t field, std::int32_t own, std::int16_t captionItem, const sys::CString& value) {
  const gdi::RECT rect = GetFieldRectById(field, own);
  const std::int32_t middle = (rect.top + rect.bottom) / 2;
  const gdi::RECT caption{rect.left + 2, rect.top, rect.right - 2, middle};
  const gdi::RECT figure{rect.left + 2, middle, rect.right - 4, rect.bottom};
  DrawTextJustified(GetIndString(kFindTexts, captionItem), 2, &caption);
  DrawTextJustified(value, 2, &figure);
}

FindTransactionsWindow* Controller() {
  WindowController** slot = KindControllerSlot(kFindTransactionsKind);
  if (*slot == nullptr) *slot = new FindTransactionsWindow();
  return static_cast<FindTransactionsWindow*>(*slot);
}

}  // namespace

void FindTransactions_HandleRecordField(std::int32_t type, std::int32_t mode, std::int32_t record, std::int32_t* out) {
  switch (type) {
    case kFindAccount: AccountField_Handle(mode, record, -1, out, "", false, false); break;
    case kFindCard: CardField_HandleNoNew(mode, record, kCardLookupList, out); break;
    case kFindItem: ItemField_Handle(mode, record, kInventoriedItemsLookupList, out); break;
    case kFindSale: DocumentField_Handle(mode, record, kSalesLookupList, out); break;
    case kFindPurchase: DocumentField_Handle(mode, record, kPurchasesLookupList, out); break;
    case kFindCategory:
    case kFindJob: JobField_Handle(mode, record, 0, out); break;
    default: PayrollCategoryField_Handle(mode, record, kPayrollLookupList, out); break;
  }
}

TransactionOpening TransactionOfLine(std::int32_t line) {
  const std::uint8_t* r = UseRecord(kRecordTypeJournal, line);
  if (r == nullptr) return {0, 0};
  const std::int16_t kind = GetField<std::int16_t>(r, journal::kSourceKind);
  ReleaseRecord(kRecordTypeJournal, line);
  if (kind == 8 || kind == 9 || kind == 26 || kind == 27) return {kind, GetTransactionSourceDocument(line)};
  return {kind, GetTransactionFirstLine(line)};
}

sys::CString FindTransactions_RecordText(std::int32_t record, bool forEdit) {
  return FindTransactions_RecordTextOf(FindCriteria.searchType, FindCriteria.searchBy, record, forEdit);
}

sys::CString FindTransactions_RecordTextOf(std::int32_t type, std::int32_t searchBy, std::int32_t record, bool forEdit) {
  if (record < 1) return sys::CString();
  switch (type) {
    case kFindAccount: return Account_GetDisplayName(record);
    case kFindCard: return forEdit ? Card_GetDisplayNameOrId(record) : Card_GetDisplayName(record);
    case kFindItem: return Item_GetDisplayName(record);
    case kFindSale:
    case kFindPurchase: {
      if (searchBy != 2) return Document_GetNumber(record).c_str();
      char text[kDocumentSecondNumberLength + 1] = {};
      if (const std::uint8_t* r = UseRecord(kRecordTypeDocument, record)) {
        std::memcpy(text, r + kDocumentSecondNumberOffset, kDocumentSecondNumberLength);
        ReleaseRecord(kRecordTypeDocument, record);
      }
      return text;
    }
    case kFindCategory:
    case kFindJob: return Job_GetText(record);
    default: return PayrollCategory_GetName(record);
  }
}

FindTransactionsWindow::FindTransactionsWindow()
    : ListWindowController(kFindTransactionsKind, kFindResultsList, -1, 0, 0, 0) {}

std::int32_t FindTransactionsWindow::Open(std::int32_t record) {
  FindCriteriaState& c = FindCriteria;
  if (c.fromDate == 0 && c.toDate == 0) {
    const std::int32_t requested = c.requestedType;
    ResetFindCriteria();
    c.requestedType = requested;
  }
  std::int32_t type = c.requestedType;
  if (type < 0) {
    type = -(type + 1);
    if (c.presetFrom != 0 && c.presetTo != 0) {
      SetFindFromDate(c.presetFrom, c.presetFromFlag);
      SetFindToDate(c.presetTo, c.presetToFlag);
    }
    c.presetFrom = c.presetTo = 0;
    c.presetFromFlag = c.presetToFlag = 0;
  }
  c.searchType = type >= 0 && type < kFindSearchTypeCount ? type : kFindAccount;
  if (c.searchType == kFindPayrollCategory && !PayrollAvailable) c.searchType = kFindAccount;
  c.record = record;
  c.selectedRow = 0;
  if (record == 0 || c.searchBy <= 0) c.searchBy = 1;
  const std::int32_t opened = OpenList(-1);
  if (opened == 0) return 0;
  SelectRadio(kFindFirstTabButton + c.searchType);
  if (win::HWND payroll = FindChildWindowById(kPayrollTabButton, ControllerWindowIndex())) {
    win::EnableWindow(payroll, PayrollAvailable ? 1 : 0);
  }
  Rebuild();
  BeginEditField(kFindRecordField);
  return opened;
}

std::int32_t FindTransactionsWindow::OnClose() {
  const std::int32_t closing = ListWindowController::OnClose();
  if (closing != 0) ClearFindFurtherCriteria();
  return closing;
}

std::int32_t FindTransactionsWindow::OnRefresh() {
  const FindCriteriaState& c = FindCriteria;
  if (c.record > 0) {
    if (GetKey(kSearchedFiles[c.searchType], c.record) == 0) {
      ShowOptionalListMessage(kFindTexts, static_cast<std::int16_t>(kRecordVanishedItem + c.searchType),
                              kFindTransactionsKind, 1);
      return 1;
    }
    if (c.searchType == kFindItem) {
      std::int16_t inventoried = 1;
      if (const std::uint8_t* r = UseRecord(kRecordTypeItem, c.record)) {
        inventoried = GetField<std::int16_t>(r, kItemInventoriedOffset);
        ReleaseRecord(kRecordTypeItem, c.record);
      }
      if (inventoried == 0) {
        ShowOptionalListMessage(kFindTexts, kItemNotTrackedItem, kFindTransactionsKind, 2);
        return 1;
      }
    }
  }
  Rebuild();
  return 1;
}

std::int32_t FindTransactionsWindow::AcceptsKeys(std::int32_t ask) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot != nullptr && slot->editFieldId != 0) return 0;
  return ListWindowController::AcceptsKeys(ask);
}

// A change of the criteria posts a list update: the list is built again
// once the edit that changed them has finished moving the focus.
void FindTransactionsWindow::Rebuild() { PostRefreshAndRecord(kFindResultsList, false); }

std::int32_t FindTransactionsWindow::RefreshList(std::int32_t flag) { return RefreshListKeepingEdit(flag); }

void FindTransactionsWindow::SwitchSearchType(std::int32_t type) {
  if (type < 0 || type >= kFindSearchTypeCount) return;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  FindCriteria.searchType = type;
  FindCriteria.record = 0;
  FindCriteria.selectedRow = 0;
  SelectRadio(kFindFirstTabButton + type);
  SetSearchBy(1);
}

void FindTransactionsWindow::SetSearchBy(std::int32_t choice) {
  FindCriteriaState& c = FindCriteria;
  c.searchBy = choice;
  if (choice <= 0) {
    c.record = kFindAllRecords;
  } else if (c.record == kFindAllRecords) {
    c.record = 0;
  }
  Rebuild();
  if (ControllerWindowIndex() >= 0) {
    InvalidateWindowClient(ControllerWindowIndex());
    BeginEditField(choice > 0 ? kFindRecordField : kFindFromField);
  }
}

void FindTransactionsWindow::ChooseRecord(std::int32_t record) {
  if (record == FindCriteria.record) return;
  FindCriteria.record = record;
  FindCriteria.selectedRow = 0;
  Rebuild();
  if (ControllerWindowIndex() >= 0) InvalidateWindowClient(ControllerWindowIndex());
}

void FindTransactionsWindow::SetDates(DayNumber from, std::int32_t fromFlag, DayNumber to, std::int32_t toFlag) {
  SetFindFromDate(from, fromFlag);
  SetFindToDate(to, toFlag);
  Rebuild();
  if (ControllerWindowIndex() >= 0) InvalidateWindowClient(ControllerWindowIndex());
}

sys::CString FindTransactionsWindow::FieldText(std::int32_t fieldId) {
  const FindCriteriaState& c = FindCriteria;
  switch (fieldId) {
    case kFindSearchByField: return GetIndString(kSearchByLists + c.searchType, c.searchBy + 1);
    case kFindRecordField: return FindTransactions_RecordText(c.record, false);
    case kFindFromField: return FormatDate(c.fromDate, c.fromFlag);
    case kFindToField: return FormatDate(c.toDate, c.toFlag);
    case kFindNameField:
      if (c.record < 1) return sys::CString();
      if (c.searchType == kFindAccount && GetPreferenceValue(kPreferenceAccountsByName) == 0) return Account_GetName(c.record);
      if (c.searchType == kFindJob) return Job_GetDescription(c.record);
      if (c.IsDocumentSearch()) return Card_GetDisplayName(Document_GetCard(c.record));
      return sys::CString();
    default: break;
  }
  // A result row's cell: the text its row shows in that column.
  const std::int32_t slot = FindWindowSlot(kFindTransactionsKind);
  if (slot < 0 || fieldId < kGridFirstCellId || GridColumnCount(slot) != kFindColumns) return sys::CString();
  const std::int32_t id = RecordIdAtVisibleRow((fieldId - kGridFirstCellId) / kFindColumns);
  if (id == 0) return sys::CString();
  const RowTexts row = ReadRow(id);
  return row.found ? row.cells[(fieldId - kGridFirstCellId) % kFindColumns] : sys::CString();
}

std::int32_t FindTransactionsWindow::OnFieldEditBegin(sys::CString& /*text*/) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  FindCriteriaState& c = FindCriteria;
  switch (slot->editFieldId) {
    case kFindRecordField: {
      if (c.record < 0) return 0;
      std::int32_t out = c.record;
      FindTransactions_HandleRecordField(c.searchType, 1, c.record, &out);
      break;
    }
    case kFindFromField: DateField_Display(c.fromDate, c.fromFlag, 0); break;
    case kFindToField: DateField_Display(c.toDate, c.toFlag, 0); break;
    default: return 0;
  }
  editing_ = 1;
  return 1;
}

std::int32_t FindTransactionsWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  FindCriteriaState& c = FindCriteria;
  switch (slot->editFieldId) {
    case kFindRecordField: {
      if (c.record < 0) break;
      std::int32_t out = c.record;
      if (EditString.IsEmpty()) {
        out = 0;
      } else {
        FindTransactions_HandleRecordField(c.searchType, 0, c.record, &out);
        if (ProgramFailureFlag != 0) return 0;
      }
      ChooseRecord(out);
      break;
    }
    case kFindFromField:
    case kFindToField: {
      const bool from = slot->editFieldId == kFindFromField;
      DayNumber day = from ? c.fromDate : c.toDate;
      std::int32_t flag = from ? c.fromFlag : c.toFlag;
      WarnedDateField_Handle(0, &day, &flag);
      if (ProgramFailureFlag != 0) return 0;
      if (from) {
        SetDates(day, flag, c.toDate, c.toFlag);
      } else {
        SetDates(c.fromDate, c.fromFlag, day, flag);
      }
      break;
    }
    default: break;
  }
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t FindTransactionsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t id =
      slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  if (id == kFindSearchByField) {
    const std::int32_t chosen =
        PopupFieldSelectAt(fieldIndex, kSearchByLists + FindCriteria.searchType, FindCriteria.searchBy);
    if (chosen != FindCriteria.searchBy) SetSearchBy(chosen);
    return 1;
  }
  if (id == kFindRecordField && FindCriteria.record < 0) return 1;
  if (id == kFindRecordField || id == kFindFromField || id == kFindToField) {
    FocusAndEditField(this, id);
    return 1;
  }
  // The zoom arrow of a row opens its transaction.
  if (id >= kGridFirstCellId && (id - kGridFirstCellId) % kFindColumns == 0) {
    if (ClickRow(id, 0) != 0) OpenSelected();
    return 1;
  }
  return ListWindowController::OnFieldHit(fieldIndex);
}

std::int32_t FindTransactionsWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kFindFirstTabButton && id < kFindFirstTabButton + kFindSearchTypeCount) {
    if (id - kFindFirstTabButton != FindCriteria.searchType) SwitchSearchType(id - kFindFirstTabButton);
    return 1;
  }
  if (id == kFindCriteriaButton) {
    if (CommitCurrentField(1) != 0) DispatchKindOpen(kFindCriteriaKind);
    return 1;
  }
  if (id == kPrintButton) return OnPrint();
  return ListWindowController::OnItemHit(control);
}

std::int32_t FindTransactionsWindow::OnPrint() {
  if (CommitCurrentField(1) == 0) return 1;
  RunReportPrintOrder(SearchReportOrder(FindCriteria));
  return 1;
}

std::int32_t FindTransactionsWindow::OpenSelected() {
  if (SelectedRecord() == 0) return 0;
  FindCriteria.selectedRow = SelectedRecord();
  const TransactionOpening opening = TransactionOfLine(LineOfRow(SelectedRecord()));
  if (opening.kind == 0 || opening.id == 0) return 0;
  PostRegistryCommand(opening.kind, opening.id);
  return 1;
}

void FindTransactionsWindow::DrawSummary() {
  const FindCriteriaState& c = FindCriteria;
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return;
  if (c.record <= 0) return;
  if (c.IsDocumentSearch()) {
    DrawCaptionAndValue(kFirstSummaryField, own, kDocumentTotalItem, FormatAmount(DocumentTotal(c), 0));
    return;
  }
  const FindSummary s = FindTransactions_ComputeSummary();
  const bool balances = FindTransactions_SummaryAvailable();
  const bool netShown = c.searchType == kFindAccount || c.searchType == kFindItem;
  if (balances) DrawCaptionAndValue(kFirstSummaryField, own, 1, SignedFigure(s.opening));
  DrawCaptionAndValue(kFirstSummaryField + 1, own, 2, FormatAmount(s.debits, 0));
  DrawCaptionAndValue(kFirstSummaryField + 2, own, 3, FormatAmount(s.credits, 0));
  if (netShown) DrawCaptionAndValue(kFirstSummaryField + 3, own, 4, SignedFigure(s.net));
  if (balances) DrawCaptionAndValue(kFirstSummaryField + 4, own, 5, SignedFigure(s.closing));
}

std::int32_t FindTransactionsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kFindSearchByField, kFindRecordField, kFindFromField, kFindToField, kFindNameField}) {
    if (AppWindows[own].editFieldId == field || FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    DrawTextJustified(FieldText(field), 0, &inset);
  }
  DrawSummary();
  LoadList(VisibleRows());
  return 1;
}

void FindTransactionsWindow::DrawRows(std::int32_t first, std::int32_t last) {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc != nullptr) {
    gdi::HGDIOBJ font = gdi::SelectObject(dc, DataFont.font != nullptr ? static_cast<gdi::HGDIOBJ>(DataFont.font)
                                                                       : gdi::GetStockObject(gdi::SYSTEM_FONT));
    gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
    gdi::HBRUSH grey = gdi::CreateSolidBrush(0xC0C0C0);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    for (std::int32_t v = first < 0 ? 0 : first; v <= last && v < VisibleRows(); ++v) {
      const std::int32_t id = RecordIdAtVisibleRow(v);
      const RowTexts row = id != 0 ? ReadRow(id) : RowTexts{};
      const std::int32_t firstCell = GridRowFirstCellId(v, CurrentWindow);
      for (std::int32_t k = 0; k < kFindColumns; ++k) {
        win::RECT cell = GetFieldRectById(firstCell + k, CurrentWindow);
        gdi::FillRect(dc, &cell, white);
        if (!row.found) continue;
        if (k == 0) {
          // The zoom arrow: white when the transaction can be changed.
          win::RECT arrow{cell.left + 3, cell.top + 4, cell.right - 3, cell.bottom - 4};
          gdi::FillRect(dc, &arrow, row.changeable ? white : grey);
          gdi::DrawText(dc, "\xBB", -1, &cell, gdi::DT_CENTER | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
          continue;
        }
        win::RECT text{cell.left + 3, cell.top, cell.right - 3, cell.bottom};
        const std::uint32_t align = k == 6 || k == 7 ? gdi::DT_RIGHT : gdi::DT_LEFT;
        gdi::DrawText(dc, row.cells[k].c_str(), -1, &text, align | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
      }
    }
    gdi::DeleteObject(white);
    gdi::DeleteObject(grey);
    gdi::SelectObject(dc, font);
    if (release) ReleasePortDC(dc);
  }
  ListWindowController::DrawRows(first, last);
  if (RecordListCount(kFindResultsList) == 0 && first <= 0) DrawNoRowsText();
}

// Over the first row, across the column lines, with the row cleared first.
void FindTransactionsWindow::DrawNoRowsText() {
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  if (dc == nullptr) return;
  gdi::HGDIOBJ font = gdi::SelectObject(dc, DataFont.font != nullptr ? static_cast<gdi::HGDIOBJ>(DataFont.font)
                                                                     : gdi::GetStockObject(gdi::SYSTEM_FONT));
  gdi::HBRUSH white = gdi::CreateSolidBrush(0xFFFFFF);
  const std::int32_t firstCell = GridRowFirstCellId(0, CurrentWindow);
  win::RECT row = GetFieldRectById(firstCell, CurrentWindow);
  row.right = GetFieldRectById(firstCell + kFindColumns - 1, CurrentWindow).right;
  gdi::FillRect(dc, &row, white);
  win::RECT text{row.left + 20, row.top, row.right, row.bottom};
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  gdi::DrawText(dc, GetIndString(kNoRowsTexts, kNoRowsItem).c_str(), -1, &text,
                gdi::DT_LEFT | gdi::DT_SINGLELINE | gdi::DT_VCENTER);
  gdi::DeleteObject(white);
  gdi::SelectObject(dc, font);
  if (release) ReleasePortDC(dc);
}

void FocusAndEditField(WindowController* controller, std::int32_t fieldId) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  if (slot->focusFieldId != fieldId) FocusFieldInWindow(fieldId, 1, CurrentWindow);
  slot = CurrentSlot();
  if (slot != nullptr && slot->editFieldId != fieldId) controller->BeginEditField(fieldId);
}

void RegisterFindTransactionsProcedures() {
  RegisterKindProc(16, kFindTransactionsKind, [](std::int32_t) { Controller()->Open(0); });
  RegisterKindProc(1, kFindTransactionsKind, [](std::int32_t record) { Controller()->Open(record); });
}
