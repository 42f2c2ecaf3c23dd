// The currency conversion window (kind 164): the user types two of an
// exchange rate, a foreign amount and a local amount and asks for the third;
// the last result can be copied. Its values are kept from one opening to the
// next for the whole run.
//
// Fields: 1 the rate, 2 the foreign amount, 3 the local amount. Buttons: 4
// clear, 11 compute the rate, 12 the foreign amount, 13 the local amount,
// 16385 copy the last result. A rate of 0 or below, or of 1,000,000 or more,
// is refused (string list 5200 item 57) and the rate stays as it was.
#pragma once

#include <cstdint>

#include "objects/transaction_currency.h"
#include "windows/window_controller.h"

constexpr std::int32_t kCurrencyConversionKind = 164;

struct CurrencyConversionState {
  bool rateKnown = false;
  bool localKnown = false;
  bool foreignKnown = false;
  double result = 0;
  double foreign = 0;
  double local = 0;
  double rate = 0;
};

class CurrencyConversionWindow : public WindowController {
 public:
  CurrencyConversionWindow();
  ~CurrencyConversionWindow() override;

  std::int32_t OnOpen() override;
  sys::CString FieldText(std::int32_t fieldId) override;
  // Draws fields 1 to 3, right-aligned, but for the one being edited.
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  // The window shows no record: its three fields stay usable throughout.
  std::int32_t UpdateAllFields(std::int32_t /*flag*/) override { return 1; }

  // Computes the third value: 0 the one the known values allow, 1 the rate,
  // 2 the foreign amount, 3 the local amount. False when an input is missing.
  bool Compute(std::int32_t mode);
  void Clear();
  const CurrencyConversionState& state() const { return state_; }

 private:
  std::int32_t DefaultMode() const;
  bool CanCompute(std::int32_t mode) const;
  void Redraw(std::int32_t fieldId);
  CurrencyConversionState state_;
  TransactionCurrency rate_;
  std::int32_t openedFromKind_ = -1;
};

// The state kept between openings (for tests: reset between cases).
CurrencyConversionState& SavedCurrencyConversion();
void RegisterCurrencyConversionClass();
