// The activity slip window; see activity_slip_window.h.
#include "timebilling/activity_slip_window.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/local_time.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/slip_recording.h"
#include "timebilling/time_billing_windows.h"
#include "win/controls.h"
#include "win/timers.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kEmployeeLookup = 184;
constexpr std::int16_t kCustomerLookup = 173;
constexpr std::int16_t kActivityLookup = 136;
constexpr std::int16_t kZeroValuesAlert = 132;
constexpr std::int32_t kSlipIdCharacters = 8;
constexpr std::int32_t kNotesLength = 255;

// Items of list 11300.
constexpr std::int16_t kStartItem = 19;
constexpr std::int16_t kStopItem = 20;
constexpr std::int16_t kNoEmployeeItem = 37;
constexpr std::int16_t kNoCustomerItem = 38;
constexpr std::int16_t kNoUnitsOrRateItem = 40;
constexpr std::int16_t kNoActivityItem = 41;
constexpr std::int16_t kNewSlipTitleItem = 43;

// A rate with 4 decimals, trailing zeros trimmed down to 2.
std::string RateText(double rate) {
  std::string text = FixedDecimals(rate, 4);
  while (text.size() > 3 && text.back() == '0' && text[text.size() - 3] != '.') text.pop_back();
  return text;
}

std::string ClockText(std::uint32_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

// Units show in the user's time units for an hourly activity when they
// have a length, else in hours with 2 decimals.
bool InTimeUnits(bool hourly) { return hourly && ShowsTimeUnits(CurrentTimeBillingSettings()); }

std::string UnitsText(double hours, bool hourly) {
  if (InTimeUnits(hourly)) return FixedDecimals(HoursToShownUnits(hours, CurrentTimeBillingSettings()), 0);
  return FixedDecimals(hours, 2);
}

ProgramTime Now() {
  ProgramTime now = 0;
  GetDateTime(&now);
  return now;
}

constexpr std::int16_t kOpenTable = 16;
constexpr win::UINT_PTR kStopwatchTimer = 1;
constexpr win::UINT kStopwatchTickMs = 1000;

void StopwatchTick(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
  if (auto* w = dynamic_cast<ActivitySlipWindow*>(GetKindController(kActivitySlipKind))) w->Tick(Now());
}

// The timer that redraws the running stopwatch goes with its window.
void RunStopwatchTimer(std::int32_t own, bool running) {
  if (own == -1) return;
  if (running) {
    win::SetTimer(AppWindows[own].hwnd, kStopwatchTimer, kStopwatchTickMs, StopwatchTick);
  } else {
    win::KillTimer(AppWindows[own].hwnd, kStopwatchTimer);
  }
}

}  // namespace

DayNumber& CurrentSlipDate() {
  static DayNumber date = 0;
  return date;
}

ActivitySlipWindow::ActivitySlipWindow() : WindowController(kActivitySlipKind, 0, 0, 0) {}

std::int32_t ActivitySlipWindow::OnOpen() {
  if (ControllerWindowIndex() != -1) return 1;
  if (CurrentSlipDate() == 0) CurrentSlipDate() = TodayDayNumber;
  state_ = SlipWindowState{};
  state_.date = CurrentSlipDate();
  if (WindowController::OnOpen() == 0) return 0;
  SetTitle(GetIndString(kActivitySlipTexts, kNewSlipTitleItem).c_str());
  Redraw();
  BeginEditField(kSlipEmployeeField);
  return 1;
}

std::int32_t ActivitySlipWindow::OnClose() {
  RunStopwatchTimer(ControllerWindowIndex(), false);
  state_ = SlipWindowState{};
  return WindowController::OnClose();
}

void ActivitySlipWindow::Redraw() const {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  RunStopwatchTimer(own, state_.watch.running);
  // The rate is typed only for a chargeable activity.
  SetFieldEnabledById(kSlipRateField, state_.chargeable ? 1 : 0, 1, own);
  if (win::HWND button = FindChildWindowById(kSlipStopwatchButton, own)) {
    win::SetWindowText(button, GetIndString(kActivitySlipTexts, state_.watch.running ? kStopItem : kStartItem).c_str());
  }
  InvalidateWindowClient(own);
}

