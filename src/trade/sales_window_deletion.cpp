// Deleting a conversion document from the window (sales_window_deletion.h).
#include "trade/sales_window_deletion.h"

#include <string>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/sale_purchase_records.h"
#include "trade/sale_purchase_reversal.h"
#include "trade/sales_window.h"
#include "windows/event_queues.h"

namespace {

// The words "sale" and "purchase" of the locked-period message.
constexpr std::int16_t kLockedSaleWord = 4;
// The window's message when a purchase's partner document is gone.
constexpr std::int16_t kPartnerGoneText = 76;

struct StoredFacts {
  bool exists = false;
  std::int16_t status = 0;
  std::int16_t layout = 0;
  std::int32_t linked = 0;
  std::int32_t date = 0;
  bool yearEnd = false;
  std::int32_t side = 0;
};

StoredFacts ReadStored(std::int32_t id) {
  StoredFacts f;
  const std::uint8_t* r = id > 0 ? UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize) : nullptr;
  if (r == nullptr) return f;
  f.exists = true;
  f.status = GetField<std::int16_t>(r, sale::kStatus);
  f.layout = GetField<std::int16_t>(r, sale::kLayout);
  f.linked = GetField<std::int32_t>(r, sale::kLinkedDocument);
  f.date = GetField<std::int32_t>(r, sale::kDate);
  f.yearEnd = (GetField<std::uint32_t>(r, sale::kFlags) & sale::kFlagYearEnd) != 0;
  f.side = RecordImageKind(r) == kKindSale + 1 ? 1 : 0;
  ReleaseRecord(kRecordTypeDocument, id);
  return f;
}

bool DateMayChange(const StoredFacts& f) {
  const std::int32_t dateClass = ClassifyDate(f.date, f.yearEnd);
  if (dateClass == kDateAllowed) return true;
  AlertDateClassForChange(dateClass, static_cast<std::int16_t>(kLockedSaleWord + f.side), false);
  ProgramFailureFlag = 1;
  return false;
}

// The checks before anything goes; false after the failure is set.
bool MayDelete(std::int32_t side, const StoredFacts& stored, const SalePurchaseHeader& shown) {
  if (stored.status != shown.StatusAsLoaded || stored.layout != shown.LayoutAsLoaded) {
    CheckWindowsOfKind(side == 1 ? kPurchasesWindowKind : kSalesWindowKind);
    ProgramFailureFlag = 1;
    return false;
  }
  if (side != 1) return true;
  const StoredFacts partner = ReadStored(stored.linked);
  if (!partner.exists) {
    AlertFromStringList(SalesWindow_TextList(side), kPartnerGoneText);
    ProgramFailureFlag = 1;
    return false;
  }
  return DateMayChange(stored) && DateMayChange(partner);
}

}  // namespace

ConversionEraseItem SalesWindow_ConversionEraseItem(const SalePurchaseHeader& shown) {
  if (shown.StageAsLoaded != kStageOrder) return ConversionEraseItem::kNone;
  const bool converted = shown.ReceiptCodeAsLoaded == 6 || shown.ReceiptCodeAsLoaded == 7;
  if (converted && (GetPreferenceFlag(kPrefTransactionsChangeable) == 0 || !ReadStored(shown.LinkedDocumentId).exists)) {
    return ConversionEraseItem::kEraseTransaction;
  }
  return ConversionEraseItem::kDelete;
}

ConversionDeletion SalePurchase_DeleteConversion(std::int32_t side, std::int32_t documentId,
                                                 const SalePurchaseHeader& shown) {
  ProgramFailureFlag = 0;
  if (BeginUpdate() == 0) return ConversionDeletion::kRefused;
  const StoredFacts stored = ReadStored(documentId);
  if (stored.exists && MayDelete(side, stored, shown)) {
    SalePurchase_DeleteWithAudit(documentId);
    if (side == 1) SalePurchase_DeleteWithAudit(stored.linked);
  }
  if (ProgramFailureFlag != 0) MarkUpdateForAbort();
  EndUpdate();
  if (!stored.exists) return ConversionDeletion::kGone;
  if (ProgramFailureFlag != 0) return ConversionDeletion::kRefused;
  // Only the shown document's number goes back, and only when no document
  // holds it still: the copy of an order that was changed shares the
  // order's number.
  const std::string number = shown.DocumentNumber;
  if (!number.empty() && !IsDocumentNumberTaken(kDocumentSale + side, number)) {
    SalePurchaseNumber_Release(side, number.c_str());
  }
  return ConversionDeletion::kDeleted;
}
