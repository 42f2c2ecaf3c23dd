// The window that loads the payroll tax tables (kind 101): what loading
// does, and Load and Cancel. While payroll is in use Load first asks
// (alert 6030); the window closes once the tables are loaded.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kLoadTaxTablesKind = 101;
constexpr std::int32_t kLoadTablesTitleField = 502;
constexpr std::int32_t kLoadTablesTextField = 503;

class LoadTaxTablesWindow : public WindowController {
 public:
  LoadTaxTablesWindow();
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;
};

// Opens a payroll window kind with its controller, made on first use.
void OpenPayrollWindowKind(std::int32_t kind, std::int32_t parameter);
// Registers the payroll windows' kinds.
void RegisterPayrollWindows();
