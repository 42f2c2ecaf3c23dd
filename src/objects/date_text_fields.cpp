// Date and text field procedures.
#include "objects/date_text_fields.h"

#include <cstdio>
#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "core/small_utils.h"
#include "objects/fiscal_periods.h"
#include "objects/lookup_fields.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_lookup.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "windows/field_validation.h"
#include "windows/window_table.h"

namespace {

// Field procedures that move dates, texts and payroll categories between a window's edit field and
// the caller's variables. A nonzero mode sets up the key filter and fills EditString; mode 0
// commits, taking the date from ParsedDayNumber and ParsedDateMarker or the text from EditString.
// Refusals travel through ProgramFailureFlag, which the validated commits test before storing.
// Fields backed by a list also set the current slot's list kind on display and clear it once the
// commit has settled on a value.
constexpr std::int32_t kDateEditLength = 11;
constexpr std::int16_t kMessageList = 20071;
constexpr std::int16_t kRequiredItem = 13;
constexpr std::int16_t kRequiredShortItem = 48;
constexpr std::int32_t kRequiredLength = 8;
constexpr std::int16_t kDateSeparatorList = 5203;
constexpr std::int16_t kDateSeparatorItem = 13;
constexpr std::int16_t kDateList = 280;
constexpr std::int32_t kDateListKind = 111;
constexpr std::int32_t kNoLookupList = -1;
constexpr std::int32_t kCategoryNameLength = 31;

// The commit causes under which an emptied list date goes on to the lookup instead of being stored
// as 0.
bool IsKeyCommit() { return CommitCause == 11 || CommitCause == 12 || CommitCause == 13 || CommitCause == 15; }

void SetLookupListKind(std::int32_t kind) {
  if (AppWindowSlot* slot = CurrentSlot()) slot->lookupListKind = kind;
}

// After a failure the list kind stays set, so the field keeps its list.
void FinishLookup() {
  if (ProgramFailureFlag == 0) SetLookupListKind(kNoLookupList);
}

// The one member of the list the text names, or 0 after opening the list.
std::int32_t LookUpOrShowList(const char* text, std::int16_t list) {
  std::int32_t found = 0;
  // Only a count of exactly 1 is accepted. No match, several matches or a count left at -1 all
  // open the list.
  std::int32_t count = -1;
  bool exactMatch = false;
  LookupRecordByText(false, text, list, &found, &count, &exactMatch);
  if (count == 1) return found;
  ShowLookupListInstead();
  return 0;
}

// Lists without a case get -1, the same value that marks a slot as having no lookup list.
std::int32_t CategoryListKind(std::int16_t list) {
  switch (list) {
    case 53: return 89;
    case 76: return 26;
    case 56: return 90;
    case 77: return 91;
    default: return kNoLookupList;
  }
}

// Without a current slot the text counts as unchanged.
bool EditTextChanged() {
  const AppWindowSlot* slot = CurrentSlot();
  return slot != nullptr && (slot->windowFlags & kWindowEditTextChanged) != 0;
}

// Strips spaces only, not tabs. "  ab " has first 2 and last 3, giving "ab"; a text of spaces
// alone becomes empty.
sys::CString Trimmed(const sys::CString& text) {
  std::string s = text.c_str();
  std::size_t first = s.find_first_not_of(' ');
  std::size_t last = s.find_last_not_of(' ');
  return first == std::string::npos ? "" : s.substr(first, last - first + 1).c_str();
}

// Takes the trimmed edit text, refusing an empty one with the message.
void TakeRequiredText(sys::CString* text, std::int16_t message) {
  sys::CString typed = Trimmed(EditString);
  if (typed.IsEmpty()) {
    AlertFromStringList(kMessageList, message);
    // The caller's text keeps its old value when the entry is refused.
    ProgramFailureFlag = 1;
    return;
  }
  *text = typed;
}

void HandleValidated(std::int32_t mode, DayNumber* date, std::int32_t* yearEnd, std::int16_t n, bool payroll) {
  if (mode != 0) {
    DateField_Display(*date, *yearEnd, 0);
    return;
  }
  // An unchanged day and marker skip the checks, so leaving the field untouched cannot raise a
  // refusal over a date already stored.
  if (ParsedDayNumber == *date && ParsedDateMarker == *yearEnd) return;
  if (payroll) CheckDateInPayrollYear(ParsedDayNumber);
  // Each step runs only while the flag is clear, so the first failure is the one reported, and the
  // date is stored only after all have passed.
  if (ProgramFailureFlag == 0) ValidateTransactionDate(ParsedDayNumber, ParsedDateMarker != 0, n);
  if (ProgramFailureFlag == 0) WarnIfDateAfterToday(ParsedDayNumber);
  if (ProgramFailureFlag != 0) return;
  *date = ParsedDayNumber;
  *yearEnd = ParsedDateMarker;
}

}  // namespace

