// Card fields (card_fields.h).
#include "reports/fields/card_fields.h"

#include "core/dates.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/text_records.h"
#include "objects/pay_rates.h"
#include "objects/record_texts.h"
#include "reports/fields/record_image.h"

namespace {

constexpr std::int16_t kCardType = 11;
constexpr std::int16_t kJournalType = 7;
constexpr std::int16_t kListEntryType = 20;
constexpr std::int16_t kVendor = 16;
constexpr std::int16_t kEmployee = 17;

constexpr int kIdentifier = 122;
constexpr int kIdentifierLength = 15;
constexpr int kMainText = 160;
constexpr int kFlags = 176;
constexpr int kListEntry = 232;
constexpr int kPayFrequency = 246;
constexpr int kRate = 248;
constexpr int kLastPay = 316;
constexpr int kBox = 332;
constexpr int kPeriodHours = 408;
constexpr int kJournalDate = 84;
constexpr int kListEntryText = 24;

constexpr std::uint32_t kHourly = 1u << 1;
constexpr std::uint32_t kFlagPairFirst = 1u << 8;
constexpr std::uint32_t kFlagPairSecond = 1u << 9;
constexpr std::uint32_t kReportedOn1099 = 1u << 11;
constexpr int kPaymentKindShift = 19;

constexpr std::int16_t k1099Boxes = 1731;
constexpr std::int16_t kFlagPairTexts = 1719;
constexpr std::int16_t kPaymentKinds = 1727;
constexpr std::int16_t kPayFrequencies = 564;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kNoneItem = 135;
constexpr std::int32_t kElectronicKind = 2;

std::uint32_t PaymentKind(const RecordImage& card) { return (card.Get<std::uint32_t>(kFlags) >> kPaymentKindShift) & 3; }

sys::CString MainText(const RecordImage& card, std::int16_t n) {
  const auto text = card.IdAt(kMainText);
  return text == 0 ? sys::CString() : GetType2Text(n, text);
}

// The day of the employee's last pay; 0 when it cannot be read.
DayNumber LastPayDate(const RecordImage& card) {
  const RecordImage line(kJournalType, card.IdAt(kLastPay));
  return line.Get<DayNumber>(kJournalDate);
}

DayNumber NextPayDate(const RecordImage& card) {
  DayNumber day = LastPayDate(card);
  if (day == 0) return 0;
  switch (card.Get<std::int16_t>(kPayFrequency)) {
    case 1:
      return day + 7;
    case 2:
    case 3:
      return day + 14;
    case 4: {
      DateRec rec;
      DayNumberToDateRec(day, &rec);
      return AdvanceDateByFrequency(day, 4, 0, rec.day, 1);
    }
    default:
      return day;
  }
}

void WriteDateText(DayNumber day, char* out) {
  if (day != 0) WriteTextValue(FormatDate(day, 0), out);
}

// The card's list entry, and whether it is the head of the company's chain
// (filed under none).
struct FiledUnder {
  std::int32_t entry;
  bool head;
};
FiledUnder FiledUnderOf(std::int32_t cardId) {
  const RecordImage card(kCardType, cardId);
  const auto entry = card.IdAt(kListEntry);
  return {entry, entry == GetCompanyListHeadC()};
}

}  // namespace

sys::CString Card_GetText20(std::int32_t cardId) { return MainText(RecordImage(kCardType, cardId), 20); }

void Card_GetText21(std::int32_t cardId, char* out) { WriteTextValue(MainText(RecordImage(kCardType, cardId), 21), out); }

sys::CString Card_GetTextN(std::int32_t cardId, std::int16_t n) { return MainText(RecordImage(kCardType, cardId), n); }

sys::CString Card_1099BoxText(std::int32_t cardId) {
  const RecordImage card(kCardType, cardId);
  if ((card.Get<std::uint32_t>(kFlags) & kReportedOn1099) == 0) return {};
  const std::int16_t box = card.Kind() == kVendor ? card.Get<std::int16_t>(kBox) : 0;
  return GetIndString(k1099Boxes, box + 1);
}

