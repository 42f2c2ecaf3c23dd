// Recurring transactions list fields (transaction_list_fields.h).
#include "reports/fields/transaction_list_fields.h"

#include "core/string_lists.h"
#include "data/company_record.h"
#include "reports/fields/record_image.h"

namespace {

constexpr std::int16_t kRecurringTransactionType = 8;
constexpr std::int16_t kRecurringDocumentType = 21;
constexpr int kOwnerId = 36;
constexpr int kSourceWindowKind = 82;
constexpr int kDocumentLayout = 86;
constexpr int kMemo = 88;
constexpr int kMemoLength = 25;
constexpr std::int16_t kPurchaseKind = 31;
constexpr std::int16_t kCardWindowKind = 40;
constexpr std::int16_t kCardRecordType = 11;
constexpr std::int16_t kTypeTexts = 502;
// Recurring sales of the time billing and miscellaneous layouts have items
// of their own: items 9 and 10 belong to the purchases' first layouts.
constexpr std::int16_t kFirstSharedLayout = 3;
constexpr std::int16_t kLaterSaleLayoutsItem = 14;

// The recurring transaction whose id is the row's absolute value (empty for
// the one negative id that has no positive counterpart).
RecordImage Transaction(std::int32_t row) {
  const std::int64_t id = row < 0 ? -static_cast<std::int64_t>(row) : row;
  return id <= 0x7FFFFFFF ? RecordImage(kRecurringTransactionType, static_cast<std::int32_t>(id)) : RecordImage();
}

std::int16_t TransactionTypeItem(std::int16_t sourceKind) {
  switch (sourceKind) {
    case 22: return 2;
    case 23: return 3;
    case 206: return 4;
    case kCardWindowKind: return 5;
    default: return 1;
  }
}

std::int32_t DocumentTypeItem(const RecordImage& document) {
  const std::int32_t layout = document.Get<std::int16_t>(kDocumentLayout);
  if (document.Kind() == kPurchaseKind) return 9 + layout;
  return layout < kFirstSharedLayout ? 6 + layout : kLaterSaleLayoutsItem + layout - kFirstSharedLayout;
}

}  // namespace

void TransactionListTypeTextField(std::int32_t row, char* out) {
  if (row < 0) {
    const RecordImage header = Transaction(row);
    if (header.Exists())
      WriteTextValue(GetIndString(kTypeTexts, TransactionTypeItem(header.Get<std::int16_t>(kSourceWindowKind))), out);
    return;
  }
  const RecordImage document(kRecurringDocumentType, row);
  if (document.Exists()) WriteTextValue(GetIndString(kTypeTexts, DocumentTypeItem(document)), out);
}

void TransactionListMemoField(std::int32_t row, char* out) {
  const RecordImage record = row < 0 ? Transaction(row) : RecordImage(kRecurringDocumentType, row);
  WriteTextValue(record.Text(kMemo, kMemoLength), out);
}

void TransactionListOpenIdField(std::int32_t row, char* out) {
  const RecordImage header = Transaction(row);
  const bool ofCard = header.Exists() && header.Get<std::int16_t>(kSourceWindowKind) == kCardWindowKind;
  WriteLongValue(ofCard ? header.Get<std::int32_t>(kOwnerId) : (row > 0 ? -row : row), out);
}

void TransactionListOpenTypeField(std::int32_t row, char* out) {
  const RecordImage header = Transaction(row);
  const bool ofCard = header.Exists() && header.Get<std::int16_t>(kSourceWindowKind) == kCardWindowKind;
  WriteShortValue(ofCard ? kCardRecordType : kRecurringTransactionType, out);
}

void TransactionListSourceKindField(std::int32_t row, char* out) {
  WriteShortValue(Transaction(row).Get<std::int16_t>(kSourceWindowKind), out);
}

void CompanyNameField(std::int32_t /*row*/, char* out) { WriteTextValue(GetCompanyName(), out); }
