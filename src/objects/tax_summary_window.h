// The tax window (kind 90): the tax summary of the transaction being
// entered in another window, one row per tax code in use (code, rate,
// taxable amount, tax amount) and the total tax below. While the caller
// lets the taxes change, a row's tax can be overwritten: the summary entry
// takes the typed tax (its amount including tax moves by the difference
// and it is marked as overwritten), a consolidated code and its components
// move together, and the caller is told. Recalculate
// throws such changes away and has the caller compute the summary from its
// lines again.
//
// The caller hands the window its summary before it posts the open event
// with its own kind as parameter; the summary stays the caller's, and the
// window keeps a copy of the rows in use. Opened again for another caller,
// the window shows the new summary and drops the tax in edit.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/transaction_tax_summary.h"
#include "windows/window_controller.h"

constexpr std::int32_t kTaxSummaryKind = 90;

struct TaxWindowHandOver {
  TaxSummary* summary = nullptr;
  TaxCodeLinks* links = nullptr;
  bool editable = false;
  // Purchases show their amounts with the sign reversed.
  bool purchasesSide = false;
  // The caller takes the changed summary into its transaction's taxes and
  // totals.
  void (*apply)() = nullptr;
  // The caller marks its entry changed and redraws what shows the tax.
  void (*changed)() = nullptr;
  // The caller computes its summary from its lines again.
  void (*recalculate)() = nullptr;
};

// Set by the caller before it opens kind 90.
void SetTaxWindowHandOver(const TaxWindowHandOver& handOver);
// 1 after a tax was overwritten, 0 after a recalculation and at opening.
std::int32_t TaxWindowTaxChanged();
// A caller that closes closes the tax window it opened: the window lets go
// of the caller's summary at once and closes with the next events.
void CloseTaxWindowOf(std::int32_t callerKind);

class TaxSummaryWindow : public WindowController {
 public:
  static constexpr std::int32_t kTotalField = 10;
  static constexpr std::int32_t kAlignField = 50;
  static constexpr std::int32_t kList = 9;
  static constexpr std::int32_t kCellsPerRow = 4;
  static constexpr std::int32_t kTaxColumn = 3;
  static constexpr std::int32_t kOkButton = 1;
  static constexpr std::int32_t kRecalculateButton = 3;

  TaxSummaryWindow() : WindowController(kTaxSummaryKind) {}

  std::int32_t OnOpen() override;
  // The parameter is the caller's window kind.
  std::int32_t OnOpenWithRecord(std::int32_t callerKind, std::int32_t doOpen) override;
  std::int32_t OnClose() override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnPaintExtra(std::int32_t queryOnly) override;
  std::int32_t OnFocusMoved(std::int32_t fieldId) override;
  std::int32_t LoadList(std::int32_t rows) override;
  std::int32_t RefreshList(std::int32_t flag) override;

  std::int32_t RowCount() const { return static_cast<std::int32_t>(rows_.size()); }
  // A row's tax code, rate, taxable amount and tax as shown.
  std::int32_t RowCode(std::int32_t row) const;
  sys::CString RowText(std::int32_t row, std::int32_t column) const;
  double TotalTax() const;
  // The tax cell of a row while it is in view, else 0.
  std::int32_t TaxCellOf(std::int32_t row) const;
  bool Recalculate();
  std::int32_t CallerKind() const { return callerKind_; }

 private:
  void BuildRows();
  bool CodesExist() const;
  void FillCells();
  std::int32_t TopRow() const;
  std::int32_t RowOfCell(std::int32_t cellId) const;
  void StoreTax(std::int32_t row, double typed);
  void Redraw();

  std::vector<std::vector<std::uint8_t>> rows_;
  std::int32_t callerKind_ = 0;
  bool droppingEdit_ = false;
};

// Keeps a consolidated code and its components in step after the tax of
// the entry of code was typed, moving it by difference: a consolidated
// code's last component that bears tax takes what the components lack of
// the typed tax; a component's change moves the consolidated codes that
// hold it when they carry tax of their own (amounts with tax). Each entry
// changed is marked typed.
void TaxSummary_SpreadTypedTax(TaxSummary* summary, const TaxCodeLinks& links, std::int32_t code, double difference);

void RegisterTaxSummaryWindowProcedures();