sys::CString ActivitySlipWindow::FieldText(std::int32_t fieldId) {
  const SlipWindowState& s = state_;
  switch (fieldId) {
    case kSlipEmployeeField: return s.employee != 0 ? Card_GetName(s.employee) : sys::CString();
    case kSlipIdField: return s.slipId.empty() ? FormatNextNumberAS().c_str() : s.slipId.c_str();
    case kSlipDateField: return FormatDate(s.date, 0);
    case kSlipCustomerField: return s.customer != 0 ? Card_GetName(s.customer) : sys::CString();
    case kSlipActivityField: return ActivityRecordText(s.activity, activity::kIdentifier).c_str();
    case kSlipActivityNameField: return ActivityRecordText(s.activity, activity::kName).c_str();
    case kSlipUnitsField: return UnitsText(s.units, s.hourly).c_str();
    case kSlipRateField: return s.chargeable ? RateText(s.rate).c_str() : "";
    case kSlipNotesField: return s.notes.c_str();
    case kSlipElapsedField: return s.hourly ? ClockText(s.watch.elapsed).c_str() : "";
    case kSlipAmountField: return s.chargeable ? FixedDecimals(RoundToDecimals(2, s.units * s.rate), 2).c_str() : "";
    default: return sys::CString();
  }
}

std::int32_t ActivitySlipWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  DrawShownFieldTexts(*this, [](std::int32_t field) {
    return field == kSlipUnitsField || field == kSlipRateField || field == kSlipAmountField;
  });
  return 1;
}

// --- Editing ---------------------------------------------------------------------------------

std::int32_t ActivitySlipWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  EditString = FieldText(slot->editFieldId);
  BeginField(slot->editFieldId);
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

void ActivitySlipWindow::BeginField(std::int32_t fieldId) {
  std::int32_t out = 0;
  switch (fieldId) {
    case kSlipEmployeeField: CardField_HandleNoNew(1, state_.employee, kEmployeeLookup, &out); break;
    case kSlipCustomerField: CardField_HandleNoNew(1, state_.customer, kCustomerLookup, &out); break;
    case kSlipActivityField: ItemField_Handle(1, state_.activity, kActivityLookup, &out); break;
    case kSlipIdField: AllowTextKeys(kSlipIdCharacters); break;
    case kSlipDateField: {
      DayNumber date = state_.date;
      std::int32_t yearEnd = 0;
      WarnedDateField_Handle(1, &date, &yearEnd);
      break;
    }
    case kSlipUnitsField: AllowNumberKeys(10, InTimeUnits(state_.hourly) ? 0 : 2, false); break;
    case kSlipRateField: AllowAmountKeys(15, 4, false); break;
    case kSlipNotesField: {
      sys::CString notes = state_.notes.c_str();
      TextField_Handle(1, &notes, 1, kNotesLength);
      break;
    }
    default: break;
  }
}

std::int32_t ActivitySlipWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (failed == 0 && ProgramFailureFlag == 0 && !CommitField(slot->editFieldId)) ProgramFailureFlag = 1;
  if (failed != 0 || ProgramFailureFlag != 0) return 0;
  Redraw();
  editing_ = 0;
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return 1;
}

