// The transaction journal window (kind 56): the recorded transactions of one
// journal (seven tabs, the last for all journals) within a date range and an
// ID range, each as a header row with its date and memo followed by its
// lines (ID, account, debit, credit, job) and a separator. A header's zoom
// arrow, or Open, opens the transaction in its entry window; Print prints
// the transaction journal report of the same criteria. The criteria outlive
// the window (transaction_journal_list.h).
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "objects/list_window_controller.h"

constexpr std::int32_t kTransactionJournalKind = 56;
constexpr std::int32_t kJournalFromField = 21;
constexpr std::int32_t kJournalToField = 22;
constexpr std::int32_t kJournalIdFromField = 23;
constexpr std::int32_t kJournalIdToField = 24;
constexpr std::int32_t kJournalFirstTabButton = 11;
constexpr std::int32_t kJournalColumns = 9;

class TransactionJournalWindow : public ListWindowController {
 public:
  TransactionJournalWindow();
  std::int32_t OnOpen() override { return Open(); }
  std::int32_t OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*doOpen*/) override { return Open(); }
  std::int32_t OnClose() override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OpenSelected() override;
  // Prints the transaction journal report of the tab's journal over the
  // window's dates and ID range.
  std::int32_t OnPrint() override;
  std::int32_t MarkColumn() override { return 0; }
  std::int32_t IsColumnEnabled(std::int32_t column) override { return column >= 0 ? 1 : 0; }
  std::int32_t Revert() override { return 1; }
  std::int32_t AcceptsKeys(std::int32_t ask) override;
  std::int32_t OnRefresh() override {
    Rebuild();
    return 1;
  }
  std::int32_t RefreshList(std::int32_t flag) override;
  void DrawRows(std::int32_t first, std::int32_t last) override;
  sys::CString FieldText(std::int32_t fieldId) override;

  // Opens on the requested tab; reopening on the tab shown changes nothing.
  std::int32_t Open();
  void SwitchTab(std::int32_t tab);
  void Rebuild();
};

void RegisterTransactionJournalProcedures();
