// The job information window (see job_window.h).
#include "ledger/job_window.h"

#include <cstring>

#include "core/alerts.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/updates.h"
#include "ledger/job_accounts_window.h"
#include "ledger/job_deletion.h"
#include "ledger/job_field.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/window_messages.h"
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
#include "windows/window_opening.h"
#include "windows/window_table.h"

namespace {

// The text numbers below are items of this string list.
constexpr std::int16_t kTexts = 2080;
constexpr std::int16_t kTitleItem = 12;
constexpr std::int16_t kWildcardItem = 17;
constexpr std::int16_t kNewTitleItem = 18;
constexpr std::int16_t kDeletedItem = 20;
constexpr std::int16_t kDeleteItem = 21;
constexpr std::int32_t kNumberKeys = 15;
constexpr std::int32_t kNameKeys = 27;
constexpr std::int32_t kDescriptionKeys = 255;
// The contact and manager fields use this limit through the default case of OnFieldEditBegin.
constexpr std::int32_t kPersonKeys = 25;
// The customers' lookup list, and the card information window.
constexpr std::int16_t kCustomerList = 173;
constexpr std::int32_t kCardWindowKind = 40;
constexpr std::int32_t kJobExpensesKind = 132;

// Tests with a fresh object, so job_ is left alone. The window can still hold the id of a job that
// was deleted elsewhere, which is why commands ask this before they act on it.
bool JobExists(std::int32_t jobId) {
  JobObject probe;
  JobObject_Construct(probe, jobId);
  return jobId != 0 && probe.jobId == jobId;
}

sys::CString Trimmed(const sys::CString& typed) {
  sys::CString text = typed;
  text.TrimLeft();
  text.TrimRight();
  return text;
}

}  // namespace

std::int32_t JobWindow::OnOpenWithRecord(std::int32_t jobId, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  // Must be read before the base class opens the window, since afterwards the two cases can't be
  // told apart.
  const bool wasOpen = ControllerWindowIndex() >= 0;
  if (!wasOpen && WindowController::OnOpen() == 0) return 0;
  // Asking for the job already shown leaves the window and an edit in progress untouched. Id 0
  // doesn't stop here, so it starts a new job even when the window is open.
  if (wasOpen && jobId != 0 && jobId == job_.jobId) return 1;
  ShowJob(jobId > 0 ? jobId : 0);
  return 1;
}

void JobWindow::ShowJob(std::int32_t jobId) {
  // The pending edit belongs to the job still held in job_, so it is stored before job_ is
  // replaced. If it fails, the window stays on the old job.
  if (CommitCurrentField(0) == 0 && ProgramFailureFlag != 0) return;
  JobObject_Construct(job_, jobId);
  ApplyFieldStates();
  SetWindowTitleForKind(kKind, GetIndString(kTexts, job_.jobId != 0 ? kTitleItem : kNewTitleItem).c_str());
  // The text is only an output of the call and isn't needed here; what matters is that the menu
  // item follows the new job_.
  sys::CString eraseText;
  SetEraseItemText(eraseText);
  BeginEditField(kNumberField);
}

// Field 1 is always open; percent complete for a detail job only; the
// others while the job exists. The check boxes show for a detail job, and
// a header job with sub-jobs cannot become a detail job.
void JobWindow::ApplyFieldStates() {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  const bool stored = job_.jobId != 0;
  // With no stored job this is false, so a new job shows the check boxes, but disabled, and
  // neither radio button is checked.
  const bool header = stored && JobObject_IsHeader(job_);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    bool enabled = (slot->fields[i].flags & kFieldClickable) != 0;
    if (id != kNumberField) enabled = enabled && stored;
    if (id == kPercentField || id == kCustomerField || id == kCustomerArrowField) enabled = enabled && !header;
    // The field's present value is handed back unchanged; only its enabled state is meant to
    // change.
    SetFieldState(i, slot->fields[i].value, enabled ? 1 : 0, 1, CurrentWindow);
  }
  const std::int32_t n = CurrentWindow;
  // One row per control, all worked out from the stored record. The expenses button needs a
  // reimbursable detail job with a linked customer, the customer button just a linked customer.
  const struct {
    std::int32_t id;
    bool shown;
    bool enabled;
    bool checked;
  } controls[] = {
      {kHeaderRadio, true, stored, header},
      {kDetailRadio, true, stored && (!header || JobObject_CanDelete(job_)), stored && !header},
      {kReimbursableBox, !header, stored, stored && JobObject_IsReimbursable(job_)},
      {kInactiveBox, !header, stored, stored && JobObject_IsInactive(job_)},
      {kBudgetsButton, true, stored && !header, false},
      {kExpensesButton, true,
       stored && !header && JobObject_IsReimbursable(job_) && JobObject_GetCustomerId(job_) != 0, false},
      {kCustomerZoomButton, true, stored && JobObject_GetCustomerId(job_) != 0, false},
  };
  for (const auto& c : controls) {
    if (win::HWND h = FindChildWindowById(c.id, n)) {
      win::ShowWindow(h, c.shown ? win::SW_SHOW : win::SW_HIDE);
      win::EnableWindow(h, c.enabled ? 1 : 0);
      // The check state is always set from the record, so a click that was refused is undone on
      // screen by the next call. Push buttons ignore this message.
      win::SendMessage(h, win::BM_SETCHECK, c.checked ? 1 : 0, 0);
    }
  }
  // The field being edited may have just been closed, such as percent complete when the job
  // becomes a header. Editing then returns to the number field, which doesn't depend on a stored
  // job.
  if (slot->editFieldId != 0) {
    const std::int32_t index = FindFieldIndexById(slot->editFieldId, n);
    if (index >= 0 && !IsFieldUsable(index, n)) BeginEditField(kNumberField);
  }
  win::InvalidateRect(slot->contentHwnd, nullptr, 1);
}

