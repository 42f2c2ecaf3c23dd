// The report rows of an open pay run (pay_run_report_rows.h).
#include "payroll/pay_run_report_rows.h"

#include <algorithm>
#include <cstdlib>

#include "core/intl_settings.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_standard_pay.h"
#include "objects/record_list_build.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "payroll/line_detail_window.h"
#include "payroll/pay_run_building.h"
#include "payroll/payroll_category_links.h"

namespace {

PayRunReportCardsQuery gReportCards = nullptr;
PayRunReportRunner gReportRunner = nullptr;

constexpr std::int16_t kRunTexts = 16200;
constexpr std::int16_t kFirstDateItem = 140;
constexpr std::int16_t kLastDateItem = 141;
constexpr std::size_t kDetailPieceLength = 28;

double SignedAmount(double debit, double credit) { return credit != 0 ? -credit : debit; }

bool IsEmptyLine(const TransactionLine& l, std::int16_t type) {
  const bool withHours = type == payroll_category::kWages || type == payroll_category::kAccruals;
  return l.debit == 0 && l.credit == 0 && (!withHours || l.quantity == 0);
}

// Whether a paycheck line has a row: wages, deductions, taxes and accruals;
// employer expenses not counted toward the pay; contributions that behave
// as deductions, or as expenses on their own (uncounted) line; never a
// mirror line of an expense, a group marker or an empty line.
bool LineShows(const TransactionLine& l) {
  const std::int32_t category = std::abs(l.payrollCategory);
  if (category == 0 || category >= kAccrualGroupMarker) return false;
  const std::int16_t type = PayrollCategory_GetTypeCode(category);
  bool used = false;
  switch (type) {
    case payroll_category::kWages:
    case payroll_category::kDeductions:
    case payroll_category::kTaxes:
    case payroll_category::kAccruals: used = true; break;
    case payroll_category::kExpenses: used = l.flagI == 0; break;
    case payroll_category::kContributions:
      used = !PayrollModeIsCounted(PayrollCategory_GetModeBits(category)) || l.flagI == 0;
      break;
    default: break;
  }
  if (!used || IsEmptyLine(l, type)) return false;
  return !(type == payroll_category::kExpenses && l.payrollCategory < 0);
}

void AddRows(PayRun* run, std::int32_t lineIndex, std::int16_t n) {
  const PayRunLine& line = *run->lines[static_cast<std::size_t>(lineIndex)];
  const auto add = [&](std::int32_t transactionLine, std::int32_t allocation, std::int32_t kind) {
    run->reportRows.push_back({lineIndex, transactionLine, allocation, kind});
    AppendToRecordList(n, static_cast<std::int32_t>(run->reportRows.size()));
  };
  for (std::int32_t i = 1; i < LineCount(line.lines); ++i) {
    const TransactionLine& l = line.lines[i];
    if (!LineShows(l)) continue;
    const std::int32_t shares = AllocationCount(l.jobAllocations);
    if (shares > 1) {
      for (std::int32_t a = 0; a < shares; ++a) add(i, a, a == 0 ? kReportRowLine : kReportRowFurtherJob);
    } else {
      add(i, 0, kReportRowLine);
    }
    if (l.payrollDetail != nullptr && PayrollCategory_LinkedToEmployee(line.paycheck.employee, std::abs(l.payrollCategory))) {
      add(i, 0, kReportRowFirstDate);
      add(i, 0, kReportRowLastDate);
    }
  }
}

const PayRunReportRow* RowOf(const PayRun& run, std::int32_t row) {
  if (row < 1 || row > static_cast<std::int32_t>(run.reportRows.size())) return nullptr;
  const PayRunReportRow& r = run.reportRows[static_cast<std::size_t>(row - 1)];
  return r.line >= 0 && r.line < static_cast<std::int32_t>(run.lines.size()) ? &r : nullptr;
}

const TransactionLine* LinesOf(const PayRun& run, const PayRunReportRow& r) {
  return run.lines[static_cast<std::size_t>(r.line)]->lines;
}

const TransactionLine* LineOf(const PayRun& run, std::int32_t row) {
  const PayRunReportRow* r = RowOf(run, row);
  if (r == nullptr) return nullptr;
  const TransactionLine* lines = LinesOf(run, *r);
  return r->transactionLine < LineCount(lines) ? &lines[r->transactionLine] : nullptr;
}

const AllocationEntry* ShareOf(const PayRun& run, std::int32_t row) {
  const PayRunReportRow* r = RowOf(run, row);
  const TransactionLine* l = LineOf(run, row);
  if (r == nullptr || l == nullptr || r->kind > kReportRowFurtherJob) return nullptr;
  return r->allocation < AllocationCount(l->jobAllocations) ? &l->jobAllocations[r->allocation] : nullptr;
}

// The note's pieces of at most 28 characters, a line break ending one.
std::vector<std::string> NotePieces(const char* note) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char* c = note; *c != '\0'; ++c) {
    if (*c == '\r' || *c == '\n') {
      pieces.push_back(piece);
      piece.clear();
      if (*c == '\r' && c[1] == '\n') ++c;
      continue;
    }
    piece += *c;
    if (piece.size() == kDetailPieceLength) {
      pieces.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

}  // namespace

void ProcessPayroll_BuildReportRows(PayRun* run, std::int16_t n, const std::vector<std::int32_t>& chosen) {
  run->reportRows.clear();
  const auto included = [&](std::int32_t i) { return run->lines[static_cast<std::size_t>(i)]->included; };
  const auto count = static_cast<std::int32_t>(run->lines.size());
  if (chosen.empty()) {
    for (std::int32_t i = 0; i < count; ++i) {
      if (included(i)) AddRows(run, i, n);
    }
    return;
  }
  for (const std::int32_t employee : chosen) {
    const std::int32_t i = FindInRecordList(employee, kPayRunEmployees);
    if (i >= 0 && i < count && included(i)) AddRows(run, i, n);
  }
}

std::int32_t PayRunRow_Employee(const PayRun& run, std::int32_t row) {
  const PayRunReportRow* r = RowOf(run, row);
  if (r == nullptr || !IsRecordListBuilt(kPayRunEmployees) || r->line >= RecordListCount(kPayRunEmployees)) return 0;
  return RecordListBlock(kPayRunEmployees)[r->line];
}

std::int32_t PayRunRow_Category(const PayRun& run, std::int32_t row) {
  const TransactionLine* l = LineOf(run, row);
  return l != nullptr ? std::abs(l->payrollCategory) : 0;
}

std::int32_t PayRunRow_LineNumber(const PayRun& run, std::int32_t row) {
  const PayRunReportRow* r = RowOf(run, row);
  return r != nullptr ? r->transactionLine : 0;
}

std::int32_t PayRunRow_Kind(const PayRun& run, std::int32_t row) {
  const PayRunReportRow* r = RowOf(run, row);
  return r != nullptr ? r->kind : 0;
}

std::string PayRunRow_DetailText(const PayRun& run, std::int32_t row) {
  const PayRunReportRow* r = RowOf(run, row);
  const TransactionLine* l = LineOf(run, row);
  if (r == nullptr || l == nullptr || l->payrollDetail == nullptr || r->kind < kReportRowFirstDate) return {};
  const std::vector<std::string> pieces = NotePieces(l->payrollDetail->text);
  const auto piece = static_cast<std::size_t>(r->kind - kReportRowFirstDate);
  return piece < pieces.size() ? pieces[piece] : std::string();
}

std::string PayRunRow_CategoryName(const PayRun& run, std::int32_t row) {
  const PayRunReportRow* r = RowOf(run, row);
  const TransactionLine* l = LineOf(run, row);
  if (r == nullptr || l == nullptr) return {};
  if (r->kind < kReportRowFirstDate || l->payrollDetail == nullptr) {
    return PayrollCategory_GetName(std::abs(l->payrollCategory)).c_str();
  }
  const bool first = r->kind == kReportRowFirstDate;
  const DayNumber date = first ? LineDetail_FirstDate(*l->payrollDetail) : LineDetail_LastDate(*l->payrollDetail);
  sys::CString text;
  LoadListStringParams(text, kRunTexts, first ? kFirstDateItem : kLastDateItem, FormatDate(date, 0).c_str(), "", "",
                       "");
  return text.c_str();
}

double PayRunRow_Hours(const PayRun& run, std::int32_t row) {
  const TransactionLine* l = LineOf(run, row);
  return l != nullptr ? l->quantity : 0;
}

double PayRunRow_Amount(const PayRun& run, std::int32_t row) {
  const TransactionLine* l = LineOf(run, row);
  return l != nullptr ? SignedAmount(l->debit, l->credit) : 0;
}

std::int32_t PayRunRow_Job(const PayRun& run, std::int32_t row) {
  const AllocationEntry* share = ShareOf(run, row);
  return share != nullptr ? share->target : 0;
}

double PayRunRow_AllocatedAmount(const PayRun& run, std::int32_t row) {
  const AllocationEntry* share = ShareOf(run, row);
  return share != nullptr ? SignedAmount(share->debit, share->credit) : PayRunRow_Amount(run, row);
}

double PayRunRow_GrossPay(const PayRun& run, std::int32_t row) {
  const PayRunReportRow* r = RowOf(run, row);
  if (r == nullptr) return 0;
  const TransactionLine* lines = LinesOf(run, *r);
  double gross = 0;
  for (std::int32_t i = 1; i < LineCount(lines); ++i) {
    if (PayrollCategory_GetTypeCode(std::abs(lines[i].payrollCategory)) != payroll_category::kWages) continue;
    gross = RoundToDecimals(2, gross + lines[i].debit - lines[i].credit);
  }
  return gross;
}

double PayRunRow_NetPay(const PayRun& run, std::int32_t row) {
  const PayRunReportRow* r = RowOf(run, row);
  if (r == nullptr) return 0;
  const TransactionLine* lines = LinesOf(run, *r);
  if (LineCount(lines) == 0 || (lines[0].flagF == 0 && lines[0].flagG == 0)) return 0;
  return RoundToDecimals(2, lines[0].credit - lines[0].debit);
}

bool PayrollCategory_LinkedToEmployee(std::int32_t employee, std::int32_t category) {
  if (PayrollCategory_GetTypeCode(category) != payroll_category::kWages) return false;
  const std::vector<std::int32_t> held = LoadIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, employee);
  const std::vector<std::int32_t> accruals = FindAccrualsOfWage(category);
  return std::any_of(accruals.begin(), accruals.end(),
                     [&](std::int32_t accrual) { return std::find(held.begin(), held.end(), accrual) != held.end(); });
}

void SetPayRunReportCards(PayRunReportCardsQuery query) { gReportCards = query; }

void InstallPayRunReportList() {
  SetRecordListCase(kPayRunReportRows, [](std::int16_t n) {
    PayRun* run = ProcessPayroll_OpenRun();
    if (run != nullptr) ProcessPayroll_BuildReportRows(run, n, gReportCards != nullptr ? gReportCards() : std::vector<std::int32_t>());
  });
}

void SetPayRunReportRunner(PayRunReportRunner runner) { gReportRunner = runner; }

void ProcessPayroll_RunReport(std::int32_t report, const PayRun& run) {
  if (gReportRunner != nullptr) gReportRunner(report, run);
}
