// What the payroll category detail windows share: one row per member kind
// (its tab of the category list, type code, texts, record lists and
// sub-windows) and the edits every member makes the same way, each in its
// own update that is ended on every path: the name (a rename refuses a name
// another category of the type already has), the basis and limit percents
// (at most 1000), the basis and limit codes, and the delete with its
// refusals. A refusal shows the member's alert, sets the failure flag and
// writes nothing.
#pragma once

#include <cstdint>
#include <span>

#include "sys/cstring.h"

struct PayrollCategoryMember {
  std::int32_t kind;
  std::int32_t tab;           // the category list's tab
  std::int16_t typeCode;
  std::int16_t texts;         // the member's string list
  std::int16_t areaItem;      // item of list 620 naming the area in the audit log
  std::int16_t defaultName;   // item of texts: a new category's name
  std::span<const std::int16_t> lists;  // told of a create, rename or delete
  std::int32_t subKinds[2];   // opened by buttons 2 and 3
  bool guardsUseCount;        // a category used as a basis is not deleted
  // Items of texts for the refusals.
  std::int16_t nameEmpty;
  std::int16_t nameInUse;
  std::int16_t percentTooLarge;
  std::int16_t changeInPayRun;
  std::int16_t deleteInPayRun;
  std::int16_t deleteUsedAsBasis;
  std::int16_t deleteHistory;
  std::int16_t deleteJournalLines;
  std::int16_t deletePayLines;
  std::int16_t deleteMenuText;
};

// Shows the member's alert of the item and sets the failure flag; false.
bool PayrollCategoryFrame_Refuse(const PayrollCategoryMember& member, std::int16_t item);

// Whether a journal line (or a pay line) names the category.
bool JournalLinesNameCategory(std::int32_t category);
bool PayLinesNameCategory(std::int32_t category);

// The member of a window kind; null for any other kind.
const PayrollCategoryMember* FindPayrollCategoryMember(std::int32_t kind);

constexpr double kLargestCategoryPercent = 1000.0;

// Another category of the type that already has the name (0 for none).
std::int32_t FindPayrollCategoryNamed(std::int16_t typeCode, const char* name, std::int32_t except);

// Names the category; the text is trimmed. Refused when empty or when
// another category of the member's type has the name. Unchanged names
// write nothing.
bool PayrollCategoryFrame_Rename(const PayrollCategoryMember& member, std::int32_t category, const char* name);

// Stores the basis (or with limit the limit) percent; refused above 1000
// and while the open pay run uses the category. *impliedRadio is the radio
// the stored value selects (21 or 24), 0 for a zero value or no change.
bool PayrollCategoryFrame_StorePercent(const PayrollCategoryMember& member, std::int32_t category, bool limit,
                                       double percent, std::int32_t* impliedRadio);

// Stores the basis (or with limit the limit) amount per period; refused
// while the open pay run uses the category. *impliedRadio is 22 or 25 for a
// stored non-zero amount, else 0.
bool PayrollCategoryFrame_StoreAmount(const PayrollCategoryMember& member, std::int32_t category, bool limit,
                                      double amount, std::int32_t* impliedRadio);
double PayrollCategoryFrame_Value(std::int32_t category, bool limit, bool amount);

// The period of the basis (or with limit the limit) amount: 0 per pay
// period, 1 per month, 2 per year, and for a basis 3 per hour. Stored in
// its own update; refused while the open pay run uses the category; the
// same period writes nothing.
std::int16_t PayrollCategoryFrame_Period(std::int32_t category, bool limit);
bool PayrollCategoryFrame_SetPeriod(const PayrollCategoryMember& member, std::int32_t category, bool limit,
                                    std::int16_t period);

// Makes a category of the member's type with the name and the member's
// initial values; 0 when the member makes none here. Inside an update.
std::int32_t PayrollCategoryFrame_Create(const PayrollCategoryMember& member, const char* name);

// Whether a basis may leave (or come back to) the amount entered on each
// paycheck: asked only while an employee has the category both ways, going
// on only on the question's first button.
bool ConfirmBasisLeavesUserEntered(std::int32_t category);
bool ConfirmBasisToUserEntered(std::int32_t category);

// The basis code (flag bits 6-7) or the limit code (bits 8-9): 0 entered or
// none, 1 percent of a category, 2 an amount per period. Refused while the
// open pay run uses the category; the same code writes nothing. For a
// deduction, accrual or contribution a basis leaving or coming back to code
// 0 asks first and, declined, writes nothing.
std::uint32_t PayrollCategoryFrame_Code(std::int32_t category, bool limit);
bool PayrollCategoryFrame_SetCode(const PayrollCategoryMember& member, std::int32_t category, bool limit,
                                  std::uint32_t code);

// Deletes the category with its links; 0 when it went, else the category
// stays, nothing written, and its id is returned. Refused, first match
// wins: in the open pay run; where the member guards it, used as another
// category's basis or limit; named by payroll history, a journal line or a
// pay line.
std::int32_t PayrollCategoryFrame_Delete(const PayrollCategoryMember& member, std::int32_t category);
