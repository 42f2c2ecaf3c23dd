// The field values of the list exports: accounts (kind 1), account
// budgets (25), tax codes (19), tax code components (20), jobs (24) and
// custom list entries (28). Field numbers are the kinds' import numbering.
#include <string>

#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/text_records.h"
#include "interchange/export_record_writer.h"
#include "ledger/account_period_balances.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"

namespace {

// Produces the text of one export field for a list record. ExportListRecordValue hands the call to
// one function per kind, and each of them reads the record through the context and fills the
// caller's value. Budgets are read from account records, so BudgetValue passes its first two
// fields on to AccountValue. As fields that do not apply are simply skipped, the value must arrive
// empty. Names and numbers of linked records are looked up from the ids in the record, and an
// account id of 0 gives an empty number.
constexpr std::int16_t kItemHeader = 86;
constexpr std::int16_t kItemDetail = 126;
// The first of a run of consecutive words; the account's cash flow setting is added to it, so the
// words must stay in the order of the stored setting.
constexpr std::int16_t kItemCashFlowFirst = 129;

// Account types that keep bank details.
constexpr std::int16_t kBankType = 1;
constexpr std::int16_t kCreditCardType = 6;

sys::CString Plain(std::int32_t value) { return LongToString(value); }

sys::CString CurrencyCode(std::int32_t currency) {
  return RecordText(kRecordTypeCurrency, currency, currency::kCode, currency::kCodeLength).c_str();
}

// Shared by the account and tax code fields; 0 means no account is linked and gives an empty text.
sys::CString AccountNumber(std::int32_t account) { return account != 0 ? Account_GetNumberText(account, false) : ""; }

sys::CString TaxCodeText(std::int32_t code) { return GetTaxCodeName(code).c_str(); }

// The texts of an account's text record that fields 12 to 30 take; 0 for
// a field that takes none. Bank details only for bank and credit card
// accounts.
struct AccountText {
  // The export field number; item is the number of the text within the account's text record.
  std::int16_t field;
  std::int16_t item;
  bool bankOnly;
};
// Some texts serve two fields: text 3 goes to 15 and 30, text 4 to 16 and 25, text 6 to 19 and 27.
// The search stops at the first match, so a field may stand here only once, and a field listed
// here never reaches the switch in AccountValue.
constexpr AccountText kAccountTexts[] = {
    {12, 1, false}, {14, 2, true},  {15, 3, true},  {30, 3, true},  {16, 4, true},  {25, 4, true},
    {17, 5, true},  {19, 6, true},  {27, 6, true},  {20, 7, true},  {26, 9, true},  {28, 10, true},
    {29, 11, true}, {22, 8, false},
};

void AccountValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  const bool header = c.Field<std::int16_t>(account::kHeader) != 0;
  const std::int16_t classification = c.Field<std::int16_t>(account::kClassification);
  const std::int16_t type = c.Field<std::int16_t>(account::kType);
  const std::uint32_t flags = c.Field<std::uint32_t>(account::kFlags);
  // Decides the bank-only texts of the table as well as fields 18 and 21.
  const bool bank = type == kBankType || type == kCreditCardType;
  const std::int32_t currency = c.Field<std::int32_t>(account::kCurrency);
  for (const AccountText& t : kAccountTexts) {
    if (t.field != field) continue;
    // A bank-only field of another account type still ends the search and returns, leaving the
    // value blank.
    if (!t.bankOnly || bank) {
      const sys::CString text = GetType2Text(t.item, c.Field<std::int32_t>(account::kTextRecord));
      // Fields 15 and 30 both carry text 3, so both have to pass through ExportSensitive; naming
      // just one would let the same text out unaltered by the other.
      const bool sensitive = field == 15 || field == 30;
      value->text = sensitive ? ExportSensitive(c, text, true, "") : text;
    }
    return;
  }
  switch (field) {
    case 1: *value = ExportNumber(FormatAccountNumber(c.Field<std::int32_t>(account::kNumber), classification, false)); break;
    case 2: value->text = RecordText(kRecordTypeAccount, c.recordId, account::kName, account::kNameLength).c_str(); break;
    // Detail accounts leave this blank, unlike jobs, which write a word for either state.
    case 3: if (header) *value = ExportNumber(ExportWord(kItemHeader)); break;
    case 4: *value = ExportNumber(FormatValueByFormat(GetAccountPeriodBalance(c.recordId, 0, 0), currency, 0)); break;
    case 5: *value = ExportNumber(AccountTypeText(header, classification, type)); break;
    case 6:
      if (c.Field<std::int16_t>(account::kBanking) != 0) *value = ExportNumber(Plain(c.Field<std::int32_t>(account::kLastChequeNumber)));
      break;
    // Fields 8 and 9 stay blank unless multiple currencies are in use.
    case 8: if (ExportMultipleCurrencies(c)) *value = ExportNumber(CurrencyCode(currency)); break;
    case 9:
      if (ExportMultipleCurrencies(c)) *value = ExportNumber(AccountNumber(c.Field<std::int32_t>(account::kExchangeAccount)));
      break;
    case 10: *value = ExportNumber(ExportYesNo(c.Field<std::int16_t>(account::kInactive) == 1)); break;
    case 18: if (bank) *value = ExportNumber(ExportYesNo((flags & account::kBankFileBit8) != 0)); break;
    case 21: if (bank) *value = ExportNumber(ExportYesNo((flags & account::kBankFileBit7) != 0)); break;
    case 23:
      // Headers, bank accounts and classifications above 2 have no cash flow word. The setting is
      // masked out of the flags and shifted down to a small number: 0 gives word 129 and 2 gives
      // word 131.
      if (!header && classification <= 2 && type != kBankType) {
        const auto flow = static_cast<std::int16_t>((flags & account::kCashFlowMask) >> account::kCashFlowShift);
        *value = ExportNumber(ExportWord(static_cast<std::int16_t>(kItemCashFlowFirst + flow)));
      }
      break;
    case 24: if (header) *value = ExportNumber(ExportYesNo((flags & account::kHeaderOptionBit) != 0)); break;
    default: break;
  }
}

