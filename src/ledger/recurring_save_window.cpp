// The Save as Recurring window (see recurring_save_window.h).
#include "ledger/recurring_save_window.h"

#include <cstdlib>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/company_file_state.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_windows.h"
#include "objects/display_names.h"
#include "objects/field_arrows.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "win/controls.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kTextLength = 255;
constexpr std::int32_t kDateLength = 11;
constexpr std::int32_t kSmallNumberLength = 2;
constexpr std::int16_t kChangedMeanwhileItem = 40;
constexpr std::int16_t kNoUserItem = 24;
// ShowOptions enables or disables each of these and OnPaintExtra draws their text. The arrows and
// frames of the user fields are not here, since they hold no text; ShowOptions handles them in a
// loop of their own.
constexpr std::int32_t kFields[] = {kSaveNameField,     kSaveFrequencyField, kSaveNextDateField, kSaveNumberField,
                                    kSaveReminderField, kSaveDaysField,      kSaveEndDateField,  kSaveCountField,
                                    kSaveSecondDateField, kSaveRemainingField, kSaveRemindUserField,
                                    kSaveNotifyUserField};
// The order matters: ShowOptions pairs entry i with entry i of its array of schedule flags, so a
// button added or moved here needs the same change there.
constexpr std::int32_t kRadios[] = {kSaveIndefinitely, kSaveUntilEndDate, kSaveNumberOfTimes, kSaveRemind,
                                    kSaveAutomatic,    kSaveNextNumber,   kSaveGivenNumber};

// The transaction handed over by a transaction window, owned here until the
// window closes.
TransactionLine* preparedLines = nullptr;
std::string preparedMemo;
// FreePrepared leaves this as it is; OpenSaveAsRecurring overwrites it whole, and OnOpen copies it
// only for a new template.
RecurringSchedule preparedSchedule;

// Runs before a new transaction is copied in and again once the window has closed. Only lines are
// kept here, so FreeTransaction gets a null header.
void FreePrepared() {
  TransactionHeader* none = nullptr;
  FreeTransaction(&none, &preparedLines);
  preparedMemo.clear();
}

// Day 0 stands for no date and shows as an empty text, which ReadDate turns back into 0.
std::string DateText(DayNumber day) { return day != 0 ? std::string(FormatDate(day, 0).c_str()) : std::string(); }
// 0 shows as a blank field, and a blank field read with atoi gives 0 again.
std::string NumberText(std::int32_t n) { return n != 0 ? std::to_string(n) : std::string(); }

// A typed date: 0 for an empty text, false for one that is no date.
bool ReadDate(const sys::CString& typed, DayNumber* day) {
  // The text comes in as const, so a copy is trimmed.
  sys::CString text = typed;
  text.Trim();
  if (text.IsEmpty()) {
    *day = 0;
    return true;
  }
  // ParseDate leaves its result in the global ParsedDayNumber, which has to be read before another
  // parse replaces it. On a failure *day keeps the caller's value.
  if (ParseDate(text, 0) == 0) return false;
  *day = ParsedDayNumber;
  return true;
}

// Items of string list 1140 labelling the numbering radio buttons.
struct NumberLabels {
  std::int32_t sourceKind;
  std::int16_t next;
  std::int16_t given;
};
constexpr NumberLabels kNumberLabels[] = {{19, 25, 31}, {22, 26, 32}, {23, 27, 33}, {40, 27, 33},
                                          {26, 28, 34}, {27, 29, 35}, {206, 30, 36}};

// Source kind 26, for example, gives items 28 and 34. A kind without a row gets item 25 for both
// buttons.
NumberLabels NumberOptionLabel(std::int32_t sourceKind) {
  for (const NumberLabels& labels : kNumberLabels) {
    if (labels.sourceKind == sourceKind) return labels;
  }
  return {sourceKind, 25, 25};
}

bool IsUserField(std::int32_t id) { return id == kSaveRemindUserField || id == kSaveNotifyUserField; }

bool IsDateField(std::int32_t id) {
  return id == kSaveNextDateField || id == kSaveEndDateField || id == kSaveSecondDateField;
}

}  // namespace

