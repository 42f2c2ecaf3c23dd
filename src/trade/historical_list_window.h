// The historical sales window (kind 6) and the historical purchases window
// (kind 7): where a company starting its books here enters the invoices and
// bills still open from its old books (historical_documents.h). The window
// lists either every customer (vendor) kept in one currency with its
// balance (mode 0, radio 3) or the orders, open documents and credits of
// one card (mode 1, radio 4), and sets the total of the cards' balances
// against the opening balance of the receivables (payables) account.
//
// Fields: 104 the card (its lookup arrow 105), 107 the currency (its arrow
// 108; only with several currencies, in mode 0), 122 (mode 0) or 124
// (mode 1) the linked account, 131 to 133 (mode 0) or 141 to 143 (mode 1)
// the cards' total, the account's opening balance and the difference, 144
// the card's balance and 149 the currency. The rows lie over list control
// 9, nine cells a row from 4001: 0 the arrow that opens the row, 1 the
// row's span that selects it, 2 to 4 a card's name, identifier and
// balance, 5 to 8 a document's number, date, memo and balance due.
// Buttons: 10 New opens the entry window for the chosen card, 6 opens the
// selected row, 2 closes.
#pragma once

#include <cstdint>

#include "trade/historical_documents.h"
#include "windows/window_controller.h"

constexpr std::int32_t kHistoricalSalesListKind = 6;
constexpr std::int32_t kHistoricalListCardField = 104;
constexpr std::int32_t kHistoricalListCurrencyField = 107;
constexpr std::int32_t kHistoricalListColumns = 9;
constexpr std::int32_t kHistoricalListAllCards = 3;   // radio of mode 0
constexpr std::int32_t kHistoricalListOneCard = 4;    // radio of mode 1
constexpr std::int32_t kHistoricalListNew = 10;
constexpr std::int32_t kHistoricalListOpen = 6;
constexpr std::int32_t kHistoricalListClose = 2;

// What the window of a side shows, kept for the run.
struct HistoricalSideState {
  std::int32_t card = 0;
  std::int32_t currency = 0;  // 0: the local currency
  std::int32_t mode = 0;      // 0 every card, 1 one card's documents
  std::int32_t selected = 0;  // the selected row's card or document
};
HistoricalSideState& Historical_SideState(std::int32_t side);

class HistoricalListWindow : public WindowController {
 public:
  explicit HistoricalListWindow(std::int32_t side);

  std::int32_t OnOpen() override;
  std::int32_t OnClose() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;

  void SetMode(std::int32_t mode);
  // Shows the documents of the card (mode 1), in the card's currency.
  void ChooseCard(std::int32_t card);
  // Selects the listed row; false beyond the list.
  bool SelectRow(std::int32_t row);
  // Opens the selected row: a card shows its documents, a document opens
  // in the window that recorded it.
  bool OpenSelected();
  // The New button: tells how the open documents stand against the linked
  // account, then opens the entry window for the chosen card.
  bool NewDocument();
  std::int32_t RowCount() const;
  sys::CString CellText(std::int32_t cellId) const;
  sys::CString FieldText(std::int32_t fieldId) override;

 private:
  HistoricalSideState& State() const { return Historical_SideState(side_); }
  void Rebuild();
  void SetFieldStates(bool redraw);
  void TakeCardCurrency(std::int32_t card);

  std::int32_t side_;
  HistoricalTotals totals_;  // worked out with the rows, not at each drawing
};

void RegisterHistoricalListWindows();
