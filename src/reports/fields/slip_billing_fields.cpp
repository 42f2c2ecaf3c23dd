// Activity slip billing fields (slip_billing_fields.h).
#include "reports/fields/slip_billing_fields.h"

#include "core/rounding.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kItemType = 5;
constexpr std::int16_t kCardType = 11;
constexpr std::int16_t kSlipType = 32;
constexpr std::int16_t kAlwaysCountedKind = 220;

// Slip offsets.
constexpr int kUnits = 16;
constexpr int kRate = 24;
constexpr int kAdjustmentUnits = 32;
constexpr int kBilledUnits = 40;
constexpr int kAdjustmentAmount = 56;
constexpr int kBilledAmount = 64;
constexpr int kFirstCard = 72;
constexpr int kSecondCard = 76;
constexpr int kActivity = 80;
constexpr int kElapsedSeconds = 92;
// Activity and card offsets.
constexpr int kActivityRate = 16;
constexpr int kChargeable = 116;
constexpr int kRateKind = 202;
constexpr int kUnitsBilled = 500;
constexpr int kCardRate = 224;
constexpr int kCardValue = 216;

double Round2(double x) { return RoundToDecimals(2, x); }

// A slip with its activity, and what the billing rules ask of them.
struct Slip {
  explicit Slip(std::int32_t id) : slip(kSlipType, id), activity(kItemType, slip.IdAt(kActivity)) {}
  double Get(int offset) const { return slip.Get<double>(offset); }
  bool Billable() const { return activity.Exists() && activity.Get<std::int16_t>(kChargeable) != 0; }
  bool UnitsBilled() const { return activity.Get<std::int16_t>(kUnitsBilled) != 0; }
  double RateTimesUnits() const { return Round2(Get(kRate) * Get(kUnits)); }
  double AllUnits() const { return Get(kAdjustmentUnits) + Get(kUnits); }
  double CardValue() const {
    return UnitsBilled() ? RecordImage(kCardType, slip.IdAt(kFirstCard)).Get<double>(kCardValue) : 0;
  }
  double CardValueAmount() const { return Get(kUnits) != 0 ? Round2(CardValue() * Get(kUnits)) : 0; }
  RecordImage slip;
  RecordImage activity;
};

double BillableAmount(const Slip& s) { return s.Billable() ? s.RateTimesUnits() + s.Get(kAdjustmentAmount) : 0; }
double UnbilledUnits(const Slip& s) { return s.Billable() ? s.AllUnits() - s.Get(kBilledUnits) : 0; }

double Percent(double a, double b) { return a != 0 && b != 0 ? a / b * 100 : 0; }

}  // namespace

double SlipRate(std::int32_t slipId) {
  const Slip s(slipId);
  if (!s.slip.Exists() || !s.activity.Exists()) return 0;
  switch (s.activity.Get<std::int16_t>(kRateKind)) {
    case 0:
      return RecordImage(kCardType, s.slip.IdAt(kFirstCard)).Get<double>(kCardRate);
    case 1:
      return RecordImage(kCardType, s.slip.IdAt(kSecondCard)).Get<double>(kCardRate);
    case 2:
      return s.activity.Get<double>(kActivityRate);
    default:
      return 0;
  }
}

double SlipRateVariance(std::int32_t slipId) {
  const RecordImage slip(kSlipType, slipId);
  return slip.Exists() ? slip.Get<double>(kRate) - SlipRate(slipId) : 0;
}

void BillableUnitsField(std::int32_t id, char* out) {
  const Slip s(id);
  WriteMoneyValue(s.Billable() ? s.AllUnits() : 0, out);
}

void BilledUnitsField(std::int32_t id, char* out) {
  const Slip s(id);
  WriteMoneyValue(s.UnitsBilled() ? s.Get(kBilledUnits) : 0, out);
}

void UnbilledUnitsField(std::int32_t id, char* out) { WriteMoneyValue(UnbilledUnits(Slip(id)), out); }

void SlipUnitsField(std::int32_t id, char* out) {
  const Slip s(id);
  WriteMoneyValue(s.slip.Kind() == kAlwaysCountedKind || s.UnitsBilled() ? s.Get(kUnits) : 0, out);
}

void UnbilledUnitsIfBilledField(std::int32_t id, char* out) {
  const Slip s(id);
  WriteMoneyValue(s.UnitsBilled() ? UnbilledUnits(s) : 0, out);
}

void AdjustmentUnitsField(std::int32_t id, char* out) {
  const Slip s(id);
  WriteMoneyValue(s.UnitsBilled() ? s.Get(kAdjustmentUnits) : 0, out);
}

void BillableAmountField(std::int32_t id, char* out) { WriteMoneyValue(BillableAmount(Slip(id)), out); }

void UnbilledAmountField(std::int32_t id, char* out) {
  const Slip s(id);
  WriteMoneyValue(BillableAmount(s) - s.Get(kBilledAmount), out);
}

void RateTimesUnitsField(std::int32_t id, char* out) { WriteMoneyValue(Slip(id).RateTimesUnits(), out); }
void CardValueField(std::int32_t id, char* out) { WriteMoneyValue(Slip(id).CardValue(), out); }
void CardValueAmountField(std::int32_t id, char* out) { WriteMoneyValue(Slip(id).CardValueAmount(), out); }

void BillableLessCardValueField(std::int32_t id, char* out) {
  const Slip s(id);
  WriteMoneyValue(s.UnitsBilled() ? s.RateTimesUnits() + s.Get(kAdjustmentAmount) - s.CardValueAmount() : 0, out);
}

void ElapsedMinutesField(std::int32_t id, char* out) {
  const auto seconds = RecordImage(kSlipType, id).Get<std::int32_t>(kElapsedSeconds);
  WriteLongValue((seconds + 30) / 60, out);
}

template <int A, int B>
void RunningPercentField(std::int32_t /*id*/, char* out) {
  WriteMoneyValue(Percent(ReportWorkingValues[A], ReportWorkingValues[B]), out);
}
template void RunningPercentField<12, 9>(std::int32_t, char*);
template void RunningPercentField<13, 9>(std::int32_t, char*);
template void RunningPercentField<14, 9>(std::int32_t, char*);
template void RunningPercentField<5, 2>(std::int32_t, char*);
template void RunningPercentField<3, 2>(std::int32_t, char*);
template void RunningPercentField<4, 2>(std::int32_t, char*);

void SlipRateField(std::int32_t id, char* out) { WriteMoneyValue(SlipRate(id), out); }
void SlipRateVarianceField(std::int32_t id, char* out) { WriteMoneyValue(SlipRateVariance(id), out); }

void VarianceAmountField(std::int32_t id, char* out) {
  const Slip s(id);
  WriteMoneyValue(Round2(SlipRateVariance(id) * s.AllUnits()), out);
}
