// The account group analysis: the summed balances of groups of accounts
// compared with the balance of one account, the state of that comparison
// and the transfer between two accounts that would cover a shortfall.
//
// An account's group is the 16-bit word at offset 542 of its record (0 for
// none, else 1 to 5). The three-group set sums groups 1, 2 and 3 against
// account 1; the two-group set nets group 4 (split by the account's bank
// flag) against group 5. A proposal is 0 when nothing needs moving, when the
// difference is 5 percent or less of the compared balance, or when account
// 2 has nothing to give.
#pragma once

#include <cstdint>
#include <vector>

namespace account {
constexpr int kGroup = 542;
constexpr std::int32_t kFieldGroup = 2168;
}  // namespace account

// The state of a difference a against a balance b: 0 short by 5 percent or
// less, 1 short by more, 2 even, 3 over by 5 percent or less, 4 over by more.
std::int32_t AnalysisStatus(double a, double b);

class AccountGroupValueSet {
 public:
  explicit AccountGroupValueSet(std::size_t count) : values(count, 0.0) {}
  virtual ~AccountGroupValueSet() = default;
  virtual std::int32_t FromAccount() const = 0;
  virtual std::int32_t ToAccount() const = 0;
  virtual std::int32_t Status() const = 0;
  // Sums the groups again from the accounts; with withProposal also the
  // proposed amount.
  virtual void Compute(bool withProposal) = 0;
  // 2 for a shortfall over 5 percent, 1 for a surplus over 5 percent, else 0.
  virtual std::int32_t Severity() const;
  // The item of the status texts that describes Status.
  virtual std::int16_t StatusMessage() const = 0;

  std::vector<double> values;
  std::int32_t account1 = 0;
  std::int32_t account2 = 0;
  double proposal = 0;
};

// Values: 0-2 the sums of groups 1-3, 3 their total, 4 the balance of
// account 1 less the total, 5 and 6 the balances of accounts 1 and 2.
class ThreeGroupValueSet : public AccountGroupValueSet {
 public:
  ThreeGroupValueSet() : AccountGroupValueSet(7) {}
  std::int32_t FromAccount() const override;
  std::int32_t ToAccount() const override;
  std::int32_t Status() const override;
  void Compute(bool withProposal) override;
  std::int16_t StatusMessage() const override;
};

// Values: 0 and 1 the sums of the group-4 bank and other accounts, 2 the
// sum of group 5, 3 the net (1 + 0 - 2), 4 and 5 the balances of accounts 1
// and 2.
class TwoGroupValueSet : public AccountGroupValueSet {
 public:
  TwoGroupValueSet() : AccountGroupValueSet(6) {}
  std::int32_t FromAccount() const override;
  std::int32_t ToAccount() const override;
  std::int32_t Status() const override;
  void Compute(bool withProposal) override;
  std::int16_t StatusMessage() const override;
};