std::int32_t JobWindow::EditFieldId() const {
  const AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr ? slot->editFieldId : 0;
}

// Gives the text both for painting and, for most fields, for the comparison in OnFieldEditEnd that
// decides whether something was typed. A new job has empty text in every field.
sys::CString JobWindow::FieldText(std::int32_t id) {
  if (job_.jobId == 0) return {};
  switch (id) {
    case kNumberField: return Job_GetNumberText(job_).c_str();
    case kParentField: return JobObject_GetParentNumberText(job_).c_str();
    case kNameField: return JobObject_GetName(job_).c_str();
    case kDescriptionField: return JobObject_GetDescription(job_).c_str();
    case kContactField: return JobObject_GetContact(job_).c_str();
    case kManagerField: return JobObject_GetManager(job_).c_str();
    case kPercentField:
      return JobObject_IsHeader(job_) ? sys::CString()
                                      : FormatNumberWithSuffix(JobObject_GetPercentComplete(job_), 2);
    case kStartDateField:
    case kFinishDateField: {
      const std::int32_t day = id == kStartDateField ? JobObject_GetStartDate(job_) : JobObject_GetFinishDate(job_);
      // Day 0 stands for no date and shows as empty.
      return day != 0 ? FormatDate(day, 0) : sys::CString();
    }
    case kCustomerField: {
      const std::int32_t card = JobObject_GetCustomerId(job_);
      return card != 0 ? Card_GetDisplayName(card) : sys::CString();
    }
    default: return {};
  }
}

std::int32_t JobWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    gdi::RECT rect = field.rect;
    // The field being edited is left out, so its stored text isn't painted where the user is
    // typing.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    // Fields without a fill are erased first, or a shorter text would leave the end of the
    // previous one visible.
    if ((field.flags & kFieldFilled) == 0) EraseRect(&rect);
    if (field.id == kCustomerArrowField) {
      if ((field.flags & kFieldEnabled) != 0) DrawPopupArrowButton(false, &rect);
      continue;
    }
    rect.left += 3;
    DrawTextJustified(FieldText(field.id).c_str(), 0, &rect);
  }
  return 1;
}

// The customer arrow: on a header job it only refreshes the window; else
// the customer field's edit is committed and the customers lookup list
// opens on it.
std::int32_t JobWindow::OnFieldHit(std::int32_t fieldIndex) {
  if (GetFieldIdAt(fieldIndex, CurrentWindow) != kCustomerArrowField) return WindowController::OnFieldHit(fieldIndex);
  // The job may have been deleted or turned into a header since the window was last drawn;
  // OnRefresh then closes the window or updates the fields.
  if (job_.jobId == 0 || !JobExists(job_.jobId) || JobObject_IsHeader(job_)) {
    OnRefresh();
    return 1;
  }
  if (CommitCurrentField(0) == 0 && ProgramFailureFlag != 0) return 1;
  const std::int32_t customer = FindFieldIndexById(kCustomerField, CurrentWindow);
  // Checked after the commit, because storing the pending edit can change which fields are usable.
  if (customer < 0 || !IsFieldUsable(customer, CurrentWindow)) return 1;
  // The lookup list works on the current field, so the customer field has to become current first.
  BeginEditField(kCustomerField);
  ShowLookupListForCurrentField();
  return 1;
}

