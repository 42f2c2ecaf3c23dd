// The fields of records a form's record names (linked_record_form_fields.h).
#include "forms/linked_record_form_fields.h"

#include "forms/field_text_limit.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "reports/fields/record_image.h"

namespace {

constexpr int kDocumentJob = 188;
constexpr int kJobNumberLength = 15;
constexpr std::uint32_t kAllocationTurned = 1;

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
