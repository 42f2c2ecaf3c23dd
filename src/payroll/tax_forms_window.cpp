// The payroll tax forms window; see tax_forms_window.h.
#include "payroll/tax_forms_window.h"

#include <filesystem>
#include <fstream>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/intl_settings.h"
#include "core/port_text_style.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/program_runner.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/date_text_fields.h"
#include "objects/fiscal_periods.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "payroll/payroll_export.h"
#include "payroll/payroll_readiness.h"
#include "payroll/w2_setup.h"
#include "sys/paths.h"
#include "sys/profile.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/grid_cells.h"
#include "windows/class_factory.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kRowsList = 290;
constexpr std::int32_t kGrid = 9;
constexpr std::int32_t kAlignField = 153;
constexpr std::int32_t kCompanyField = 2;
constexpr std::int32_t kDescriptionField = 6;
constexpr std::int32_t kFixedPeriodField = 8;
// The caption of the quarter field; those of the month, day and range
// fields follow it.
constexpr std::int32_t kQuarterCaption = 9;
constexpr std::int32_t kYearField = 9;
constexpr std::int16_t kGovernments = 16226;
constexpr std::int16_t kFormPeriods = 16227;
constexpr std::int16_t kQuarters = 16228;
constexpr std::int16_t kStates = 550;
constexpr std::int16_t kMonths = 513;
constexpr std::int16_t kPathTexts = 20042, kSeparatorItem = 33;
// Items of the texts list.
constexpr std::int16_t kFederalItem = 14, kFolderItem = 15, kFormsListItem = 16, kNotInstalledItem = 18;
constexpr std::int16_t kBadEmployerIdItem = 19, kFirstStartKeyItem = 20, kSettingsFileItem = 26;
constexpr std::int16_t kStartSectionItem = 27, kModeAloneItem = 28, kModeFormItem = 29, kParameterItem = 30;
constexpr std::int16_t kArgumentsItem = 31, kViewerItem = 32, kNotStartedItem = 39, kOptionsSectionItem = 40;
constexpr std::int16_t kFirstOptionKeyItem = 41, kW2TitleItem = 45, kW2CodeItem = 46, kSettingsNotWrittenItem = 48;
constexpr std::int16_t kNoFormItem = 34, kOutsideYearItem = 49, kChosenMarkItem = 50;
constexpr std::int32_t kCompanyInformationKind = 2;
constexpr std::int32_t kW2SetupKind = 121;
constexpr std::int32_t kW2SetupFromTaxForms = -18;
constexpr std::int16_t kEmployerIdText = 3;
constexpr std::int32_t kFieldEmployerId = 720;
constexpr std::int32_t kEmployerIdLength = 19;

constexpr std::int32_t kTaxFormsFromMenu = -1;

// The W-2 form waiting for the W-2 set-up to hand back, -1 for none.
std::int32_t waitingW2Form = -1;

std::string Text(std::int16_t item) { return GetIndString(kTaxFormsTexts, item).c_str(); }

std::string WithSeparator(std::string folder) {
  const std::string separator = GetIndString(kPathTexts, kSeparatorItem).c_str();
  if (!folder.empty() && folder.back() != '/' && folder.back() != separator.back()) folder += separator;
  return folder;
}

std::string Native(const std::string& path) { return sys::NativePath(path.c_str()); }

std::vector<std::string> StateItems() {
  std::vector<std::string> states;
  for (std::int16_t i = 1;; ++i) {
    const std::string item = GetIndString(kStates, i).c_str();
    if (item.empty()) break;
    states.push_back(item);
  }
  return states;
}

std::string StateCodeOfChoice(std::int32_t state) {
  return std::string(GetIndString(kStates, static_cast<std::int16_t>(state + 1)).c_str()).substr(0, 2);
}

