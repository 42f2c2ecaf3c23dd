// The field values of the sale and purchase exports (kinds 10 to 14 sales
// of the five layouts, 15 to 18 purchases of layouts 0, 1, 2 and 4): one
// line per document line, the document's header fields repeated on each.
// Amounts and quantities marked signed are negated for purchases; amounts
// are in the document's currency. A sale's payment card number goes out
// masked, as do the name on the card, the expiry date and the
// authorisation code, unless the export writes them in clear.
#include <cmath>
#include <vector>

#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/small_text_formats.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "interchange/export_record_writer.h"
#include "ledger/category_object.h"
#include "objects/display_names.h"
#include "objects/item_record.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/sale_purchase_document.h"
#include "objects/tax_codes.h"
#include "objects/transaction_type_tests.h"
#include "objects/transaction_currency.h"

// What the fields of one line need of its document: the stored header and
// the document as loaded, for its tax amounts.
struct ExportDocumentData {
  std::vector<std::uint8_t> header;
  SalePurchaseDocument document;
  bool loaded = false;
  std::int32_t currency = 0;
  std::int32_t payment = 0;
};

namespace {

constexpr std::int16_t kDeliveryLetters = 1733;
constexpr std::int16_t kItemMark = 118;
constexpr std::int32_t kExchangeRateDecimals = 6;
constexpr std::int16_t kDocumentTypeHeader = 15;
constexpr std::int16_t kDocumentTypePayment = 7;
// The line-kind word of lines that are not exported.
constexpr int kLineKind = 94;

// Tax types whose amounts field n = 2 adds up.
constexpr int kSummedTaxTypes[] = {2, 4, 5, 7, 8};

bool IsPurchase(const ExportRecordContext& c) { return c.kind >= 15; }

template <typename T>
T HeaderField(const ExportDocumentData& d, int offset) {
  T value{};
  if (offset >= 0 && offset + static_cast<int>(sizeof(T)) <= static_cast<int>(d.header.size())) {
    std::memcpy(&value, d.header.data() + offset, sizeof value);
  }
  return value;
}

sys::CString HeaderText(const ExportDocumentData& d, int offset, int length) {
  std::string text;
  for (int i = 0; i < length && offset + i < static_cast<int>(d.header.size()); ++i) {
    const char ch = static_cast<char>(d.header[static_cast<std::size_t>(offset + i)]);
    if (ch == '\0') break;
    text += ch;
  }
  return text.c_str();
}

double Signed(const ExportRecordContext& c, double x) { return IsPurchase(c) ? -x : x; }

double TaxAmount(const double (&tax)[kTaxTypeCount], int n) {
  if (n != 2) return n >= 0 && n < kTaxTypeCount ? tax[n] : 0;
  double sum = 0;
  for (const int t : kSummedTaxTypes) sum += tax[t];
  return std::round(sum * 100) / 100;
}

double LineTax(const ExportRecordContext& c, const ExportDocumentData& d, int n) {
  const auto index = static_cast<std::size_t>(c.Field<std::int32_t>(sale_line::kPosition));
  if (!d.loaded || index >= d.document.lines.size()) return 0;
  return TaxAmount(d.document.lines[index].Tax, n);
}

double HeaderTax(const ExportDocumentData& d, int n) { return d.loaded ? TaxAmount(d.document.header.FreightTax, n) : 0; }

sys::CString Amount(const ExportDocumentData& d, double x) { return FormatValueByFormat(x, d.currency, 0); }

sys::CString Price(const ExportDocumentData& d, double x) { return FormatCurrencyAmountMinDecimals(x, 4, d.currency); }

sys::CString Decimals(double x, std::int32_t decimals) {
  sys::CString text;
  FormatDouble(text, x, decimals, true);
  return text;
}

sys::CString DateOrEmpty(std::int32_t day, std::int32_t mark) { return day != 0 ? FormatDate(day, mark) : sys::CString(); }

sys::CString TaxCodeAbove1(std::int32_t code) { return code > 1 ? sys::CString(GetTaxCodeName(code).c_str()) : sys::CString(); }

// Field 46 tells an order whose goods have been received or delivered
// (its receipt code a posted one) by "R".
sys::CString StatusLetter(const ExportRecordContext& c, const ExportDocumentData& d, bool markReceived) {
  switch (HeaderField<std::int16_t>(d, sale::kStatus)) {
    case kStatusQuote: return "Q";
    case kStatusOrder:
      return markReceived && IsPostedTransactionType(HeaderField<std::int16_t>(d, sale::kReceiptCode), 0, nullptr) ? "R" : "O";
    default: return IsPurchase(c) ? "B" : "I";
  }
}

// The rate of the document's transaction currency; 1 without one.
double ExchangeRate(const ExportDocumentData& d) {
  const std::int32_t record = HeaderField<std::int32_t>(d, sale::kCurrencyRecord);
  double rate = 1.0;
  if (const std::uint8_t* r = record != 0 ? UseRecordAtLeast(kRecordTypeTransactionCurrency, record, transaction_currency::kRate + 8) : nullptr) {
    rate = GetField<double>(r, transaction_currency::kRate);
    ReleaseRecord(kRecordTypeTransactionCurrency, record);
  }
  return rate;
}

sys::CString TermsField(const ExportDocumentData& d, std::int16_t field) {
  const std::int32_t id = HeaderField<std::int32_t>(d, sale::kTerms);
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypePaymentTerms, id, terms::kSize) : nullptr;
  if (r == nullptr) return "";
  const std::int16_t code = GetField<std::int16_t>(r, terms::kRule);
  const std::int16_t dayOfMonth = code == 3 || code == 5 ? 1 : 0;
  sys::CString text;
  switch (field) {
    case 49: text = LongToString(code); break;
    case 50: text = LongToString(GetField<std::int16_t>(r, terms::kDays1) + dayOfMonth); break;
    case 51: text = LongToString(GetField<std::int16_t>(r, terms::kDays2) + dayOfMonth); break;
    case 52: text = Decimals(GetField<double>(r, terms::kDiscount), 2); break;
    case 53: text = Decimals(GetField<double>(r, terms::kLateCharge), 2); break;
    default: break;
  }
  ReleaseRecord(kRecordTypePaymentTerms, id);
  return text;
}

