// The activity information window; see activity_info_window.h.
#include "timebilling/activity_info_window.h"

#include "core/alerts.h"
#include "core/dates.h"
#include "core/drawing_port.h"
#include "core/drawing_primitives.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/memory.h"
#include "core/port_text_style.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/window_messages.h"
#include "data/text_fields.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/fiscal_periods.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "objects/record_lookup.h"
#include "timebilling/activity_history_tab.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"
#include "timebilling/time_billing_windows.h"
#include "windows/control_drawing.h"
#include "windows/field_key_filters.h"
#include "windows/field_link_index.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/procedure_registry.h"
#include "windows/window_decorations.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kActivityTexts = 11000;
constexpr std::int16_t kEmptyIdentifierItem = 21;
constexpr std::int16_t kIdentifierTakenItem = 22;
constexpr std::int16_t kActivityGoneItem = 31;
constexpr std::int16_t kInactiveWarningItem = 39;
constexpr std::int16_t kShowAndClose = 1;
constexpr std::int16_t kAllActivitiesLookup = 136;
constexpr std::int32_t kTextCharacters = 30;
constexpr std::int16_t kDescriptionString = 5;
constexpr std::int32_t kDescriptionLines = 3;
constexpr std::int32_t kDescriptionLength = 255;
constexpr std::int16_t kDescriptionCode = 3;
constexpr std::int16_t kNameCode = 2;
constexpr std::int16_t kRateCode = 8;
constexpr std::int16_t kRateSourceCode = 7;
constexpr std::int16_t kUseDescriptionCode = 4;
constexpr std::int16_t kTaxCodeCode = 10;
constexpr std::int16_t kUnitCode = 11;
constexpr std::int16_t kInactiveCode = 12;
constexpr std::int32_t kUnitCharacters = 5;
constexpr std::int32_t kUntaxed = 1;
constexpr std::int32_t kTaxed = 2;
constexpr std::int16_t kOpenWithTable = 1;
constexpr std::int16_t kOpenTable = 16;
// The layout's labels: the Profile tab's first, then the History tab's.
constexpr std::int32_t kHistoryHeadingItem = 30;
constexpr std::int32_t kYearHeadingItem = 14;

bool IsProfileField(std::int32_t field) {
  return field == kActivityIdentifierField || field == kActivityNameField || field == kActivityDescriptionField ||
         field == kActivityRateField || field == kActivityIncomeAccountField || field == kActivityUnitField;
}

std::string ActivityDescription(std::int32_t id) {
  const std::uint8_t* a = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, activity::kSize) : nullptr;
  if (a == nullptr) return {};
  const std::int32_t text = GetField<std::int32_t>(a, activity::kDescription);
  ReleaseRecord(kRecordTypeItem, id);
  return text != 0 ? GetType2Text(kDescriptionString, text).c_str() : "";
}

// The labels by their number in the layout: what each needs to be shown;
// the numbers not listed keep their layout state.
struct ItemRule {
  std::int32_t first, last;
  bool profile, activity, chargeable, rateTyped, hourly;
};
constexpr ItemRule kItemRules[] = {
    {1, 2, true, false, false, false, false},  {7, 8, true, false, false, false, false},
    {3, 3, true, true, false, false, false},   {5, 5, true, true, false, false, false},
    {4, 4, true, true, true, false, false},    {6, 6, true, true, true, true, false},
    {22, 22, true, true, true, true, false},   {9, 9, true, false, true, false, true},
    {10, 20, false, false, false, false, false},
};

// The tax code's look-up field, arrow and zoom arrow, never open: the
// taxable check box sets the code.
bool IsTaxCodeField(std::int32_t field) {
  return field == kActivityTaxCodeField || field == kActivityTaxCodeField + 1 || field == kActivityTaxCodeZoom;
}

// Today's fiscal year index (1 the current year) and period.
void TodayInFiscalYear(std::int32_t* yearIndex, std::int16_t* period) {
  Date_ToFiscalPeriod(TodayDayNumber, false, yearIndex, period);
}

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
    BindHistoryCells();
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
  state_.tab = kActivityProfileTab;
  ShowTab();
  BeginEditField(kActivityIdentifierField);
  return 1;
}