// The state of the company's state payroll tax: the first two characters
// of its code.
std::string CompanyStateCode() {
  const std::int32_t tax = GetCompanyRecordIdA();
  const std::uint8_t* r = tax > 0 ? UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kSize) : nullptr;
  if (r == nullptr) return "";
  const std::string code(reinterpret_cast<const char*>(r) + payroll_tax::kCode, 2);
  ReleaseRecord(payroll_tax::kRecordType, tax);
  return code.c_str();
}

DayNumber WithinYear(DayNumber day, std::int16_t year) {
  const DayNumber first = DayNumberOf(year, 1, 1), last = DayNumberOf(year, 12, 31);
  return day < first ? first : (day > last ? last : day);
}

sys::CString DateText(DayNumber day) { return day != 0 ? FormatDate(day, 0) : sys::CString(); }

}  // namespace

TaxFormsFiles TaxForms_Files() {
  TaxFormsFiles files;
  files.folder = WithSeparator(WithSeparator(ResourceFilesFolder()) + Text(kFolderItem));
  files.formsList = files.folder + Text(kFormsListItem);
  files.settings = files.folder + Text(kSettingsFileItem);
  files.viewer = files.folder + Text(kViewerItem);
  return files;
}

TaxFormsWindow::TaxFormsWindow() : LineGridWindow(kTaxFormsKind, kTaxFormsEmployerIdField, kRowsList, kTaxFormsColumns) {}

bool TaxFormsWindow::IsLineFilled(std::int32_t row) const {
  return row >= 0 && row < static_cast<std::int32_t>(entries_.size());
}

std::int32_t TaxFormsWindow::OnOpen() { return OnOpenWithRecord(kTaxFormsFromMenu, 1); }

std::int32_t TaxFormsWindow::OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) {
  if (doOpen == 0 || !CheckPayrollAvailable()) return 0;
  if (!std::ifstream(Native(TaxForms_Files().formsList), std::ios::binary)) {
    AlertFromStringList(kTaxFormsTexts, kNotInstalledItem);
    ProgramFailureFlag = 1;
    return 0;
  }
  if (ControllerWindowIndex() >= 0) {
    OpenControllerWindow(kTaxFormsKind);
    if (parameter != kTaxFormsFromMenu && waitingW2Form >= 0) ExportAndLaunch();
    return 1;
  }
  waitingW2Form = -1;
  OpenControllerWindow(kTaxFormsKind);
  if (ProgramFailureFlag != 0 || CurrentSlot() == nullptr) return 0;
  period_ = {};
  period_.year = GetCurrentPayrollYear();
  period_.day = period_.firstDay = period_.lastDay = WithinYear(TodayDayNumber, period_.year);
  governmentChoice_ = kTaxFormsFederal;
  government_ = Text(kFederalItem);
  state_ = StateChoiceOfCode(StateItems(), CompanyStateCode());
  employerId_ = FormatEmployerId(GetCompanyText(kEmployerIdText).c_str());
  exportPath_.clear();
  AlignControlToField(kGrid, kAlignField);
  LoadFormsList();
  return 1;
}

std::int32_t TaxFormsWindow::OnClose() {
  CommitCurrentField(1);
  ProgramFailureFlag = 0;
  entries_.clear();
  waitingW2Form = -1;
  ForgetEdit();
  return WindowController::OnClose();
}

void TaxFormsWindow::LoadFormsList() {
  entries_.clear();
  ReadTaxFormsList(Native(TaxForms_Files().formsList), government_, {Text(kW2CodeItem), Text(kW2TitleItem)},
                   &entries_);
  selected_ = 0;
  period_.choice = 0;
  period_.monthIndex = 0;
  period_.quarterIndex = 0;
  period_.formKind = entries_.empty() ? 0 : entries_[0].kind;
  period_.formPeriodFlag = entries_.empty() ? 0 : entries_[0].periodFlag;
  std::vector<std::int32_t> rows(entries_.size());
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::int32_t>(i + 1);
  SetRecordListFromArray(rows.data(), static_cast<std::int32_t>(rows.size()), kRowsList);
  ShowChoices();
}

