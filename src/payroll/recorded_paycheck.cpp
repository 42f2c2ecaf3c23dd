/*
 * Loads, changes, deletes and reverses paychecks already in the journal, with a PaycheckModel and
 * its transaction lines as the working copy and the stored records reached through use and release
 * pairs. A save first reads the stored header: with the same pay method and account it patches
 * records in place, otherwise it unposts the transaction and records it anew. A reversal is
 * prepared on the loaded model and recorded afterwards, which also settles the paycheck it
 * reverses. Failures travel through the shared ProgramFailureFlag. Saving and the in-place writers
 * rely on an update the caller has begun, while deleting and recording a reversal begin and end
 * their own.
 */
#include "payroll/recorded_paycheck.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/bank_details.h"
#include "objects/change_rules.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "payroll/paycheck_checks.h"
#include "payroll/paycheck_record.h"

namespace {

constexpr std::int32_t kShellTexts = 20045;
constexpr std::int32_t kPlaceholderItem = 46;
constexpr std::int32_t kPayEmployeeTexts = 7050;
constexpr std::int32_t kReversalMemoAfterNumber = 25;
constexpr std::int32_t kReversalMemoBeforeNumber = 26;
constexpr std::int16_t kDeleteRestrictionMessage = 23;
// Keeps two bits of the journal flags once they are shifted down, so a stored pay method is read
// as 0 to 3.
constexpr std::uint32_t kPayMethodMask = 3;
// These field numbers go to MarkRecordChanged to say which field of a record was written. They are
// not offsets; the journal and payroll_detail constants give the positions.
constexpr std::int32_t kFieldPrinted = 3699;
constexpr std::int32_t kFieldPeriodEnd = 3750;
constexpr std::int32_t kFieldPeriodStart = 3768;
constexpr std::int32_t kFieldDeliveryStatus = 3782;
constexpr std::int32_t kFieldDepositSplit = 3772;
constexpr std::int32_t kFieldDetailText = 23630;
constexpr std::int32_t kFieldDetailValueP = 23631;
constexpr std::int32_t kFieldDetailValueQ = 23632;
constexpr std::int16_t kDeliveredStatus = 3;

// The placeholder is recognised by its text, so it has to come from the same string list item that
// RecordedPaycheck_PrepareReversal puts into the reference.
bool HasPlaceholderNumber(const PaycheckModel& model) { return model.reference == ChequeNumberPlaceholder(); }

void SwapSides(double* debit, double* credit) { std::swap(*debit, *credit); }

// The stored header values that decide between writing in place and
// recording again.
struct StoredHeader {
  bool printed = false;
  std::int32_t payMethod = 0;
  // 0 means the stored paycheck has no pay-from account, matching payFromAccount in the model.
  std::int32_t account = 0;
  std::int16_t deliveryStatus = 0;
  DayNumber periodStart = 0;
  DayNumber periodEnd = 0;
};

// Must run before anything is written or unposted, since it supplies the old values the save
// compares with. False means the first line could not be read, and the output then keeps its
// defaults.
bool ReadStoredHeader(std::int32_t firstLine, StoredHeader* stored) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, firstLine, journal::kSize);
  if (r == nullptr) return false;
  const std::uint32_t flags = journal::Flags(r);
  stored->printed = (flags & journal::kFlagH) != 0;
  stored->payMethod = static_cast<std::int32_t>((flags >> journal::kPayrollOptionShift) & kPayMethodMask);
  // The first line names the pay-from account only when it carries no payroll category. With a
  // category its account belongs to something else, so the paycheck counts as having none.
  stored->account = GetField<std::int32_t>(r, journal::kPayrollCategory) == 0 ? GetField<std::int32_t>(r, journal::kAccount) : 0;
  stored->deliveryStatus = GetField<std::int16_t>(r, journal::kValueR);
  stored->periodEnd = GetField<DayNumber>(r, journal::kValueS);
  stored->periodStart = GetField<DayNumber>(r, journal::kValueT);
  ReleaseRecord(kRecordTypeJournal, firstLine);
  return true;
}

void StoreDeliveryStatusInPlace(std::int32_t firstLine, std::int16_t status) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, firstLine, journal::kSize);
  if (r == nullptr) return;
  // Comparing first keeps an unchanged record from being marked as changed.
  if (GetField<std::int16_t>(r, journal::kValueR) != status) {
    PutField<std::int16_t>(r, journal::kValueR, status);
    MarkRecordChanged(kFieldDeliveryStatus, firstLine);
  }
  ReleaseRecord(kRecordTypeJournal, firstLine);
}

