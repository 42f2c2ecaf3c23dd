// The figures of an inventory adjustment import record; see
// inventory_adjustment_figures.h.
#include "interchange/inventory_adjustment_figures.h"

#include "core/number_parse.h"
#include "core/rounding.h"
#include "interchange/import_field_rules.h"

namespace {

// Turns the quantity, unit cost and amount texts of an adjustment record into one consistent set
// of figures. ReadAdjustmentFigure parses each text, then SettleAdjustmentFigures handles a
// missing or zero quantity and a positive quantity with negative unit cost itself, leaving the
// other cases to SettleSignedQuantity. The returned code tells which figure was derived, replaced
// or taken as zero.
constexpr std::int32_t kFigureLimit = 11;
constexpr std::int32_t kAmountLimit = 13;

// Status codes.
constexpr std::int32_t kBadFigures = -274;
constexpr std::int32_t kAmountOnly = 830;
constexpr std::int32_t kAmountWithZeroCost = 831;
constexpr std::int32_t kQuantityFromAmount = 832;
constexpr std::int32_t kZeroCostTaken = 833;
constexpr std::int32_t kNoValueChange = 834;
constexpr std::int32_t kCostFromAmount = 835;
constexpr std::int32_t kZeroAmountTaken = 836;
constexpr std::int32_t kAmountFromCost = 837;
constexpr std::int32_t kCostReplaced = 838;

double R2(double x) { return RoundToDecimals(2, x); }
double R3(double x) { return RoundToDecimals(3, x); }
double R4(double x) { return RoundToDecimals(4, x); }

// Quantity and amount of one sign (positive or negative).
std::int32_t SettleSignedQuantity(double q, AdjustmentFigure u, AdjustmentFigure a, double* unitCost,
                                  double* amount) {
  // A zero amount never counts as the same sign, so the divisions by q below see only a nonzero
  // amount.
  const bool sameSign = a.given && (q > 0 ? a.value > 0 : a.value < 0);
  if (!u.given) {
    if (!a.given) return kNoValueChange;
    if (a.value == 0) return kZeroCostTaken;
    if (!sameSign) return kBadFigures;
    *unitCost = R4(a.value / q);
    return kCostFromAmount;
  }
  if (u.value == 0) {
    if (!a.given) return kZeroAmountTaken;
    return a.value == 0 ? 0 : kBadFigures;
  }
  if (u.value < 0) return kBadFigures;
  *unitCost = u.value;
  if (!a.given) {
    *amount = R2(u.value * q);
    return kAmountFromCost;
  }
  if (!sameSign) return kBadFigures;
  // Compared in cents: 3 at 3.333 is 9.999, which agrees with 10.00 and keeps the typed cost. With
  // 3 at 3 and amount 10 the amount wins, and the cost becomes 3.3333.
  if (R2(u.value * q) == R2(a.value)) return 0;
  *unitCost = R4(a.value / q);
  return kCostReplaced;
}

}  // namespace

AdjustmentFigure ReadAdjustmentFigure(sys::CString text, std::int16_t field) {
  if (field == 6) AllowDateImportChars(kFigureLimit, true, true);
  if (field == 7) AllowAmountImportChars(kFigureLimit, true, false);
  if (field == 8) {
    AllowAmountImportChars(kAmountLimit, true, false);
    AllowExtraImportChars();
  }
  AdjustmentFigure f;
  // Unreadable text returns as not given, so settling treats it like an empty field.
  if (CheckImportFieldChars(text) != kImportFieldOk) return f;
  if (ParseFractionNumber(text, field == 8 ? 2 : 3) == 0) return f;
  f.given = true;
  f.value = ParsedNumberValue;
  return f;
}

std::int32_t SettleAdjustmentFigures(AdjustmentFigure q, AdjustmentFigure u, AdjustmentFigure a,
                                     AdjustmentFigures* figures) {
  // A typed zero amount counts as missing in the branches here, but SettleSignedQuantity receives
  // the figure itself and still tells the two apart.
  const bool amount = a.given && a.value != 0;
  // Filled before any check, so the branches set only what they derive, and a refused record also
  // leaves figures behind.
  figures->quantity = q.given ? q.value : 0;
  figures->unitCost = 0;
  figures->amount = amount ? R2(a.value) : 0;
  if (!q.given) {
    if (!amount || (u.given && u.value < 0)) return kBadFigures;
    if (!u.given) return kAmountOnly;
    if (u.value == 0) return kAmountWithZeroCost;
    figures->quantity = R3(a.value / u.value);
    figures->unitCost = u.value;
    return kQuantityFromAmount;
  }
  if (q.value == 0) {
    if (!amount || (u.given && u.value != 0)) return kBadFigures;
    return u.given ? 0 : kZeroCostTaken;
  }
  // The typed quantity is discarded here: 3 at -5 with amount -20 becomes quantity 4 at -5.
  if (q.value > 0 && u.given && u.value < 0) {
    if (!a.given || a.value >= 0) return kBadFigures;
    figures->quantity = R3(a.value / u.value);
    figures->unitCost = u.value;
    return kQuantityFromAmount;
  }
  return SettleSignedQuantity(q.value, u, a, &figures->unitCost, &figures->amount);
}
