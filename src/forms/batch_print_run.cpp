// The forms batch run (batch_print_run.h).
#include "forms/batch_print_run.h"

#include <algorithm>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "forms/batch_renumbering.h"
#include "forms/batch_statement_options.h"
#include "forms/batch_year_end_run.h"
#include "forms/form_printing.h"
#include "objects/batch_selection.h"
#include "objects/record_fields.h"
#include "objects/record_list_forms.h"
#include "objects/record_lists.h"

namespace {

constexpr int kDeliveryOffset = 192;
constexpr std::int32_t kSaleDeliveryField = 7954;
constexpr std::int32_t kJournalDeliveryField = 3782;
constexpr std::int32_t kSalesOptionWithoutSlips = 3;
constexpr std::int16_t kPrefWarnUsedNumbers = 750;
constexpr std::int16_t kChequeNumberUsedItem = 86;
constexpr std::int16_t kReceiptNumberUsedItem = 107;
constexpr std::int16_t kUsedNumberVariant = 1;

std::vector<std::int32_t> ListedRecords() {
  const std::int32_t* block = RecordListBlock(kFormsRecordsList);
  if (block == nullptr) return {};
  return {block, block + RecordListCount(kFormsRecordsList)};
}

// Checks or receipts with a next number: in order of reference, each
// transaction taking its number, inside one update and transaction.
bool RenumberBatch(std::vector<std::int32_t>* printList, const BatchSelection& s) {
  if (BeginUpdate() == 0) return false;
  if (BeginTransactionChecked() != 0) {
    *printList = s.formGroup == kGroupCheques ? RenumberCheques(*printList, s.nextChequeNumber, s.bankAccount)
                                              : RenumberReceipts(*printList, s.nextReceiptNumber);
    CommitOrAbortTransaction();
  }
  EndUpdate();
  return ProgramFailureFlag == 0;
}

// The next number the run gives the group's first record; 0 when the
// group's records keep their numbers.
std::int32_t NextNumberOf(const BatchSelection& s) {
  if (s.formGroup == kGroupCheques) return s.nextChequeNumber;
  return s.formGroup == kGroupReceipts ? s.nextReceiptNumber : 0;
}

// Said, without stopping the run, when a number the run is about to give is
// another check's of the account (while used numbers are pointed out) or
// another receipt's.
void WarnOfTakenNumbers(const std::vector<std::int32_t>& printList, const BatchSelection& s) {
  if (s.formGroup == kGroupCheques && GetPreferenceFlag(kPrefWarnUsedNumbers) != 0 &&
      ChequeNumbersTaken(printList, s.nextChequeNumber, s.bankAccount))
    AlertListAt(kBatchMessageList, kChequeNumberUsedItem, kUsedNumberVariant);
  if (s.formGroup == kGroupReceipts && ReceiptNumbersTaken(printList, s.nextReceiptNumber))
    AlertListAt(kBatchMessageList, kReceiptNumberUsedItem, kUsedNumberVariant);
}

// Sales: the packing slips and shipping labels of each sale; the fourth
// layout option prints no packing slips, and printed sales of the options
// above it neither.
void SalesFollowOnCopies(const BatchSelection& s, std::int32_t* slips, std::int32_t* labels) {
  const auto option =
      static_cast<std::int32_t>(s.mode == kBatchModeEmail ? OptionBits(s.options, 20, 2) : OptionBits(s.options, 0, 4));
  const bool withCopies = s.mode == kBatchModeEmail || option <= kSalesOptionWithoutSlips;
  *labels = withCopies ? s.shippingLabelCopies : 0;
  *slips = withCopies && option != kSalesOptionWithoutSlips ? s.packingSlipCopies : 0;
}

void WriteDeliveryStatus(std::int16_t recordType, std::int32_t field, std::int32_t record, bool sent) {
  const std::int32_t remembered = RememberedDeliveryStatus(record);
  if (remembered < 0 || BeginUpdate() == 0) return;
  std::uint8_t* r = UseRecord(recordType, record);
  if (r != nullptr) {
    const auto status = static_cast<std::int16_t>(remembered);
    PutField<std::int16_t>(r, kDeliveryOffset, sent ? DeliveryStatusAfterEmail(status) : status);
    MarkRecordChanged(field, record);
    ReleaseRecord(recordType, record);
  }
  EndUpdate();
}

}  // namespace

std::vector<std::int32_t> BatchPrintList(const std::vector<std::int32_t>& listed,
                                         const std::vector<std::int32_t>& marked) {
  // Sorted once, so that a batch of many marked records is not a search of
  // every mark for each listed record.
  std::vector<std::int32_t> marks = marked;
  std::sort(marks.begin(), marks.end());
  std::vector<std::int32_t> printList;
  for (const std::int32_t id : listed) {
    if (std::binary_search(marks.begin(), marks.end(), id)) printList.push_back(id);
  }
  return printList;
}

bool PrintFormsBatch_Run(const std::vector<std::int32_t>& marked) {
  if (marked.empty() || ProgramFailureFlag != 0) {
    AlertFromStringList(kBatchMessageList, kNothingMarkedItem);
    ProgramFailureFlag = 1;
    return false;
  }
  const BatchSelection& s = CurrentBatchSelection();
  std::vector<std::int32_t> printList = BatchPrintList(ListedRecords(), marked);
  const std::int32_t formType = FormTypeForGroup(s);
  if (printList.empty() || formType < 0) {
    ProgramFailureFlag = 1;
    return false;
  }
  if (const std::int16_t refusal = YearEndRunRefusal(s.formGroup, printList); refusal != 0) {
    AlertFromStringList(kBatchMessageList, refusal);
    ProgramFailureFlag = 1;
    return false;
  }
  if (!CreateMissingYearEndForms(s.formGroup, printList)) return false;
  if (NextNumberOf(s) != 0) {
    WarnOfTakenNumbers(printList, s);
    if (!RenumberBatch(&printList, s)) return false;
  }
  std::int32_t slips = 0, labels = 0;
  if (s.formGroup == kGroupSales) SalesFollowOnCopies(s, &slips, &labels);
  SetFormPrintList(printList);
  SetFormPrintRange(BatchRunRange(s));
  PrintFormForRecordFull(formType, 0, kLayoutSourceUnchosen, 0, s.copies, slips, labels, 0);
  return ProgramFailureFlag == 0;
}

void SetSaleDeliveryStatus(std::int32_t record, bool sent) {
  WriteDeliveryStatus(kRecordTypeDocument, kSaleDeliveryField, record, sent);
}

void SetJournalDeliveryStatus(std::int32_t record, bool sent) {
  WriteDeliveryStatus(kRecordTypeJournal, kJournalDeliveryField, record, sent);
}
