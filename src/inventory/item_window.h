// The item information window (kind 34): one item at a time in seven
// views chosen by radio buttons 70 to 76 (profile, item details, buying
// details, selling details, history, auto-build, locations). Opened plainly
// it starts a new item, which becomes a record when its number is
// committed; opened with an item id it shows that item. Every committed
// field is stored at once (item_editing.h); the Edit menu's delete command
// deletes the item after its checks (item_deletion.h). Leaving an item
// (another item, New Item, closing) first checks that it has the accounts
// its flags need.
#pragma once

#include <cstdint>
#include <string>

#include "inventory/item_editing.h"
#include "windows/window_controller.h"

// Controls of the window.
enum ItemWindowControl : std::int32_t {
  kItemCloseButton = 1,
  kItemBoughtBox = 2,
  kItemSoldBox = 3,
  kItemInventoriedBox = 4,
  kItemSellingOptionBox = 7,
  kItemDetailsOptionBox = 8,
  kItemBuyingTaxBox = 9,
  kItemSellingTaxBox = 10,
  kItemNewButton = 12,
  kItemInactiveBox = 13,
  kItemPreviousYearButton = 15,
  kItemNextYearButton = 16,
  kItemBuildComponentsButton = 18,
  kItemMoveItemsButton = 19,
  kItemFirstTab = 70,
  kItemSpellingButton = 97,
  // Beside the on-hand quantity and the value: open the item's register.
  kItemOnHandRegisterButton = 270,
  kItemValueRegisterButton = 272,
  kItemCommittedAnalysisButton = 274,
  kItemOnOrderAnalysisButton = 276,
  kItemAvailableAnalysisButton = 278,
};

class ItemWindow : public WindowController {
 public:
  ItemWindow() : WindowController(kItemWindowKind, 1, 236) {}

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t itemId, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t SetEraseItemText(sys::CString& text) override;
  std::int32_t Revert() override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // Commits the edit and shows the view when the item allows it; false
  // otherwise.
  bool SwitchView(std::int32_t view);
  // Button 12: leaves the shown item and starts a new one.
  bool StartNewItem();
  // The Edit menu's delete command.
  bool DeleteShownItem();
  // Shows the fields, labels and controls of the view and item.
  void RefreshAll();
  // Spell-checks the item's name and description, correcting them through
  // the dialog; with messages, says when nothing was wrong. False when the
  // checker could not start.
  bool SpellCheck(bool withMessages);

 private:
  bool LeaveItem();
  void ShowFields(std::int32_t own);
  void ShowLabels(std::int32_t own);
  void ShowControls(std::int32_t own);
  bool FieldShown(std::int32_t fieldId) const;
  bool FieldEnabled(std::int32_t fieldId) const;
  bool CommitField(std::int32_t fieldId, const sys::CString& typed);
  bool CommitAccount(ItemAccount which, const sys::CString& typed);
  void DrawRows(std::int32_t fieldId, const win::RECT& area);
  bool DrawPicture(const win::RECT& area);
  void StepHistoryYear(bool forward);
  void OpenLookupFor(std::int32_t fieldId);
  void StartCopy(std::int32_t button);
  bool TakeCopySource(std::int32_t source);
  // The copy button whose item list is open, or 0.
  std::int32_t copying_ = 0;

  // The text the edit started with: only a changed text is stored.
  std::string beginText_;
};

// Opens the Items Register on the item from the first of the month to the
// session date; when the item is gone, the item window is asked to check
// itself instead (false).
bool ItemInformation_OpenItemsRegister(std::int32_t item);

// The window's controller (made on demand).
ItemWindow* ItemInformationWindow();
void RegisterItemWindowProcedures();
