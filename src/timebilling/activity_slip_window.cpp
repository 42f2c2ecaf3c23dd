// The activity slip window; see activity_slip_window.h.
#include "timebilling/activity_slip_window.h"

#include "cards/card_window.h"
#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/local_time.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/job_field.h"
#include "ledger/job_object.h"
#include "ledger/jobs_list_window.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/list_window_controller.h"
#include "objects/document_numbers.h"
#include "objects/lookup_fields.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_run.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/window_messages.h"
#include "timebilling/activity_info_window.h"
#include "timebilling/activity_log_window.h"
#include "timebilling/activity_record.h"
#include "timebilling/activity_slip_record.h"
#include "objects/payroll_category_field.h"
#include "timebilling/slip_payroll_category.h"
#include "timebilling/slip_recording.h"
#include "timebilling/time_billing_windows.h"
#include "win/controls.h"
#include "windows/control_drawing.h"
#include "win/timers.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/event_queues.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kEmployeeLookup = 184;
constexpr std::int32_t kWageCategoryKind = 104;
constexpr std::int16_t kRatePerItem = 36;
constexpr std::int16_t kCustomerLookup = 173;
constexpr std::int16_t kActivityLookup = 136;
constexpr std::int16_t kDetailJobsLookup = 80;
constexpr std::int16_t kZeroValuesAlert = 132;
constexpr std::int16_t kPaidWarningAlert = 647;
constexpr std::int16_t kPaidAsWages = 1 << 4;
constexpr std::int32_t kSlipIdCharacters = 8;
constexpr std::int32_t kNotesLength = 255;
constexpr std::int32_t kNotesLines = 3;
constexpr std::int16_t kNotesOnLinesPreference = 774;
constexpr win::COLORREF kSlipAreaColour = win::RGB(255, 255, 176);
constexpr std::int32_t kRunningPictureStep = 2;

// Items of list 11300.
constexpr std::int16_t kEmployeeLabelItem = 5;
constexpr std::int16_t kVendorLabelItem = 49;
constexpr std::int16_t kJobLabelItem = 9;
constexpr std::int16_t kTotalsLabelItem = 10;
constexpr std::int16_t kStartItem = 19;
constexpr std::int16_t kStopItem = 20;
constexpr std::int16_t kNoEmployeeItem = 37;
constexpr std::int16_t kNoCustomerItem = 38;
constexpr std::int16_t kNoUnitsOrRateItem = 40;
constexpr std::int16_t kNoActivityItem = 41;
constexpr std::int16_t kStoredSlipTitleItem = 42;
constexpr std::int16_t kNewSlipTitleItem = 43;
constexpr std::int16_t kDeleteSlipItem = 44;
constexpr std::int16_t kEraseSlipItem = 50;
constexpr std::int16_t kSlipGoneItem = 55;
constexpr std::int16_t kActivityGoneItem = 56;
constexpr std::int16_t kWasChargeableItem = 57;  // + the old chargeable flag
constexpr std::int16_t kWasHourlyItem = 59;      // + the old hourly flag
constexpr std::int16_t kEmployeeGoneItem = 61;
constexpr std::int16_t kCustomerGoneItem = 62;
constexpr std::int16_t kJobGoneItem = 64;
constexpr std::int16_t kJobIsHeaderItem = 65;
constexpr std::int16_t kPayrollLabelItem = 67;
constexpr std::int16_t kNoPayrollCategoryItem = 68;
constexpr std::int16_t kPaidHourlyItem = 69;
constexpr std::int16_t kCategoryNotValidItem = 70;
constexpr std::int16_t kHoursCategoryNotValidItem = 74;
constexpr std::int16_t kNoPaidUnitsItem = 75;
constexpr std::int16_t kPaidWarningItem = 71;
constexpr std::int16_t kPaidWarningDetailItem = 72;
constexpr std::int16_t kJobRequiredList = 20107;
constexpr std::int16_t kJobRequiredItem = 13;
constexpr std::int16_t kShowAndClose = 1;
constexpr std::int16_t kCardChanged = 2;
constexpr std::int16_t kCheckKindQueue = 7;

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
// have a length, whole with halves rounded up, else in hours with 2
// decimals.
bool InTimeUnits(bool hourly) { return hourly && ShowsTimeUnits(CurrentTimeBillingSettings()); }

std::string UnitsText(double hours, bool hourly) {
  if (InTimeUnits(hourly)) {
    return FixedDecimals(RoundToDecimals(0, HoursToShownUnits(hours, CurrentTimeBillingSettings())), 0);
  }
  return FixedDecimals(hours, 2);
}

// Adjustment and billed units are blank while 0.
std::string BlankWhenZero(double value) { return value == 0 ? std::string() : FixedDecimals(value, 2); }

double TypedValue(int decimals) { return RoundToDecimals(decimals, ParseDouble(EditString.c_str(), -1)); }

std::string JobText(std::int32_t jobId, bool name) {
  if (jobId == 0) return {};
  JobObject job;
  JobObject_Load(job, jobId);
  return name ? JobObject_GetName(job) : Job_GetNumberText(job);
}

bool IsCardOfType(std::int32_t card, std::int16_t type) {
  const std::uint8_t* c = card != 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kSize) : nullptr;
  if (c == nullptr) return false;
  const bool is = GetField<std::int16_t>(c, card::kType) == type;
  ReleaseRecord(kRecordTypeCard, card);
  return is;
}

bool HasCurrency(std::int32_t card) {
  const std::uint8_t* c = card != 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kSize) : nullptr;
  if (c == nullptr) return false;
  const bool foreign = GetField<std::int32_t>(c, card::kCurrency) != 0;
  ReleaseRecord(kRecordTypeCard, card);
  return foreign;
}

bool IsWorkerCard(std::int32_t card) {
  return IsCardOfType(card, kKindEmployeeCard) || IsCardOfType(card, kKindVendorCard);
}

void DropChargeableValues(SlipWindowState& s) {
  s.job = 0;
  s.rate = 0;
  s.adjustmentUnits = s.adjustmentAmount = 0;
  s.unitsBilled = s.amountBilled = 0;
}

bool IsRightAligned(std::int32_t field) {
  if (field >= kGridFirstCellId) {
    const std::int32_t column = (field - kGridFirstCellId) % slip_cell::kPerRow;
    return column == slip_cell::kUnits || column == slip_cell::kRate;
  }
  switch (field) {
    case kSlipUnitsField:
    case kSlipRateField:
    case kSlipAdjustmentUnitsField:
    case kSlipAdjustmentAmountField:
    case kSlipBilledUnitsField:
    case kSlipBilledAmountField:
      return true;
    default: return field >= kSlipShownUnitsField && field <= kSlipAmountLeftField;
  }
}

// A row of the list view that holds nothing yet needs no recording.
bool IsEmptyRow(const SlipWindowState& s) {
  return s.slip == 0 && s.customer == 0 && s.activity == 0 && s.job == 0 && s.units == 0 && s.rate == 0 &&
         s.notes.empty();
}

// The list view keeps only the employee of the single view's fields; the
// single view has no list cells.
bool IsListViewField(std::int32_t field) {
  return field == kSlipEmployeeField || field == kSlipLookupArrows[0] || field == kSlipEmployeeZoom ||
         field >= kGridFirstCellId;
}

