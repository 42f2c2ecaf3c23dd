// The bank accounts of the card import beyond the first account's texts:
// the account types (checking or savings) of accounts 1 to 3 for vendors
// and employees, and the routing number, account number and name of an
// employee's accounts 2 and 3. An employee's accounts are written through
// the stores of the card window's Pay Details page, so that an imported
// account shows there; accounts beyond the employee's count of accounts
// paid into are not written.
//
// Columns of the payment splits and bank texts (136, 158 to 161, 163, 165)
// are not read; their presence puts an existing card's values back to
// their defaults: no statement text, the first account's share 0 as a
// percentage and the second's 0 as the remainder, no link at 396 and flag
// bit 21 clear.
#include <cctype>
#include <string>

#include "cards/card_fields.h"
#include "cards/employee_details.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "interchange/card_import_record.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_run.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int32_t kUnknownAccountType = 547;
constexpr std::int32_t kRoutingNotNineDigits = 546;
constexpr std::int16_t kTypeFields[kMostBankAccounts] = {146, 147, 148};
constexpr std::uint32_t kFirstAccountTypeBit = 1u << 16;
constexpr std::uint32_t kFlagBit21 = 1u << 21;
constexpr std::int16_t kStatementTextField = 136;
constexpr std::int16_t kStatementTextItem = 4;
constexpr std::int16_t kVendorRoutingItem = 8;
constexpr std::int16_t kSplitLinkField = 163;
constexpr std::int16_t kFlag21Field = 165;

// A payment split default: the field, the account it belongs to, the offset
// and value written, and the field marked.
struct SplitDefault {
  std::int16_t field;
  std::int16_t account;
  int offset;
  bool isShare;
  std::int16_t kind;
  std::int32_t mark;
};
constexpr SplitDefault kSplitDefaults[] = {
    {158, 0, card::kPaymentSplit, true, 0, 6152},
    {159, 1, card::kPaymentSplit + 8, true, 0, 6153},
    {160, 0, card::kPaymentSplitKind, false, 0, 6155},
    {161, 1, card::kPaymentSplitKind + 2, false, 2, 6156},
};

bool IsUnreadField(std::int16_t field) {
  if (field == kStatementTextField || field == kSplitLinkField || field == kFlag21Field) return true;
  for (const SplitDefault& d : kSplitDefaults) {
    if (d.field == field) return true;
  }
  return false;
}

// The texts of an account: routing number, account number and name.
struct AccountText {
  std::int16_t field;
  std::int32_t account;
  BankItem item;
  std::int32_t limit;
  std::int32_t cut;
  std::int32_t refused;
};
constexpr AccountText kAccountTexts[] = {
    {149, 0, BankItem::kRouting, 9, 544, 545},  {150, 1, BankItem::kRouting, 9, 544, 545},
    {151, 2, BankItem::kRouting, 9, 544, 545},  {152, 0, BankItem::kNumber, 17, 389, 390},
    {153, 1, BankItem::kNumber, 17, 389, 390},  {154, 2, BankItem::kNumber, 17, 389, 390},
    {155, 0, BankItem::kName, 30, 391, 392},    {156, 1, BankItem::kName, 30, 391, 392},
    {157, 2, BankItem::kName, 30, 391, 392},
};

const AccountText* FindAccountText(std::int16_t field) {
  for (const AccountText& t : kAccountTexts) {
    if (t.field == field) return &t;
  }
  return nullptr;
}

std::int32_t TypeFieldAccount(std::int16_t field) {
  for (std::int32_t a = 0; a < kMostBankAccounts; ++a) {
    if (kTypeFields[a] == field) return a;
  }
  return -1;
}

// 0 checking, 1 savings, by the first letter of the account types' names;
// -1 for another letter.
std::int32_t AccountType(const std::string& text) {
  if (text.empty()) return -1;
  const auto letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  for (std::int16_t item = 1; item <= 2; ++item) {
    const sys::CString name = GetIndString(kBankAccountTypes, item);
    if (!name.IsEmpty() && std::toupper(static_cast<unsigned char>(name.c_str()[0])) == letter) return item - 1;
  }
  return -1;
}

bool ReadAccountText(const AccountText& rule, std::string text, CardImportRecord& r) {
  if (rule.item == BankItem::kName) {
    if (!CheckAnyImportText(text, rule.limit, rule.cut, rule.refused)) return false;
  } else {
    AllowDigitImportChars(rule.limit, false, false);
    sys::CString checked(text.c_str());
    const std::int32_t check = CheckImportFieldChars(checked);
    if (check == kImportFieldRefused) {
      NoteImportError(rule.refused);
      return false;
    }
    if (check == kImportFieldCut) NoteImportError(rule.cut);
    text = checked.c_str();
  }
  if (rule.item == BankItem::kRouting && text.size() != 9) {
    NoteImportError(kRoutingNotNineDigits);
    return false;
  }
  r.texts[rule.field] = text;
  return true;
}

