// Card name, address and list fields (card_address_fields.h).
#include "reports/fields/card_address_fields.h"

#include <array>
#include <vector>

#include "core/small_text_formats.h"
#include "core/string_lists.h"
#include "data/text_records.h"
#include "objects/display_names.h"
#include "objects/field_dictionary.h"
#include "objects/record_texts.h"
#include "reports/fields/record_image.h"

namespace {

constexpr std::int16_t kCardType = 11;
constexpr std::int16_t kContactLogType = 14;
constexpr std::int16_t kAddressTextType = 18;
constexpr std::int16_t kEmployee = 17;
constexpr int kAddressBase = 136;  // address k at 136 + 4k
constexpr int kMainText = 160;
constexpr int kSecondTaxCode = 172;
constexpr int kFlags = 176;
constexpr int kCustomListBase = 188;  // list k at 188 + 4k
constexpr int kPaymentMethod = 232;
constexpr int kChoiceCode = 348;
constexpr int kContactLogText = 20;
constexpr std::int16_t kCardNumberItem = 16;
constexpr std::int32_t kSecondTaxLabelField = 28064;

constexpr std::int16_t kJoinTexts = 20071;
constexpr std::int16_t kCommaJoinItem = 21;
constexpr std::int16_t kBlankJoinItem = 25;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kShipToItem = 18;
constexpr std::int16_t kFlagSetItem = 94;
constexpr std::int16_t kFlagClearItem = 95;
constexpr std::int16_t kChoiceTexts = 603;
constexpr std::int16_t kYearFormTexts = 9300;
constexpr std::int16_t kOutsideUsItem = 78;
constexpr std::int16_t kYearFormWords = 9301;
constexpr std::int16_t kForeignItem = 9;
const char kLineBreak[] = "\r\n";

using Parts = std::array<std::string, 6>;  // parts 1 to 5; 0 unused

Parts AddressParts(std::int32_t cardId, std::int32_t k) {
  Parts parts;
  if (k < 1 || k > 5) return parts;
  const RecordImage card(kCardType, cardId);
  const auto address = card.IdAt(kAddressBase + 4 * k);
  if (address == 0) return parts;
  const std::vector<sys::CString> texts = GetPackedTexts(kAddressTextType, 5, address);
  for (std::size_t i = 1; i <= 5; ++i) parts[i] = texts[i - 1].c_str();
  return parts;
}

std::string Join(std::int16_t item, const std::string& a, const std::string& b) {
  sys::CString text;
  LoadListStringParams(text, kJoinTexts, item, a.c_str(), b.c_str(), "", "");
  return text.c_str();
}

std::string RegionOf(const Parts& p) {
  std::string region = p[2];
  if (!p[3].empty()) region = region.empty() ? p[3] : Join(kCommaJoinItem, region, p[3]);
  if (!p[4].empty()) region = region.empty() ? p[4] : Join(kBlankJoinItem, region, p[4]);
  if (!p[5].empty()) region += kLineBreak + p[5];
  return region;
}

// Drops trailing blanks and line breaks.
std::string TrimmedEnd(std::string text) {
  for (;;) {
    if (!text.empty() && text.back() == ' ') {
      text.pop_back();
    } else if (text.size() >= 2 && text.compare(text.size() - 2, 2, kLineBreak) == 0) {
      text.resize(text.size() - 2);
    } else {
      return text;
    }
  }
}

// Everything before the fourth CR.
std::string FirstFourLines(const std::string& text) {
  std::size_t at = 0;
  for (int found = 0; found < 4; ++found) {
    at = text.find('\r', found == 0 ? 0 : at + 1);
    if (at == std::string::npos) return text;
  }
  return text.substr(0, at);
}

std::string Upper(const std::string& text) {
  sys::CString upper(text.c_str());
  upper.MakeUpper();
  return upper.c_str();
}

std::string ForeignWord() { return GetIndString(kYearFormWords, kForeignItem).c_str(); }

// The state and ZIP code line of the forms that print address 1.
std::string FormRegionLine(const Parts& p) {
  const std::string state = Upper(p[3]);
  const std::string foreign = ForeignWord();
  if (state == foreign) return p[5];
  if (state.empty()) return {};
  const bool foreignAnyCase = sys::CString(p[3].c_str()).CompareNoCase(foreign.c_str()) == 0;
  return state + " " + (foreignAnyCase ? std::string(GetIndString(kYearFormTexts, kOutsideUsItem).c_str()) : p[4]);
}

Parts FirstAddress(std::int32_t cardId) { return AddressParts(cardId, 1); }

}  // namespace

std::string TextLine(const std::string& text, std::int32_t n) {
  return GetNthFieldDefault(sys::CString(text.c_str()), n).c_str();
}

std::string FormatCardAddress(std::int32_t cardId, std::int32_t k) {
  const Parts p = AddressParts(cardId, k);
  const std::string region = RegionOf(p);
  if (region.empty()) return p[1];
  const std::string street = TrimmedEnd(p[1]);
  if (street.empty()) return region;
  const std::string kept = FirstFourLines(street);
  if (!p[2].empty() || !p[3].empty()) return kept + kLineBreak + region;
  return Join(kBlankJoinItem, kept, region);
}