// Told of changes elsewhere: a deleted activity closes the window with its
// message; one whose type, status, rate source or check boxes another
// window changed is read again, its tabs and fields following, and the
// edit goes on where it still may.
std::int32_t ActivityInfoWindow::OnRefresh() {
  const std::int32_t activityId = state_.activity;
  if (activityId == 0) return 1;
  if (GetKey(kRecordTypeItem, activityId) == 0) {
    ShowOptionalListMessage(kActivityTexts, kActivityGoneItem, kActivityInfoKind, kShowAndClose);
    return 1;
  }
  if (ShowsStoredOptions()) {
    InvalidateWindowClient(ControllerWindowIndex());
    return 1;
  }
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t edited = slot != nullptr ? slot->editFieldId : 0;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  const std::int32_t tab = state_.tab;
  const std::int16_t comparisonYear = state_.comparisonYear;
  Load(activityId);
  state_.tab = tab;
  state_.comparisonYear = comparisonYear;
  ShowTab();
  if (edited != 0) BeginEditField(edited);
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
  CopyActivityFlags();
  state_.edited = true;
  state_.comparisonYear = static_cast<std::int16_t>(GetCurrentFiscalYear() - 1);
}

// The inactive flag, and a chargeable activity's use-description bit and
// tax code, as stored.
void ActivityInfoWindow::CopyActivityFlags() {
  const std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, state_.activity, activity::kSize);
  if (a == nullptr) return;
  state_.inactive = GetField<std::int16_t>(a, activity::kInactive) != 0;
  if (state_.chargeable && state_.hourly) state_.rateSource = GetField<std::int16_t>(a, activity::kRateSource);
  if (state_.chargeable) {
    state_.useDescription = (GetField<std::uint32_t>(a, activity::kFlags) & activity::kUseDescription) != 0;
    state_.taxCode = GetField<std::int32_t>(a, activity::kTaxCode);
    state_.incomeAccount = GetField<std::int32_t>(a, activity::kIncomeAccount);
  }
  ReleaseRecord(kRecordTypeItem, state_.activity);
}

// The type and status radios, the rate source of a chargeable hourly
// activity and the check boxes as the record holds them.
bool ActivityInfoWindow::ShowsStoredOptions() const {
  const std::int32_t id = state_.activity;
  if (IsChargeableActivity(id) != state_.chargeable || IsHourlyActivity(id) != state_.hourly) return false;
  const std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
  if (a == nullptr) return false;
  bool same = (GetField<std::int16_t>(a, activity::kInactive) != 0) == state_.inactive;
  if (state_.chargeable) {
    same = same && ((GetField<std::uint32_t>(a, activity::kFlags) & activity::kUseDescription) != 0) == state_.useDescription;
    same = same && (GetField<std::int32_t>(a, activity::kTaxCode) == kTaxed) == (state_.taxCode == kTaxed);
  }
  if (state_.chargeable && state_.hourly) same = same && GetField<std::int16_t>(a, activity::kRateSource) == state_.rateSource;
  ReleaseRecord(kRecordTypeItem, id);
  return same;
}

void ActivityInfoWindow::Clear() {
  ActivityInfoState kept;
  kept.useDescription = state_.useDescription;
  kept.taxCode = state_.taxCode;
  kept.incomeAccount = state_.incomeAccount;
  state_ = kept;
  state_.comparisonYear = static_cast<std::int16_t>(GetCurrentFiscalYear() - 1);
}

std::int16_t ActivityInfoWindow::CellYear(bool comparison) const {
  return comparison ? state_.comparisonYear : GetCurrentFiscalYear();
}

