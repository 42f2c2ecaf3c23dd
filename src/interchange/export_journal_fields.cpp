// The field values of the journal exports: general journal entries (kinds
// 5 and 21), one line per journal record, amounts in the transaction's
// currency, and inventory adjustments (kind 27), one line per item line.
// The tax-inclusive and tax-exclusive forms of a line's amount and its tax
// amounts come from the line as recorded: without a transaction loaded
// the inclusive forms are empty and the tax amounts 0. An adjustment's
// item line names the account and job of the account line whose amount
// it uses up, as the adjustment window shows them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_utils.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "ledger/allocation_lookups.h"
#include "ledger/category_object.h"
#include "inventory/adjustment_recording.h"
#include "objects/record_texts.h"
#include "interchange/export_record_writer.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"

namespace {

constexpr std::int32_t kExchangeRateDecimals = 6;

// A line's amounts are in its account's currency.
std::int32_t Currency(const ExportRecordContext& c) { return ExportAccountCurrency(c.Field<std::int32_t>(journal::kAccount)); }

// The line's reference, read from the line's own body.
sys::CString Reference(const ExportRecordContext& c) {
  if (c.size <= journal::kReference) return sys::CString();
  const char* p = reinterpret_cast<const char*>(c.record + journal::kReference);
  return sys::CString(p, static_cast<int>(strnlen(p, static_cast<std::size_t>(std::min(journal::kReferenceLength, c.size - journal::kReference)))));
}

sys::CString Amount(const ExportRecordContext& c, double amount) { return FormatValueByFormat(amount, Currency(c), 0); }

double ExchangeRate(const ExportRecordContext& c) {
  const std::int32_t record = c.Field<std::int32_t>(journal::kCurrencyRecord);
  if (record == 0) return 1.0;
  double rate = 1.0;
  if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeTransactionCurrency, record, transaction_currency::kRate + 8)) {
    rate = GetField<double>(r, transaction_currency::kRate);
    ReleaseRecord(kRecordTypeTransactionCurrency, record);
  }
  return rate;
}

// The account and job an adjustment's item line takes its value from.
void AdjustmentAllocation(const ExportRecordContext& c, std::int32_t* account, std::int32_t* job) {
  InventoryAdjustment adjustment;
  if (!AdjustInventory_Load(c.recordId, &adjustment)) return;
  for (const AdjustmentLine& line : adjustment.lines) {
    if (line.journalLine != c.recordId) continue;
    *account = line.account;
    *job = line.job;
  }
}

void AdjustmentValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  const bool credit = (c.Field<std::uint32_t>(journal::kFlags) & journal::kCredit) != 0;
  const double amount = c.Field<double>(journal::kAmount);
  const double quantity = c.Field<double>(journal::kQuantity);
  std::int32_t account = 0;
  std::int32_t job = 0;
  if (field == 9 || field == 10) AdjustmentAllocation(c, &account, &job);
  switch (field) {
    case 1: value->text = RecordText(kRecordTypeJournal, c.recordId, journal::kReference, journal::kReferenceLength).c_str(); break;
    case 2: *value = ExportNumber(FormatDate(c.Field<std::int32_t>(journal::kDate), 0)); break;
    case 3: value->text = GetType3Text(1, c.Field<std::int32_t>(journal::kHeaderText)); break;
    case 4: value->text = Item_GetNumber(c.Field<std::int32_t>(journal::kItem)); break;
    case 5: value->text = Location_GetCode(c.Field<std::int32_t>(journal::kLocation)); break;
    case 6: *value = ExportNumber(FormatGroupedNumberTrimmed(quantity, 3)); break;
    case 7: *value = ExportNumber(FormatAmount(quantity != 0 ? amount / std::fabs(quantity) : 0, 0)); break;
    case 8: *value = ExportNumber(FormatAmount(credit ? -amount : amount, 0)); break;
    case 9: if (account != 0) *value = ExportNumber(Account_GetNumberText(account, false)); break;
    case 10: value->text = Job_GetText(job); break;
    case 11: value->text = LineBreaksToSpaces(GetType3Text(1, c.Field<std::int32_t>(journal::kLineText))); break;
    case 12: value->text = GetCategoryName(FirstCategoryOfRecord(c.recordId)).c_str(); break;
    default: break;
  }
}

}  // namespace

void ExportJournalRecordValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  if (c.kind == 27) {
    AdjustmentValue(c, field, value);
    return;
  }
  const std::uint32_t flags = c.Field<std::uint32_t>(journal::kFlags);
  const bool credit = (flags & journal::kCredit) != 0;
  const double amount = c.Field<double>(journal::kAmount);
  switch (field) {
    case 1: value->text = Reference(c); break;
    case 2: *value = ExportNumber(FormatDate(c.Field<std::int32_t>(journal::kDate), (flags & journal::kYearEnd) != 0 ? 1 : 0)); break;
    case 3: value->text = ExportTransactionText(c.Field<std::int32_t>(journal::kHeaderText)); break;
    case 4: *value = ExportNumber(ExportAccountNumber(c.Field<std::int32_t>(journal::kAccount))); break;
    case 5: if (!credit && amount != 0) *value = ExportNumber(Amount(c, amount)); break;
    case 6: if (credit && amount != 0) *value = ExportNumber(Amount(c, amount)); break;
    case 7: value->text = ExportJobText(c.Field<std::int32_t>(journal::kJob)); break;
    case 8: if (ExportMultipleCurrencies(c)) *value = ExportNumber(ExportCurrencyCode(Currency(c))); break;
    case 9:
      if (ExportMultipleCurrencies(c)) {
        sys::CString rate;
        FormatDouble(rate, ExchangeRate(c), kExchangeRateDecimals, true);
        *value = ExportNumber(rate);
      }
      break;
    case 16: value->text = ExportTaxCodeName(c.Field<std::int32_t>(journal::kTaxCode)); break;
    // The amounts without tax, as the line was recorded: kind 21's file
    // carries its amounts only here.
    case 17: if (c.kind == 21 && !credit && amount != 0) *value = ExportNumber(Amount(c, amount)); break;
    case 19: if (c.kind == 21 && credit && amount != 0) *value = ExportNumber(Amount(c, amount)); break;
    case 21:
    case 22:
    case 23:
    case 24: *value = ExportNumber(FormatAmount(0, 0)); break;
    case 25: if ((flags & journal::kFlagK) != 0) *value = ExportNumber("X"); break;
    case 28: value->text = LineBreaksToSpaces(ExportTransactionText(c.Field<std::int32_t>(journal::kLineText))); break;
    default: break;
  }
}
