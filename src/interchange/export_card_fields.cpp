// The field values of the card exports (kinds 6 to 9, one numbering for
// the four card types) and of the contact log export (kind 29). Card
// numbers, names on cards, expiry dates and bank account numbers go out
// masked unless the export writes them in clear. An employee's pay basis
// and pay frequency go out as words whose first letters the employee
// import reads back; the termination reason by the name the termination
// window gives it.
#include <algorithm>
#include <string>
#include <vector>

#include "cards/employee_termination.h"
#include "core/dates.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/small_text_formats.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "interchange/export_record_writer.h"
#include "interchange/import_dialogs.h"
#include "objects/card_updates.h"
#include "ledger/category_object.h"
#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "payroll/payroll_tax_links.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"

namespace {

constexpr std::int16_t kItemMarkOn = 132;
constexpr std::int16_t kItemMarkOff = 133;
constexpr std::int16_t kBankPaymentKind = 1;
constexpr std::int16_t kDeliveryLetters = 1733;
constexpr std::int16_t kPayBasisWords = 16229;   // item 8 salary, item 9 hourly
constexpr std::int16_t kSalaryItem = 8;
constexpr std::int16_t kPayFrequencyWords = 16503;  // items 1 to 4

// Address text m (2 to 13) of address n (1 to 5) and the field it feeds;
// the street lines 1 to 4 feed the first four fields of each column.
constexpr std::int16_t kStreetFields[5][4] = {
    {3, 4, 5, 6}, {10, 11, 12, 13}, {59, 60, 61, 62}, {76, 77, 78, 79}, {93, 94, 95, 96}};
constexpr std::int16_t kAddressFields[5][12] = {
    {7, 8, 9, 44, 21, 17, 18, 45, 19, 22, 46, 47},      {14, 15, 16, 49, 57, 50, 51, 52, 53, 56, 54, 55},
    {63, 64, 65, 66, 74, 67, 68, 69, 70, 73, 71, 72},   {80, 81, 82, 83, 91, 84, 85, 86, 87, 90, 88, 89},
    {97, 98, 99, 100, 108, 101, 102, 103, 104, 107, 105, 106}};

// Texts of the general text record that fields copy as stored.
struct CardText {
  std::int16_t field;
  std::int16_t item;
};
constexpr CardText kGeneralTexts[] = {{37, 7}, {129, 7}, {39, 21}, {110, 18}, {111, 13}, {112, 14}, {113, 15}, {122, 2}};

bool AddressValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  for (int n = 0; n < 5; ++n) {
    const std::int32_t address = c.Field<std::int32_t>(card::kAddressBase + 4 * n);
    for (int line = 0; line < 4; ++line) {
      if (kStreetFields[n][line] != field) continue;
      value->text = GetNthFieldDefault(GetType18Text(1, address), line + 1);
      return true;
    }
    for (int m = 0; m < 12; ++m) {
      if (kAddressFields[n][m] != field) continue;
      value->text = GetType18Text(static_cast<std::int16_t>(m + 2), address);
      return true;
    }
  }
  return false;
}

std::int32_t PaymentKind(const ExportRecordContext& c) {
  const std::int32_t method = c.Field<std::int32_t>(card::kPaymentMethod);
  return method > 0 ? ListEntry_GetEntryKind(method) : 0;
}

bool IsCardPayment(const ExportRecordContext& c) {
  const std::int32_t kind = PaymentKind(c);
  return kind == 2 || kind == 3;
}

