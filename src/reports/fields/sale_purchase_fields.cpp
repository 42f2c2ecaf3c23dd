// Sale and purchase fields (sale_purchase_fields.h).
#include "reports/fields/sale_purchase_fields.h"

#include <cstring>

#include "core/dates.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"
#include "reports/fields/card_fields.h"
#include "reports/fields/due_date_aging_fields.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_currency_amounts.h"
#include "reports/fields/report_request.h"
#include "trade/info_list_entries.h"

namespace {

constexpr std::int16_t kAccountType = 4;
constexpr std::int16_t kItemType = 5;
constexpr std::int16_t kCardType = 11;
constexpr std::int16_t kDocumentType = 15;
constexpr std::int16_t kLineType = 16;
constexpr std::int16_t kSaleKind = 22;
constexpr std::int16_t kPurchaseKind = 23;
constexpr std::int16_t kSaleLineKind = 24;
constexpr std::int16_t kLinesByDocument = 2;

// Sale or purchase offsets.
constexpr int kSlot1 = 16;
constexpr int kSlot2 = 24;
constexpr int kSlot3 = 32;
constexpr int kSlot4 = 40;
constexpr int kSlot5 = 48;
constexpr int kSlot6 = 56;
constexpr int kCard = 88;
constexpr int kMemoText = 96;
constexpr int kTaxCode = 112;
constexpr int kDate = 120;
constexpr int kFlags = 124;
constexpr int kSourceKind = 130;
constexpr int kStatus = 136;
constexpr int kTermsDays = 138;
constexpr int kNumber = 140;
constexpr int kNumberLength = 8;
constexpr int kReference = 150;
constexpr int kReferenceLength = 20;
constexpr int kCurrencyRecord = 172;
// Line offsets.
constexpr int kLineDocument = 56;
constexpr int kLineItem = 60;
constexpr int kLineAccount = 72;
constexpr int kLineTaxCode = 76;
constexpr int kLineValue = 120;
// Item, card and account offsets.
constexpr int kItemSaleAccount = 88;
constexpr int kItemPurchaseAccount = 92;
constexpr int kItemInventoryAccount = 96;
constexpr int kItemPurchaseTaxCode = 104;
constexpr int kItemSaleTaxCode = 108;
constexpr int kItemInventoried = 120;
constexpr int kCardTaxCode = 168;
constexpr int kCardFreightTaxCode = 172;
constexpr int kCardFlags = 176;
constexpr int kCardCurrency = 212;
constexpr int kAccountTaxCode = 556;
constexpr std::uint32_t kCardOwnTaxCode = 1u << 7;

constexpr std::int16_t kJournalCodes = 522;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kNegativeLineItem = 137;

const ReportRequest& Request() { return CurrentReportRequest; }

// The sale or purchase of a row: the line's document for a positive id,
// the document -id for a negative one.
std::int32_t RowDocumentId(std::int32_t rowId) {
  if (rowId < 0) return -rowId;
  return RecordImage(kLineType, rowId).IdAt(kLineDocument);
}

RecordImage RowDocument(std::int32_t rowId) { return RecordImage(kDocumentType, RowDocumentId(rowId)); }

std::int32_t AccountTaxCode(std::int32_t account) {
  return RecordImage(kAccountType, account).IdAt(kAccountTaxCode);
}

// The item's account for a line of the kind: the income account on a sale,
// the inventory or expense account on a purchase.
std::int32_t ItemLineAccount(std::int32_t itemId, std::int16_t lineKind) {
  const RecordImage item(kItemType, itemId);
  if (!item.Exists()) return 0;
  if (lineKind == kSaleLineKind) return item.IdAt(kItemSaleAccount);
  return item.IdAt(item.Get<std::int16_t>(kItemInventoried) != 0 ? kItemInventoryAccount
                                                                              : kItemPurchaseAccount);
}

std::int32_t LineTaxCodeByKind(const RecordImage& line) {
  const RecordImage document(kDocumentType, line.IdAt(kLineDocument));
  const RecordImage card(kCardType, document.IdAt(kCard));
  if (card.Exists() &&
      (!IsLocalCurrency(card.IdAt(kCardCurrency)) || (card.Get<std::uint32_t>(kCardFlags) & kCardOwnTaxCode) != 0)) {
    return card.IdAt(kCardTaxCode);
  }
  const auto item = line.IdAt(kLineItem);
  if (item == 0) return AccountTaxCode(line.IdAt(kLineAccount));
  return RecordImage(kItemType, item).IdAt(line.Kind() == kSaleLineKind ? kItemSaleTaxCode
                                                                                     : kItemPurchaseTaxCode);
}

std::int32_t LineTaxCodeByAccount(const RecordImage& line) {
  const auto item = line.IdAt(kLineItem);
  const std::int32_t account = item != 0 ? ItemLineAccount(item, line.Kind()) : line.IdAt(kLineAccount);
  return AccountTaxCode(account);
}

double Signed(const RecordImage& document, double value, std::int16_t negatedKind) {
  return document.Kind() == negatedKind ? -value : value;
}

double InDocumentCurrency(double value, std::int32_t documentId) {
  const std::int32_t stored = GetRecordTransactionCurrencyId(kDocumentType, documentId);
  if (stored <= 0) return value;
  TransactionCurrency currency;
  TransactionCurrency_Construct(&currency, stored);
  return TransactionCurrency_ApplyRate(currency, value, 2);
}

void WriteJournalCode(std::int16_t kind, char* out) {
  if (kind == kSaleKind || kind == kSaleLineKind) {
    WriteTextValue(GetIndString(kJournalCodes, 2), out);
  } else {
    WriteTextValue(GetIndString(kJournalCodes, 3), out);
  }
}

}  // namespace

