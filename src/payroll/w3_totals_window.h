// The W-3 totals window (kind 176): the nineteen rows of the W-3 over the
// employees chosen for printing W-2s (record list 402). A typed total is
// kept as the row's correction in the W-3 record, so the row, and the
// printed W-3, then give exactly that total; the row of the third-party
// sick pay tax is its correction alone. Row 14 is the W-3 state code (the
// typed one, else the code the employees share, else a note that they
// differ) and row 15 the employer's state ID. Above the rows: the
// establishment number and the federal employer ID, typed in place, and the
// company's name and address. Remove Corrections clears every correction.
//
// Cells (fields 4001 on, six to a row): 0 the box, 1 what the row is, 2 the
// amount, 3 the state code, 4 the state ID, 5 the mark of a corrected row.
// Row K (1 to 19) is list line K - 1.
#pragma once

#include <cstdint>
#include <vector>

#include "payroll/line_grid_window.h"

constexpr std::int32_t kW3TotalsKind = 176;
constexpr std::int32_t kW3TotalsEmployerTextField = 1;
constexpr std::int32_t kW3TotalsFederalIdField = 2;
constexpr std::int32_t kW3TotalsCompanyField = 5;
constexpr std::int32_t kW3TotalsCompanyButton = 0;
constexpr std::int32_t kW3TotalsRemoveButton = 2;
constexpr std::int32_t kW3TotalsColumns = 6;
constexpr std::int32_t kW3TotalsAmountColumn = 2;
constexpr std::int32_t kW3TotalsStateCodeColumn = 3;
constexpr std::int32_t kW3TotalsStateIdColumn = 4;
constexpr std::int32_t kW3TotalsMarkColumn = 5;
constexpr std::int32_t kW3StateCodeRow = 14;
constexpr std::int32_t kW3StateIdRow = 15;
constexpr std::int32_t kW3Rows = 19;
// The employees the W-3 totals, as the W-2 print batch chose them.
constexpr std::int16_t kW3EmployeesList = 402;

class W3TotalsWindow : public LineGridWindow {
 public:
  W3TotalsWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnClose() override;

  sys::CString CellText(std::int32_t line, std::int32_t column) const override;
  bool IsCellEditable(std::int32_t line, std::int32_t column) const override;
  // The cell of row K as the list shows it, and the edit of its cell.
  sys::CString RowText(std::int32_t row, std::int32_t column) const { return CellText(row - 1, column); }
  bool EditRow(std::int32_t row, std::int32_t column) { return EditCell(row - 1, column); }
  // The W-3 state code as the row shows it.
  std::string StateCode() const;
  void RemoveCorrections();

 protected:
  bool IsLineFilled(std::int32_t line) const override { return line >= 0 && line < kW3Rows; }
  std::int32_t CellJustification(std::int32_t column) const override;

 private:
  std::vector<std::int32_t> Employees() const;
};

void OpenW3TotalsWindow(std::int32_t unused);
void RegisterW3TotalsWindow();
