// The Undo Reconciliation window (kind 242), opened from Reconcile
// Accounts with the account: it shows the account (field 10 by number with
// its name in 11, or 12 by name) and its last reconciled date (13), and
// Undo Reconciliation (button 2) takes that reconciliation back after
// checking that it is still the latest; Back Up (10) backs the company file
// up first; Cancel (0) closes.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "windows/window_controller.h"

constexpr std::int32_t kUndoReconciliationKind = 242;
constexpr std::int32_t kUndoReconciliationCancel = 0;
constexpr std::int32_t kUndoReconciliationButton = 2;
constexpr std::int32_t kUndoReconciliationBackUp = 10;

class UndoReconciliationWindow : public WindowController {
 public:
  UndoReconciliationWindow();

  std::int32_t OnOpenWithRecord(std::int32_t account, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnRefresh() override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;

  sys::CString ShownText(std::int32_t fieldId) const;
  // Undoes the reconciliation read at opening; false when it is no longer
  // the account's latest or the account has none.
  bool Undo();

 private:
  std::int32_t account_ = 0;
  DayNumber reconciledDate_ = 0;
};

void RegisterUndoReconciliationClass();
