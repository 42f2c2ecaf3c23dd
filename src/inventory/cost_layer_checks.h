// Questions asked of the cost layers as a whole before the user may go on:
// whether open entries remain (a shortfall, or a layer whose cost was
// adjusted or that a return supplied), whether a line still has layers,
// whether any layer belongs to a document dated before a date, and the
// confirmation shown when layers exist. They only read.
#pragma once

#include <cstdint>

#include "core/dates.h"

bool AnyShortfallLayer();
bool AnyLayerDatedBefore(DayNumber date, std::int32_t yearEnd);
bool NoLayerForSaleLine(std::int32_t line, std::int32_t item);
bool NoLayerForPurchaseLine(std::int32_t line, std::int32_t item);
bool NoLayerForSupplyLineOfKind(std::int32_t line, std::int32_t kind, std::int32_t item);
bool NoLayerForAdjustmentLine(std::int32_t line, std::int32_t item);
// The document's date and year-end flag; nothing written when missing.
void GetDocumentDate(std::int32_t document, DayNumber* date, std::int32_t* yearEnd);
// A purchase whose receipt code counts as posted receipts.
bool IsDocumentOfKind23Posted(std::int32_t document);
// True when no layer exists or the user goes on past alert 695.
bool ConfirmCostLayersExist();