// The payment fields, from the sale's payment journal line.
bool PaymentValue(const ExportRecordContext& c, const ExportDocumentData& d, std::int16_t field, ExportValue* value) {
  if (!(field >= 63 && field <= 76 && field != 73) && field != 82) return false;
  if (d.payment == 0) return true;
  const std::uint8_t* r = UseRecordAtLeast(kDocumentTypePayment, d.payment, journal::kSize);
  if (r == nullptr) return true;
  const std::int32_t method = GetField<std::int32_t>(r, journal::kPaymentMethod);
  const std::int32_t first = GetField<std::int32_t>(r, journal::kHeaderText);
  const std::int32_t second = GetField<std::int32_t>(r, journal::kSecondHeaderText);
  const std::uint32_t flags = GetField<std::uint32_t>(r, journal::kFlags);
  ReleaseRecord(kDocumentTypePayment, d.payment);
  const std::int32_t kind = method > 0 ? ListEntry_GetEntryKind(method) : 0;
  const bool card = kind == 2 || kind == 3;
  const sys::CString methodName = ListEntry_GetName(method);
  switch (field) {
    case 63: value->text = methodName; break;
    case 64: value->text = LineBreaksToSpaces(GetType3Text(6, first)); break;
    case 65: if (card) value->text = ExportSensitive(c, GetType3Text(4, first), false, ""); break;
    case 66: if (card) value->text = ExportSensitive(c, GetStoredScrambledText(kRecordTypeText3, first, 3), true, methodName.c_str()); break;
    case 67: if (card) value->text = ExportSensitive(c, GetType3Text(7, first), false, ""); break;
    case 68: if (card) value->text = ExportSensitive(c, GetType3Text(5, first), false, ""); break;
    case 69: if (kind == 1) value->text = GetType3Text(12, first); break;
    case 70: if (kind == 1) value->text = GetType3Text(10, first); break;
    case 71: if (kind == 1) value->text = GetType3Text(11, first); break;
    case 72: if (kind == 1) value->text = GetType3Text(9, first); break;
    case 74: if (card) value->text = GetType3Text(1, second); break;
    case 75: if (card) value->text = GetType3Text(2, second); break;
    case 76: if (card) *value = ExportNumber(ExportYesNo((flags & journal::kPaymentFlag2) != 0)); break;
    case 82: if (card) *value = ExportNumber(ExportYesNo((flags & journal::kPaymentFlag1) != 0)); break;
    default: break;
  }
  return true;
}

sys::CString CardFirstName(std::int32_t card) {
  const std::uint8_t* r = card != 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kFlags + 4) : nullptr;
  if (r == nullptr) return "";
  const bool individual = (GetField<std::uint32_t>(r, card::kFlags) & card::kFlagIndividual) != 0;
  ReleaseRecord(kRecordTypeCard, card);
  return individual ? Card_GetFirstName(card) : sys::CString();
}

