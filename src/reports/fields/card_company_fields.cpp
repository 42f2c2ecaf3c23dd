// Company, card and contact-log fields (card_company_fields.h).
#include "reports/fields/card_company_fields.h"

#include <cstring>
#include <vector>

#include "core/dates.h"
#include "core/rounding.h"
#include "core/small_text_formats.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/currency_cache.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/shared_operations.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kSystemType = 1;
constexpr std::int16_t kCardType = 11;
constexpr std::int16_t kContactLogType = 14;
constexpr std::int16_t kDocumentType = 15;
constexpr std::int16_t kTermsType = 29;
constexpr std::int16_t kVendor = 16;
constexpr std::int16_t kPurchaseKind = 23;
constexpr std::int16_t kDocumentsByCard = 4;

// Card offsets.
constexpr int kAddressBase = 136;  // address k at 136 + 4k
constexpr int kMainText = 160;
constexpr int kTerms = 164;
constexpr int kFlags = 176;
constexpr int kCurrency = 212;
constexpr int kSecondText = 236;
constexpr int kBalance = 248;
constexpr int kSecondAmount = 264;
// Other offsets.
constexpr int kCompanySecondText = 64;
constexpr int kContactLogText = 20;
constexpr int kTermsKind = 32;
constexpr int kFirstDays = 34;
constexpr int kSecondDays = 36;
constexpr int kDocumentTerms = 108;
constexpr int kDocumentDate = 120;
constexpr int kAmountDue = 72;

constexpr std::int32_t kNotesWidth = 80;
constexpr std::int16_t kBankAccountKinds = 1723;
constexpr std::int16_t kTermsKinds = 1762;
constexpr std::int16_t kDayOfMonthTexts = 543;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kAfterMonthEndItem = 48;
constexpr std::int16_t kCardTypes = 1711;

const ReportRequest& Request() { return CurrentReportRequest; }

std::string Line(const sys::CString& text, std::int32_t n) { return GetNthFieldDefault(text, n).c_str(); }

// Line breaks become blanks.
std::string Flattened(const sys::CString& text) { return LineBreaksToSpaces(text).c_str(); }

std::string Trimmed(const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  TrimText(buffer.data());
  return buffer.data();
}

double ConvertedForReport(double amount, const RecordImage& card) {
  const auto currency = card.IdAt(kCurrency);
  if (Request().currencyMode != 1 || currency == 0) return amount;
  return GetCurrencyObject(currency)->ApplyRate(amount);
}

// The sale or purchase amounts due by today among the card's documents of
// the status.
double OverdueOfStatus(std::int32_t cardId, std::int16_t status) {
  std::uint8_t key[6];
  std::memcpy(key, &cardId, 4);
  std::memcpy(key + 4, &status, 2);
  std::vector<std::int32_t> documents;
  for (std::int32_t id = FindRecordId(kDocumentType, kDocumentsByCard, key, 6, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kDocumentType, kDocumentsByCard, key, 6, kRelationEqual)) {
    documents.push_back(id);
  }
  double total = 0;
  for (const std::int32_t id : documents) {
    const RecordImage document(kDocumentType, id);
    const RecordImage terms(kTermsType, document.IdAt(kDocumentTerms));
    const auto date = document.Get<DayNumber>(kDocumentDate);
    std::int32_t days = terms.Get<std::int16_t>(kSecondDays);
    AdjustDateForSchedule(date, terms.Get<std::int16_t>(kTermsKind), &days);
    DayNumber due = date + static_cast<DayNumber>(days);
    const bool purchase = document.Kind() == kPurchaseKind;
    if (purchase) StepBackToCalendarDay(&due);
    if (due > TodayDayNumber) continue;
    const auto amount = document.Get<double>(kAmountDue);
    total += purchase ? -amount : amount;
  }
  return total;
}

// The card's type-2 text record at the offset, string 1, flattened.
std::string FlatNotes(std::int32_t cardId, int offset) {
  const auto text = RecordImage(kCardType, cardId).IdAt(offset);
  return text == 0 ? std::string() : Flattened(GetType2Text(1, text));
}

std::string TermsDays(std::int32_t cardId, bool second) {
  const RecordImage card(kCardType, cardId);
  if (!card.Exists() || card.Kind() > kVendor) return {};
  const RecordImage terms(kTermsType, card.IdAt(kTerms));
  if (!terms.Exists()) return {};
  const std::int16_t kind = terms.Get<std::int16_t>(kTermsKind);
  const std::int16_t days = terms.Get<std::int16_t>(second ? kSecondDays : kFirstDays);
  sys::CString text = kind == 3 || kind == 5 ? GetIndString(kDayOfMonthTexts, days + 1) : LongToString(days);
  if (kind == 4 || kind == 5) {
    const sys::CString number = text;
    LoadListStringParams(text, kFieldTexts, kAfterMonthEndItem, number.c_str(), "", "", "");
  }
  return text.c_str();
}

}  // namespace

