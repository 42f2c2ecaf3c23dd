// The check amount and date fields (cheque_text_fields.h).
#include "forms/cheque_text_fields.h"

#include <cmath>
#include <cstdio>

#include "core/dates.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/record_layout.h"
#include "forms/amount_words.h"
#include "forms/field_text_limit.h"
#include "objects/currency_records.h"
#include "objects/record_fields.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"
#include "reports/fields/record_image.h"

namespace {

// Journal line offsets.
constexpr int kLineAmount = 16;
constexpr int kLineDate = 84;
constexpr int kLineCurrency = 128;

// Sale and purchase offsets.
constexpr int kDocumentKind = 12;
constexpr int kDocumentTax = 16;
constexpr int kDocumentFreight = 40;
constexpr int kDocumentSubtotal = 56;
constexpr int kDocumentCurrency = 172;
constexpr std::int16_t kPurchaseKind = 23;

constexpr std::int16_t kAmountTexts = 20082;
constexpr std::int16_t kNegativeItem = 2;
constexpr std::int16_t kNoCentsItem = 3;
constexpr std::int16_t kFractionItem = 4;
constexpr std::int16_t kNoWholeUnitsItem = 5;
constexpr std::int16_t kMonthNames = 20202;

constexpr std::size_t kDateBoxesLength = 36;
constexpr int kBoxGap = 6;

std::int32_t CurrencyOf(const RecordImage& record, int offset) {
  const std::int32_t held = record.IdAt(offset);
  return held != 0 ? GetRecordCurrency(kRecordTypeTransactionCurrency, held, true) : 0;
}

std::string TwoDigits(std::int32_t n) {
  char text[12];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

void ReplaceFirst(std::string& text, const std::string& what, const std::string& by) {
  const std::size_t at = what.empty() ? std::string::npos : text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), by);
}

RecordImage ChequeLine(std::int32_t id) { return RecordImage(kRecordTypeJournal, id); }

}  // namespace

std::string ChequeAmountLine(double amount, std::int32_t currencyId) {
  if (!std::isfinite(amount)) return {};
  const double magnitude = RoundToDecimals(2, std::fabs(amount));
  const double whole = std::floor(magnitude);
  const auto cents = static_cast<std::int32_t>(RoundToDecimals(0, (magnitude - whole) * 100));
  const std::string centsText = cents != 0 ? TwoDigits(cents) : GetIndString(kAmountTexts, kNoCentsItem).c_str();
  sys::CString fraction;
  LoadListStringParams(fraction, kAmountTexts, kFractionItem, centsText.c_str(), "", "", "");
  const std::string figures = FormatAmount(whole, 1).c_str();
  std::string line = (whole != 0 ? figures : GetIndString(kAmountTexts, kNoWholeUnitsItem).c_str()) + fraction.c_str();
  if (amount < 0 && magnitude > 0) line += GetIndString(kAmountTexts, kNegativeItem).c_str();
  if (IsMultiCurrencyEnabled()) {
    const std::int32_t currency = FormAmountCurrency(currencyId);
    PutCurrencyName(line, currency);
    if (whole != 0 && !IsLocalCurrency(currency)) {
      ReplaceFirst(line, figures, FormatValueByFormat(whole, currency, 1).c_str());
    }
  }
  return line;
}

std::string AsteriskAmount(double amount) {
  sys::CString figures;
  FormatDouble(figures, amount, 2, true);
  std::string text = figures.c_str();
  if (!text.empty() && text[0] == '.') text.insert(0, "0");
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text[point] = '-';
  return "*" + text + "*";
}

std::string DateBoxes(std::uint32_t dayNumber) {
  DateRec date{};
  DayNumberToDateRec(dayNumber, &date);
  const std::string year = std::to_string(date.year);
  std::string text = TwoDigits(date.day) + TwoDigits(date.month) + (year.size() > 2 ? year.substr(2) : "");
  for (std::size_t at = 1; at < text.size(); at += kBoxGap + 1) text.insert(at, kBoxGap, ' ');
  return text.substr(0, kDateBoxesLength);
}

void ChequeAmountLineField(std::int32_t id, char* out) {
  const RecordImage line = ChequeLine(id);
  if (!line.Exists()) return;
  WriteFormFieldText(ChequeAmountLine(line.Get<double>(kLineAmount), CurrencyOf(line, kLineCurrency)), out);
}

void ChequeAsteriskAmountField(std::int32_t id, char* out) {
  const RecordImage line = ChequeLine(id);
  if (line.Exists()) WriteFormFieldText(AsteriskAmount(line.Get<double>(kLineAmount)), out);
}

void ChequeDateBoxesField(std::int32_t id, char* out) {
  const RecordImage line = ChequeLine(id);
  if (line.Exists()) WriteFormFieldText(DateBoxes(line.Get<std::uint32_t>(kLineDate)), out);
}

void ChequeDayMonthYearField(std::int32_t id, char* out) {
  const RecordImage line = ChequeLine(id);
  if (!line.Exists()) return;
  DateRec date{};
  DayNumberToDateRec(line.Get<std::uint32_t>(kLineDate), &date);
  WriteFormFieldText(TwoDigits(date.day) + GetIndString(kMonthNames, date.month).c_str() + TwoDigits(date.year), out);
}

void ChequeAmountInWordsField(std::int32_t id, char* out) {
  const RecordImage line = ChequeLine(id);
  if (!line.Exists()) return;
  WriteFormFieldText(AmountToWords(line.Get<double>(kLineAmount), CurrencyOf(line, kLineCurrency), true), out);
}

void DocumentAmountInWordsField(std::int32_t id, char* out) {
  const RecordImage document(kRecordTypeDocument, id);
  if (!document.Exists()) return;
  double total = RoundToDecimals(2, document.Get<double>(kDocumentSubtotal) + document.Get<double>(kDocumentFreight) +
                                        document.Get<double>(kDocumentTax));
  if (document.Get<std::int16_t>(kDocumentKind) == kPurchaseKind) total = -total;
  WriteFormFieldText(AmountToWords(total, CurrencyOf(document, kDocumentCurrency), true), out);
}
