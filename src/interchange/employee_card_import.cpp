// The employee fields of the card import: bank account count and payment
// method, dates of employment, and the pay basis, annual pay, pay
// frequency, hours of a pay period and wages account (the payroll taxes,
// withholding and termination texts are in employee_withholding_import,
// the filing statuses and termination reason in employee_status_import).
// The pay fields need payroll: the payroll file installed and the
// company's two payroll switches on; without them each is dropped with its
// own warning. A new employee is linked to the company's default payroll
// categories. The category of the employee's standard pay is kept in the
// first record of its standard pay, which is built afresh for it.
#include <cctype>
#include <cmath>
#include <string>

#include "cards/card_fields.h"
#include "cards/card_services.h"
#include "cards/employee_payroll.h"
#include "cards/employee_standard_pay.h"
#include "core/dates.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_parse.h"
#include "core/resource_files.h"
#include "core/rounding.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "interchange/account_import.h"
#include "interchange/card_import_record.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_run.h"
#include "ledger/account_tree.h"
#include "ledger/category_object.h"
#include "objects/linked_accounts.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"

namespace {

constexpr std::uint32_t kPayrollSwitchA = 1u << 9;
constexpr std::uint32_t kPayrollSwitchB = 1u << 8;
constexpr std::uint32_t kPaymentKindBits = 3u << card::kPaymentKindShift;
constexpr const char* kFrequencyLetters = "W2TM";
constexpr double kPeriodsPerYear[5] = {0, 52, 26, 24, 12};
constexpr std::int32_t kTooManyHours[5] = {0, 650, 651, 652, 654};

constexpr std::int32_t kBadAccountCount = 573;
constexpr std::int32_t kAccountsWithoutBankPay = 579;
constexpr std::int32_t kBadMethod = 580;
constexpr std::int32_t kBadMethodOnUpdate = 581;
constexpr std::int32_t kBankPayWithoutAccounts = 578;
constexpr std::int16_t kWagesRole = 22;

constexpr std::int16_t kPayCategoryField = 202;
constexpr std::int32_t kPayCategoryOffA = 810;
constexpr std::int32_t kPayCategoryOffB = 811;
constexpr std::int32_t kPayCategoryUntracked = 814;
constexpr std::int32_t kPayCategoryNotFound = 815;
constexpr std::int32_t kCategoryNameWidth = 15;

// The defaults a new employee takes for a pay field it was not given while
// payroll is on, with their warnings.
struct PayDefault {
  std::int16_t field;
  std::int32_t warning;
};
constexpr PayDefault kPayDefaults[] = {{174, 644}, {175, 646}, {176, 648}, {178, 676}};

// A payroll field: its off warnings (switch A, switch B), its refusal, the
// warnings of a card without either payroll tax, and the warning of an
// empty column (0: an empty column is skipped).
struct PayField {
  std::int16_t field;
  std::int32_t offA;
  std::int32_t offB;
  std::int32_t refused;
  std::int32_t noTax0;
  std::int32_t noTax1;
  std::int32_t empty;
};
constexpr PayField kPayFields[] = {
    {174, 656, 657, 645, 658, 659, 688}, {175, 660, 661, 647, 662, 663, 0}, {176, 664, 665, 649, 666, 667, 687},
    {177, 668, 669, 655, 670, 671, 0},   {178, 672, 673, 678, 674, 675, 686},
};

// The fields other than the pay fields whose empty column is remarked on:
// the tax at 308, the filing statuses and the termination reason.
constexpr std::int16_t kEmptyColumnFields[] = {173, 193, 196, 199, 210};

// A date field and its refusal.
struct DateField {
  std::int16_t field;
  std::int32_t refused;
  int offset;
};
constexpr DateField kDateFields[] = {{167, 624, card::kDate324}, {169, 626, card::kDate328}, {170, 628, card::kTermination}};

const PayField* FindPayField(std::int16_t field) {
  for (const PayField& f : kPayFields) {
    if (f.field == field) return &f;
  }
  return nullptr;
}

std::uint32_t PayrollSwitches() {
  if ((InstalledFilesCode() & kInstalledDirectoryFile) == 0) return 0;
  std::uint32_t word = 0;
  GetCompanyFlagWord3(&word);
  return word;
}

bool ReadLetter(const std::string& text, const char* letters, double* value) {
  const std::string upper = UpperCaseText(text);
  const std::string allowed = letters;
  const std::size_t at = upper.size() == 1 ? allowed.find(upper[0]) : std::string::npos;
  if (at == std::string::npos) return false;
  *value = static_cast<double>(at);
  return true;
}

bool ReadFraction(std::string text, std::int32_t limit, std::int32_t decimals, bool percent, double* value) {
  if (percent) {
    AllowPercentImportChars(limit, true, false);
  } else {
    AllowAmountImportChars(limit, true, false);
  }
  sys::CString checked(text.c_str());
  if (CheckImportFieldChars(checked) != kImportFieldOk || ParseFractionNumber(checked, decimals) == 0) return false;
  *value = RoundToDecimals(decimals, ParsedNumberValue);
  return *value >= 0;
}

// Hours: every character but the digits and one decimal point is removed.
bool ReadHours(const std::string& text, double* value) {
  std::string digits;
  bool point = false;
  for (char c : text) {
    if (c == '.' && point) return false;
    if (c == '.') point = true;
    if (c == '.' || std::isdigit(static_cast<unsigned char>(c)) != 0) digits += c;
  }
  return ReadFraction(digits, 7, 3, true, value);
}

bool ReadAccount(const std::string& text, double* value) {
  std::int16_t classification = 0;
  std::int32_t number = 0;
  if (ParseImportAccountNumber(sys::CString(text.c_str()), &classification, &number) != 0) return false;
  *value = FindAccountByNumber(classification, number);
  if (*value == 0) NoteImportError(677);
  return *value != 0;
}

bool ReadPayField(const PayField& rule, const std::string& text, CardImportRecord& r) {
  if (EmployeePayrollOff(rule.offA, rule.offB)) return false;
  if (text.empty()) {
    NoteImportError(rule.empty);
    return false;
  }
  double value = 0;
  bool read = false;
  // The pay basis and frequency are one letter wide: a word is cut to its
  // first letter (as the export writes them), with the field's code.
  const bool letterField = rule.field == 174 || rule.field == 176;
  const bool cut = letterField && text.size() > 1;
  switch (rule.field) {
    case 174: read = ReadLetter(text.substr(0, 1), "SH", &value); break;
    case 175: read = ReadFraction(text, 18, 4, false, &value); break;
    case 176:
      read = ReadLetter(text.substr(0, 1), kFrequencyLetters, &value);
      value += 1;
      break;
    case 177: read = ReadHours(text, &value); break;
    case 178: read = ReadAccount(text, &value); break;
    default: break;
  }
  if (!read) {
    NoteImportError(rule.refused);
    return false;
  }
  if (cut) NoteImportError(rule.refused);
  r.numbers[rule.field] = value;
  return true;
}

bool ReadDate(const DateField& rule, const std::string& text, CardImportRecord& r) {
  AllowDateImportChars(11, false, false);
  sys::CString checked(text.c_str());
  const bool read = CheckImportFieldChars(checked) == kImportFieldOk && ParseDate(checked, 0) != 0 &&
                    (rule.field != 167 || ParsedDayNumber < TodayDayNumber);
  if (!read) {
    NoteImportError(rule.refused);
    return false;
  }
  r.numbers[rule.field] = ParsedDayNumber;
  return true;
}

// The category of the standard pay, by its name, while categories are
// tracked.
bool ReadPayCategory(const std::string& text, CardImportRecord& r) {
  if (EmployeePayrollOff(kPayCategoryOffA, kPayCategoryOffB)) return false;
  if (!CategoryTrackingOn()) {
    NoteImportError(kPayCategoryUntracked);
    return false;
  }
  // A longer text names no category, and its cut form might name another.
  AllowAnyImportChars(kCategoryNameWidth);
  sys::CString checked(text.c_str());
  const bool read = CheckImportFieldChars(checked) == kImportFieldOk;
  const std::int32_t category = read ? FindCategoryByName(checked.c_str()) : 0;
  if (category == 0) {
    NoteImportError(kPayCategoryNotFound);
    return false;
  }
  r.numbers[kPayCategoryField] = category;
  return true;
}

void PutShort(std::uint8_t* card, int offset, std::int16_t value) {
  if (GetField<std::int16_t>(card, offset) == value) return;
  PutField<std::int16_t>(card, offset, value);
  MarkRecordChanged(card::kFieldWhole, RecordImageId(card));
}

void PutLong(std::uint8_t* card, int offset, std::int32_t value) {
  if (GetField<std::int32_t>(card, offset) == value) return;
  PutField<std::int32_t>(card, offset, value);
  MarkRecordChanged(card::kFieldWhole, RecordImageId(card));
}

void PutDouble(std::uint8_t* card, int offset, double value) {
  if (GetField<double>(card, offset) == value) return;
  PutField<double>(card, offset, value);
  MarkRecordChanged(card::kFieldWhole, RecordImageId(card));
}

// The payment method and the number of bank accounts paid into. An
// existing employee keeps its method when the new one is unknown, or is
// electronic pay without an account to pay into.
void WriteBankPay(std::uint8_t* card, CardImportRecord& r, bool created) {
  std::uint32_t flags = GetField<std::uint32_t>(card, card::kFlags);
  const auto stored = static_cast<std::int32_t>((flags & kPaymentKindBits) >> card::kPaymentKindShift);
  std::int32_t method = r.Has(162) ? static_cast<std::int32_t>(r.Number(162)) : stored;
  auto count = GetField<std::int16_t>(card, card::kBankAccountCount);
  if (method < 0 || method > 2) {
    NoteImportError(created ? kBadMethod : kBadMethodOnUpdate);
    method = created ? 1 : stored;
  }
  if (r.Has(145)) count = static_cast<std::int16_t>(r.Number(145));
  if (method != 2 && count > 0) {
    NoteImportError(kAccountsWithoutBankPay);
    count = 0;
  }
  if (method == 2 && count == 0 && r.Has(149) && r.Has(152)) count = 1;
  if (!created && r.Has(162) && method == 2 && count == 0) {
    NoteImportError(kBankPayWithoutAccounts);
    method = stored;
  }
  PutShort(card, card::kBankAccountCount, count);
  flags = (flags & ~kPaymentKindBits) | (static_cast<std::uint32_t>(method) << card::kPaymentKindShift);
  PutLong(card, card::kFlags, static_cast<std::int32_t>(flags));
}

void WriteDates(std::uint8_t* card, const CardImportRecord& r) {
  for (const DateField& d : kDateFields) {
    if (r.Has(d.field)) PutLong(card, d.offset, static_cast<std::int32_t>(r.Number(d.field)));
  }
  if (r.Has(171)) Card_SetTextItem(card, 7, card::kFieldWhole, r.Text(171).c_str());
}

// Drops the pay fields of a card without either payroll tax, with their
// warnings.
void DropPayFieldsWithoutTaxes(const std::uint8_t* card, CardImportRecord& r) {
  for (const PayField& f : kPayFields) {
    if (!r.Has(f.field)) continue;
    if (GetField<std::int32_t>(card, card::kTaxRef312) == 0) {
      NoteImportError(f.noTax0);
      r.Drop(f.field);
    } else if (GetField<std::int32_t>(card, card::kTaxRef308) == 0) {
      NoteImportError(f.noTax1);
      r.Drop(f.field);
    }
  }
}

// The hours capped at the most a pay period of the frequency holds.
double CappedHours(std::int16_t frequency, double hours) {
  const double limit = PayPeriodHoursLimit(frequency);
  if (limit == 0 || hours <= limit) return hours;
  NoteImportError(kTooManyHours[frequency]);
  return limit;
}

// The annual pay of an hourly rate taken to the hours and frequency, as the
// card window computes it; 0 without hours.
void StorePay(std::uint8_t* card, double annual, double hours, std::int16_t frequency) {
  const double periods = frequency >= 1 && frequency <= 4 ? kPeriodsPerYear[frequency] : 0;
  if (RoundToDecimals(4, hours) == 0 || periods == 0) {
    annual = 0;
  } else {
    const double rate = annual / (hours * periods);
    annual = RoundToDecimals(4, rate * hours * periods);
  }
  PutDouble(card, card::kSalary, annual);
  PutDouble(card, card::kPeriodHours, hours);
  if (frequency != 0) PutShort(card, card::kLayout, frequency);
}

// A new employee takes hourly pay basis 0, no annual pay, weekly pay and the
// wages account of the linked accounts for the pay fields it lacks.
void TakePayDefaults(CardImportRecord& r, const CardImportRecord& given) {
  const std::uint32_t switches = PayrollSwitches();
  if ((switches & kPayrollSwitchA) == 0 || (switches & kPayrollSwitchB) == 0) return;
  for (const PayDefault& d : kPayDefaults) {
    if (given.Has(d.field)) continue;
    NoteImportError(d.warning);
    r.numbers[d.field] = d.field == 176 ? 1 : d.field == 178 ? GetLinkedAccount(kWagesRole, 0) : 0;
    r.present.set(static_cast<std::size_t>(d.field));
  }
}

void WritePay(std::uint8_t* card, CardImportRecord& r, bool created) {
  const CardImportRecord given = r;
  DropPayFieldsWithoutTaxes(card, r);
  if (created) TakePayDefaults(r, given);
  if (r.Has(174)) {
    std::uint32_t flags = GetField<std::uint32_t>(card, card::kFlags);
    flags = r.Number(174) != 0 ? (flags | card::kFlagHourly) : (flags & ~card::kFlagHourly);
    PutLong(card, card::kFlags, static_cast<std::int32_t>(flags));
  }
  if (r.Has(178)) PutLong(card, card::kAccount, static_cast<std::int32_t>(r.Number(178)));
  if (!r.Has(175) && !r.Has(176) && !r.Has(177)) return;
  const std::int16_t stored = GetField<std::int16_t>(card, card::kLayout);
  const auto frequency = r.Has(176) ? static_cast<std::int16_t>(r.Number(176)) : stored;
  double hours = GetField<double>(card, card::kPeriodHours);
  if (r.Has(177)) {
    hours = r.Number(177);
  } else if (r.Has(176) && frequency != stored) {
    hours = ConvertHoursPerPeriod(stored, frequency, hours);
  }
  const double annual = r.Has(175) ? r.Number(175) : GetField<double>(card, card::kSalary);
  StorePay(card, annual, CappedHours(frequency, hours), frequency);
}

// A new employee is linked to the company's default payroll categories
// while payroll is installed and switch B is on.
void LinkDefaultCategories(std::int32_t card) {
  if ((PayrollSwitches() & kPayrollSwitchB) == 0) return;
  for (const std::int32_t category : {GetPayrollCategoryIdC(), GetPayrollCategoryIdA(), GetPayrollCategoryIdB()}) {
    if (category > 0 && GetKey(kRecordTypePayrollCategory, category) != 0) {
      CardInfo_CheckPayrollCategory(card, category, true);
    }
  }
}

// The standard pay is built afresh from the employee's categories and
// takes the category, while payroll is on.
void WritePayCategory(std::int32_t card, const CardImportRecord& r) {
  if (!r.Has(kPayCategoryField)) return;
  const std::uint32_t switches = PayrollSwitches();
  if ((switches & kPayrollSwitchA) == 0 || (switches & kPayrollSwitchB) == 0) return;
  Employee_RebuildStandardPay(card);
  PayrollRecord_SetCategory(Card_GetStandardPayChain(card), static_cast<std::int32_t>(r.Number(kPayCategoryField)));
}

}  // namespace