bool ActivitySlipWindow::CommitField(std::int32_t fieldId) {
  SlipWindowState& s = state_;
  std::int32_t out = 0;
  switch (fieldId) {
    case kSlipEmployeeField:
      CardField_HandleNoNew(0, s.employee, kEmployeeLookup, &out);
      if (ProgramFailureFlag == 0) ChooseEmployee(out);
      break;
    case kSlipCustomerField:
      CardField_HandleNoNew(0, s.customer, kCustomerLookup, &out);
      if (ProgramFailureFlag == 0) ChooseCustomer(out);
      break;
    case kSlipActivityField:
      ItemField_Handle(0, s.activity, kActivityLookup, &out);
      if (ProgramFailureFlag == 0 && out != 0) ChooseActivity(out);
      break;
    case kSlipIdField: {
      sys::CString typed = EditString;
      typed.Trim();
      // An empty ID shows, and is recorded with, the next default ID.
      const std::string text = typed == FormatNextNumberAS().c_str() ? std::string() : typed.c_str();
      if (text != s.slipId) s.changed = true;
      s.slipId = text;
      break;
    }
    case kSlipDateField: {
      DayNumber date = s.date;
      std::int32_t yearEnd = 0;
      WarnedDateField_Handle(0, &date, &yearEnd);
      if (ProgramFailureFlag == 0 && date != s.date) {
        s.date = date;
        CurrentSlipDate() = date;
        s.changed = true;
      }
      break;
    }
    case kSlipUnitsField: {
      const double typed = ParseDouble(EditString.c_str(), -1);
      const double hours =
          InTimeUnits(s.hourly) ? ShownUnitsToHours(typed, CurrentTimeBillingSettings()) : RoundToDecimals(2, typed);
      if (UnitsText(hours, s.hourly) == UnitsText(s.units, s.hourly)) break;
      s.watch.running = false;
      s.units = hours;
      s.changed = true;
      break;
    }
    case kSlipRateField: {
      const double rate = RoundToDecimals(4, ParseDouble(EditString.c_str(), -1));
      if (rate == s.rate) break;
      s.rate = rate;
      s.changed = true;
      break;
    }
    case kSlipNotesField: {
      sys::CString notes = EditString;
      TextField_Handle(0, &notes, 1, kNotesLength);
      if (s.notes == notes.c_str()) break;
      s.notes = notes.c_str();
      s.changed = true;
      break;
    }
    default: break;
  }
  return ProgramFailureFlag == 0;
}

std::int32_t ActivitySlipWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field != kSlipEmployeeField && field != kSlipCustomerField && field != kSlipActivityField) return 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

// --- Choosing records ------------------------------------------------------------------------

void ActivitySlipWindow::ChooseEmployee(std::int32_t employee) {
  if (employee == state_.employee) return;
  state_.employee = employee;
  LookUpActivityRate(state_.activity, state_.employee, state_.customer, &state_.rate);
  state_.changed = true;
}

void ActivitySlipWindow::ChooseCustomer(std::int32_t customer) {
  if (customer == state_.customer) return;
  state_.customer = customer;
  LookUpActivityRate(state_.activity, state_.employee, state_.customer, &state_.rate);
  state_.changed = true;
}

void ActivitySlipWindow::ChooseActivity(std::int32_t activityId) {
  if (activityId == state_.activity) return;
  SlipWindowState& s = state_;
  s.activity = activityId;
  s.chargeable = IsChargeableActivity(activityId);
  s.hourly = IsHourlyActivity(activityId);
  // Only an hourly activity keeps the stopwatch's times.
  if (!s.hourly) SlipStopwatch_Clear(&s.watch);
  s.rate = 0;
  if (s.chargeable) LookUpActivityRate(s.activity, s.employee, s.customer, &s.rate);
  s.changed = true;
}

// --- The stopwatch -----------------------------------------------------------------------------

void ActivitySlipWindow::StartOrStop(ProgramTime now) {
  if (!state_.hourly || CommitCurrentField(1) == 0) return;
  if (state_.watch.running) {
    SlipStopwatch_Stop(&state_.watch, now);
    state_.units = BillableHours(state_.watch.elapsed, CurrentTimeBillingSettings());
  } else {
    SlipStopwatch_Start(&state_.watch, now);
  }
  state_.changed = true;
  Redraw();
}

