// The credit terms window (kind 45): the company's default terms for
// customers (opened with 0) or vendors (opened with 1): the terms rule
// with its two day values, the discount and late charge percentages (the
// late charge for customers only), the credit limit and the tax code new
// cards of the side start with, and for customers the price level. For
// day-of-month rules the day values are chosen from pop-ups of the days of
// the month in place of the typed day counts. The window edits a copy; OK
// stores what changed. Setup > Default Selling Terms and Default Buying Terms open
// it.
//
// Opened with a negative mode it edits the terms of a transaction being
// entered instead: -2 the sale and -3 the purchase of the sales and
// purchases windows, -4 and -5 those of the historical sale and purchase
// windows. Only the terms show then, under the card and the number; OK
// hands them back to the window that holds the transaction, which records
// them with it. When the card or the stored transaction is deleted
// meanwhile, or the window holding it has moved on to another one, the
// refresh (and OK) closes the window with a message and stores nothing. Below the terms it shows what they mean for that
// transaction as they are typed: the date the discount runs to and its
// amount, the date the balance is due and, for customers, the late charge
// on the amount due.
#pragma once

#include <cstdint>
#include <string>

#include "cards/default_terms.h"
#include "core/dates.h"
#include "windows/window_controller.h"

constexpr std::int32_t kCreditTermsWindowKind = 45;
constexpr std::int32_t kDefaultTermsDays1Field = 1;
constexpr std::int32_t kDefaultTermsDays2Field = 2;
constexpr std::int32_t kDefaultTermsDiscountField = 3;
constexpr std::int32_t kDefaultTermsLateField = 4;
constexpr std::int32_t kDefaultTermsTaxCodeField = 9;
constexpr std::int32_t kDefaultTermsLimitField = 14;
constexpr std::int32_t kDefaultTermsRuleField = 21;
constexpr std::int32_t kDefaultTermsDay1Popup = 22;
constexpr std::int32_t kDefaultTermsDay2Popup = 23;
constexpr std::int32_t kDefaultTermsPriceLevelField = 25;
constexpr std::int32_t kTermsDiscountDateField = 41;
constexpr std::int32_t kTermsDiscountAmountField = 42;
constexpr std::int32_t kTermsBalanceDueDateField = 43;
constexpr std::int32_t kTermsLateChargeField = 44;

// The terms of a transaction being entered, as the window that holds it
// gives them (store false) or takes them back (store true); false when it
// holds no transaction.
struct TransactionTerms {
  TermsValues terms;
  std::int32_t card = 0;
  // The stored sale or purchase the window changes; 0 for a new one.
  std::int32_t recordId = 0;
  std::string number;
  // Read only: the transaction's date, its total (the lines before tax,
  // with the side's sign) and its amount due.
  std::int32_t date = 0;
  double total = 0;
  double amountDue = 0;
};
using TransactionTermsAccess = bool (*)(std::int32_t mode, TransactionTerms* terms, bool store);
void SetTransactionTermsAccess(TransactionTermsAccess access);
// The side of a mode: 1 for the purchases modes 1, -3 and -5.
std::int32_t CreditTerms_SideOfMode(std::int32_t mode);
// The day a transaction of the date falls due by the terms' rule and one
// of its day values: a count of days (rules 0 to 2), a day of the month
// (3, the next month's when the day has passed; 5, always the next
// month's; a day beyond the month's end is its last day), or a count of
// days after the month's end (4).
DayNumber CreditTerms_DueDate(DayNumber date, std::int16_t rule, std::int16_t days);
// What the terms come to on the transaction: the discount (percent of the
// total; positive on either side) and the late charge (percent of the
// amount due), both to the cent.
double CreditTerms_DiscountAmount(const TermsValues& terms, double total, std::int32_t side);
double CreditTerms_LateChargeAmount(const TermsValues& terms, double amountDue);

class CreditTermsWindow : public WindowController {
 public:
  CreditTermsWindow();
  std::int32_t OnOpenWithRecord(std::int32_t side, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnRefresh() override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  // The late charge is for customers only.
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // The rule pop-up's choice (0 to 5).
  void ChooseRule(std::int16_t rule);
  // The choices of the day-of-month pop-ups (0 the 1st to 30 the 31st) and
  // of the price level pop-up (0 the base selling price, 1 to 6).
  void ChooseDay(std::int32_t field, std::int16_t day);
  void ChoosePriceLevel(std::int16_t level);
  const DefaultTerms& Edited() const { return edited_; }

 private:
  bool StoreField(std::int32_t field, const sys::CString& text);
  // Day counts or days of the month by the rule; the price level for
  // customers only.
  void ShowLayout();
  std::int16_t PopupPriceLevel(std::int32_t fieldIndex);

  bool OpenForTransaction(std::int32_t mode);
  bool ForTransaction() const { return mode_ < 0; }
  // What the transaction's fields show from the edited terms.
  sys::CString TransactionFieldText(std::int32_t fieldId) const;
  void RedrawTransactionFields();
  // Whether the transaction opened on is still the one its window holds,
  // with its card (of the side) and its stored record.
  bool TransactionStillThere() const;
  void CloseForGoneTransaction();

  std::int32_t mode_ = 0;
  std::int32_t side_ = 0;
  TransactionTerms transaction_;
  DefaultTerms loaded_;
  DefaultTerms edited_;
};
