// The statement of cash flows' row fields (cash_flow_fields.h).
#include "reports/fields/cash_flow_fields.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "analysis/period_balances.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "ledger/account_period_balances.h"
#include "objects/fiscal_periods.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "reports/fields/opening_balance_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"
#include "reports/fields/report_run_values.h"
#include "reports/fields/statement_amount_fields.h"
#include "reports/fields/working_value_fields.h"

namespace {

constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kOperatingItem = 102;
constexpr std::int16_t kInvestingItem = 103;
constexpr std::int16_t kFinancingItem = 104;
constexpr std::int16_t kHeadingItem = 105;
constexpr std::int16_t kNetProfitItem = 106;
constexpr std::int16_t kAdjustmentsItem = 107;
constexpr std::int16_t kSectionTotalItem = 108;
constexpr std::int16_t kNetChangeItem = 109;
constexpr std::int16_t kCashAtStartItem = 110;
constexpr std::int16_t kCashAtEndItem = 111;
constexpr std::int32_t kCurrentEarningsRole = 0;
constexpr std::int32_t kRetainedEarningsRole = 1;
constexpr std::int16_t kCashAccountType = 1;
constexpr std::int16_t kAccountsByDetailClass = 5;
constexpr std::int16_t kOtherClassification = 6;
constexpr std::int16_t kLastClassification = 8;

const ReportRequest& Request() { return CurrentReportRequest; }

bool IsAccountRow(std::int32_t rowId) { return rowId >= 0 && rowId < kSpacerRow; }

RecordImage Account(std::int32_t id) {
  RecordImage image(kRecordTypeAccount, id);
  return image.Size() >= account::kSize ? image : RecordImage();
}

bool CreditNormal(const RecordImage& account) {
  return (account.Get<std::uint32_t>(account::kFlags) & account::kCreditNormalBit) != 0;
}

// The change over the report's periods, adjusted to its dates, in display
// sign: the statement's range amount is in the stored sign (debits plus).
double DisplayChange(const RecordImage& account) {
  const double stored = StatementAccountAmount(account.Id(), Request().fiscalYear, -1, true, false);
  return RoundToDecimals(2, CreditNormal(account) ? -stored : stored);
}

double CashFlowChangeOf(const RecordImage& account) {
  const double change = DisplayChange(account);
  if (account.Id() != GetLinkedAccount(kRetainedEarningsRole, 0)) return change;
  return SubtractOpeningEarnings(change, Request().fiscalYear, Request().firstPeriod, Request().fromDate);
}

// A rise in a debit-balance account uses cash; in a credit-balance one it
// brings cash in.
double AccountRowAmount(std::int32_t rowId) {
  const RecordImage account = Account(rowId);
  if (!account.Exists()) return 0;
  LastCreditFlag = CreditNormal(account) ? 1 : 0;
  const double change = CashFlowChangeOf(account);
  return CreditNormal(account) ? change : -change;
}

// The profit-and-loss root's change; in a chart without that root, the
// income less the costs and expenses of the classifications' top accounts,
// which together hold every profit-and-loss amount.
double NetProfitAmount() {
  const RecordImage root = Account(GetFirstAccountKey3());
  if (root.Exists() && root.Get<std::int16_t>(account::kLevel) == 0) return DisplayChange(root);
  double profit = 0;
  for (const std::int32_t top : GetProfitAndLossTopAccounts()) {
    const double stored = StatementAccountAmount(top, Request().fiscalYear, -1, true, false);
    profit = RoundToDecimals(2, profit - stored);
  }
  return profit;
}

// The detail accounts of classification 0 whose type marks them as cash.
std::vector<std::int32_t> CashAccounts() {
  std::uint8_t prefix[4] = {};
  const std::int16_t detail = 1;
  std::memcpy(prefix, &detail, 2);
  std::vector<std::int32_t> ids;
  for (std::int32_t id = FindRecordId(kRecordTypeAccount, kAccountsByDetailClass, prefix, 4, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeAccount, kAccountsByDetailClass, prefix, 4, kRelationEqual)) {
    ids.push_back(id);
  }
  std::vector<std::int32_t> cash;
  for (const std::int32_t id : ids) {
    if (Account(id).Get<std::int16_t>(account::kType) == kCashAccountType) cash.push_back(id);
  }
  return cash;
}

double CashAtStart() {
  double total = 0;
  for (const std::int32_t id : CashAccounts()) total = RoundToDecimals(2, total + AccountOpeningBalance(id));
  return total;
}

double RowAmount(std::int32_t rowId) {
  double* values = ReportWorkingValues;
  switch (rowId) {
    case kCashFlowNetProfit: {
      const double amount = NetProfitAmount();
      values[1] = 0;
      return amount;
    }
    case kCashFlowOperatingTotal: {
      const double amount = values[1];
      values[2] = 0;
      return amount;
    }
    case kCashFlowInvestingTotal: {
      const double amount = values[2];
      values[3] = 0;
      return amount;
    }
    case kCashFlowFinancingTotal: return values[3];
    case kCashFlowNetChange:
    case kCashFlowCashAtEnd: return values[1];
    case kCashFlowCashAtStart: return CashAtStart();
    default: return IsAccountRow(rowId) ? AccountRowAmount(rowId) : 0;
  }
}

bool IsSectionTotal(std::int32_t rowId) {
  return rowId == kCashFlowOperatingTotal || rowId == kCashFlowInvestingTotal || rowId == kCashFlowFinancingTotal ||
         rowId == kCashFlowNetChange || rowId == kCashFlowCashAtEnd;
}

void WriteFlag(bool value, char* out) { out[0] = value ? 1 : 0; }

sys::CString Item(std::int16_t item) { return GetIndString(kFieldTexts, item); }

sys::CString Joined(std::int16_t first, std::int16_t second) {
  sys::CString text = Item(first);
  text += Item(second);
  return text;
}

sys::CString SpecialRowCaption(std::int32_t rowId) {
  switch (rowId) {
    case kCashFlowOperatingHeading: return Joined(kHeadingItem, kOperatingItem);
    case kCashFlowInvestingHeading: return Joined(kHeadingItem, kInvestingItem);
    case kCashFlowFinancingHeading: return Joined(kHeadingItem, kFinancingItem);
    case kCashFlowNetProfit: return Item(kNetProfitItem);
    case kCashFlowAdjustments: return Item(kAdjustmentsItem);
    case kCashFlowOperatingTotal: return Joined(kSectionTotalItem, kOperatingItem);
    case kCashFlowInvestingTotal: return Joined(kSectionTotalItem, kInvestingItem);
    case kCashFlowFinancingTotal: return Joined(kSectionTotalItem, kFinancingItem);
    case kCashFlowNetChange: return Item(kNetChangeItem);
    case kCashFlowCashAtStart: return Item(kCashAtStartItem);
    case kCashFlowCashAtEnd: return Item(kCashAtEndItem);
    default: return sys::CString();
  }
}

// Classification 6 and any past 8 are outside the statements.
bool OutsideStatements(std::int16_t classification) {
  return classification == kOtherClassification || classification > kLastClassification || classification < 0;
}

}  // namespace

