// The cash-basis ledger and account row fields (see cash_basis_fields.h).
#include "reports/fields/cash_basis_fields.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/string_lists.h"
#include "objects/display_names.h"
#include "reports/calculators/cash_basis_calculators.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/working_value_fields.h"

namespace {

constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kTotalLineItem = 1;
// Ids above this are the statements' computed rows, not accounts.
constexpr std::int32_t kLastAccountRow = 0x7FFFFFF7;

// The names of the computed rows from 0x7FFFFFF9 on (the spacer row has
// none): list and item of each.
constexpr std::int16_t kSpecialRowNames[][2] = {{990, 79}, {991, 10}, {990, 145}, {990, 472},
                                                {990, 104}, {990, 492}, {990, 493}};

sys::CString SpecialRowName(std::int32_t rowId) {
  const std::int32_t n = rowId - kLastAccountRow - 2;
  if (n < 0) return {};
  return GetIndString(kSpecialRowNames[n][0], kSpecialRowNames[n][1]);
}

void WriteLong(std::int32_t value, char* out) { std::memcpy(out, &value, sizeof value); }

}  // namespace

void CashLedgerAccountField(std::int32_t lineId, char* out) {
  const CashBasisLedger* ledger = CurrentCashBasisLedger();
  WriteLong(ledger != nullptr ? ledger->GetLedgerAccount(lineId) : 0, out);
}

void CashLedgerTakeAmountField(std::int32_t lineId, char* out) {
  ReportWorkingValues[0] = 0;
  ReportWorkingValues[1] = 0;
  out[0] = 0;
  CashBasisLedger* ledger = CurrentCashBasisLedger();
  if (ledger == nullptr) return;
  const double amount = ledger->GetLedgerAmount(lineId);
  if (amount > 0) {
    ReportWorkingValues[0] = amount;
  } else {
    ReportWorkingValues[1] = std::fabs(amount);
  }
  out[0] = ledger->RemoveLedgerEntry(ledger->FindLedgerEntry(lineId)) ? 1 : 0;
}

void CashLedgerNotDebitField(std::int32_t lineId, char* out) {
  const CashBasisLedger* ledger = CurrentCashBasisLedger();
  out[0] = ledger != nullptr && ledger->GetLedgerAmount(lineId) <= 0 ? 1 : 0;
}

void CashLedgerAbsoluteAmountField(std::int32_t lineId, char* out) {
  const CashBasisLedger* ledger = CurrentCashBasisLedger();
  WriteDouble(ledger != nullptr ? std::fabs(ledger->GetLedgerAmount(lineId)) : 0.0, out);
}

void PreparedAmountFilterField(std::int32_t rowId, char* out) {
  const CashBasisProfitLoss* prepared = CurrentCashBasisProfitLoss();
  double amount = 0;
  if (prepared != nullptr) {
    amount = rowId >= kGrossProfitRow ? prepared->GetProfitLossTotal(rowId)
                                      : prepared->GetAccountAmount(rowId < 0 && rowId != INT32_MIN ? -rowId : rowId);
  }
  ReportWorkingValues[0] = amount;
  // A negative amount (refunds above the period's takings) is shown too:
  // leaving its row out would part the rows from their totals.
  out[0] = prepared != nullptr && (amount != 0 || prepared->GetIncludeZero()) ? 1 : 0;
}

void AccountNumberTextField(std::int32_t rowId, char* out) {
  WriteText(rowId >= 1 && rowId <= kLastAccountRow ? Account_GetNumberText(rowId, true) : sys::CString(), out);
}

sys::CString StatementRowName(std::int32_t rowId) {
  if (rowId > kLastAccountRow) return SpecialRowName(rowId);
  if (rowId == 0 || rowId < -kLastAccountRow) return {};
  const sys::CString name = Account_GetName(rowId < 0 ? -rowId : rowId);
  if (rowId > 0) return name;
  return NewListStringParams2(kFieldTexts, kTotalLineItem, name.c_str(), "", "", "");
}

void StatementRowNameField(std::int32_t rowId, char* out) { WriteText(StatementRowName(rowId), out); }
