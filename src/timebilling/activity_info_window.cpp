// The activity information window; see activity_info_window.h.
#include "timebilling/activity_info_window.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_fields.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/time_billing_windows.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kActivityTexts = 11000;
constexpr std::int16_t kEmptyIdentifierItem = 21;
constexpr std::int16_t kIdentifierTakenItem = 22;
constexpr std::int16_t kAllActivitiesLookup = 136;
constexpr std::int32_t kTextCharacters = 30;
constexpr std::int16_t kNameCode = 2;
constexpr std::int16_t kRateCode = 8;
constexpr std::int16_t kOpenWithTable = 1;
constexpr std::int16_t kOpenTable = 16;

double ActivityRate(std::int32_t id) {
  const std::uint8_t* a = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, activity::kSize) : nullptr;
  if (a == nullptr) return 0;
  const double rate = GetField<double>(a, activity::kRate);
  ReleaseRecord(kRecordTypeItem, id);
  return rate;
}

// The activity whose identifier the text is, 0 for none.
std::int32_t FindActivity(const std::string& text) {
  std::int32_t found = 0, count = 0;
  bool exact = false;
  LookupRecordByText(false, text.c_str(), kAllActivitiesLookup, &found, &count, &exact);
  return exact && ActivityRecordText(found, activity::kIdentifier) == text ? found : 0;
}

// Runs the writer in an update of its own; false when it failed.
template <typename Write>
bool InOwnUpdate(Write write) {
  ProgramFailureFlag = 0;
  if (!BeginUpdate()) return false;
  write();
  const bool failed = ProgramFailureFlag != 0;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  ProgramFailureFlag = failed ? 1 : 0;
  return !failed;
}

}  // namespace

ActivityInfoWindow::ActivityInfoWindow() : WindowController(kActivityInfoKind, 0, 0, 0) {}

std::int32_t ActivityInfoWindow::OnOpenWithRecord(std::int32_t activityId, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() == -1) {
    Clear();
    if (WindowController::OnOpen() == 0) return 0;
  } else if (activityId != 0 && activityId == state_.activity) {
    return 1;
  } else if (CommitCurrentField(1) == 0) {
    return 0;
  }
  if (activityId != 0 && GetKey(kRecordTypeItem, activityId) != 0) {
    Load(activityId);
  } else {
    Clear();
  }
  InvalidateWindowClient(ControllerWindowIndex());
  BeginEditField(kActivityIdentifierField);
  return 1;
}

std::int32_t ActivityInfoWindow::OnClose() {
  CommitCurrentField(0);
  Clear();
  return WindowController::OnClose();
}

void ActivityInfoWindow::Load(std::int32_t activityId) {
  state_.activity = activityId;
  state_.identifier = ActivityRecordText(activityId, activity::kIdentifier);
  state_.hourly = IsHourlyActivity(activityId);
  state_.chargeable = IsChargeableActivity(activityId);
  state_.edited = true;
}

void ActivityInfoWindow::Clear() { state_ = ActivityInfoState{}; }

sys::CString ActivityInfoWindow::FieldText(std::int32_t fieldId) {
  switch (fieldId) {
    case kActivityIdentifierField: return state_.identifier.c_str();
    case kActivityNameField: return ActivityRecordText(state_.activity, activity::kName).c_str();
    case kActivityRateField:
      return state_.activity != 0 && state_.chargeable ? FixedDecimals(ActivityRate(state_.activity), 2).c_str() : "";
    case kActivityIncomeAccountField: {
      const std::int32_t account = state_.chargeable ? Activity_GetIncomeAccount(state_.activity) : 0;
      return account != 0 ? Account_GetNumberText(account, true) : sys::CString();
    }
    default: return sys::CString();
  }
}

std::int32_t ActivityInfoWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  DrawShownFieldTexts(*this, [](std::int32_t field) { return field == kActivityRateField; });
  return 1;
}

std::int32_t ActivityInfoWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  // Editing the other fields waits for the activity to exist.
  if (field != kActivityIdentifierField && state_.activity == 0) return 0;
  EditString = FieldText(field);
  if (field == kActivityRateField) {
    if (!state_.chargeable) return 0;
    EditString = FixedDecimals(ActivityRate(state_.activity), 4).c_str();
    AllowAmountKeys(11, 4, false);
  } else if (field == kActivityIncomeAccountField) {
    if (!state_.chargeable) return 0;
    std::int32_t unused = 0;
    AccountField_Handle(1, Activity_GetIncomeAccount(state_.activity), -1, &unused, "", true, false);
  } else {
    AllowTextKeys(kTextCharacters);
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

std::int32_t ActivityInfoWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  if (failed != 0 || ProgramFailureFlag != 0) return 0;
  sys::CString typed = EditString;
  typed.Trim();
  bool ok = true;
  switch (slot->editFieldId) {
    case kActivityIdentifierField: ok = CommitIdentifier(typed.c_str()); break;
    case kActivityNameField: ok = CommitName(typed.c_str()); break;
    case kActivityRateField: ok = CommitRate(RoundToDecimals(4, ParseDouble(typed.c_str(), -1))); break;
    case kActivityIncomeAccountField: ok = CommitIncomeAccount(); break;
    default: break;
  }
  if (!ok && slot->editFieldId == kActivityIncomeAccountField) return 0;
  if (!ok) {
    EditString = FieldText(slot->editFieldId);
    ProgramFailureFlag = 1;
    return 0;
  }
  InvalidateWindowClient(ControllerWindowIndex());
  editing_ = 0;
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return 1;
}

