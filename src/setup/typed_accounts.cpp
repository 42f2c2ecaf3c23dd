// The account a set-up window's account field names; see typed_accounts.h.
#include "setup/typed_accounts.h"

#include <strings.h>

#include <cstdlib>

#include "data/record_access.h"
#include "data/record_navigation.h"
#include "ledger/account_tree.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"

namespace {

bool AccountExists(std::int32_t account) {
  const std::uint8_t* record = account > 0 ? UseRecord(kRecordTypeAccount, account) : nullptr;
  if (record == nullptr) return false;
  ReleaseRecord(kRecordTypeAccount, account);
  return true;
}

std::int32_t AccountNamed(const std::string& name) {
  for (std::int32_t id = FirstRecordId(kRecordTypeAccount, 2); id != 0; id = NextRecordId(kRecordTypeAccount, 2)) {
    if (strcasecmp(Account_GetName(id).c_str(), name.c_str()) == 0) return id;
  }
  return -1;
}

std::int32_t AccountNumbered(const std::string& typed) {
  const sys::CString text = NormalizeAccountNumberText(typed.c_str(), true);
  if (text.GetLength() < 3) return -1;
  const auto classification = static_cast<std::int16_t>(text.GetAt(0) - '1');
  const std::int32_t found = FindAccountByNumber(classification, std::atoi(text.Mid(2).c_str()));
  return found != 0 ? found : -1;
}

}  // namespace

std::int32_t TypedAccount(const std::string& typed, bool byName) {
  const auto first = typed.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  const std::string trimmed = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
  return byName ? AccountNamed(trimmed) : AccountNumbered(trimmed);
}

std::string AccountFieldText(std::int32_t account, bool byName) {
  if (!AccountExists(account)) return {};
  return byName ? Account_GetName(account).c_str() : Account_GetNumberText(account, true).c_str();
}
