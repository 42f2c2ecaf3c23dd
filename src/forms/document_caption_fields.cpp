// The sale and purchase caption fields (document_caption_fields.h).
#include "forms/document_caption_fields.h"

#include <string>

#include "core/number_format.h"
#include "core/string_lists.h"
#include "forms/field_text_limit.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"
#include "reports/fields/record_image.h"

namespace {

constexpr std::int16_t kPurchaseKind = 23;
constexpr int kStatus = 136;
constexpr int kCredits = 48;
constexpr int kDiscount = 64;
constexpr std::int16_t kSaleStatusNames = 538;
constexpr std::int16_t kPurchaseStatusNames = 539;
constexpr std::int16_t kFormTexts = 20057;
constexpr std::int16_t kRuleZeroMarkItem = 5;
constexpr std::int16_t kRuleOneMarkItem = 6;
constexpr std::int16_t kCreditsCaptionItem = 10;
constexpr std::int16_t kDiscountCaptionItem = 11;

void WriteCaptionedAmount(std::int32_t id, int offset, std::int16_t captionItem, char* out) {
  const RecordImage document(kRecordTypeDocument, id);
  const double amount = document.Get<double>(offset);
  if (amount == 0) return;
  const sys::CString figure = FormatValueByFormat(amount, GetDocumentCurrency(id), 0);
  sys::CString captioned;
  LoadListStringParams(captioned, kFormTexts, captionItem, figure.c_str(), "", "", "");
  WriteFormFieldText(captioned.c_str(), out);
}

void WriteRuleMark(std::int32_t id, std::int16_t rule, std::int16_t markItem, char* out) {
  const RecordImage terms(terms::kRecordType, id);
  if (terms.Exists() && terms.Get<std::int16_t>(terms::kRule) == rule)
    WriteFormFieldText(GetIndString(kFormTexts, markItem).c_str(), out);
}

}  // namespace

void DocumentStatusNameField(std::int32_t id, char* out) {
  const RecordImage document(kRecordTypeDocument, id);
  if (!document.Exists()) return;
  const std::int16_t list = document.Kind() == kPurchaseKind ? kPurchaseStatusNames : kSaleStatusNames;
  WriteFormFieldText(GetIndString(list, document.Get<std::int16_t>(kStatus) + 1).c_str(), out);
}

void DocumentCreditsCaptionField(std::int32_t id, char* out) {
  WriteCaptionedAmount(id, kCredits, kCreditsCaptionItem, out);
}

void DocumentDiscountCaptionField(std::int32_t id, char* out) {
  WriteCaptionedAmount(id, kDiscount, kDiscountCaptionItem, out);
}

void TermsRuleZeroMarkField(std::int32_t id, char* out) { WriteRuleMark(id, 0, kRuleZeroMarkItem, out); }

void TermsRuleOneMarkField(std::int32_t id, char* out) { WriteRuleMark(id, 1, kRuleOneMarkItem, out); }
