// Recording a new sale or purchase in an update of its own: the number is
// marked used and the document written (sale_purchase_saving.h). Writing
// hands the document's texts over and renumbers its lines; what it changes
// is copied aside first and put back when the update does not commit, so a
// failure rolls the file back (the number's counter with it), leaves the
// caller's document exactly as it was, and recording it again writes one
// document.
#pragma once

#include <cstdint>

#include "objects/sale_purchase_document.h"
#include "objects/transaction_currency.h"
#include "trade/record_check_options.h"

constexpr std::int32_t kRecorded = 0;
// The document is a conversion of received items, which only splitting off receipts writes.
constexpr std::int32_t kRecordRefused = 1;
// A step failed and the update was rolled back.
constexpr std::int32_t kRecordFailed = 2;
// The checks before recording refused it; they said why.
constexpr std::int32_t kRecordNotChecked = 3;

// Records the document; on kRecorded *documentId is the new record's id.
std::int32_t SalePurchase_Record(SalePurchaseDocument* document, const TransactionCurrency& currency,
                                 std::int32_t* documentId);
// Records the document over the stored one it was loaded from (storedId),
// which keeps its id; the same copy-aside and put-back on failure. The
// stored status is 1 for an order, 0 for a quote (statusValue); recordMode
// is the recording window's mode (sale_purchase_update.h).
std::int32_t SalePurchase_RecordChange(SalePurchaseDocument* document, const TransactionCurrency& currency,
                                       std::int32_t storedId, std::int16_t statusValue, std::int32_t recordMode);

// What a window records through: the checks before recording
// (record_checks.h) and the recording, new or over the stored document
// that options.storedId names, in one update; a refusal or a failure rolls
// it all back (a number drawn for the document with it) and leaves the
// document as it was.
std::int32_t SalePurchase_CheckAndRecord(SalePurchaseDocument* document, const TransactionCurrency& currency,
                                         const RecordCheckOptions& options, std::int32_t* documentId);
