// The fields of records a form's record names (linked_record_form_fields.h).
#include "forms/linked_record_form_fields.h"

#include "core/number_format.h"
#include "forms/field_text_limit.h"
#include "forms/form_run_state.h"
#include "objects/document_numbers.h"
#include "objects/currency_records.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"
#include "reports/fields/record_image.h"

namespace {

constexpr int kDocumentJob = 188;
constexpr int kJobNumberLength = 15;
constexpr std::uint32_t kAllocationTurned = 1;
constexpr int kDocumentStatus = 136;
constexpr int kDocumentCurrency = 172;
constexpr std::int16_t kPresentRateStatus = 1;
constexpr int kDocumentCard = 88;
constexpr std::int16_t kLargestCustomerKind = 16;
constexpr std::int16_t kCardText = 7;

// The rate of the document's transaction currency; 1 for a local one.
double DocumentRate(std::int32_t id) {
  const RecordImage document(kRecordTypeDocument, id);
  const std::int32_t held = document.IdAt(kDocumentCurrency);
  if (!IsMultiCurrencyEnabled() || held == 0) return 1.0;
  TransactionCurrency currency;
  TransactionCurrency_Construct(&currency, held);
  return TransactionCurrency_GetRate(&currency, document.Get<std::int16_t>(kDocumentStatus) == kPresentRateStatus);
}

// The card of the form's record by the form type of the run's layout.
std::int32_t CardOfFormRecord(std::int32_t id) {
  const std::int32_t formType = CurrentLayoutFormType();
  if (formType == 0) return RecordImage(kRecordTypeJournal, id).IdAt(journal::kCard);
  if (formType >= 1 && formType <= 14) return RecordImage(kRecordTypeDocument, id).IdAt(kDocumentCard);
  if ((formType >= 15 && formType <= 17) || formType == 20) return id > 0 ? id : 0;
  return 0;
}

}  // namespace

void FormTaxCodeNameField(std::int32_t id, char* out) {
  if (id > 0) WriteFormFieldText(GetTaxCodeName(id), out);
}

void FormTaxCodeDescriptionField(std::int32_t id, char* out) {
  if (id > 0) WriteFormFieldText(GetTaxCodeDescription(id), out);
}

void DocumentJobNumberField(std::int32_t id, char* out) {
  const RecordImage job(kRecordTypeJob, RecordImage(kRecordTypeDocument, id).IdAt(kDocumentJob));
  WriteFormFieldText(job.Text(job::kNumber, kJobNumberLength), out);
}

void JobAllocationAmountField(std::int32_t id, char* out) {
  const RecordImage allocation(kRecordTypeAllocation, id);
  const double amount = allocation.Get<double>(allocation::kAmount);
  const bool turned = (allocation.Get<std::uint32_t>(allocation::kFlags) & kAllocationTurned) != 0;
  WriteMoneyValue(turned ? 0.0 - amount : amount, out);
}

void DocumentCurrencySymbolField(std::int32_t id, char* out) {
  const std::int32_t currency = IsMultiCurrencyEnabled() && id > 0 ? GetDocumentCurrency(id) : 0;
  const bool local = currency == 0 || IsLocalCurrency(currency);
  WriteFormFieldText((local ? LocalNumberFormat.currencyText : GetCurrencySymbolText(currency)).c_str(), out);
}

void DocumentExchangeRateField(std::int32_t id, char* out) { WriteMoneyValue(DocumentRate(id), out); }

void DocumentInverseRateField(std::int32_t id, char* out) {
  const double rate = DocumentRate(id);
  WriteMoneyValue(IsMultiCurrencyEnabled() && rate != 0 ? 1.0 / rate : 1.0, out);
}

void FormCardText7Field(std::int32_t id, char* out) {
  const std::int32_t card = CardOfFormRecord(id);
  const RecordImage record(kRecordTypeCard, card);
  if (record.Exists() && record.Kind() <= kLargestCustomerKind) WriteFormFieldText(Card_GetText(card, kCardText), out);
}
