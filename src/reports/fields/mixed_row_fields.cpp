// Mixed journal and sale or purchase line rows (mixed_row_fields.h).
#include "reports/fields/mixed_row_fields.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/intl_settings.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/text_records.h"
#include "objects/currency_records.h"
#include "objects/display_names.h"
#include "objects/field_dictionary.h"
#include "objects/item_record.h"
#include "objects/linked_accounts.h"
#include "objects/record_fields.h"
#include "objects/reversal.h"
#include "objects/sale_purchase_records.h"
#include "objects/tax_codes.h"
#include "objects/transaction_currency.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_currency_amounts.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kJournalCodes = 522;
constexpr std::int16_t kMemoString = 1;
constexpr std::int32_t kLineShortValue = 15;
constexpr std::size_t kSortKeyWidth = 10;
constexpr std::int16_t kPurchaseKind = 23;
constexpr std::int16_t kItemLayout = 1;
constexpr std::int16_t kMiscellaneousItemLayout = 3;
constexpr std::int32_t kSaleLinkedSlot = 8;
constexpr std::int32_t kPurchaseLinkedSlot = 15;
// A card whose own tax code governs its documents' lines.
constexpr std::uint32_t kCardOwnTaxCode = 1u << 7;
// Where a row's tax code comes from: items of the source words' list.
constexpr std::int16_t kTaxSourceWords = 621;
constexpr std::int16_t kFromAccount = 1;
constexpr std::int16_t kFromItem = 2;
constexpr std::int16_t kFromCustomer = 3;
constexpr std::int16_t kFromVendor = 4;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kKindCaptionItem = 136;
constexpr std::int16_t kTaxCodeChoices = 9147;
// The fields whose values some rows take over.
constexpr std::int32_t kLineDateText = 25207;
constexpr std::int32_t kRowNumber = 25648;
constexpr std::int32_t kRowJournalCode = 25695;
constexpr std::int32_t kRowMemo = 25652;
constexpr std::int32_t kLineDocument = 25975;
constexpr std::int32_t kLineShort = 25978;
constexpr std::int32_t kLineFlag = 25976;
constexpr std::int32_t kLineAmount = 27052;

bool IsJournalRow(std::int32_t rowId) { return rowId > 0; }

// The sale or purchase line of a row of 0 or less.
std::int32_t DocumentLineOf(std::int32_t rowId) { return rowId == INT32_MIN ? 0 : -rowId; }

RecordImage JournalLine(std::int32_t rowId) { return RecordImage(kRecordTypeJournal, rowId); }

RecordImage DocumentOfLine(std::int32_t rowId) {
  const RecordImage line(kRecordTypeDocumentLine, DocumentLineOf(rowId));
  return RecordImage(kRecordTypeDocument, line.IdAt(sale_line::kDocument));
}

// Another field's value for a row, through the field dictionary.
void CopyField(std::int32_t fieldId, std::int32_t rowId, char* out) {
  if (const ComputedFieldCallback field = ComputedFieldCallbackOf(fieldId)) field(rowId, out);
}

std::string FieldText(std::int32_t fieldId, std::int32_t rowId) {
  char text[256] = {};
  CopyField(fieldId, rowId, text);
  text[255] = 0;
  return text;
}

std::string JournalMemo(const RecordImage& line) {
  const std::int32_t memo = line.IdAt(journal::kHeaderText);
  return memo != 0 ? std::string(GetType3Text(kMemoString, memo).c_str()) : std::string();
}

std::string MixedRowNumber(std::int32_t rowId) {
  return IsJournalRow(rowId) ? JournalMemo(JournalLine(rowId)) : FieldText(kRowNumber, DocumentLineOf(rowId));
}

bool IsPurchase(const RecordImage& document) { return document.Kind() == kPurchaseKind; }

std::int32_t DocumentLineAccount(const RecordImage& line, const RecordImage& document) {
  return GetMixedRowAccount(document.Get<std::int16_t>(sale::kLayout), IsPurchase(document),
                            line.IdAt(sale_line::kItem), line.IdAt(sale_line::kAccount));
}

