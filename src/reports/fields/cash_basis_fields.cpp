// The cash-basis ledger and account row fields (see cash_basis_fields.h).
#include "reports/fields/cash_basis_fields.h"

#include <cmath>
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

void AccountNumberTextField(std::int32_t rowId, char* out) {
  WriteText(rowId >= 1 && rowId <= kLastAccountRow ? Account_GetNumberText(rowId, true) : sys::CString(), out);
}

void StatementRowNameField(std::int32_t rowId, char* out) {
  if (rowId > kLastAccountRow || rowId == 0 || rowId < -kLastAccountRow) {
    WriteText(sys::CString(), out);
    return;
  }
  const sys::CString name = Account_GetName(rowId < 0 ? -rowId : rowId);
  if (rowId > 0) {
    WriteText(name, out);
    return;
  }
  WriteText(NewListStringParams2(kFieldTexts, kTotalLineItem, name.c_str(), "", "", ""), out);
}
