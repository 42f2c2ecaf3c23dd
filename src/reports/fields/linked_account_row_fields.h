// The rows of the linked-accounts report: rows 1 to 25 stand for the local
// currency's linked accounts 0 to 23 (row 25 repeats account 3 at the end of
// the payroll group), with the account, its name, the role's caption, the
// account's description and the group the row starts or belongs to.
#pragma once

#include <cstdint>

// The linked account of the row; 0 for rows outside 1 to 25 and roles
// without an account.
std::int32_t LinkedAccountOfRow(std::int32_t row);
// The group code of the row: 1, 8, 15 or 23; 0 outside 1 to 25.
std::int32_t LinkedAccountGroupOfRow(std::int32_t row);

void LinkedRowAccountField(std::int32_t row, char* out);         // 27189
void LinkedRowAccountNameField(std::int32_t row, char* out);     // 27191
void LinkedRowCaptionField(std::int32_t row, char* out);         // 27193
void LinkedRowDescriptionField(std::int32_t row, char* out);     // 27196
void LinkedRowGroupField(std::int32_t row, char* out);           // 27197
void LinkedAccountGroupTitleField(std::int32_t group, char* out);  // 27198
