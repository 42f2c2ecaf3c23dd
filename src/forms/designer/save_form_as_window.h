// Save Form As (kind 147), opened by the form designer for the layout it
// holds: the file name (field 1, one line of the characters a layout file
// name may hold) and the form name kept inside the file (field 2). Save
// writes the layout into the forms folder, makes it the user's custom
// layout of the form type and asks the designer to load it; Cancel goes
// back to the designer.
#pragma once

#include <cstdint>

#include "forms/designer/save_form_as.h"
#include "windows/window_controller.h"

constexpr std::int32_t kSaveFormAsKind = 147;
constexpr std::int32_t kSaveFormFileField = 1;
constexpr std::int32_t kSaveFormNameField = 2;
constexpr std::int32_t kSaveFormSaveButton = 1;
constexpr std::int32_t kSaveFormCancelButton = 2;

class SaveFormAsWindow : public WindowController {
 public:
  SaveFormAsWindow();
  std::int32_t OnOpen() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  const SaveFormAsNames& Names() const { return names_; }
  // Saves under the names; false, the window left open on the file name,
  // when the layout was not written.
  bool Save();

 private:
  SaveFormAsNames names_;
};

// Opens Save Form As on a copy of the layout of the form type that the
// designer holds, from its catalogue entry.
void OpenSaveFormAs(std::int32_t formType, const FormLayout& layout, const FormLayoutEntry& entry);
void RegisterSaveFormAsWindow();
