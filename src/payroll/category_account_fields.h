// The account fields of the payroll category windows: per window kind, the
// accounts it edits (the payable account, for expenses and contributions
// paid by the employer the expense account, and a wage's own expense
// account), each typed as
// its number into one field with its name beside it, or with accounts shown
// by name as its name into another, each form with its lookup arrow. The
// payable account of a contribution that recorded transactions name is
// changed only when the user agrees.
#pragma once

#include <cstdint>
#include <span>

struct CategoryAccountField {
  std::int32_t numberField;   // typed by number
  std::int32_t nameField;     // typed by name
  std::int32_t besideField;   // the name beside the number
  std::int32_t numberArrow;   // the lookup arrows of the two forms
  std::int32_t nameArrow;
  bool expenseAccount;        // the second account; else the payable one
  std::int16_t classification;  // expected; an expense takes 4 or 5
  std::int16_t labelItem;     // item of the window's texts naming it
  bool confirmsChange;        // asks before leaving recorded transactions
};

// The account fields of the window kind; none for a kind without any.
std::span<const CategoryAccountField> CategoryAccountFields(std::int32_t kind);
// The row whose number, name, name-beside or arrow field this is; null for
// any other field.
const CategoryAccountField* FindCategoryAccountField(std::int32_t kind, std::int32_t fieldId);

std::int32_t CategoryAccountFieldAccount(std::int32_t category, const CategoryAccountField& row);

// Whether the account may replace the stored one: without journal lines
// naming the category, yes; with them, never when not asking, else when the
// user answers the question with its first button.
bool ConfirmAccountChange(std::int32_t category, bool ask);

// Stores the account in its own update when it differs from the stored one
// and, for a row that confirms, ConfirmAccountChange asking agrees; false
// when refused (the failure flag then set) or the update failed.
bool StoreCategoryAccountField(std::int32_t category, const CategoryAccountField& row, std::int32_t account);
