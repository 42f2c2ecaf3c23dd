// The find-transactions criteria window (see find_criteria_window.h).
#include "ledger/find_criteria_window.h"

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/fatal.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "ledger/find_transactions_window.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

using namespace find_criteria;

// Edits the criteria of a transaction search on a private copy and puts them to use only on OK.
// OnOpen fills copy_ from the shared FindCriteria; edits change it through OnFieldEditEnd, and
// pop-ups through OnFieldHit. SetSearchBy keeps the record and the usable fields in step with the
// chosen kind of search. Apply commits the last edit, validates the copy, writes it back to
// FindCriteria and then rebuilds or opens the find window. Cancelling leaves FindCriteria as it
// was.
constexpr std::int16_t kSearchTypeNames = 1020;
constexpr std::int16_t kSortOrderNames = 3302;
constexpr std::int16_t kSearchByLists = 3201;
constexpr std::int16_t kJournalNames = 3009;
constexpr std::int16_t kCaptionSuffixItem = 6;
constexpr std::int16_t kEmployeeLookupList = 294;
constexpr std::int32_t kIdLength = 8;
constexpr std::int32_t kMemoLength = 256;
constexpr std::int32_t kAmountLength = 15;

// These are the fields in which a click starts an edit; OnFieldHit treats the sort order,
// search-by and journal fields as pop-ups.
bool IsTextField(std::int32_t id) {
  return id == kRecord || id == kFromDate || id == kToDate || id == kEmployee || id == kIdFrom || id == kIdTo ||
         id == kAmountFrom || id == kAmountTo || id == kMemo;
}

// A zero amount is shown as an empty field, both when painted and when its edit begins.
sys::CString AmountText(double amount) { return amount == 0 ? sys::CString() : FormatAmount(amount, 0); }

}  // namespace

FindCriteriaWindow::FindCriteriaWindow() : WindowController(kFindCriteriaWindowKind, kFromDate, kMemo, 0) {}

std::int32_t FindCriteriaWindow::OnOpen() {
  // Copied before the window opens, because FieldText reads copy_ and opening may already ask for
  // texts.
  copy_ = FindCriteria;
  const std::int32_t opened = WindowController::OnOpen();
  if (opened == 0) return 0;
  const std::int32_t own = ControllerWindowIndex();
  const bool payroll = copy_.searchType == kFindPayrollCategory;
  // Only a payroll category search has a use for the employee field.
  SetFieldEnabledById(kEmployee, payroll ? 1 : 0, 0, own);
  // Run with the choice already held, to set the field states and start the first edit.
  SetSearchBy(copy_.searchBy);
  return opened;
}

void FindCriteriaWindow::SetSearchBy(std::int32_t choice) {
  // Commits the edit while its field is still enabled and the old choice still tells how to read
  // the record text.
  CommitCurrentField(0);
  // A refused entry must not stop the change: OnFieldEditBegin starts no edit while this flag is
  // set.
  ProgramFailureFlag = 0;
  copy_.searchBy = choice;
  const std::int32_t own = ControllerWindowIndex();
  // A chosen sale or purchase is searched over all dates and journals.
  const bool documentChosen = copy_.IsDocumentSearch() && choice > 0;
  for (std::int32_t id : {kFromDate, kToDate, kJournal}) SetFieldEnabledById(id, documentChosen ? 0 : 1, 0, own);
  SetFieldEnabledById(kRecord, choice > 0 ? 1 : 0, 0, own);
  if (choice <= 0) {
    copy_.record = kFindAllRecords;
  } else if (copy_.record == kFindAllRecords) {
    // 0 stands for no record picked yet. It must be set before BeginEditField below, since
    // OnFieldEditBegin turns away a record under 0.
    copy_.record = 0;
  }
  if (own >= 0) InvalidateWindowClient(own);
  BeginEditField(choice > 0 ? kRecord : kFromDate);
}

sys::CString FindCriteriaWindow::FieldText(std::int32_t fieldId) {
  const FindCriteriaState& c = copy_;
  switch (fieldId) {
    case kRecord: return FindTransactions_RecordTextOf(c.searchType, c.searchBy, c.record, false);
    case kFromDate: return FormatDate(c.fromDate, c.fromFlag);
    case kToDate: return FormatDate(c.toDate, c.toFlag);
    case kEmployee: return c.employee > 0 ? Card_GetDisplayName(c.employee) : sys::CString();
    case kIdFrom: return c.idFrom;
    case kIdTo: return c.idTo;
    case kAmountFrom: return AmountText(c.amountFrom);
    case kAmountTo: return AmountText(c.amountTo);
    case kMemo: return c.memo;
    // Choices count from 0 and list items from 1, so sort order 0 is item 1. The pop-up texts
    // below follow the same rule.
    case kSortOrder: return GetIndString(kSortOrderNames, c.sortOrder + 1);
    // Each search type has its own list, numbered on from 3201: type 2 with choice 1 reads item 2
    // of list 3203.
    case kSearchBy: return GetIndString(kSearchByLists + c.searchType, c.searchBy + 1);
    case kJournal: return GetIndString(kJournalNames, c.journalFilter + 1);
    case kCaption: {
      sys::CString caption = GetIndString(kSearchTypeNames, c.searchType + 1);
      caption += GetIndString(kCriteriaMessages, kCaptionSuffixItem);
      return caption;
    }
    default: return sys::CString();
  }
}