sys::CString ActivityInfoWindow::FieldText(std::int32_t fieldId) {
  ActivityHistoryCellPlace cell;
  bool comparison = false;
  ActivityHistoryColumn column = ActivityHistoryColumn::kUnits;
  if (ActivityHistory_CellOfField(fieldId, &cell)) {
    return ActivityHistory_FigureText(
        cell.column, ActivityHistory_Cell(state_.activity, CellYear(cell.comparison), cell.column, cell.month));
  }
  if (ActivityHistory_TotalOfField(fieldId, &comparison, &column)) {
    return ActivityHistory_FigureText(column, ActivityHistory_Total(state_.activity, CellYear(comparison), column));
  }
  if (fieldId >= kFirstMonthNameField && fieldId < kFirstMonthNameField + 12) {
    return ActivityHistory_MonthName(fieldId - kFirstMonthNameField + 1);
  }
  switch (fieldId) {
    case kActivityIdentifierField:
    case kHistoryIdentifierField: return state_.identifier.c_str();
    case kActivityTaxCodeField: return state_.chargeable ? GetTaxCodeName(state_.taxCode).c_str() : "";
    case kActivityNameField:
    case kHistoryNameField: return ActivityRecordText(state_.activity, activity::kName).c_str();
    case kActivityDescriptionField: return ActivityDescription(state_.activity).c_str();
    case kActivityUnitField: return ActivityRecordText(state_.activity, activity::kUnit).c_str();
    case kActivityRateField:
      return state_.activity != 0 && state_.chargeable ? FixedDecimals(ActivityRate(state_.activity), 2).c_str() : "";
    case kComparisonYearField:
      return state_.comparisonYear != 0 ? std::to_string(state_.comparisonYear).c_str() : "";
    case kHistoryHeadingField: return ActivityHistory_YearText(kHistoryHeadingItem, GetCurrentFiscalYear());
    case kCurrentYearHeadingField: return ActivityHistory_YearText(kYearHeadingItem, GetCurrentFiscalYear());
    case kComparisonYearHeadingField: return ActivityHistory_YearText(kYearHeadingItem, state_.comparisonYear);
    case kActivityIncomeAccountField: {
      const std::int32_t account = state_.chargeable ? Activity_GetIncomeAccount(state_.activity) : 0;
      return account != 0 ? Account_GetNumberText(account, true) : sys::CString();
    }
    default: return sys::CString();
  }
}

// --- The tabs --------------------------------------------------------------------------------

bool ActivityInfoWindow::FieldOfTab(std::int32_t field) const {
  const bool profile = state_.tab == kActivityProfileTab;
  if (IsTaxCodeField(field)) return profile && state_.activity != 0 && state_.chargeable;
  return IsProfileField(field) == profile;
}

bool ActivityInfoWindow::FieldEnabled(std::int32_t field) const {
  if (!FieldOfTab(field)) return false;
  const bool shown = state_.activity != 0;
  ActivityHistoryCellPlace cell;
  if (ActivityHistory_CellOfField(field, &cell)) {
    std::int32_t todayYear = 0;
    std::int16_t todayPeriod = 0;
    TodayInFiscalYear(&todayYear, &todayPeriod);
    const std::int32_t yearIndex = CellYear(cell.comparison) - GetCurrentFiscalYear() + 1;
    return shown && ActivityHistory_CellEditable(yearIndex, cell.month, todayYear, todayPeriod);
  }
  switch (field) {
    case kActivityIdentifierField: return true;
    case kActivityNameField:
    case kActivityDescriptionField: return shown;
    case kActivityUnitField: return shown && !state_.hourly;
    // An hourly activity's own rate is typed; the others come from the cards.
    case kActivityRateField: return shown && state_.chargeable && (!state_.hourly || state_.rateSource == activity::kRateOwn);
    case kActivityIncomeAccountField: return shown && state_.chargeable;
    case kBackClickField:
    case kForwardClickField:
      return ActivityHistory_CanStepYear(state_.comparisonYear, GetCurrentFiscalYear(), field == kForwardClickField);
    default: return false;
  }
}

