#include "payroll/paycheck_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/memory.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "ledger/category_allocation.h"
#include "ledger/general_journal_recap.h"
#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_standard_pay.h"
#include "objects/posting.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "payroll/paycheck_line_accounts.h"
#include "payroll/paycheck_lines.h"

namespace {

constexpr std::int32_t kJournalClassPaycheck = 3;
constexpr std::int32_t kStatusCheque = 1;
constexpr std::int32_t kStatusDeposit = 2;
constexpr std::uint32_t kPayMethodMask = 3;
constexpr char kLineBreak[] = "\r\n";

bool IsEmptyLine(const TransactionLine& line) {
  if (line.debit != 0 || line.credit != 0 || line.quantity != 0) return false;
  if (line.flagF != 0 || line.flagG != 0 || line.slips != nullptr) return false;
  for (std::int32_t i = 0; i < AllocationCount(line.jobAllocations); ++i) {
    if (line.jobAllocations[i].debit != 0 || line.jobAllocations[i].credit != 0) return false;
  }
  return true;
}

std::int32_t CardWageExpenseAccount(std::int32_t employee) {
  const std::uint8_t* r = employee > 0 ? UseRecordAtLeast(kRecordTypeCard, employee, card::kRecordLength) : nullptr;
  if (r == nullptr) return 0;
  const auto account = GetField<std::int32_t>(r, card::kAccount);
  ReleaseRecord(kRecordTypeCard, employee);
  return account;
}

// A wage feeds an accrual of the employee: the wage's accruals (its list
// 76) and the employee's categories (list 77) share one.
bool FeedsEmployeeAccrual(std::int32_t category, std::int32_t employee) {
  if (PayrollCategory_GetTypeCode(category) != payroll_category::kWages) return false;
  const std::vector<std::int32_t> accruals =
      LoadIdList(payroll_id_list::kWageAccruals, kRecordTypePayrollCategory, category);
  if (accruals.empty()) return false;
  const std::vector<std::int32_t> own = LoadIdList(payroll_id_list::kEmployeeCategories, kRecordTypeCard, employee);
  return std::any_of(accruals.begin(), accruals.end(),
                     [&own](std::int32_t a) { return std::find(own.begin(), own.end(), a) != own.end(); });
}

// The line with blocks of its own, so that posting and freeing the copy
// leave the paycheck's lines as they were.
TransactionLine CopyLine(const TransactionLine& source, bool keepDetail) {
  TransactionLine line = source;
  line.shared[0] = line.shared[1] = nullptr;
  for (char*& text : line.extraTexts) text = nullptr;
  if (line.memo != nullptr) HandToHand(&line.memo);
  if (line.jobAllocations != nullptr) HandToHand(&line.jobAllocations);
  if (line.categoryAllocations != nullptr) HandToHand(&line.categoryAllocations);
  if (line.slips != nullptr) HandToHand(&line.slips);
  if (line.payrollDetail != nullptr && keepDetail) {
    HandToHand(&line.payrollDetail);
  } else {
    line.payrollDetail = nullptr;
  }
  return line;
}

std::string PayeeBlock(const PaycheckModel& model, bool final) {
  if (!final) return model.payeeBlock;
  std::string block = Card_GetFullName(model.employee).c_str();
  if (!model.payeeAddress.empty()) block += kLineBreak + model.payeeAddress;
  return block;
}

void FillHeader(TransactionHeader* header, const PaycheckModel& model, bool final) {
  header->date = model.payDate;
  header->memo = NewTextBlock(model.memo.c_str());
  header->secondText = NewTextBlock(PayeeBlock(model, final).c_str());
  header->journalClass = kJournalClassPaycheck;
  header->sourceKind = kSourcePayRun;
  header->secondKind = kSourcePayRun;
  header->valueS = model.periodEnd;
  header->valueT = model.periodStart;
  header->valueU = static_cast<std::int32_t>(std::lround(model.payPeriods * kStoredPayPeriodsScale));
  header->payrollOption = static_cast<std::uint8_t>(model.payMethod & kPayMethodMask);
  header->valueR = model.deliveryStatus;
  PutFieldText(reinterpret_cast<std::uint8_t*>(header->reference), 0, model.reference.c_str(),
               sizeof(header->reference));
}

// The lines to post: markers and empty lines left out, the accrual group on
// the card's wage expense account, line 0 with the printed mark.
TransactionLine* LinesToPost(const PaycheckModel& model, const TransactionLine* lines, bool final) {
  const std::int32_t n = LineCount(lines);
  std::int32_t expenses = FindPaycheckLineOfCategory(lines, kExpenseGroupMarker);
  if (expenses < 0) expenses = n;
  std::int32_t accruals = FindPaycheckLineOfCategory(lines, kAccrualGroupMarker);
  if (accruals < 0) accruals = expenses;
  TransactionLine* copy = nullptr;
  NewZeroedBlock(&copy, 0);
  for (std::int32_t i = 0; i < n; ++i) {
    if ((i == accruals && accruals != expenses) || (i == expenses && expenses != n) || IsEmptyLine(lines[i])) continue;
    const bool keepDetail = !final || FeedsEmployeeAccrual(std::abs(lines[i].payrollCategory), model.employee);
    const std::int32_t at = LineCount(copy);
    Lines_Insert(&copy, at);
    copy[at] = CopyLine(lines[i], keepDetail);
    if (i > accruals && i < expenses) copy[at].account = CardWageExpenseAccount(model.employee);
    if (i == 0) copy[at].flagH = model.printed ? 1 : 0;
  }
  return copy;
}

}  // namespace

