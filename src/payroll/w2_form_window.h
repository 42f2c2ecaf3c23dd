// The W-2 form window (kind 122): one employee's W-2 as a list of lines, the
// eighteen boxes and three lines for each state and local income tax of the
// employee's history (the state or locality, the wages, the tax). A typed
// amount is kept as the line's adjustment, so that the line then gives
// exactly that amount; box 12 codes, box 14 labels and the social security
// number are typed in place, and so is a locality's name; three check boxes
// set the box 13 flags.
// Remove Adjustments clears every adjustment of the employee's W-2.
//
// Cells (fields 4001 on, nine to a row): 0 the box, 1 the box 12 code, 2 the
// box 14 label, 3 the state code, 4 what the line is, 5 the amount, 6 the
// employer's state ID, 7 the locality, 8 the mark of an adjusted line.
#pragma once

#include <cstdint>
#include <vector>

#include "payroll/line_grid_window.h"

constexpr std::int32_t kW2FormKind = 122;
constexpr std::int32_t kW2FormIdField = 1;
constexpr std::int32_t kW2FormNameField = 5;
constexpr std::int32_t kW2FormAddressField = 6;
constexpr std::int32_t kW2FormFirstFlagBox = 21;  // box 13 flags: 21, 22, 23
constexpr std::int32_t kW2FormRemoveButton = 2;
constexpr std::int32_t kW2FormCardButton = 15;
constexpr std::int32_t kW2FormColumns = 9;
constexpr std::int32_t kW2FormCodeColumn = 1;
constexpr std::int32_t kW2FormLabelColumn = 2;
constexpr std::int32_t kW2FormAmountColumn = 5;
constexpr std::int32_t kW2FormLocalityColumn = 7;
constexpr std::int32_t kW2FormMarkColumn = 8;

class W2FormWindow : public LineGridWindow {
 public:
  W2FormWindow();
  std::int32_t OnOpenWithRecord(std::int32_t employee, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnClose() override;

  std::int32_t Employee() const { return employee_; }
  const std::vector<std::int32_t>& Lines() const { return lines_; }
  // The row's kind: the box for boxes 1 to 11, 12 for box 12a to 12d, 14
  // for box 14's lines; 16 to 18 a state's lines, 19 to 21 a locality's.
  std::int32_t RowKind(std::int32_t row) const;
  // The text of a row's cell as the list shows it.
  sys::CString CellText(std::int32_t row, std::int32_t column) const override;
  bool IsCellEditable(std::int32_t row, std::int32_t column) const override;
  double RowAmount(std::int32_t row) const;
  void RemoveAdjustments();
  void ToggleFlag(std::int32_t box);

 protected:
  bool IsLineFilled(std::int32_t row) const override { return RowKind(row) != 0; }
  std::int32_t CellJustification(std::int32_t column) const override;

 private:
  std::int32_t RowHistory(std::int32_t row) const;
  std::int32_t LocalityHistory(std::int32_t row) const;
  void ShowFlags();
  std::int32_t employee_ = 0;
  std::vector<std::int32_t> lines_;
};

// Opens the window on the employee's W-2, making the W-2 record when the
// employee has none; the employee already shown changes nothing.
void ShowW2FormWindow(std::int32_t employee);
void RegisterW2FormWindow();
