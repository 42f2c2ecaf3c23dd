// The company-wide W-2 set-up: the default box 12 codes and box 14 labels
// of the employer's W-2 set-up record (record type 23, kind 43, named by the
// company record), passed on to the employees still holding the old default,
// and the payroll categories summed into W-2 boxes 10 to 18, kept on both
// sides: the box's list of kind 78 + box under the set-up record and the
// category's own list of kind 70 holding box + 1.
#pragma once

#include <cstdint>
#include <string>

namespace w2_setup {
constexpr std::int16_t kKind = 43;
constexpr int kDefaultCodes = 28;  // four codes of three bytes (boxes 12a to 12d)
constexpr int kCodeWidth = 3;
constexpr int kDefaultLabels = 40;  // three labels of twelve bytes (box 14 lines 1 to 3)
constexpr int kLabelWidth = 12;
constexpr int kEmployerText = 76;
constexpr int kSize = 96;
constexpr std::int32_t kFieldWhole = 12075;
constexpr std::int32_t kFieldFirstCode = 12092;  // codes 12092-12095, labels 12096-12098
constexpr std::int16_t kBoxListBase = 78;
constexpr std::int16_t kCategoryBoxes = 70;
constexpr std::int32_t kBoxes = 9;
constexpr std::int32_t kFieldEmployerText = 12099;
constexpr int kEmployerTextWidth = 20;  // 10, 11, 12a-12d, 14 lines 1-3
}  // namespace w2_setup

// True for an empty text, one character, "AA" or "BB" (case counting);
// otherwise the refusal is shown, the error flag set and false returned.
bool W2_CheckBox12Code(const std::string& text);
// The set-up record's id, made and named in the company record when
// missing; 0 with the error flag set when the file cannot be updated.
std::int32_t W2Setup_Id();
// The default of a box's code or label: slot 0 to 3 the codes of boxes 12a
// to 12d, 4 to 6 the labels of box 14; empty for another slot.
std::string W2Setup_Default(std::int32_t slot);
// Stores a changed default and gives it to every employee whose W-2 record
// holds exactly the old one. A code refused by W2_CheckBox12Code, a failing
// update or an unchanged text store nothing; false when nothing was stored.
bool W2Setup_StoreDefault(std::int32_t slot, const std::string& text);
// The set-up record's text of up to 19 characters (the establishment
// number), and its store inside an own update; false when unchanged or the
// file cannot be updated.
std::string W2Setup_EmployerText();
bool W2Setup_StoreEmployerText(const std::string& text);
// String n (1 to 10) of the W-3 record's texts: 1 to 8 the contact and
// employer texts, 9 the W-3 state code, 10 the employer's state ID.
std::string W3_Text(std::int32_t n);
// Stores string n inside its own update, keeping the text record's id in the
// W-3 record; false when unchanged, n is outside 1 to 10 or the file cannot
// be updated.
bool W3_StoreText(std::int32_t n, const std::string& text);
// The employee's W-2 record, made when the card names none with the set-up's
// default codes and labels inside its own update; 0 for a card that is no
// employee or a file that cannot be updated.
std::int32_t Employee_EnsureW2Record(std::int32_t employee);
// Stores the employee's box 12 code (n 12 to 15) or box 14 label (16 to
// 18) inside its own update; a code W2_CheckBox12Code refuses, an unchanged
// text or a missing W-2 record store nothing and give false.
bool EmployeeW2_StoreText(std::int32_t employee, std::int32_t n, const std::string& text);
// Whether the category is summed into box list n (0 to 8).
bool W2Setup_BoxHasCategory(std::int32_t box, std::int32_t category);
// Adds the category to box list n, or removes it, on both sides.
void W2Setup_SetBoxCategory(std::int32_t box, std::int32_t category, bool add);
// Before a category goes: it leaves every box list its list 70 names, and
// that list is emptied. Inside the caller's update.
void W2Setup_RemoveCategoryFromBoxes(std::int32_t category);