TransactionLine* CopyPaycheckLines(const TransactionLine* lines) {
  TransactionLine* copy = nullptr;
  NewZeroedBlock(&copy, 0);
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    Lines_Insert(&copy, i);
    copy[i] = CopyLine(lines[i], true);
  }
  return copy;
}

bool PaycheckModel_StoresDeposits(const PaycheckModel& model) {
  return model.payMethod == kPayMethodElectronic && !model.depositFlag && model.paymentDetails != nullptr;
}

std::int32_t PaycheckModel_Record(const PaycheckModel& model, const TransactionLine* lines, bool final) {
  if (model.payFromAccount == 0 || LineCount(lines) == 0) return 0;
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  FillHeader(header, model, final);
  // The deposit split is stored beside line 0 as it is posted.
  PackedBankDetails packed;
  if (PaycheckModel_StoresDeposits(model)) {
    model.paymentDetails->Pack(&packed);
    header->packedBankDetails = &packed;
  }
  TransactionLine* copy = LinesToPost(model, lines, final);
  std::int32_t first = 0;
  if (LineCount(copy) > 0) {
    Transaction_AssignCategories(copy, model.trackingCategory);
    first = PostTransactionLines(header, &copy, TransactionCurrency{});
  }
  FreeTransaction(&header, &copy);
  return first;
}

bool PaycheckModel_BuildRecap(const PaycheckModel& model, const TransactionLine* lines) {
  if (LineCount(lines) == 0) return false;
  TransactionHeader* header = nullptr;
  NewZeroedBlock(&header, sizeof(TransactionHeader));
  FillHeader(header, model, true);
  TransactionLine* copy = LinesToPost(model, lines, true);
  const bool shown = LineCount(copy) > 0;
  if (shown) Recap_BuildFromDocument(header, copy);
  FreeTransaction(&header, &copy);
  return shown;
}

