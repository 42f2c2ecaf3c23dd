// The quick-add account window's chart look-ups and account creation (see
// qif_accounts.h).
#include "interchange/qif_accounts.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/record_access.h"
#include "data/keys.h"
#include "data/record_navigation.h"
#include "ledger/account_routines.h"
#include "ledger/account_tree.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"

namespace {

// Answers the quick-add window's questions about the chart and makes the account it asks for. A
// typed number is brought to the form "1-1100", checked, and split into a classification (first
// digit less one) and a four-digit number, which together are the key for every number look-up.
// Name look-ups walk one classification through the number index. Creation settles classification
// and number first, then whether the dialog may take that classification, and writes a record
// last, so a refusal leaves the chart unchanged. Nothing is kept between calls.
constexpr std::int16_t kQuickAddTexts = 5400;
constexpr std::int16_t kItemAssetOrLiabilityName = 8;
constexpr std::int16_t kItemOtherName = 9;
constexpr std::int32_t kNumberTextLength = 6;
constexpr std::int32_t kHighestNumber = 9999;
constexpr std::int32_t kLastBalanceSheetDialogClass = 1;
constexpr std::int32_t kLastAllowedForBalanceSheet = 2;

// Classification 6 is unused, so its digit 7 is refused; "1" to "9" otherwise stand for 0 to 8.
bool IsClassDigit(char c) { return c >= '1' && c <= '9' && c != '7'; }

// Calls the visitor with each account of the classification in number
// order until it answers true; the id it stopped at, or 0.
template <typename Visitor>
std::int32_t FindInClassification(std::int32_t classification, Visitor visit) {
  // The key is the two bytes of the classification alone, so every account number in it matches.
  // It points into this local, which must live as long as the walk.
  const auto c = static_cast<std::int16_t>(classification);
  const auto* key = reinterpret_cast<const std::uint8_t*>(&c);
  std::set<std::int32_t> seen;
  // The set of ids seen ends the walk if the index hands back a record already visited, which
  // would otherwise loop for ever.
  for (std::int32_t id = FindRecordId(kRecordTypeAccount, account::kIndexByNumber, key, 2, kRelationEqual);
       id != 0 && seen.insert(id).second;
       id = NextMatchingRecordId(kRecordTypeAccount, account::kIndexByNumber, key, 2, kRelationEqual)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
    if (r == nullptr) continue;
    const bool found = visit(r);
    // Released before the answer is acted on, so a visitor must not keep the record pointer.
    ReleaseRecord(kRecordTypeAccount, id);
    if (found) return id;
  }
  return 0;
}

bool IsDetail(const std::uint8_t* r) { return GetField<std::int16_t>(r, account::kDetail) != 0; }

std::string NameOf(const std::uint8_t* r) {
  const char* text = reinterpret_cast<const char*>(r + account::kName);
  // The length is bounded by the field, so a name that fills it without an end mark is not read
  // past.
  return std::string(text, strnlen(text, account::kNameLength));
}

// A number text of the dialog's form: digits and "-" only, "-" second, six
// characters, a classification digit first.
bool IsValidNumberText(const sys::CString& text) {
  const std::string t = text.c_str();
  if (t.size() != static_cast<std::size_t>(kNumberTextLength) || t[1] != '-' || !IsClassDigit(t[0])) return false;
  for (std::size_t i = 2; i < t.size(); ++i) {
    // The cast matters: isdigit is undefined for negative values, which accented letters give
    // where char is signed.
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  }
  return true;
}

}  // namespace

std::int32_t FindAccountByName(std::int32_t classification, const sys::CString& name) {
  if (name.IsEmpty() || !IsValidClassification(static_cast<std::int16_t>(classification))) return 0;
  // A heading account with the same name is passed over and the walk goes on, so a detail account
  // further along is still found.
  return FindInClassification(classification, [&name](const std::uint8_t* r) {
    return IsDetail(r) && EqualsText(name, NameOf(r).c_str());
  });
}

