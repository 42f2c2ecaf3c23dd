// The amount in words (amount_words.h).
#include "forms/amount_words.h"

#include <cmath>

#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "forms/field_text_limit.h"
#include "objects/currency_records.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_lines.h"
#include "windows/window_table.h"

namespace {

// List 20082: 1 joins two parts of a number (^0 ^1), 2 the negative mark, 3
// the cents text when there are none, 4 the fraction after the whole units
// (^0 the cents), 5 the whole units when there are none, 6 the thousands
// before the rest (^0), 7 the hundreds (^0), 8 between tens and units, 20
// the currency placeholder. Lists 523 and 524: one to nineteen, and the
// tens by their digit.
constexpr std::int16_t kAmountTexts = 20082;
constexpr std::int16_t kJoinItem = 1;
constexpr std::int16_t kNegativeItem = 2;
constexpr std::int16_t kNoCentsItem = 3;
constexpr std::int16_t kFractionItem = 4;
constexpr std::int16_t kNoWholeUnitsItem = 5;
constexpr std::int16_t kThousandsItem = 6;
constexpr std::int16_t kHundredsItem = 7;
constexpr std::int16_t kTensUnitsItem = 8;
constexpr std::int16_t kPlaceholderItem = 20;
constexpr std::int16_t kNumberWords = 523;
constexpr std::int16_t kTensWords = 524;

constexpr double kFiguresFrom = 100000;

std::string Item(std::int16_t list, std::int32_t item) { return GetIndString(list, item).c_str(); }

std::string Params(std::int16_t item, const std::string& a, const std::string& b = {}) {
  sys::CString text;
  LoadListStringParams(text, kAmountTexts, item, a.c_str(), b.c_str(), "", "");
  return text.c_str();
}

// 1 to 999 in words.
std::string GroupInWords(std::int32_t group) {
  std::string words;
  if (group >= 100) words = Params(kHundredsItem, Item(kNumberWords, group / 100));
  const std::int32_t rest = group % 100;
  if (rest >= 20) {
    const std::string tens = Item(kTensWords, rest / 10);
    words = words.empty() ? tens : Params(kJoinItem, words, tens);
    if (rest % 10 != 0) words += Item(kAmountTexts, kTensUnitsItem) + Item(kNumberWords, rest % 10);
  } else if (rest > 0) {
    const std::string units = Item(kNumberWords, rest);
    words = words.empty() ? units : Params(kJoinItem, words, units);
  }
  return words;
}

std::string WithoutLeadingBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The whole units in words before the text: the lower three digits, then
// the thousands before the text so far.
std::string PutWholeUnitsInWords(std::int32_t whole, const std::string& fraction) {
  std::string text = fraction;
  if (whole % 1000 != 0) text = GroupInWords(whole % 1000) + text;
  if (whole >= 1000) text = GroupInWords(whole / 1000) + Params(kThousandsItem, WithoutLeadingBlanks(text));
  return text;
}

std::string CentsText(std::int32_t cents) {
  if (cents == 0) return Item(kAmountTexts, kNoCentsItem);
  const char digits[3] = {static_cast<char>('0' + cents / 10), static_cast<char>('0' + cents % 10), '\0'};
  return digits;
}

void ReplaceFirst(std::string& text, const std::string& what, const std::string& by) {
  if (what.empty()) return;
  const std::size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), by);
}

}  // namespace

std::int32_t FormAmountCurrency(std::int32_t currencyId) {
  if (!IsMultiCurrencyEnabled()) return GetLocalCurrencyId();
  if (currencyId == -1) currencyId = GetWindowSlotCurrency(CurrentWindow);
  return currencyId == 0 ? GetLocalCurrencyId() : currencyId;
}

void PutCurrencyName(std::string& text, std::int32_t currency) {
  const std::string placeholder = Item(kAmountTexts, kPlaceholderItem);
  const std::string name = currency != 0 ? CurrencyRecordObject(currency).GetName(true).c_str() : "";
  if (placeholder.empty() || name.empty()) return;
  if (text.find(placeholder) != std::string::npos) {
    ReplaceFirst(text, placeholder, name);
  } else {
    ReplaceFirst(text, placeholder.substr(0, placeholder.size() - 1), name);
  }
}

std::string AmountToWords(double amount, std::int32_t currencyId, bool withCurrencyName) {
  if (!std::isfinite(amount)) return {};
  // Rounded to cents first, so that 12.999 is 13 and no amount has 100 cents.
  const double magnitude = RoundToDecimals(2, std::fabs(amount));
  const double whole = std::floor(magnitude);
  const auto cents = static_cast<std::int32_t>(RoundToDecimals(0, (magnitude - whole) * 100));
  std::string text = Params(kFractionItem, CentsText(cents));
  const std::string figures = FormatAmount(whole, 1).c_str();
  if (whole == 0) {
    text = Item(kAmountTexts, kNoWholeUnitsItem) + text;
  } else if (whole >= kFiguresFrom) {
    text = figures + text;
  } else {
    text = PutWholeUnitsInWords(static_cast<std::int32_t>(whole), text);
  }
  if (amount < 0 && magnitude > 0) text += Item(kAmountTexts, kNegativeItem);
  if (IsMultiCurrencyEnabled()) {
    const std::int32_t currency = FormAmountCurrency(currencyId);
    if (withCurrencyName) PutCurrencyName(text, currency);
    if (whole >= kFiguresFrom && !IsLocalCurrency(currency)) {
      ReplaceFirst(text, figures, FormatValueByFormat(whole, currency, 1).c_str());
    }
  }
  return CutToFieldText(text);
}
