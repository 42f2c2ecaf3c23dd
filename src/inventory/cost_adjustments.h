// Automatic cost adjustments: when cost layers reveal that a sale carried
// its items at another cost than the one now known, the difference is
// posted as an inventory adjustment journal (source window kind 35)
// between the items' cost-of-sales and asset accounts, linked back to the
// sale. The layer operations queue the sales in a CostAdjustmentList; the
// poster of the transaction that caused it hands the list to
// PostCostAdjustments after its own posting. One loop serves every caller:
// PostSaleCostCorrection reprices a sale's item lines, spreads the cents
// so that the rounding remainder goes to the last amount, builds the
// journal and posts it. Everything runs inside the poster's update.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dates.h"
#include "inventory/cost_layers.h"
#include "objects/transaction_lines.h"

// What the correction needs of a stored sale or purchase.
struct CostCorrectionLine {
  std::int32_t lineId;
  std::int32_t item;
  std::int32_t job;
  double quantity;
};
struct CostCorrectionDocument {
  std::int32_t id = 0;
  std::string number;
  std::int16_t layout = 0;
  std::int32_t category = 0;
  std::vector<CostCorrectionLine> lines;
};
// Reads the document and its lines; false when it is missing.
bool CostCorrection_LoadDocument(std::int32_t documentId, CostCorrectionDocument* document);

// The memo of an adjustment caused by a transaction of a window kind.
std::string FormatCostAdjustmentMemo(const char* text, std::int32_t kind, std::int32_t variant);
// Adds an amount to the line of the same account, job, item, location,
// source document and line on the same side (a positive amount credits),
// appending one when there is none.
void CostAdjustmentLines_Add(TransactionLine** lines, std::int32_t account, std::int32_t job, std::int32_t item,
                             std::int32_t location, double amount, std::int32_t document, std::int32_t line,
                             const char* memo);
// Posts at most one journal for the document; gives its first line, 0
// when no correction was due (no number is then used).
std::int32_t PostSaleCostCorrection(const CostCorrectionDocument& document, DayNumber date, std::int32_t yearEnd,
                                    const char* memo);
// One correction per queued document, then the transaction journal's
// list is rebuilt when its window is open.
void PostCostAdjustments(const std::vector<CostAdjustmentEntry>& entries, DayNumber date, std::int32_t yearEnd,
                         const char* memo);
// The document's automatic adjustments: cut their links, add up their
// amounts for a line, unpost them all.
void DetachCostAdjustments(std::int32_t document, std::int32_t line, bool all);
double SumCostAdjustmentAmounts(std::int32_t document, std::int32_t line);
void UnpostCostAdjustments(std::int32_t document);
