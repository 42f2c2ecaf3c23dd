// The sale and purchase amount fields (document_amount_fields.h).
#include "forms/document_amount_fields.h"

#include "core/rounding.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_document.h"
#include "objects/tax_codes.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "trade/payment_application.h"

namespace {

constexpr std::int16_t kPurchaseKind = 23;
constexpr int kTax = 16;
constexpr int kAmount24 = 24;
constexpr int kAmount32 = 32;
constexpr int kFreight = 40;
constexpr int kAmount48 = 48;
constexpr int kSubtotal = 56;
constexpr int kDiscount = 64;
constexpr int kBalance = 72;
constexpr int kSecondAmount = 180;
constexpr int kFreightTaxCode = 112;
constexpr std::int32_t kTakenSlot = 8;
constexpr std::int32_t kAppliedSlot = 9;

struct Document {
  explicit Document(std::int32_t id) : record(kRecordTypeDocument, id) {}
  double At(int offset) const { return record.Get<double>(offset); }
  bool IsPurchase() const { return record.Kind() == kPurchaseKind; }
  // Turned for a purchase.
  double Signed(double value) const { return IsPurchase() ? 0.0 - value : value; }
  // Turned for a sale.
  double SaleTurned(double value) const { return IsPurchase() ? value : 0.0 - value; }
  RecordImage record;
};

double TotalOfParts(const Document& d) { return d.Signed(d.At(kTax) + d.At(kFreight) + d.At(kSubtotal)); }

double SecondAmountLessSubtotal(const Document& d) { return d.Signed(d.At(kSecondAmount) - d.At(kSubtotal)); }

// The loaded document's line and freight tax of the slots, sign-turned for
// a purchase.
template <std::size_t N>
double SharedTaxOfSlots(std::int32_t id, const int (&slots)[N]) {
  const Document d(id);
  if (!d.record.Exists()) return 0;
  SalePurchaseDocument loaded;
  SalePurchase_LoadDocument(id, &loaded, nullptr);
  double sum = 0;
  for (const int slot : slots) {
    for (const SalePurchaseLine& line : loaded.lines) sum += line.Tax[slot];
    sum += loaded.header.FreightTax[slot];
  }
  SalePurchase_FreeDocument(&loaded);
  return d.Signed(sum);
}

// The freight's tax as the loaded document counts it in its tax total:
// slot 0, which already holds the tax of every other slot but 1.
double FreightTax(std::int32_t id) {
  SalePurchaseDocument loaded;
  SalePurchase_LoadDocument(id, &loaded, nullptr);
  const double tax = RoundToDecimals(2, loaded.header.FreightTax[0]);
  SalePurchase_FreeDocument(&loaded);
  return tax;
}

}  // namespace

void DocumentTaxAmountField(std::int32_t id, char* out) {
  const Document d(id);
  WriteMoneyValue(d.Signed(d.At(kTax)), out);
}

void DocumentFreightField(std::int32_t id, char* out) {
  const Document d(id);
  WriteMoneyValue(d.Signed(d.At(kFreight)), out);
}

void DocumentTotalOfPartsField(std::int32_t id, char* out) { WriteMoneyValue(TotalOfParts(Document(id)), out); }

void DocumentTotalKeptField(std::int32_t id, char* out) {
  const double value = TotalOfParts(Document(id));
  ReportWorkingValues[kTakenSlot] = value;
  WriteMoneyValue(value, out);
}

void DocumentSubtotalWithTaxField(std::int32_t id, char* out) {
  const Document d(id);
  WriteMoneyValue(d.Signed(d.At(kSubtotal) + d.At(kTax)), out);
}

void DocumentSecondAmountLessSubtotalField(std::int32_t id, char* out) {
  WriteMoneyValue(SecondAmountLessSubtotal(Document(id)), out);
}

void DocumentSecondAmountField(std::int32_t id, char* out) {
  const Document d(id);
  WriteMoneyValue(d.Signed(d.At(kSecondAmount)), out);
}

void DocumentFreightLessSecondField(std::int32_t id, char* out) {
  const Document d(id);
  WriteMoneyValue(d.Signed(RoundToDecimals(2, d.At(kFreight) - (d.At(kSecondAmount) - d.At(kSubtotal)))), out);
}

void DocumentFreightTaxLessSecondField(std::int32_t id, char* out) {
  const Document d(id);
  WriteMoneyValue(d.Signed(d.At(kFreight) + d.At(kTax)) - SecondAmountLessSubtotal(d), out);
}

void DocumentBalanceField(std::int32_t id, char* out) {
  const Document d(id);
  WriteMoneyValue(d.Signed(d.At(kBalance)), out);
}

void DocumentSubtotalField(std::int32_t id, char* out) {
  const Document d(id);
  WriteMoneyValue(d.Signed(d.At(kSubtotal)), out);
}

void DocumentDiscountField(std::int32_t id, char* out) {
  const Document d(id);
  WriteMoneyValue(d.SaleTurned(d.At(kDiscount)), out);
}

void DocumentPaidAndCreditsField(std::int32_t id, char* out) {
  const Document d(id);
  WriteMoneyValue(d.SaleTurned(d.At(kDiscount) + d.At(kAmount48) + d.At(kAmount32) + d.At(kAmount24)), out);
}

void DocumentFreightAddedField(std::int32_t id, char* out) {
  const Document d(id);
  const double value = d.Signed(d.At(kFreight));
  ReportWorkingValues[kTakenSlot] += value;
  WriteMoneyValue(value, out);
}

void DocumentAppliedField(std::int32_t id, char* out) {
  const Document d(id);
  const double total = TotalOfParts(d);
  ReportWorkingValues[kTakenSlot] = total;
  const double value = RoundToDecimals(2, total - d.Signed(d.At(kFreight)));
  ReportWorkingValues[kAppliedSlot] += value;
  WriteMoneyValue(value, out);
}

void DocumentMainTaxField(std::int32_t id, char* out) {
  constexpr int kSlots[] = {0, 3};
  WriteMoneyValue(SharedTaxOfSlots(id, kSlots), out);
}

void DocumentSlotOneTaxField(std::int32_t id, char* out) {
  constexpr int kSlots[] = {1};
  WriteMoneyValue(SharedTaxOfSlots(id, kSlots), out);
}

void DocumentFreightWithTaxField(std::int32_t id, char* out) {
  const Document d(id);
  double value = d.At(sale::kFreight);
  const std::int32_t code = d.record.IdAt(kFreightTaxCode);
  if (code != 0 && GetTaxCodeType(code) != tax_code::kNoTax) value += FreightTax(id);
  WriteMoneyValue(d.Signed(value), out);
}

void DocumentTotalAfterDiscountField(std::int32_t id, char* out) {
  const Document d(id);
  const double total = d.At(kBalance);
  WriteMoneyValue(d.IsPurchase() ? 0.0 - (total + Document_EarlyPaymentDiscount(id, CurrentReportRequest.fromDate))
                                 : total,
                  out);
}