std::string CompanyAddressLine(std::int32_t n) {
  if (n <= 0) return {};
  return Line(sys::CString(Company_GetText(1).c_str()), n);
}

std::string TakeTextLine(std::int32_t width, std::string* text) {
  const auto w = static_cast<std::size_t>(width);
  std::string line;
  if (text->size() < w) {
    line.swap(*text);
    return line;
  }
  std::size_t cut = w;
  if ((*text)[w] != ' ') {
    const std::size_t blank = w == 0 ? std::string::npos : text->rfind(' ', w - 1);
    if (blank == std::string::npos) return {};
    cut = blank;
  }
  line = text->substr(0, cut);
  const std::size_t next = text->find_first_not_of(' ', cut);
  text->erase(0, next == std::string::npos ? text->size() : next);
  return line;
}

std::string NotesLine(const std::string& notes, std::int32_t width, std::int32_t n) {
  std::string rest = notes;
  std::string line;
  for (std::int32_t k = 0; k < n; ++k) {
    if (rest.empty()) return {};
    if (static_cast<std::int32_t>(rest.size()) <= width) {
      line = rest;
      rest.clear();
      continue;
    }
    const std::size_t blank = rest.rfind(' ', static_cast<std::size_t>(width));
    if (blank == std::string::npos || blank == 0) {
      line = rest.substr(0, static_cast<std::size_t>(width));
      rest.erase(0, static_cast<std::size_t>(width));
    } else {
      line = rest.substr(0, blank);
      rest.erase(0, blank + 1);
    }
  }
  return Trimmed(line);
}

double CardBalance(std::int32_t cardId) {
  const RecordImage card(kCardType, cardId);
  const auto balance = card.Get<double>(kBalance);
  return card.Kind() == kVendor ? -balance : balance;
}

double OverdueAmount(std::int32_t cardId) {
  if (cardId <= 0) return 0;
  return RoundToDecimals(2, OverdueOfStatus(cardId, 2) + OverdueOfStatus(cardId, 3));
}

template <std::int32_t N>
void CompanyAddressLineField(std::int32_t /*id*/, char* out) {
  WriteTextValue(CompanyAddressLine(N), out);
}
template void CompanyAddressLineField<1>(std::int32_t, char*);
template void CompanyAddressLineField<2>(std::int32_t, char*);
template void CompanyAddressLineField<3>(std::int32_t, char*);
template void CompanyAddressLineField<4>(std::int32_t, char*);

void CompanySecondTextField(std::int32_t id, char* out) {
  if (id < 1 || id > 26) return;
  const auto text = RecordImage(kSystemType, GetCompanyInfoRecord()).IdAt(kCompanySecondText);
  if (text != 0) WriteTextValue(GetType2Text(static_cast<std::int16_t>(id), text), out);
}

void RowLetterField(std::int32_t id, char* out) { out[0] = static_cast<char>((id & 0xFF) + 64); }

void LinkedIdTextField(std::int32_t id, char* out) {
  if (id != 0) WriteTextValue(LongToString(id), out);
}

template <std::int32_t Address, std::int32_t N>
void CardAddressLineField(std::int32_t id, char* out) {
  sys::CString block;
  if (Address == 1) {
    block = Card_FormatAddress1(id);
  } else if (Address == 2) {
    block = Card_FormatAddress2(id);
  } else {
    block = Card_FormatAddressBlock(Address, id);
  }
  WriteTextValue(Line(block, N), out);
}

template <std::int32_t Address, std::int32_t N>
void CardStreetLineField(std::int32_t id, char* out) {
  const auto address = RecordImage(kCardType, id).IdAt(kAddressBase + 4 * Address);
  if (address != 0) WriteTextValue(Line(GetType18Text(1, address), N), out);
}

#define ZORV_FIVE_LINES(F, k)                 \
  template void F<k, 1>(std::int32_t, char*); \
  template void F<k, 2>(std::int32_t, char*); \
  template void F<k, 3>(std::int32_t, char*); \
  template void F<k, 4>(std::int32_t, char*); \
  template void F<k, 5>(std::int32_t, char*);
ZORV_FIVE_LINES(CardAddressLineField, 1)
ZORV_FIVE_LINES(CardAddressLineField, 2)
ZORV_FIVE_LINES(CardAddressLineField, 3)
ZORV_FIVE_LINES(CardAddressLineField, 4)
ZORV_FIVE_LINES(CardAddressLineField, 5)
ZORV_FIVE_LINES(CardStreetLineField, 1)
ZORV_FIVE_LINES(CardStreetLineField, 2)
#undef ZORV_FIVE_LINES

