// Linked-accounts report rows (linked_account_row_fields.h).
#include "reports/fields/linked_account_row_fields.h"

#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "reports/fields/record_image.h"

namespace {

constexpr std::int16_t kCaptions = 2010;
constexpr std::int32_t kLastRow = 25;
constexpr std::int32_t kRepeatedRole = 3;
constexpr std::int16_t kDescriptionString = 8;

// The role of the row; -1 outside the report's rows.
std::int32_t RoleOfRow(std::int32_t row) {
  if (row < 1 || row > kLastRow) return -1;
  return row == kLastRow ? kRepeatedRole : row - 1;
}

bool AccountFound(std::int32_t id) { return id > 0 && GetKey(kRecordTypeAccount, id) != 0; }

std::int32_t CaptionItem(std::int32_t role) {
  if (role <= 5) return role + 2;
  if (role <= 11) return role + 3;
  if (role <= 18) return role + 4;
  return role == 19 ? 28 : role + 4;
}

}  // namespace

std::int32_t LinkedAccountOfRow(std::int32_t row) {
  const std::int32_t role = RoleOfRow(row);
  if (role < 0) return 0;
  return LinkedAccounts_Get(LinkedAccounts_Construct(0), role);
}

std::int32_t LinkedAccountGroupOfRow(std::int32_t row) {
  if (row < 1 || row > kLastRow) return 0;
  if (row <= 6) return 1;
  if (row <= 12) return 8;
  return row <= 19 ? 15 : 23;
}

void LinkedRowAccountField(std::int32_t row, char* out) { WriteLongValue(LinkedAccountOfRow(row), out); }

void LinkedRowAccountNameField(std::int32_t row, char* out) {
  const std::int32_t account = LinkedAccountOfRow(row);
  if (AccountFound(account)) WriteTextValue(Account_GetName(account), out);
}

void LinkedRowCaptionField(std::int32_t row, char* out) {
  if (!AccountFound(LinkedAccountOfRow(row))) return;
  sys::CString caption = GetIndString(kCaptions, CaptionItem(RoleOfRow(row)));
  ReplaceFirst(caption, ':', ' ');
  TrimString(caption, false);
  WriteTextValue(caption, out);
}

void LinkedRowDescriptionField(std::int32_t row, char* out) {
  const std::int32_t text = RecordImage(kRecordTypeAccount, LinkedAccountOfRow(row)).IdAt(account::kTextRecord);
  if (text == 0) return;
  sys::CString description = LineBreaksToSpaces(GetType2Text(kDescriptionString, text));
  TrimString(description, false);
  WriteTextValue(description, out);
}

void LinkedRowGroupField(std::int32_t row, char* out) { WriteLongValue(LinkedAccountGroupOfRow(row), out); }

void LinkedAccountGroupTitleField(std::int32_t group, char* out) {
  if (group == 1 || group == 8 || group == 15 || group == 23) WriteTextValue(GetIndString(kCaptions, group), out);
}