bool EmployeePayrollOff(std::int32_t offA, std::int32_t offB) {
  const std::uint32_t switches = PayrollSwitches();
  if ((switches & kPayrollSwitchA) != 0 && (switches & kPayrollSwitchB) != 0) return false;
  NoteImportError((switches & kPayrollSwitchA) == 0 ? offA : offB);
  return true;
}

bool EmployeeFieldReadsEmpty(std::int16_t field) {
  if (const PayField* rule = FindPayField(field); rule != nullptr) return rule->empty != 0;
  for (std::int16_t f : kEmptyColumnFields) {
    if (f == field) return true;
  }
  return false;
}

bool ReadEmployeeCardField(std::int16_t field, const std::string& text, CardImportRecord& r) {
  bool handled = false;
  const bool withholding = ReadEmployeeWithholdingField(field, text, r, &handled);
  if (handled) return withholding;
  const bool status = ReadEmployeeStatusField(field, text, r, &handled);
  if (handled) return status;
  if (const PayField* rule = FindPayField(field); rule != nullptr) return ReadPayField(*rule, text, r);
  for (const DateField& d : kDateFields) {
    if (d.field == field) return ReadDate(d, text, r);
  }
  if (field == kPayCategoryField) return ReadPayCategory(text, r);
  double value = 0;
  switch (field) {
    case 145:
      if (!ReadLetter(text, "0123", &value)) {
        NoteImportError(kBadAccountCount);
        return false;
      }
      break;
    case 162:
      value = ReadLetter(text, "123", &value) ? value : -1;
      break;
    case 171: {
      AllowAnyImportChars(11);
      sys::CString checked(text.c_str());
      const std::int32_t check = CheckImportFieldChars(checked);
      if (check == kImportFieldRefused) {
        NoteImportError(632);
        return false;
      }
      if (check == kImportFieldCut) NoteImportError(633);
      r.texts[171] = checked.c_str();
      return true;
    }
    default:
      return false;
  }
  r.numbers[field] = value;
  return true;
}

void WriteEmployeeCardFields(std::int32_t cardId, CardImportRecord& r, bool created) {
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) {
    ProgramFailureFlag = 1;
    return;
  }
  if (created || r.Has(145) || r.Has(162)) WriteBankPay(card, r, created);
  WriteDates(card, r);
  ReleaseCard(cardId);
  WriteEmployeeTaxFields(cardId, r);
  card = UseCard(cardId);
  if (card == nullptr) {
    ProgramFailureFlag = 1;
    return;
  }
  WritePay(card, r, created);
  ReleaseCard(cardId);
  WriteEmployeeWithholdingFields(cardId, r);
  WriteEmployeeFilingStatuses(cardId, r);
  if (created) LinkDefaultCategories(cardId);
  WritePayCategory(cardId, r);
}
