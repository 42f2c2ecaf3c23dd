// The cash flow worksheet (cash_flow_worksheet.h).
#include "objects/cash_flow_worksheet.h"

#include <optional>
#include <utility>

namespace {

// Keeps at most one worksheet by value, so a pointer from CurrentCashFlowWorksheet must not be
// used after the worksheet is cleared.
std::optional<CashFlowWorksheet> gWorksheet;

}  // namespace

const CashFlowWorksheet* CurrentCashFlowWorksheet() { return gWorksheet ? &*gWorksheet : nullptr; }

void SetCashFlowWorksheet(CashFlowWorksheet worksheet) { gWorksheet = std::move(worksheet); }

void ClearCashFlowWorksheet() { gWorksheet.reset(); }