// A reversed paycheck pays nothing: neither its check nor its stub waits to
// be printed or sent any more.
void MarkReversedPaycheckDelivered(std::int32_t firstLine) {
  StorePrintedMarkInPlace(firstLine, true);
  StoreDeliveryStatusInPlace(firstLine, kDeliveredStatus);
}

void WriteHeaderInPlace(const PaycheckModel& model, const StoredHeader& stored) {
  if (stored.printed != model.printed) StorePrintedMarkInPlace(model.recordedId, model.printed);
  if (stored.deliveryStatus != model.deliveryStatus) StoreDeliveryStatusInPlace(model.recordedId, model.deliveryStatus);
}

void WritePayPeriodInPlace(const PaycheckModel& model) {
  // The pay period is repeated on each journal line of the transaction, unlike the printed mark
  // and delivery status, which are written to the first line only.
  for (std::int32_t id : TransactionLineIds(model.recordedId)) {
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    PutField<DayNumber>(r, journal::kValueS, model.periodEnd);
    PutField<DayNumber>(r, journal::kValueT, model.periodStart);
    MarkRecordChanged(kFieldPeriodEnd, id);
    MarkRecordChanged(kFieldPeriodStart, id);
    ReleaseRecord(kRecordTypeJournal, id);
  }
}

// Each value is compared with the stored one and written only when it differs. The text lives in a
// record of its own, with the detail holding just its id, so it is handled after the two numbers.
void WriteLineDetail(const PayrollDetail& detail) {
  std::uint8_t* d = UseRecordAtLeast(kRecordTypePayrollDetail, detail.storedId, payroll_detail::kSize);
  if (d == nullptr) return;
  if (GetField<double>(d, payroll_detail::kValueP) != detail.valueP) {
    PutField<double>(d, payroll_detail::kValueP, detail.valueP);
    MarkRecordChanged(kFieldDetailValueP, detail.storedId);
  }
  if (GetField<double>(d, payroll_detail::kValueQ) != detail.valueQ) {
    PutField<double>(d, payroll_detail::kValueQ, detail.valueQ);
    MarkRecordChanged(kFieldDetailValueQ, detail.storedId);
  }
  const std::int32_t textId = GetField<std::int32_t>(d, payroll_detail::kText);
  // The detail record is released before the text calls, so the pointer must not be used past
  // here; it is fetched again below to store the new text id.
  ReleaseRecord(kRecordTypePayrollDetail, detail.storedId);
  const std::string stored = textId != 0 ? GetType2Text(1, textId).c_str() : "";
  if (stored == detail.text) return;
  const std::int32_t newText = SetType2Text(1, kRecordTypePayrollDetail, detail.storedId, textId, detail.text);
  d = UseRecordAtLeast(kRecordTypePayrollDetail, detail.storedId, payroll_detail::kSize);
  if (d == nullptr) return;
  PutField<std::int32_t>(d, payroll_detail::kText, newText);
  MarkRecordChanged(kFieldDetailText, detail.storedId);
  ReleaseRecord(kRecordTypePayrollDetail, detail.storedId);
}

// An electronic paycheck's payment details are written over its deposit
// split record; a paycheck paid otherwise, or a reversal, keeps none.
void WritePaymentDetailsInPlace(const PaycheckModel& model) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, model.recordedId, journal::kSize);
  if (r == nullptr) return;
  const std::int32_t stored = GetField<std::int32_t>(r, journal::kDepositSplit);
  // Stays 0 unless the model stores deposits, and 0 then clears the link on the journal line.
  std::int32_t split = 0;
  if (PaycheckModel_StoresDeposits(model)) {
    PackedBankDetails packed;
    model.paymentDetails->Pack(&packed);
    split = DepositSplitRecord_Save(&packed, r, true);
  }
  if (split != stored) {
    PutField<std::int32_t>(r, journal::kDepositSplit, split);
    MarkRecordChanged(kFieldDepositSplit, model.recordedId);
  }
  ReleaseRecord(kRecordTypeJournal, model.recordedId);
  // The old split record goes only after the journal line has stopped pointing to it, so the line
  // never refers to a deleted record.
  if (split == 0) DepositSplitRecord_Delete(stored);
}

std::int32_t SaveInPlace(const PaycheckModel& model, const TransactionLine* lines, const StoredHeader& stored) {
  WriteHeaderInPlace(model, stored);
  WritePaymentDetailsInPlace(model);
  if (stored.periodStart != model.periodStart || stored.periodEnd != model.periodEnd) WritePayPeriodInPlace(model);
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    // A detail with storedId 0 has no stored record to write into and is passed over.
    if (lines[i].payrollDetail != nullptr && lines[i].payrollDetail->storedId != 0) WriteLineDetail(*lines[i].payrollDetail);
  }
  return model.recordedId;
}

