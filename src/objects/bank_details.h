// Bank account details of cards and paychecks: one account for a customer,
// vendor or personal card, up to three for an employee, between which a net
// pay is split by percentage, fixed amount or remainder. Loaded from a card
// or from the deposit split record of a paycheck, checked, packed flat for
// posting, and stored as a deposit split record (type 37) beside the
// paycheck's journal line.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int32_t kSplitPercentage = 0;
constexpr std::int32_t kSplitFixed = 1;
constexpr std::int32_t kSplitRemainder = 2;
constexpr std::int32_t kPackedBankDetailsSize = 3386;

struct BankAccountEntry {
  std::string branchCode;
  std::string accountName;
  std::string accountNumber;
  std::string carried[3];
  std::string cardText;
  std::int32_t cardFlagA = 0;
  std::string further[4];
  std::int32_t depositFlag = 0;
  double splitValue = 0;
  std::int32_t splitKind = kSplitRemainder;
  std::string last;
  double amount = 0;
};

// The flat form that travels from the pay transaction to posting.
struct PackedBankDetails {
  std::uint8_t bytes[kPackedBankDetailsSize];
};

class BankDetails {
 public:
  // A count of 1 for a block loaded from a deposit split record, 0 for one
  // loaded from a card.
  explicit BankDetails(std::int32_t count) : count(count) {}

  std::int32_t LoadFromCard(std::int32_t card, double amount);
  std::int32_t LoadFromDepositRecord(std::int32_t recordId, double total);
  std::int32_t SaveToCard();
  std::int32_t Validate() const;
  void SetAccountCount(std::int32_t newCount);
  double TotalPercent(std::int32_t skip) const;
  void SetTotal(double value);
  void Pack(PackedBankDetails* packed) const;
  const BankAccountEntry& GetEntry(std::int32_t n) const;
  void ForgetMissingCard();

 private:
  void LoadCardAccount(const std::uint8_t* cardRecord, std::int32_t n);
  void SetAccountShares(const std::uint8_t* cardRecord);
  void SaveCardAccount(std::uint8_t* cardRecord, std::int32_t n) const;

 public:

  std::int32_t cardId = 0;
  BankAccountEntry entries[3];
  std::int32_t count;
  std::int32_t employee = 1;
  double total = 0;
};

void BankAccountEntry_Reset(BankAccountEntry* entry);
// Stores the packed split beside the paycheck's journal line (its card and
// id are read from the line) and gives the record id; 0 for no accounts.
std::int32_t DepositSplitRecord_Save(const PackedBankDetails* packed, const std::uint8_t* journalLine,
                                     bool updateExisting);
void DepositSplitRecord_Delete(std::int32_t recordId);