void OpenSaveAsRecurring(std::int32_t sourceKind, const TransactionLine* lines, const std::string& memo,
                         DayNumber date, std::int32_t category, std::int32_t currency) {
  // Frees the lines of an earlier call first, since the loop below inserts from index 0 into what
  // must be an empty list.
  FreePrepared();
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    Lines_Insert(&preparedLines, i);
    // Taken after the insertion, because Lines_Insert receives the address of preparedLines and
    // may change the pointer.
    TransactionLine& line = preparedLines[i];
    line.debit = lines[i].debit;
    line.credit = lines[i].credit;
    line.account = lines[i].account;
    line.card = lines[i].card;
    line.job = lines[i].job;
    line.taxCode = lines[i].taxCode;
    line.taxDebit = lines[i].taxDebit;
    line.taxCredit = lines[i].taxCredit;
    // The memo gets a text block of its own, as the prepared lines are freed separately from the
    // caller's; a null memo is not passed on.
    if (lines[i].memo != nullptr) line.memo = NewTextBlock(lines[i].memo);
  }
  preparedMemo = memo;
  preparedSchedule = NewRecurringSchedule(sourceKind, memo, date);
  preparedSchedule.category = category;
  preparedSchedule.currency = currency;
  // Posted last: OnOpen reads preparedSchedule, so it has to be complete before the window can
  // open.
  PostAppEvent(kOpenKindQueue, kSaveRecurringKind);
}

SaveRecurringWindow::SaveRecurringWindow() : WindowController(kSaveRecurringKind, kSaveNameField, 0) {}

SaveRecurringWindow::~SaveRecurringWindow() = default;

std::int32_t SaveRecurringWindow::OnOpen() {
  if (WindowController::OnOpen() == 0) return 0;
  // A templateId_ of 0 means a new template. OnOpenWithRecord sets the id and schedule_ before it
  // calls here, so a stored schedule is not overwritten by the prepared one.
  if (templateId_ == 0) schedule_ = preparedSchedule;
  // The wording of the two numbering buttons depends on the source kind, so it is set at each
  // opening, after schedule_ has its final value.
  const NumberLabels labels = NumberOptionLabel(schedule_.sourceKind);
  const std::int32_t own = ControllerWindowIndex();
  if (win::HWND next = FindChildWindowById(kSaveNextNumber, own)) {
    win::SetWindowText(next, GetIndString(kRecurringTexts, labels.next).c_str());
  }
  if (win::HWND given = FindChildWindowById(kSaveGivenNumber, own)) {
    win::SetWindowText(given, GetIndString(kRecurringTexts, labels.given).c_str());
  }
  ShowOptions();
  BeginEditField(kSaveNameField);
  return 1;
}

// Loads into a local first, so a record that can't be read leaves schedule_ and templateId_ as
// they were. Id 0 is refused because 0 marks a new template.
std::int32_t SaveRecurringWindow::OnOpenWithRecord(std::int32_t id, std::int32_t /*doOpen*/) {
  RecurringSchedule stored;
  if (id == 0 || !LoadRecurringSchedule(id, &stored)) return 0;
  templateId_ = id;
  schedule_ = stored;
  return OnOpen();
}

std::int32_t SaveRecurringWindow::OnClose() {
  const std::int32_t closing = WindowController::OnClose();
  // Only a close that the base class accepted drops the data; if it returns 0 the window stays and
  // Save still needs the prepared lines. The id must go back to 0 because OpenPlain reuses the
  // controller in its slot, and OnOpen would otherwise keep the old template's schedule.
  if (closing != 0) {
    FreePrepared();
    templateId_ = 0;
  }
  return closing;
}