// Fields 3 to 14 the budgets of periods 1 to 12 of this year, 15 to 26 of
// next year; negated for an account whose normal balance is a credit.
void BudgetValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  const bool header = c.Field<std::int16_t>(account::kHeader) != 0;
  // Number and name come from the account export, and this runs before the header test so that
  // header lines still carry them.
  if (field <= 2) {
    AccountValue(c, field, value);
    return;
  }
  // Header accounts export no budgets, and the upper bound keeps a larger field number from
  // reading beyond the second year's twelve values.
  if (header || field > 26) return;
  // Each budget is an 8-byte double. Field 5 reads byte 16 of the first block, its third period;
  // field 15 reads byte 0 of the second.
  const int base = field <= 14 ? account::kFirstBudgets + 8 * (field - 3) : account::kSecondBudgets + 8 * (field - 15);
  double budget = c.Field<double>(base);
  // A stored budget of -500 on a credit-normal account is written as 500, and a positive one comes
  // out negative.
  if ((c.Field<std::uint32_t>(account::kFlags) & account::kCreditNormalBit) != 0) budget = -budget;
  *value = ExportNumber(FormatValueByFormat(budget, c.Field<std::int32_t>(account::kCurrency), 0));
}

void TaxCodeValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  switch (field) {
    case 1: value->text = RecordText(kRecordTypeTaxCode, c.recordId, tax_code::kCode, tax_code::kCodeLength).c_str(); break;
    case 2:
      value->text = RecordText(kRecordTypeTaxCode, c.recordId, tax_code::kDescription, tax_code::kDescriptionLength).c_str();
      break;
    case 3: *value = ExportNumber(Plain(c.Field<std::int16_t>(tax_code::kType))); break;
    case 4: {
      sys::CString rate;
      const double stored = c.Field<double>(tax_code::kRate);
      // The sign is dropped, so a stored rate of -10 goes out as 10.
      FormatDouble(rate, stored < 0 ? -stored : stored, 4, false);
      *value = ExportNumber(rate);
      break;
    }
    case 5: *value = ExportNumber(AccountNumber(c.Field<std::int32_t>(tax_code::kSalesAccount))); break;
    case 6: *value = ExportNumber(AccountNumber(c.Field<std::int32_t>(tax_code::kPurchasesAccount))); break;
    case 7: value->text = Card_GetDisplayName(c.Field<std::int32_t>(tax_code::kCard)); break;
    case 8: *value = ExportNumber(FormatAmount(c.Field<double>(tax_code::kThreshold), 0)); break;
    default: break;
  }
}

