// The W-2 set-up window (kind 121). Its box page assigns the payroll
// categories of record list 68 to W-2 boxes 10 to 14 (a selector per box,
// the box's categories ticked in the list) and edits the default box 12
// codes and box 14 labels; its W-3 page edits the W-3 contact texts. Both
// show the establishment number and the federal employer ID.
//
// Opened with 0 from the Payroll menu (the page last shown, option 798),
// with 18 or 19 for the W-2 or W-3 page, and with -18 or -19 as the two
// steps run from the payroll tax forms: then Next moves from the first step
// to the second and from the second back to the payroll tax forms, while
// alone Next opens the W-2 print batch.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"

constexpr std::int32_t kW2SetupKind = 121;
constexpr std::int32_t kW2SetupPageField = 1;
constexpr std::int32_t kW2SetupEmployerTextField = 2;
constexpr std::int32_t kW2SetupFederalIdField = 3;
constexpr std::int32_t kW2SetupFirstDefaultField = 4;  // codes 4-7, labels 8-10
constexpr std::int32_t kW2SetupCompanyField = 13;
constexpr std::int32_t kW2SetupFirstW3Field = 15;  // W-3 texts 1 to 8: 15-22
constexpr std::int32_t kW2SetupFirstSelectorField = 30;  // boxes 10 to 14: 30-38
constexpr std::int32_t kW2SetupCaptionField = 401;
constexpr std::int32_t kW2SetupCompanyButton = 4;
constexpr std::int32_t kW2SetupNextButton = 10;
constexpr std::int32_t kW2SetupBoxPage = 0;
constexpr std::int32_t kW2SetupW3Page = 1;

class W2SetupWindow : public ListWindowController {
 public:
  W2SetupWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t IsCheckColumn(std::int32_t column) override { return column == 0 ? 1 : 0; }
  std::int32_t IsCellChecked(std::int32_t recordId, std::int32_t cellId) override;
  std::int32_t SetCellChecked(std::int32_t recordId, std::int32_t cellId, std::int32_t checked) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  std::int32_t Page() const { return page_; }
  bool InSequence() const { return sequence_; }
  std::int32_t CurrentBox() const { return box_; }
  void ChoosePage(std::int32_t page);
  void ChooseBox(std::int32_t box);
  void Next();

 private:
  void ApplyPage();
  void UpdateTitle();
  std::int32_t page_ = kW2SetupBoxPage;
  std::int32_t box_ = 0;
  bool sequence_ = false;
};

// Opens the window with the parameter described above.
void ShowW2SetupWindow(std::int32_t parameter);
void RegisterW2SetupWindow();