void TaxFormsWindow::ShowChoices() {
  const std::int32_t own = ControllerWindowIndex();
  if (own < 0) return;
  const std::int32_t saved = CurrentWindow;
  CurrentWindow = own;
  for (std::int32_t f = kCompanyField; f <= kTaxFormsLastDayField; ++f) {
    SetFieldEnabledById(f, IsEnabled(f) ? 1 : 0, 0, own);
  }
  // The captions of the quarter, month, day and range show with their fields.
  for (std::int32_t f = kTaxFormsQuarterField; f <= kTaxFormsLastDayField; ++f) {
    const std::int32_t item = FindItemIndexById(f - kTaxFormsQuarterField + kQuarterCaption, own);
    SetItemState(item, IsEnabled(f) ? 1 : 0, IsItemBanded(item, own) ? 1 : 0, 1);
  }
  RefreshLines();
  InvalidateWindowClient(own);
  CurrentWindow = saved;
}

bool TaxFormsWindow::IsEnabled(std::int32_t field) const {
  const std::int32_t kind = period_.formKind;
  switch (field) {
    case kTaxFormsStateField: return governmentChoice_ == kTaxFormsState;
    case kTaxFormsPeriodField: return kind == kFormChosenPeriod;
    case kTaxFormsQuarterField: return period_.choice == kPeriodQuarter || kind == kFormQuarterly;
    case kTaxFormsMonthField: return period_.choice == kPeriodMonth || kind == kFormMonthly;
    case kTaxFormsDayField: return period_.choice == kPeriodDay || kind == kFormSingleDay;
    case kTaxFormsFirstDayField:
    case kTaxFormsLastDayField: return period_.choice == kPeriodRange && kind == kFormChosenPeriod;
    case kDescriptionField:
    case kFixedPeriodField:
    case kYearField:
    case kCompanyField: return false;
    default: return true;
  }
}

std::int32_t TaxFormsWindow::UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) {
  const std::int32_t own = ControllerWindowIndex();
  const std::int32_t id = own >= 0 ? GetFieldIdAt(fieldIndex, own) : 0;
  if (id > kListCellIdBase) return WindowController::UpdateFieldEnable(fieldIndex, force, recordId);
  if (!IsEnabled(id)) return 0;
  return WindowController::UpdateFieldEnable(fieldIndex, force, GetCompanyInfoRecord());
}

sys::CString TaxFormsWindow::CellText(std::int32_t row, std::int32_t column) const {
  if (!IsLineFilled(row)) return {};
  if (column == 0) return row == selected_ ? GetIndString(kTaxFormsTexts, kChosenMarkItem) : sys::CString();
  return entries_[static_cast<std::size_t>(row)].title.c_str();
}

sys::CString TaxFormsWindow::FieldText(std::int32_t fieldId) {
  const std::int32_t kind = period_.formKind;
  switch (fieldId) {
    case kCompanyField: {
      std::string text = GetCompanyName().c_str();
      const std::string address = GetCompanyText(1).c_str();
      if (!address.empty()) text += "\r\n" + address;
      return text.c_str();
    }
    case kTaxFormsEmployerIdField: return GetCompanyText(kEmployerIdText);
    case kTaxFormsGovernmentField: return GetIndString(kGovernments, static_cast<std::int16_t>(governmentChoice_ + 1));
    case kTaxFormsStateField: return governmentChoice_ == kTaxFormsState ? government_.c_str() : "";
    case kDescriptionField:
      return IsLineFilled(selected_) ? entries_[static_cast<std::size_t>(selected_)].description.c_str() : "";
    case kTaxFormsPeriodField:
      return kind == kFormChosenPeriod ? GetIndString(kFormPeriods, static_cast<std::int16_t>(period_.choice + 1)) : "";
    case kFixedPeriodField:
      return kind >= 2 && kind <= 4 ? GetIndString(kFormPeriods, static_cast<std::int16_t>(kind - 1)) : "";
    case kYearField: return std::to_string(period_.year).c_str();
    case kTaxFormsQuarterField:
      return IsEnabled(fieldId) ? GetIndString(kQuarters, static_cast<std::int16_t>(period_.quarterIndex + 1)) : "";
    case kTaxFormsMonthField:
      return IsEnabled(fieldId) ? GetIndString(kMonths, static_cast<std::int16_t>(period_.monthIndex + 1)) : "";
    case kTaxFormsDayField: return IsEnabled(fieldId) ? DateText(period_.day) : "";
    case kTaxFormsFirstDayField: return IsEnabled(fieldId) ? DateText(period_.firstDay) : "";
    case kTaxFormsLastDayField: return IsEnabled(fieldId) ? DateText(period_.lastDay) : "";
    default: return {};
  }
}