// The one rule for which fields are live: ShowOptions, FieldText, OnFieldEditBegin and OnFieldHit
// all ask it. For the card source kind the number, end date and count stay disabled whatever the
// flags say. Reminder kind 2 is the one with days in advance, and kinds above 0 have a user. The
// remaining uses follow from the count and can't be typed.
bool SaveRecurringWindow::IsFieldUsable(std::int32_t fieldId) const {
  const RecurringSchedule& s = schedule_;
  switch (fieldId) {
    case kSaveNumberField: return s.useGivenNumber && s.sourceKind != kCardSourceKind;
    case kSaveReminderField: return s.remind;
    case kSaveDaysField: return s.remind && s.reminderKind == 2;
    case kSaveEndDateField: return s.untilEndDate && s.sourceKind != kCardSourceKind;
    case kSaveCountField: return s.numberOfTimes && s.sourceKind != kCardSourceKind;
    case kSaveSecondDateField: return s.frequency == kFrequencyTwiceMonthly;
    case kSaveRemainingField: return false;
    case kSaveRemindUserField:
    case kSaveRemindUserArrow:
    case kSaveRemindUserFrame: return s.remind && s.reminderKind > 0;
    case kSaveNotifyUserField:
    case kSaveNotifyUserArrow:
    case kSaveNotifyUserFrame: return s.automatic;
    default: return true;
  }
}

// Brings the controls in line with schedule_, so it is called after every change of an option.
// Without an open window it returns at once, and the callers then change the schedule alone.
void SaveRecurringWindow::ShowOptions() {
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return;
  // Same order as kRadios.
  const bool on[] = {schedule_.indefinitely, schedule_.untilEndDate, schedule_.numberOfTimes, schedule_.remind,
                     schedule_.automatic,    schedule_.useNextNumber, schedule_.useGivenNumber};
  for (std::size_t i = 0; i < std::size(kRadios); ++i) {
    if (win::HWND radio = FindChildWindowById(kRadios[i], own)) win::SendMessage(radio, win::BM_SETCHECK, on[i] ? 1 : 0, 0);
  }
  for (const std::int32_t id : kFields) SetFieldEnabledById(id, IsFieldUsable(id) ? 1 : 0, 0, own);
  for (const std::int32_t id :
       {kSaveRemindUserArrow, kSaveRemindUserFrame, kSaveNotifyUserArrow, kSaveNotifyUserFrame}) {
    SetFieldEnabledById(id, IsFieldUsable(id) ? 1 : 0, 0, own);
  }
  InvalidateWindowClient(own);
}

// The flag is cleared before the edit begins because OnFieldEditBegin turns down any field while
// ProgramFailureFlag is set, and the user could not correct the entry.
void SaveRecurringWindow::Refuse(std::int32_t field, std::int16_t item) {
  AlertFromStringList(kRecurringTexts, item);
  ProgramFailureFlag = 0;
  BeginEditField(field);
}

sys::CString SaveRecurringWindow::FieldText(std::int32_t fieldId) {
  const RecurringSchedule& s = schedule_;
  switch (fieldId) {
    case kSaveNameField: return s.name.c_str();
    // List items count from 1 and frequency codes from 0, so code 4, twice a month, is item 5. The
    // reminder kinds below work the same way.
    case kSaveFrequencyField: return GetIndString(kFrequencyTexts, s.frequency + 1);
    case kSaveNextDateField: return DateText(s.nextDate).c_str();
    case kSaveNumberField: return s.numberText.c_str();
    case kSaveReminderField: return GetIndString(kReminderKindTexts, s.reminderKind + 1);
    case kSaveDaysField: return NumberText(s.daysInAdvance).c_str();
    // The flag is tested as well as the value: choosing a number of times keeps the end date in
    // the schedule, and it must not show while that option is off.
    case kSaveEndDateField: return s.untilEndDate ? DateText(s.endDate).c_str() : "";
    case kSaveCountField: return s.numberOfTimes ? NumberText(s.count).c_str() : "";
    case kSaveSecondDateField: return s.frequency == kFrequencyTwiceMonthly ? DateText(s.secondDate).c_str() : "";
    case kSaveRemainingField: return s.numberOfTimes ? NumberText(s.remaining).c_str() : "";
    case kSaveRemindUserField:
    case kSaveNotifyUserField:
      // Both user fields share schedule_.user. This test shows the name only in the field that
      // belongs to the chosen option, the reminder or the automatic recording.
      if (!IsFieldUsable(fieldId)) return sys::CString();
      return s.user != 0 ? User_GetName(s.user) : GetIndString(kRecurringTexts, kNoUserItem);
    default: return sys::CString();
  }
}

