// The account information window (kind 16): one account on four pages
// (Profile, Details, Banking, History). There is no save button: every
// committed field is written at once in its own update. A blank window
// creates its account when its number is committed; the Edit menu's
// delete command deletes the shown account.
#pragma once

#include <cstdint>
#include <map>

#include "windows/window_controller.h"

constexpr std::int32_t kAccountWindowKind = 16;

class AccountWindow : public WindowController {
 public:
  // Controls and fields of the window.
  static constexpr std::int32_t kHeaderRadio = 7;
  static constexpr std::int32_t kDetailRadio = 8;
  static constexpr std::int32_t kInactiveBox = 1;
  // The bank-file option of the Banking page, shown with the bank-file
  // fields while the account is set up for bank files.
  static constexpr std::int32_t kBankFileBox = 5;
  // The Details page's box of a header account: a total line for the
  // header in the reports.
  static constexpr std::int32_t kHeaderOptionBox = 6;
  // Opens the budgets window on the account.
  static constexpr std::int32_t kBudgetsButton = 4;
  // Opens Find Transactions on the account.
  static constexpr std::int32_t kFindTransactionsButton = 109;
  // On the Details page of a linked detail account: the roles it fills,
  // and the button that opens the set-up of the first of them.
  static constexpr std::int32_t kLinkedRolesField = 326;
  static constexpr std::int32_t kLinkedRolesButton = 325;
  static constexpr std::int32_t kFirstPageButton = 100;
  static constexpr std::int32_t kClassificationPopup = 201;
  static constexpr std::int32_t kTypePopup = 202;
  static constexpr std::int32_t kAssetTypePopup = 203;
  static constexpr std::int32_t kLiabilityTypePopup = 204;
  static constexpr std::int32_t kNumberField = 206;
  static constexpr std::int32_t kNameField = 207;
  static constexpr std::int32_t kOpeningField = 208;
  static constexpr std::int32_t kNotesField = 300;
  static constexpr std::int32_t kCashFlowPopup = 307;
  // With multiple currencies: the currency, and for a foreign account its
  // counterpart by number (with its name beside) or by name.
  static constexpr std::int32_t kCurrencyField = 310;
  static constexpr std::int32_t kCounterpartField = 313;
  static constexpr std::int32_t kCounterpartByNameField = 316;
  static constexpr std::int32_t kCounterpartNameField = 319;
  static constexpr std::int32_t kRoutingField = 400;
  static constexpr std::int32_t kBankCodeField = 404;
  static constexpr std::int32_t kUserNumberField = 405;
  static constexpr std::int32_t kFirstHistoryField = 614;

  AccountWindow() : WindowController(kAccountWindowKind, kNumberField, 639, 4) {}

  std::int32_t OnOpen() override;
  // Above 0 the account; 0 or below a blank window of classification
  // -parameter.
  std::int32_t OnOpenWithRecord(std::int32_t parameter, std::int32_t doOpen) override;
  // A foreign account without a counterpart keeps the window open, unless
  // the close cannot be refused: then the account returns to the local
  // currency.
  std::int32_t OnClose() override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnRefresh() override;
  sys::CString FieldText(std::int32_t fieldId) override;
  // The Edit menu's delete command: its name, and the deletion.
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;

  // Shows a page when it is available for the account; false otherwise.
  bool ShowPage(std::int32_t page);
  // Commits a field's text as the field edit would.
  bool StoreField(std::int32_t fieldId, const sys::CString& text);
  bool SetHeader(bool header);
  // A choice of a pop-up field (the item, 0-based, of its list) stored as
  // the field's rules say; false when refused.
  bool ChoosePopupItem(std::int32_t fieldId, std::int32_t item);
  bool ToggleInactive();
  bool ToggleBankFileOption();
  bool ToggleHeaderOption();
  bool DeleteShown();
  void ShowAccount(std::int32_t account, std::int16_t classification);

  std::int32_t Shown() const { return shown_; }
  std::int32_t Page() const { return page_; }
  std::int16_t Classification() const { return classification_; }
  std::int16_t Type() const { return type_; }

 private:
  bool PageAvailable(std::int32_t page) const;
  bool IsHistorySlotOpen(std::int32_t slot) const;
  // Whether a pop-up field shows for the account (or the blank window's
  // state), and whether it takes a choice.
  bool PopupShown(std::int32_t fieldId) const;
  bool PopupEnabled(std::int32_t fieldId) const;
  bool ChooseType(std::int16_t type);
  bool StoreCurrencyField(std::int32_t fieldId);
  void OfferCounterpart();
  bool ReplaceUntouchedNew(std::int32_t found);
  void TakeLookupText(std::int16_t* classification);
  // Whether a multi-currency field shows for the shown account.
  bool CurrencyFieldShown(std::int32_t fieldId) const;
  void ApplyPageStates();
  std::int32_t EditFieldId() const;
  void WritePendingCreationAudit();

  std::int32_t shown_ = 0;
  // The account this window has just created, until anything of it changes.
  std::int32_t untouchedNew_ = 0;
  // The account this window created, whose audit entry waits until the user
  // leaves it, so that the entry names the account as it was made.
  std::int32_t creationPending_ = 0;
  // A blank window's start from the text typed in a lookup list: the new
  // account's name (accounts by name) or its number.
  sys::CString newName_;
  sys::CString newNumber_;
  std::int16_t classification_ = 0;
  bool header_ = false;
  std::int16_t type_ = 0;
  std::int32_t page_ = 0;
  std::map<std::int32_t, std::uint32_t> layoutFlags_;
};

void RegisterAccountWindowProcedures();