std::int32_t RowTaxCode(std::int32_t rowId) {
  if (rowId < 0) {
    const RecordImage document(kDocumentType, -rowId);
    return RecordImage(kCardType, document.IdAt(kCard)).IdAt(kCardFreightTaxCode);
  }
  const RecordImage line(kLineType, rowId);
  if (!line.Exists()) return 0;
  return Request().reportChoice2 != 0 ? LineTaxCodeByKind(line) : LineTaxCodeByAccount(line);
}

void RowDateField(std::int32_t id, char* out) { WriteLongValue(RowDocument(id).Get<std::int32_t>(kDate), out); }
void RowNumberField(std::int32_t id, char* out) { WriteTextValue(RowDocument(id).Text(kNumber, kNumberLength), out); }
void RowCardText20Field(std::int32_t id, char* out) {
  WriteTextValue(Card_GetText20(RowDocument(id).IdAt(kCard)), out);
}
void RowCardText21Field(std::int32_t id, char* out) { Card_GetText21(RowDocument(id).IdAt(kCard), out); }
void RowCardNameField(std::int32_t id, char* out) {
  const auto card = RowDocument(id).IdAt(kCard);
  if (card != 0) WriteTextValue(Card_GetFullName(card), out);
}
void RowStatusTextField(std::int32_t id, char* out) { WriteTextValue(SalePurchaseStatusText(RowDocumentId(id)), out); }
void RowMemoField(std::int32_t id, char* out) {
  const auto text = RowDocument(id).IdAt(kMemoText);
  if (text != 0) WriteTextValue(GetType27Text(2, text), out);
}
void RowReferenceField(std::int32_t id, char* out) {
  WriteTextValue(RowDocument(id).Text(kReference, kReferenceLength), out);
}
void RowSourceKindField(std::int32_t id, char* out) { WriteShortValue(RowDocument(id).Get<std::int16_t>(kSourceKind), out); }
void RowDocumentIdField(std::int32_t id, char* out) { WriteLongValue(RowDocumentId(id), out); }
void RowTaxCodeField(std::int32_t id, char* out) { WriteTextValue(GetTaxCodeName(RowTaxCode(id)), out); }
void RowOwnTaxCodeField(std::int32_t id, char* out) {
  const std::int32_t code = id < 0 ? RecordImage(kDocumentType, -id).IdAt(kTaxCode)
                                   : RecordImage(kLineType, id).IdAt(kLineTaxCode);
  WriteTextValue(GetTaxCodeName(code), out);
}

