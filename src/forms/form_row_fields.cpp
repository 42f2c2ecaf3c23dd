// The row fields of forms (form_row_fields.h).
#include "forms/form_row_fields.h"

#include <cstdlib>
#include <limits>
#include <string>

#include "core/dates.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "forms/form_field_text.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kRecordTypeLine = 16;
constexpr std::int16_t kRecordTypeItem = 5;
constexpr std::int16_t kPurchaseLineKind = 25;
constexpr std::int16_t kPurchaseKind = 23;
constexpr int kLineAmount = 40;
constexpr int kLineDocument = 56;
constexpr int kLineItem = 60;
constexpr int kLineLocation = 136;
constexpr int kDocumentCard = 88;
constexpr int kDocumentText = 96;
constexpr int kDocumentFreightTaxCode = 112;
constexpr int kDocumentDate = 120;
constexpr int kDocumentNumber = 140;
constexpr int kDocumentNumberLength = 8;
constexpr int kDocumentReference = 150;
constexpr int kDocumentReferenceLength = 20;
constexpr int kCardAddressText = 140;
constexpr int kLineMemoText = 64;
constexpr int kUnitLength = 5;
constexpr int kItemNumberLength = 32;
constexpr std::int16_t kLargestCustomerKind = 16;
constexpr std::int16_t kAddressLineText = 11;
constexpr std::int16_t kDocumentMemoText = 2;
constexpr std::int16_t kFormTexts = 20057;
constexpr std::int16_t kMarkItem = 5;

std::int32_t Magnitude(std::int32_t id) { return id == std::numeric_limits<std::int32_t>::min() ? 0 : std::abs(id); }

struct ItemLine {
  explicit ItemLine(std::int32_t id) : line(kRecordTypeLine, Magnitude(id)), item(kRecordTypeItem, line.IdAt(kLineItem)) {}
  bool IsPurchaseLine() const { return line.Kind() == kPurchaseLineKind; }
  std::string ItemNumber() const { return item.Text(item::kNumber, kItemNumberLength); }
  std::string SupplierItemNumber() const {
    if (!IsPurchaseLine() || !item.Exists()) return {};
    const RecordImage document(kRecordTypeDocument, line.IdAt(kLineDocument));
    if (document.IdAt(kDocumentCard) == 0 || document.IdAt(kDocumentCard) != item.IdAt(item::kPrimarySupplier)) return {};
    return GetType2Text(1, item.IdAt(item::kTextRecord)).c_str();
  }
  RecordImage line;
  RecordImage item;
};

std::string UnlessBehindBackslash(const std::string& text) { return !text.empty() && text[0] == '\\' ? "" : text; }

// A statement row: a sale by its id, a journal line by its negated id.
struct Row {
  explicit Row(std::int32_t id)
      : sale(kRecordTypeDocument, id > 0 ? id : 0), line(kRecordTypeJournal, id < 0 ? Magnitude(id) : 0) {}
  RecordImage sale;
  RecordImage line;
};

void WriteMark(std::int32_t taxCode, char* out) {
  if (taxCode > 1) WriteFormFieldText(GetIndString(kFormTexts, kMarkItem).c_str(), out);
}

}  // namespace

void LineAmountSignedField(std::int32_t id, char* out) {
  const RecordImage line(kRecordTypeLine, id);
  const double amount = line.Get<double>(kLineAmount);
  WriteMoneyValue(line.Kind() == kPurchaseLineKind ? 0.0 - amount : amount, out);
}

void LineItemNumberField(std::int32_t id, char* out) { WriteFormFieldText(ItemLine(id).ItemNumber(), out); }

void LineShownItemNumberField(std::int32_t id, char* out) {
  WriteFormFieldText(UnlessBehindBackslash(ItemLine(id).ItemNumber()), out);
}

void LineSupplierItemNumberField(std::int32_t id, char* out) { WriteFormFieldText(ItemLine(id).SupplierItemNumber(), out); }

