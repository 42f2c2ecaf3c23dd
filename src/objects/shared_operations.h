// Small operations the business objects share: the due-date offset of
// payment terms, week boundaries, the session-entries flag, the id
// substitution table the report and form code fills, a memory block from a
// text, and the callbacks that always answer 1 or 0.
#pragma once

#include <cstdint>
#include <vector>

#include "core/dates.h"

// Turns the days value of payment terms into the number of days from the
// date to the due date. Kinds 0 to 2 and unknown kinds leave it alone; kind 3
// is a day of the month (0 the 1st), kind 4 days after the end of the month,
// kind 5 a day of the next month.
void AdjustDateForSchedule(DayNumber date, std::int16_t termsKind, std::int32_t* days);

// The latest day on or before the date on the first weekday (0 Monday to 6
// Sunday); the week's end is six days after the given date.
DayNumber GetWeekStart(DayNumber date, std::int32_t firstWeekday);
DayNumber GetWeekEnd(DayNumber date);
// The company's first day of the week (0 Monday to 6 Sunday); 0 without a
// company record.
std::int32_t GetFirstWeekday();

// A new block holding the text and its terminator; null for an empty text.
void* NewHandleFromText(const char* text);

bool GetEntriesRecordedFlag();
void ClearEntriesRecordedFlag();
void SetEntriesRecordedFlag();

struct IdSubstitution {
  std::int32_t keyId;
  std::int32_t valueId;
  std::int32_t third;
  std::int32_t used[8];
};
extern std::vector<IdSubstitution> IdSubstitutionTable;

// The value id of the first entry with the key whose column is still unused,
// marking it used; the key itself when none is left.
std::int32_t TakeSubstituteId(std::int32_t keyId, std::int32_t column);

// The record of type 6 keyed (127, record, current fiscal year + offset - 1)
// on index 2; 0 when there is none.
std::int32_t FindYearRecord127(std::int32_t record, std::int32_t yearOffset);

// True for a source kind other than 0 and 98; kinds 113 and 232 only while
// payroll is available.
bool SourceKindIsNot98_113_232(std::int16_t sourceKind);

std::int32_t ReturnOne();
std::int32_t ReturnZero();
