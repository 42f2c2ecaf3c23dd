// The edits of a paycheck's electronic payment details; see
// paycheck_details_edits.h.
#include "payroll/paycheck_details_edits.h"

#include <algorithm>
#include <cmath>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/rounding.h"

namespace {

constexpr std::int16_t kTexts = 16300;
constexpr std::int16_t kOverHundredItem = 35;
constexpr std::int16_t kNumberMissingItem = 36;
constexpr double kWhole = 100.0;

// Only the accounts before the last have a share; the last takes the rest.
bool HasShare(const BankDetails& details, std::int32_t account) {
  return account >= 0 && account < details.count - 1;
}

}  // namespace

const std::string* PaycheckDetails_TextOfField(const BankDetails& details, std::int32_t field) {
  for (std::int32_t n = 0; n < 3; ++n) {
    const BankAccountEntry& e = details.entries[n];
    if (field == kDetailsRoutingFields[n]) return &e.branchCode;
    if (field == kDetailsNumberFields[n]) return &e.accountNumber;
    if (field == kDetailsNameFields[n]) return &e.accountName;
  }
  return nullptr;
}

std::string* PaycheckDetails_TextOfField(BankDetails* details, std::int32_t field) {
  return const_cast<std::string*>(PaycheckDetails_TextOfField(*details, field));
}

bool PaycheckDetails_FieldInUse(const BankDetails& details, std::int32_t field) {
  for (std::int32_t n = 0; n < 3; ++n) {
    if (field == kDetailsRoutingFields[n] || field == kDetailsNumberFields[n] || field == kDetailsNameFields[n] ||
        field == kDetailsDepositFields[n]) {
      return n < details.count;
    }
    if (n < 2 && (field == kDetailsShareFields[n] || field == kDetailsShareKindFields[n])) return n < details.count - 1;
    if (n < 2 && field == kDetailsRestFields[n]) return n + 2 == details.count;
  }
  return true;
}

std::int32_t PaycheckDetails_ShareAccountOfField(std::int32_t field) {
  for (std::int32_t n = 0; n < 2; ++n) {
    if (field == kDetailsShareFields[n]) return n;
  }
  return -1;
}

ShareEdit PaycheckDetails_TakeShare(BankDetails* details, std::int32_t account, double value) {
  if (!HasShare(*details, account)) return ShareEdit::kUnchanged;
  BankAccountEntry& e = details->entries[account];
  value = RoundToDecimals(2, value);
  if (value == e.splitValue) return ShareEdit::kUnchanged;
  const bool percentage = e.splitKind == kSplitPercentage;
  if (percentage && (value > kWhole || RoundToDecimals(2, details->TotalPercent(account) + value) > kWhole)) {
    AlertFromStringList(kTexts, kOverHundredItem);
    ProgramFailureFlag = 1;
    return ShareEdit::kRefused;
  }
  e.splitValue = value;
  PaycheckDetails_SplitDeposits(details);
  return ShareEdit::kTaken;
}

bool PaycheckDetails_SetShareKind(BankDetails* details, std::int32_t account, std::int32_t kind) {
  if (!HasShare(*details, account) || (kind != kSplitPercentage && kind != kSplitFixed)) return false;
  BankAccountEntry& e = details->entries[account];
  if (e.splitKind == kind) return false;
  e.splitKind = kind;
  PaycheckDetails_SplitDeposits(details);
  return true;
}

bool PaycheckDetails_ChangeCount(BankDetails* details, std::int32_t count) {
  if (count < 1 || count > 3 || count == details->count) return false;
  details->SetAccountCount(count);
  for (std::int32_t n = count; n < 3; ++n) BankAccountEntry_Reset(&details->entries[n]);
  PaycheckDetails_SplitDeposits(details);
  return true;
}

void PaycheckDetails_SplitDeposits(BankDetails* details) {
  details->SetTotal(details->total);
  const double net = std::fabs(details->total);
  double left = net;
  for (std::int32_t n = 0; n < 3; ++n) {
    BankAccountEntry& e = details->entries[n];
    if (n >= details->count) {
      e.amount = 0;
      continue;
    }
    double deposit = left;
    if (n < details->count - 1) {
      deposit = e.splitKind == kSplitPercentage ? RoundToDecimals(2, net * e.splitValue / kWhole) : e.splitValue;
      deposit = std::clamp(deposit, 0.0, left);
    }
    e.amount = RoundToDecimals(2, deposit);
    left = RoundToDecimals(2, left - e.amount);
  }
}

DetailsProblem PaycheckDetails_ProblemOf(std::int32_t code) {
  switch (code) {
    case 1: case 2: case 3: return {kDetailsRoutingFields[code - 1], kNumberMissingItem};
    case 4: case 5: case 6: return {kDetailsNumberFields[code - 4], kNumberMissingItem};
    case 10: return {kDetailsShareFields[0], kOverHundredItem};
    case 11: return {kDetailsShareFields[1], kOverHundredItem};
    default: return {};
  }
}
