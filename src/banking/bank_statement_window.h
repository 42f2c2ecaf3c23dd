// The bank statement window (kind 46), opened with the account after a
// statement was imported for it: the statement lines not yet matched (list
// 240: date, description, number, withdrawal, deposit, the row mark), the
// account (field 2), the transactions read (3, in bold once every line is
// matched) and matched (4). New
// Transaction (button 1) makes the missing payment in Spend Money or
// deposit in Receive Money from the selected line; Match Transaction (2)
// matches it by hand in the Match Transaction window; Close asks first
// while lines are left.
#pragma once

#include <cstdint>

#include "objects/list_window_controller.h"

// The summary after an import, roomy enough for the log's path.
constexpr std::int16_t kStatementSummaryAlert = 1480;
constexpr std::int32_t kBankStatementKind = 46;
constexpr std::int32_t kStatementNewButton = 1;
constexpr std::int32_t kStatementMatchButton = 2;

class BankStatementWindow : public ListWindowController {
 public:
  BankStatementWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t account, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  bool SelectRecord(std::int32_t id) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;

  sys::CString ShownText(std::int32_t fieldId) const;
  // New Transaction and Match Transaction as their buttons do.
  bool NewTransaction();
  bool MatchSelected();

 private:
  void RefreshButtons();
  bool opening_ = false;
};

// Imports a statement file for the account, from the Reconcile Accounts
// window or the bank register: refused while the statement window still
// has lines of an earlier statement to match (it comes to the front).
// Otherwise the file chosen in the open dialog is read and its log
// written, every journal line a statement line names without doubt is
// cleared, the counts are told, and the statement window opens on the
// lines left. True when a statement was read.
bool BankStatement_ImportForAccount(std::int32_t account);

void RegisterBankStatementClass();