bool ActivityInfoWindow::CommitIdentifier(const std::string& typed) {
  if (typed == state_.identifier) return true;
  if (typed.empty()) {
    if (state_.activity == 0) return true;
    AlertFromStringList(kActivityTexts, kEmptyIdentifierItem);
    return false;
  }
  const std::int32_t found = FindActivity(typed);
  if (found != 0) {
    if (state_.activity != 0 && !state_.edited) return ReplaceNewActivity(found);
    if (state_.activity != 0) {
      AlertFromStringList(kActivityTexts, kIdentifierTakenItem);
      return false;
    }
    Load(found);
    return true;
  }
  if (state_.activity != 0) {
    if (!InOwnUpdate([&] { Activity_SetIdentifier(state_.activity, typed.c_str()); })) return false;
    state_.identifier = ActivityRecordText(state_.activity, activity::kIdentifier);
    return true;
  }
  NewActivity values;
  values.identifier = typed.c_str();
  values.hourly = state_.hourly;
  values.chargeable = state_.chargeable;
  std::int32_t id = 0, account = 0, taxCode = 0;
  const bool made = InOwnUpdate([&] {
    std::uint8_t* a = CreateActivityRecord(&id, &account, &taxCode, values);
    if (a == nullptr) {
      ProgramFailureFlag = 1;
      return;
    }
    ReleaseRecord(kRecordTypeItem, id);
  });
  if (!made) return false;
  state_.activity = id;
  state_.identifier = ActivityRecordText(id, activity::kIdentifier);
  state_.edited = false;
  return true;
}

// A slip or sale entered for the new activity meanwhile keeps it: the
// delete checks run first and their message says why.
bool ActivityInfoWindow::ReplaceNewActivity(std::int32_t found) {
  const std::int32_t created = state_.activity;
  const bool deleted = InOwnUpdate([&] {
    CheckActivityDeletable(created);
    if (ProgramFailureFlag == 0) DeleteActivity(created);
  });
  if (!deleted) return false;
  Clear();
  Load(found);
  return true;
}

bool ActivityInfoWindow::CommitName(const std::string& typed) {
  if (typed == ActivityRecordText(state_.activity, activity::kName)) return true;
  const std::int32_t id = state_.activity;
  if (!InOwnUpdate([&] {
        std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
        if (a == nullptr) {
          ProgramFailureFlag = 1;
          return;
        }
        CopyUtf8TextToField(a + activity::kName, activity::kNameLength, typed.c_str());
        ReleaseRecord(kRecordTypeItem, id);
        NotifyActivityFieldChanged(id, kNameCode, false);
      })) {
    return false;
  }
  state_.edited = true;
  return true;
}

bool ActivityInfoWindow::CommitRate(double rate) {
  if (rate == ActivityRate(state_.activity)) return true;
  const std::int32_t id = state_.activity;
  if (!InOwnUpdate([&] {
        std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
        if (a == nullptr) {
          ProgramFailureFlag = 1;
          return;
        }
        PutField<double>(a, activity::kRate, rate);
        ReleaseRecord(kRecordTypeItem, id);
        NotifyActivityFieldChanged(id, kRateCode, false);
      })) {
    return false;
  }
  state_.edited = true;
  return true;
}

std::int32_t ActivityInfoWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

bool ActivityInfoWindow::CommitIncomeAccount() {
  const std::int32_t id = state_.activity;
  const std::int32_t current = Activity_GetIncomeAccount(id);
  std::int32_t chosen = current;
  ProgramFailureFlag = 0;
  AccountField_Handle(0, current, -1, &chosen, "", true, false);
  if (ProgramFailureFlag != 0) return false;
  if (chosen == current) return true;
  if (!InOwnUpdate([&] {
        if (!Activity_SetIncomeAccount(id, chosen)) ProgramFailureFlag = 1;
      })) {
    return false;
  }
  state_.edited = true;
  return true;
}

std::int32_t ActivityInfoWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kActivityOkButton:
      if (CommitCurrentField(1) != 0) PostClose();
      return 1;
    case kActivityNewButton:
      if (CommitCurrentField(1) == 0) return 1;
      Clear();
      InvalidateWindowClient(ControllerWindowIndex());
      BeginEditField(kActivityIdentifierField);
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

namespace {

WindowController* MakeInfoWindow() { return new ActivityInfoWindow(); }

}  // namespace

void RegisterActivityInfoWindow() {
  RegisterKindProc(kOpenTable, kActivityInfoKind, [](std::int32_t) { OpenTimeBillingWindow(kActivityInfoKind, MakeInfoWindow, 0); });
  RegisterKindProc(kOpenWithTable, kActivityInfoKind, [](std::int32_t id) { OpenTimeBillingWindow(kActivityInfoKind, MakeInfoWindow, id); });
}