// History cells and totals carry their year's record, so that a change to
// it draws them again; the other fields the activity.
std::int32_t ActivityInfoWindow::FieldValue(std::int32_t field) const {
  ActivityHistoryCellPlace cell;
  bool comparison = false;
  ActivityHistoryColumn column = ActivityHistoryColumn::kUnits;
  if (ActivityHistory_CellOfField(field, &cell)) comparison = cell.comparison;
  else if (!ActivityHistory_TotalOfField(field, &comparison, &column)) return state_.activity != 0 ? state_.activity : 1;
  return ActivityHistory_Find(state_.activity, CellYear(comparison));
}

bool ActivityInfoWindow::HistoryRecordsMoved() const {
  const std::int32_t own = ControllerWindowIndex();
  for (const std::int32_t field : {kFirstHistoryCellField, kFirstHistoryCellField + 36}) {
    if (GetWindowFieldValueById(field, own) != FieldValue(field)) return true;
  }
  return false;
}

void ActivityInfoWindow::BindHistoryCells() {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t current = CurrentWindow;
  CurrentWindow = own;
  for (std::int32_t i = 0; i < AppWindows[own].fieldCount; ++i) {
    ActivityHistoryCellPlace cell;
    const FieldEntry& field = AppWindows[own].fields[i];
    if (ActivityHistory_CellOfField(field.id, &cell)) {
      SetFieldLinkKey(i, field.linkKey, ActivityHistory_CellRecordField(cell));
    }
  }
  CurrentWindow = current;
}

void ActivityInfoWindow::ShowTab() {
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return;
  if (state_.tab == kActivityHistoryTab && !(state_.activity != 0 && state_.chargeable)) {
    state_.tab = kActivityProfileTab;
  }
  const std::int32_t current = CurrentWindow;
  CurrentWindow = own;
  AppWindowSlot& slot = AppWindows[own];
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const std::int32_t f = slot.fields[i].id;
    SetFieldHidden(i, FieldOfTab(f) ? 0 : 1, 0, own);
    SetFieldState(i, FieldOfTab(f) ? FieldValue(f) : 0, FieldEnabled(f) ? 1 : 0, 0, own);
  }
  RebuildFieldRegions();
  const bool profile = state_.tab == kActivityProfileTab;
  const bool chargeableShown = profile && state_.activity != 0 && state_.chargeable;
  const bool rateSources = profile && state_.chargeable && state_.hourly;
  const bool rateTyped = !state_.hourly || state_.rateSource == activity::kRateOwn;
  for (const ItemRule& r : kItemRules) {
    const bool shown = r.profile == profile && (!r.activity || state_.activity != 0) &&
                       (!r.chargeable || state_.chargeable) && (!r.rateTyped || rateTyped) &&
                       (!r.hourly || state_.hourly);
    for (std::int32_t i = r.first; i <= r.last && i < slot.itemCount; ++i) SetItemState(i, shown ? 1 : 0, 0, 0);
  }
  struct ControlState {
    std::int32_t id;
    bool shown, enabled, checked;
  };
  const ControlState controls[] = {
      {kActivityProfileTab, true, true, profile},
      {kActivityHistoryTab, true, state_.activity != 0 && state_.chargeable, !profile},
      {kActivityNewButton, profile, true, false},
      {kActivityHourlyRadio, profile, true, state_.hourly},
      {kActivityNotHourlyRadio, profile, true, !state_.hourly},
      {kActivityChargeableRadio, profile, true, state_.chargeable},
      {kActivityNotChargeableRadio, profile, true, !state_.chargeable},
      {kActivityEmployeeRateRadio, rateSources, true, state_.rateSource == activity::kRateFromEmployee},
      {kActivityCustomerRateRadio, rateSources, true, state_.rateSource == activity::kRateFromCustomer},
      {kActivityOwnRateRadio, rateSources, true, state_.rateSource == activity::kRateOwn},
      {kActivityUseDescriptionBox, chargeableShown, true, state_.useDescription},
      {kActivityInactiveBox, profile, true, state_.inactive},
      {kActivityTaxableBox, chargeableShown, true, state_.taxCode == kTaxed},
  };
  for (const ControlState& c : controls) {
    if (win::HWND h = FindChildWindowById(c.id, own)) {
      win::ShowWindow(h, c.shown ? win::SW_SHOW : win::SW_HIDE);
      win::EnableWindow(h, c.enabled ? 1 : 0);
      win::SendMessage(h, win::BM_SETCHECK, c.checked ? 1 : 0, 0);
    }
  }
  CurrentWindow = current;
  InvalidateWindowClient(own);
}