std::int32_t JobWindow::OnRefresh() {
  if (job_.jobId != 0 && !JobExists(job_.jobId)) {
    ShowWindowMessageText(GetIndString(kTexts, kDeletedItem).c_str(), kKind);
    // Clearing the job before the close is posted makes OnClose skip its commit, so no edit is
    // stored into a deleted job.
    JobObject_Construct(job_, 0);
    PostClose();
    return 1;
  }
  ApplyFieldStates();
  return 1;
}

std::int32_t JobWindow::OnFieldEditBegin(sys::CString& text) {
  const std::int32_t id = EditFieldId();
  text = FieldText(id);
  switch (id) {
    case kNumberField: AllowTextKeys(kNumberKeys); break;
    case kParentField: {
      std::int32_t unused = 0;
      // Here the lookup only displays the current parent. It leaves the text in EditString, from
      // where it is taken over, and the choice it could return has no use. The date and customer
      // fields below follow the same pattern.
      JobField_LookupInJobWindow(false, true, JobObject_GetParentId(job_), &unused, kJobFieldHeader);
      text = EditString;
      break;
    }
    case kNameField: AllowTextKeys(kNameKeys); break;
    case kDescriptionField: AllowTextKeys(kDescriptionKeys); break;
    case kPercentField:
      AllowPercentKeys(5, 2, false);
      text = FormatNumberWithSuffix(JobObject_GetPercentComplete(job_), 2);
      break;
    case kStartDateField:
    case kFinishDateField:
      DateField_Display(id == kStartDateField ? JobObject_GetStartDate(job_) : JobObject_GetFinishDate(job_), 0, 1);
      text = EditString;
      break;
    case kCustomerField: {
      std::int32_t unused = 0;
      CardField_HandleNoNew(1, JobObject_GetCustomerId(job_), kCustomerList, &unused);
      text = EditString;
      break;
    }
    default: AllowTextKeys(kPersonKeys); break;
  }
  // The base class comes last, so that it receives the final text of the field.
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t JobWindow::OnFieldEditEnd(std::int32_t failed) {
  const std::int32_t id = EditFieldId();
  // This must be formatted just as OnFieldEditBegin formatted it; otherwise leaving an untouched
  // field would count as typing and store it again.
  const sys::CString shown = id == kPercentField ? FormatNumberWithSuffix(JobObject_GetPercentComplete(job_), 2)
                                                 : FieldText(id);
  const bool typed = shown != EditString || (job_.jobId == 0 && !Trimmed(EditString).IsEmpty());
  if (failed == 0 && ProgramFailureFlag == 0 && typed) {
    if (!StoreField(id, EditString)) {
      // The flag tells callers of CommitCurrentField, such as ShowJob and OnClose, that the edit
      // was refused and they must stop.
      ProgramFailureFlag = 1;
      // A refused text is replaced by the stored one. The parent field is left out because
      // StoreParent settles its own text, and with the lookup list open the typed text must
      // remain.
      if (id != kParentField) SetEditTextOfWindow(shown, CurrentWindow);
    }
  }
  const std::int32_t r = WindowController::OnFieldEditEnd(failed);
  if (AppWindowSlot* slot = CurrentSlot()) win::InvalidateRect(slot->contentHwnd, nullptr, 1);
  return r;
}

// The header job: a text of no header job opens the lookup list of header
// jobs; an empty text puts the job at the top of the tree.
bool JobWindow::StoreParent(const sys::CString& typed) {
  const std::int32_t current = JobObject_GetParentId(job_);
  // Starting from the current parent means that a lookup which chooses nothing counts as no
  // change.
  std::int32_t chosen = current;
  // The lookup reads the typed text from EditString, not from a parameter.
  EditString = Trimmed(typed);
  JobField_LookupInJobWindow(false, false, current, &chosen, kJobFieldHeader);
  if (ProgramFailureFlag != 0) return false;
  if (chosen == current) return true;
  if (BeginUpdate() == 0) return false;
  const std::int32_t error = JobObject_SetParent(job_, chosen);
  // The update is closed before the message appears, so it isn't held open while the user reads.
  EndUpdate();
  if (error != 0) {
    JobObject_ShowError(job_);
    EditString = FieldText(kParentField);
    SetEditTextOfWindow(EditString, CurrentWindow);
    return false;
  }
  ApplyFieldStates();
  return true;
}

// The linked customer of a detail job: a text naming no customer opens the
// customers' lookup list; an empty text unlinks it.
bool JobWindow::StoreCustomer(const sys::CString& typed) {
  const std::int32_t current = JobObject_GetCustomerId(job_);
  std::int32_t chosen = 0;
  EditString = Trimmed(typed);
  // An empty text never reaches the lookup: chosen stays 0, which unlinks the customer. Otherwise
  // it starts from the current customer, so a lookup without a result changes nothing.
  if (!EditString.IsEmpty()) {
    chosen = current;
    CardField_HandleNoNew(0, current, kCustomerList, &chosen);
    if (ProgramFailureFlag != 0) return false;
  }
  if (chosen == current) return true;
  if (BeginUpdate() == 0) return false;
  JobObject_SetCustomer(job_, chosen);
  EndUpdate();
  // The expenses and customer buttons depend on the linked customer, so they are worked out again.
  ApplyFieldStates();
  return true;
}

bool JobWindow::StoreField(std::int32_t id, const sys::CString& typed) {
  // The parent and customer fields open their own updates after their lookups, so they branch off
  // before the update below is begun.
  if (id == kParentField) return job_.jobId != 0 && StoreParent(typed);
  if (id == kCustomerField) return job_.jobId != 0 && !JobObject_IsHeader(job_) && StoreCustomer(typed);
  const sys::CString text = Trimmed(typed);
  // The number is the only field accepted without a stored job, since entering it is what creates
  // the job.
  if (id != kNumberField && (job_.jobId == 0 || !JobExists(job_.jobId))) return false;
  if (id == kPercentField && JobObject_IsHeader(job_)) return false;
  if (BeginUpdate() == 0) return false;
  // Must be noted before the number is stored, because that gives job_ its id.
  const bool created = job_.jobId == 0;
  std::int32_t error = 0;
  switch (id) {
    case kNumberField: error = JobObject_SetNumber(job_, text.c_str()); break;
    case kNameField: JobObject_SetName(job_, text.c_str()); break;
    case kDescriptionField: JobObject_SetDescription(job_, text.c_str()); break;
    case kContactField: JobObject_SetContact(job_, text.c_str()); break;
    case kManagerField: JobObject_SetManager(job_, text.c_str()); break;
    case kStartDateField:
    case kFinishDateField: {
      // The stored date is the starting value that the date handler works from. It reads the text
      // from EditString, so the typed text is put there first.
      DayNumber day = id == kStartDateField ? JobObject_GetStartDate(job_) : JobObject_GetFinishDate(job_);
      std::int32_t yearEnd = 0;
      EditString = typed;
      WarnedDateField_Handle(0, &day, &yearEnd);
      if (id == kStartDateField) JobObject_SetStartDate(job_, day);
      else JobObject_SetFinishDate(job_, day);
      break;
    }
    case kPercentField:
      // Rounded to two decimals before the rules are checked, so 33.333 is stored as 33.33. The
      // range of 0 to 100 is enforced by the job object, which returns an error code.
      error = JobObject_SetPercentComplete(job_, RoundToDecimals(2, ParseDouble(text.c_str(), 2)));
      break;
    default: break;
  }
  EndUpdate();
  if (error != 0) {
    JobObject_ShowError(job_);
    return false;
  }
  if (id == kNumberField) {
    // A number with * or ? is accepted and already stored at this point; the alert only informs
    // the user.
    if (std::strpbrk(text.c_str(), "*?") != nullptr) AlertFromStringList(kTexts, kWildcardItem);
    if (created) {
      SetWindowTitleForKind(kKind, GetIndString(kTexts, kTitleItem).c_str());
      sys::CString eraseText;
      SetEraseItemText(eraseText);
    }
    // After a creation this opens the other fields, which were closed while no job was stored.
    ApplyFieldStates();
  }
  return true;
}

bool JobWindow::SetHeader(bool header) {
  CommitCurrentField(0);
  // The flag is cleared after the commit, so a refused edit doesn't block the command or remain
  // set for later code. The other commands below do the same.
  ProgramFailureFlag = 0;
  if (job_.jobId == 0 || !JobExists(job_.jobId)) return false;
  if (BeginUpdate() == 0) return false;
  const std::int32_t error = JobObject_SetHeader(job_, header);
  EndUpdate();
  if (error != 0) JobObject_ShowError(job_);
  // Runs after a refusal too, which puts the radio buttons back to the stored state.
  ApplyFieldStates();
  return error == 0;
}

bool JobWindow::ToggleReimbursable() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (job_.jobId == 0 || !JobExists(job_.jobId) || JobObject_IsHeader(job_)) {
    ApplyFieldStates();
    return false;
  }
  if (BeginUpdate() == 0) return false;
  // The new value is the opposite of the stored one, not read from the check box. ApplyFieldStates
  // then sets the box from the record, so after a refusal it shows the old state again.
  const std::int32_t error = JobObject_SetReimbursable(job_, !JobObject_IsReimbursable(job_));
  EndUpdate();
  ApplyFieldStates();
  return error == 0;
}

