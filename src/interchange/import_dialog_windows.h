// The windows of the import and export dialogs: the options dialog (kinds
// 93 import and 94 export) and the field-matching window (kinds 95 import
// and 96 export). They edit ImportSettings, ExportFilters and
// ImportFieldOrder through import_dialogs.h and hand an import to the run
// (kind 97).
//
// The options dialog shows one pop-up field per option the kind offers
// (35 identification, 36 delimiter, 37 first record, 38 duplicates, 39
// journal or status, 62 journal sub-option) and, for exports, the letter
// and text filters (41 to 43); its labels carry the ids of their fields.
// The matching window shows the file's columns (rows 101 on) and the
// kind's fields (rows 201 on, each with its marker, name and matched
// column), a page at a time, with buttons that page each list.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

class ImportOptionsWindow : public WindowController {
 public:
  explicit ImportOptionsWindow(bool isExport);
  std::int32_t OnOpen() override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  // Chooses item (from 1) of a pop-up field as its pop-up would.
  void ChooseOption(std::int32_t fieldId, std::int32_t item);
  // The OK button: true when the dialog went on to the matching window.
  bool Confirm();

 private:
  void Arrange();
  void LeaveHiddenFieldEdit();
  bool isExport_;
};

class FieldMatchingWindow : public WindowController {
 public:
  explicit FieldMatchingWindow(bool isExport);
  std::int32_t OnOpen() override;
  std::int32_t OnClose() override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t FirstColumnRow() const { return firstColumn_; }
  std::int32_t FirstFieldRow() const { return firstField_; }

 private:
  void Redraw();
  void Page(std::int32_t* first, std::int32_t count, std::int32_t step);
  bool isExport_;
  bool confirmed_ = false;
  std::int32_t firstColumn_ = 1;
  std::int32_t firstField_ = 1;
};

// The window's ids.
constexpr std::int32_t kMatchingColumnRows = 101;
constexpr std::int32_t kMatchingFieldRows = 201;
constexpr std::int32_t kMatchingVisibleRows = 12;
constexpr std::int32_t kMatchAllButton = 9502;
constexpr std::int32_t kClearMatchesButton = 9503;
constexpr std::int32_t kColumnsUpButton = 9504;
constexpr std::int32_t kColumnsDownButton = 9505;
constexpr std::int32_t kFieldsUpButton = 9506;
constexpr std::int32_t kFieldsDownButton = 9507;

// Registers the open procedures of kinds 93 to 96; each makes its kind's
// controller, which takes the rest of the window's events.
void RegisterImportDialogClasses();
