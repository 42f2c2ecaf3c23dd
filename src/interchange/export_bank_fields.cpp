// The field values of the spend money (kind 22) and receive money (kind 23)
// exports: one line per journal record of the transaction, line 0 the bank
// account's, the others its allocations. Amounts are those the lines were
// recorded with, in the transaction's currency, signed so that the usual
// direction of each kind is positive. The tax-inclusive form and the tax
// amounts of a line need the transaction as its window loads it: without
// it the second form is empty and the tax amounts 0, as for the general
// journal export. Card numbers and their details go out masked unless the
// export writes them in clear.
#include <cmath>

#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/small_text_formats.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "interchange/export_record_writer.h"
#include "ledger/allocation_lookups.h"
#include "ledger/category_object.h"
#include "objects/display_names.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"

namespace {

constexpr std::int32_t kSpendMoney = 22;
constexpr std::int16_t kDeliveryLetters = 1733;
constexpr std::int32_t kExchangeRateDecimals = 6;
constexpr int kReferenceLimit = 18;
constexpr int kDetailLimit = 12;
// The linked account electronic payments are made from.
constexpr std::int32_t kClearingRole = 3;

// What one line of the transaction gives every field.
struct BankLine {
  bool first = false;
  bool credit = false;
  std::uint32_t flags = 0;
  double amount = 0;
  std::int32_t card = 0;
  std::int32_t account = 0;
  std::int32_t texts = 0;
  std::int32_t method = 0;
  std::int32_t methodKind = 0;
};

BankLine ReadLine(const ExportRecordContext& c) {
  BankLine line;
  line.first = c.Field<std::int32_t>(journal::kLineNumber) == 0;
  line.flags = c.Field<std::uint32_t>(journal::kFlags);
  line.credit = (line.flags & journal::kCredit) != 0;
  line.amount = c.Field<double>(journal::kAmount);
  line.card = c.Field<std::int32_t>(journal::kCard);
  line.account = c.Field<std::int32_t>(journal::kAccount);
  line.texts = c.Field<std::int32_t>(journal::kHeaderText);
  line.method = c.Field<std::int32_t>(journal::kPaymentMethod);
  line.methodKind = line.method > 0 ? ListEntry_GetEntryKind(line.method) : 0;
  return line;
}

std::int32_t Currency(const ExportRecordContext& c) { return GetRecordCurrency(kRecordTypeJournal, c.recordId, false); }

// A spend money line is negated when it goes against the money paid out
// (a credited allocation, a debited bank line); receive money the other
// way round.
double SignedAmount(const ExportRecordContext& c, const BankLine& line) {
  const bool againstPayment = line.first ? !line.credit : line.credit;
  const bool negated = c.kind == kSpendMoney ? againstPayment : !againstPayment;
  return negated ? -line.amount : line.amount;
}

void AmountValue(const ExportRecordContext& c, double amount, ExportValue* value) {
  if (amount != 0) *value = ExportNumber(FormatValueByFormat(amount, Currency(c), 0));
}

double ExchangeRate(const ExportRecordContext& c) {
  const std::int32_t record = c.Field<std::int32_t>(journal::kCurrencyRecord);
  double rate = 1.0;
  if (const std::uint8_t* r = record != 0 ? UseRecordAtLeast(kRecordTypeTransactionCurrency, record, transaction_currency::kRate + 8) : nullptr) {
    rate = GetField<double>(r, transaction_currency::kRate);
    ReleaseRecord(kRecordTypeTransactionCurrency, record);
  }
  return rate;
}

bool IsIndividual(std::int32_t card) {
  const std::uint8_t* r = card != 0 ? UseRecordAtLeast(kRecordTypeCard, card, card::kFlags + 4) : nullptr;
  if (r == nullptr) return false;
  const bool individual = (GetField<std::uint32_t>(r, card::kFlags) & card::kFlagIndividual) != 0;
  ReleaseRecord(kRecordTypeCard, card);
  return individual;
}

// Fields 34 and 38 to 40: the bank file's details, on the line of the
// account the electronic payments go out from.
void BankFileValue(const BankLine& line, std::int16_t field, ExportValue* value) {
  if (!line.first || line.account == 0 || line.account != GetLinkedAccount(kClearingRole, 0)) return;
  const std::int16_t item = static_cast<std::int16_t>(field == 34 ? 13 : field - 24);
  value->text = GetType3Text(item, line.texts).Left(field == 34 ? kReferenceLimit : kDetailLimit);
}

// Fields 26 to 33, 36, 43 to 46: the payment method and its details.
bool PaymentValue(const ExportRecordContext& c, const BankLine& line, std::int16_t field, ExportValue* value) {
  const bool cardMethod = line.methodKind == 2 || line.methodKind == 3;
  const sys::CString methodName = ListEntry_GetName(line.method);
  const std::int32_t third = c.Field<std::int32_t>(journal::kSecondHeaderText);
  switch (field) {
    case 26: if (line.method > 0) value->text = methodName; break;
    case 27: if (line.methodKind == 1) value->text = GetType3Text(12, line.texts); break;
    case 28: if (line.methodKind == 1) value->text = GetType3Text(10, line.texts); break;
    case 29: if (line.methodKind == 1) value->text = GetType3Text(11, line.texts); break;
    case 36: if (line.methodKind == 1) value->text = GetType3Text(9, line.texts); break;
    case 30:
      if (cardMethod) {
        value->text = ExportSensitive(c, GetStoredScrambledText(kRecordTypeText3, line.texts, 3), true, methodName.c_str());
      }
      break;
    case 31: if (cardMethod) value->text = ExportSensitive(c, GetType3Text(4, line.texts), false, ""); break;
    case 32: if (cardMethod) value->text = ExportSensitive(c, GetType3Text(7, line.texts), false, ""); break;
    case 33: if (cardMethod) value->text = ExportSensitive(c, GetType3Text(5, line.texts), false, ""); break;
    case 43: if (cardMethod) value->text = GetType3Text(1, third); break;
    case 44: if (cardMethod) value->text = GetType3Text(2, third); break;
    case 45: *value = ExportNumber(ExportYesNo((line.flags & journal::kPaymentFlag2) != 0)); break;
    case 46: *value = ExportNumber(ExportYesNo((line.flags & journal::kPaymentFlag1) != 0)); break;
    default: return false;
  }
  return true;
}

}  // namespace

void ExportBankRecordValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  const BankLine line = ReadLine(c);
  if (PaymentValue(c, line, field, value)) return;
  switch (field) {
    case 1:
    case 2: if (line.first) *value = ExportNumber(Account_GetNumberText(line.account, false)); break;
    case 3:
    case 4: value->text = RecordText(kRecordTypeJournal, c.recordId, journal::kReference, journal::kReferenceLength).c_str(); break;
    case 5: *value = ExportNumber(FormatDate(c.Field<std::int32_t>(journal::kDate), (line.flags & journal::kYearEnd) != 0 ? 1 : 0)); break;
    case 6: if ((line.flags & journal::kFlagK) != 0) *value = ExportNumber("X"); break;
    case 7: value->text = Card_GetName(line.card); break;
    case 8: if (IsIndividual(line.card)) value->text = Card_GetFirstName(line.card); break;
    case 9:
    case 10:
    case 11:
    case 12: value->text = GetNthFieldDefault(GetType3Text(2, line.texts), field - 8); break;
    case 13: value->text = GetType3Text(1, line.texts); break;
    case 14: if (!line.first) *value = ExportNumber(Account_GetNumberText(line.account, false)); break;
    case 15:
    case 37: AmountValue(c, SignedAmount(c, line), value); break;
    case 17: value->text = Job_GetText(c.Field<std::int32_t>(journal::kJob)); break;
    case 18: value->text = GetTaxCodeName(c.Field<std::int32_t>(journal::kTaxCode)).c_str(); break;
    case 19:
    case 20:
    case 21:
    case 22: if (!line.first) *value = ExportNumber(FormatAmount(0, 0)); break;
    case 23: if ((line.flags & journal::kFlagH) != 0) *value = ExportNumber("X"); break;
    case 24:
      if (ExportMultipleCurrencies(c)) {
        *value = ExportNumber(RecordText(kRecordTypeCurrency, Currency(c), currency::kCode, currency::kCodeLength).c_str());
      }
      break;
    case 25: {
      if (!ExportMultipleCurrencies(c)) break;
      sys::CString rate;
      FormatDouble(rate, ExchangeRate(c), kExchangeRateDecimals, true);
      *value = ExportNumber(rate);
      break;
    }
    case 34:
    case 38:
    case 39:
    case 40: BankFileValue(line, field, value); break;
    case 35: value->text = LineBreaksToSpaces(GetType3Text(6, line.texts)); break;
    case 41: value->text = LineBreaksToSpaces(GetType3Text(1, c.Field<std::int32_t>(journal::kLineText))); break;
    case 42: value->text = GetCategoryName(FirstCategoryOfRecord(c.recordId)).c_str(); break;
    case 47: value->text = Card_GetCardId(line.card); break;
    case 48: if (line.card != 0) *value = ExportNumber(LongToString(line.card)); break;
    case 49: {
      const std::int16_t choice = c.Field<std::int16_t>(journal::kValueR);
      if (line.first && choice >= 0 && choice <= 3) {
        *value = ExportNumber(GetIndString(kDeliveryLetters, static_cast<std::int16_t>(choice + 1)));
      }
      break;
    }
    default: break;
  }
}