void LineValue(const ExportRecordContext& c, const ExportDocumentData& d, std::int16_t field, ExportValue* value) {
  const std::int16_t status = HeaderField<std::int16_t>(d, sale::kStatus);
  const double quantity = c.Field<double>(sale_line::kQuantity);
  const std::int32_t address = HeaderField<std::int32_t>(d, sale::kTextRecord);
  const std::int32_t card = HeaderField<std::int32_t>(d, sale::kCard);
  const std::int32_t second = HeaderField<std::int32_t>(d, sale::kSalesperson);
  switch (field) {
    case 1: value->text = Card_GetName(card); break;
    case 2: value->text = CardFirstName(card); break;
    case 3:
    case 4:
    case 5:
    case 6: value->text = GetNthFieldDefault(GetType27Text(1, address), field - 2); break;
    case 7:
    case 8: value->text = HeaderText(d, sale::kNumber, sale::kNumberLength); break;
    case 9:
      *value = ExportNumber(FormatDate(HeaderField<std::int32_t>(d, sale::kDate), (HeaderField<std::uint32_t>(d, sale::kFlags) & sale::kFlagYearEnd) != 0 ? 1 : 0));
      break;
    case 10:
    case 11: value->text = HeaderText(d, sale::kCustomerReference, sale::kCustomerReferenceLength); break;
    case 12: value->text = ListEntry_GetName(HeaderField<std::int32_t>(d, sale::kShipVia)); break;
    case 13: {
      const std::int16_t choice = HeaderField<std::int16_t>(d, sale::kCardOptionWord);
      if (choice >= 0 && choice <= 3) *value = ExportNumber(GetIndString(kDeliveryLetters, static_cast<std::int16_t>(choice + 1)));
      break;
    }
    case 14: *value = ExportNumber(DateOrEmpty(c.Field<std::int32_t>(sale_line::kLineDate), 0)); break;
    case 15:
    case 16: value->text = LineBreaksToSpaces(GetType2Text(1, c.Field<std::int32_t>(sale_line::kDescriptionText))); break;
    case 17:
    case 18: *value = ExportNumber(Account_GetNumberText(c.Field<std::int32_t>(sale_line::kAccount), false)); break;
    // An item's number goes in the item's column, an activity's in the
    // activity's, as the import reads them.
    case 19:
    case 20: {
      const std::int32_t item = c.Field<std::int32_t>(sale_line::kItem);
      if (item != 0 && Item_IsItemKind(item) == (field == 19)) value->text = Item_GetNumber(item);
      break;
    }
    case 21: *value = ExportNumber(FormatGroupedNumberTrimmed(Signed(c, quantity), 3)); break;
    case 22: *value = ExportNumber(FormatGroupedNumberTrimmed(quantity, 2)); break;
    case 23:
    case 24: *value = ExportNumber(Price(d, c.Field<double>(sale_line::kUnitPrice))); break;
    case 25: *value = ExportNumber(FormatNumberWithSuffix(c.Field<double>(sale_line::kDiscount), 2)); break;
    case 26:
    case 27: *value = ExportNumber(Amount(d, Signed(c, c.Field<double>(sale_line::kAmount)))); break;
    case 28: value->text = Job_GetText(c.Field<std::int32_t>(sale_line::kJob)); break;
    case 29: value->text = GetType27Text(3, address); break;
    case 30:
    case 31: value->text = GetType27Text(2, address); break;
    case 32: value->text = Card_GetName(second); break;
    case 33: value->text = CardFirstName(second); break;
    case 34:
    case 35: *value = ExportNumber(DateOrEmpty(HeaderField<std::int32_t>(d, sale::kPromisedDate), 0)); break;
    case 36: value->text = TaxCodeAbove1(c.Field<std::int32_t>(sale_line::kTaxCode)); break;
    case 37: *value = ExportNumber(Amount(d, Signed(c, LineTax(c, d, 2)))); break;
    case 39: *value = ExportNumber(Amount(d, Signed(c, LineTax(c, d, 1)))); break;
    case 40: {
      const double freight = HeaderField<double>(d, sale::kFreight);
      if (freight != 0) *value = ExportNumber(Amount(d, Signed(c, freight)));
      break;
    }
    case 41: value->text = TaxCodeAbove1(HeaderField<std::int32_t>(d, sale::kFreightTaxCode)); break;
    case 42: *value = ExportNumber(Amount(d, Signed(c, HeaderTax(d, 2)))); break;
    case 44: *value = ExportNumber(Amount(d, Signed(c, HeaderTax(d, 1)))); break;
    case 45:
    case 46: *value = ExportNumber(StatusLetter(c, d, field == 46)); break;
    case 47:
      if (ExportMultipleCurrencies(c)) {
        value->text = RecordText(kRecordTypeCurrency, d.currency, currency::kCode, currency::kCodeLength).c_str();
      }
      break;
    case 48:
      if (ExportMultipleCurrencies(c)) *value = ExportNumber(Decimals(ExchangeRate(d), kExchangeRateDecimals));
      break;
    case 49:
    case 50:
    case 51:
    case 52: *value = ExportNumber(TermsField(d, field)); break;
    case 53: if (!IsPurchase(c)) *value = ExportNumber(TermsField(d, field)); break;
    case 54: value->text = ListEntry_GetName(HeaderField<std::int32_t>(d, sale::kReferralSource)); break;
    case 55:
      if ((HeaderField<std::uint32_t>(d, sale::kFlags) & sale::kFlagTaxInclusive) != 0) *value = ExportNumber(ExportWord(kItemMark));
      break;
    case 56:
    case 61: *value = ExportNumber(Amount(d, Signed(c, c.Field<double>(sale_line::kAmountIncludingTax)))); break;
    case 57: *value = ExportNumber(Amount(d, Signed(c, LineTax(c, d, 6)))); break;
    case 58: {
      const double freight = HeaderField<double>(d, sale::kFreightIncludingTax);
      if (freight != 0) *value = ExportNumber(Amount(d, Signed(c, freight)));
      break;
    }
    case 59: *value = ExportNumber(Amount(d, Signed(c, HeaderTax(d, 6)))); break;
    case 60: *value = ExportNumber(Price(d, c.Field<double>(sale_line::kPriceIncludingTax))); break;
    case 62:
      // A quote has nothing paid: the field stays empty.
      if (status != kStatusQuote) {
        double paid = HeaderField<double>(d, 64) + HeaderField<double>(d, 48) + HeaderField<double>(d, 32) + HeaderField<double>(d, 24);
        if (!IsPurchase(c)) paid = -paid;
        *value = ExportNumber(Amount(d, paid));
      }
      break;
    case 73: value->text = GetCategoryName(HeaderField<std::int32_t>(d, sale::kCategory)).c_str(); break;
    case 77: value->text = Card_GetCardId(card); break;
    case 79:
      if (status != kStatusQuote) *value = ExportNumber(FormatGroupedNumberTrimmed(Signed(c, c.Field<double>(sale_line::kPreviouslyReceived)), 3));
      break;
    case 80: if (status != kStatusQuote && status != kStatusOrder) *value = ExportNumber(FormatGroupedNumberTrimmed(Signed(c, quantity), 3)); break;
    case 81: value->text = Location_GetCode(c.Field<std::int32_t>(sale_line::kLocation)); break;
    case 83: if (status == kStatusOrder) *value = ExportNumber(FormatGroupedNumberTrimmed(Signed(c, quantity), 3)); break;
    case 84: if (card != 0) *value = ExportNumber(LongToString(card)); break;
    default: break;
  }
}

}  // namespace