double Card_HourlyRate(std::int32_t cardId) {
  const RecordImage card(kCardType, cardId);
  const auto rate = card.Get<double>(kRate);
  if ((card.Get<std::uint32_t>(kFlags) & kHourly) != 0) return rate;
  const double weeklyHours =
      MonthlyToPayPeriodAmount(card.Get<std::int16_t>(kPayFrequency), card.Get<double>(kPeriodHours));
  return ConvertHourlyAnnual(rate, weeklyHours, true);
}

void VendorOrEmployeeFlagField(std::int32_t id, char* out) {
  const RecordImage card(kCardType, id);
  WriteFlagValue(card.Kind() == kVendor || card.Kind() == kEmployee, out);
}

void CardText20Field(std::int32_t id, char* out) { WriteTextValue(Card_GetText20(id), out); }
void CardText21Field(std::int32_t id, char* out) { Card_GetText21(id, out); }

template <std::int16_t N>
void CardTextNField(std::int32_t id, char* out) {
  WriteTextValue(Card_GetTextN(id, N), out);
}
template void CardTextNField<13>(std::int32_t, char*);
template void CardTextNField<14>(std::int32_t, char*);
template void CardTextNField<15>(std::int32_t, char*);

void Card1099BoxField(std::int32_t id, char* out) { WriteTextValue(Card_1099BoxText(id), out); }

void CardFlagPairField(std::int32_t id, char* out) {
  const RecordImage card(kCardType, id);
  if (!card.Exists()) return;
  const auto flags = card.Get<std::uint32_t>(kFlags);
  const std::int32_t item = (flags & kFlagPairFirst) != 0 ? 2 : (flags & kFlagPairSecond) != 0 ? 3 : 1;
  WriteTextValue(GetIndString(kFlagPairTexts, item), out);
}

void PaymentKindTextField(std::int32_t id, char* out) {
  const RecordImage card(kCardType, id);
  if (card.Exists()) WriteTextValue(GetIndString(kPaymentKinds, static_cast<std::int32_t>(PaymentKind(card)) + 1), out);
}

void ElectronicEmployeeFlagField(std::int32_t id, char* out) {
  const RecordImage card(kCardType, id);
  WriteFlagValue(card.Kind() == kEmployee && PaymentKind(card) == kElectronicKind, out);
}

void PayFrequencyTextField(std::int32_t id, char* out) {
  const RecordImage card(kCardType, id);
  const std::int16_t code = card.Exists() ? card.Get<std::int16_t>(kPayFrequency) : 1;
  WriteTextValue(GetIndString(kPayFrequencies, code), out);
}

void PeriodHoursField(std::int32_t id, char* out) {
  WriteMoneyValue(RecordImage(kCardType, id).Get<double>(kPeriodHours), out);
}

void LastPayDateField(std::int32_t id, char* out) { WriteDateText(LastPayDate(RecordImage(kCardType, id)), out); }
void NextPayDateField(std::int32_t id, char* out) { WriteDateText(NextPayDate(RecordImage(kCardType, id)), out); }

void HourlyRateTextField(std::int32_t id, char* out) {
  WriteTextValue(FormatCurrencyMinDecimals(Card_HourlyRate(id), 4), out);
}

void FiledUnderField(std::int32_t id, char* out) {
  const FiledUnder filed = FiledUnderOf(id);
  if (filed.head) {
    WriteTextValue(GetIndString(kFieldTexts, kNoneItem), out);
  } else if (filed.entry != 0) {
    WriteTextValue(ListEntry_GetName(filed.entry), out);
  }
}

template <std::int16_t N>
void FiledUnderTextField(std::int32_t id, char* out) {
  const FiledUnder filed = FiledUnderOf(id);
  if (filed.head) return;
  const auto text = RecordImage(kListEntryType, filed.entry).IdAt(kListEntryText);
  if (text != 0) WriteTextValue(GetType2Text(N, text), out);
}
template void FiledUnderTextField<3>(std::int32_t, char*);
template void FiledUnderTextField<4>(std::int32_t, char*);
template void FiledUnderTextField<5>(std::int32_t, char*);

void CardIdentifierField(std::int32_t id, char* out) {
  const std::string identifier = RecordImage(kCardType, id).Text(kIdentifier, kIdentifierLength);
  if (sys::CString(identifier.c_str()).CompareNoCase("*None") != 0) WriteTextValue(identifier, out);
}