void ActivitySlipWindow::Tick(ProgramTime now) {
  if (!state_.watch.running) return;
  SlipStopwatch_Catch(&state_.watch, now);
  InvalidateWindowClient(ControllerWindowIndex());
}

void ActivitySlipWindow::ClearStopwatch() {
  if (!state_.hourly || CommitCurrentField(1) == 0) return;
  SlipStopwatch_Clear(&state_.watch);
  Redraw();
}

// --- Recording -------------------------------------------------------------------------------

bool ActivitySlipWindow::Refuse(std::int16_t item, std::int32_t field) {
  AlertFromStringList(kActivitySlipTexts, item);
  BeginEditField(field);
  ProgramFailureFlag = 1;
  return false;
}

bool ActivitySlipWindow::PassesChecks() {
  const SlipWindowState& s = state_;
  if (s.employee == 0) return Refuse(kNoEmployeeItem, kSlipEmployeeField);
  if (s.activity == 0) return Refuse(kNoActivityItem, kSlipActivityField);
  if (s.chargeable && s.customer == 0) return Refuse(kNoCustomerItem, kSlipCustomerField);
  if (s.units != 0 && (!s.chargeable || s.rate != 0)) return true;
  // Units or a chargeable rate of 0 are recorded only when the user says so.
  ParamText(GetIndString(kActivitySlipTexts, kNoUnitsOrRateItem).c_str(), "", "", "");
  if (AlertKind2(kZeroValuesAlert) == 1) return true;
  BeginEditField(s.units != 0 ? kSlipRateField : kSlipUnitsField);
  ProgramFailureFlag = 1;
  return false;
}

bool ActivitySlipWindow::Record() {
  if (CommitCurrentField(1) == 0) return false;
  ProgramFailureFlag = 0;
  if (!state_.changed) {
    ClearForNext();
    return true;
  }
  if (!PassesChecks()) return false;
  if (state_.watch.running) SlipStopwatch_Stop(&state_.watch, Now());
  SlipEntry entry;
  entry.activity = state_.activity;
  entry.employee = state_.employee;
  entry.customer = state_.customer;
  entry.date = state_.date;
  entry.units = state_.units;
  entry.rate = state_.rate;
  entry.startTime = state_.watch.start;
  entry.stopTime = state_.watch.stop;
  entry.elapsedSeconds = state_.watch.elapsed;
  entry.notes = state_.notes;
  entry.notesChanged = !state_.notes.empty();
  entry.slipId = state_.slipId;
  entry.singleFromWindow = true;
  if (!BeginUpdate()) return false;
  const std::int32_t slip = ActivitySlip_Record(entry);
  if (slip == 0 || ProgramFailureFlag != 0) MarkUpdateForAbort();
  EndUpdate();
  if (slip == 0 || ProgramFailureFlag != 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  ClearForNext();
  return true;
}

// The next slip keeps the employee and the current slip date.
void ActivitySlipWindow::ClearForNext() {
  const std::int32_t employee = state_.employee;
  state_ = SlipWindowState{};
  state_.employee = employee;
  state_.date = CurrentSlipDate();
  Redraw();
  BeginEditField(employee != 0 ? kSlipCustomerField : kSlipEmployeeField);
}

std::int32_t ActivitySlipWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kSlipRecordButton: Record(); return 1;
    case kSlipCancelButton:
      ProgramFailureFlag = 0;
      CommitCurrentField(0);
      state_.changed = false;
      PostClose();
      return 1;
    case kSlipStopwatchButton: StartOrStop(Now()); return 1;
    case kSlipClearButton: ClearStopwatch(); return 1;
    default: return WindowController::OnItemHit(control);
  }
}

namespace {

WindowController* MakeSlipWindow() { return new ActivitySlipWindow(); }

}  // namespace

void RegisterActivitySlipWindow() {
  RegisterKindProc(kOpenTable, kActivitySlipKind, [](std::int32_t) { OpenTimeBillingWindow(kActivitySlipKind, MakeSlipWindow, 0); });
}
