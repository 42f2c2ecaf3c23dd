// The stored tax amount fields (tax_record_form_fields.h).
#include "forms/tax_record_form_fields.h"

#include "data/tax_summary.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"
#include "reports/fields/record_image.h"
#include "reports/fields/tax_summary_fields.h"

namespace {

constexpr int kOwnerType = 12;
constexpr int kAmount = 16;
constexpr int kTax = 32;
constexpr int kOwner = 56;
constexpr int kTaxCode = 60;
constexpr std::int32_t kRateDecimals = 2;

double Turned(std::int32_t id, double value) { return TaxRecord_AmountsTurned(id) ? 0.0 - value : value; }

double AtTransactionRate(const RecordImage& record, double value) {
  const std::int32_t currencyRecord =
      GetRecordTransactionCurrencyId(record.Get<std::int16_t>(kOwnerType), record.IdAt(kOwner));
  if (currencyRecord == 0) return value;
  TransactionCurrency currency;
  TransactionCurrency_Construct(&currency, currencyRecord);
  return TransactionCurrency_ApplyRate(currency, value, kRateDecimals);
}

void WriteStoredAmount(std::int32_t id, int offset, bool atRate, char* out) {
  const RecordImage record(kRecordTypeTaxSummary, id);
  double value = record.Get<double>(offset);
  if (atRate && record.Exists()) value = AtTransactionRate(record, value);
  WriteMoneyValue(record.Exists() ? Turned(id, value) : 0, out);
}

}  // namespace

void TaxRecordTaxField(std::int32_t id, char* out) { WriteStoredAmount(id, kTax, false, out); }

void TaxRecordTaxedAmountField(std::int32_t id, char* out) {
  const RecordImage record(kRecordTypeTaxSummary, id);
  if (GetTaxCodeType(record.IdAt(kTaxCode)) == tax_code::kNoTax) {
    WriteMoneyValue(0, out);
    return;
  }
  WriteStoredAmount(id, kAmount, false, out);
}

void TaxRecordTaxAtRateField(std::int32_t id, char* out) { WriteStoredAmount(id, kTax, true, out); }

void TaxRecordAmountAtRateField(std::int32_t id, char* out) { WriteStoredAmount(id, kAmount, true, out); }
