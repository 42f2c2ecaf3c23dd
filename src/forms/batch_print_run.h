// The run of a forms batch: the marked records of the batch list, in list
// order, printed on the form type the batch group prints, checks and
// receipts first renumbered from their next number. The print engine marks the
// printed records only after a successful print; a cancelled or failed
// run marks nothing. After an e-mail attempt the record's delivery status
// is written from the status it had when its form was drawn.
#pragma once

#include <cstdint>
#include <vector>

constexpr std::int16_t kBatchMessageList = 4000;
constexpr std::int16_t kNothingMarkedItem = 81;

// The listed records that are marked, in the list's order.
std::vector<std::int32_t> BatchPrintList(const std::vector<std::int32_t>& listed,
                                         const std::vector<std::int32_t>& marked);
// Prints the marked records of list 44 for the current batch selection;
// false, with the failure flag set, when nothing was marked, the group
// prints no form or the print failed or was cancelled.
bool PrintFormsBatch_Run(const std::vector<std::int32_t>& marked);

// With sent, to be printed and e-mailed becomes to be printed and to be
// e-mailed becomes done; without, the status the record had is put back.
void SetSaleDeliveryStatus(std::int32_t record, bool sent);
void SetJournalDeliveryStatus(std::int32_t record, bool sent);
