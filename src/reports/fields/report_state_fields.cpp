// Report state fields (report_state_fields.h).
#include "reports/fields/report_state_fields.h"

#include "data/company_record.h"
#include "objects/currency_records.h"
#include "objects/record_fields.h"
#include "objects/transaction_lines.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int32_t kCardSlot = 0;
constexpr std::int32_t kCurrencySlot = 9;
constexpr std::int32_t kNoCurrencyColumnReport = 46;
constexpr std::int32_t kCardOrCurrencyReportA = 32;
constexpr std::int32_t kCardOrCurrencyReportB = 33;
constexpr std::int32_t kAbsoluteRowReport = 163;
constexpr std::int32_t kFirstSpecialRow = 0x7FFFFFF8;
constexpr std::int32_t kLocalCurrencyMode = 1;
constexpr std::int32_t kFirstLateColumn = 5;
constexpr std::int16_t kItemType = 5;
constexpr int kFirstQuantityBreak = 224;

bool HoldsOne(std::int32_t slot) { return CurrentReportRequest.filterSlots[slot].size() == 1; }
std::int32_t OnlyId(std::int32_t slot) { return CurrentReportRequest.filterSlots[slot][0]; }

bool IsOneCardReport(std::int32_t report) {
  return (report >= 151 && report <= 155) || report == 218 || report == 219;
}

bool EarlyColumnOrNoSelection() {
  return !(ReportColumnBeingFormatted >= kFirstLateColumn && CurrentReportRequest.reportMode != 0);
}

// Index 25 names a currency or a card; it answers as any other index.
bool CurrencyColumnShown() {
  const ReportRequest& r = CurrentReportRequest;
  if (!IsMultiCurrencyEnabled()) return true;
  if (r.reportId == kNoCurrencyColumnReport) return false;
  if (IsOneCardReport(r.reportId)) return HoldsOne(kCardSlot);
  return HoldsOne(kCardSlot) || HoldsOne(kCurrencySlot) || r.currencyMode != 0;
}

bool CurrencyColumnLocal() {
  const ReportRequest& r = CurrentReportRequest;
  if (!IsMultiCurrencyEnabled()) return true;
  if (r.reportId != kCardOrCurrencyReportA && r.reportId != kCardOrCurrencyReportB)
    return HoldsOne(kCurrencySlot) || r.currencyMode != 0;
  const bool anyMode = r.currencyMode != kLocalCurrencyMode;
  if (HoldsOne(kCurrencySlot)) return IsLocalCurrency(OnlyId(kCurrencySlot)) || anyMode;
  if (!HoldsOne(kCardSlot)) return false;
  const RecordImage card(kRecordTypeCard, OnlyId(kCardSlot));
  return card.Exists() && (IsLocalCurrency(card.Get<std::int32_t>(card::kCurrency)) || anyMode);
}

}  // namespace

void CurrencyColumnShownField(std::int32_t /*id*/, char* out) { WriteFlagValue(CurrencyColumnShown(), out); }

void CurrencyColumnLocalField(std::int32_t /*id*/, char* out) { WriteFlagValue(CurrencyColumnLocal(), out); }

void ValidRowIdField(std::int32_t id, char* out) {
  std::int64_t row = id;
  if (CurrentReportRequest.reportId == kAbsoluteRowReport && row < 0) row = -row;
  WriteFlagValue(row > 0 && row < kFirstSpecialRow, out);
}

void PayrollResourcesField(std::int32_t /*id*/, char* out) { WriteFlagValue(PayrollAvailable, out); }

void EarlyColumnOrNoSelectionField(std::int32_t /*id*/, char* out) { WriteFlagValue(EarlyColumnOrNoSelection(), out); }

template <int N>
void QuantityBreakShownField(std::int32_t item, char* out) {
  const double quantityBreak = RecordImage(kItemType, item).Get<double>(kFirstQuantityBreak + 8 * (N - 1));
  WriteFlagValue(quantityBreak != 0 && EarlyColumnOrNoSelection(), out);
}
template void QuantityBreakShownField<1>(std::int32_t, char*);
template void QuantityBreakShownField<2>(std::int32_t, char*);
template void QuantityBreakShownField<3>(std::int32_t, char*);
template void QuantityBreakShownField<4>(std::int32_t, char*);