bool PaidIntoBank(std::uint32_t flags) {
  return ((flags >> card::kPaymentKindShift) & 3u) == static_cast<std::uint32_t>(kElectronicPay);
}

// A vendor keeps the type of its one account in the card's flags.
void WriteVendorAccountType(std::int32_t cardId, bool savings) {
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return;
  const auto flags = GetField<std::uint32_t>(card, card::kFlags);
  const std::uint32_t wanted = savings ? flags | kFirstAccountTypeBit : flags & ~kFirstAccountTypeBit;
  if (wanted != flags) {
    PutField<std::uint32_t>(card, card::kFlags, wanted);
    MarkRecordChanged(card::kFieldWhole, cardId);
  }
  ReleaseCard(cardId);
}

template <typename T>
void PutChanged(std::uint8_t* card, int offset, T value, std::int32_t mark) {
  if (GetField<T>(card, offset) == value) return;
  PutField<T>(card, offset, value);
  MarkRecordChanged(mark, RecordImageId(card));
}

// An existing card's split and bank-text defaults for the columns given.
void WriteUnreadDefaults(std::int32_t cardId, const CardImportRecord& r) {
  std::uint8_t* card = UseCard(cardId);
  if (card == nullptr) return;
  const bool employee = r.kind == 8;
  const std::int16_t count = GetField<std::int16_t>(card, card::kBankAccountCount);
  const auto flags = GetField<std::uint32_t>(card, card::kFlags);
  const bool bankPay = employee && PaidIntoBank(flags);
  for (const SplitDefault& d : kSplitDefaults) {
    if (!r.Has(d.field) || !bankPay || count <= d.account) continue;
    if (d.isShare) {
      PutChanged<double>(card, d.offset, 0.0, d.mark);
    } else {
      PutChanged<std::int16_t>(card, d.offset, d.kind, d.mark);
    }
  }
  if (r.Has(kSplitLinkField) && employee) PutChanged<std::int32_t>(card, card::kLink396, 0, card::FieldId(403));
  if (r.Has(kFlag21Field) && employee) PutChanged<std::uint32_t>(card, card::kFlags, flags & ~kFlagBit21, card::kFieldWhole);
  // A vendor's statement text is kept with its account, in the bank text
  // record.
  const std::int32_t bankText = GetField<std::int32_t>(card, card::kBankDetails);
  if (r.Has(kStatementTextField) && employee && bankPay && count > 0) {
    Card_SetTextItem(card, kStatementTextItem, card::kFieldWhole, "");
  } else if (r.Has(kStatementTextField) && !employee && !GetType2Text(kVendorRoutingItem, bankText).IsEmpty()) {
    Card_SetBankDetailItem(card, kStatementTextItem, card::kFieldWhole, "");
  }
  ReleaseCard(cardId);
}

}  // namespace

bool ReadCardBankField(std::int16_t field, const std::string& text, CardImportRecord& r, bool* handled) {
  *handled = r.kind == 7 || r.kind == 8;
  if (!*handled) return false;
  if (const std::int32_t account = TypeFieldAccount(field); account >= 0 && (account == 0 || r.kind == 8)) {
    const std::int32_t type = AccountType(text);
    if (type < 0) {
      NoteImportError(kUnknownAccountType);
      return false;
    }
    r.numbers[field] = type;
    return true;
  }
  const AccountText* rule = FindAccountText(field);
  if (rule != nullptr && (rule->account == 0 || r.kind == 8)) return ReadAccountText(*rule, text, r);
  if (IsUnreadField(field) && (field == kStatementTextField || r.kind == 8)) return true;
  *handled = false;
  return false;
}

void WriteCardBankAccounts(std::int32_t card, const CardImportRecord& r, bool created) {
  if (!created) WriteUnreadDefaults(card, r);
  if (r.kind == 7) {
    if (r.Has(kTypeFields[0])) WriteVendorAccountType(card, r.Number(kTypeFields[0]) != 0);
    return;
  }
  const bool paidIntoBank = PaidIntoBank(static_cast<std::uint32_t>(Card_GetLong(card, card::kFlags)));
  for (const AccountText& t : kAccountTexts) {
    if (r.Has(t.field) && (t.account == 0 || paidIntoBank)) {
      Employee_StoreBankItem(card, t.account, t.item, r.Text(t.field).c_str());
    }
  }
  for (std::int32_t a = 0; a < kMostBankAccounts; ++a) {
    if (r.Has(kTypeFields[a]) && a < Card_GetBankAccountCount(card)) {
      Employee_SetSavingsAccount(card, a, r.Number(kTypeFields[a]) != 0);
    }
  }
}