std::int32_t FindAccountByNumberText(const sys::CString& text) {
  const sys::CString normal = NormalizeQuickAddNumber(text);
  // Checked after normalizing, because some texts come back still unusable: "7-1100" keeps its
  // unused digit and "1" stays a lone character.
  if (!IsValidNumberText(normal)) return 0;
  const std::int32_t id =
      FindAccountByNumber(static_cast<std::int16_t>(normal[0] - '1'), std::atoi(normal.c_str() + 2));
  const std::uint8_t* r = id == 0 ? nullptr : UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (r == nullptr) return 0;
  const bool detail = IsDetail(r);
  ReleaseRecord(kRecordTypeAccount, id);
  return detail ? id : 0;
}

std::int32_t NextFreeAccountNumber(std::int32_t classification) {
  for (std::int32_t number = kHighestNumber; number > 0; --number) {
    // There is no detail test here, so a heading account's number counts as taken too.
    if (FindAccountByNumber(static_cast<std::int16_t>(classification), number) == 0) return number;
  }
  return 0;
}

std::int32_t AccountClassOfNumber(const sys::CString& text, std::int32_t classification) {
  const std::string t = text.c_str();
  // "4" and "4-12" both give 3, while "41" has no "-" in second place and keeps the given
  // classification.
  if (t.empty() || !(t.size() == 1 || (t.size() > 1 && t[1] == '-')) || !IsClassDigit(t[0])) return classification;
  return t[0] - '1';
}

sys::CString NormalizeQuickAddNumber(const sys::CString& text) {
  std::string t = text.c_str();
  if (t.empty()) return "";
  // Worked through: "11100" becomes "1-1100", "11" becomes "1-1" and is then padded to "1-1000",
  // and "1-11005" is cut to "1-1100".
  if (t.size() > 1 && t[1] != '-') t.insert(1, "-");
  if (t.size() == 1 || !IsClassDigit(t[0])) return t.c_str();
  if (t.size() < static_cast<std::size_t>(kNumberTextLength)) t.append(kNumberTextLength - t.size(), '0');
  return t.substr(0, kNumberTextLength).c_str();
}

bool QuickAddClassAllowed(std::int32_t dialogClass, std::int32_t accountClass) {
  return dialogClass > kLastBalanceSheetDialogClass || accountClass <= kLastAllowedForBalanceSheet;
}

std::int32_t QuickAddAccount(std::int32_t dialogClass, sys::CString* numberText, const sys::CString& name,
                             bool* refused) {
  *refused = false;
  std::string typed = numberText->c_str();
  bool valid = !typed.empty();
  for (char c : typed) valid = valid && (std::isdigit(static_cast<unsigned char>(c)) || c == '-');
  if (valid && typed.size() > 1 && typed[1] != '-') typed.insert(1, "-");
  // Unlike NormalizeQuickAddNumber, nothing is padded or cut here: "1-11" is invalid, yet its
  // first digit still chooses classification 0, and the account gets the highest free number
  // there.
  valid = valid && IsValidNumberText(typed.c_str());
  std::int32_t classification = AccountClassOfNumber(typed.c_str(), dialogClass);
  std::int32_t number = valid ? std::atoi(typed.c_str() + 2) : 0;
  // Zero stands for an invalid text and is also what "1-0000" gives, so number 0 is never used as
  // typed.
  if (number <= 0 || FindAccountByNumber(static_cast<std::int16_t>(classification), number) != 0) {
    number = NextFreeAccountNumber(classification);
  }
  if (!QuickAddClassAllowed(dialogClass, classification)) {
    *refused = true;
    return 0;
  }
  NewAccount fields;
  fields.number = number;
  fields.classification = static_cast<std::int16_t>(classification);
  fields.type = DefaultAccountType(fields.classification, classification <= kLastBalanceSheetDialogClass);
  sys::CString trimmed = name;
  trimmed.TrimLeft();
  trimmed.TrimRight();
  if (trimmed.IsEmpty()) {
    trimmed = GetIndString(kQuickAddTexts, classification > kLastBalanceSheetDialogClass ? kItemOtherName
                                                                                          : kItemAssetOrLiabilityName);
  }
  // Cut one short of the field's length, which leaves room for the end mark.
  fields.name = trimmed.GetLength() > account::kNameLength - 1 ? trimmed.Left(account::kNameLength - 1) : trimmed;
  const std::int32_t id = Account_CreateRecord(fields);
  // The caller's text is rewritten after success only; on a refusal or failure it keeps what was
  // typed.
  if (id != 0) *numberText = FormatAccountNumber(number, classification, true);
  return id;
}
