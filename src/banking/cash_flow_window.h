// The cash flow analysis window (kind 25). Above, the heading (field 1),
// the account by number (161, with its lookup arrow 162 and its name in
// 163) or by name (168, arrow 169) and the days ahead (164). Below, list
// control 9 aligned to field 165, ten cells a row from 4001: cells 0 to 4
// show the anticipated transactions (description, date, inflow, outflow,
// currency), which the user may change and add to; cells 5 to 9 the
// analysis (date, description, net amount, balance, currency). Column
// headings 171 to 174 follow the view. Buttons: 0 closes, 1 switches
// between the two views; in the analysis 2 prints the cash flow analysis
// report and 3 exports it to a file. While the analysis shows, the window
// keeps it as the cash flow worksheet (objects/cash_flow_worksheet.h) that
// the report reads.
#pragma once

#include <cstdint>
#include <vector>

#include "banking/cash_flow.h"
#include "windows/window_controller.h"

constexpr std::int32_t kCashFlowKind = 25;
constexpr std::int32_t kCashFlowColumns = 10;
constexpr std::int32_t kCashFlowAccountField = 161;
constexpr std::int32_t kCashFlowAccountArrow = 162;
constexpr std::int32_t kCashFlowAccountByNameField = 168;
constexpr std::int32_t kCashFlowByNameArrow = 169;
constexpr std::int32_t kCashFlowDaysField = 164;
constexpr std::int32_t kCashFlowCloseButton = 0;
constexpr std::int32_t kCashFlowSwitchButton = 1;
constexpr std::int32_t kCashFlowPrintButton = 2;
constexpr std::int32_t kCashFlowSendButton = 3;

enum CashFlowColumn : std::int32_t {
  kCashFlowColumnDescription = 0,
  kCashFlowColumnDate = 1,
  kCashFlowColumnInflow = 2,
  kCashFlowColumnOutflow = 3,
  kCashFlowColumnCurrency = 4,
  kCashFlowColumnAnalysisDate = 5,
  kCashFlowColumnAnalysisDescription = 6,
  kCashFlowColumnNet = 7,
  kCashFlowColumnBalance = 8,
  kCashFlowColumnAnalysisCurrency = 9,
};

class CashFlowWindow : public WindowController {
 public:
  CashFlowWindow();

  std::int32_t OnOpen() override;
  std::int32_t OnClose() override;
  std::int32_t OnRefresh() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  // File > Print: the anticipated list is not printed (a message says to
  // analyze first); the analysis prints as the cash flow analysis report.
  std::int32_t OnPrint() override;

  // What a header field or a visible row cell shows.
  sys::CString ShownText(std::int32_t fieldId) const;
  // Switches between the anticipated transactions (0) and the analysis (1).
  void SetMode(std::int32_t mode);
  bool EditCell(std::int32_t row, std::int32_t column);
  std::int32_t Mode() const { return mode_; }
  std::int32_t Account() const { return account_; }
  const std::vector<CashFlowRow>& Anticipated() const { return anticipated_; }
  const std::vector<CashFlowRow>& Analysis() const { return analysis_; }

 private:
  void SetAccount(std::int32_t account, bool redraw);
  void Fill();
  void AppendEmptyRowIfUsed();
  void RefreshRows(bool redraw = true);
  void RefreshHeader();
  std::int32_t RowCount() const;
  std::int32_t RowOfCell(std::int32_t cellId) const;
  std::int32_t AccountEditField() const;
  sys::CString HeaderText(std::int32_t fieldId) const;
  sys::CString CellText(std::int32_t row, std::int32_t column) const;
  void CommitHeader(std::int32_t fieldId);
  void CommitCell(std::int32_t row, std::int32_t column);

  bool accountsByName_ = false;
  bool filled_ = false;
  std::int32_t account_ = 0;
  std::int32_t mode_ = 0;
  std::int32_t currentRow_ = 0;
  std::vector<CashFlowRow> anticipated_;
  std::vector<CashFlowRow> analysis_;
  std::vector<double> balances_;
};

// The days ahead, kept for the program's run (30 at start).
std::int32_t& CashFlowDaysAhead();

void RegisterCashFlowClass();
