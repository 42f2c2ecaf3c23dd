// The printed 1099 and 1096 fields; see form_1099_fields.h.
#include "forms/form_1099_fields.h"

#include <span>

#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/text_records.h"
#include "forms/field_text_limit.h"
#include "forms/form_run_state.h"
#include "payroll/card_1099_amounts.h"
#include "payroll/card_1099_marks.h"
#include "objects/display_names.h"
#include "payroll/payer_contact.h"
#include "reports/fields/record_image.h"

namespace {

constexpr std::int16_t kMarkTexts = 20094;
constexpr std::int16_t kMarkItem = 1;
constexpr std::int16_t kCityStateItem = 10;
constexpr std::int16_t kWithPostcodeItem = 11;
constexpr std::int16_t kRecordTypeAddressText = 18;
constexpr std::int16_t kAddressParts = 4;
constexpr std::int32_t kTaxWithheldSlot = 9;
// The slots the 1096 totals as the amount reported.
constexpr std::int32_t kReportedSlots[] = {1, 2, 3, 4, 5, 6, 7, 8, 12, 11};

// The slots' amounts over the run's vendors, rounded once.
double SelectedTotal(std::span<const std::int32_t> slots) {
  double total = 0.0;
  for (std::int32_t card : CurrentFormRun().selected) {
    for (std::int32_t slot : slots) total += Card_1099Amount(card, slot);
  }
  return RoundToDecimals(2, total);
}

sys::CString TrimmedPart(const sys::CString& part) {
  sys::CString trimmed = part;
  TrimString(trimmed, false);
  return trimmed;
}

// The two parts joined by the list item, or the one that is not empty.
sys::CString JoinedByItem(const sys::CString& first, const sys::CString& second, std::int16_t item) {
  if (first.IsEmpty()) return second;
  if (second.IsEmpty()) return first;
  sys::CString joined;
  LoadListStringParams(joined, kMarkTexts, item, first.c_str(), second.c_str(), "", "");
  return joined;
}

}  // namespace

std::string Card_CityLine(std::int32_t card) {
  const std::vector<sys::CString> parts =
      GetPackedTexts(kRecordTypeAddressText, kAddressParts, Card_GetAddressId(card, 1));
  const sys::CString cityState = JoinedByItem(TrimmedPart(parts[1]), TrimmedPart(parts[2]), kCityStateItem);
  return JoinedByItem(cityState, TrimmedPart(parts[3]), kWithPostcodeItem).c_str();
}

void CardCityLineField(std::int32_t card, char* out) { WriteFormFieldText(Card_CityLine(card), out); }

void Write1099Amount(std::int32_t card, std::int32_t slot, char* out) {
  WriteMoneyValue(Card_1099Amount(card, slot), out);
}

void Write1099GroupedAmount(std::int32_t card, std::int32_t slot, char* out) {
  const double amount = RoundToDecimals(2, Card_1099Amount(card, slot));
  WriteFormFieldText(amount == 0.0 ? "" : FormatGroupedNumber(amount, 2, 1).c_str(), out);
}

void Write1099SlotText(std::int32_t card, std::int32_t slot, char* out) {
  WriteFormFieldText(Card_1099SlotText(card, slot), out);
}

void Write1099Mark(std::int32_t card, std::int32_t mark, char* out) {
  WriteFormFieldText(Card_1099Mark(card, mark) ? GetIndString(kMarkTexts, kMarkItem).c_str() : "", out);
}

void Write1096ContactText(std::int32_t n, char* out) { WriteFormFieldText(PayerContactText(n), out); }

void Form1096CountField(std::int32_t /*id*/, char* out) {
  WriteShortValue(static_cast<std::int32_t>(CurrentFormRun().selected.size()), out);
}

void Form1096TaxWithheldField(std::int32_t /*id*/, char* out) {
  WriteMoneyValue(SelectedTotal(std::span<const std::int32_t>(&kTaxWithheldSlot, 1)), out);
}

void Form1096TotalField(std::int32_t /*id*/, char* out) { WriteMoneyValue(SelectedTotal(kReportedSlots), out); }
