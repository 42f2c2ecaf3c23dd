// The electronic payment details of a paycheck (kind 218): one to three
// bank accounts into which the net pay is deposited, each with its routing
// number, account number and account name, and for the accounts before the
// last a share of the pay (the last takes the rest); the deposit of each and
// the first account's type. The Pay Employee window stages a copy of its
// paycheck's details and opens the window, editable or only to look; OK
// hands the copy back and, when it was changed, offers to store the details
// on the employee's card too. Cancel drops it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "objects/bank_details.h"
#include "windows/window_controller.h"

constexpr std::int32_t kPaycheckDetailsKind = 218;

// The details staged for the window, taken once when it opens.
void StagePaycheckDetails(const BankDetails& details);
std::optional<BankDetails> TakeStagedPaycheckDetails();

class PaycheckDetailsWindow : public WindowController {
 public:
  PaycheckDetailsWindow();
  std::int32_t OnOpenWithRecord(std::int32_t editable, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t UpdateFieldEnable(std::int32_t, std::int32_t, std::int32_t) override { return 1; }

  sys::CString ShownText(std::int32_t fieldId) const;
  const BankDetails& Details() const { return details_; }
  bool Changed() const { return changed_; }
  // OK and Cancel as the buttons do them; false when the window stays.
  bool Ok();
  void Cancel();

 private:
  void RefreshFields();
  bool FieldEnabled(std::int32_t fieldId) const;
  void ChooseCount(std::int32_t fieldIndex);
  void ChooseShareKind(std::int32_t fieldIndex, std::int32_t account);
  void ChooseAccountType(std::int32_t fieldIndex);
  bool ShowProblem();
  void OfferToStoreOnCard();
  void MarkChanged();

  BankDetails details_{1};
  std::vector<std::uint32_t> layoutFlags_;  // each field's flags as laid out
  bool editable_ = false;
  bool changed_ = false;
};

void RegisterPaycheckDetailsClass();