sys::CString TermsValue(const ExportRecordContext& c, std::int16_t field) {
  const std::int32_t id = c.Field<std::int32_t>(card::kTerms);
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypePaymentTerms, id, terms::kSize) : nullptr;
  if (r == nullptr) return "";
  const std::int16_t code = GetField<std::int16_t>(r, terms::kRule);
  const std::int16_t dayOfMonth = code == 3 || code == 5 ? 1 : 0;
  sys::CString text;
  switch (field) {
    case 28: text = LongToString(code); break;
    case 29: text = LongToString(GetField<std::int16_t>(r, terms::kDays1) + dayOfMonth); break;
    case 30: text = LongToString(GetField<std::int16_t>(r, terms::kDays2) + dayOfMonth); break;
    case 31: FormatDouble(text, GetField<double>(r, terms::kDiscount), 2, true); break;
    case 32: FormatDouble(text, GetField<double>(r, terms::kLateCharge), 2, true); break;
    default: break;
  }
  ReleaseRecord(kRecordTypePaymentTerms, id);
  return text;
}

sys::CString Decimals(double x, std::int32_t decimals) {
  sys::CString text;
  FormatDouble(text, x, decimals, true);
  return text;
}

sys::CString TaxCodeOrDash(std::int32_t code) { return code != 0 ? sys::CString(GetTaxCodeName(code).c_str()) : sys::CString("-"); }

sys::CString LayoutLetter(std::int16_t layout) {
  static const char* const kLetters[] = {"N", "S", "I", "P", "T", "M"};
  return layout >= -1 && layout <= 4 ? kLetters[layout + 1] : "";
}

// Fields of the payment and bank details, where the sensitive ones are.
bool PaymentValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  const std::int32_t text = c.Field<std::int32_t>(card::kMainText);
  // The first bank account is kept in the card's bank text record.
  const std::int32_t bank = c.Field<std::int32_t>(card::kBankDetails);
  const bool cardPayment = IsCardPayment(c);
  const sys::CString method = ListEntry_GetName(c.Field<std::int32_t>(card::kPaymentMethod));
  const bool bankShown = c.Field<std::int16_t>(kRecordKindOffset) == card::kVendor ||
                         c.Field<std::int16_t>(kRecordKindOffset) == card::kEmployee || PaymentKind(c) == kBankPaymentKind;
  switch (field) {
    case 124: value->text = method; return true;
    case 125: if (c.Field<std::int32_t>(card::kPaymentMethod) > 0) value->text = LineBreaksToSpaces(GetType2Text(card::kItemPaymentNotes, text)); return true;
    case 126: if (cardPayment) value->text = ExportSensitive(c, GetType2Text(card::kItemNameOnCard, text), false, ""); return true;
    case 127:
      if (cardPayment) {
        const sys::CString number = GetStoredScrambledText(kRecordTypeText2, text, card::kItemCardNumber);
        value->text = ExportSensitive(c, number, true, method.c_str());
      }
      return true;
    case 128: if (cardPayment) value->text = ExportSensitive(c, GetType2Text(card::kItemCardExpiry, text), false, ""); return true;
    case 140: if (cardPayment) value->text = GetType2Text(card::kItemBillingLine, text); return true;
    case 141: if (cardPayment) value->text = GetType2Text(card::kItemBillingPostcode, text); return true;
    case 149: if (bankShown) value->text = GetType2Text(8, bank); return true;
    case 152: if (bankShown) value->text = ExportSensitive(c, GetType2Text(9, bank), true, ""); return true;
    case 155: if (bankShown) value->text = GetType2Text(10, bank); return true;
    default: return false;
  }
}

sys::CString DateOrEmpty(std::int32_t day) { return day != 0 ? FormatDate(day, 0) : sys::CString(); }

// An employee card's pay details: the second and third bank accounts' texts
// in the record at byte 344, the accounts' count, their payment split, the
// dates of employment and the payroll figures.
namespace employee {
constexpr int kBankTexts = 344;
constexpr int kBankCount = 350;
constexpr int kStartDate = 324;
constexpr int kEndDate = 328;
constexpr int kTerminationDate = 332;
constexpr int kTax312 = 312;
constexpr int kTax308 = 308;
constexpr int kRate248 = 248;
constexpr int kRate408 = 408;
constexpr int kWageAccount = 184;
constexpr int kAmount256 = 256;
constexpr int kAmount264 = 264;
constexpr int kAmount272 = 272;
constexpr int kAmount280 = 280;
constexpr int kAmount288 = 288;
constexpr int kAmount296 = 296;
constexpr int kCategory = 416;
constexpr int kTerminationText = 432;
constexpr int kFilingStatus = 336;  // levels 1 to 3 at 336, 338 and 340
constexpr std::int16_t kItemSplitAmount = 134;
constexpr std::int16_t kItemSplitPercent = 135;
}  // namespace employee