std::int32_t FindCriteriaWindow::OnFieldEditBegin(sys::CString& text) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t id = slot->editFieldId;
  switch (id) {
    case kRecord: {
      if (copy_.record < 0) return 0;
      std::int32_t out = copy_.record;
      // Mode 1 begins the edit and mode 0, in OnFieldEditEnd, takes the typed text. The result in
      // out is dropped here, as the criteria change only when the edit ends. Record, employee and
      // date edits return without setting the text themselves.
      FindTransactions_HandleRecordField(copy_.searchType, 1, copy_.record, &out);
      editing_ = 1;
      return 1;
    }
    case kEmployee: {
      std::int32_t out = copy_.employee;
      CardField_HandleNoNew(1, copy_.employee, kEmployeeLookupList, &out);
      editing_ = 1;
      return 1;
    }
    case kFromDate:
    case kToDate:
      DateField_Display(id == kFromDate ? copy_.fromDate : copy_.toDate, id == kFromDate ? copy_.fromFlag : copy_.toFlag,
                        1);
      editing_ = 1;
      return 1;
    case kIdFrom:
    case kIdTo: AllowTextKeys(kIdLength); break;
    case kMemo: AllowTextKeys(kMemoLength); break;
    case kAmountFrom:
    case kAmountTo:
      AllowAmountKeysForWindow(kAmountLength, false);
      slot->editInputKind = kInputAmount;
      break;
    // Pop-up fields and the caption have no edit to begin.
    default: return 0;
  }
  text = FieldText(id);
  // Only the id, memo and amount fields get here; their text goes both to the caller and to the
  // shared edit string.
  EditString = text;
  editing_ = 1;
  return 1;
}

std::int32_t FindCriteriaWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  // A failed edit goes straight to the base class and leaves the criteria unchanged.
  if (slot == nullptr || failed != 0 || ProgramFailureFlag != 0) return WindowController::OnFieldEditEnd(failed);
  FindCriteriaState& c = copy_;
  const std::int32_t id = slot->editFieldId;
  sys::CString typed = EditString;
  switch (id) {
    case kRecord:
    case kEmployee: {
      // An emptied field skips the lookup and stores 0, which clears the record or employee.
      std::int32_t out = 0;
      if (!typed.IsEmpty()) {
        if (id == kRecord) {
          FindTransactions_HandleRecordField(c.searchType, 0, c.record, &out);
        } else {
          CardField_HandleNoNew(0, c.employee, kEmployeeLookupList, &out);
        }
        // Returning before the assignment keeps the former record or employee after a refused
        // lookup.
        if (ProgramFailureFlag != 0) return 0;
      }
      (id == kRecord ? c.record : c.employee) = out;
      break;
    }
    case kFromDate:
    case kToDate: {
      // The handler works on local copies, so a refused date changes neither the day nor its flag.
      DayNumber day = id == kFromDate ? c.fromDate : c.toDate;
      std::int32_t flag = id == kFromDate ? c.fromFlag : c.toFlag;
      WarnedDateField_Handle(0, &day, &flag);
      if (ProgramFailureFlag != 0) return 0;
      if (id == kFromDate) {
        c.fromDate = day;
        c.fromFlag = flag;
      } else {
        c.toDate = day;
        c.toFlag = flag;
      }
      break;
    }
    case kIdFrom:
    case kIdTo:
      // Ids lose their outer spaces before they are stored; the memo below keeps them.
      typed.Trim();
      (id == kIdFrom ? c.idFrom : c.idTo) = typed;
      break;
    case kMemo: c.memo = typed; break;
    case kAmountFrom:
    case kAmountTo: (id == kAmountFrom ? c.amountFrom : c.amountTo) = ParseDouble(typed, 2); break;
    default: break;
  }
  InvalidateFieldInWindow(id, ControllerWindowIndex());
  return WindowController::OnFieldEditEnd(failed);
}