void LineShownSupplierItemNumberField(std::int32_t id, char* out) {
  WriteFormFieldText(UnlessBehindBackslash(ItemLine(id).SupplierItemNumber()), out);
}

void LineItemUnitField(std::int32_t id, char* out) {
  const ItemLine line(id);
  WriteFormFieldText(line.item.Text(line.IsPurchaseLine() ? item::kBuyingUnit : item::kSellingUnit, kUnitLength), out);
}

void LineLocationCodeField(std::int32_t id, char* out) {
  const std::int32_t location = RecordImage(kRecordTypeLine, Magnitude(id)).IdAt(kLineLocation);
  if (location != 0) WriteFormFieldText(Location_GetCode(location).c_str(), out);
}

void LineLocationNameField(std::int32_t id, char* out) {
  const std::int32_t location = RecordImage(kRecordTypeLine, Magnitude(id)).IdAt(kLineLocation);
  if (location != 0) WriteFormFieldText(Location_GetName(location).c_str(), out);
}

void CustomerAddressTextField(std::int32_t id, char* out) {
  const RecordImage card(kRecordTypeCard, id);
  if (!card.Exists() || card.Kind() > kLargestCustomerKind) return;
  WriteFormFieldText(GetType18Text(kAddressLineText, card.IdAt(kCardAddressText)).c_str(), out);
}

void PageNumberField(std::int32_t /*id*/, char* out) { WriteFormFieldText(std::to_string(ReportPageNumber), out); }

void PaidDocumentOutstandingField(std::int32_t id, char* out) {
  const RecordImage line(kRecordTypeJournal, id);
  const RecordImage document(kRecordTypeDocument, line.IdAt(journal::kDocument));
  double value = 0;
  if (document.Exists()) {
    const double saleSign = document.Kind() == kPurchaseKind ? 1 : -1;
    const double paid = saleSign * (document.Get<double>(64) + document.Get<double>(48) + document.Get<double>(32) +
                                    document.Get<double>(24));
    const double discount = saleSign * document.Get<double>(64);
    const bool credit = (line.Get<std::uint32_t>(journal::kFlags) & journal::kCredit) != 0;
    const double amount = credit ? -line.Get<double>(journal::kAmount) : line.Get<double>(journal::kAmount);
    value = RoundToDecimals(2, paid - discount - amount);
  }
  WriteMoneyValue(value, out);
}

void StatementRowNumberField(std::int32_t id, char* out) {
  const Row row(id);
  WriteFormFieldText(row.sale.Exists() ? row.sale.Text(kDocumentNumber, kDocumentNumberLength)
                                       : row.line.Text(journal::kReference, kDocumentNumberLength),
                     out);
}

void StatementRowSaleNumberField(std::int32_t id, char* out) {
  WriteFormFieldText(Row(id).sale.Text(kDocumentNumber, kDocumentNumberLength), out);
}

void StatementRowSaleReferenceField(std::int32_t id, char* out) {
  WriteFormFieldText(Row(id).sale.Text(kDocumentReference, kDocumentReferenceLength), out);
}

void StatementRowDateField(std::int32_t id, char* out) {
  const Row row(id);
  const DayNumber date = row.sale.Exists() ? row.sale.Get<DayNumber>(kDocumentDate) : row.line.Get<DayNumber>(journal::kDate);
  WriteLongValue(static_cast<std::int32_t>(date), out);
}

void StatementRowMemoField(std::int32_t id, char* out) {
  const Row row(id);
  if (row.sale.Exists()) {
    WriteFormFieldText(GetType27Text(kDocumentMemoText, row.sale.IdAt(kDocumentText)).c_str(), out);
  } else if (row.line.Exists()) {
    WriteFormFieldText(std::string("  ") + GetType3Text(1, row.line.IdAt(kLineMemoText)).c_str(), out);
  }
}

void TaxCodeMarkField(std::int32_t id, char* out) { WriteMark(id, out); }

void FreightTaxCodeMarkField(std::int32_t id, char* out) {
  WriteMark(RecordImage(kRecordTypeDocument, id).IdAt(kDocumentFreightTaxCode), out);
}
