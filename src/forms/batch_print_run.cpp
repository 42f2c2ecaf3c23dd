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
constexpr std::int16_t kUsedNumberVariant = 1;

std::vector<std::int32_t> ListedRecords() {
  const std::int32_t* block = RecordListBlock(kFormsRecordsList);
  if (block == nullptr) return {};
  return {block, block + RecordListCount(kFormsRecordsList)};
}

// Group 0 with a next number: the cheques in order of reference, each
// transaction taking its number, inside one update and transaction.
bool RenumberBatchCheques(std::vector<std::int32_t>* printList, const BatchSelection& s) {
  if (BeginUpdate() == 0) return false;
  if (BeginTransactionChecked() != 0) {
    *printList = RenumberCheques(*printList, s.nextChequeNumber, s.bankAccount);
    CommitOrAbortTransaction();
  }
  EndUpdate();
  return ProgramFailureFlag == 0;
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
  if (s.formGroup == kGroupCheques && s.nextChequeNumber != 0 && GetPreferenceFlag(kPrefWarnUsedNumbers) != 0 &&
      ChequeNumbersTaken(printList, s.nextChequeNumber, s.bankAccount))
    AlertListAt(kBatchMessageList, kChequeNumberUsedItem, kUsedNumberVariant);
  if (s.formGroup == kGroupCheques && s.nextChequeNumber != 0 && !RenumberBatchCheques(&printList, s)) return false;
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