// The pop-up arrow cells of a row and the list buttons, each with the
// column whose look-up list it shows.
constexpr struct {
  std::int32_t arrow, button, listed;
} kListArrows[] = {
    {slip_cell::kCustomerArrow, kSlipRowListButtons[0], slip_cell::kCustomer},
    {slip_cell::kActivityArrow, kSlipRowListButtons[1], slip_cell::kActivity},
    {slip_cell::kJobArrow, kSlipRowListButtons[2], slip_cell::kJob},
};

// The column an arrow cell's column or a button shows the list of; 0 for neither.
std::int32_t ListedColumnOfArrow(std::int32_t column) {
  for (const auto& a : kListArrows) {
    if (a.arrow == column) return a.listed;
  }
  return 0;
}

std::int32_t ListedColumnOfButton(std::int32_t id) {
  for (const auto& a : kListArrows) {
    if (a.button == id) return a.listed;
  }
  return 0;
}

// A row's units take an activity, its rate and job a chargeable one.
bool IsColumnOpen(const SlipListRow& row, std::int32_t column) {
  if (column == slip_cell::kUnits) return row.activity != 0;
  if (column == slip_cell::kRate || column == slip_cell::kJob) return IsChargeableActivity(row.activity);
  return true;
}

// The column headings follow the single view's sixteen labels, of which
// the first names the employee in both views.
constexpr std::int32_t kEmployeeLabel = 0;
constexpr std::int32_t kFirstListHeading = 16;
constexpr std::int32_t kListColumnLines = 11300;

// The slip area is light yellow, the pay check box on it too; under the
// preference a row's notes cell grows to several lines while edited. The
// activity cell keeps its size, as a grown editor would cover the cell's
// own pop-up arrow.
void PrepareSlipLayout(bool notesOnLines) {
  SetFieldColour(kSlipAreaField, kSlipAreaColour, 0);
  if (win::HWND box = FindChildWindowById(kSlipPayCheckBox, CurrentWindow)) SetControlBackColour(box, kSlipAreaColour);
  AppWindowSlot* slot = CurrentSlot();
  for (std::int32_t i = 0; notesOnLines && slot != nullptr && i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id >= kGridFirstCellId && (id - kGridFirstCellId) % slip_cell::kPerRow == slip_cell::kNotes) {
      slot->fields[i].flags |= kFieldEditGrows;
    }
  }
}

ProgramTime Now() {
  ProgramTime now = 0;
  GetDateTime(&now);
  return now;
}

constexpr std::int16_t kOpenTable = 16;
constexpr std::int16_t kOpenWithTable = 1;
constexpr win::UINT_PTR kStopwatchTimer = 1;
constexpr win::UINT kStopwatchTickMs = 1000;

// The wage category the open slip window holds, which the card file and the
// wage category windows may not change meanwhile.
std::int32_t HeldCategory() {
  const auto* w = dynamic_cast<ActivitySlipWindow*>(GetKindController(kActivitySlipKind));
  return w != nullptr && w->ControllerWindowIndex() != -1 ? w->State().payrollCategory : 0;
}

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

SlipWindowTotals SlipTotalsOf(const SlipWindowState& s) {
  SlipWindowTotals t;
  t.amount = RoundToDecimals(2, s.units * s.rate);
  t.totalUnits = RoundToDecimals(2, s.units + s.adjustmentUnits);
  t.totalAmount = RoundToDecimals(2, t.amount + s.adjustmentAmount);
  t.unitsLeft = RoundToDecimals(2, s.units + s.adjustmentUnits - s.unitsBilled);
  t.amountLeft = RoundToDecimals(2, t.amount + s.adjustmentAmount - s.amountBilled);
  return t;
}

ActivitySlipWindow::ActivitySlipWindow() : WindowController(kActivitySlipKind, 0, 0, 0) {}

std::int32_t ActivitySlipWindow::OnOpen() {
  if (ControllerWindowIndex() != -1) return 1;
  if (CurrentSlipDate() == 0) CurrentSlipDate() = TodayDayNumber;
  state_ = SlipWindowState{};
  state_.date = CurrentSlipDate();
  savedDate_ = CurrentSlipDate();
  closeAfterRecording_ = false;
  openedFresh_ = true;
  listView_ = false;
  rows_.clear();
  currentRow_ = -1;
  notesOnLines_ = GetPreferenceValue(kNotesOnLinesPreference) != 0;
  if (WindowController::OnOpen() == 0) return 0;
  PrepareSlipLayout(notesOnLines_);
  SetActivitySlipHeldCategory(HeldCategory);
  ShowTitle();
  Redraw();
  BeginEditField(kSlipEmployeeField);
  return 1;
}

std::int32_t ActivitySlipWindow::OnOpenWithRecord(std::int32_t slip, std::int32_t /*doOpen*/) {
  const bool wasOpen = ControllerWindowIndex() != -1;
  if (wasOpen) {
    if (slip != 0 && slip == state_.slip && !listView_) return 1;
    if (!RecordPending()) {
      BeginEditField(CurrentSlot() != nullptr ? CurrentSlot()->focusFieldId : kSlipEmployeeField);
      return 1;
    }
    if (state_.slip != 0) CurrentSlipDate() = savedDate_;
    state_ = SlipWindowState{};
    state_.date = CurrentSlipDate();
    listView_ = false;
    rows_.clear();
    currentRow_ = -1;
    CheckViewRadio();
  } else if (OnOpen() == 0) {
    return 0;
  }
  if (slip != 0 && !LoadSlip(slip)) {
    PostClose();
    return 0;
  }
  // A new slip from the activity log is the log's card's.
  if (slip == 0 && ActivityLogCard() != 0) state_.employee = ActivityLogCard();
  closeAfterRecording_ = !wasOpen;
  openedFresh_ = false;
  ShowTitle();
  Redraw();
  BeginEditField(state_.employee != 0 ? kSlipIdField : kSlipEmployeeField);
  return 1;
}

bool ActivitySlipWindow::LoadSlip(std::int32_t slip) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeActivitySlip, slip, activity_slip::kSize);
  if (r == nullptr) return false;
  savedDate_ = CurrentSlipDate();
  SlipWindowState& s = state_;
  s.slip = slip;
  s.employee = GetField<std::int32_t>(r, activity_slip::kEmployee);
  s.customer = GetField<std::int32_t>(r, activity_slip::kCard);
  s.activity = GetField<std::int32_t>(r, activity_slip::kActivity);
  s.job = GetField<std::int32_t>(r, activity_slip::kJob);
  s.date = GetField<DayNumber>(r, activity_slip::kDate);
  s.units = GetField<double>(r, activity_slip::kUnits);
  s.rate = GetField<double>(r, activity_slip::kRate);
  s.adjustmentUnits = GetField<double>(r, activity_slip::kAdjustmentUnits);
  s.adjustmentAmount = GetField<double>(r, activity_slip::kAdjustmentAmount);
  s.unitsBilled = GetField<double>(r, activity_slip::kUnitsBilled);
  s.amountBilled = GetField<double>(r, activity_slip::kAmountBilled);
  s.slipId = reinterpret_cast<const char*>(r + activity_slip::kSlipId);
  const std::int32_t notes = GetField<std::int32_t>(r, activity_slip::kNotes);
  const std::uint32_t flags = GetField<std::uint32_t>(r, activity_slip::kPayrollFlags);
  s.payAsWages = (flags & kPaidAsWages) != 0;
  s.payrollStatus = static_cast<std::int32_t>(flags & activity_slip::kPayrollStatusMask);
  s.payrollCategory = GetField<std::int32_t>(r, activity_slip::kPayrollCategory);
  s.watch.start = GetField<std::uint32_t>(r, activity_slip::kStartTime);
  s.watch.elapsed = GetField<std::uint32_t>(r, activity_slip::kElapsedSeconds);
  s.watch.stop = GetField<std::uint32_t>(r, activity_slip::kStopTime);
  ReleaseRecord(kRecordTypeActivitySlip, slip);
  s.notes = notes != 0 ? GetType2Text(1, notes).c_str() : "";
  s.chargeable = IsChargeableActivity(s.activity);
  s.hourly = IsHourlyActivity(s.activity);
  s.changed = false;
  return true;
}

