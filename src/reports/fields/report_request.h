// The request of the report being run: the one block that names the report,
// its dates, periods, selections and options. The computed fields only read
// it (the period-column fields also set the period range).
#pragma once

#include <cstdint>

#include "core/dates.h"

struct ReportRequest {
  std::int32_t includeZeroRows = 0;
  std::int32_t auxiliaryFlag = 0;
  std::int32_t jobDetailOff = 0;
  DayNumber fromDate = 0;
  DayNumber toDate = 0;
  std::int32_t fromAdjustment = 0;
  std::int32_t toAdjustment = 0;
  std::int32_t selection = 0;
  std::int32_t secondSelection = 0;
  std::int32_t kindSelection = 0;
  std::int32_t costChoice = 0;
  std::int32_t dateColumn = 0;
  std::int32_t rowSource = 0;
  std::int32_t accountLevel = 0;
  std::int32_t firstPeriod = 1;
  std::int32_t lastPeriod = 12;
  std::int32_t ledgerSide = 0;
  std::int32_t variant = 0;
  // 0 the previous fiscal year, 1 the current one, 2 the next.
  std::int32_t fiscalYear = 1;
  std::int32_t dateOption = 0;
  std::int32_t catalogueIndex = 0;
  std::int32_t reportNumber = 0;
  DayNumber asOfDate = 0;
  std::int32_t asOfAdjustment = 0;
  std::int32_t statusOnly = 0;
  std::int32_t altLabels = 0;
  std::int32_t cardKind = 0;
  // 0 transaction currency, 1 local currency only, 2 account currency.
  std::int32_t currencyMode = 0;
  std::int32_t customFieldsOff = 0;
  // 1: previous-year period slots in statements; 2: headings a year on.
  std::int32_t groupingStyle = 0;
  std::int32_t showReferences = 0;
  std::int32_t asOfFlag = 0;
  std::int32_t levelShiftFlag = 0;
  // Two short texts of the request; only whether they are empty matters.
  char selectionTextA[8] = {};
  char selectionTextB[8] = {};
};

extern ReportRequest CurrentReportRequest;
