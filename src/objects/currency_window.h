// The currency information window (kind 161): one currency on three pages,
// its code, name, exchange rate and number format on the details page and
// its per-currency linked accounts on a sales page (slots 0 to 5) and a
// purchases page (slots 6 to 12). Every committed field is written at once
// through the window's own currency object. A new currency has no record
// until its code is typed; the code creates it and the window then shows
// it. While the window is open the company file is held exclusively.
//
// Opened from the currencies list (New: 0, Edit: the selected currency),
// and, with a negative parameter -n naming linked-account index n, on the
// slot's row to fill its account in.
#pragma once

#include <cstdint>

#include "objects/currency_cache.h"
#include "objects/linked_accounts.h"
#include "windows/window_controller.h"

// The window's currency: a cached-object copy that can start a new
// currency from the window's own defaults.
class CurrencyWindowObject : public CurrencyObject {
 public:
  CurrencyWindowObject() : CurrencyObject(0) {}
  // No record yet: the new-currency name, no code, rate 1.
  void StartNew(const sys::CString& name);
};

class CurrencyWindow : public WindowController {
 public:
  static constexpr std::int32_t kKind = 161;
  static constexpr std::int32_t kDetailsPage = 51;
  static constexpr std::int32_t kSalesPage = 52;
  static constexpr std::int32_t kPurchasesPage = 53;
  static constexpr std::int32_t kCodeField = 100;
  static constexpr std::int32_t kNameField = 101;
  static constexpr std::int32_t kRateField = 102;
  static constexpr std::int32_t kSymbolField = 103;
  static constexpr std::int32_t kDecimalSeparatorField = 104;
  static constexpr std::int32_t kDecimalsField = 105;
  static constexpr std::int32_t kGroupSeparatorField = 106;
  static constexpr std::int32_t kGroupSizeField = 107;
  static constexpr std::int32_t kSymbolPositionField = 131;
  static constexpr std::int32_t kNegativeStyleField = 132;
  static constexpr std::int32_t kLeadingZeroBox = 10;

  explicit CurrencyWindow(bool holdsExclusiveAccess);
  ~CurrencyWindow() override;

  std::int32_t OnOpen() override;
  // p >= 0 a currency (0 a new one); p < 0 the linked-account index -p.
  std::int32_t OnOpenWithRecord(std::int32_t p, std::int32_t doOpen) override;
  std::int32_t SetRecordId(std::int32_t id) override;
  std::int32_t OnRefresh() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  // The focus reaching an account field by Tab or after a choice from the
  // account list enters it without opening the list again.
  std::int32_t OnEnterField(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  std::int32_t Validate() override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // Commits a field's text as the field edit would; false when refused
  // (the object's error is reported).
  bool StoreField(std::int32_t fieldId, const sys::CString& text);
  // Shows the page (0: the details page); false when the current field
  // could not be committed.
  bool SelectPage(std::int32_t page);
  // Turns a slot's optional linked account on or off as its check box does.
  bool ToggleSlot(std::int32_t slot);
  // Stores the chosen item (0-based) of the symbol-position or negative
  // style pop-up.
  bool ChoosePopupItem(std::int32_t fieldId, std::int32_t item);
  // Deletes the shown currency under its checks; the window then starts a
  // new currency. The refusal is reported.
  bool DeleteShown();

  std::int32_t Shown() const { return object_.GetId(); }
  std::int32_t Page() const { return page_; }
  CurrencyWindowObject& Object() { return object_; }

 private:
  void LoadContents();
  void ApplyStates();
  bool IsFieldUsableNow(std::int32_t fieldId);
  bool StoreAccount(std::int32_t slot, const sys::CString& text);
  // The slot's zoom arrow shows while the slot has an account.
  void ShowZoomArrow(std::int32_t slot);
  void SwitchOffUnusableSlots(const LinkedAccountBlock& block);
  bool Refuse();
  std::int32_t EditFieldId() const;

  CurrencyWindowObject object_;
  std::int32_t pendingId_ = -1;
  bool pageChanging_ = false;
  bool accountsByName_ = false;
  std::int32_t page_ = 0;
  bool holdsExclusiveAccess_;
};

// The slot of a linked-account page's field (account, name or role
// column), -1 for other fields.
std::int32_t CurrencyWindowSlotOfField(std::int32_t fieldId);
// The account field of a slot.
std::int32_t CurrencyWindowAccountField(std::int32_t slot);

void RegisterCurrencyWindowClass();
