// List 44: the records a batch of printed or e-mailed forms is made from,
// chosen by the forms filter (the printed-forms window sets it). Sale and
// purchase forms (form kinds 1 and 2) walk the documents of the side by
// status; the other form kinds come with the forms of their records and
// build empty until then, as does a form kind above 12.
#pragma once

#include <cstdint>
#include <string>

#include "core/dates.h"

constexpr std::int16_t kFormsRecordsList = 44;
constexpr std::int32_t kFormsOutputPrint = 12;
constexpr std::int32_t kFormsOutputMail = 13;

struct FormsFilter {
  std::int32_t formKind = -1;
  std::int32_t outputMode = kFormsOutputPrint;
  // The option word: bit fields choosing the document layout by side and
  // output mode (sales: bits 0-3 printed, 20-21 e-mailed; purchases: bits
  // 4-5 printed, 22-23 e-mailed).
  std::uint32_t options = 0;
  std::int32_t salesStatusChoice = 0;
  std::int32_t purchasesStatusChoice = 0;
  bool numberRangeOn = false;
  std::string numberFrom;
  std::string numberTo;
  bool dateRangeOn = false;
  DayNumber dateFrom = 0;
  std::int32_t dateFromYearEnd = 0;
  DayNumber dateTo = 0;
  std::int32_t dateToYearEnd = 0;
  bool oneCardOn = false;
  std::int32_t card = 0;
  // Limits the batch by delivery status: 0 print, 1 e-mail, 2 both.
  bool deliveryFilterOn = false;
};
FormsFilter& CurrentFormsFilter();

// The last status the status choice walks to: 0-3 give 2-5, 4 gives 1,
// 5 gives 0, any other 6 (every document of the side).
std::int16_t MapFormStatusRange(std::int32_t choice);
// Whether text passes the number range: with two bounds of digits only the
// text must be digits only and lie between them by value (at any length),
// else it is compared without case.
bool PassesFormNumberRange(const std::string& text, const std::string& from, const std::string& to);
// The sales (or purchases) of the filter's layout, status range, delivery,
// dates, numbers and card, appended to list 44.
void AppendFormsDocuments(bool purchases);

void InstallFormsListCases();