// Editing restarts on the tab's first field open to typing.
void ActivityInfoWindow::BeginTabEdit() {
  BeginEditField(state_.tab == kActivityProfileTab ? kActivityIdentifierField : kFirstHistoryCellField);
}

bool ActivityInfoWindow::SelectTab(std::int32_t tab) {
  if (tab == state_.tab) return true;
  if (tab == kActivityHistoryTab && !(state_.activity != 0 && state_.chargeable)) return false;
  if (CommitCurrentField(1) == 0) {
    ShowTab();
    return false;
  }
  state_.tab = tab;
  ShowTab();
  BeginTabEdit();
  return true;
}

bool ActivityInfoWindow::StepYear(bool forward) {
  const std::int16_t current = GetCurrentFiscalYear();
  if (!ActivityHistory_CanStepYear(state_.comparisonYear, current, forward)) return false;
  if (CommitCurrentField(1) == 0) return false;
  state_.comparisonYear = ActivityHistory_StepYear(state_.comparisonYear, current, forward);
  ShowTab();
  return true;
}

// --- Drawing ---------------------------------------------------------------------------------

std::int32_t ActivityInfoWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  // A year's record made or deleted elsewhere: the cells take it first.
  if (state_.tab == kActivityHistoryTab && HistoryRecordsMoved()) {
    ShowTab();
    return 1;
  }
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    DrawHistoryField(field.id, field.rect);
  }
  return 1;
}

// Draws a field of either tab: the History tab's ruled year blocks, its
// frames and arrows, and every field's text.
void ActivityInfoWindow::DrawHistoryField(std::int32_t field, const gdi::RECT& rect) {
  const std::int32_t own = ControllerWindowIndex();
  const gdi::RECT inset{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1};
  switch (field) {
    case kCurrentBlockField:
    case kComparisonBlockField: {
      const bool comparison = field == kComparisonBlockField;
      const std::int32_t first = kFirstHistoryCellField + (comparison ? 36 : 0);
      FrameRect(&rect);
      for (std::int32_t month = 2; month <= 12; ++month) {
        const std::int32_t y = GetFieldRectById(first + month - 1, own).top;
        MoveTo(rect.left, y);
        LineTo(rect.right, y);
      }
      for (const std::int32_t cell : {first, first + 12}) {
        const std::int32_t x = GetFieldRectById(cell, own).right + 1;
        MoveTo(x, rect.top);
        LineTo(x, rect.bottom);
      }
      return;
    }
    case kBackArrowField:
    case kForwardArrowField: {
      const bool forward = field == kForwardArrowField;
      if (!ActivityHistory_CanStepYear(state_.comparisonYear, GetCurrentFiscalYear(), forward)) return;
      void* arrow = MakeArrowPolygon(&rect, forward ? 1 : 3);
      FillPolygonInColour(arrow, gdi::POINT{0, 0}, kNavy);
      DisposeHandle(arrow);
      return;
    }
    case kHistoryFrameField:
    case kHistoryFrameField + 1:
    case kHistoryFrameField + 2: DrawInsetFrame(&rect, 1); return;
    case kComparisonYearField:
      DrawTextJustified(FieldText(field), 1, &inset);
      DrawInsetFrame(&rect, 1);
      return;
    case kHistoryIdentifierField:
    case kHistoryNameField:
    case kCurrentYearHeadingField:
    case kComparisonYearHeadingField:
      SetTextStyle(DataFont.fontNumber, kStyleBold, DataFont.pointSize);
      DrawTextJustified(FieldText(field), field >= kCurrentYearHeadingField ? 1 : 0, &inset);
      SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
      return;
    default: break;
  }
  ActivityHistoryCellPlace cell;
  bool comparison = false;
  ActivityHistoryColumn column = ActivityHistoryColumn::kUnits;
  const bool right = field == kActivityRateField || ActivityHistory_CellOfField(field, &cell) ||
                     ActivityHistory_TotalOfField(field, &comparison, &column);
  DrawTextJustified(FieldText(field), right ? 2 : 0, &inset);
}