void TaxFormsWindow::ChooseGovernment(std::int32_t government) {
  if ((government != kTaxFormsFederal && government != kTaxFormsState) || government == governmentChoice_) return;
  if (CommitCurrentField(1) == 0) return;
  governmentChoice_ = government;
  government_ = government == kTaxFormsFederal ? Text(kFederalItem) : StateCodeOfChoice(state_);
  LoadFormsList();
}

void TaxFormsWindow::ChooseState(std::int32_t state) {
  if (governmentChoice_ != kTaxFormsState || state < 0 || StateCodeOfChoice(state).empty()) return;
  if (CommitCurrentField(1) == 0) return;
  state_ = state;
  government_ = StateCodeOfChoice(state);
  LoadFormsList();
}

void TaxFormsWindow::ChoosePeriod(std::int32_t choice) {
  if (choice < 0 || choice > kPeriodRange || period_.formKind != kFormChosenPeriod) return;
  period_.choice = static_cast<std::int16_t>(choice);
  period_.monthIndex = 0;
  period_.quarterIndex = 0;
  ShowChoices();
}

void TaxFormsWindow::ChooseQuarter(std::int32_t quarter) {
  if (quarter < 0 || quarter > 3) return;
  period_.quarterIndex = static_cast<std::int16_t>(quarter);
  ShowChoices();
}

void TaxFormsWindow::ChooseMonth(std::int32_t month) {
  if (month < 0 || month > 11) return;
  period_.monthIndex = static_cast<std::int16_t>(month);
  ShowChoices();
}

void TaxFormsWindow::SelectForm(std::int32_t row) {
  if (!IsLineFilled(row) || row == selected_ || CommitCurrentField(1) == 0) return;
  selected_ = row;
  period_.formKind = entries_[static_cast<std::size_t>(row)].kind;
  period_.formPeriodFlag = entries_[static_cast<std::size_t>(row)].periodFlag;
  period_.choice = 0;
  period_.monthIndex = 0;
  period_.quarterIndex = 0;
  ShowChoices();
}

bool TaxFormsWindow::CheckEmployerId(bool edit) {
  employerId_ = FormatEmployerId(GetCompanyText(kEmployerIdText).c_str());
  if (!employerId_.empty()) return true;
  AlertFromStringList(kTaxFormsTexts, kBadEmployerIdItem);
  if (edit) BeginEditField(kTaxFormsEmployerIdField);
  return false;
}

bool TaxFormsWindow::Print() {
  if (CommitCurrentField(1) == 0 || !CheckEmployerId(true)) return false;
  if (!IsLineFilled(selected_)) {
    AlertFromStringList(kTaxFormsTexts, kNoFormItem);
    return false;
  }
  if (entries_[static_cast<std::size_t>(selected_)].code == Text(kW2CodeItem)) {
    waitingW2Form = selected_;
    PostAppEvent(kOpenKindForValueQueue, kW2SetupKind, kW2SetupFromTaxForms);
    return false;
  }
  return ExportAndLaunch();
}

