// The load-tax-tables window; see load_tax_tables_window.h.
#include "payroll/load_tax_tables_window.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "payroll/category_sub_lists.h"
#include "payroll/job_allocation_window.h"
#include "payroll/paycheck_details_window.h"
#include "payroll/line_detail_window.h"
#include "payroll/pay_employee_window.h"
#include "payroll/pay_liabilities_window.h"
#include "payroll/payroll_category_list_window.h"
#include "payroll/payroll_category_window.h"
#include "payroll/employment_classification_windows.h"
#include "payroll/flagged_entries_windows.h"
#include "payroll/payroll_tax_window.h"
#include "payroll/payroll_totals_window.h"
#include "payroll/payroll_information_window.h"
#include "payroll/payroll_readiness.h"
#include "payroll/pay_periods_window.h"
#include "payroll/card_1099_window.h"
#include "payroll/payer_details_window.h"
#include "payroll/payroll_settings_window.h"
#include "payroll/payroll_intro_window.h"
#include "payroll/payroll_start_window.h"
#include "payroll/process_payroll_window.h"
#include "payroll/tax_forms_window.h"
#include "payroll/tax_table_loading.h"
#include "payroll/w2_form_window.h"
#include "payroll/w2_setup_window.h"
#include "payroll/w3_totals_window.h"
#include "windows/class_factory.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kOpenTable = 16;
constexpr std::int16_t kOpenWithTable = 1;
constexpr std::int16_t kTexts = 6030;
constexpr std::int16_t kItemWhat = 2;
constexpr std::int16_t kItemWhen = 3;
constexpr std::int16_t kReloadAlert = 6030;
constexpr int kPayrollInUse = 792;
constexpr int kTablesLoaded = 793;

}  // namespace

LoadTaxTablesWindow::LoadTaxTablesWindow() : WindowController(kLoadTaxTablesKind, 0, 0, 0) {}

std::int32_t LoadTaxTablesWindow::OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) {
  if (ControllerWindowIndex() != -1) return 1;
  return WindowController::OnOpen();
}

sys::CString LoadTaxTablesWindow::FieldText(std::int32_t fieldId) {
  if (fieldId == kLoadTablesTitleField) return GetIndString(kTexts, kItemWhat);
  if (fieldId == kLoadTablesTextField) return GetIndString(kTexts, kItemWhen);
  return sys::CString();
}

std::int32_t LoadTaxTablesWindow::OnItemHit(win::HWND control) {
  if (GetControlId(control) != kOkButtonId) return WindowController::OnItemHit(control);
  if (PayrollSetUpFlag(kPayrollInUse) && AlertKind2(kReloadAlert) == 2) return 1;
  const bool loaded = LoadPayrollTaxTables();
  ProgramFailureFlag = 0;
  if (loaded) TellTaxTablesLoaded();
  if (PayrollSetUpFlag(kTablesLoaded)) PostClose();
  return 1;
}

std::int32_t LoadTaxTablesWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const std::int32_t own = ControllerWindowIndex();
  if (own == -1) return 0;
  SetTextStyle(DataFont.fontNumber, 0, DataFont.pointSize);
  for (std::int32_t field : {kLoadTablesTitleField, kLoadTablesTextField}) {
    if (FindFieldIndexById(field, own) < 0) continue;
    const gdi::RECT rect = GetFieldRectById(field, own);
    DrawWrappedText(FieldText(field), &rect, TextFormat{}, 0);
  }
  return 1;
}

void OpenPayrollWindowKind(std::int32_t kind, std::int32_t parameter) {
  if (GetKindController(kind) == nullptr) {
    WindowController* controller = nullptr;
    if (kind == kLoadTaxTablesKind) controller = new LoadTaxTablesWindow();
    if (kind == kPayrollInformationKind) controller = new PayrollInformationWindow();
    *KindControllerSlot(kind) = controller;
  }
  WindowController* controller = GetKindController(kind);
  if (controller->OnOpenWithRecord(parameter, 1) == 0 && FindWindowNumberOfKind(kind) == -1) {
    DestroyKindControllers(kind);
  }
}

void RegisterPayrollWindows() {
  RegisterPayrollCategoryListProcedures();
  RegisterCategorySubListProcedures();
  RegisterPayrollCategoryWindows();
  RegisterPayrollTotalsWindow();
  RegisterEmploymentClassificationWindows();
  RegisterFlaggedEntriesWindows();
  RegisterPayrollTaxWindow();
  RegisterProcessPayrollWindow();
  RegisterPayPeriodsWindow();
  RegisterPayrollStartWindow();
  RegisterPayrollIntroWindow();
  RegisterPayEmployeeClass();
  RegisterPayLiabilitiesClass();
  RegisterPayPeriodsWindow();
  RegisterPayrollStartWindow();
  RegisterLineDetailClass();
  RegisterJobAllocationClass();
  RegisterPaycheckDetailsClass();
  RegisterW2SetupWindow();
  RegisterW2FormWindow();
  RegisterW3TotalsWindow();
  RegisterPayerDetailsWindow();
  RegisterCard1099Window();
  RegisterTaxFormsWindow();
  RegisterControllerClass(kPayrollSettingsKind, [](std::int32_t) -> WindowController* { return new PayrollSettingsWindow(); });
  RegisterKindProc(kOpenTable, kLoadTaxTablesKind, [](std::int32_t) { OpenPayrollWindowKind(kLoadTaxTablesKind, 0); });
  RegisterKindProc(kOpenWithTable, kLoadTaxTablesKind,
                   [](std::int32_t parameter) { OpenPayrollWindowKind(kLoadTaxTablesKind, parameter); });
  RegisterKindProc(kOpenTable, kPayrollInformationKind,
                   [](std::int32_t) { OpenPayrollWindowKind(kPayrollInformationKind, 0); });
}
