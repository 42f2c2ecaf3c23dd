// The transaction currency dialog (kind 163): chooses the currency and the
// exchange rate of the transaction in an open transaction window (the owner,
// named by its window kind when the dialog opens). It works on its own copy
// of the owner's transaction currency and stores it back on OK; the
// currency itself may be changed only for a general journal, spend money or
// receive money entry that is not locked, which is then started again in the
// new currency after the user agrees.
//
// Fields: 2 the currency code, 4 the rate, 10 the currency's name, 11 its
// current rate, 103 to 106 the two currencies' formats and the value of one
// unit each way. Controls: 2 also store the rate as the currency's current
// rate, 3 change the currency, 16385 OK.
#pragma once

#include <cstdint>
#include <memory>

#include "objects/transaction_currency.h"
#include "objects/transaction_currency_switch.h"
#include "windows/window_controller.h"

constexpr std::int32_t kTransactionCurrencyDialogKind = 163;

class TransactionCurrencyDialog : public WindowController {
 public:
  explicit TransactionCurrencyDialog(std::int32_t ownerKind);

  // Enables the rate box while the rate may change, and the currency
  // button while the currency may (again whenever the currency changes).
  std::int32_t OnOpen() override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  // The dialog shows no record: its fields stay as the layout has them.
  std::int32_t UpdateAllFields(std::int32_t /*flag*/) override { return 1; }

  bool CanChangeCurrency() const;
  bool IsLocked() const;
  bool IsChanged() const;
  const TransactionCurrency& currency() const { return currency_; }

 private:
  void Confirm();
  void MarkOwnerChanged(bool newCurrency);
  void ApplyControlStates();
  TransactionCurrency currency_;
  std::int32_t ownerKind_;
  std::int32_t initial_;
  bool storeAsCurrent_ = false;
  std::unique_ptr<TransactionCurrencySwitchBase> switch_;
};

// Marks the first amount field (field type 4) of window n for recalculation
// (value 1) or clears the mark (0); gives the value set, or for 0 the mark
// it had. 0 when the window has no amount field.
std::int32_t SetRecalculateMark(std::int32_t value, std::int32_t n);
void RegisterTransactionCurrencyDialogClass();