std::int32_t ActivityInfoWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  // Editing the other fields waits for the activity to exist.
  if (field != kActivityIdentifierField && state_.activity == 0) return 0;
  if (field == kActivityUnitField && state_.hourly) return 0;
  EditString = FieldText(field);
  ActivityHistoryCellPlace cell;
  if (ActivityHistory_CellOfField(field, &cell)) {
    if (cell.column == ActivityHistoryColumn::kUnits) AllowNumberKeys(10, 3, true);
    else AllowAmountKeys(15, 2, true);
  } else if (field == kActivityRateField) {
    if (!state_.chargeable) return 0;
    EditString = FixedDecimals(ActivityRate(state_.activity), 4).c_str();
    AllowAmountKeys(11, 4, false);
  } else if (field == kActivityIncomeAccountField) {
    if (!state_.chargeable) return 0;
    std::int32_t unused = 0;
    AccountField_Handle(1, Activity_GetIncomeAccount(state_.activity), -1, &unused, "", true, false);
  } else if (field == kActivityDescriptionField) {
    TextField_Handle(1, &EditString, kDescriptionLines, kDescriptionLength);
  } else {
    AllowTextKeys(field == kActivityUnitField ? kUnitCharacters : kTextCharacters);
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
    case kActivityDescriptionField: {
      sys::CString text = EditString;
      TextField_Handle(0, &text, kDescriptionLines, kDescriptionLength);
      ok = ProgramFailureFlag == 0 && CommitDescription(text.c_str());
      break;
    }
    case kActivityRateField: ok = CommitRate(RoundToDecimals(4, ParseDouble(typed.c_str(), -1))); break;
    case kActivityIncomeAccountField: ok = CommitIncomeAccount(); break;
    case kActivityUnitField: ok = CommitUnit(typed.c_str()); break;
    default: ok = CommitHistoryCell(slot->editFieldId, ParseDouble(typed.c_str(), -1)); break;
  }
  if (!ok && slot->editFieldId == kActivityIncomeAccountField) return 0;
  if (!ok) {
    EditString = FieldText(slot->editFieldId);
    ProgramFailureFlag = 1;
    return 0;
  }
  ShowTab();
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
  values.inactive = state_.inactive;
  values.useDescription = state_.useDescription;
  values.rateSource = state_.rateSource;
  std::int32_t id = 0, account = state_.incomeAccount, taxCode = state_.taxCode;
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

template <typename Write>
bool ActivityInfoWindow::WriteActivity(std::int16_t code, bool flag, Write write) {
  const std::int32_t id = state_.activity;
  if (!InOwnUpdate([&] {
        std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
        if (a == nullptr) {
          ProgramFailureFlag = 1;
          return;
        }
        write(a);
        ReleaseRecord(kRecordTypeItem, id);
        NotifyActivityFieldChanged(id, code, flag);
      })) {
    return false;
  }
  state_.edited = true;
  return true;
}

bool ActivityInfoWindow::CommitName(const std::string& typed) {
  if (typed == ActivityRecordText(state_.activity, activity::kName)) return true;
  return WriteActivity(kNameCode, false, [&](std::uint8_t* a) {
    CopyUtf8TextToField(a + activity::kName, activity::kNameLength, typed.c_str());
  });
}

