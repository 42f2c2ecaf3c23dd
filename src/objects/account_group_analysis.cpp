// The account group analysis value sets; see account_group_analysis.h.
#include "objects/account_group_analysis.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"
#include "data/record_access.h"
#include "objects/account_balances.h"
#include "objects/account_lists.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"

namespace {

// Compares sums of account groups with the balance of one account and works out a transfer that
// would cover a shortfall. Compute passes over the accounts and fills the values array, from which
// the status, its message and the two sides of the transfer are then read. Until Compute has run
// after a change of accounts or groups, those answers rest on the old figures.
constexpr double kSmallShare = 0.05;
constexpr std::int16_t kPassList = 0;

// Exactly 5 percent is still small: 5 against 100 passes. With b at 0 nothing is small, so a
// difference against an empty balance counts as large.
bool IsSmallShare(double a, double b) { return b != 0 && std::fabs(a) / std::fabs(b) <= kSmallShare; }

struct GroupFields {
  std::int16_t group = 0;
  std::int16_t bank = 0;
};

GroupFields ReadGroupFields(std::int32_t id) {
  GroupFields f;
  const std::uint8_t* r = UseRecord(kRecordTypeAccount, id);
  if (r == nullptr) return f;
  std::int32_t size = GetRecordSize(r);
  if (size >= account::kGroup + 2) f.group = GetField<std::int16_t>(r, account::kGroup);
  if (size >= account::kBanking + 2) f.bank = GetField<std::int16_t>(r, account::kBanking);
  ReleaseRecord(kRecordTypeAccount, id);
  return f;
}

// Calls add for every account with its group fields: record list 0 is
// rebuilt with the accounts for the pass and freed after it.
template <typename Add>
void ForEachAccount(Add add) {
  // The pass owns list 0 while it runs, so add must not start another pass: that would reset the
  // list being walked.
  ResetRecordList(kPassList);
  CollectAccountsIntoList(kPassList, kAccountsByNumberIndex);
  {
    // The inner block ends the hold before the list is freed.
    RecordListInUse hold(kPassList);
    for (std::int32_t i = 0; i < RecordListCount(kPassList); ++i) {
      const std::int32_t id = RecordListBlock(kPassList)[i];
      add(id, ReadGroupFields(id));
    }
  }
  FreeRecordList(kPassList);
}

// The proposal: nothing when the difference leaves nothing to cover or
// the giving account has nothing, or the difference is a small share of
// the compared balance; else the smaller of the difference and what the
// giving account has.
double Proposal(double shortfall, double compared, double available) {
  if (shortfall <= 0 || available <= 0) return 0;
  if (IsSmallShare(shortfall, compared)) return 0;
  // Short by 100 against 900 (11 percent) with 60 available, the proposal is 60.
  return std::min(shortfall, available);
}

}  // namespace

// The test for even is exact, which works because both sets pass a difference rounded to 2
// decimals.
std::int32_t AnalysisStatus(double a, double b) {
  if (a > 0) return IsSmallShare(a, b) ? 3 : 4;
  if (a == 0) return 2;
  return IsSmallShare(a, b) ? 0 : 1;
}

std::int32_t AccountGroupValueSet::Severity() const {
  std::int32_t status = Status();
  return status == 1 ? 2 : status == 4 ? 1 : 0;
}

std::int32_t ThreeGroupValueSet::FromAccount() const { return values[4] >= 0 ? account1 : account2; }
std::int32_t ThreeGroupValueSet::ToAccount() const { return values[4] >= 0 ? account2 : account1; }
std::int32_t ThreeGroupValueSet::Status() const { return AnalysisStatus(values[4], values[5]); }

void ThreeGroupValueSet::Compute(bool withProposal) {
  std::fill(values.begin(), values.end(), 0.0);
  ForEachAccount([&](std::int32_t id, GroupFields f) {
    if (f.group >= 1 && f.group <= 3) values[static_cast<std::size_t>(f.group - 1)] += AccountBalanceWithPair(id);
  });
  values[3] = RoundToDecimals(2, values[0] + values[1] + values[2]);
  values[5] = AccountClassBalance(account1);
  // Needs values 3 and 5 already filled. A total of 1000 against a balance of 900 gives -100, a
  // shortfall.
  values[4] = RoundToDecimals(2, values[5] - values[3]);
  values[6] = AccountClassBalance(account2);
  if (withProposal) proposal = values[4] >= 0 ? 0 : Proposal(-values[4], values[5], values[6]);
}

std::int16_t ThreeGroupValueSet::StatusMessage() const {
  static constexpr std::int16_t kItems[5] = {2, 1, 5, 3, 4};
  return kItems[Status()];
}

// The sign reads the other way round from the three-group set: a positive net is what account 2
// should pay into account 1.
std::int32_t TwoGroupValueSet::FromAccount() const { return values[3] >= 0 ? account2 : account1; }
std::int32_t TwoGroupValueSet::ToAccount() const { return values[3] >= 0 ? account1 : account2; }
std::int32_t TwoGroupValueSet::Status() const { return AnalysisStatus(values[3], values[0]); }

void TwoGroupValueSet::Compute(bool withProposal) {
  std::fill(values.begin(), values.end(), 0.0);
  ForEachAccount([&](std::int32_t id, GroupFields f) {
    if (f.group == 4) values[f.bank == 1 ? 0 : 1] += AccountBalanceWithPair(id);
  });
  ForEachAccount([&](std::int32_t id, GroupFields f) {
    if (f.group == 5) values[2] += AccountBalanceWithPair(id);
  });
  values[3] = RoundToDecimals(2, values[1] + values[0] - values[2]);
  values[4] = AccountClassBalance(account1);
  values[5] = AccountClassBalance(account2);
  // Without withProposal the earlier proposal stays as it was.
  if (withProposal) proposal = Proposal(values[3], values[0], values[5]);
}

std::int16_t TwoGroupValueSet::StatusMessage() const {
  static constexpr std::int16_t kItems[5] = {6, 6, 7, 8, 9};
  return kItems[Status()];
}