template <std::int32_t Address, std::int32_t Line>
void FormattedAddressLineField(std::int32_t id, char* out) {
  WriteTextValue(TextLine(FormatCardAddress(id, Address), Line), out);
}
#define ZORV_ADDRESS_LINES(k)                                        \
  template void FormattedAddressLineField<k, 1>(std::int32_t, char*); \
  template void FormattedAddressLineField<k, 2>(std::int32_t, char*); \
  template void FormattedAddressLineField<k, 3>(std::int32_t, char*); \
  template void FormattedAddressLineField<k, 4>(std::int32_t, char*); \
  template void FormattedAddressLineField<k, 5>(std::int32_t, char*); \
  template void FormattedAddressLineField<k, 6>(std::int32_t, char*);
ZORV_ADDRESS_LINES(1)
ZORV_ADDRESS_LINES(2)
ZORV_ADDRESS_LINES(3)
ZORV_ADDRESS_LINES(4)
ZORV_ADDRESS_LINES(5)
#undef ZORV_ADDRESS_LINES

void StreetField(std::int32_t id, char* out) { WriteTextValue(FirstAddress(id)[1], out); }
void StreetLine1Field(std::int32_t id, char* out) { WriteTextValue(TextLine(FirstAddress(id)[1], 1), out); }
void StreetLine2Field(std::int32_t id, char* out) { WriteTextValue(TextLine(FirstAddress(id)[1], 2), out); }
void CityField(std::int32_t id, char* out) { WriteTextValue(FirstAddress(id)[2], out); }
void StateUpperField(std::int32_t id, char* out) { WriteTextValue(Upper(FirstAddress(id)[3]), out); }

void DomesticZipField(std::int32_t id, char* out) {
  const Parts p = FirstAddress(id);
  if (Upper(p[3]) != ForeignWord()) WriteTextValue(p[4], out);
}

void EmptyTextField(std::int32_t /*id*/, char* /*out*/) {}

void SecondStreetOrCityField(std::int32_t id, char* out) {
  const Parts p = FirstAddress(id);
  const std::string second = TextLine(p[1], 2);
  WriteTextValue(second.empty() ? p[2] : second, out);
}

void CityOrRegionField(std::int32_t id, char* out) {
  const Parts p = FirstAddress(id);
  WriteTextValue(TextLine(p[1], 2).empty() ? FormRegionLine(p) : p[2], out);
}

void RegionAfterSecondStreetField(std::int32_t id, char* out) {
  const Parts p = FirstAddress(id);
  if (!TextLine(p[1], 2).empty()) WriteTextValue(FormRegionLine(p), out);
}

template <std::int32_t List>
void CustomListEntryField(std::int32_t id, char* out) {
  const RecordImage card(kCardType, id);
  const auto entry = card.IdAt(kCustomListBase + 4 * List);
  if (entry != 0) WriteTextValue(ListEntry_GetName(entry), out);
}
template void CustomListEntryField<1>(std::int32_t, char*);
template void CustomListEntryField<2>(std::int32_t, char*);
template void CustomListEntryField<3>(std::int32_t, char*);

void ShipToNameField(std::int32_t id, char* out) {
  if (id == 0) return;
  sys::CString text;
  const sys::CString name = Card_GetFullName(id);
  LoadListStringParams(text, kFieldTexts, kShipToItem, name.c_str(), "", "", "");
  WriteTextValue(text, out);
}

void MaskedNumberField(std::int32_t id, char* out) {
  const RecordImage card(kCardType, id);
  if (!card.Exists() || card.Kind() == kEmployee) return;
  const sys::CString number = GetStoredScrambledText(2, card.IdAt(kMainText), kCardNumberItem);
  const auto method = card.IdAt(kPaymentMethod);
  if (number.IsEmpty() || method == 0) {
    WriteTextValue(number, out);
    return;
  }
  WriteTextValue(MaskNumberText(number.c_str(), ListEntry_GetName(method).c_str()), out);
}

void SecondTaxCodeLabelField(std::int32_t id, char* out) {
  const RecordImage card(kCardType, id);
  if (card.IdAt(kSecondTaxCode) == 0) return;
  GetReportFieldValue(id, kSecondTaxLabelField, reinterpret_cast<std::uint8_t*>(out));
}

void CardStatusWordField(std::int32_t id, char* out) {
  const RecordImage card(kCardType, id);
  if (card.Kind() != 15 && card.Kind() != 16) return;
  const bool set = (card.Get<std::uint32_t>(kFlags) & (1u << 7)) != 0;
  WriteTextValue(GetIndString(kFieldTexts, set ? kFlagSetItem : kFlagClearItem), out);
}

void CardChoiceTextField(std::int32_t id, char* out) {
  const RecordImage card(kCardType, id);
  if (!card.Exists()) return;
  WriteTextValue(GetIndString(kChoiceTexts, card.Get<std::int16_t>(kChoiceCode) + 1), out);
}

void ContactNameField(std::int32_t id, char* out) {
  const RecordImage entry(kContactLogType, id);
  const auto text = entry.IdAt(kContactLogText);
  if (text != 0) WriteTextValue(GetType2Text(2, text), out);
}