std::int32_t ActivitySlipWindow::OnClose() {
  const AppWindowSlot* slot = CurrentSlot();
  const bool forced = slot != nullptr && (slot->windowFlags & kWindowClosedForConflict) != 0;
  if (forced) {
    CommitCurrentField(0);
    ProgramFailureFlag = 0;
  } else if (!RecordPending()) {
    ReopenEditAfterRefusedClose(*this);
    return 0;
  }
  RunStopwatchTimer(ControllerWindowIndex(), false);
  SetActivitySlipHeldCategory(nullptr);
  if (state_.slip != 0) CurrentSlipDate() = savedDate_;
  state_ = SlipWindowState{};
  return WindowController::OnClose();
}

void ActivitySlipWindow::ShowTitle() {
  const std::int16_t item = state_.slip != 0 ? kStoredSlipTitleItem : kNewSlipTitleItem;
  if (ControllerWindowIndex() != -1) SetTitle(GetIndString(kActivitySlipTexts, item).c_str());
}

void ActivitySlipWindow::Redraw() const {
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return;
  ShowViewFields();
  RunStopwatchTimer(own, state_.watch.running);
  if (listView_) {
    InvalidateWindowClient(own);
    return;
  }
  // Rate, job, adjustments and billed values belong to a chargeable activity.
  const std::int32_t chargeable = state_.chargeable ? 1 : 0;
  for (std::int32_t field : {kSlipRateField, kSlipJobField, kSlipAdjustmentUnitsField, kSlipAdjustmentAmountField,
                             kSlipBilledUnitsField, kSlipBilledAmountField}) {
    SetFieldEnabledById(field, chargeable, 1, own);
  }
  // The stopwatch's picture runs with it: the value 2 shows the running one.
  if (win::HWND button = FindChildWindowById(kSlipStopwatchButton, own)) {
    win::SetWindowText(button, GetIndString(kActivitySlipTexts, state_.watch.running ? kStopItem : kStartItem).c_str());
    SetControlDisplayValue(button, state_.watch.running ? kRunningPictureStep : 0);
  }
  const bool pay = PayMayShow();
  if (win::HWND box = FindChildWindowById(kSlipPayCheckBox, own)) {
    win::ShowWindow(box, pay ? win::SW_SHOW : win::SW_HIDE);
    win::EnableWindow(box, openedFresh_ || state_.payrollStatus < activity_slip::kPayrollStatusPaid ? 1 : 0);
    win::SendMessage(box, win::BM_SETCHECK, state_.payAsWages ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
  }
  const bool category = pay && state_.payAsWages && state_.payrollStatus < activity_slip::kPayrollStatusPaid;
  SetFieldHiddenById(kSlipPayrollCategoryField, pay ? 0 : 1, 1, own);
  SetFieldEnabledById(kSlipPayrollCategoryField, category ? 1 : 0, 1, own);
  // A look-up arrow is shown and usable as its field is.
  for (const std::int32_t arrow : kSlipLookupArrows) {
    SetFieldHiddenById(arrow, IsFieldHiddenById(arrow - 1, own) ? 1 : 0, 1, own);
    SetFieldEnabledById(arrow, IsFieldUsableById(arrow - 1, own) ? 1 : 0, 1, own);
  }
  InvalidateWindowClient(own);
}

// The pay check box belongs to an hourly activity of an employee payroll may pay.
bool ActivitySlipWindow::PayMayShow() const {
  return !listView_ && state_.hourly && IsSlipEmployeePayable(state_.employee);
}

sys::CString ActivitySlipWindow::FieldText(std::int32_t fieldId) {
  if (fieldId >= kGridFirstCellId) return CellText(fieldId).c_str();
  const SlipWindowState& s = state_;
  const SlipWindowTotals t = SlipTotalsOf(s);
  auto money = [&s](double value) { return s.chargeable ? FixedDecimals(value, 2) : std::string(); };
  auto units = [&s](double value) { return s.chargeable ? FixedDecimals(value, 2) : std::string(); };
  auto label = [&s](std::int16_t item) { return s.chargeable ? GetIndString(kActivitySlipTexts, item) : sys::CString(); };
  switch (fieldId) {
    case kSlipEmployeeField: return s.employee != 0 ? Card_GetName(s.employee) : sys::CString();
    case kSlipIdField: return s.slipId.empty() ? FormatNextNumberAS().c_str() : s.slipId.c_str();
    case kSlipDateField: return FormatDate(s.date, 0);
    case kSlipCustomerField: return s.customer != 0 ? Card_GetName(s.customer) : sys::CString();
    case kSlipActivityField: return ActivityRecordText(s.activity, activity::kIdentifier).c_str();
    case kSlipActivityNameField: return ActivityRecordText(s.activity, activity::kName).c_str();
    case kSlipUnitsField: return UnitsText(s.units, s.hourly).c_str();
    case kSlipRateField: return s.chargeable ? RateText(s.rate).c_str() : "";
    case kSlipJobField: return s.chargeable ? JobText(s.job, false).c_str() : "";
    case kSlipJobNameField: return s.chargeable ? JobText(s.job, true).c_str() : "";
    case kSlipRateUnitField: {
      const std::string unit = ActivityRecordText(s.activity, activity::kUnit);
      if (!s.chargeable || unit.empty()) return sys::CString();
      return (std::string(GetIndString(kActivitySlipTexts, kRatePerItem).c_str()) + " " + unit).c_str();
    }
    case kSlipTimeUnitField:
      return InTimeUnits(s.hourly) ? TimeUnitName(CurrentTimeBillingSettings().unitIndex) : sys::CString();
    case kSlipNotesField: return s.notes.c_str();
    case kSlipAdjustmentUnitsField: return s.chargeable ? BlankWhenZero(s.adjustmentUnits).c_str() : "";
    case kSlipAdjustmentAmountField: return money(s.adjustmentAmount).c_str();
    case kSlipBilledUnitsField: return s.chargeable ? BlankWhenZero(s.unitsBilled).c_str() : "";
    case kSlipBilledAmountField: return money(s.amountBilled).c_str();
    case kSlipJobLabelField: return label(kJobLabelItem);
    case kSlipPayrollLabelField:
      return PayMayShow() && s.payAsWages ? GetIndString(kActivitySlipTexts, kPayrollLabelItem) : sys::CString();
    case kSlipPayrollCategoryField:
      return s.payAsWages && s.payrollCategory != 0 ? PayrollCategory_GetName(s.payrollCategory) : sys::CString();
    case kSlipTotalsLabelField: return label(kTotalsLabelItem);
    case kSlipElapsedField: return s.hourly ? ClockText(s.watch.elapsed).c_str() : "";
    case kSlipShownUnitsField: return units(s.units).c_str();
    case kSlipAmountField: return money(t.amount).c_str();
    case kSlipTotalUnitsField: return units(t.totalUnits).c_str();
    case kSlipTotalAmountField: return money(t.totalAmount).c_str();
    case kSlipUnitsLeftField: return units(t.unitsLeft).c_str();
    case kSlipAmountLeftField: return money(t.amountLeft).c_str();
    default: return sys::CString();
  }
}

std::int32_t ActivitySlipWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  DrawShownFieldTexts(*this, IsRightAligned);
  if (listView_) DrawListColumnLines(kListColumnLines, kSlipList);
  DrawZoomArrows();
  if (listView_) DrawListArrows();
  return 1;
}