sys::CString Mark(const ExportRecordContext& c, std::uint32_t bit) {
  return ExportWord((c.Field<std::uint32_t>(card::kFlags) & (1u << bit)) != 0 ? kItemMarkOn : kItemMarkOff);
}

sys::CString SplitKindWord(std::int16_t kind) {
  if (kind == 0) return ExportWord(employee::kItemSplitAmount);
  return kind == 1 ? ExportWord(employee::kItemSplitPercent) : sys::CString();
}

// Text n of the second and third bank accounts' record, while the card
// keeps more accounts than the least given.
sys::CString BankText(const ExportRecordContext& c, std::int16_t n, std::int16_t least) {
  if (c.Field<std::int16_t>(employee::kBankCount) <= least) return "";
  return GetType2Text(n, c.Field<std::int32_t>(employee::kBankTexts));
}

// Field 197: the state figure, as the state tax's name says it is kept.
sys::CString StateFigure(const ExportRecordContext& c) {
  const double x = c.Field<double>(employee::kAmount264);
  const std::string tax = PayrollTax_GetName(c.Field<std::int32_t>(employee::kTax312)).c_str();
  if (tax.rfind("AZ", 0) == 0) return FormatNumberWithSuffix(x, 3);
  if (tax.rfind("MS", 0) == 0) return FormatAmount(x, 0);
  return Decimals(x, 0);
}

// The filing status letter of tax level 1 to 3 with the status value
// given: the best status kind (bits 2 to 5 of a tax's word at byte 68)
// among the taxes of that level of the employee's tax categories, each
// category's taxes those of kind 34 whose code is the category's. A
// category without such a tax leaves levels 2 and 3 without a letter.
sys::CString FilingStatusLetter(std::int32_t card, int level, std::int16_t status) {
  int best = -1;
  for (const std::int32_t category : LoadEmployeeIdList75(card)) {
    if (GetKey(kRecordTypePayrollCategory, category) == 0) continue;
    const std::string code = RecordText(kRecordTypePayrollCategory, category, payroll_category::kTaxCode, 5);
    std::uint8_t prefix[2];
    PutField<std::int16_t>(prefix, 0, payroll_tax::kKindTax);
    std::vector<std::int32_t> named;
    for (std::int32_t id = FindRecordId(payroll_tax::kRecordType, payroll_tax::kIndexKind, prefix, 2, kRelationEqual); id != 0;
         id = NextMatchingRecordId(payroll_tax::kRecordType, payroll_tax::kIndexKind, prefix, 2, kRelationEqual)) {
      if (RecordText(payroll_tax::kRecordType, id, payroll_tax::kCode, payroll_tax::kCodeLength - 1) == code) named.push_back(id);
    }
    if (named.empty() && level > 1) return "";
    for (const std::int32_t tax : named) {
      const std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, tax, payroll_tax::kFlags + 4);
      if (r == nullptr) continue;
      const auto word = GetField<std::uint32_t>(r, payroll_tax::kFlags);
      ReleaseRecord(payroll_tax::kRecordType, tax);
      if (static_cast<int>(word & 3u) == level - 1) best = std::max(best, static_cast<int>((word >> 2) & 15u));
    }
  }
  if (best == 0) return "A";
  static const char* const kLetters[] = {"M", "S", "H", "O"};
  return best > 0 && status >= 0 && status <= 3 ? kLetters[status] : "";
}