template <std::int32_t N>
void PlainAddressLineField(std::int32_t id, char* out) {
  WriteTextValue(Line(Card_FormatAddress(1, true, id), N), out);
}
template void PlainAddressLineField<1>(std::int32_t, char*);
template void PlainAddressLineField<2>(std::int32_t, char*);
template void PlainAddressLineField<3>(std::int32_t, char*);

template <std::int32_t Width, std::int32_t N>
void ContactLogLineField(std::int32_t id, char* out) {
  const auto text = RecordImage(kContactLogType, id).IdAt(kContactLogText);
  std::string rest = text == 0 ? std::string() : Flattened(GetType2Text(1, text));
  std::string line;
  for (std::int32_t k = 0; k < N; ++k) {
    if (rest.empty()) return;
    line = TakeTextLine(Width, &rest);
  }
  WriteTextValue(line, out);
}
template void ContactLogLineField<80, 1>(std::int32_t, char*);
template void ContactLogLineField<80, 2>(std::int32_t, char*);
template void ContactLogLineField<80, 3>(std::int32_t, char*);
template void ContactLogLineField<80, 4>(std::int32_t, char*);
template void ContactLogLineField<43, 1>(std::int32_t, char*);
template void ContactLogLineField<43, 2>(std::int32_t, char*);
template void ContactLogLineField<43, 3>(std::int32_t, char*);
template void ContactLogLineField<43, 4>(std::int32_t, char*);
template void ContactLogLineField<43, 5>(std::int32_t, char*);
template void ContactLogLineField<43, 6>(std::int32_t, char*);
template void ContactLogLineField<43, 7>(std::int32_t, char*);

void CardBalanceField(std::int32_t id, char* out) { WriteMoneyValue(CardBalance(id), out); }
void OverdueAmountField(std::int32_t id, char* out) { WriteMoneyValue(OverdueAmount(id), out); }

void CardBalanceInReportCurrencyField(std::int32_t id, char* out) {
  WriteMoneyValue(ConvertedForReport(CardBalance(id), RecordImage(kCardType, id)), out);
}

void CardSecondAmountField(std::int32_t id, char* out) {
  const RecordImage card(kCardType, id);
  WriteMoneyValue(ConvertedForReport(card.Get<double>(kSecondAmount), card), out);
}

void CardCurrencyCodeField(std::int32_t id, char* out) {
  const RecordImage card(kCardType, id);
  if (card.Exists()) WriteTextValue(GetCurrencyText(card.IdAt(kCurrency), true), out);
}

template <std::int32_t Bit>
void BankAccountKindField(std::int32_t id, char* out) {
  const RecordImage card(kCardType, id);
  if (!card.Exists()) return;
  const std::uint32_t set = (card.Get<std::uint32_t>(kFlags) >> Bit) & 1;
  WriteTextValue(GetIndString(kBankAccountKinds, static_cast<std::int32_t>(set) + 1), out);
}
template void BankAccountKindField<16>(std::int32_t, char*);
template void BankAccountKindField<17>(std::int32_t, char*);
template void BankAccountKindField<18>(std::int32_t, char*);

template <bool Second>
void CardTermsDaysField(std::int32_t id, char* out) {
  WriteTextValue(TermsDays(id, Second), out);
}
template void CardTermsDaysField<true>(std::int32_t, char*);
template void CardTermsDaysField<false>(std::int32_t, char*);

void CardTermsKindField(std::int32_t id, char* out) {
  const RecordImage card(kCardType, id);
  if (!card.Exists() || card.Kind() > kVendor) return;
  const RecordImage terms(kTermsType, card.IdAt(kTerms));
  WriteTextValue(GetIndString(kTermsKinds, terms.Get<std::int16_t>(kTermsKind) + 1), out);
}

void SecondTextNotesField(std::int32_t id, char* out) { WriteTextValue(Trimmed(FlatNotes(id, kSecondText)), out); }

template <std::int32_t N>
void NotesLineField(std::int32_t id, char* out) {
  WriteTextValue(NotesLine(FlatNotes(id, kMainText), kNotesWidth, N), out);
}
template void NotesLineField<1>(std::int32_t, char*);
template void NotesLineField<2>(std::int32_t, char*);

void CardTypeTextField(std::int32_t id, char* out) {
  const std::int16_t type = RecordImage(kCardType, id).Kind();
  if (type >= 15 && type <= 18) WriteTextValue(GetIndString(kCardTypes, type - 14), out);
}