// A failed save gives up the whole update.
std::int32_t FailSave() {
  // The flag tells the caller and the mark dooms the update, but ending the update stays with
  // whoever began it.
  ProgramFailureFlag = 1;
  MarkUpdateForAbort();
  return 0;
}

}  // namespace

void StorePrintedMarkInPlace(std::int32_t firstLine, bool printed) {
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, firstLine, journal::kSize);
  if (r == nullptr) return;
  const std::uint32_t flags = journal::Flags(r);
  if (((flags & journal::kFlagH) != 0) != printed) {
    // Only the one bit is set or cleared; the other flags, among them the pay method bits, are
    // written back as read.
    PutField<std::uint32_t>(r, journal::kFlags, printed ? flags | journal::kFlagH : flags & ~journal::kFlagH);
    MarkRecordChanged(kFieldPrinted, firstLine);
  }
  ReleaseRecord(kRecordTypeJournal, firstLine);
}

std::string ChequeNumberPlaceholder() { return GetIndString(kShellTexts, kPlaceholderItem).c_str(); }

std::int32_t RecordedPaycheck_Load(PaycheckModel* model, std::int32_t firstLine, TransactionLine** lines) {
  if (firstLine == 0 || GetTransactionFirstLine(firstLine) != firstLine) return -1;
  PaycheckModel_Load(model, firstLine, lines);
  model->mode = IsTransactionChangeable(kRecordTypeJournal, firstLine) != 0 ? kPaycheckStateChangeable
                                                                           : kPaycheckStateFixed;
  return model->mode;
}

bool RecordedPaycheck_UsesTimesheets(std::int32_t firstLine) {
  for (std::int32_t id : TransactionLineIds(firstLine)) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, journal::kSize);
    if (r == nullptr) continue;
    const bool slips = (journal::Flags(r) & journal::kSlipsLinked) != 0;
    // Released before the test, so the early return leaves no record in use.
    ReleaseRecord(kRecordTypeJournal, id);
    if (slips) return true;
  }
  return false;
}

// Call this inside the update and before recording, because it moves the counters and the recorded
// lines take the reference it sets.
void PaycheckModel_AdvanceChequeNumber(PaycheckModel* model) {
  if (HasPlaceholderNumber(*model)) {
    if (model->payFromAccount == 0 || model->mode == kPaycheckStateReversal) {
      const std::int32_t counter = model->payFromAccount == 0 ? kDocumentJournal : kDocumentSpend;
      model->reference = FormatNextDocumentNumber(counter);
      SetNextDocumentNumber(counter, model->reference.c_str());
      return;
    }
    // One place more than the longest reference, for the closing zero.
    char text[journal::kReferenceLength + 1] = {};
    NextFreeNumberText(model->payFromAccount, text, sizeof(text));
    model->reference = text;
    Account_SetNextChequeNumber(model->payFromAccount, text);
    return;
  }
  // A typed number moves the account's counter only for a new paycheck. With mode 0 and number
  // 1050 the account is given 1050; in mode 2 or 4 the counter stays as it is.
  if (model->mode <= 1 && model->payFromAccount != 0) {
    Account_SetNextChequeNumber(model->payFromAccount, model->reference.c_str());
  }
}

std::string ReversalMemo(const PaycheckModel& model) {
  std::string memo = GetIndString(kPayEmployeeTexts, kReversalMemoBeforeNumber).c_str();
  memo += model.reference;
  memo += GetIndString(kPayEmployeeTexts, kReversalMemoAfterNumber).c_str();
  memo += FormatDate(model.payDate, 0).c_str();
  return memo;
}

