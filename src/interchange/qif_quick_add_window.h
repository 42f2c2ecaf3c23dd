// The quick-add account window (kind 139): asks which account of the
// chart a QIF account, or a category a QIF file names, is. The person
// types an account number (or, where accounts are chosen by name, a name)
// or picks an account from the list its arrow opens;
// an existing detail account is taken as it is, otherwise OK creates one
// with the typed number (or the highest free number of the classification)
// and the given name. OK hands the account to the QIF import and lets it
// go on; Cancel, Escape or closing the window ends the import.
//
// Design notes
// - The window works in one classification (0 to 8), given when it opens:
//   0 or 1 for the register's own account, 3 or 5 (income or expense) for
//   a missing category. A register of the balance sheet takes no account
//   beyond equity.
// - The state is program-wide: the caller presets the name, the window
//   keeps the account it ends with for QuickAdd_GetChosenAccount.
#pragma once

#include <cstdint>

#include "sys/cstring.h"
#include "windows/window_controller.h"

constexpr std::int32_t kQuickAddKind = 139;
constexpr std::int32_t kQuickAddNumberField = 1;
constexpr std::int32_t kQuickAddListArrow = 2;
constexpr std::int32_t kQuickAddNameField = 7;
constexpr std::int32_t kQuickAddPromptField = 10;
constexpr std::int32_t kQuickAddChosenField = 11;
constexpr std::int32_t kQuickAddNumberLabel = 12;
constexpr std::int32_t kQuickAddNameLabel = 13;

struct QuickAddState {
  std::int32_t accountClass = 0;
  bool accepted = false;
  bool decided = false;  // OK or Cancel has told the import
  std::int32_t chosen = 0;
  std::int32_t result = 0;
  bool byName = false;
  sys::CString numberText;
  sys::CString nameText;
};
extern QuickAddState QuickAdd;

void QuickAdd_SetClass(std::int32_t accountClass);
void QuickAdd_SetName(const sys::CString& name);
std::int32_t QuickAdd_GetChosenAccount();

class QuickAddWindow : public WindowController {
 public:
  QuickAddWindow();
  std::int32_t OnOpenWithRecord(std::int32_t accountClass, std::int32_t doOpen) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnClose() override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // OK: takes the chosen account or creates one; false when the window
  // stays open.
  bool Accept();
  void Cancel();

 private:
  std::int32_t EditField() const;
  void ShowModeFields();
};

void RegisterQuickAddWindow();