// Day 0 shows as an empty field; a nonzero variant selects the input kind kInputDateOrEmpty.
void DateField_Display(DayNumber date, std::int32_t yearEnd, std::int32_t variant) {
  AllowTextKeys(kDateEditLength);
  if (AppWindowSlot* slot = CurrentSlot()) slot->editInputKind = variant != 0 ? kInputDateOrEmpty : kInputDate;
  EditString = date != 0 ? FormatDate(date, yearEnd) : sys::CString();
}

void WarnedDateField_Handle(std::int32_t mode, DayNumber* date, std::int32_t* yearEnd) {
  if (mode != 0) {
    DateField_Display(*date, *yearEnd, 1);
    return;
  }
  // The parsed values are taken only after an edit; otherwise both the date and its marker stay as
  // they were.
  if (!EditTextChanged()) return;
  *date = ParsedDayNumber;
  *yearEnd = ParsedDateMarker;
}

void WarnedDateField_HandleChecked(std::int32_t mode, DayNumber* date, std::int32_t* yearEnd) {
  if (mode != 0) {
    DateField_Display(*date, *yearEnd, 0);
    return;
  }
  // The warning is limited to a changed day, while the day and marker are stored in either case.
  if (ParsedDayNumber != *date) WarnIfDateAfterToday(ParsedDayNumber);
  *date = ParsedDayNumber;
  *yearEnd = ParsedDateMarker;
}

// For dates without a year-end marker: it is shown, validated and stored as 0, even when the day
// is unchanged.
void DateField_HandleChecked(std::int32_t mode, DayNumber* date, std::int32_t* yearEnd, std::int16_t n) {
  if (mode != 0) {
    DateField_Display(*date, 0, 0);
    return;
  }
  if (ParsedDayNumber != *date) {
    ValidateTransactionDate(ParsedDayNumber, false, n);
    if (ProgramFailureFlag == 0) WarnIfDateAfterToday(ParsedDayNumber);
  }
  // Tested outside the block above, so a flag that was already set also blocks an unchanged day.
  if (ProgramFailureFlag != 0) return;
  *date = ParsedDayNumber;
  *yearEnd = 0;
}

void DateField_HandleValidated(std::int32_t mode, DayNumber* date, std::int32_t* yearEnd, std::int16_t n) {
  HandleValidated(mode, date, yearEnd, n, false);
}

// Shares the validated path, with the payroll-year check run ahead of the transaction check.
void PayrollDateField_Handle(std::int32_t mode, DayNumber* date, std::int32_t* yearEnd, std::int16_t n) {
  HandleValidated(mode, date, yearEnd, n, true);
}

// Builds the text used to look a day up in the date list: year first and zero-padded, so 5 March
// 2024 with "-" as separator gives 2024-03-05.
sys::CString FormatDateKey(DayNumber day) {
  DateRec rec{};
  DayNumberToDateRec(day, &rec);
  const std::string separator = GetIndString(kDateSeparatorList, kDateSeparatorItem).c_str();
  char text[64];
  std::snprintf(text, sizeof text, "%04d%s%02d%s%02d", rec.year, separator.c_str(), rec.month, separator.c_str(), rec.day);
  return text;
}