bool JobWindow::ToggleInactive() {
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (job_.jobId == 0 || !JobExists(job_.jobId) || JobObject_IsHeader(job_)) {
    ApplyFieldStates();
    return false;
  }
  if (BeginUpdate() == 0) return false;
  // Follows the same steps as ToggleReimbursable, again starting from the stored value.
  const std::int32_t error = JobObject_SetInactive(job_, !JobObject_IsInactive(job_));
  EndUpdate();
  ApplyFieldStates();
  return error == 0;
}

// Deletes the shown job, its sub-jobs and allocations in one update; a
// refusal leaves everything as it was.
bool JobWindow::DeleteShown() {
  if (job_.jobId == 0) return false;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  if (BeginUpdate() == 0) return false;
  const std::int32_t error = JobObject_Delete(job_);
  // The deletion covers several records, and a refusal can come after some have changed. The mark
  // has to be set before EndUpdate, which would otherwise keep those changes.
  if (error != 0) MarkUpdateForAbort();
  EndUpdate();
  if (error != 0) {
    JobObject_ShowError(job_);
    return false;
  }
  // The lists are refreshed only once the update has ended, and the window then stays open for a
  // new job.
  NotifyJobListsChanged();
  ShowJob(0);
  return true;
}

std::int32_t JobWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(job_.jobId != 0, kTexts, kDeleteItem, text);
}