void RecordedPaycheck_PrepareReversal(PaycheckModel* model, TransactionLine* lines) {
  // The memo is built first because it quotes the paycheck's own number, which the next line
  // replaces with the placeholder.
  model->memo = ReversalMemo(*model);
  model->reference = ChequeNumberPlaceholder();
  model->payeeAddress.clear();
  model->chequeFlag = false;
  model->depositFlag = model->payFromAccount != 0;
  model->printed = false;
  model->deliveryStatus = kDeliveredStatus;
  for (std::int32_t i = 0; i < LineCount(lines); ++i) {
    TransactionLine& line = lines[i];
    // A line with debit 1200 and credit 0 becomes debit 0 and credit 1200. Job shares are swapped
    // the same way, so they still agree with their line.
    SwapSides(&line.debit, &line.credit);
    for (std::int32_t j = 0; j < AllocationCount(line.jobAllocations); ++j) {
      SwapSides(&line.jobAllocations[j].debit, &line.jobAllocations[j].credit);
    }
    // 37.5 hours become -37.5, rounded to three decimals. Zero is skipped, which avoids a negative
    // zero.
    if (line.quantity != 0) line.quantity = RoundToDecimals(3, -line.quantity);
    if (line.payrollDetail != nullptr && line.payrollDetail->quantity != 0) {
      line.payrollDetail->quantity = RoundToDecimals(3, -line.payrollDetail->quantity);
    }
    line.valueE = 0;
  }
  // The first line carries its own copy of these three flags, so it has to follow the model.
  if (LineCount(lines) > 0) {
    lines[0].flagF = model->chequeFlag ? 1 : 0;
    lines[0].flagG = model->depositFlag ? 1 : 0;
    lines[0].flagH = model->printed ? 1 : 0;
  }
  model->mode = kPaycheckStateReversal;
}

void Paycheck_SetPayMethod(PaycheckModel* model, TransactionLine* lines, std::int32_t method, std::int32_t account) {
  model->payMethod = method;
  model->payFromAccount = account;
  if (LineCount(lines) > 0) lines[0].account = account;
  if (method != kPayMethodElectronic) model->paymentDetails.reset();
}

std::int32_t RecordedPaycheck_SaveChanges(PaycheckModel* model, const TransactionLine* lines) {
  StoredHeader stored;
  if (model->recordedId == 0 || !ReadStoredHeader(model->recordedId, &stored)) return FailSave();
  // Changing method or account alters what was posted, so it cannot be patched. A move from
  // account 10 to 12 fails this test and goes on to unposting and recording again.
  if (stored.payMethod == model->payMethod && stored.account == model->payFromAccount) {
    return SaveInPlace(*model, lines, stored);
  }
  UnpostTransactionWithCopy(model->recordedId, false, false);
  if (ProgramFailureFlag != 0) return FailSave();
  const std::int32_t first = PaycheckModel_Record(*model, lines, false);
  if (first == 0 || ProgramFailureFlag != 0) return FailSave();
  // The new transaction has a new first line, and the old id must not be used again.
  model->recordedId = first;
  return first;
}

bool RecordedPaycheck_Delete(const PaycheckModel& model) {
  // Cleared first, or a failure left by earlier work would be taken for one of this deletion.
  ProgramFailureFlag = 0;
  if (BeginUpdate() == 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  CheckDateFlagRestriction(model.payDate, false, kDeleteRestrictionMessage);
  if (ProgramFailureFlag == 0) UnpostTransactionWithCopy(model.recordedId, true, false);
  // A placeholder was never issued by a counter, so there is nothing to give back.
  if (ProgramFailureFlag == 0 && !HasPlaceholderNumber(model)) {
    ReleaseDocumentNumber(model.payFromAccount != 0 ? kDocumentSpend : kDocumentJournal, model.reference.c_str());
  }
  // From here both outcomes pass through EndUpdate, so the update begun above is always closed.
  if (ProgramFailureFlag != 0) MarkUpdateForAbort();
  EndUpdate();
  return ProgramFailureFlag == 0;
}

std::int32_t RecordedPaycheck_RecordReversal(PaycheckModel* model, const TransactionLine* lines,
                                             std::int32_t* failedCheck) {
  ProgramFailureFlag = 0;
  *failedCheck = PaycheckCheck_PayDate(*model, true);
  if (*failedCheck == 0) *failedCheck = PaycheckCheck_ChequeNumber(*model);
  // The checks run before the update begins, and a failed check skips BeginUpdate, so this return
  // leaves no update open.
  if (*failedCheck != 0 || BeginUpdate() == 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  // Kept because advancing may replace the placeholder with a real number that a failed update
  // does not use.
  const std::string typed = model->reference;
  PaycheckModel_AdvanceChequeNumber(model);
  const std::int32_t first = PaycheckModel_Record(*model, lines, true);
  if (first == 0 || ProgramFailureFlag != 0) {
    ProgramFailureFlag = 1;
    MarkUpdateForAbort();
  } else {
    // The marks go to the paycheck being reversed, not to first, which is the reversal's own line.
    // They share its update, so both are kept or given up together.
    MarkReversedPaycheckDelivered(model->recordedId);
  }
  EndUpdate();
  // Tested again after EndUpdate, so a failure raised while ending the update also counts and
  // restores the reference.
  if (ProgramFailureFlag != 0) {
    model->reference = typed;
    return 0;
  }
  return first;
}