std::int32_t LinkedLedgerAccount(const RecordImage& document) {
  const std::int32_t stored = GetDocumentCurrency(document.Id());
  LinkedAccountBlock block = LinkedAccounts_Construct(stored > 0 ? stored : 0);
  const std::int32_t* slot = LinkedAccounts_Slot(&block, IsPurchase(document) ? kPurchaseLinkedSlot : kSaleLinkedSlot);
  return slot != nullptr ? *slot : 0;
}

std::int32_t MixedRowAccount(std::int32_t rowId) {
  if (IsJournalRow(rowId)) {
    const RecordImage line = JournalLine(rowId);
    const RecordImage document(kRecordTypeDocument, line.IdAt(journal::kDocument));
    return document.Exists() ? LinkedLedgerAccount(document) : line.IdAt(journal::kAccount);
  }
  const RecordImage line(kRecordTypeDocumentLine, DocumentLineOf(rowId));
  return DocumentLineAccount(line, RecordImage(kRecordTypeDocument, line.IdAt(sale_line::kDocument)));
}

std::int32_t AccountTaxCode(std::int32_t account) {
  return RecordImage(kRecordTypeAccount, account).IdAt(account::kTaxCode);
}

struct TaxCodeChoice {
  std::int32_t code = 0;
  std::int16_t source = 0;  // item of the source words' list
};

std::int16_t CardSource(const RecordImage& document) { return IsPurchase(document) ? kFromVendor : kFromCustomer; }

bool CardGovernsTax(const RecordImage& card) {
  return !IsLocalCurrency(card.IdAt(card::kCurrency)) || (card.Get<std::uint32_t>(card::kFlags) & kCardOwnTaxCode) != 0;
}

bool IsItemLayout(std::int16_t layout) { return layout == kItemLayout || layout == kMiscellaneousItemLayout; }

TaxCodeChoice DocumentLineTaxCode(std::int32_t rowId) {
  const RecordImage line(kRecordTypeDocumentLine, DocumentLineOf(rowId));
  if (!line.Exists()) return {};
  const RecordImage document(kRecordTypeDocument, line.IdAt(sale_line::kDocument));
  const RecordImage card(kRecordTypeCard, document.IdAt(sale::kCard));
  if (CardGovernsTax(card)) return {card.IdAt(card::kTaxCode), CardSource(document)};
  if (IsItemLayout(document.Get<std::int16_t>(sale::kLayout))) {
    const RecordImage item(kRecordTypeItem, line.IdAt(sale_line::kItem));
    return {item.IdAt(IsPurchase(document) ? item::kBuyTaxCode : item::kSellTaxCode), kFromItem};
  }
  return {AccountTaxCode(DocumentLineAccount(line, document)), kFromAccount};
}

TaxCodeChoice JournalLineTaxCode(std::int32_t rowId) {
  const RecordImage line = JournalLine(rowId);
  if (!line.Exists()) return {};
  if (line.IdAt(journal::kDocument) == 0) return {AccountTaxCode(line.IdAt(journal::kAccount)), kFromAccount};
  const RecordImage document(kRecordTypeDocument, line.IdAt(journal::kDocument));
  return {RecordImage(kRecordTypeCard, line.IdAt(journal::kCard)).IdAt(card::kFreightTaxCode), CardSource(document)};
}

TaxCodeChoice MixedRowTaxCode(std::int32_t rowId) {
  return IsJournalRow(rowId) ? JournalLineTaxCode(rowId) : DocumentLineTaxCode(rowId);
}

void WriteTaxCode(std::int32_t code, char* out) { WriteTextValue(GetTaxCodeName(code), out); }

double FieldAmount(std::int32_t fieldId, std::int32_t rowId) {
  char value[256] = {};
  CopyField(fieldId, rowId, value);
  double amount = 0;
  std::memcpy(&amount, value, sizeof amount);
  return amount;
}