// A row's pop-up arrows, pressed while their cell is edited.
void ActivitySlipWindow::DrawListArrows() const {
  const AppWindowSlot* slot = CurrentSlot();
  for (std::int32_t i = 0; slot != nullptr && i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    const std::int32_t column = (field.id - kGridFirstCellId) % slip_cell::kPerRow;
    const std::int32_t listed = ListedColumnOfArrow(column);
    if (field.id < kGridFirstCellId || listed == 0 || (field.flags & kFieldHidden) != 0) continue;
    const bool pressed = slot->editFieldId == field.id - column + listed;
    if ((field.flags & kFieldEnabled) != 0) {
      DrawPopupArrowButton(pressed, &field.rect);
    } else {
      DrawPopupArrowButtonGrey(false, &field.rect);
    }
  }
}

// The pop-up arrows of the row of a cell follow its edit.
void ActivitySlipWindow::InvalidateRowArrows(std::int32_t cellId) const {
  const std::int32_t row = RowOfCell(cellId);
  if (!listView_ || row < 0) return;
  for (const auto& a : kListArrows) InvalidateFieldById(CellOf(row, a.arrow), 0);
}

void ActivitySlipWindow::ShowListOf(std::int32_t field) {
  if (field == 0 || !IsFieldUsableById(field, CurrentWindow) || CommitCurrentField(1) == 0) return;
  if (BeginEditField(field) != 0) PostShowListCommand();
}

void ActivitySlipWindow::OpenZoomed(ZoomTarget zoom) {
  if (zoom.record != 0 && CommitCurrentField(1) != 0) PostAppEvent(kOpenKindForValueQueue, zoom.kind, zoom.record);
}

// The row of the cell in edit, else the row taken into the slip, else the
// empty last row.
std::int32_t ActivitySlipWindow::RowInEdit() const {
  const AppWindowSlot* slot = CurrentSlot();
  const std::int32_t edited = slot != nullptr ? RowOfCell(slot->editFieldId) : -1;
  if (edited >= 0) return edited;
  return currentRow_ >= 0 ? currentRow_ : static_cast<std::int32_t>(rows_.size()) - 1;
}

// The list buttons act on the row in edit: 42 opens its slip, the others
// show the look-up list of its customer, activity or job.
void ActivitySlipWindow::ListButton(std::int32_t id) {
  if (!listView_) return;
  const std::int32_t row = RowInEdit();
  if (id == kSlipRowZoomButton) {
    OpenZoomed(ZoomOf(CellOf(row, slip_cell::kZoom)));
  } else {
    ShowListOf(CellOf(row, ListedColumnOfButton(id)));
  }
}

ActivitySlipWindow::ZoomTarget ActivitySlipWindow::ZoomOf(std::int32_t field) const {
  if (listView_ && field >= kGridFirstCellId) {
    const std::int32_t row = RowOfCell(field);
    const bool zoom = (field - kGridFirstCellId) % slip_cell::kPerRow == slip_cell::kZoom;
    const bool stored = row >= 0 && row < static_cast<std::int32_t>(rows_.size());
    return zoom ? ZoomTarget{kActivitySlipKind, stored ? rows_[row].slip : 0} : ZoomTarget{};
  }
  const bool category = PayMayShow() && state_.payAsWages;
  switch (field) {
    case kSlipEmployeeZoom: return {kCardWindowKind, state_.employee};
    case kSlipCustomerZoom: return {kCardWindowKind, state_.customer};
    case kSlipJobZoom: return {kJobWindowKind, state_.chargeable ? state_.job : 0};
    case kSlipActivityZoom: return {kActivityInfoKind, state_.activity};
    case kSlipPayrollCategoryZoom: return {kWageCategoryKind, category ? state_.payrollCategory : 0};
    default: return {};
  }
}

// A row's zoom arrow shows when the row holds a stored slip; the single
// view's arrows are its zoom buttons.
void ActivitySlipWindow::DrawZoomArrows() const {
  const AppWindowSlot* slot = CurrentSlot();
  for (std::int32_t i = 0; slot != nullptr && i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if (field.id < kGridFirstCellId || (field.flags & kFieldHidden) != 0 || ZoomOf(field.id).record == 0) continue;
    DrawZoomArrow(CurrentPortDC(), field.rect.left + 4, (field.rect.top + field.rect.bottom) / 2);
  }
}

// A zoom button shows in the single view while its arrow's record is set.
void ActivitySlipWindow::ShowZoomButtons() const {
  const std::int32_t own = ControllerWindowIndex();
  for (const auto& z : kSlipZoomButtons) {
    win::HWND button = FindChildWindowById(z.button, own);
    const bool shown = !listView_ && !IsFieldHiddenById(z.arrow, own) && ZoomOf(z.arrow).record != 0;
    if (button != nullptr) win::ShowWindow(button, shown ? win::SW_SHOW : win::SW_HIDE);
  }
}

// A look-up arrow makes its field the edited one and shows its look-up
// list; a zoom arrow opens the window of its record.
std::int32_t ActivitySlipWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (listView_ && id >= kGridFirstCellId && RowOfCell(id) != currentRow_ && state_.changed) {
    if (CommitCurrentField(1) == 0 || !RecordRow()) return 1;
    InvalidateWindowClient(ControllerWindowIndex());
  }
  for (const std::int32_t arrow : kSlipLookupArrows) {
    if (id != arrow) continue;
    ShowListOf(id - 1);
    return 1;
  }
  const std::int32_t column = (id - kGridFirstCellId) % slip_cell::kPerRow;
  if (listView_ && id >= kGridFirstCellId && ListedColumnOfArrow(column) != 0) {
    ShowListOf(id - column + ListedColumnOfArrow(column));
    return 1;
  }
  const ZoomTarget zoom = ZoomOf(id);
  if (zoom.kind == 0) return WindowController::OnFieldHit(fieldIndex);
  OpenZoomed(zoom);
  return 1;
}

// --- Editing ---------------------------------------------------------------------------------

std::int32_t ActivitySlipWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || ProgramFailureFlag != 0) return 0;
  const std::int32_t id = slot->editFieldId;
  const std::int32_t field = FieldOfCell(id);
  if (field == 0) return 0;
  if (listView_ && id >= kGridFirstCellId) {
    const std::int32_t row = RowOfCell(id);
    if (row < 0 || row >= static_cast<std::int32_t>(rows_.size())) return 0;
    // A changed row is recorded before another is edited.
    if (row != currentRow_ && state_.changed) return 0;
    if (row != currentRow_) TakeRow(row);
  }
  EditString = FieldText(field);
  BeginField(field);
  InvalidateRowArrows(id);
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

