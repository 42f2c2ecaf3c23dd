// Account balances and shared routines; see account_balances.h.
#include "objects/account_balances.h"

#include "core/rounding.h"
#include "data/record_access.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"

namespace {

// Reads account balances in the form the group analysis shows them, with small rectangle and range
// helpers beside them. The balance functions build on each other: one record read supplies the
// stored balance, then come the sign flip, the paired account and the classification sign. The
// three designated accounts are shared state that other code writes and reads back by role.
constexpr std::uint32_t kCreditNormalBit = 1;

// The balance fields of an account record; zero for fields past a short
// record's end, not found when the record cannot be used.
struct BalanceFields {
  bool found = false;
  double balance = 0;
  std::uint32_t flags = 0;
  std::int32_t pair = 0;
};

BalanceFields ReadBalanceFields(std::int32_t account) {
  BalanceFields f;
  // Account 0 means no account, so no record is asked for.
  const std::uint8_t* r = account != 0 ? UseRecord(kRecordTypeAccount, account) : nullptr;
  if (r == nullptr) return f;
  f.found = true;
  std::int32_t size = GetRecordSize(r);
  // Each size test adds the field's width, 8 bytes for the double, so a record ending inside a
  // field leaves its default of 0.
  if (size >= account::kBalance + 8) f.balance = GetField<double>(r, account::kBalance);
  if (size >= account::kFlags + 4) f.flags = GetField<std::uint32_t>(r, account::kFlags);
  if (size >= account::kExchangeAccount + 4) f.pair = static_cast<std::int32_t>(GetField<std::uint32_t>(r, account::kExchangeAccount));
  ReleaseRecord(kRecordTypeAccount, account);
  return f;
}

}  // namespace

double AccountBalance(std::int32_t account) {
  BalanceFields f = ReadBalanceFields(account);
  if (!f.found) return 0;
  // A stored -250.00 with the credit-normal bit set comes back as 250.00.
  return RoundToDecimals(2, (f.flags & kCreditNormalBit) != 0 ? -f.balance : f.balance);
}

double AccountBalanceWithPair(std::int32_t account) {
  BalanceFields f = ReadBalanceFields(account);
  if (!f.found) return 0;
  double balance = AccountBalance(account);
  // Only one step is taken: the pair's own pair is not followed, so two accounts naming each other
  // cannot loop.
  if (f.pair != 0) balance += AccountBalance(f.pair);
  return balance;
}

double AccountClassBalance(std::int32_t account) {
  double balance = AccountBalanceWithPair(account);
  return Account_GetClassification(account) == 1 ? -balance : balance;
}

std::int32_t DesignatedAnalysisAccounts[3] = {0, 0, 0};

std::int32_t ReturnNull(std::int32_t role) { return role >= 0 && role < 3 ? DesignatedAnalysisAccounts[role] : 0; }

void Rect_FromRECT(AppRect* rect, const win::RECT& from) { *rect = AppRect{from.left, from.top, from.right, from.bottom}; }

void InsetAppRect(AppRect* rect, std::int32_t dy, std::int32_t dx) { InsetAppRectEdges(rect, dy, dx, dy, dx); }

void InsetAppRectEdges(AppRect* rect, std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right) {
  rect->top += top;
  rect->left += left;
  rect->bottom -= bottom;
  rect->right -= right;
}

// Both ends count, and an inverted range (lo above hi) gives 0.
std::int32_t IsInRange(std::int32_t x, std::int32_t lo, std::int32_t hi) { return lo <= x && x <= hi ? 1 : 0; }
