// What the currency list does for the transaction window it serves once the
// user has chosen another currency there: ask before an entry in progress
// is cleared, then start the window's entry again in the new currency,
// keeping its memo. Only the general journal, spend money and receive money
// windows have one.
#pragma once

#include <cstdint>
#include <memory>

class TransactionCurrencySwitchBase {
 public:
  explicit TransactionCurrencySwitchBase(std::int32_t kind) : kind_(kind) {}
  virtual ~TransactionCurrencySwitchBase() = default;
  virtual std::int32_t TransactionCurrencySwitch_Apply() = 0;
  virtual std::int32_t TransactionCurrencySwitch_Confirm() = 0;
  std::int32_t Kind() const { return kind_; }

 private:
  std::int32_t kind_;
};

class TransactionCurrencySwitch : public TransactionCurrencySwitchBase {
 public:
  using TransactionCurrencySwitchBase::TransactionCurrencySwitchBase;
  // Starts the window's entry again; always 0.
  std::int32_t TransactionCurrencySwitch_Apply() override;
  // 1 to go ahead without asking, else the button of the question.
  std::int32_t TransactionCurrencySwitch_Confirm() override;
};

// The switch for a window of kind 19, 22 or 23; none for other kinds.
std::unique_ptr<TransactionCurrencySwitchBase> MakeTransactionCurrencySwitch(std::int32_t kind);