// The W-2 form comes back from the W-2 set-up as a federal form.
bool TaxFormsWindow::ExportAndLaunch() {
  if (waitingW2Form >= 0) {
    waitingW2Form = -1;
    if (governmentChoice_ != kTaxFormsFederal) ChooseGovernment(kTaxFormsFederal);
    std::int32_t w2 = -1;
    for (std::size_t i = 0; i < entries_.size() && w2 < 0; ++i) {
      if (entries_[i].code == Text(kW2CodeItem)) w2 = static_cast<std::int32_t>(i);
    }
    if (w2 < 0) return false;
    SelectForm(w2);
  }
  if (!IsLineFilled(selected_)) return false;
  const TaxFormEntry& form = entries_[static_cast<std::size_t>(selected_)];
  PayrollExportRequest request;
  request.period = period_;
  request.employerId = employerId_;
  request.formName = form.name;
  request.w2Form = form.code == Text(kW2CodeItem);
  request.folder = std::filesystem::temp_directory_path().string();
  exportPath_ = TaxForms_ExportPayrollInfo(request);
  return !exportPath_.empty() && LaunchViewer(kViewerWithForm);
}

bool TaxFormsWindow::StartViewer() {
  if (CommitCurrentField(1) == 0 || !CheckEmployerId(true)) return false;
  return LaunchViewer(kViewerAlone);
}

bool TaxFormsWindow::LaunchViewer(std::int32_t mode) {
  const TaxFormsFiles files = TaxForms_Files();
  std::error_code ignored;
  std::filesystem::remove(Native(files.settings), ignored);
  const bool withForm = mode == kViewerWithForm && IsLineFilled(selected_);
  const std::string values[] = {Text(withForm ? kModeFormItem : kModeAloneItem),
                                withForm ? entries_[static_cast<std::size_t>(selected_)].name : "",
                                withForm ? exportPath_ : "",
                                employerId_,
                                "",
                                "",
                                "1",
                                "1",
                                W2Setup_EmployerText(),
                                "0"};
  bool written = true;
  for (std::int16_t n = 0; n < 10; ++n) {
    const std::string section = Text(n < 6 ? kStartSectionItem : kOptionsSectionItem);
    const std::string key = Text(static_cast<std::int16_t>(n < 6 ? kFirstStartKeyItem + n : kFirstOptionKeyItem + n - 6));
    written = sys::WritePrivateProfileString(section.c_str(), key.c_str(), values[n].c_str(), files.settings.c_str()) != 0 &&
              written;
  }
  if (!written) {
    AlertFromStringList(kTaxFormsTexts, kSettingsNotWrittenItem);
    return false;
  }
  ProgramRunner runner(FileSpec_FromPath(files.viewer.c_str()));
  sys::CString arguments;
  LoadListStringParams(arguments, kTaxFormsTexts, kArgumentsItem, Text(kParameterItem).c_str(),
                       Native(files.settings).c_str(),
                       "", "");
  runner.arguments = arguments.c_str();
  if (runner.Start() == 0) {
    AlertFromStringList(kTaxFormsTexts, kNotStartedItem);
    return false;
  }
  return true;
}

std::int32_t TaxFormsWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  switch (slot->editFieldId) {
    case kTaxFormsEmployerIdField:
      AllowTextKeys(kEmployerIdLength);
      EditString = GetCompanyText(kEmployerIdText);
      break;
    case kTaxFormsDayField: DateField_Display(period_.day, 0, 0); break;
    case kTaxFormsFirstDayField: DateField_Display(period_.firstDay, 0, 0); break;
    case kTaxFormsLastDayField: DateField_Display(period_.lastDay, 0, 0); break;
    default: return 0;
  }
  text = EditString;
  return WindowController::OnFieldEditBegin(text);
}