std::int32_t SaveRecurringWindow::OnFieldEditBegin(sys::CString& text) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t id = slot->editFieldId;
  // The frequency and reminder kind are chosen from pop-ups in OnFieldHit, so they refuse typing.
  if (!IsFieldUsable(id) || id == kSaveFrequencyField || id == kSaveReminderField) return 0;
  // User fields get their starting text from UserField_Handle by way of EditString and go on
  // through the base class; the other fields set EditString and editing_ here themselves.
  if (IsUserField(id)) {
    std::int32_t out = 0;
    UserField_Handle(1, schedule_.user, &out);
    text = EditString;
    return WindowController::OnFieldEditBegin(text);
  }
  if (IsDateField(id)) {
    AllowTextKeys(kDateLength);
  } else if (id == kSaveDaysField || id == kSaveCountField) {
    AllowNumberKeys(kSmallNumberLength, 0, false);
  } else {
    AllowTextKeys(kTextLength);
  }
  EditString = FieldText(id);
  editing_ = 1;
  return 1;
}

// Checks the typed text, stores it in schedule_ and then lets the base class end the edit. A 0
// returned for a bad date or an unaccepted user comes before the switch, so the schedule keeps its
// former value.
std::int32_t SaveRecurringWindow::OnFieldEditEnd(std::int32_t failed) {
  AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0) return 0;
  sys::CString text = EditString;
  text.Trim();
  RecurringSchedule& s = schedule_;
  DayNumber day = 0;
  const std::int32_t id = slot->editFieldId;
  if (IsDateField(id) && !ReadDate(text, &day)) {
    ProgramFailureFlag = 1;
    return 0;
  }
  if (IsUserField(id) && !TakeUser(text)) return 0;
  switch (id) {
    case kSaveNameField: s.name = text.c_str(); break;
    // Cut to 9 characters, one less than the 10 bytes of the record's number field: "1234567890"
    // becomes "123456789".
    case kSaveNumberField: s.numberText = std::string(text.c_str()).substr(0, rtpl::kNumberTextLength - 1); break;
    case kSaveNextDateField: s.nextDate = day; break;
    case kSaveEndDateField: s.endDate = day; break;
    case kSaveSecondDateField: s.secondDate = day; break;
    case kSaveDaysField: s.daysInAdvance = std::atoi(text.c_str()); break;
    case kSaveCountField:
      // A changed count gives back every use.
      if (std::atoi(text.c_str()) != s.count) s.remaining = std::atoi(text.c_str());
      // Set after the comparison, which needs the old count. With a count of 12 and 5 remaining,
      // typing 12 again leaves the 5, while typing 10 makes both 10.
      s.count = std::atoi(text.c_str());
      // The remaining uses are not the field being edited, so their new value needs a redraw of
      // its own.
      InvalidateFieldInWindow(kSaveRemainingField, ControllerWindowIndex());
          break;
    default: break;
  }
  return WindowController::OnFieldEditEnd(failed);
}

// An empty text clears the user; any other is looked up among the users,
// an unknown or partial name opening the users' lookup list.
bool SaveRecurringWindow::TakeUser(const sys::CString& text) {
  if (text.IsEmpty()) {
    schedule_.user = 0;
    return true;
  }
  // Starts from the present user, and schedule_ takes the result only if the handler raised no
  // failure; a failed lookup leaves the old user in place.
  std::int32_t out = schedule_.user;
  UserField_Handle(0, schedule_.user, &out);
  if (ProgramFailureFlag != 0) return false;
  schedule_.user = out;
  return true;
}

// The user picked in the lookup list goes into the user field's edit and
// is committed.
std::int32_t SaveRecurringWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  // A query is answered with yes and changes nothing. A real choice is taken only while one of the
  // two user fields is being edited.
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || !IsUserField(slot->editFieldId)) return 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