void ActivitySlipWindow::BeginField(std::int32_t fieldId) {
  std::int32_t out = 0;
  switch (fieldId) {
    case kSlipEmployeeField: CardField_HandleNoNew(1, state_.employee, kEmployeeLookup, &out); break;
    case kSlipCustomerField: CardField_HandleNoNew(1, state_.customer, kCustomerLookup, &out); break;
    case kSlipActivityField: ItemField_Handle(1, state_.activity, kActivityLookup, &out); break;
    case kSlipJobField: JobField_Handle(1, state_.job, kDetailJobsLookup, &out); break;
    case kSlipPayrollCategoryField:
      SlipPayCategoriesEmployee(false) = state_.employee;
      EditPayrollCategoryField(true, state_.payrollCategory, kSlipPayCategoriesList, &out);
      break;
    case kSlipIdField: AllowTextKeys(kSlipIdCharacters); break;
    case kSlipDateField: {
      DayNumber date = state_.date;
      std::int32_t yearEnd = 0;
      WarnedDateField_Handle(1, &date, &yearEnd);
      break;
    }
    case kSlipUnitsField: AllowNumberKeys(10, InTimeUnits(state_.hourly) ? 0 : 2, false); break;
    case kSlipRateField: AllowAmountKeys(15, 4, false); break;
    case kSlipAdjustmentUnitsField:
    case kSlipBilledUnitsField: AllowNumberKeys(10, 2, false); break;
    case kSlipAdjustmentAmountField:
    case kSlipBilledAmountField: AllowAmountKeys(15, 2, false); break;
    case kSlipNotesField: {
      sys::CString notes = state_.notes.c_str();
      if (!NotesOnLines()) notes = LineBreaksToSpaces(notes);
      TextField_Handle(1, &notes, NotesOnLines() ? kNotesLines : 1, kNotesLength);
      break;
    }
    default: break;
  }
}

std::int32_t ActivitySlipWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t id = slot->editFieldId;
  const std::int32_t employee = state_.employee;
  InvalidateRowArrows(id);
  if (failed == 0 && ProgramFailureFlag == 0 && !CommitField(FieldOfCell(id))) ProgramFailureFlag = 1;
  if (failed != 0 || ProgramFailureFlag != 0) return 0;
  if (listView_) KeepRow();
  Redraw();
  editing_ = 0;
  if (listView_ && id == kSlipEmployeeField && state_.employee != employee) {
    EditEmptyRow();
    return 1;
  }
  // A refused row keeps the edit on the cell at fault, going no further.
  if (listView_ && id >= kGridFirstCellId && LeavesRow(id) && !RecordRow()) {
    NavigationState = kNavigationNone;
    ProgramFailureFlag = 0;
    return 1;
  }
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return 1;
}

