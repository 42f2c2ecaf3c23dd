// The sales register (kind 183) and the purchases register (kind 184): the
// side's documents by status on six tabs (radio buttons 40 to 45: every
// document, quotes, orders, open, credits, closed) over list control 9,
// 34 cells a row from 4001 of which these are drawn: 0 the mark of the
// selected row, 1 the date, 2 the number, 4 the card, 5 the total, 6 the
// balance due, 7 the status; cell 33 spans the row and selects it. On the
// open tab button 16 pays the selected document in the Receive Payments or
// Pay Bills window; on the credits tab button 17 refunds and 18 applies the
// selected credit in the side's settlement window; button 10 closes. The tab is kept from one opening to
// the next.
#pragma once

#include <cstdint>

#include "windows/window_controller.h"

constexpr std::int32_t kSalesRegisterKind = 183;
constexpr std::int32_t kDocumentRegisterColumns = 34;
constexpr std::int32_t kDocumentRegisterPay = 16;
constexpr std::int32_t kDocumentRegisterRefund = 17;
constexpr std::int32_t kDocumentRegisterApply = 18;
constexpr std::int32_t kDocumentRegisterClose = 10;
constexpr std::int32_t kDocumentRegisterFirstTab = 40;

class RegisterWindow : public WindowController {
 public:
  explicit RegisterWindow(std::int32_t side);

  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t tab, std::int32_t doOpen) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t OnClose() override;

  void SelectTab(std::int32_t tab);
  // Selects the listed row; false beyond the list.
  bool SelectRow(std::int32_t row);
  // Opens the payment window of the side on the selected open document.
  bool PaySelected();
  // Opens the settlement window of the side on the selected credit, to
  // refund it or to apply it to open documents.
  bool SettleSelected(bool refund);
  std::int32_t SelectedDocument() const { return selected_; }
  std::int32_t RowCount() const;
  // What a visible cell shows.
  sys::CString CellText(std::int32_t cellId) const;

 private:
  void Rebuild();
  void RefreshCells(bool redraw);

  std::int32_t side_;
  std::int32_t selected_ = 0;
};

// The register's tab of the side, kept for the run.
std::int32_t& RegisterTab(std::int32_t side);

void RegisterRegisterWindowClasses();
