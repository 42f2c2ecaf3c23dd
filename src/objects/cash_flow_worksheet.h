// The cash flow worksheet: the rows of a cash flow analysis and the account
// they are for. The cash flow window keeps the analysis it shows here while
// its analysis view is open, and the cash flow analysis report reads it from
// here; with no analysis shown there is no worksheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"

constexpr std::int16_t kCashFlowRowKind = 1;
constexpr std::int16_t kCashFlowSeparator = -1;

struct CashFlowRow {
  double inflow = 0;
  double outflow = 0;
  std::int32_t currency = 0;
  DayNumber date = 0;
  std::int16_t kind = kCashFlowRowKind;
  bool dateFlag = false;
  std::string description;

  bool IsEmpty() const { return description.empty() && inflow == 0 && outflow == 0; }
};

struct CashFlowWorksheet {
  std::int32_t account = 0;
  // The days ahead the analysis looks over.
  std::int32_t daysAhead = 0;
  std::vector<CashFlowRow> rows;
};

// The worksheet of the analysis on show; null when there is none.
const CashFlowWorksheet* CurrentCashFlowWorksheet();
void SetCashFlowWorksheet(CashFlowWorksheet worksheet);
void ClearCashFlowWorksheet();
