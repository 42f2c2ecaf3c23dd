// The line price fields (line_price_fields.h).
#include "forms/line_price_fields.h"

#include <cmath>

#include "core/rounding.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_document.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kRecordTypeLine = 16;
constexpr std::int16_t kPurchaseLineKind = 25;
constexpr std::int16_t kItemLine = 0;
constexpr std::int16_t kHeaderLine = 1;
constexpr std::int16_t kSubtotalLine = 2;
constexpr int kTakenSlot = 8;

struct PricedLine {
  explicit PricedLine(std::int32_t id) : record(kRecordTypeLine, id) {}
  bool IsPurchaseLine() const { return record.Kind() == kPurchaseLineKind; }
  double Signed(double value) const { return IsPurchaseLine() ? 0.0 - value : value; }
  std::int16_t LineType() const { return record.Get<std::int16_t>(sale_line::kLineKind); }
  bool NeedsDocument() const {
    const bool taxed = record.Get<std::int32_t>(sale_line::kTaxCode) != kTaxCodeNone && LineType() != kHeaderLine;
    return taxed || LineType() == kSubtotalLine;
  }
  RecordImage record;
};

// The tax the loaded document gives its copy of the line: an item line's
// slot 0, which already holds the tax of every other slot but 1.
double SharedTax(const SalePurchaseLine& loaded, std::int16_t lineType) {
  if (lineType == kSubtotalLine) return RoundToDecimals(2, loaded.AmountIncludingTax - loaded.Amount);
  if (lineType != kItemLine) return 0;
  return RoundToDecimals(2, loaded.Tax[0]);
}

double LineTax(const PricedLine& line) {
  if (!line.NeedsDocument()) return 0;
  SalePurchaseDocument document;
  SalePurchase_LoadDocument(line.record.IdAt(sale_line::kDocument), &document, nullptr);
  double tax = 0;
  for (const SalePurchaseLine& loaded : document.lines) {
    if (loaded.LineRecordId == line.record.Id()) tax = SharedTax(loaded, line.LineType());
  }
  SalePurchase_FreeDocument(&document);
  return line.Signed(tax);
}

double TakenLineTax(const PricedLine& line) {
  const double tax = LineTax(line);
  if (line.LineType() == kItemLine) ReportWorkingValues[kTakenSlot] += tax;
  return tax;
}

double AmountWithTax(const PricedLine& line, double tax) {
  return line.Signed(line.record.Get<double>(sale_line::kAmount)) + tax;
}

}  // namespace

void LineTaxField(std::int32_t id, char* out) { WriteMoneyValue(TakenLineTax(PricedLine(id)), out); }

void LineAmountWithTaxField(std::int32_t id, char* out) {
  const PricedLine line(id);
  WriteMoneyValue(AmountWithTax(line, TakenLineTax(line)), out);
}

void LineUnitPriceWithTaxField(std::int32_t id, char* out) {
  const PricedLine line(id);
  const double quantity = line.record.Get<double>(sale_line::kQuantity);
  const double discount = line.record.Get<double>(sale_line::kDiscount);
  if (quantity != 0 && discount < 100) {
    double value = std::copysign(std::fabs(AmountWithTax(line, LineTax(line))), quantity);
    if (discount != 0) value = RoundToDecimals(2, value * 100 / (100 - discount));
    if (value != 0) {
      WriteMoneyValue(value / quantity, out);
      return;
    }
  }
  WriteMoneyValue(line.record.Get<double>(sale_line::kUnitPrice), out);
}
