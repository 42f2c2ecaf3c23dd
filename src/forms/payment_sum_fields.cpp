// The payment sum fields (payment_sum_fields.h).
#include "forms/payment_sum_fields.h"

#include <cstring>
#include <vector>

#include "core/rounding.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_run_values.h"

namespace {

constexpr std::int16_t kLinesBySet = 2;
constexpr int kTie = 44;
constexpr int kLinkCount = 72;
constexpr int kSubKind = 100;
constexpr int kSecondSource = 108;
constexpr std::uint32_t kAppliedBits = 3u << 2;
constexpr std::uint32_t kRoleShift = 4;
constexpr std::uint32_t kRoleMask = 0xF;
constexpr std::int32_t kRunningBalanceSlot = 6;
constexpr std::int32_t kTakenSlot = 8;
constexpr std::int32_t kAppliedSlot = 9;

double Round2(double value) { return RoundToDecimals(2, value); }

struct PaymentLine {
  explicit PaymentLine(const RecordImage& r)
      : flags(r.Get<std::uint32_t>(journal::kFlags)),
        amount(r.Get<double>(journal::kAmount)),
        tie(r.Get<std::int32_t>(kTie)),
        linkCount(r.Get<std::int32_t>(kLinkCount)) {}
  std::int32_t Role() const { return static_cast<std::int32_t>((flags >> kRoleShift) & kRoleMask); }
  bool Applied() const { return (flags & kAppliedBits) != 0; }
  bool Credit() const { return (flags & journal::kCredit) != 0; }
  // The amount, turned when it is a credit (or, turned, when a debit).
  double Signed(bool turnDebits) const { return Credit() != turnDebits ? 0.0 - amount : amount; }
  std::uint32_t flags;
  double amount;
  std::int32_t tie;
  std::int32_t linkCount;
};

// The payment a line belongs to: its kinds, transaction, tie id and the
// role of its transaction's first line.
struct Payment {
  explicit Payment(std::int32_t id) : record(kRecordTypeJournal, id) {
    secondSource = record.Get<std::int16_t>(kSecondSource);
    subKind = record.Get<std::int16_t>(kSubKind);
    set = record.Get<std::int32_t>(journal::kSetId);
    tie = record.Get<std::int32_t>(kTie);
    firstRole = record.Exists() ? Payment_FirstLineRole(id) : 0;
  }
  RecordImage record;
  std::int16_t secondSource = 0;
  std::int16_t subKind = 0;
  std::int32_t set = 0;
  std::int32_t tie = 0;
  std::int32_t firstRole = 0;
};

// The applied lines of the transaction with the tie id.
std::vector<PaymentLine> TiedLines(std::int32_t set, std::int32_t tie) {
  std::vector<std::int32_t> ids;
  std::uint8_t key[4];
  std::memcpy(key, &set, 4);
  for (const std::uint8_t* r = FindRecord(kRecordTypeJournal, kLinesBySet, key, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeJournal, kLinesBySet, key, 4, kRelationEqual)) {
    ids.push_back(RecordImageId(r));
    ReleaseRecord(kRecordTypeJournal, ids.back());
  }
  std::vector<PaymentLine> lines;
  for (const std::int32_t id : ids) {
    const PaymentLine line(RecordImage(kRecordTypeJournal, id));
    if (line.tie == tie && line.Applied()) lines.push_back(line);
  }
  return lines;
}

bool HasRoleLine(const Payment& p, std::int32_t role) {
  for (const PaymentLine& line : TiedLines(p.set, p.tie)) {
    if (line.linkCount > 0 && line.Role() == role) return true;
  }
  return false;
}

bool IsSaleKind(std::int16_t kind) { return kind == 8 || kind == 26; }

bool IsDiscountable(const Payment& p) {
  if ((p.secondSource == 30 || p.secondSource == 32) && p.subKind == 1 && p.firstRole == 0) return HasRoleLine(p, 0);
  if (p.secondSource == 32 && p.subKind == 3) return true;
  return IsSaleKind(p.secondSource);
}

bool CountsAsApplied(const Payment& p, const PaymentLine& line, bool allRoles) {
  if (IsSaleKind(p.secondSource)) return allRoles || line.Role() == 0 || line.Role() == 5;
  const bool ownPayment = p.firstRole == 0 && line.linkCount > 0 && line.Role() == 0;
  if (p.secondSource == 32) return p.subKind == 3 || ownPayment;
  return ownPayment;
}

// A discount-side line's contribution: debits turned for discounts and
// finance charges taken, credits turned for a refund's charge; 0 otherwise.
double DiscountContribution(const Payment& p, const PaymentLine& line) {
  const std::int32_t role = line.Role();
  const bool turnedDebit = (p.firstRole == 0 && role == 6) || (p.firstRole == 2 && role == 1) ||
                           (p.secondSource == 30 && p.subKind == 4 && (role == 1 || role == 0));
  if (turnedDebit) return line.Signed(true);
  if (p.firstRole == 4 && role == 2) return line.Signed(false);
  return 0;
}

double SumFor(const Payment& p, bool mode, bool allRoles) {
  if (!p.record.Exists() || mode != IsDiscountable(p)) return 0;
  double sum = 0;
  for (const PaymentLine& line : TiedLines(p.set, p.tie)) {
    if (mode) {
      if (CountsAsApplied(p, line, allRoles)) sum += Round2(line.Signed(false));
    } else if (line.linkCount > 0) {
      sum += Round2(DiscountContribution(p, line));
    }
  }
  return sum;
}

}  // namespace

std::int32_t Payment_FirstLineRole(std::int32_t line) {
  const RecordImage first(kRecordTypeJournal, GetTransactionFirstLine(line));
  return static_cast<std::int32_t>((first.Get<std::uint32_t>(journal::kFlags) >> kRoleShift) & kRoleMask);
}

double Payment_SumLinkedLines(std::int32_t line, bool mode, bool allRoles) { return SumFor(Payment(line), mode, allRoles); }

void PaymentDiscountsField(std::int32_t id, char* out) { WriteMoneyValue(Payment_SumLinkedLines(id, false, false), out); }

void PaymentAppliedField(std::int32_t id, char* out) { WriteMoneyValue(Payment_SumLinkedLines(id, true, true), out); }

void PaymentRunningBalanceField(std::int32_t id, char* out) {
  // An activity statement's rows hand their lines by negated id.
  const Payment p(id < 0 ? 0 - id : id);
  const double value = Round2(SumFor(p, true, true) - SumFor(p, false, true));
  ReportWorkingValues[kRunningBalanceSlot] = Round2(ReportWorkingValues[kRunningBalanceSlot] + value);
  WriteMoneyValue(value, out);
}

void PaymentAppliedAddedField(std::int32_t id, char* out) {
  const Payment p(id);
  const double value = p.record.Exists() && IsDiscountable(p) ? SumFor(p, true, false) : 0;
  ReportWorkingValues[kAppliedSlot] += value;
  WriteMoneyValue(value, out);
}

void PaymentFinanceChargesAddedField(std::int32_t id, char* out) {
  const Payment p(id);
  double value = 0;
  if (IsSaleKind(p.secondSource)) {
    for (const PaymentLine& line : TiedLines(p.set, p.tie)) {
      if (line.Role() == 3) value += Round2(line.Signed(false));
    }
  }
  ReportWorkingValues[kTakenSlot] += value;
  WriteMoneyValue(value, out);
}