// The fields start at 9, after the eight of the tax code export. Fields 9 and 10 describe the
// owning code and field 11 names the component.
void TaxComponentValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  const std::int32_t owner = c.Field<std::int32_t>(tax_component::kOwner);
  switch (field) {
    case 9: value->text = TaxCodeText(owner); break;
    case 10: value->text = GetTaxCodeDescription(owner).c_str(); break;
    case 11: value->text = TaxCodeText(c.Field<std::int32_t>(tax_component::kComponent)); break;
    default: break;
  }
}

// Day 0 means no date was entered and must not reach FormatDate as if it were a day.
sys::CString DateOrEmpty(std::int32_t day) { return day != 0 ? FormatDate(day, 0) : sys::CString(); }

void JobValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  // Fields 2, 5, 6 and 10 take texts 1 to 4 of this one text record.
  const std::int32_t text = c.Field<std::int32_t>(job::kTextRecord);
  switch (field) {
    case 1: value->text = RecordText(kRecordTypeJob, c.recordId, job::kNumber, job::kNumberLength).c_str(); break;
    case 2: value->text = GetType2Text(1, text); break;
    case 3: value->text = Job_GetText(c.Field<std::int32_t>(job::kParent)); break;
    case 4: *value = ExportNumber(ExportWord(c.Field<std::int16_t>(job::kHeader) != 0 ? kItemHeader : kItemDetail)); break;
    case 5: value->text = LineBreaksToSpaces(GetType2Text(2, text)); break;
    case 6: value->text = GetType2Text(3, text); break;
    case 7: *value = ExportNumber(FormatNumberWithSuffix(c.Field<double>(job::kPercent), 2)); break;
    case 8: *value = ExportNumber(DateOrEmpty(c.Field<std::int32_t>(job::kStartDate))); break;
    case 9: *value = ExportNumber(DateOrEmpty(c.Field<std::int32_t>(job::kFinishDate))); break;
    case 10: value->text = GetType2Text(4, text); break;
    case 11: value->text = Card_GetDisplayName(c.Field<std::int32_t>(job::kCustomer)); break;
    case 12: *value = ExportNumber(ExportYesNo(c.Field<std::int16_t>(job::kInactive) != 0)); break;
    case 13: *value = ExportNumber(ExportYesNo((c.Field<std::uint32_t>(job::kFlags) & job::kReimbursable) != 0)); break;
    default: break;
  }
}

// Lists 110 to 124 are the three custom lists of items, customers,
// vendors, employees and personal cards.
void CustomListValue(const ExportRecordContext& c, std::int16_t field, ExportValue* value) {
  // The list is told by the record's own kind field. Kind 117 becomes 7: 7 / 3 is 2, giving the
  // letter V, and 7 % 3 + 1 is 2, so it is the second list of that group.
  const std::int16_t list = static_cast<std::int16_t>(c.Field<std::int16_t>(kRecordKindOffset) - 110);
  // Guards the letter lookup: 0 to 14 divided by 3 stays within the five letters. For other lists
  // only the name is written.
  const bool custom = list >= 0 && list < 15;
  switch (field) {
    case 1: value->text = ListEntry_GetName(c.recordId); break;
    case 2: if (custom) *value = ExportNumber(sys::CString(std::string(1, "ICVEP"[list / 3]).c_str())); break;
    case 3: if (custom) *value = ExportNumber(Plain(list % 3 + 1)); break;
    default: break;
  }
}

}  // namespace

// Each kind has its own numbering, so the same field number means different things in different
// kinds. An unlisted kind leaves the value unchanged.
void ExportListRecordValue(const ExportRecordContext& context, std::int16_t field, ExportValue* value) {
  switch (context.kind) {
    case 1: AccountValue(context, field, value); break;
    case 25: BudgetValue(context, field, value); break;
    case 19: TaxCodeValue(context, field, value); break;
    case 20: TaxComponentValue(context, field, value); break;
    case 24: JobValue(context, field, value); break;
    case 28: CustomListValue(context, field, value); break;
    default: break;
  }
}
