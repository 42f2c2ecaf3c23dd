// The report renumbering table (report_renumbering.h).
#include "reports/engine/report_renumbering.h"

namespace {

struct Move {
  std::int16_t from;
  std::int16_t to;
};

// General Ledger, Item Sales History, Receivables Aging [Summary], Payables
// Aging [Summary] and [Detail], Unpaid Bills, Job Profit & Loss, Tax Code
// List, Job Budget Analysis, Item Quantities by Location, Cash Flow
// Analysis.
constexpr Move kMoves[] = {
    {12, 128},  {40, 130},  {45, 132},  {46, 135},  {47, 136},
    {67, 137},  {70, 138},  {125, 139}, {126, 140}, {127, 141},
};

}  // namespace

std::int16_t RenumberedReportId(std::int16_t oldId) {
  for (const Move& m : kMoves) {
    if (m.from == oldId) return m.to;
  }
  return oldId;
}