void LineAccountNameField(std::int32_t id, char* out) {
  const auto account = RecordImage(kLineType, id).IdAt(kLineAccount);
  if (account != 0) WriteTextValue(Account_GetName(account), out);
}
void LineAccountNumberField(std::int32_t id, char* out) {
  const auto account = RecordImage(kLineType, id).IdAt(kLineAccount);
  if (account != 0) WriteTextValue(Account_GetNumberText(account, true), out);
}
void LineJournalCodeField(std::int32_t id, char* out) {
  const RecordImage line(kLineType, id);
  if (line.Exists()) WriteJournalCode(line.Kind(), out);
}

void ExchangeRateField(std::int32_t id, char* out) {
  TransactionCurrency currency;
  TransactionCurrency_Construct(&currency, RecordImage(kDocumentType, id).IdAt(kCurrencyRecord));
  WriteMoneyValue(TransactionCurrency_GetRate(&currency, false), out);
}

void InfoListTabField(std::int32_t id, char* out) { WriteShortValue(InfoListEntry_TabOfEntry(id), out); }

void SortKeyField(std::int32_t id, char* out) {
  const RecordImage document(kDocumentType, id);
  switch (Request().yearChoice) {
    case 0:
      WriteTextValue(document.Text(kNumber, kNumberLength), out);
      break;
    case 1: {
      sys::CString text;
      FormatULong(text, document.Get<std::uint32_t>(kDate));
      WriteTextValue(text, out);
      break;
    }
    case 2:
      WriteTextValue(Card_GetDisplayName(document.IdAt(kCard)), out);
      break;
    default:
      break;
  }
}

void TermsDueDateField(std::int32_t id, char* out) {
  const RecordImage document(kDocumentType, id);
  const DayNumber due = document.Get<DayNumber>(kDate) + static_cast<DayNumber>(document.Get<std::int16_t>(kTermsDays));
  if (due != 0) WriteTextValue(FormatDate(due, static_cast<std::int32_t>(document.Get<std::uint32_t>(kFlags) & 1)), out);
}

void DocumentJournalCodeField(std::int32_t id, char* out) {
  const RecordImage document(kDocumentType, id);
  if (document.Kind() == kSaleKind || document.Kind() == kPurchaseKind) WriteJournalCode(document.Kind(), out);
}

void OrderedOrShippedAmountField(std::int32_t id, char* out) {
  const RecordImage document(kDocumentType, id);
  const int slot = document.Get<std::int16_t>(kStatus) == 1 ? kSlot3 : kSlot2;
  WriteMoneyValue(Signed(document, document.Get<double>(slot), kSaleKind), out);
}

void ThirdAmountField(std::int32_t id, char* out) {
  const RecordImage document(kDocumentType, id);
  WriteMoneyValue(Signed(document, document.Get<double>(kSlot3), kSaleKind), out);
}

void FifthAmountField(std::int32_t id, char* out) {
  WriteMoneyValue(RecordImage(kDocumentType, id).Get<double>(kSlot5), out);
}

void OutstandingTaxField(std::int32_t id, char* out) {
  const RecordImage document(kDocumentType, id);
  if (!document.Exists()) return;
  const double balance = DocumentBalanceAsOfPlain(id);
  const double total =
      Signed(document, document.Get<double>(kSlot6) + document.Get<double>(kSlot4) + document.Get<double>(kSlot1),
             kPurchaseKind);
  const double share = total != 0 ? balance / total : 0;
  const double value = share * Signed(document, document.Get<double>(kSlot4), kPurchaseKind);
  WriteMoneyValue(InDocumentCurrency(value, id), out);
}

void OutstandingAmountField(std::int32_t id, char* out) {
  if (!RecordImage(kDocumentType, id).Exists()) return;
  WriteMoneyValue(InDocumentCurrency(DocumentBalanceAsOfPlain(id), id), out);
}

void NegativeLineMarkField(std::int32_t id, char* out) {
  if (id <= 0) return;
  std::uint8_t key[4];
  std::memcpy(key, &id, 4);
  for (std::uint8_t* r = FindRecord(kLineType, kLinesByDocument, key, 4, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kLineType, kLinesByDocument, key, 4, kRelationEqual)) {
    const std::int32_t lineId = RecordImageId(r);
    const bool negative = GetRecordSize(r) >= kLineValue + 8 && GetField<double>(r, kLineValue) < 0;
    ReleaseRecord(kLineType, lineId);
    if (negative) {
      WriteTextValue(GetIndString(kFieldTexts, kNegativeLineItem), out);
      return;
    }
  }
}
