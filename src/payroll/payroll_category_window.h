// The detail window of a payroll category (one kind per tab of the
// category list): the name, the basis and limit percents and amounts and
// their radios, each accepted edit written at once in its own update. It
// is opened on a category id from the list, 0 making a new category with
// the kind's default name; the same id again only brings it to the front.
// While a window of the kind is open the company file is held in
// exclusive access. Buttons open the kind's two sub-lists on the shown
// category and make a new one; the Edit menu's erase item deletes it.
#pragma once

#include <cstdint>
#include <span>

#include "payroll/category_account_fields.h"
#include "payroll/payroll_category_frame.h"
#include "windows/window_controller.h"

constexpr std::int32_t kCategoryNameField = 1;
constexpr std::int32_t kBasisPercentField = 4;
constexpr std::int32_t kBasisAmountField = 6;
constexpr std::int32_t kLimitPercentField = 7;
constexpr std::int32_t kLimitAmountField = 9;
// A deduction's payable account: typed as its number into field 2, whose
// name is shown beside it in field 51, or with accounts shown by name
// (preference 903 as the window read it when it opened) as its name into
// field 3.
constexpr std::int32_t kPayableNumberField = 2;
constexpr std::int32_t kPayableNameField = 3;
constexpr std::int32_t kPayableNameBesideField = 51;
// The categories a deduction's basis and limit percents are taken of,
// typed by name or chosen from the list their arrows open; a change
// selects the percent's radio.
constexpr std::int32_t kBasisCategoryField = 5;
constexpr std::int32_t kLimitCategoryField = 8;
constexpr std::int32_t kBasisCategoryArrow = 39;
constexpr std::int32_t kLimitCategoryArrow = 40;
constexpr std::int16_t kBasisCategoryChoices = 53;
// The periods of a deduction's basis and limit amounts, chosen from
// pop-ups; choosing one also selects its amount's radio.
constexpr std::int32_t kBasisPeriodField = 32;
constexpr std::int32_t kLimitPeriodField = 34;
constexpr std::int16_t kBasisPeriodChoices = 579;
constexpr std::int16_t kLimitPeriodChoices = 555;
// The basis and limit category fields with their arrows, and the period
// pop-ups with their string lists, of a member that has them.
struct CategoryBasisFields {
  std::int32_t basisCategory;
  std::int32_t basisArrow;
  std::int32_t limitCategory;
  std::int32_t limitArrow;
  std::int32_t basisPeriod;
  std::int32_t limitPeriod;
  std::int16_t basisPeriods;
  std::int16_t limitPeriods;
};
constexpr std::int32_t kFirstBasisRadio = 20;   // 20-22: basis codes 0-2
constexpr std::int32_t kFirstLimitRadio = 23;   // 23-25: limit codes 0-2
constexpr std::int32_t kFirstSubListButton = kSetupButtonFirstId;

class PayrollCategoryWindow : public WindowController {
 public:
  explicit PayrollCategoryWindow(const PayrollCategoryMember& member);
  std::int32_t OnOpenWithRecord(std::int32_t category, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  // An account chosen from the lookup list ends the account edit with it.
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  // An account's lookup arrow edits its account in the form shown.
  std::int32_t ArrowTargetField(std::int32_t arrowFieldId) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  // The Edit menu's erase item: deletes the shown category and closes.
  std::int32_t Revert() override;
  sys::CString FieldText(std::int32_t fieldId) override;

  std::int32_t ShownCategory() const { return shown_; }
  // The period pop-up's choice: the code of the chosen item.
  void ChoosePeriod(bool limit, std::int16_t period);

 protected:
  // What a member with other fields and controls does in their place.
  virtual bool TakeTyped(std::int32_t field, const sys::CString& text);
  virtual void ShowCodes();
  virtual std::span<const std::int32_t> DrawnFields() const;
  virtual std::int32_t DeleteShown();
  // Whether the account of the row is edited now; by default while a
  // category is shown.
  virtual bool AccountFieldUsable(const CategoryAccountField& row) const;
  // The account fields shown and a deduction's category fields, each with
  // its lookup arrow in a raised bevelled box; a member with other lookup
  // fields draws theirs as well.
  virtual void DrawLookupFrames(std::int32_t own) const;
  // The account fields and arrows of the form shown, enabled while usable.
  void EnableAccountFields();
  const CategoryAccountField* AccountRow(std::int32_t field) const;
  // The category field of a category arrow (the basis and limit
  // categories); 0 for any other.
  virtual std::int32_t CategoryFieldOfArrow(std::int32_t arrowFieldId) const;
  // The record list the basis and limit categories are chosen from.
  virtual std::int16_t BasisCategoryChoices() const;
  // Whether the field is one of the basis and limit category fields or
  // period pop-ups.
  bool IsBasisLookupField(std::int32_t field) const;
  // Takes the typed or chosen category of the list as the basis (or limit)
  // category.
  bool StoreBasisCategory(bool limit, std::int16_t choices);
  // Stores the clicked or implied basis (or limit) code; a refused code
  // puts the radios back on the stored one.
  virtual void ClickCode(bool limit, std::uint32_t code);

  const PayrollCategoryMember& member_;
  const CategoryBasisFields* basis_;  // null for a member without them
  std::int32_t shown_ = 0;

 private:
  // Which category field or period pop-up the field is; false for others.
  bool IsCategoryField(std::int32_t field, bool* limit) const;
  bool IsPeriodField(std::int32_t field, bool* limit) const;
  std::int32_t AccountEditField(const CategoryAccountField& row) const;
  void TakeAccountEditsByName();
  bool StoreAccount(const CategoryAccountField& row);
  sys::CString AccountLabel(const CategoryAccountField& row) const;

  bool accountsByName_ = false;
};

// Checks or clears the radio of the window and shows or hides it.
void ShowCategoryRadio(std::int32_t id, bool on, bool visible, std::int32_t window);
// Gives the field's edit (its frame, click and place in the focus order) to
// another field of the window; the caller rebuilds the field regions.
void MoveFieldEdit(std::int32_t from, std::int32_t to, std::int32_t window);
// Draws the raised bevelled box around a field shown and its lookup arrow.
void DrawLookupFrame(std::int32_t field, std::int32_t arrow, std::int32_t window);

void RegisterPayrollCategoryWindows();