std::int32_t RecordPaycheckInUpdate(const PaycheckModel& model, const TransactionLine* lines) {
  ProgramFailureFlag = 0;
  if (BeginUpdate() == 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  const std::int32_t first = PaycheckModel_Record(model, lines, true);
  if (first == 0 || ProgramFailureFlag != 0) {
    ProgramFailureFlag = 1;
    MarkUpdateForAbort();
  }
  EndUpdate();
  return ProgramFailureFlag != 0 ? 0 : first;
}

namespace {

bool StartsCountedGroup(std::int32_t category) {
  const std::int16_t type = PayrollCategory_GetTypeCode(category);
  return type == payroll_category::kExpenses ||
         (type == payroll_category::kContributions && PayrollModeIsCounted(PayrollCategory_GetModeBits(category)));
}

std::int32_t AppendLine(TransactionLine** lines) {
  const std::int32_t n = LineCount(*lines);
  Lines_Insert(lines, n);
  std::memset(&(*lines)[n], 0, sizeof(TransactionLine));
  return n;
}

void AppendMarker(TransactionLine** lines, std::int32_t marker, std::int32_t employee) {
  const std::int32_t n = AppendLine(lines);
  TransactionLine& line = (*lines)[n];
  line.payrollCategory = marker;
  line.card = employee;
}

void LoadHeader(PaycheckModel* model, const std::uint8_t* r, std::int32_t firstLine) {
  const std::uint32_t flags = journal::Flags(r);
  const std::int16_t status = GetField<std::int16_t>(r, journal::kFlagsFG);
  model->recordedId = firstLine;
  model->payMethod = static_cast<std::int32_t>((flags >> journal::kPayrollOptionShift) & kPayMethodMask);
  model->deliveryStatus = GetField<std::int16_t>(r, journal::kValueR);
  const std::int32_t split = GetField<std::int32_t>(r, journal::kDepositSplit);
  if (model->payMethod == kPayMethodElectronic && split != 0) {
    model->paymentDetails = std::make_unique<BankDetails>(1);
    model->paymentDetails->LoadFromDepositRecord(split, 0);
  }
  model->chequeFlag = status == kStatusCheque;
  model->depositFlag = status == kStatusDeposit;
  model->printed = (flags & journal::kFlagH) != 0;
  model->payDate = GetField<DayNumber>(r, journal::kDate);
  const double periods = GetField<std::int32_t>(r, journal::kValueU) / kStoredPayPeriodsScale;
  model->payPeriods = periods > 0 ? periods : 1.0;
  model->periodEnd = GetField<DayNumber>(r, journal::kValueS);
  model->periodStart = GetField<DayNumber>(r, journal::kValueT);
  char reference[journal::kReferenceLength + 1] = {};
  std::memcpy(reference, r + journal::kReference, journal::kReferenceLength);
  model->reference = reference;
  const std::int32_t texts = GetField<std::int32_t>(r, journal::kHeaderText);
  model->memo = GetType3Text(1, texts).c_str();
  model->payeeBlock = GetType3Text(2, texts).c_str();
  const std::size_t lineBreak = model->payeeBlock.find(kLineBreak);
  model->payeeAddress =
      lineBreak == std::string::npos ? model->payeeBlock : model->payeeBlock.substr(lineBreak + 2);
  model->employee = GetField<std::int32_t>(r, journal::kCard);
  model->baseWageCategory = EmployeeBaseWageCategory(model->employee);
  const bool paymentLine = GetField<std::int32_t>(r, journal::kPayrollCategory) == 0;
  model->payFromAccount = paymentLine ? GetField<std::int32_t>(r, journal::kAccount) : 0;
}

PayrollDetail* LoadLineDetail(std::int32_t detailId) {
  const std::uint8_t* d =
      detailId != 0 ? UseRecordAtLeast(kRecordTypePayrollDetail, detailId, payroll_detail::kSize) : nullptr;
  if (d == nullptr) return nullptr;
  PayrollDetail* detail = nullptr;
  NewZeroedBlock(&detail, sizeof(PayrollDetail));
  detail->storedId = detailId;
  detail->valueP = GetField<double>(d, payroll_detail::kValueP);
  detail->valueQ = GetField<double>(d, payroll_detail::kValueQ);
  detail->quantity = GetField<double>(d, payroll_detail::kQuantity);
  const std::int32_t text = GetField<std::int32_t>(d, payroll_detail::kText);
  ReleaseRecord(kRecordTypePayrollDetail, detailId);
  if (text != 0) {
    const std::string stored = GetType2Text(1, text).c_str();
    std::strncpy(detail->text, stored.c_str(), sizeof(detail->text) - 1);
  }
  return detail;
}

void LoadLine(TransactionLine& line, const std::uint8_t* r, std::int32_t category) {
  const std::uint32_t flags = journal::Flags(r);
  const std::int16_t status = GetField<std::int16_t>(r, journal::kFlagsFG);
  if (category == 0 || PayrollCategory_GetTypeCode(std::abs(category)) != payroll_category::kAccruals) {
    line.account = GetField<std::int32_t>(r, journal::kAccount);
  }
  line.payrollCategory = category;
  line.card = GetField<std::int32_t>(r, journal::kCard);
  line.quantity = GetField<double>(r, journal::kQuantity);
  line.flagF = status == kStatusCheque ? 1 : 0;
  line.flagG = status == kStatusDeposit ? 1 : 0;
  line.flagI = (flags & journal::kFlagI) != 0 ? 1 : 0;
  line.valueO = GetField<std::int32_t>(r, journal::kValueO);
  line.split = (flags & journal::kSplitJobs) != 0 ? 1 : 0;
  line.flagH = (flags & journal::kFlagH) != 0 ? 1 : 0;
  const double amount = GetField<double>(r, journal::kAmount);
  ((flags & journal::kCredit) != 0 ? line.credit : line.debit) = amount;
}

}  // namespace

void PaycheckModel_Load(PaycheckModel* model, std::int32_t firstLine, TransactionLine** lines) {
  bool accrualMarked = false;
  bool expenseMarked = false;
  for (std::int32_t id : TransactionLineIds(firstLine)) {
    // A copy of the record: reading categories and cards uses other records.
    std::uint8_t r[journal::kSize];
    const std::uint8_t* stored = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (stored == nullptr) continue;
    std::memcpy(r, stored, journal::kSize);
    ReleaseRecord(kRecordTypeJournal, id);
    const std::int32_t category = GetField<std::int32_t>(r, journal::kPayrollCategory);
    if (id == firstLine) {
      LoadHeader(model, r, firstLine);
      if (model->payFromAccount == 0) {
        const std::int32_t payment = AppendLine(lines);
        (*lines)[payment].card = model->employee;
      }
    }
    if (!accrualMarked && category != 0 && PayrollCategory_GetTypeCode(category) == payroll_category::kAccruals) {
      AppendMarker(lines, kAccrualGroupMarker, model->employee);
      accrualMarked = true;
    }
    if (!expenseMarked && category != 0 && StartsCountedGroup(category)) {
      AppendMarker(lines, kExpenseGroupMarker, model->employee);
      expenseMarked = true;
    }
    // Posting keeps categories positive: the second of two lines of one
    // category in a row is its mirrored line again.
    const std::int32_t n = LineCount(*lines);
    const bool mirror = category != 0 && n > 0 && (*lines)[n - 1].payrollCategory == category;
    AppendLine(lines);
    TransactionLine& line = (*lines)[n];
    LoadLine(line, r, mirror ? -category : category);
    const std::int32_t detail = GetField<std::int32_t>(r, journal::kPayrollDetail);
    line.jobAllocations = LoadLineAllocations(id, kKindJobAllocation, &line.allocationMarker);
    line.payrollDetail = LoadLineDetail(detail);
  }
}
