// The identifiers window (kind 44): the company's descriptions of the 26
// card identifiers, each beside its letter and stored as soon as it is
// left; OK closes the window. Card File > Identifiers opens it.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kIdentifierDescriptionsKind = 44;
constexpr std::int32_t kFirstDescriptionField = 1;
constexpr std::int32_t kFirstLetterField = 27;

class IdentifierDescriptionsWindow : public WindowController {
 public:
  IdentifierDescriptionsWindow();
  // Opens on description n (1 to 26), or on the first.
  std::int32_t OnOpenWithRecord(std::int32_t n, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  // The descriptions belong to the company information record.
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  sys::CString FieldText(std::int32_t fieldId) override;
};
