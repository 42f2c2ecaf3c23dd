// The employment classification windows: the list of every classification
// (kind 207, record list 284 by name; Open or a double click shows one in
// kind 209, New makes one there) and the window of one classification
// (kind 209), whose name is typed into field 1: typed for no classification
// it makes one. The Edit menu's delete item deletes the selected or shown
// classification once every employee card naming it has been asked about;
// Print prints the employment classification list report (report 169).
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"
#include "windows/window_controller.h"

constexpr std::int32_t kClassificationsListKind = 207;
constexpr std::int32_t kClassificationWindowKind = 209;
constexpr std::int32_t kClassificationNameField = 1;
constexpr std::int32_t kClassificationListReport = 169;
constexpr std::int32_t kClassificationListReportGroup = 1;

class ClassificationsListWindow : public ListWindowController {
 public:
  ClassificationsListWindow();
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  // The employment classification list report of every classification.
  std::int32_t OnPrint() override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
};

class ClassificationWindow : public WindowController {
 public:
  ClassificationWindow();
  std::int32_t OnOpenWithRecord(std::int32_t classification, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  sys::CString FieldText(std::int32_t fieldId) override;

  std::int32_t Shown() const { return shown_; }

 private:
  std::int32_t shown_ = 0;
};

void RegisterEmploymentClassificationWindows();