std::int32_t FindCriteriaWindow::OnFieldHit(std::int32_t fieldIndex) {
  AppWindowSlot* slot = CurrentSlot();
  // A missing window or an index outside the fields gives 0 instead of reading past the field
  // table.
  const std::int32_t id =
      slot != nullptr && fieldIndex >= 0 && fieldIndex < slot->fieldCount ? slot->fields[fieldIndex].id : 0;
  switch (id) {
    case kSortOrder: copy_.sortOrder = PopupFieldSelectAt(fieldIndex, kSortOrderNames, copy_.sortOrder); break;
    case kJournal: copy_.journalFilter = PopupFieldSelectAt(fieldIndex, kJournalNames, copy_.journalFilter); break;
    case kSearchBy: {
      const std::int32_t chosen = PopupFieldSelectAt(fieldIndex, kSearchByLists + copy_.searchType, copy_.searchBy);
      // Choosing the same entry again does nothing more, since SetSearchBy would commit the edit
      // and move it to another field.
      if (chosen != copy_.searchBy) SetSearchBy(chosen);
      break;
    }
    default:
      if (IsTextField(id)) FocusAndEditField(this, id);
      return 1;
  }
  if (ControllerWindowIndex() >= 0) InvalidateFieldInWindow(id, ControllerWindowIndex());
  return 1;
}

bool FindCriteriaWindow::Apply() {
  // An entry refused here keeps the window open, and nothing is written to FindCriteria.
  if (CommitCurrentField(1) == 0) return false;
  const CriteriaRefusal refusal = FindCriteria_Validate(copy_);
  if (refusal.field != 0) {
    AlertInternalMessage(GetIndString(kCriteriaMessages, refusal.message));
    // The edit goes to the field the refusal names, so the person can correct it at once. A field
    // of 0 means the criteria passed.
    BeginEditField(refusal.field);
    return false;
  }
  // The preset dates are taken from the live criteria and put back after the whole copy is
  // assigned. Otherwise a preset changed while this window was open would return to its value from
  // OnOpen.
  const FindCriteriaState live = FindCriteria;
  FindCriteria = copy_;
  FindCriteria.presetFrom = live.presetFrom;
  FindCriteria.presetTo = live.presetTo;
  FindCriteria.presetFromFlag = live.presetFromFlag;
  FindCriteria.presetToFlag = live.presetToFlag;
  // The dates are also passed through their setters, after the assignment, so that they get the
  // new values.
  SetFindFromDate(FindCriteria.fromDate, FindCriteria.fromFlag);
  SetFindToDate(FindCriteria.toDate, FindCriteria.toFlag);
  PostClose();
  // An open find window is rebuilt in place with the new criteria; otherwise one is asked for
  // below.
  if (auto* find = static_cast<FindTransactionsWindow*>(GetKindController(kFindTransactionsKind));
      find != nullptr && find->ControllerWindowIndex() >= 0) {
    find->Rebuild();
  } else {
    // The command carries the chosen record, or 0 when none is chosen: record 45 is sent as 45,
    // and any value under 1 as 0.
    PostRegistryCommand(kFindTransactionsKind, FindCriteria.record > 0 ? FindCriteria.record : 0);
  }
  return true;
}

std::int32_t FindCriteriaWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    // The result is not needed: after a refusal Apply has shown its message and left the window
    // open.
    case kOkButtonId: Apply(); return 1;
    case kCloseButtonId:
      // What this commits reaches only copy_, which the next OnOpen overwrites. A refusal is
      // cleared so that it does not outlast the closing.
      CommitCurrentField(0);
      ProgramFailureFlag = 0;
      PostClose();
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t FindCriteriaWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t id : {kCaption, kRecord, kFromDate, kToDate, kEmployee, kIdFrom, kIdTo, kAmountFrom, kAmountTo,
                          kMemo, kSortOrder, kSearchBy, kJournal}) {
    const std::int32_t index = FindFieldIndexById(id, own);
    // The field in edit is drawn by its own control, and a field that is not usable stays blank
    // although copy_ keeps its value.
    if (index < 0 || AppWindows[own].editFieldId == id || !IsFieldUsable(index, own)) continue;
    const gdi::RECT rect = GetFieldRectById(id, own);
    // The text is kept off the frame: a field from 10 to 110 across is drawn between 13 and 107.
    const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
    const bool amount = id == kAmountFrom || id == kAmountTo;
    DrawTextJustified(FieldText(id), amount ? kJustifyRight : kJustifyLeft, &inset);
  }
  return 1;
}

// A procedure window: its open procedure makes its controller, which then
// answers the kind's other tables.
void RegisterFindCriteriaProcedures() {
  RegisterKindProc(16, kFindCriteriaWindowKind, [](std::int32_t) {
    WindowController** slot = KindControllerSlot(kFindCriteriaWindowKind);
    // The controller is made once and kept in the kind's slot. Later openings use it again, and
    // OnOpen gives it a fresh copy of the criteria each time.
    if (*slot == nullptr) *slot = new FindCriteriaWindow();
    (*slot)->OnOpen();
  });
}