void SaveRecurringWindow::ChooseFrequency(std::int32_t code) {
  // A code outside 0 to 12 leaves the schedule and the window unchanged.
  if (code < 0 || code > kFrequencyYearly) return;
  schedule_.frequency = code;
  // Only the twice-monthly frequency uses a second date, so a leftover one is dropped on any other
  // choice.
  if (code != kFrequencyTwiceMonthly) schedule_.secondDate = 0;
  ShowOptions();
}

// Kind 0 has no user; kinds 1 and 2 propose the signed-on user, replacing one picked before. Going
// from kind 2 with 5 days to kind 1 also sets the days back to 0, since only kind 2 uses them.
void SaveRecurringWindow::ChooseReminderKind(std::int32_t kind) {
  if (kind < 0 || kind > 2) return;
  schedule_.reminderKind = kind;
  if (kind < 2) schedule_.daysInAdvance = 0;
  schedule_.user = kind > 0 ? CompanyFile.userId : 0;
  ShowOptions();
}

std::int32_t SaveRecurringWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id == kSaveFrequencyField) {
    // The open edit is committed before the pop-up shows; if its text is refused, the choice is
    // not offered. The hit still counts as handled.
    if (CommitCurrentField(1) != 0) {
      ChooseFrequency(PopupFieldSelectAt(fieldIndex, kFrequencyTexts, schedule_.frequency));
    }
    return 1;
  }
  if (id == kSaveReminderField) {
    if (CommitCurrentField(1) != 0 && IsFieldUsable(id)) {
      ChooseReminderKind(PopupFieldSelectAt(fieldIndex, kReminderKindTexts, schedule_.reminderKind));
    }
    return 1;
  }
  if (id == kSaveRemindUserArrow || id == kSaveNotifyUserArrow) {
    // Each arrow's id is one above its user field's: 22 belongs to 21 and 25 to 24. Renumbering
    // the fields would break this.
    if (IsFieldUsable(id)) ClickFieldArrow(FindFieldIndexById(id - 1, CurrentWindow), nullptr);
    return 1;
  }
  // The box's edge around a user is the user's field.
  if (id == kSaveRemindUserFrame || id == kSaveNotifyUserFrame) {
    if (IsFieldUsable(id)) BeginEditField(id == kSaveRemindUserFrame ? kSaveRemindUserField : kSaveNotifyUserField);
    return 1;
  }
  if (IsFieldUsable(id) && id != kSaveRemainingField) BeginEditField(id);
  return 1;
}

// The buttons form three groups: end rule, reminder or automatic, and numbering. Each case sets
// its own flag, clears the others of its group and resets values that no longer apply. Returns
// false, with the options unchanged, when the open edit can't be committed.
bool SaveRecurringWindow::ChooseOption(std::int32_t radio) {
  if (CommitCurrentField(1) == 0) return false;
  RecurringSchedule& s = schedule_;
  switch (radio) {
    case kSaveIndefinitely:
      s.indefinitely = true;
      s.untilEndDate = s.numberOfTimes = false;
      s.endDate = 0;
      s.count = s.remaining = 0;
      break;
    case kSaveUntilEndDate:
      s.untilEndDate = true;
      s.indefinitely = s.numberOfTimes = false;
      s.count = s.remaining = 0;
      break;
    // The end date is kept here though its option goes off; FieldText hides it, and it shows again
    // if the user returns to that option.
    case kSaveNumberOfTimes:
      s.numberOfTimes = true;
      s.indefinitely = s.untilEndDate = false;
      break;
    case kSaveRemind:
      s.remind = true;
      s.automatic = false;
      s.user = s.reminderKind > 0 ? CompanyFile.userId : 0;
      break;
    case kSaveAutomatic:
      // Automatic recording may not start in the past. A blank next date is held as 0, so it
      // counts as past too. ShowOptions comes first to set the buttons back to the unchanged
      // schedule before the alert appears; item 59 serves a stored template and 58 a new one.
      if (s.nextDate < TodayDayNumber) {
        ShowOptions();
        Refuse(kSaveNextDateField, templateId_ != 0 ? 59 : 58);
        return false;
      }
      s.automatic = true;
      s.remind = false;
      // The reminder's settings are cleared, and the user now stands for the one notified,
      // starting with the signed-on user.
      s.reminderKind = 0;
      s.daysInAdvance = 0;
      s.user = CompanyFile.userId;
      break;
    case kSaveNextNumber:
      s.useNextNumber = true;
      s.useGivenNumber = false;
      s.numberText.clear();
      break;
    case kSaveGivenNumber:
      s.useGivenNumber = true;
      s.useNextNumber = false;
      break;
    default: return false;
  }
  ShowOptions();
  return true;
}