// Deletes the whole job instead of undoing an edit, and gives 1 only when the job is gone.
std::int32_t JobWindow::Revert() { return DeleteShown() ? 1 : 0; }

std::int32_t JobWindow::OnClose() {
  // For a stored job a refused edit keeps the window open. For a new job nothing is committed
  // here, so closing doesn't create a job from a number still being typed.
  if (job_.jobId != 0 && CommitCurrentField(1) == 0 && ProgramFailureFlag != 0) return 0;
  // The controller object outlives its window, so the job is cleared for the next opening.
  JobObject_Construct(job_, 0);
  return WindowController::OnClose();
}

std::int32_t JobWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  // The choice is taken over before the base class handles the record; a query returns above
  // without taking anything.
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

std::int32_t JobWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kHeaderRadio: SetHeader(true); return 1;
    case kDetailRadio: SetHeader(false); return 1;
    case kReimbursableBox: ToggleReimbursable(); return 1;
    case kInactiveBox: ToggleInactive(); return 1;
    case kNewButtonId: ShowJob(0); return 1;
    case kCustomerZoomButton:
      // The pending edit may be the customer itself, so it is stored first and the customer read
      // afterwards. The next window is opened by a posted command, after this click has been
      // handled.
      CommitCurrentField(0);
      if (job_.jobId != 0 && JobExists(job_.jobId) && JobObject_GetCustomerId(job_) != 0) {
        PostRegistryCommand(kCardWindowKind, JobObject_GetCustomerId(job_));
      } else {
        OnRefresh();
      }
      return 1;
    case kBudgetsButton:
      CommitCurrentField(0);
      // Checked again at the click, since the button may have been enabled before the job was
      // deleted or became a header.
      if (job_.jobId == 0 || !JobExists(job_.jobId) || JobObject_IsHeader(job_)) OnRefresh();
      else PostRegistryCommand(kJobBudgetsKind, job_.jobId);
      return 1;
    case kExpensesButton:
      CommitCurrentField(0);
      if (job_.jobId == 0 || !JobExists(job_.jobId)) OnRefresh();
      else PostRegistryCommand(kJobExpensesKind, job_.jobId);
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

namespace {

// Creates the controller at first use and keeps it in the slot of its window kind, so both
// procedures below work on the same object and the same job_.
WindowController* JobWindowController() {
  WindowController** slot = KindControllerSlot(JobWindow::kKind);
  if (*slot == nullptr) *slot = new JobWindow();
  return *slot;
}

}  // namespace

void RegisterJobWindowProcedures() {
  // This procedure ignores its argument and opens the window without naming a job; the next one
  // passes its argument on as the job id.
  RegisterKindProc(16, JobWindow::kKind, [](std::int32_t) { JobWindowController()->OnOpen(); });
  RegisterKindProc(1, JobWindow::kKind, [](std::int32_t job) { JobWindowController()->OnOpenWithRecord(job, 1); });
}
