// Splitting off recorded receipts (receipt_split.h).
#include "trade/receipt_split.h"

#include "core/dates.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "objects/document_numbers.h"
#include "objects/fiscal_periods.h"
#include "objects/sale_purchase_records.h"
#include "objects/transaction_currency.h"
#include "objects/transaction_type_tests.h"
#include "trade/receipt_tests.h"
#include "trade/sale_purchase_saving.h"

namespace {

constexpr std::int16_t kMemoList = 20203;
constexpr std::int16_t kMemoTodoList = 10;
constexpr std::int32_t kFieldLinkedDocument = 7960;
constexpr std::int32_t kConversionCopy = 1;
constexpr std::int32_t kConversionReversal = 2;
constexpr std::int32_t kStoredOrderMode = 5;
constexpr std::int32_t kRaiseOrderedAnswer = 4;
constexpr std::int32_t kRecordExcessAnswer = 5;

std::int16_t MemoItem(std::int32_t reason) {
  if (reason == kSplitForChange) return kMemoTodoList + 1;
  if (reason == kSplitForDeletion) return kMemoTodoList + 2;
  return kMemoTodoList;
}

}  // namespace

void Lines_ClearLoadedState(std::vector<SalePurchaseLine>* lines) {
  for (SalePurchaseLine& line : *lines) {
    line.QuantityAsLoaded = 0;
    line.PriceAsLoaded = 0;
    line.PreviouslyReceivedAsLoaded = 0;
    line.LineRecordId = 0;
    line.RecordedLocationId = 0;
  }
}

std::int32_t SalePurchase_SplitOffReceipts(std::int32_t side, std::int32_t documentId, std::int32_t reason,
                                           std::int32_t date) {
  SalePurchaseDocument copy;
  TransactionCurrency currency;
  SalePurchase_LoadDocument(documentId, &copy, &currency);
  Lines_ClearLoadedState(&copy.lines);
  copy.header.ConversionKind = kConversionCopy;
  const std::string number = copy.header.DocumentNumber;
  const std::int32_t first = SalePurchase_Save(&copy, currency);
  SalePurchase_FreeDocument(&copy);

  sys::CString memo;
  LoadListStringParams(memo, kMemoList, MemoItem(reason), number.c_str(), "", "", "");
  SalePurchaseDocument reversal;
  SalePurchase_LoadDocumentReversed(documentId, &reversal, &currency);
  Lines_ClearLoadedState(&reversal.lines);
  SalePurchaseHeader& h = reversal.header;
  const std::string next = SalePurchaseNumber_Next(side);
  SalePurchaseNumber_MarkUsed(side, next.c_str());
  SalePurchase_CopyText(h.DocumentNumber, kDocumentNumberSize, next.c_str(), sale::kMaxNumberCharacters);
  h.JournalMemoText = memo.c_str();
  h.ConversionKind = kConversionReversal;
  h.LinkedDocumentId = first;
  h.Date = date;
  const std::int32_t second = SalePurchase_Save(&reversal, currency);
  SalePurchase_FreeDocument(&reversal);

  std::uint8_t* r = first != 0 ? UseRecordAtLeast(kRecordTypeDocument, first, sale::kSize) : nullptr;
  if (r != nullptr) {
    PutField<std::int32_t>(r, sale::kLinkedDocument, second);
    MarkRecordChanged(kFieldLinkedDocument, first);
    ReleaseRecord(kRecordTypeDocument, first);
  }
  return 0;
}

bool SalePurchase_IsFrozen(std::int32_t documentId) {
  if (GetPreferenceFlag(kPrefTransactionsChangeable) == 0) return true;
  const std::uint8_t* r = documentId != 0 ? UseRecordAtLeast(kRecordTypeDocument, documentId, sale::kSize) : nullptr;
  if (r == nullptr) return false;
  const DayNumber date = GetField<std::int32_t>(r, sale::kDate);
  const bool yearEnd = (GetField<std::uint32_t>(r, sale::kFlags) & sale::kFlagYearEnd) != 0;
  ReleaseRecord(kRecordTypeDocument, documentId);
  return FiscalDateBefore(date, yearEnd, GetFiscalYearStartDate(1), false) != 0;
}

// An order receiving items keeps what it received before as its record
// (the reversal's memo says it changed); an order turned into a bill keeps
// the receipts the bill now posts.
void Purchase_SplitOffBeforeChange(std::int32_t storedId, const SalePurchaseDocument& changed,
                                   std::int32_t recordMode, std::int32_t receiveAnswer) {
  const SalePurchaseHeader& h = changed.header;
  if (storedId == 0 || h.IsPurchase == 0 || h.Layout != kLayoutItem) return;
  const bool overReceipt = receiveAnswer == kRaiseOrderedAnswer || receiveAnswer == kRecordExcessAnswer;
  if (!(recordMode == kStoredOrderMode && h.DocumentStage != kStageQuote) && !overReceipt) return;
  if (!IsPostedTransactionType(h.ReceiptCodeAsLoaded, 0, nullptr) || !SalePurchase_IsFrozen(storedId)) return;
  const bool receiving = h.DocumentStage == kStageOrder || h.DocumentStage == kStageReceiveItems;
  if (receiving && !AnyLinePreviouslyReceived(changed.lines, false)) return;
  SalePurchase_SplitOffReceipts(1, storedId, receiving ? kSplitForChange : kSplitForTodoList, h.Date);
}

void SalePurchase_SplitOffBeforeDeletion(std::int32_t documentId) {
  const std::uint8_t* r = documentId != 0 ? UseRecordAtLeast(kRecordTypeDocument, documentId, sale::kSize) : nullptr;
  if (r == nullptr) return;
  const std::int16_t receiptCode = GetField<std::int16_t>(r, sale::kReceiptCode);
  const std::int32_t date = GetField<std::int32_t>(r, sale::kDate);
  const std::int32_t side = RecordImageKind(r) == kKindSale + 1 ? 1 : 0;
  ReleaseRecord(kRecordTypeDocument, documentId);
  if (!IsPostedTransactionType(receiptCode, 0, nullptr) || !SalePurchase_IsFrozen(documentId)) return;
  SalePurchase_SplitOffReceipts(side, documentId, kSplitForDeletion, date);
}