// A new text record for the description is noted apart from the text's change.
bool ActivityInfoWindow::CommitDescription(const std::string& typed) {
  if (typed == ActivityDescription(state_.activity)) return true;
  const std::int32_t id = state_.activity;
  return WriteActivity(kDescriptionCode, false, [&](std::uint8_t* a) {
    const std::int32_t old = GetField<std::int32_t>(a, activity::kDescription);
    const std::int32_t text = SetType2Text(kDescriptionString, kRecordTypeItem, id, old, typed.c_str());
    PutField<std::int32_t>(a, activity::kDescription, text);
    if (text != old) NotifyActivityFieldChanged(id, kDescriptionCode, true);
  });
}

bool ActivityInfoWindow::CommitRate(double rate) {
  if (rate == ActivityRate(state_.activity)) return true;
  return WriteActivity(kRateCode, false, [&](std::uint8_t* a) { PutField<double>(a, activity::kRate, rate); });
}

bool ActivityInfoWindow::CommitUnit(const std::string& typed) {
  if (state_.hourly || typed == ActivityRecordText(state_.activity, activity::kUnit)) return true;
  return WriteActivity(kUnitCode, false, [&](std::uint8_t* a) {
    CopyUtf8TextToField(a + activity::kUnit, activity::kUnitLength, typed.c_str());
  });
}

bool ActivityInfoWindow::ChangeHourly(bool hourly) {
  const std::int32_t id = state_.activity;
  if (hourly == state_.hourly) return true;
  if (id != 0 && !InOwnUpdate([&] {
        CheckActivityHourlyChange(id, hourly);
        if (ProgramFailureFlag == 0) Activity_SetHourly(id, hourly, state_.rateSource);
      })) {
    return false;
  }
  state_.hourly = hourly;
  return true;
}

// Made chargeable, the activity takes the income account, tax code and
// use-description bit the window last showed; made non-chargeable, the
// window keeps them for that.
bool ActivityInfoWindow::ChangeChargeable(bool chargeable) {
  const std::int32_t id = state_.activity;
  if (chargeable == state_.chargeable) return true;
  if (id != 0) {
    ChargeableValues values;
    values.incomeAccount = state_.incomeAccount;
    values.taxCode = state_.taxCode;
    values.useDescription = state_.useDescription;
    values.rateSource = state_.rateSource;
    if (!InOwnUpdate([&] {
          CheckActivityChargeableChange(id, chargeable);
          if (ProgramFailureFlag != 0) return;
          const std::int32_t stored = Activity_SetChargeable(id, chargeable, values);
          if (chargeable) state_.incomeAccount = stored;
        })) {
      return false;
    }
  }
  state_.chargeable = chargeable;
  return true;
}

// An hourly chargeable activity's rate comes from the employee's card, the
// customer's or its own; a rate from a card clears the activity's own.
bool ActivityInfoWindow::ChangeRateSource(std::int16_t source) {
  const std::int32_t id = state_.activity;
  if (source == state_.rateSource || !state_.chargeable || !state_.hourly) return true;
  if (id != 0 && !InOwnUpdate([&] {
        std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, id, activity::kSize);
        if (a == nullptr) {
          ProgramFailureFlag = 1;
          return;
        }
        PutField<std::int16_t>(a, activity::kRateSource, source);
        const bool clearsRate = source != activity::kRateOwn && GetField<double>(a, activity::kRate) != 0;
        if (clearsRate) PutField<double>(a, activity::kRate, 0);
        ReleaseRecord(kRecordTypeItem, id);
        NotifyActivityFieldChanged(id, kRateSourceCode, false);
        if (clearsRate) NotifyActivityFieldChanged(id, kRateCode, false);
      })) {
    return false;
  }
  state_.rateSource = source;
  if (id != 0) state_.edited = true;
  return true;
}

