// Recording a new sale or purchase (sale_purchase_recording.h).
#include "trade/sale_purchase_recording.h"

#include <string>
#include <utility>
#include <vector>

#include "core/failure.h"
#include "data/company_file_state.h"
#include "data/updates.h"
#include "objects/document_numbers.h"
#include "trade/receipt_split.h"
#include "trade/record_checks.h"
#include "trade/sale_purchase_saving.h"
#include "trade/sale_purchase_update.h"

namespace {

// The parts of a document that writing it changes.
struct WrittenParts {
  // Posting empties the memo and address texts as it hands them to the journal, so they are kept
  // as full copies.
  std::string shipTo, comment, journalMemo, paymentMemo, payeeAddress;
  std::int32_t setId = 0;
  double balanceDue = 0;
  std::int16_t receiptCode = 0;
  std::vector<SalePurchaseLine> lines;
  std::string number, paymentNumber;
};

// The values are matched to WrittenParts by position, so a member added or moved there must be
// added or moved here as well.
WrittenParts CopyWrittenParts(const SalePurchaseDocument& d) {
  const SalePurchaseHeader& h = d.header;
  return WrittenParts{h.ShipToText, h.CommentText, h.JournalMemoText, h.PaymentMemoText, h.PayeeAddressText,
                      h.SetId,      h.BalanceDue,  h.ReceiptCode,     d.lines,           h.DocumentNumber,
                      h.PaymentNumber};
}

// Moves the texts and lines out of the parts, so one copy can be put back only once. The two
// numbers are character arrays in the header and are copied within their sizes.
void PutBackWrittenParts(WrittenParts* parts, SalePurchaseDocument* d) {
  SalePurchaseHeader& h = d->header;
  h.ShipToText = std::move(parts->shipTo);
  h.CommentText = std::move(parts->comment);
  h.JournalMemoText = std::move(parts->journalMemo);
  h.PaymentMemoText = std::move(parts->paymentMemo);
  h.PayeeAddressText = std::move(parts->payeeAddress);
  h.SetId = parts->setId;
  h.BalanceDue = parts->balanceDue;
  h.ReceiptCode = parts->receiptCode;
  d->lines = std::move(parts->lines);
  SalePurchase_CopyText(h.DocumentNumber, kDocumentNumberSize, parts->number.c_str(), kDocumentNumberSize - 1);
  SalePurchase_CopyText(h.PaymentNumber, kPaymentNumberSize, parts->paymentNumber.c_str(), kPaymentNumberSize - 1);
}

}  // namespace

// Refusal comes before an update is open, so it leaves nothing to undo. After that, each path
// closes the update, and *documentId stays 0 unless the recording succeeded.
std::int32_t SalePurchase_Record(SalePurchaseDocument* document, const TransactionCurrency& currency,
                                 std::int32_t* documentId) {
  *documentId = 0;
  if (!SalePurchase_CanSave(*document)) return kRecordRefused;
  // Cleared first, so that a failure left from earlier work is not taken for one of this
  // recording.
  ProgramFailureFlag = 0;
  if (!BeginUpdate()) return kRecordFailed;
  // Must come before the first step that changes the document, or the copy would hold texts
  // already emptied.
  WrittenParts before = CopyWrittenParts(*document);
  SalePurchaseNumber_MarkUsed(document->header.IsPurchase, document->header.DocumentNumber);
  const std::int32_t id = SalePurchase_Save(document, currency);
  const bool failed = id == 0 || UpdateAbortMark || ProgramFailureFlag != 0;
  // An id of 0 or a raised failure flag does not itself mark the update, so it is marked here,
  // before EndUpdate; otherwise the partial writes would be committed.
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  if (failed) {
    // Aborting the update rolls back the company file but not the document in memory, which is put
    // back by hand so that it can be recorded again.
    PutBackWrittenParts(&before, document);
    return kRecordFailed;
  }
  *documentId = id;
  return kRecorded;
}

// Follows the same steps as SalePurchase_Record for a document already stored, but judges failure
// by the abort mark and the failure flag alone.
std::int32_t SalePurchase_RecordChange(SalePurchaseDocument* document, const TransactionCurrency& currency,
                                       std::int32_t storedId, std::int16_t statusValue, std::int32_t recordMode) {
  if (!SalePurchase_CanSave(*document)) return kRecordRefused;
  ProgramFailureFlag = 0;
  if (!BeginUpdate()) return kRecordFailed;
  WrittenParts before = CopyWrittenParts(*document);
  SalePurchase_Update(storedId, document, statusValue, recordMode, currency);
  const bool failed = UpdateAbortMark || ProgramFailureFlag != 0;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  if (!failed) return kRecorded;
  PutBackWrittenParts(&before, document);
  return kRecordFailed;
}

// Joins the check and either recording in one update: a storedId of 0 saves a new document, any
// other changes the stored one.
std::int32_t SalePurchase_CheckAndRecord(SalePurchaseDocument* document, const TransactionCurrency& currency,
                                         const RecordCheckOptions& options, std::int32_t* documentId) {
  *documentId = 0;
  if (!SalePurchase_CanSave(*document)) return kRecordRefused;
  ProgramFailureFlag = 0;
  if (!BeginUpdate()) return kRecordFailed;
  WrittenParts before = CopyWrittenParts(*document);
  // The check gets the document to change, so it runs after the copy is taken and inside the
  // update; when it fails, both are undone.
  const bool checked = SalePurchase_CheckBeforeRecord(document, options);
  std::int32_t id = 0;
  if (checked && options.storedId != 0) {
    // Splitting off comes before the stored document is rewritten, and in the same update, so the
    // split and the change stand or fall together.
    Purchase_SplitOffBeforeChange(options.storedId, *document, options.recordMode, options.receiveAnswer);
    const std::int16_t status = document->header.DocumentStage != kStageQuote ? kStatusOrder : kStatusQuote;
    id = SalePurchase_Update(options.storedId, document, status, options.recordMode, currency);
  } else if (checked) {
    SalePurchaseNumber_MarkUsed(document->header.IsPurchase, document->header.DocumentNumber);
    id = SalePurchase_Save(document, currency);
  }
  // A failed check leaves id at 0 and takes the same way out as a failed write; only the returned
  // code tells the two apart.
  const bool failed = !checked || id == 0 || UpdateAbortMark || ProgramFailureFlag != 0;
  if (failed) MarkUpdateForAbort();
  EndUpdate();
  if (failed) {
    PutBackWrittenParts(&before, document);
    return checked ? kRecordFailed : kRecordNotChecked;
  }
  *documentId = id;
  return kRecorded;
}