double MixedRowAmount(std::int32_t rowId) {
  double amount = 0;
  if (!IsJournalRow(rowId)) {
    LineAmountInReportCurrency(DocumentLineOf(rowId), &amount);
    return amount;
  }
  const std::int32_t document = JournalLine(rowId).IdAt(journal::kDocument);
  if (document == 0) return FieldAmount(kLineAmount, rowId);
  DocumentAmountToDate(document, &amount);
  return amount;
}

bool MixedRowSignFlag(std::int32_t rowId) {
  if (!IsJournalRow(rowId)) {
    return RecordImage(kRecordTypeDocumentLine, DocumentLineOf(rowId)).Get<double>(sale_line::kAmount) >= 0;
  }
  const RecordImage line = JournalLine(rowId);
  const std::int32_t document = line.IdAt(journal::kDocument);
  if (document == 0) return (line.Get<std::uint32_t>(journal::kFlags) & journal::kCredit) != 0;
  // The document's amount 6, the one its row amount shows.
  return RoundToDecimals(2, RecordImage(kRecordTypeDocument, document).Get<double>(sale::kFreight)) >= 0;
}

}  // namespace

std::int32_t GetMixedRowAccount(std::int16_t layout, bool purchase, std::int32_t itemId, std::int32_t accountId) {
  if (layout != kItemLayout && layout != kMiscellaneousItemLayout) return accountId;
  const RecordImage item(kRecordTypeItem, itemId);
  if (!purchase) return item.IdAt(item::kIncomeAccount);
  return item.IdAt(item.Get<std::int16_t>(item::kInventoried) != 0 ? item::kAssetAccount : item::kCostAccount);
}

void MixedRowAccountNumberField(std::int32_t rowId, char* out) {
  const std::int32_t account = MixedRowAccount(rowId);
  WriteTextValue(account != 0 ? Account_GetNumberText(account, true) : sys::CString(), out);
}

void MixedRowAccountNameField(std::int32_t rowId, char* out) {
  const std::int32_t account = MixedRowAccount(rowId);
  WriteTextValue(account != 0 ? Account_GetName(account) : sys::CString(), out);
}

void MixedRowDateField(std::int32_t rowId, char* out) {
  if (IsJournalRow(rowId)) {
    CopyField(kLineDateText, rowId, out);
    return;
  }
  const RecordImage document = DocumentOfLine(rowId);
  const DayNumber day = document.Get<DayNumber>(document::kDate);
  const std::int32_t yearEnd = (document.Get<std::uint32_t>(sale::kFlags) & sale::kFlagYearEnd) != 0;
  WriteTextValue(day != 0 ? FormatDate(day, yearEnd) : sys::CString(), out);
}

void MixedRowNumberField(std::int32_t rowId, char* out) { WriteTextValue(MixedRowNumber(rowId), out); }

void MixedRowJournalCodeField(std::int32_t rowId, char* out) {
  if (!IsJournalRow(rowId)) {
    CopyField(kRowJournalCode, DocumentLineOf(rowId), out);
    return;
  }
  WriteTextValue(GetIndString(kJournalCodes, JournalLine(rowId).Get<std::int16_t>(journal::kJournalClass) + 1), out);
}

void MixedRowMemoField(std::int32_t rowId, char* out) {
  if (!IsJournalRow(rowId)) {
    CopyField(kRowMemo, DocumentLineOf(rowId), out);
    return;
  }
  const RecordImage line = JournalLine(rowId);
  const std::int32_t document = line.IdAt(journal::kDocument);
  if (document != 0) {
    CopyField(kRowMemo, -document, out);
    return;
  }
  WriteTextValue(JournalMemo(line), out);
}

void MixedRowSourceCodeField(std::int32_t rowId, char* out) {
  const std::int16_t code = IsJournalRow(rowId) ? JournalLine(rowId).Get<std::int16_t>(journal::kSourceKind)
                                                : DocumentOfLine(rowId).Get<std::int16_t>(sale::kSourceKind);
  WriteShortValue(code, out);
}

