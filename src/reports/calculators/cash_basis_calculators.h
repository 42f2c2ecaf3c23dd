// The cash-basis calculators: the rows of the cash-basis profit and loss
// (record list 418) and the journal lines of the cash-basis ledger (record
// list 420), worked out from the journal of the requested range.
//
// Cash basis: a sale or purchase adds nothing when it is recorded; each
// payment of it adds, to every income, cost or expense account of the paid
// document, the share of the payment that the account's amount is of the
// document's total. Money-in, money-out and general journal lines count on
// their own accounts.
//
// Building list 418 or 420 replaces the current calculator, which the
// computed fields then read; the report run drops it when the report ends.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ledger/period_statement.h"

constexpr std::int16_t kCashBasisProfitLossList = 418;
constexpr std::int16_t kCashBasisLedgerList = 420;

// Row ids of list 418 besides account ids (0 a blank row, minus an account
// id that header's total row).
constexpr std::int32_t kGrossProfitRow = 2147483641;
constexpr std::int32_t kOperatingProfitRow = 2147483642;
constexpr std::int32_t kUnassignedItemAccount = 2147483644;
constexpr std::int32_t kNetProfitRow = 2147483645;

// One account's part of one payment.
struct PaymentAllocation {
  std::int32_t account = 0;
  double documentAmount = 0;  // what the paid document carries for the account
  double share = 0;           // the part of the payment it gets, to cents
};

// Shares the payment over the allocations by their document amounts, the
// rest (tax the document carries on no account) counted in the total but
// given no share. A carry keeps the shares free of rounding drift; a total
// of 0 gives every share 0.
void ShareOutPayment(double payment, double rest, std::vector<PaymentAllocation>* allocations);

// Small journal-line services the calculators use.
// The amount in home currency by the transaction currency of the record.
double ConvertRecordAmountToHome(std::int16_t recordType, std::int32_t recordId, double amount, std::int32_t decimals);
struct CompanionLine {
  double amount = 0;
  std::int32_t account = 0;
  std::int32_t credit = 0;
  std::int32_t lineId = 0;
};
// The exchange line that follows line lineNumber of the transaction; zeros
// when there is none.
CompanionLine FindCompanionLine(std::int32_t setId, std::int32_t lineNumber);
// The companion's amount, negated for a credit when invert is 0 and for a
// debit when invert is 1.
double GetCompanionLineAmount(std::int32_t invert, std::int32_t setId, std::int32_t lineNumber);
// With all false: some line of the transaction has the kind (the nibble of
// bits 4-7 of its flags); with all true: it has lines and every one has it.
bool TransactionHasLineKind(std::int32_t setId, std::int32_t kind, bool all);
bool IsProfitLossClassification(std::int32_t classification);

class AccountActivityCalculator : public PeriodActivityScan {
 public:
  explicit AccountActivityCalculator(std::int16_t listNumber);
  void Compute() override { Build(); }
  virtual void Build() = 0;
  void AddRawRecord(std::int32_t, const std::uint8_t*) override {}
  void AddClassifiedRecord(std::int32_t category, const std::uint8_t* line) override;
  virtual void AddToAccount(std::int32_t account, std::int32_t lineId, bool credit, double amount,
                            bool signByCredit) = 0;
  virtual void AddAllocations(const std::vector<PaymentAllocation>& allocations, std::int32_t lineId) = 0;

  // The selected profit and loss accounts in chart order: the one account
  // chosen, or those chosen (all when none is), headers only when the
  // calculator lists them.
  std::vector<std::int32_t> SelectedAccounts() const;
  bool GetIncludeZero() const { return includeZero_; }

 protected:
  // The allocations of the payment line (empty when nothing is paid).
  std::vector<PaymentAllocation> AllocatePayment(const std::uint8_t* line) const;
  double Rounded(double amount) const;

  bool wholeUnits_ = false;
  bool includeZero_ = false;
  bool includeHeaders_ = false;
  bool keepAccountEntries_ = false;
  std::int16_t listNumber_ = 0;
  bool cutOffOn_ = false;
  DayNumber cutOffDate_ = 0;
};

class CashBasisProfitLoss : public AccountActivityCalculator {
 public:
  CashBasisProfitLoss();
  void Build() override;
  void AddToAccount(std::int32_t account, std::int32_t lineId, bool credit, double amount, bool signByCredit) override;
  void AddAllocations(const std::vector<PaymentAllocation>& allocations, std::int32_t lineId) override;

  double GetAccountAmount(std::int32_t account) const;
  double GetProfitLossTotal(std::int32_t rowId) const;

 private:
  struct Entry {
    std::int32_t account = 0;
    double amount = 0;
    std::int32_t level = 0;
    std::int32_t parent = 0;
    std::int32_t classification = 0;
    bool includesItemRow = false;
  };
  struct Walked {
    std::int32_t id = 0;
    std::int16_t level = 0;
    bool detail = false;
    bool totalLine = false;
  };
  void AddEntry(std::int32_t account);
  Entry* Find(std::int32_t account);
  const Entry* Find(std::int32_t account) const;
  void RollUp();
  void LayOutRows();
  void LayOutClass(std::int16_t classification);
  void CloseLevel(std::int16_t classification, const Walked& kept, bool top);
  std::int32_t TopHeader(std::int16_t classification) const;

  std::int32_t maxLevel_ = 4;
  std::vector<Entry> entries_;
  std::map<std::int32_t, std::size_t> index_;
  std::map<std::int16_t, std::int32_t> topHeaders_;
};

class CashBasisLedger : public AccountActivityCalculator {
 public:
  CashBasisLedger();
  void Build() override;
  void AddToAccount(std::int32_t account, std::int32_t lineId, bool credit, double amount, bool signByCredit) override;
  void AddAllocations(const std::vector<PaymentAllocation>& allocations, std::int32_t lineId) override;

  std::int32_t GetLedgerAccount(std::int32_t lineId) const;
  double GetLedgerAmount(std::int32_t lineId) const;
  // The index of the line's first entry still in the table; the table's
  // size when none, -1 when the table is empty. Indexes stay the same as
  // entries are removed.
  std::int32_t FindLedgerEntry(std::int32_t lineId) const;
  bool RemoveLedgerEntry(std::int32_t index);

 private:
  struct Entry {
    std::int32_t account = 0;
    std::int32_t lineId = 0;
    double amount = 0;
  };
  // The selected accounts in chart order, each with its entries in the
  // order of the walk (latest first within a journal).
  std::vector<std::int32_t> accounts_;
  std::map<std::int32_t, std::size_t> accountIndex_;
  std::vector<std::vector<Entry>> walked_;
  // The table the report reads: each account's entries in date order, and
  // per line the positions of its entries still there.
  std::vector<Entry> entries_;
  std::vector<bool> removed_;
  mutable std::map<std::int32_t, std::vector<std::int32_t>> positions_;
};

// The calculator of the last build of list 418 or 420; null when none.
AccountActivityCalculator* CurrentCashBasisCalculator();
CashBasisProfitLoss* CurrentCashBasisProfitLoss();
CashBasisLedger* CurrentCashBasisLedger();
void DestroyCashBasisCalculator();

// Installs the builders of lists 418 and 420.
void RegisterCashBasisLists();
