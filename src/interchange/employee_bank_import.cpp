// The bank accounts of the card import beyond the first account's texts:
// the account types (checking or savings) of accounts 1 to 3 for vendors
// and employees, and the routing number, account number and name of an
// employee's accounts 2 and 3. An employee's accounts are written through
// the stores of the card window's Pay Details page, so that an imported
// account shows there; accounts beyond the employee's count of accounts
// paid into are not written.
#include <cctype>
#include <string>

#include "cards/card_fields.h"
#include "cards/employee_details.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "interchange/card_import_record.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_run.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int32_t kUnknownAccountType = 547;
constexpr std::int32_t kRoutingNotNineDigits = 546;
constexpr std::int16_t kTypeFields[kMostBankAccounts] = {146, 147, 148};
constexpr std::uint32_t kFirstAccountTypeBit = 1u << 16;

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

bool PaidIntoBank(std::int32_t card) {
  const auto flags = static_cast<std::uint32_t>(Card_GetLong(card, card::kFlags));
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
  *handled = false;
  return false;
}

void WriteCardBankAccounts(std::int32_t card, const CardImportRecord& r) {
  if (r.kind == 7) {
    if (r.Has(kTypeFields[0])) WriteVendorAccountType(card, r.Number(kTypeFields[0]) != 0);
    return;
  }
  const bool paidIntoBank = PaidIntoBank(card);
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
