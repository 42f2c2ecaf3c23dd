// The payroll-category lookup field; see payroll_category_field.h.
#include "objects/payroll_category_field.h"

#include <strings.h>

#include "core/failure.h"
#include "objects/lookup_fields.h"
#include "objects/payroll_categories.h"
#include "objects/record_lookup.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kNameLength = payroll_category::kNameLength - 1;
constexpr std::int32_t kLookupEdit = 1;
constexpr std::int32_t kNoPrompt = -1;

struct ListPrompt {
  std::int16_t list;
  std::int32_t prompt;
};
constexpr ListPrompt kPrompts[] = {{52, 58},   {76, 26},   {87, 28},   {137, 56},
                                   {291, 113}, {298, 115}, {299, 116}, {327, 125}};
constexpr std::int32_t kOtherListPrompt = 25;

bool EndedByMovingKey() { return CommitCause == 11 || CommitCause == 12 || CommitCause == 13 || CommitCause == 15; }

void SetPrompt(std::int32_t prompt) {
  if (AppWindowSlot* slot = CurrentSlot()) {
    slot->promptIndex = prompt;
    slot->lookupListKind = prompt;
  }
}

// The prompt of string list 517, also the lookup kind, of the record list.
std::int32_t PromptOf(std::int16_t list) {
  for (const ListPrompt& p : kPrompts) {
    if (p.list == list) return p.prompt;
  }
  return kOtherListPrompt;
}

}  // namespace

void EditPayrollCategoryField(bool begin, std::int32_t current, std::int16_t list, std::int32_t* out) {
  const sys::CString name = PayrollCategory_GetName(current);
  if (begin) {
    AllowTextKeys(kNameLength);
    if (AppWindowSlot* slot = CurrentSlot()) slot->editKind = kLookupEdit;
    EditString = name;
    SetPrompt(PromptOf(list));
    return;
  }
  TrimLookupEdit();
  if (EditString.IsEmpty() && !EndedByMovingKey()) {
    *out = 0;
    SetPrompt(kNoPrompt);
    return;
  }
  *out = current;
  if (!EditString.IsEmpty() && strcasecmp(EditString.c_str(), name.c_str()) == 0) return;
  std::int32_t id = 0;
  std::int32_t count = 0;
  bool exact = false;
  LookupRecordByText(false, EditString.c_str(), list, &id, &count, &exact);
  if (count == 1) {
    *out = id;
    SetPrompt(kNoPrompt);
    return;
  }
  ShowLookupListInstead();
}