bool SaveRecurringWindow::Save() {
  if (CommitCurrentField(1) == 0) return false;
  RecurringSchedule& s = schedule_;
  const std::size_t first = s.name.find_first_not_of(' ');
  // Trims spaces at both ends: in "  Rent " the first letter is at 2 and the last at 5, so 4
  // characters are kept. A name of spaces alone becomes empty before the check sees it.
  s.name = first == std::string::npos ? std::string() : s.name.substr(first, s.name.find_last_not_of(' ') - first + 1);
  // A field of 0 means the schedule passed; otherwise the result names the field to return to and
  // the message to show.
  const RecurringCheck check = CheckRecurringSchedule(s, templateId_ != 0, TodayDayNumber);
  if (check.field != 0) {
    Refuse(check.field, check.item);
    return false;
  }
  // New templates of source kinds 26 and 27 are saved from the schedule alone, without the
  // prepared lines; other new ones take the lines and memo handed over.
  if (templateId_ == 0 && (s.sourceKind == 26 || s.sourceKind == 27)) {
    SaveRecurringSaleFromWindow(s);
  } else if (templateId_ == 0) {
    SaveRecurringFromWindow(s, preparedLines, preparedMemo);
  } else {
    bool changed = false;
    // The first attempt passes false and learns through changed whether the stored template needs
    // a question first. Only a yes repeats the update with true.
    UpdateRecurringSchedule(templateId_, s, false, &changed);
    if (changed && AskQuestionFromList(kRecurringTexts, kChangedMeanwhileItem, 2, 1)) {
      UpdateRecurringSchedule(templateId_, s, true, &changed);
    }
  }
  ProgramFailureFlag = 0;
  PostClose();
  return true;
}

std::int32_t SaveRecurringWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  // Relies on the radio button ids running without a gap from 51 to 57; a new button outside that
  // range would not reach ChooseOption.
  if (id >= kSaveIndefinitely && id <= kSaveGivenNumber) {
    ChooseOption(id);
    return 1;
  }
  if (id == kOkButtonId) {
    Save();
    return 1;
  }
  return WindowController::OnItemHit(control);
}

std::int32_t SaveRecurringWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (const std::int32_t field : kFields) {
    const std::int32_t index = FindFieldIndexById(field, own);
    // The field being edited is skipped, since its current text is in the edit and not yet in
    // schedule_.
    if (AppWindows[own].editFieldId == field || index < 0) continue;
    DrawFieldTextFromController(index, field == kSaveFrequencyField || field == kSaveReminderField, true);
  }
  return 1;
}

namespace {
void OpenPlain(std::int32_t) {
  WindowController** slot = KindControllerSlot(kSaveRecurringKind);
  // The controller is created once and stays in the kind's slot for later openings, which is why
  // OnClose resets its state.
  if (*slot == nullptr) *slot = new SaveRecurringWindow();
  if (FindWindowSlot(kSaveRecurringKind) < 0) (*slot)->OnOpen();
}
void OpenForTemplate(std::int32_t id) {
  WindowController** slot = KindControllerSlot(kSaveRecurringKind);
  if (*slot == nullptr) *slot = new SaveRecurringWindow();
  // With the window already open nothing happens, so a second template does not replace the one
  // being edited.
  if (FindWindowSlot(kSaveRecurringKind) < 0) (*slot)->OnOpenWithRecord(id, 1);
}
}  // namespace

// Two ways to open the same kind: one without a record, which takes the prepared transaction, and
// one with a template id.
void RegisterSaveRecurringProcedures() {
  RegisterKindProc(16, kSaveRecurringKind, OpenPlain);
  RegisterKindProc(1, kSaveRecurringKind, OpenForTemplate);
}
