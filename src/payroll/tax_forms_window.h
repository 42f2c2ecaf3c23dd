// The payroll tax forms window (kind 219): the bridge to the outside forms
// viewer, which fills in and prints payroll tax returns. It lists the forms
// the viewer's forms list offers for the federal government or one state,
// takes the form's period in the payroll year (a quarter, a month, a day or
// a range of days, or the form's own), checks the employer identification
// number, writes the payroll information export, writes the viewer's
// settings file and starts the viewer. The W-2 form goes through the W-2
// set-up first and is exported when the set-up hands back.
//
// The viewer's files lie in its forms folder under the program's folder:
// the forms list (read only; without it the window does not open), the
// settings file (written anew before each start) and the viewer itself.
//
// Fields: 2 the company, 3 the employer identification number, 4 the
// government and 5 the state (pop-ups), 6 the chosen form's description,
// 7 the period choice, 8 a fixed-period form's period, 9 the payroll year,
// 10 the quarter and 11 the month (pop-ups), 12 the single day, 13 and 14
// the range; the forms in list 9 (cells 4001 on, two to a row: the mark of
// the chosen form and its title). Print (16385) and Open Forms Viewer (35).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "payroll/line_grid_window.h"
#include "payroll/tax_forms_list.h"
#include "payroll/tax_forms_period.h"

constexpr std::int32_t kTaxFormsKind = 219;
constexpr std::int32_t kTaxFormsEmployerIdField = 3;
constexpr std::int32_t kTaxFormsGovernmentField = 4;
constexpr std::int32_t kTaxFormsStateField = 5;
constexpr std::int32_t kTaxFormsPeriodField = 7;
constexpr std::int32_t kTaxFormsQuarterField = 10;
constexpr std::int32_t kTaxFormsMonthField = 11;
constexpr std::int32_t kTaxFormsDayField = 12;
constexpr std::int32_t kTaxFormsFirstDayField = 13;
constexpr std::int32_t kTaxFormsLastDayField = 14;
constexpr std::int32_t kTaxFormsPrintButton = 16385;
constexpr std::int32_t kTaxFormsViewerButton = 35;
constexpr std::int32_t kTaxFormsColumns = 2;
constexpr std::int32_t kTaxFormsFederal = 0, kTaxFormsState = 1;
// Start modes of the viewer: alone, or on a form with the export file.
constexpr std::int32_t kViewerAlone = 0, kViewerWithForm = 1;

// The viewer's files, program paths.
struct TaxFormsFiles {
  std::string folder, formsList, settings, viewer;
};
TaxFormsFiles TaxForms_Files();

class TaxFormsWindow : public LineGridWindow {
 public:
  TaxFormsWindow();
  // From the menu; nothing more when the window is open already.
  std::int32_t OnOpen() override;
  // With 0 when the W-2 set-up hands back: the W-2 form waiting for it is
  // then exported.
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  sys::CString CellText(std::int32_t row, std::int32_t column) const override;
  bool IsCellEditable(std::int32_t, std::int32_t) const override { return false; }
  // A form's row is chosen by a click on it.
  bool IsCellEnabled(std::int32_t row, std::int32_t) const override { return IsLineFilled(row); }
  sys::CString FieldText(std::int32_t fieldId) override;

  const std::vector<TaxFormEntry>& Entries() const { return entries_; }
  std::int32_t Selected() const { return selected_; }
  const TaxFormsPeriod& Period() const { return period_; }
  std::int32_t StateChoice() const { return state_; }
  void ChooseGovernment(std::int32_t government);
  void ChooseState(std::int32_t state);
  void ChoosePeriod(std::int32_t choice);
  void ChooseQuarter(std::int32_t quarter);
  void ChooseMonth(std::int32_t month);
  void SelectForm(std::int32_t row);
  // Print: the W-2 form opens the W-2 set-up, any other form is exported
  // and the viewer started with it. True when the viewer was started.
  bool Print();
  // The viewer alone; true when started.
  bool StartViewer();
  // Writes the settings file and starts the viewer; false (with its
  // message) when a setting was not written or the viewer did not start.
  bool LaunchViewer(std::int32_t mode);

 protected:
  bool IsLineFilled(std::int32_t row) const override;
  std::int32_t CellJustification(std::int32_t) const override { return 0; }

 private:
  void LoadFormsList();
  void ShowChoices();
  bool CheckEmployerId(bool edit);
  bool ExportAndLaunch();
  bool IsEnabled(std::int32_t field) const;
  std::string government_;
  std::vector<TaxFormEntry> entries_;
  std::int32_t governmentChoice_ = kTaxFormsFederal;
  std::int32_t state_ = 0;
  std::int32_t selected_ = 0;
  std::string employerId_;
  std::string exportPath_;
  TaxFormsPeriod period_;
};

void RegisterTaxFormsWindow();