ExportDocumentData* LoadExportDocument(const ExportRecordContext& context) {
  const std::int32_t id = context.Field<std::int32_t>(sale_line::kDocument);
  auto* data = new ExportDocumentData;
  if (const std::uint8_t* r = UseRecordAtLeast(kDocumentTypeHeader, id, sale::kSize)) {
    data->header.assign(r, r + sale::kSize);
    ReleaseRecord(kDocumentTypeHeader, id);
    data->loaded = SalePurchase_LoadDocument(id, &data->document, nullptr);
    data->currency = GetDocumentCurrency(id);
    data->payment = FindDocumentPaymentRecord(id);
  }
  return data;
}

void FreeExportDocument(ExportDocumentData* data) {
  if (data == nullptr) return;
  if (data->loaded) SalePurchase_FreeDocument(&data->document);
  delete data;
}

bool IsExportedDocumentLine(const std::uint8_t* line) {
  std::int16_t kind = 0;
  std::memcpy(&kind, line + kLineKind, sizeof kind);
  return kind == 0;
}

void ExportDocumentRecordValue(const ExportRecordContext& context, std::int16_t field, ExportValue* value) {
  if (context.document == nullptr || context.document->header.empty()) return;
  if (PaymentValue(context, *context.document, field, value)) return;
  LineValue(context, *context.document, field, value);
}
