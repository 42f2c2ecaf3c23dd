// The paid document and document line fields (paid_document_fields.h).
#include "forms/paid_document_fields.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/intl_settings.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "forms/field_text_limit.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "reports/fields/record_image.h"

namespace {

constexpr std::int16_t kRecordTypeLine = 16;
constexpr std::int16_t kPurchaseKind = 23;
constexpr std::int16_t kPurchaseLineKind = 25;
constexpr std::int16_t kLinesByDocument = 2;
constexpr std::int16_t kReceivePaymentsSource = 30;
constexpr std::int16_t kPayBillsSource = 31;
constexpr std::int16_t kReceiveMoneySource = 23;
constexpr int kSourceKind = 106;
constexpr int kDocumentDate = 120;
constexpr int kDocumentNumber = 140;
constexpr int kDocumentNumberLength = 8;
constexpr int kDocumentReference = 150;
constexpr int kDocumentReferenceLength = 20;
constexpr int kAccountNumber = 484;
constexpr int kAccountClassification = 502;
constexpr int kAccountText = 510;
constexpr int kAccountTextLength = 30;
constexpr int kLineQuantity = 16;
constexpr int kLineAmount = 40;
constexpr int kLineItem = 60;
constexpr int kLineType = 94;
constexpr int kLineTaxedAmount = 104;
constexpr int kItemFlag = 120;
constexpr std::int16_t kFormTexts = 20057;
constexpr std::int16_t kReferenceItem = 1;
constexpr std::int16_t kNoDocumentItem = 2;
constexpr std::int16_t kNumberItem = 3;

struct PaymentLine {
  explicit PaymentLine(std::int32_t id)
      : line(kRecordTypeJournal, id), document(kRecordTypeDocument, line.IdAt(journal::kDocument)) {}
  std::int16_t Source() const { return line.Get<std::int16_t>(kSourceKind); }
  RecordImage line;
  RecordImage document;
};

std::string Framed(std::int16_t item, const std::string& text) {
  sys::CString framed;
  LoadListStringParams(framed, kFormTexts, item, text.c_str(), "", "", "");
  return framed.c_str();
}

// The paid document's number, or for a bill payment the supplier's
// reference (framed when asked and not empty).
std::string PaidDocumentNumber(const PaymentLine& p, bool framed) {
  if (!p.document.Exists()) return GetIndString(kFormTexts, kNoDocumentItem).c_str();
  if (p.Source() != kPayBillsSource) return p.document.Text(kDocumentNumber, kDocumentNumberLength);
  const std::string reference = p.document.Text(kDocumentReference, kDocumentReferenceLength);
  return framed && !reference.empty() ? Framed(kReferenceItem, reference) : reference;
}

std::string OwnNumber(const PaymentLine& p, bool framed) {
  const std::string number = p.document.Text(kDocumentNumber, kDocumentNumberLength);
  return framed && !number.empty() ? Framed(kNumberItem, number) : number;
}

std::vector<RecordImage> DocumentLines(std::int32_t documentId) {
  std::vector<std::int32_t> ids;
  std::uint8_t key[4];
  std::memcpy(key, &documentId, 4);
  for (const std::uint8_t* r = FindRecord(kRecordTypeLine, kLinesByDocument, key, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeLine, kLinesByDocument, key, 4, kRelationEqual)) {
    ids.push_back(RecordImageId(r));
    ReleaseRecord(kRecordTypeLine, ids.back());
  }
  std::vector<RecordImage> lines;
  for (const std::int32_t id : ids) lines.emplace_back(kRecordTypeLine, id);
  return lines;
}

double Round3(double value) { return RoundToDecimals(3, value); }

double QuantityOfLines(std::int32_t documentId, bool flaggedItemsOnly) {
  if (documentId <= 0) return 0;
  const RecordImage document(kRecordTypeDocument, documentId);
  double sum = 0;
  for (const RecordImage& line : DocumentLines(documentId)) {
    if (flaggedItemsOnly && RecordImage(kRecordTypeItem, line.IdAt(kLineItem)).Get<std::uint8_t>(kItemFlag) == 0) continue;
    sum = Round3(sum + line.Get<double>(kLineQuantity));
  }
  return document.Kind() == kPurchaseKind ? Round3(0.0 - sum) : sum;
}

}  // namespace

void PaidDocumentNumberFramedField(std::int32_t id, char* out) {
  WriteFormFieldText(PaidDocumentNumber(PaymentLine(id), true), out);
}

void PaidDocumentNumberPlainField(std::int32_t id, char* out) {
  WriteFormFieldText(PaidDocumentNumber(PaymentLine(id), false), out);
}

void PaidDocumentOwnNumberFramedField(std::int32_t id, char* out) { WriteFormFieldText(OwnNumber(PaymentLine(id), true), out); }

void PaidDocumentOwnNumberPlainField(std::int32_t id, char* out) { WriteFormFieldText(OwnNumber(PaymentLine(id), false), out); }

void PaidDocumentDateOrAccountField(std::int32_t id, char* out) {
  const PaymentLine p(id);
  if (p.Source() == kReceivePaymentsSource) {
    WriteFormFieldText(FormatDate(p.document.Get<DayNumber>(kDocumentDate), 0).c_str(), out);
  } else if (p.Source() == kReceiveMoneySource) {
    const RecordImage account(kRecordTypeAccount, p.line.IdAt(journal::kAccount));
    WriteFormFieldText(account.Text(kAccountText, kAccountTextLength), out);
  }
}

void PaidDocumentNumberOrAccountField(std::int32_t id, char* out) {
  const PaymentLine p(id);
  if (p.Source() == kReceivePaymentsSource) {
    WriteFormFieldText(PaidDocumentNumber(p, true), out);
  } else if (p.Source() == kReceiveMoneySource) {
    const RecordImage account(kRecordTypeAccount, p.line.IdAt(journal::kAccount));
    if (!account.Exists()) return;
    WriteFormFieldText(FormatAccountNumber(account.Get<std::int32_t>(kAccountNumber),
                                           account.Get<std::int16_t>(kAccountClassification), true)
                           .c_str(),
                       out);
  }
}

void DocumentLinesQuantityField(std::int32_t id, char* out) { WriteMoneyValue(QuantityOfLines(id, false), out); }

void DocumentFlaggedItemsQuantityField(std::int32_t id, char* out) { WriteMoneyValue(QuantityOfLines(id, true), out); }

void DocumentLinesTaxField(std::int32_t id, char* out) {
  double sum = 0;
  if (id > 0) {
    for (const RecordImage& line : DocumentLines(id)) {
      if (line.Get<std::int16_t>(kLineType) != 0) continue;
      const double tax = line.Get<double>(kLineTaxedAmount) - line.Get<double>(kLineAmount);
      sum += line.Kind() == kPurchaseLineKind ? 0.0 - tax : tax;
    }
  }
  WriteMoneyValue(sum, out);
}