double SubtractOpeningEarnings(double total, std::int32_t yearIndex, std::int32_t firstPeriod, DayNumber fromDate) {
  if (firstPeriod != 1 || yearIndex > 1) return total;
  DayNumber yearStart = 0;
  std::int32_t period13 = 0;
  FiscalPeriodToDate(1, static_cast<std::int16_t>(yearIndex), true, &yearStart, &period13);
  if (fromDate != yearStart) return total;
  const double opening = Account_GetPeriodBalance(GetLinkedAccount(kCurrentEarningsRole, 0), 0, yearIndex);
  return RoundToDecimals(2, total - opening);
}

double CashFlowAccountChange(std::int32_t accountId) {
  const RecordImage account = Account(accountId);
  return account.Exists() ? CashFlowChangeOf(account) : 0;
}

void CashFlowRowShowsAmountField(std::int32_t rowId, char* out) {
  WriteFlag(rowId >= 0 || rowId == kCashFlowNetProfit || (rowId <= kCashFlowOperatingTotal && rowId >= kCashFlowCashAtEnd),
            out);
}

void CashFlowRowAmountField(std::int32_t rowId, char* out) {
  const double amount = RowAmount(rowId);
  ReportWorkingValues[0] = amount;
  // Kept to cents, so that amounts that cancel leave no negative crumb that
  // would print as a credit of 0.00.
  if (!IsSectionTotal(rowId)) {
    for (int k = 1; k <= 3; ++k) ReportWorkingValues[k] = RoundToDecimals(2, ReportWorkingValues[k] + amount);
  }
  out[0] = 0;
}

void CashFlowRowIsTotalField(std::int32_t rowId, char* out) { WriteFlag(IsSectionTotal(rowId), out); }

void IsNegativeRowField(std::int32_t rowId, char* out) { WriteFlag(rowId < 0, out); }

void StatementRowCaptionField(std::int32_t rowId, char* out) {
  if (rowId < 0) {
    WriteText(SpecialRowCaption(rowId), out);
    return;
  }
  const RecordImage account = Account(rowId);
  WriteText(account.Text(account::kName, account::kNameLength).c_str(), out);
}

void StatementRowClassField(std::int32_t rowId, char* out) {
  const RecordImage account = Account(rowId > 0 ? rowId : 0);
  const bool inside = account.Exists() && !OutsideStatements(account.Get<std::int16_t>(account::kClassification));
  WriteShortValue(inside ? -3 : -4, out);
}

void StatementRowIsSummaryField(std::int32_t rowId, char* out) {
  if (rowId < 0) {
    WriteShortValue(rowId == kCashFlowNetProfit ? 0 : 1, out);
    return;
  }
  const RecordImage account = Account(rowId);
  const bool outside = !account.Exists() || OutsideStatements(account.Get<std::int16_t>(account::kClassification));
  WriteShortValue(outside ? 1 : 0, out);
}

void CashFlowRowIsClosingField(std::int32_t rowId, char* out) {
  WriteShortValue(rowId == kCashFlowCashAtEnd || rowId == kCashFlowNetChange ? 1 : 0, out);
}