void MixedRowDocumentField(std::int32_t rowId, char* out) {
  if (IsJournalRow(rowId)) {
    CopyField(kLineDocument, rowId, out);
    return;
  }
  const RecordImage line(kRecordTypeDocumentLine, DocumentLineOf(rowId));
  WriteLongValue(line.IdAt(sale_line::kDocument), out);
}

void MixedRowShortField(std::int32_t rowId, char* out) {
  if (IsJournalRow(rowId)) {
    CopyField(kLineShort, rowId, out);
    return;
  }
  WriteShortValue(kLineShortValue, out);
}

void MixedRowFlagField(std::int32_t rowId, char* out) {
  if (IsJournalRow(rowId)) {
    CopyField(kLineFlag, rowId, out);
    return;
  }
  WriteFlagValue(true, out);
}

void MixedRowUserField(std::int32_t rowId, char* out) {
  std::int32_t line = rowId;
  if (!IsJournalRow(rowId)) {
    const RecordImage documentLine(kRecordTypeDocumentLine, DocumentLineOf(rowId));
    const std::int32_t document = documentLine.IdAt(sale_line::kDocument);
    line = document != 0 ? FindTransactionFirstLine(document) : 0;
  }
  const std::int32_t user = JournalLine(line).IdAt(journal::kUser);
  WriteTextValue(user != 0 ? User_GetName(user) : sys::CString(), out);
}

void MixedRowSortKeyField(std::int32_t rowId, char* out) {
  std::string key;
  if (CurrentReportRequest.yearChoice == 0) {
    const std::uint32_t day = IsJournalRow(rowId) ? JournalLine(rowId).Get<std::uint32_t>(journal::kDate)
                                                  : DocumentOfLine(rowId).Get<std::uint32_t>(document::kDate);
    if (day != 0) key = std::to_string(day);
  } else if (CurrentReportRequest.yearChoice == 1) {
    key = MixedRowNumber(rowId);
    if (key.size() < kSortKeyWidth) key.insert(0, kSortKeyWidth - key.size(), '0');
  }
  WriteTextValue(key, out);
}

void MixedRowTaxCodeField(std::int32_t rowId, char* out) { WriteTaxCode(MixedRowTaxCode(rowId).code, out); }

void MixedRowTaxCodeSourceField(std::int32_t rowId, char* out) {
  const std::int16_t source = MixedRowTaxCode(rowId).source;
  WriteTextValue(source != 0 ? GetIndString(kTaxSourceWords, source) : sys::CString(), out);
}

void MixedRowOwnTaxCodeField(std::int32_t rowId, char* out) {
  if (!IsJournalRow(rowId)) {
    WriteTaxCode(RecordImage(kRecordTypeDocumentLine, DocumentLineOf(rowId)).IdAt(sale_line::kTaxCode), out);
    return;
  }
  const RecordImage line = JournalLine(rowId);
  const std::int32_t document = line.IdAt(journal::kDocument);
  WriteTaxCode(document != 0 ? RecordImage(kRecordTypeDocument, document).IdAt(sale::kFreightTaxCode)
                             : line.IdAt(journal::kTaxCode),
               out);
}

void MixedRowAccountTaxCodeField(std::int32_t rowId, char* out) {
  if (IsJournalRow(rowId)) {
    MixedRowTaxCodeField(rowId, out);
    return;
  }
  WriteTaxCode(AccountTaxCode(MixedRowAccount(rowId)), out);
}

void MixedRowAmountField(std::int32_t rowId, char* out) { WriteMoneyValue(std::fabs(MixedRowAmount(rowId)), out); }

void MixedRowAmountSignField(std::int32_t rowId, char* out) { WriteFlagValue(MixedRowSignFlag(rowId), out); }

void MixedRowKindCaptionField(std::int32_t, char* out) {
  const std::int32_t kind = CurrentReportRequest.reportChoice2;
  const sys::CString choice = kind >= 0 && kind < INT16_MAX ? GetIndString(kTaxCodeChoices, kind + 1) : sys::CString();
  sys::CString text;
  LoadListStringParams(text, kFieldTexts, kKindCaptionItem, choice.c_str(), "", "", "");
  WriteTextValue(text, out);
}
