// Opening balances; see opening_balances.h.
#include "setup/opening_balances.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/account_history.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"

namespace {

constexpr std::int32_t kBalancingRole = 2;
constexpr std::int16_t kRoleNames = 2011;
constexpr std::int16_t kBalancingRoleItem = 3;
constexpr std::int16_t kBalancingItselfItem = 7;
constexpr std::int16_t kOpenYearItem = 8;
constexpr std::int16_t kHeadingItem = 9;
constexpr std::int16_t kClosedClassItem = 10;
constexpr std::uint32_t kCreditFlag = 1;
// Classifications up to this one take an opening balance at any time; higher ones depend on
// ConversionAfterYearStart.
constexpr std::int16_t kLastBalanceSheetClass = 2;

struct AccountFacts {
  bool found = false;
  bool detail = false;
  bool credit = false;
  std::int16_t classification = 0;
  double stored = 0;
  std::int32_t currency = 0;
};

// Copies what is needed and releases the record, so callers hold no lock or pointer. For a number
// of 0 or less, or an unreadable record, found stays false and the other fields keep their zeros.
AccountFacts ReadFacts(std::int32_t account) {
  AccountFacts f;
  const std::uint8_t* record = account > 0 ? UseRecordAtLeast(kRecordTypeAccount, account, account::kSize) : nullptr;
  if (record == nullptr) return f;
  f.found = true;
  f.detail = GetField<std::int16_t>(record, account::kDetail) != 0;
  f.credit = (GetField<std::uint32_t>(record, account::kFlags) & kCreditFlag) != 0;
  f.classification = GetField<std::int16_t>(record, account::kClassification);
  f.stored = GetField<double>(record, account::kOpeningBalance);
  f.currency = GetField<std::int32_t>(record, account::kCurrency);
  ReleaseRecord(kRecordTypeAccount, account);
  return f;
}

// Credit accounts are shown with the sign turned: a stored -500 appears as 500. Callers outside
// this file deal only in shown amounts.
double Shown(const AccountFacts& f) { return f.credit ? -f.stored : f.stored; }

// The comparison is strict, so an earliest entry date equal to the year's start gives false.
bool ConversionAfterYearStart() {
  return static_cast<std::uint32_t>(GetEarliestEntryDate()) > static_cast<std::uint32_t>(GetFiscalYearStartDate(1));
}

// Call only after BeginUpdate has succeeded, because it ends that update. The abort mark must come
// before EndUpdate, or the update would be closed as a normal one.
bool Refuse() {
  ProgramFailureFlag = 1;
  MarkUpdateForAbort();
  EndUpdate();
  return false;
}

}  // namespace

// Builds the list only when it is not built yet, and returns a copy, so the caller's entries do
// not depend on the list's own block.
std::vector<std::int32_t> OpeningBalanceEntries() {
  if (!IsRecordListBuilt(kOpeningBalanceList)) BuildRecordList(kOpeningBalanceList);
  const std::int32_t* block = RecordListBlock(kOpeningBalanceList);
  const std::int32_t count = RecordListCount(kOpeningBalanceList);
  return block == nullptr ? std::vector<std::int32_t>{} : std::vector<std::int32_t>(block, block + count);
}

bool OpeningBalanceEditable(std::int32_t account) {
  const AccountFacts f = ReadFacts(account);
  return f.found && f.detail && (f.classification <= kLastBalanceSheetClass || ConversionAfterYearStart());
}

double ShownOpeningBalance(std::int32_t account) { return Shown(ReadFacts(account)); }

sys::CString ShownOpeningBalanceText(std::int32_t account) {
  const AccountFacts f = ReadFacts(account);
  return f.found ? FormatCurrencyAmount(Shown(f), 2, f.currency) : sys::CString();
}

bool OpeningBalances_StoreShown(std::int32_t account, double shown) {
  // No update is open on this path, so it sets the flag itself instead of going through Refuse,
  // which would end one.
  if (!BeginUpdate()) {
    ProgramFailureFlag = 1;
    return false;
  }
  const AccountFacts f = ReadFacts(account);
  if (!f.found || !f.detail) return Refuse();
  const double old = Shown(f);
  // Compared at two decimals, so 100.001 against 100.00 is no change. This comes before the checks
  // below, so an unchanged balance succeeds even for an account they would refuse.
  if (RoundToDecimals(2, shown) == RoundToDecimals(2, old)) {
    EndUpdate();
    return true;
  }
  const LinkedAccountBlock block = LinkedAccounts_Construct(0);
  if (LinkedAccounts_CheckRange(block, kBalancingRole, kBalancingRole) == 0) return Refuse();
  // The balancing account holds the amount left over from the others, so it can't be given a
  // balance directly.
  if (account == LinkedAccounts_Get(block, kBalancingRole)) {
    AlertListStringParams(kOpeningBalanceTexts, kBalancingItselfItem, GetIndString(kRoleNames, kBalancingRoleItem).c_str(),
                          "", "", "");
    return Refuse();
  }
  if (f.classification > kLastBalanceSheetClass && !ConversionAfterYearStart()) {
    AlertFromStringList(kOpeningBalanceTexts, kClosedClassItem);
    return Refuse();
  }
  // The difference is in the stored sign. For a credit account going from a shown 500 to 700 it is
  // 500 - 700 = -200, which takes the stored -500 to -700; a debit account gives +200.
  const double difference = RoundToDecimals(2, f.credit ? old - shown : shown - old);
  if (Account_ChangeOpeningBalance(account, difference) == 0) return Refuse();
  EndUpdate();
  // The flag is read after EndUpdate, so a failure raised while the update is being closed is also
  // reported as false.
  return ProgramFailureFlag == 0;
}

// Gives the balance of the linked balancing account in its shown sign, or 0 when that account
// can't be read.
double OpeningBalancesOutOfBalance() {
  const AccountFacts f = ReadFacts(GetLinkedAccount(kBalancingRole, 0));
  return f.found ? Shown(f) : 0;
}

sys::CString OpeningBalancesHeading() {
  // The extra text is passed only when the earliest entry date is not after the year's start;
  // otherwise the heading gets an empty parameter in its place.
  const sys::CString open = ConversionAfterYearStart() ? sys::CString() : GetIndString(kOpeningBalanceTexts, kOpenYearItem);
  sys::CString text;
  LoadListStringParams(text, kOpeningBalanceTexts, kHeadingItem, FormatDate(GetEarliestEntryDate(), 0).c_str(),
                       open.c_str(), "", "");
  return text;
}
