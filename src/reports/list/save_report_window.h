// The save report window (kind 136) that Save Report in the preview opens:
// the file name the report is saved under (field 1, one line of the
// characters a file name may hold) and its description (field 2, several
// lines). It opens with the name and description of the saved report the
// context came from, else with the catalogue report's name made fit for a
// file and its catalogue description. Save writes the report into the
// custom report folder, asking first before it replaces a saved report of
// that name; Cancel closes without saving.
#pragma once

#include <cstdint>
#include <string>

#include "windows/window_controller.h"

constexpr std::int32_t kSaveReportKind = 136;
constexpr std::int32_t kSaveNameField = 1;
constexpr std::int32_t kSaveDescriptionField = 2;
constexpr std::int32_t kSaveCancelButton = 0x4000;

class SaveReportWindow : public WindowController {
 public:
  SaveReportWindow();
  // Opens on the catalogue report of the index.
  std::int32_t OnOpenWithRecord(std::int32_t catalogIndex, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  const std::string& Name() const { return name_; }
  const std::string& Description() const { return description_; }

 private:
  void Save();

  std::int32_t catalogIndex_ = -1;
  std::string name_;
  std::string description_;
};

// Opens the window (once the events are handled) on the catalogue report.
void OpenSaveReportWindow(std::int32_t catalogIndex);
void RegisterSaveReportWindow();