// The employee card's own fields; false for any other field.
bool EmployeeValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  using namespace employee;
  const bool terminated = c.Field<std::int32_t>(kTerminationDate) != 0;
  switch (field) {
    case 145: *value = ExportNumber(LongToString(c.Field<std::int16_t>(kBankCount))); return true;
    case 147: *value = ExportNumber(Mark(c, 17)); return true;
    case 148: *value = ExportNumber(Mark(c, 18)); return true;
    case 150: value->text = BankText(c, 10, 1); return true;
    case 153: value->text = ExportSensitive(c, BankText(c, 11, 1), true, ""); return true;
    case 156: value->text = BankText(c, 12, 1); return true;
    case 151: value->text = BankText(c, 13, 2); return true;
    case 154: value->text = ExportSensitive(c, BankText(c, 14, 2), true, ""); return true;
    case 157: value->text = BankText(c, 15, 2); return true;
    case 158: *value = ExportNumber(Decimals(c.Field<double>(card::kPaymentSplit), 2)); return true;
    case 159: *value = ExportNumber(Decimals(c.Field<double>(card::kPaymentSplit + 8), 2)); return true;
    case 160: *value = ExportNumber(SplitKindWord(c.Field<std::int16_t>(card::kPaymentSplitKind))); return true;
    case 161: *value = ExportNumber(SplitKindWord(c.Field<std::int16_t>(card::kPaymentSplitKind + 2))); return true;
    case 165: *value = ExportNumber(ExportYesNo((c.Field<std::uint32_t>(card::kFlags) & (1u << 21)) != 0)); return true;
    case 167: *value = ExportNumber(DateOrEmpty(c.Field<std::int32_t>(kStartDate))); return true;
    case 169: *value = ExportNumber(DateOrEmpty(c.Field<std::int32_t>(kEndDate))); return true;
    case 170: *value = ExportNumber(DateOrEmpty(c.Field<std::int32_t>(kTerminationDate))); return true;
    case 171: value->text = GetType2Text(7, c.Field<std::int32_t>(card::kMainText)); return true;
    case 172: value->text = PayrollTax_GetName(c.Field<std::int32_t>(kTax312)); return true;
    case 173: value->text = PayrollTax_GetName(c.Field<std::int32_t>(kTax308)); return true;
    case 174: {
      const bool hourly = (c.Field<std::uint32_t>(card::kFlags) & card::kFlagHourly) != 0;
      *value = ExportNumber(GetIndString(kPayBasisWords, static_cast<std::int16_t>(kSalaryItem + (hourly ? 1 : 0))));
      return true;
    }
    case 176: {
      const auto frequency = c.Field<std::int16_t>(card::kLayout);
      if (frequency >= 1 && frequency <= 4) *value = ExportNumber(GetIndString(kPayFrequencyWords, frequency));
      return true;
    }
    case 175: *value = ExportNumber(Decimals(c.Field<double>(kRate248), 4)); return true;
    case 177: *value = ExportNumber(Decimals(c.Field<double>(kRate408), 4)); return true;
    case 178: *value = ExportNumber(Account_GetNumberText(c.Field<std::int32_t>(kWageAccount), false)); return true;
    case 194: *value = ExportNumber(Decimals(c.Field<double>(kAmount256), 0)); return true;
    case 200: *value = ExportNumber(Decimals(c.Field<double>(kAmount272), 0)); return true;
    case 195: *value = ExportNumber(FormatAmount(c.Field<double>(kAmount280), 0)); return true;
    case 198: *value = ExportNumber(FormatAmount(c.Field<double>(kAmount288), 0)); return true;
    case 201: *value = ExportNumber(FormatAmount(c.Field<double>(kAmount296), 0)); return true;
    case 197: *value = ExportNumber(StateFigure(c)); return true;
    case 193:
    case 196:
    case 199: {
      const int level = (field - 190) / 3;
      const std::int16_t status = c.Field<std::int16_t>(kFilingStatus + 2 * (level - 1));
      *value = ExportNumber(FilingStatusLetter(c.recordId, level, status));
      return true;
    }
    case 202: value->text = GetCategoryName(c.Field<std::int32_t>(kCategory)).c_str(); return true;
    case 209: if (terminated) value->text = GetType2Text(1, c.Field<std::int32_t>(kTerminationText)); return true;
    case 210:
      if (terminated) {
        const auto reason = static_cast<std::int16_t>(c.Field<std::int16_t>(card::kTerminationReason) + 1);
        *value = ExportNumber(GetIndString(kTerminationReasons, reason));
      }
      return true;
    case 211: if (terminated) value->text = LineBreaksToSpaces(GetType2Text(2, c.Field<std::int32_t>(kTerminationText))); return true;
    default: return false;
  }
}

void CardValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  if (AddressValue(c, field, value) || PaymentValue(c, field, value)) return;
  if (c.Field<std::int16_t>(kRecordKindOffset) == card::kEmployee && EmployeeValue(c, field, value)) return;
  const std::int32_t text = c.Field<std::int32_t>(card::kMainText);
  for (const CardText& t : kGeneralTexts) {
    if (t.field == field) {
      value->text = GetType2Text(t.item, text);
      return;
    }
  }
  const std::int16_t kind = c.Field<std::int16_t>(kRecordKindOffset);
  const std::uint32_t flags = c.Field<std::uint32_t>(card::kFlags);
  const bool individual = (flags & card::kFlagIndividual) != 0;
  switch (field) {
    case 1: value->text = RecordText(kRecordTypeCard, c.recordId, card::kName, individual ? card::kLastNameLength : card::kCompanyNameLength).c_str(); break;
    case 2: if (individual) value->text = RecordText(kRecordTypeCard, c.recordId, card::kFirstName, card::kFirstNameLength).c_str(); break;
    case 20: *value = ExportNumber(LettersOfMask(c.Field<std::uint32_t>(card::kIdentifiers))); break;
    case 23: value->text = LineBreaksToSpaces(GetType2Text(1, text)); break;
    case 24:
      if (ExportMultipleCurrencies(c)) {
        value->text = RecordText(kRecordTypeCurrency, c.Field<std::int32_t>(card::kCurrency), currency::kCode, currency::kCodeLength).c_str();
      }
      break;
    case 25: *value = ExportNumber(FormatGroupedNumberTrimmed(c.Field<double>(card::kRate224), 4)); break;
    case 26: *value = ExportNumber(FormatGroupedNumberTrimmed(c.Field<double>(card::kRate216), 4)); break;
    case 27: if (kind == card::kCustomer) *value = ExportNumber(LongToString(c.Field<std::int16_t>(card::kReporting))); break;
    case 28:
    case 29:
    case 30:
    case 31:
    case 32: *value = ExportNumber(TermsValue(c, field)); break;
    case 33: value->text = TaxCodeOrDash(c.Field<std::int32_t>(card::kTaxCode)); break;
    case 34:
    case 35: *value = ExportNumber(ExportYesNo((flags & (1u << 7)) != 0)); break;
    case 36: *value = ExportNumber(Decimals(c.Field<double>(card::kCreditLimit), 2)); break;
    case 38: {
      std::string id = GetType2Text(20, text).c_str();
      std::erase(id, ' ');
      value->text = id.c_str();
      break;
    }
    case 40: *value = ExportNumber(Decimals(c.Field<double>(card::kPercent272), 2)); break;
    case 42: value->text = RecordText(kRecordTypeCard, c.recordId, card::kCardId, card::kCardIdLength).c_str(); break;
    case 43: *value = ExportNumber(ExportYesNo(c.Field<std::int16_t>(card::kInactive) != 0)); break;
    case 114:
    case 115:
    case 116: value->text = ListEntry_GetName(c.Field<std::int32_t>(card::kCustomListBase + 4 * (field - 114))); break;
    case 117: *value = ExportNumber(LayoutLetter(c.Field<std::int16_t>(card::kLayout))); break;
    case 118: *value = ExportNumber(Account_GetNumberText(c.Field<std::int32_t>(card::kAccount), false)); break;
    case 119: value->text = Card_GetDisplayName(c.Field<std::int32_t>(card::kLinkedCard)); break;
    case 120: value->text = ListEntry_GetName(c.Field<std::int32_t>(card::kListEntry208)); break;
    case 121: value->text = ListEntry_GetName(c.Field<std::int32_t>(card::kListEntry204)); break;
    case 123: value->text = TaxCodeOrDash(c.Field<std::int32_t>(card::kFreightTaxCode)); break;
    case 134: *value = ExportNumber(ExportYesNo((flags & (1u << 12)) != 0)); break;
    case 135: value->text = Card_GetCardId(c.Field<std::int32_t>(card::kLinkedCard)); break;
    case 142: *value = ExportNumber(LongToString(c.recordId)); break;
    case 143: if (kind == card::kVendor) value->text = GetType2Text(1, c.Field<std::int32_t>(card::kSecondText)); break;
    case 144: if (kind == card::kCustomer) value->text = GetType2Text(1, c.Field<std::int32_t>(card::kSecondText)); break;
    case 162: *value = ExportNumber(LongToString(static_cast<std::int32_t>((flags >> 19) & 3u) + 1)); break;
    case 163: value->text = ListEntry_GetName(c.Field<std::int32_t>(card::kLink396)); break;
    case 164: {
      const std::int16_t delivery = c.Field<std::int16_t>(card_terms::kValue316);
      if (delivery >= 0 && delivery <= 3) *value = ExportNumber(GetIndString(kDeliveryLetters, static_cast<std::int16_t>(delivery + 1)));
      break;
    }
    case 166: *value = ExportNumber(ExportYesNo((flags & card::kFlagCardDetails) != 0)); break;
    case 137: if (kind == card::kVendor) *value = ExportNumber(ExportYesNo((flags & (1u << 11)) != 0)); break;
    case 138:
      if (kind == card::kVendor && (flags & (1u << 11)) != 0) *value = ExportNumber(LongToString(c.Field<std::int16_t>(card::kTermination)));
      break;
    case 139: if (kind == card::kVendor) value->text = GetType2Text(11, text); break;
    case 146:
      if (kind == card::kVendor || kind == card::kEmployee) *value = ExportNumber(ExportWord((flags & (1u << 16)) != 0 ? kItemMarkOn : kItemMarkOff));
      break;
    default: break;
  }
}

void ContactLogValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  const std::int32_t card = c.Field<std::int32_t>(contact_log::kCard);
  const std::int32_t text = c.Field<std::int32_t>(contact_log::kText);
  switch (field) {
    case 1: value->text = Card_GetName(card); break;
    case 2: value->text = Card_GetFirstName(card); break;
    case 3: value->text = Card_GetCardId(card); break;
    case 4: {
      const bool readable = card != 0 && UseRecord(kRecordTypeCard, card) != nullptr;
      if (readable) ReleaseRecord(kRecordTypeCard, card);
      *value = ExportNumber(LongToString(readable ? card : 0));
      break;
    }
    case 5: value->text = LineBreaksToSpaces(GetType2Text(2, text)); break;
    case 6: *value = ExportNumber(DateOrEmpty(c.Field<std::int32_t>(contact_log::kDate))); break;
    case 7: value->text = LineBreaksToSpaces(GetType2Text(1, text)); break;
    case 8: *value = ExportNumber(FormatMinutesAsHoursText(static_cast<std::uint32_t>(c.Field<std::int32_t>(contact_log::kMinutes)))); break;
    case 9: *value = ExportNumber(DateOrEmpty(c.Field<std::int32_t>(contact_log::kRecontactDate))); break;
    case 11: *value = ExportNumber(LongToString(c.recordId)); break;
    default: break;
  }
}

}  // namespace

void ExportCardRecordValue(const ExportRecordContext& context, std::int16_t field, ExportValue* value) {
  if (context.kind == 29) {
    ContactLogValue(context, field, value);
  } else {
    CardValue(context, field, value);
  }
}