bool ActivitySlipWindow::CommitField(std::int32_t fieldId) {
  SlipWindowState& s = state_;
  std::int32_t out = 0;
  switch (fieldId) {
    case kSlipEmployeeField:
      CardField_HandleNoNew(0, s.employee, kEmployeeLookup, &out);
      if (ProgramFailureFlag != 0 || out == s.employee) break;
      ChooseEmployee(out);
      if (listView_) LoadRows();
      break;
    case kSlipCustomerField:
      CardField_HandleNoNew(0, s.customer, kCustomerLookup, &out);
      if (ProgramFailureFlag == 0) ChooseCustomer(out);
      break;
    case kSlipActivityField:
      ItemField_Handle(0, s.activity, kActivityLookup, &out);
      if (ProgramFailureFlag == 0 && out != 0) ChooseActivity(out);
      break;
    case kSlipJobField:
      JobField_Handle(0, s.job, kDetailJobsLookup, &out);
      if (ProgramFailureFlag == 0) ChooseJob(out);
      break;
    case kSlipPayrollCategoryField:
      EditPayrollCategoryField(false, s.payrollCategory, kSlipPayCategoriesList, &out);
      if (ProgramFailureFlag == 0) ChoosePayrollCategory(out);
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
      WarnWhenPaid();
      break;
    }
    case kSlipRateField: {
      const double rate = TypedValue(4);
      if (rate == s.rate) break;
      s.rate = rate;
      s.changed = true;
      break;
    }
    case kSlipAdjustmentUnitsField: {
      const double units = TypedValue(2);
      if (units == s.adjustmentUnits) break;
      s.adjustmentUnits = units;
      s.adjustmentAmount = RoundToDecimals(2, units * s.rate);
      s.changed = true;
      break;
    }
    case kSlipAdjustmentAmountField: {
      const double amount = TypedValue(2);
      if (amount == s.adjustmentAmount) break;
      s.adjustmentAmount = amount;
      s.changed = true;
      break;
    }
    case kSlipBilledUnitsField: {
      const double units = TypedValue(2);
      if (units == s.unitsBilled) break;
      s.unitsBilled = units;
      s.amountBilled = RoundToDecimals(2, units * s.rate);
      s.changed = true;
      break;
    }
    case kSlipBilledAmountField: {
      const double amount = TypedValue(2);
      if (amount == s.amountBilled) break;
      s.amountBilled = amount;
      s.changed = true;
      break;
    }
    case kSlipNotesField: {
      sys::CString notes = EditString;
      TextField_Handle(0, &notes, 1, kNotesLength);
      // Notes edited on one line keep their line breaks unless retyped.
      if (!NotesOnLines() && notes == LineBreaksToSpaces(sys::CString(s.notes.c_str()))) break;
      if (s.notes == notes.c_str()) break;
      s.notes = notes.c_str();
      s.notesChanged = true;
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
  const std::int32_t field = FieldOfCell(slot->editFieldId);
  if (field != kSlipEmployeeField && field != kSlipCustomerField && field != kSlipActivityField &&
      field != kSlipJobField && field != kSlipPayrollCategoryField) {
    return 0;
  }
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

// --- Choosing records ------------------------------------------------------------------------

// A new employee takes none of the old one's payroll choices.
void ActivitySlipWindow::ChooseEmployee(std::int32_t employee) {
  if (employee == state_.employee) return;
  state_.employee = employee;
  state_.payAsWages = false;
  state_.payrollCategory = 0;
  state_.payrollStatus = 0;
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
  const bool hourly = IsHourlyActivity(activityId);
  // Hours paid through payroll stay hours.
  if (s.hourly && !hourly && s.payrollStatus > 1) {
    ParamText(GetIndString(kActivitySlipTexts, kPaidHourlyItem).c_str(), "", "", "");
    AlertKind2(kMessageAlert);
    EditString = ActivityRecordText(s.activity, activity::kIdentifier).c_str();
    ProgramFailureFlag = 1;
    return;
  }
  s.activity = activityId;
  s.chargeable = IsChargeableActivity(activityId);
  s.hourly = hourly;
  // Only an hourly activity keeps the stopwatch's times and pays wages.
  if (!s.hourly) {
    SlipStopwatch_Clear(&s.watch);
    s.payAsWages = false;
  }
  if (!s.chargeable) s.job = 0;
  s.rate = 0;
  if (s.chargeable) LookUpActivityRate(s.activity, s.employee, s.customer, &s.rate);
  s.changed = true;
}

void ActivitySlipWindow::ChoosePayrollCategory(std::int32_t category) {
  if (category == state_.payrollCategory) return;
  state_.payrollCategory = category;
  state_.changed = true;
}

void ActivitySlipWindow::TogglePay() {
  if (CommitCurrentField(1) == 0) return;
  ProgramFailureFlag = 0;
  SlipWindowState& s = state_;
  if (!s.payAsWages) {
    SlipPayCategoriesEmployee(false) = s.employee;
    const std::int32_t category = ChooseSlipPayrollCategory(false);
    if (category == 0) return;
    s.payrollCategory = category;
  } else {
    s.payrollCategory = 0;
  }
  s.payAsWages = !s.payAsWages;
  s.changed = true;
  Redraw();
  if (s.payAsWages) {
    BeginEditField(kSlipPayrollCategoryField);
  } else if (CurrentSlot() != nullptr &&
             (CurrentSlot()->editFieldId == kSlipPayrollCategoryField || CurrentSlot()->editFieldId <= 0)) {
    BeginEditField(s.slip != 0 ? kSlipIdField : kSlipEmployeeField);
  }
}

void ActivitySlipWindow::ChooseJob(std::int32_t job) {
  if (job == state_.job) return;
  state_.job = job;
  state_.changed = true;
  WarnWhenPaid();
}

// A change to a slip whose hours payroll has paid is kept, with a warning.
void ActivitySlipWindow::WarnWhenPaid() const {
  if (state_.payrollStatus < activity_slip::kPayrollStatusPaid) return;
  ParamText(GetIndString(kActivitySlipTexts, kPaidWarningItem).c_str(),
            GetIndString(kActivitySlipTexts, kPaidWarningDetailItem).c_str(), "", "");
  AlertKind0(kPaidWarningAlert);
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
  BeginEditField(AtFault(field));
  ProgramFailureFlag = 1;
  return false;
}

bool ActivitySlipWindow::PassesChecks() {
  const SlipWindowState& s = state_;
  if (s.employee == 0) return Refuse(kNoEmployeeItem, kSlipEmployeeField);
  if (s.activity == 0) return Refuse(kNoActivityItem, kSlipActivityField);
  if (s.chargeable && s.customer == 0) return Refuse(kNoCustomerItem, kSlipCustomerField);
  if (s.chargeable && s.job == 0 && JobsOptionEnabled(false)) {
    BeginEditField(AtFault(kSlipJobField));
    if (!AskQuestionFromList(kJobRequiredList, kJobRequiredItem, 0, 1)) {
      ProgramFailureFlag = 1;
      return false;
    }
  }
  const bool paying = s.payAsWages && PayMayShow();
  if (paying && s.payrollCategory == 0) return Refuse(kNoPayrollCategoryItem, kSlipPayrollCategoryField);
  if (s.units != 0 && (!s.chargeable || s.rate != 0)) return true;
  // Units or a chargeable rate of 0 are recorded only when the user says so.
  const std::int16_t question = paying && s.units == 0 ? kNoPaidUnitsItem : kNoUnitsOrRateItem;
  ParamText(GetIndString(kActivitySlipTexts, question).c_str(), "", "", "");
  if (AlertKind2(kZeroValuesAlert) == 1) return true;
  BeginEditField(AtFault(s.units != 0 ? kSlipRateField : kSlipUnitsField));
  ProgramFailureFlag = 1;
  return false;
}

// What changed under the window since it was loaded refuses the slip; the
// refresh then tells the user what.
bool ActivitySlipWindow::VerifyReferences() {
  SlipWindowState& s = state_;
  // A category no longer the employee's refuses a slip that pays wages; else it goes.
  if (s.payrollCategory != 0 && !IsSlipPayrollCategoryValid(s.employee, s.payrollCategory)) {
    if (s.payAsWages && PayMayShow()) {
      PostAppEvent(kCheckKindQueue, kActivitySlipKind);
      ProgramFailureFlag = 1;
      return false;
    }
    s.payrollCategory = 0;
  }
  const bool sound = (s.slip == 0 || GetKey(kRecordTypeActivitySlip, s.slip) != 0) && IsWorkerCard(s.employee) &&
                     (s.customer == 0 || IsCardOfType(s.customer, kKindCustomerCard)) &&
                     (s.job == 0 || IsDetailJob(s.job)) && GetKey(kRecordTypeItem, s.activity) != 0 &&
                     IsChargeableActivity(s.activity) == s.chargeable && IsHourlyActivity(s.activity) == s.hourly;
  if (!sound) {
    PostAppEvent(kCheckKindQueue, kActivitySlipKind);
    ProgramFailureFlag = 1;
  }
  return sound;
}

bool ActivitySlipWindow::Save() {
  if (state_.watch.running) SlipStopwatch_Stop(&state_.watch, Now());
  const SlipWindowState& s = state_;
  SlipEntry entry;
  entry.slip = s.slip;
  entry.activity = s.activity;
  entry.employee = s.employee;
  entry.customer = s.customer;
  entry.job = s.job;
  entry.date = s.date;
  entry.units = s.units;
  entry.rate = s.rate;
  entry.adjustmentUnits = s.adjustmentUnits;
  entry.adjustmentAmount = s.adjustmentAmount;
  entry.unitsBilled = s.unitsBilled;
  entry.amountBilled = s.amountBilled;
  entry.startTime = s.watch.start;
  entry.stopTime = s.watch.stop;
  entry.elapsedSeconds = s.watch.elapsed;
  entry.notes = s.notes;
  entry.notesChanged = s.slip != 0 ? s.notesChanged : !s.notes.empty();
  entry.slipId = s.slipId;
  entry.payAsWages = s.payAsWages;
  entry.payrollCategory = s.payrollCategory;
  entry.singleFromWindow = true;
  if (!BeginUpdate()) return false;
  const std::int32_t slip = VerifyReferences() ? ActivitySlip_Record(entry) : 0;
  if (slip == 0 || ProgramFailureFlag != 0) MarkUpdateForAbort();
  EndUpdate();
  if (slip == 0 || ProgramFailureFlag != 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  state_.changed = false;
  recordedSlip_ = slip;
  return true;
}

bool ActivitySlipWindow::RecordPending() {
  if (CommitCurrentField(1) == 0) return false;
  ProgramFailureFlag = 0;
  if (listView_) return RecordRow();
  return !state_.changed || (PassesChecks() && Save());
}

bool ActivitySlipWindow::Record() {
  if (!RecordPending()) return false;
  if (closeAfterRecording_) {
    PostClose();
    return true;
  }
  if (listView_) {
    Redraw();
    EditEmptyRow();
    return true;
  }
  ClearForNext();
  return true;
}

// The next slip keeps the employee; after a stored slip the current slip
// date is again the one before it was loaded.
void ActivitySlipWindow::ForgetSlip() {
  const std::int32_t employee = state_.employee;
  if (state_.slip != 0) CurrentSlipDate() = savedDate_;
  state_ = SlipWindowState{};
  state_.employee = employee;
  state_.date = CurrentSlipDate();
}

void ActivitySlipWindow::ClearForNext() {
  ForgetSlip();
  const std::int32_t employee = state_.employee;
  ShowTitle();
  Redraw();
  BeginEditField(employee != 0 ? kSlipCustomerField : kSlipEmployeeField);
}

// --- Deleting --------------------------------------------------------------------------------

// Slips are deleted in the single-slip view only.
std::int32_t ActivitySlipWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(!listView_, kActivitySlipTexts, state_.slip != 0 ? kDeleteSlipItem : kEraseSlipItem, text);
}

std::int32_t ActivitySlipWindow::Revert() { return !listView_ && DeleteSlip() ? 1 : 0; }

bool ActivitySlipWindow::DeleteSlip() {
  ProgramFailureFlag = 0;
  if (state_.slip != 0) {
    if (!BeginUpdate()) return false;
    if (CanDeleteActivitySlip(state_.slip, state_.payrollStatus, false)) {
      CommitCurrentField(0);
      DeleteActivitySlip(state_.slip, false);
    }
    if (ProgramFailureFlag != 0) MarkUpdateForAbort();
    EndUpdate();
    if (ProgramFailureFlag != 0) return false;
  } else {
    CommitCurrentField(0);
  }
  state_.changed = false;
  if (closeAfterRecording_) {
    PostClose();
    return true;
  }
  ClearForNext();
  return true;
}

// --- Changes made elsewhere ------------------------------------------------------------------

std::int32_t ActivitySlipWindow::OnRefresh() {
  SlipWindowState& s = state_;
  if (s.slip != 0 && GetKey(kRecordTypeActivitySlip, s.slip) == 0) {
    ShowOptionalListMessage(kActivitySlipTexts, kSlipGoneItem, kActivitySlipKind, kShowAndClose);
    return 1;
  }
  if (s.employee != 0 && GetKey(kRecordTypeCard, s.employee) == 0) {
    ShowOptionalListMessage(kActivitySlipTexts, kEmployeeGoneItem, kActivitySlipKind, kShowAndClose);
    return 1;
  }
  // A card that may no longer own the slip, or no longer be paid for it.
  if (s.employee != 0 &&
      (!IsWorkerCard(s.employee) || (s.payAsWages && (IsCardOfType(s.employee, kKindVendorCard) || HasCurrency(s.employee))))) {
    ShowOptionalListMessage(kActivitySlipTexts, kEmployeeGoneItem, kActivitySlipKind, kCardChanged);
    return 1;
  }
  bool changed = false;
  auto tell = [&changed](std::int16_t item) {
    AlertFromStringList(kActivitySlipTexts, item);
    changed = true;
  };
  if (s.slip != 0 && IsCardOfType(s.employee, kKindEmployeeCard)) {
    const std::int32_t status = GetSlipPayrollStatus(s.slip);
    if (status != s.payrollStatus) {
      s.payrollStatus = status;
      changed = true;
    }
  }
  if (s.customer != 0 && !IsCardOfType(s.customer, kKindCustomerCard)) {
    tell(kCustomerGoneItem);
    s.customer = 0;
  }
  if (s.activity != 0 && GetKey(kRecordTypeItem, s.activity) == 0) {
    tell(kActivityGoneItem);
    s.activity = 0;
    s.chargeable = s.hourly = false;
  } else if (s.activity != 0) {
    const bool chargeable = IsChargeableActivity(s.activity);
    const bool hourly = IsHourlyActivity(s.activity);
    if (chargeable != s.chargeable) {
      tell(static_cast<std::int16_t>(kWasChargeableItem + (s.chargeable ? 1 : 0)));
      s.chargeable = chargeable;
      if (!chargeable) DropChargeableValues(s);
    }
    if (hourly != s.hourly) {
      tell(static_cast<std::int16_t>(kWasHourlyItem + (s.hourly ? 1 : 0)));
      s.hourly = hourly;
    }
  }
  if (s.job != 0 && GetKey(kRecordTypeJob, s.job) == 0) {
    tell(kJobGoneItem);
    s.job = 0;
  } else if (s.job != 0 && !IsDetailJob(s.job)) {
    tell(kJobIsHeaderItem);
    s.job = 0;
  }
  if (s.payrollCategory != 0 && !IsSlipPayrollCategoryValid(s.employee, s.payrollCategory)) {
    tell(IsHoursPayrollCategory(s.payrollCategory) ? kHoursCategoryNotValidItem : kCategoryNotValidItem);
    s.payrollCategory = 0;
  }
  if (!changed) return 1;
  if (!s.hourly) SlipStopwatch_Clear(&s.watch);
  Redraw();
  return 1;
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
    case kSlipZoomButtons[0].button:
    case kSlipZoomButtons[1].button:
    case kSlipZoomButtons[2].button:
    case kSlipZoomButtons[3].button:
    case kSlipZoomButtons[4].button:
      for (const auto& z : kSlipZoomButtons) {
        if (z.button == GetControlId(control)) OpenZoomed(ZoomOf(z.arrow));
      }
      return 1;
    case kSlipClearButton: ClearStopwatch(); return 1;
    case kSlipPayCheckBox: TogglePay(); return 1;
    case kSlipSingleViewRadio: ShowView(false); return 1;
    case kSlipListViewRadio: ShowView(true); return 1;
    case kSlipRowZoomButton:
    case kSlipRowListButtons[0]:
    case kSlipRowListButtons[1]:
    case kSlipRowListButtons[2]: ListButton(GetControlId(control)); return 1;
    default: return WindowController::OnItemHit(control);
  }
}


// --- The list view ---------------------------------------------------------------------------

bool ActivitySlipWindow::ShowView(bool list) {
  if (list != listView_) {
    // A new slip that holds no more than its employee is not recorded.
    if (IsEmptyRow(state_)) state_.changed = false;
    if (!RecordPending()) {
      ReopenEditAfterRefusedClose(*this);
      return false;
    }
    ForgetSlip();
    listView_ = list;
    rows_.clear();
    currentRow_ = -1;
    if (list) LoadRows();
    ShowTitle();
    Redraw();
  }
  CheckViewRadio();
  if (state_.employee == 0) {
    BeginEditField(kSlipEmployeeField);
  } else if (list) {
    EditEmptyRow();
  } else {
    BeginEditField(kSlipCustomerField);
  }
  return true;
}

void ActivitySlipWindow::CheckViewRadio() const {
  SetItemCheck(kSlipSingleViewRadio, listView_ ? 0 : 1);
  SetItemCheck(kSlipListViewRadio, listView_ ? 1 : 0);
}

std::int32_t ActivitySlipWindow::RowOfCell(std::int32_t cellId) const {
  return cellId >= kGridFirstCellId ? ListRowOfCell(kSlipList, slip_cell::kPerRow, cellId) : -1;
}

std::int32_t ActivitySlipWindow::CellOf(std::int32_t row, std::int32_t column) const {
  return ListCellOfRow(kSlipList, slip_cell::kPerRow, row, column);
}

namespace {

constexpr struct {
  std::int32_t column, field;
} kCellFields[] = {
    {slip_cell::kDate, kSlipDateField},   {slip_cell::kCustomer, kSlipCustomerField},
    {slip_cell::kActivity, kSlipActivityField}, {slip_cell::kUnits, kSlipUnitsField},
    {slip_cell::kRate, kSlipRateField},   {slip_cell::kNotes, kSlipNotesField},
    {slip_cell::kJob, kSlipJobField},
};

}  // namespace

std::int32_t ActivitySlipWindow::FieldOfCell(std::int32_t cellId) const {
  if (cellId < kGridFirstCellId) return cellId;
  const std::int32_t column = (cellId - kGridFirstCellId) % slip_cell::kPerRow;
  for (const auto& c : kCellFields) {
    if (c.column == column) return c.field;
  }
  return 0;
}

std::int32_t ActivitySlipWindow::AtFault(std::int32_t field) const {
  if (!listView_) return field;
  for (const auto& c : kCellFields) {
    if (c.field != field) continue;
    const std::int32_t cell = CellOf(currentRow_, c.column);
    return cell != 0 ? cell : field;
  }
  return field;
}

void ActivitySlipWindow::LoadRows() {
  rows_ = LoadEmployeeSlipRows(state_.employee);
  currentRow_ = -1;
  const auto count = static_cast<std::int32_t>(rows_.size());
  SetControlData(kSlipList, count);
  ScrollListToRow(kSlipList, count - 1);
}

void ActivitySlipWindow::TakeRow(std::int32_t row) {
  ForgetSlip();
  currentRow_ = row;
  if (rows_[row].slip != 0) LoadSlip(rows_[row].slip);
  KeepRow();
}

void ActivitySlipWindow::KeepRow() {
  if (currentRow_ < 0 || currentRow_ >= static_cast<std::int32_t>(rows_.size())) return;
  SlipListRow& row = rows_[currentRow_];
  row.date = state_.date;
  row.customer = state_.customer;
  row.activity = state_.activity;
  row.job = state_.job;
  row.units = state_.units;
  row.rate = state_.rate;
  row.notes = state_.notes;
}

bool ActivitySlipWindow::RecordRow() {
  ProgramFailureFlag = 0;
  if (!state_.changed) return true;
  if (IsEmptyRow(state_)) {
    state_.changed = false;
    return true;
  }
  if (!PassesChecks() || !Save()) return false;
  RowRecorded();
  return true;
}

void ActivitySlipWindow::RowRecorded() {
  if (currentRow_ >= 0 && currentRow_ < static_cast<std::int32_t>(rows_.size())) {
    const bool added = rows_[currentRow_].slip == 0;
    rows_[currentRow_] = SlipRowOf(recordedSlip_);
    if (added) rows_.emplace_back();
    SetControlData(kSlipList, static_cast<std::int32_t>(rows_.size()));
  }
  ForgetSlip();
  currentRow_ = -1;
  Redraw();
}

void ActivitySlipWindow::EditEmptyRow() {
  const auto last = static_cast<std::int32_t>(rows_.size()) - 1;
  if (ScrollListToRow(kSlipList, last)) InvalidateWindowClient(ControllerWindowIndex());
  BeginEditField(CellOf(last, slip_cell::kDate));
}

// Forward from a row's last cell (its job, or its notes when no job
// follows), or back from its date.
bool ActivitySlipWindow::LeavesRow(std::int32_t cellId) const {
  const std::int32_t column = (cellId - kGridFirstCellId) % slip_cell::kPerRow;
  const bool forward = NavigationState >= kNavigationForwardArrow && NavigationState <= kNavigationBackArrow;
  if (column == slip_cell::kDate) {
    return NavigationState == kNavigationBackArrow || NavigationState == kNavigationShiftTab;
  }
  return forward && (column == slip_cell::kJob || (column == slip_cell::kNotes && !state_.chargeable));
}

std::string ActivitySlipWindow::CellText(std::int32_t cellId) const {
  const std::int32_t row = RowOfCell(cellId);
  if (!listView_ || row < 0 || row >= static_cast<std::int32_t>(rows_.size())) return {};
  const SlipListRow& r = rows_[row];
  const bool chargeable = IsChargeableActivity(r.activity);
  switch ((cellId - kGridFirstCellId) % slip_cell::kPerRow) {
    case slip_cell::kDate: return r.date != 0 ? FormatDate(r.date, 0).c_str() : "";
    case slip_cell::kCustomer: return r.customer != 0 ? Card_GetName(r.customer).c_str() : "";
    case slip_cell::kActivity: return ActivityRecordText(r.activity, activity::kIdentifier);
    case slip_cell::kUnits: return r.activity != 0 ? UnitsText(r.units, IsHourlyActivity(r.activity)) : "";
    case slip_cell::kRate: return chargeable ? RateText(r.rate) : "";
    case slip_cell::kNotes: return LineBreaksToSpaces(sys::CString(r.notes.c_str())).c_str();
    case slip_cell::kJob: return chargeable ? JobText(r.job, false) : "";
    default: return {};
  }
}

// Each view shows its own fields, labels and controls; a row's units take
// an activity, its rate and job a chargeable one.
void ActivitySlipWindow::ShowViewFields() const {
  const std::int32_t own = ControllerWindowIndex();
  AppWindowSlot& slot = AppWindows[own];
  for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
    const std::int32_t id = slot.fields[i].id;
    const bool shown = listView_ ? IsListViewField(id) : id < kGridFirstCellId;
    SetFieldHidden(i, shown ? 0 : 1, 0, own);
    if (id < kGridFirstCellId) continue;
    const std::int32_t row = RowOfCell(id);
    const std::int32_t column = (id - kGridFirstCellId) % slip_cell::kPerRow;
    const bool inRows = listView_ && row >= 0 && row < static_cast<std::int32_t>(rows_.size());
    // A pop-up arrow shows on the rows there are and opens as its cell does.
    const std::int32_t listed = ListedColumnOfArrow(column);
    if (listed != 0) SetFieldHidden(i, inRows ? 0 : 1, 0, own);
    const bool enabled = inRows && IsColumnOpen(rows_[row], listed != 0 ? listed : column);
    SetFieldEnabledById(id, enabled ? 1 : 0, 0, own);
  }
  for (std::int32_t i = 0; i < slot.itemCount; ++i) {
    std::uint32_t& flags = slot.items[i].flags;
    const bool shown = i == kEmployeeLabel || (i >= kFirstListHeading) == listView_;
    flags = shown ? (flags | kItemShown) : (flags & ~kItemShown);
  }
  // The card's label says what kind of card does the work.
  if (slot.itemCount > kEmployeeLabel) {
    const bool vendor = IsCardOfType(state_.employee, kKindVendorCard);
    slot.items[kEmployeeLabel].id = vendor ? kVendorLabelItem : kEmployeeLabelItem;
  }
  for (const std::int32_t id : {kSlipStopwatchButton, kSlipClearButton, kSlipPayCheckBox}) {
    if (win::HWND button = FindChildWindowById(id, own)) win::ShowWindow(button, listView_ ? win::SW_HIDE : win::SW_SHOW);
  }
  for (const std::int32_t id : {kSlipRowZoomButton, kSlipRowListButtons[0], kSlipRowListButtons[1], kSlipRowListButtons[2]}) {
    if (win::HWND button = FindChildWindowById(id, own)) win::ShowWindow(button, listView_ ? win::SW_SHOW : win::SW_HIDE);
  }
  ShowZoomButtons();
  const std::int32_t list = FindControlIndex(kSlipList, own);
  if (list >= 0) {
    std::uint32_t& flags = slot.controls[list].flags;
    flags = listView_ ? flags & ~kControlNoFrame : flags | kControlNoFrame;
  }
  if (win::HWND bar = FindChildWindowById(kControlIdBase + kSlipList, own)) {
    win::ShowWindow(bar, listView_ ? win::SW_SHOW : win::SW_HIDE);
  }
}

namespace {

WindowController* MakeSlipWindow() { return new ActivitySlipWindow(); }

}  // namespace

void RegisterActivitySlipWindow() {
  RegisterKindProc(kOpenTable, kActivitySlipKind, [](std::int32_t) { OpenTimeBillingWindowFresh(kActivitySlipKind, MakeSlipWindow); });
  RegisterKindProc(kOpenWithTable, kActivitySlipKind,
                   [](std::int32_t slip) { OpenTimeBillingWindow(kActivitySlipKind, MakeSlipWindow, slip); });
}