// Before the activity exists the type, status, rate source and inactive
// flag are only chosen; afterwards each click writes at once.
bool ActivityInfoWindow::ClickOption(std::int32_t control) {
  const bool existing = state_.activity != 0;
  switch (control) {
    case kActivityHourlyRadio:
    case kActivityNotHourlyRadio: return ChangeHourly(control == kActivityHourlyRadio);
    case kActivityChargeableRadio:
    case kActivityNotChargeableRadio: return ChangeChargeable(control == kActivityChargeableRadio);
    case kActivityEmployeeRateRadio: return ChangeRateSource(activity::kRateFromEmployee);
    case kActivityCustomerRateRadio: return ChangeRateSource(activity::kRateFromCustomer);
    case kActivityOwnRateRadio: return ChangeRateSource(activity::kRateOwn);
    case kActivityInactiveBox: {
      const bool inactive = !state_.inactive;
      if (existing && !WriteActivity(kInactiveCode, state_.chargeable, [&](std::uint8_t* a) {
            PutField<std::int16_t>(a, activity::kInactive, inactive ? 1 : 0);
          })) {
        return false;
      }
      state_.inactive = inactive;
      if (inactive) AlertFromStringList(kActivityTexts, kInactiveWarningItem);
      return true;
    }
    case kActivityUseDescriptionBox: {
      if (!existing || !state_.chargeable) return false;
      const bool use = !state_.useDescription;
      if (!WriteActivity(kUseDescriptionCode, false, [&](std::uint8_t* a) {
            const std::uint32_t flags = GetField<std::uint32_t>(a, activity::kFlags) & ~activity::kUseDescription;
            PutField<std::uint32_t>(a, activity::kFlags, flags | (use ? activity::kUseDescription : 0));
          })) {
        return false;
      }
      state_.useDescription = use;
      return true;
    }
    case kActivityTaxableBox: {
      if (!existing || !state_.chargeable) return false;
      const std::int32_t taxCode = state_.taxCode == kTaxed ? kUntaxed : kTaxed;
      if (!WriteActivity(kTaxCodeCode, false,
                         [&](std::uint8_t* a) { PutField<std::int32_t>(a, activity::kTaxCode, taxCode); })) {
        return false;
      }
      state_.taxCode = taxCode;
      return true;
    }
    default: return false;
  }
}

// A typed month figure of the shown activity's year; other fields store
// nothing.
bool ActivityInfoWindow::CommitHistoryCell(std::int32_t field, double value) {
  ActivityHistoryCellPlace cell;
  if (!ActivityHistory_CellOfField(field, &cell) || state_.activity == 0) return true;
  const std::int16_t year = CellYear(cell.comparison);
  if (ActivityHistory_Cell(state_.activity, year, cell.column, cell.month) == value) return true;
  return ActivityHistory_StoreCell(state_.activity, year, cell.column, cell.month, value);
}

std::int32_t ActivityInfoWindow::OnButtonHit(std::int32_t id) {
  if (id == kBackClickField || id == kForwardClickField) StepYear(id == kForwardClickField);
  return 1;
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
  state_.incomeAccount = Activity_GetIncomeAccount(id);
  state_.edited = true;
  return true;
}

std::int32_t ActivityInfoWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kActivityProfileTab:
    case kActivityHistoryTab:
      if (!SelectTab(GetControlId(control))) ShowTab();
      return 1;
    case kActivityHourlyRadio:
    case kActivityNotHourlyRadio:
    case kActivityChargeableRadio:
    case kActivityNotChargeableRadio:
    case kActivityEmployeeRateRadio:
    case kActivityCustomerRateRadio:
    case kActivityOwnRateRadio:
    case kActivityUseDescriptionBox:
    case kActivityInactiveBox:
    case kActivityTaxableBox: {
      const AppWindowSlot* slot = CurrentSlot();
      const std::int32_t edited = slot != nullptr ? slot->editFieldId : 0;
      if (CommitCurrentField(1) == 0) return 1;
      ClickOption(GetControlId(control));
      ProgramFailureFlag = 0;
      ShowTab();
      BeginEditField(edited != 0 && FieldEnabled(edited) ? edited : kActivityIdentifierField);
      return 1;
    }
    case kActivityOkButton:
      if (CommitCurrentField(1) != 0) PostClose();
      return 1;
    case kActivityNewButton:
      if (CommitCurrentField(1) == 0) return 1;
      Clear();
      ShowTab();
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