// Shape 1 is a single line limited to length; other shapes go to the multiline filter and length
// is ignored. The commit stores the text untrimmed.
void TextField_Handle(std::int32_t mode, sys::CString* text, std::int32_t shape, std::int32_t length) {
  if (mode == 0) {
    *text = EditString;
    return;
  }
  if (shape == 1) {
    AllowTextKeys(length);
  } else {
    AllowMultilineTextKeys(shape);
  }
  EditString = *text;
}

void RequiredTextField_Handle(std::int32_t mode, sys::CString* text) {
  if (mode != 0) {
    AllowTextKeys(kRequiredLength);
    EditString = *text;
    return;
  }
  TakeRequiredText(text, kRequiredItem);
}

// Differs from RequiredTextField_Handle only in the message shown for an empty text.
void RequiredShortTextField_Handle(std::int32_t mode, sys::CString* text) {
  if (mode != 0) {
    AllowTextKeys(kRequiredLength);
    EditString = *text;
    return;
  }
  TakeRequiredText(text, kRequiredShortItem);
}

// The number stays text: it is trimmed but not converted, and an empty one is accepted.
void NumberTextField_Handle(std::int32_t mode, sys::CString* text) {
  if (mode != 0) {
    AllowNumberTextKeys();
    EditString = *text;
    return;
  }
  *text = Trimmed(EditString);
}

void NumberTextField_HandleEx(std::int32_t mode, std::int32_t, sys::CString* text) { NumberTextField_Handle(mode, text); }

void CodeTextField_Handle(std::int32_t mode, sys::CString* text) {
  if (mode != 0) {
    AllowCodeTextKeys();
    EditString = *text;
    return;
  }
  *text = Trimmed(EditString);
}

void ListDateField_Handle(std::int32_t mode, DayNumber date, DayNumber* out) {
  if (mode != 0) {
    DateField_Display(date, 0, 1);
    SetLookupListKind(kDateListKind);
    return;
  }
  // An emptied date is stored as 0 here, before the lookup below could open the list for it.
  if (ParsedDayNumber == 0 && !IsKeyCommit()) {
    *out = 0;
    FinishLookup();
    return;
  }
  *out = date;
  // A lookup needs a missing or edited date and a typed day that is 0 or different. With date 100,
  // retyping day 100 keeps it without a lookup.
  if ((date == 0 || EditTextChanged()) && (ParsedDayNumber == 0 || ParsedDayNumber != date)) {
    const std::int32_t line = LookUpOrShowList(FormatDateKey(ParsedDayNumber), kDateList);
    // Returning without FinishLookup leaves the list kind set for the list just opened; the output
    // holds the old date meanwhile.
    if (line == 0) return;
    *out = DateListEntry_GetDate(line);
  }
  // Puts the stored day back into the shared parse result when the text was not edited.
  if (date != 0 && !EditTextChanged()) ParsedDayNumber = date;
  FinishLookup();
}

void PayrollCategoryField_Handle(std::int32_t mode, std::int32_t current, std::int16_t list, std::int32_t* out) {
  const sys::CString name = PayrollCategory_GetName(current);
  if (mode != 0) {
    AllowTextKeys(kCategoryNameLength);
    EditString = name;
    SetLookupListKind(CategoryListKind(list));
    return;
  }
  EditString = Trimmed(EditString);
  *out = current;
  // An untouched name is put back as stored. Otherwise a name with a trailing space, trimmed
  // above, would differ from itself and start a lookup.
  if (!EditString.IsEmpty() && !name.IsEmpty() && !EditTextChanged()) {
    EditString = name;
  } else if (!StringsEqual(EditString, name, false)) {
    const std::int32_t found = LookUpOrShowList(EditString, list);
    // The list is open now, so its kind stays set and the output remains the current category.
    if (found == 0) return;
    *out = found;
  }
  FinishLookup();
}