// A typed identification number must have nine digits and is stored
// formatted; a typed date must lie in the payroll year. A refusal keeps the
// edit open.
std::int32_t TaxFormsWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || failed != 0 || ProgramFailureFlag != 0) return 0;
  const std::int32_t field = slot->editFieldId;
  if (field == kTaxFormsEmployerIdField) {
    sys::CString typed = EditString;
    typed.Trim();
    if (std::string(typed.c_str()) != GetCompanyText(kEmployerIdText).c_str()) {
      const std::string formatted = FormatEmployerId(typed.c_str());
      if (formatted.empty()) {
        AlertFromStringList(kTaxFormsTexts, kBadEmployerIdItem);
        ProgramFailureFlag = 1;
        return 0;
      }
      if (BeginUpdate()) {
        CompareCompanyText(kEmployerIdText, kFieldEmployerId, formatted.c_str());
        EndUpdate();
      }
      employerId_ = formatted;
    }
  } else if (field >= kTaxFormsDayField && field <= kTaxFormsLastDayField) {
    DayNumber* day = field == kTaxFormsDayField ? &period_.day
                                                : (field == kTaxFormsFirstDayField ? &period_.firstDay : &period_.lastDay);
    if (ParsedDayNumber != 0 && ParsedDayNumber != *day) {
      if (!IsDateInCurrentPayrollYear(ParsedDayNumber)) {
        AlertFromStringList(kTaxFormsTexts, kOutsideYearItem);
        ProgramFailureFlag = 1;
        return 0;
      }
      *day = ParsedDayNumber;
    }
  }
  editing_ = 0;
  InvalidateFieldInWindow(field, ControllerWindowIndex());
  if (NavigationState >= kNavigationForwardArrow) OnTabKey();
  return ProgramFailureFlag == 0 ? 1 : 0;
}

std::int32_t TaxFormsWindow::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (id > kListCellIdBase) {
    SelectForm(LineOfCell(id));
    return 1;
  }
  if (!IsEnabled(id)) return 1;
  switch (id) {
    case kTaxFormsGovernmentField:
      if (CommitCurrentField(1) != 0) ChooseGovernment(PopupFieldSelectAt(fieldIndex, kGovernments, governmentChoice_));
      return 1;
    case kTaxFormsStateField:
      if (CommitCurrentField(1) != 0) ChooseState(PopupFieldSelectAt(fieldIndex, kStates, state_));
      return 1;
    case kTaxFormsPeriodField:
      if (CommitCurrentField(1) != 0) ChoosePeriod(PopupFieldSelectAt(fieldIndex, kFormPeriods, period_.choice));
      return 1;
    case kTaxFormsQuarterField:
      if (CommitCurrentField(1) != 0) ChooseQuarter(PopupFieldSelectAt(fieldIndex, kQuarters, period_.quarterIndex));
      return 1;
    case kTaxFormsMonthField:
      if (CommitCurrentField(1) != 0) ChooseMonth(PopupFieldSelectAt(fieldIndex, kMonths, period_.monthIndex));
      return 1;
    default: return WindowController::OnFieldHit(fieldIndex);
  }
}

std::int32_t TaxFormsWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kTaxFormsPrintButton: Print(); return 1;
    case kTaxFormsViewerButton: StartViewer(); return 1;
    case 0:
      if (CommitCurrentField(1) != 0) PostAppEvent(kOpenKindQueue, kCompanyInformationKind);
      return 1;
    default: return WindowController::OnItemHit(control);
  }
}

std::int32_t TaxFormsWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const std::int32_t id = slot->fields[i].id;
    if (id > kListCellIdBase || id == slot->editFieldId || id < kCompanyField || id > kTaxFormsLastDayField) continue;
    gdi::RECT rect = slot->fields[i].rect;
    rect.left += 3;
    rect.right -= 3;
    if (id == kCompanyField || id == kDescriptionField) {
      DrawWrappedText(FieldText(id).c_str(), &rect, TextFormat{}, 0);
    } else {
      DrawTextJustified(FieldText(id).c_str(), 0, &rect);
    }
  }
  PaintCells();
  return 1;
}

void RegisterTaxFormsWindow() {
  RegisterControllerClass(kTaxFormsKind, [](std::int32_t) -> WindowController* { return new TaxFormsWindow(); });
}
