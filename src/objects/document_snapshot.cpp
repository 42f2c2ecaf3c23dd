// Sale and purchase snapshots: loading a document with its lines, binding
// the line snapshots to the lines of the recorded version by closest match,
// and the audit entries that say what changed.
#include "objects/document_snapshot.h"

#include "core/number_format.h"
#include "core/rounding.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/tax_codes.h"
#include "objects/transaction_tax_summary.h"
#include "objects/display_names.h"
#include "objects/document_numbers.h"
#include "objects/record_fields.h"
#include "objects/audit_log.h"
#include "objects/item_record.h"
#include "objects/transaction_type_tests.h"

namespace {

// Audit texts.
constexpr std::int16_t kAuditLineTaxAdded = 17;
constexpr std::int16_t kAuditLineTaxRemoved = 18;
constexpr std::int16_t kAuditTaxAdded = 20;
constexpr std::int16_t kAuditTaxRemoved = 21;
constexpr std::int16_t kAuditTaxCode = 22;
constexpr std::int16_t kAuditNewTaxDiffers = 23;
constexpr std::int16_t kAuditNewChanged = 24;
constexpr std::int16_t kAuditCard = 27;
constexpr std::int16_t kAuditNumber = 28;
constexpr std::int16_t kAuditDate = 29;
constexpr std::int16_t kAuditAmount = 30;
constexpr std::int16_t kAuditAccount = 31;
constexpr std::int16_t kAuditItem = 32;
constexpr std::int16_t kAuditActivity = 33;
constexpr std::int16_t kAuditJob = 34;
constexpr std::int16_t kAuditDeleted = 35;
constexpr std::int16_t kAuditPostedChanged = 36;
constexpr std::int16_t kAuditMoreLines = 37;
constexpr std::int16_t kAuditFewerLines = 38;
constexpr std::int16_t kAuditPrice = 39;
constexpr std::int16_t kAuditBecameOrder = 40;
constexpr std::int16_t kAuditQuantity = 41;
constexpr std::int16_t kPrefChangesAllowed = 736;
constexpr std::int16_t kPrefTaxInclusiveLayout = 910;
constexpr std::int32_t kNoTaxCode = 1;
constexpr std::size_t kJobDescriptionShown = 50;

std::string AmountText(double amount, bool negate) {
  double value = RoundToDecimals(2, amount);
  return FormatNumberString(2, negate ? -value : value).c_str();
}

std::string NumberAndName(const std::string& number, const std::string& name) {
  return number.empty() ? number : number + " " + name;
}

std::string ItemText(std::int32_t item) {
  return NumberAndName(Item_GetNumber(item).c_str(), Item_GetName(item).c_str());
}

std::string JobText(std::int32_t job) {
  return NumberAndName(Job_GetText(job).c_str(), std::string(Job_GetDescription(job).c_str()).substr(0, kJobDescriptionShown));
}

std::string QuantityText(double quantity) { return FormatGroupedNumberTrimmed(-quantity, 3).c_str(); }

std::string PriceText(double price) { return FormatCurrencyMinDecimals(price, DefaultDecimals()).c_str(); }

DatedValue DocumentDate(const std::uint8_t* document) {
  DatedValue date;
  date.Set(GetField<DayNumber>(document, sale::kDate), (GetField<std::uint8_t>(document, sale::kFlags) & 1) != 0);
  return date;
}

std::int32_t FirstJournalLineOf(std::int32_t documentId) {
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, documentId);
  return FindRecordId(kRecordTypeJournal, journal::kIndexDocument, prefix, 4, kRelationEqual);
}

template <typename T>
T CardValue(std::int32_t card, int offset) {
  T value{};
  if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize)) {
    value = GetField<T>(r, offset);
    ReleaseRecord(kRecordTypeCard, card);
  }
  return value;
}

}  // namespace

bool IsAuditedStatus(std::int32_t status, std::int32_t type) {
  if (status == 0) return false;
  if (status != 1) return true;
  return type == 2 || type == 3 || type == 5;
}

std::vector<std::int32_t> DocumentLineIds(std::int32_t documentId) {
  std::vector<std::int32_t> ids;
  std::uint8_t prefix[4];
  PutField<std::int32_t>(prefix, 0, documentId);
  for (std::int32_t id = FindRecordId(kRecordTypeDocumentLine, sale_line::kIndexDocument, prefix, 4, kRelationEqual);
       id != 0; id = NextMatchingRecordId(kRecordTypeDocumentLine, sale_line::kIndexDocument, prefix, 4, kRelationEqual)) {
    ids.push_back(id);
  }
  return ids;
}

std::int32_t PostedDocument_TaxCode(std::int32_t documentId) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, documentId, sale::kSize);
  if (r == nullptr) return kNoTaxCode;
  std::int32_t word = GetField<std::int32_t>(r, sale::kFreightTaxCode);
  ReleaseRecord(kRecordTypeDocument, documentId);
  if (word != 0 && word != kNoTaxCode) return word;
  for (std::int32_t id : DocumentLineIds(documentId)) {
    const std::uint8_t* line = UseRecordAtLeast(kRecordTypeDocumentLine, id, sale_line::kSize);
    if (line == nullptr) continue;
    std::int32_t lineWord = GetField<std::int32_t>(line, sale_line::kTaxCode);
    ReleaseRecord(kRecordTypeDocumentLine, id);
    if (lineWord != kNoTaxCode) return lineWord;
  }
  return kNoTaxCode;
}

std::int32_t PostedDocumentLine::Load(std::int32_t lineId) {
  RecordSnapshot::Load(lineId);
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocumentLine, lineId, sale_line::kSize);
  if (r == nullptr) {
    *this = PostedDocumentLine{};
    return 1;
  }
  amount_ = GetField<double>(r, sale_line::kAmount);
  document_ = GetField<std::int32_t>(r, sale_line::kDocument);
  account_ = GetField<std::int32_t>(r, sale_line::kAccount);
  job_ = GetField<std::int32_t>(r, sale_line::kJob);
  taxWord_ = GetField<std::int32_t>(r, sale_line::kTaxCode);
  item_ = GetField<std::int32_t>(r, sale_line::kItem);
  matchValue_ = GetField<std::int32_t>(r, sale_line::kPosition);
  purchase_ = RecordImageKind(r) == kKindPurchaseLine;
  quantity_ = GetField<double>(r, audited::kLineQuantity);
  unitPrice_ = GetField<double>(r, sale_line::kUnitPrice);
  ReleaseRecord(kRecordTypeDocumentLine, lineId);
  date_.Clear();
  number_.clear();
  type_ = 0;
  if (const std::uint8_t* d = UseRecordAtLeast(kRecordTypeDocument, document_, sale::kSize)) {
    date_ = DocumentDate(d);
    type_ = GetField<std::int16_t>(d, sale::kReceiptCode);
    ReleaseRecord(kRecordTypeDocument, document_);
    number_ = Document_GetNumber(document_);
  }
  return 1;
}

std::int32_t PostedDocumentLine::MatchScore(std::int32_t lineId) const {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocumentLine, lineId, sale_line::kSize);
  if (r == nullptr) return kMissingMatchScore;
  std::int32_t score = 0;
  if (GetField<std::int32_t>(r, sale_line::kAccount) != account_) score += 2;
  if ((RecordImageKind(r) == kKindPurchaseLine) != purchase_) score += 4;
  if (GetField<double>(r, sale_line::kAmount) != amount_) score += 1;
  std::int32_t item = GetField<std::int32_t>(r, sale_line::kItem);
  if (item != item_) score += (item == 0 || item_ == 0) ? 1001 : 1;
  if (GetField<std::int32_t>(r, sale_line::kJob) != job_) score += 1;
  if (GetField<std::int32_t>(r, sale_line::kTaxCode) != taxWord_) score += 1;
  if (GetField<std::int32_t>(r, sale_line::kPosition) != matchValue_) score += 1;
  ReleaseRecord(kRecordTypeDocumentLine, lineId);
  return score;
}

std::int32_t PostedDocumentLine::WriteAuditEntries() {
  if (!IsAuditTrailOn() || !IsValid()) return 0;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocumentLine, CurrentId(), sale_line::kSize);
  if (r == nullptr) return 1;
  const double amount = GetField<double>(r, sale_line::kAmount);
  const std::int32_t account = GetField<std::int32_t>(r, sale_line::kAccount);
  const std::int32_t job = GetField<std::int32_t>(r, sale_line::kJob);
  const std::int32_t taxWord = GetField<std::int32_t>(r, sale_line::kTaxCode);
  const std::int32_t item = GetField<std::int32_t>(r, sale_line::kItem);
  const double quantity = GetField<double>(r, audited::kLineQuantity);
  const double unitPrice = GetField<double>(r, sale_line::kUnitPrice);
  const bool purchase = RecordImageKind(r) == kKindPurchaseLine;
  ReleaseRecord(kRecordTypeDocumentLine, CurrentId());

  AuditWriter writer{date_, Document_GetNumber(document_), reconciled_};
  if (RoundToDecimals(2, amount) != RoundToDecimals(2, amount_)) {
    writer.Write(kAuditAmount, AmountText(amount_, purchase_), AmountText(amount, purchase));
  }
  if (account != account_) {
    writer.Write(kAuditAccount, Account_GetNumberAndName(account_, true).c_str(),
                 Account_GetNumberAndName(account, true).c_str());
  }
  if (job != job_) writer.Write(kAuditJob, JobText(job_), JobText(job));
  if (taxWord != taxWord_ && taxWord == kNoTaxCode) writer.Write(kAuditLineTaxRemoved);
  if (taxWord != taxWord_ && taxWord_ == kNoTaxCode) writer.Write(kAuditLineTaxAdded);
  if (item != item_) writer.Write(Item_IsItemKind(item) ? kAuditItem : kAuditActivity, ItemText(item_), ItemText(item));
  if (IsPostedTransactionType(type_, 0, nullptr)) {
    if (quantity != quantity_) {
      writer.Write(kAuditQuantity, Item_GetNumber(item).c_str(), QuantityText(quantity_), QuantityText(quantity),
                   AmountText(amount, purchase));
    }
    if (unitPrice != unitPrice_) writer.Write(kAuditPrice, Item_GetNumber(item).c_str(), PriceText(unitPrice_), PriceText(unitPrice));
  }
  return writer.ok ? 1 : 0;
}

PostedDocument::PostedDocument(const PostedDocument& other) : RecordSnapshot(other) { *this = other; }

PostedDocument& PostedDocument::operator=(const PostedDocument& other) {
  if (this == &other) return *this;
  RecordSnapshot::operator=(other);
  total_ = other.total_;
  card_ = other.card_;
  taxCode_ = other.taxCode_;
  taxWord_ = other.taxWord_;
  number_ = other.number_;
  date_ = other.date_;
  status_ = other.status_;
  reconciled_ = other.reconciled_;
  type_ = other.type_;
  taxSummary_ = other.taxSummary_;
  lines_.clear();
  for (const auto& line : other.lines_) lines_.push_back(std::make_unique<PostedDocumentLine>(*line));
  return *this;
}

std::int32_t PostedDocument::Load(std::int32_t documentId) {
  RecordSnapshot::Load(documentId);
  lines_.clear();
  reconciled_ = false;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, documentId, sale::kSize);
  if (r == nullptr) {
    card_ = 0;
    empty_ = true;
    currentId_ = 0;
    total_ = 0;
    taxCode_ = 0;
    taxWord_ = 0;
    date_.Clear();
    status_ = -1;
    type_ = 0;
    number_.clear();
    taxSummary_.clear();
    return 1;
  }
  status_ = GetField<std::int16_t>(r, sale::kStatus);
  type_ = GetField<std::int16_t>(r, sale::kReceiptCode);
  empty_ = !IsAuditedStatus(status_, type_);
  card_ = GetField<std::int32_t>(r, sale::kCard);
  taxWord_ = GetField<std::int32_t>(r, sale::kFreightTaxCode);
  total_ = GetField<double>(r, audited::kDocumentTotal);
  date_ = DocumentDate(r);
  ReleaseRecord(kRecordTypeDocument, documentId);
  number_ = Document_GetNumber(documentId);
  taxCode_ = PostedDocument_TaxCode(documentId);
  LoadLines();
  taxSummary_.clear();
  if (IsValid()) taxSummary_ = TaxSummary_Build(kRecordTypeDocument, documentId, nullptr);
  return 1;
}

void PostedDocument::LoadLines() {
  lines_.clear();
  if (loadedId_ == 0 || !IsValid()) return;
  std::int32_t firstLine = FirstJournalLineOf(loadedId_);
  reconciled_ = firstLine != 0 && TransactionHasStatus2Line(firstLine);
  for (std::int32_t id : DocumentLineIds(loadedId_)) {
    auto line = std::make_unique<PostedDocumentLine>();
    line->Load(id);
    line->SetReconciledFlag(reconciled_);
    lines_.push_back(std::move(line));
  }
}

std::int32_t PostedDocument::Rebind(std::int32_t documentId) {
  RecordSnapshot::Rebind(documentId);
  if (!IsAuditedStatus(status_, type_)) empty_ = true;
  if (IsValid()) {
    if (const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, documentId, sale::kSize)) {
      empty_ = !IsAuditedStatus(GetField<std::int16_t>(r, sale::kStatus), GetField<std::int16_t>(r, sale::kReceiptCode));
      ReleaseRecord(kRecordTypeDocument, documentId);
    }
  }
  if (IsValid()) BindLinesByMatch(lines_, DocumentLineIds(documentId), [](const PostedDocumentLine&) { return false; });
  return 1;
}

// A new document's tax codes differ from its card's: the document's own code
// word, or, for layouts that carry codes per line, one of its lines.
bool PostedDocument::NewDocumentTaxDiffers(const std::uint8_t* document) const {
  const std::int32_t word = GetField<std::int32_t>(document, sale::kFreightTaxCode);
  const bool purchase = RecordImageKind(document) == kKindPurchase;
  const std::int16_t layout = GetField<std::int16_t>(document, sale::kLayout);
  const std::int32_t cardId = GetField<std::int32_t>(document, sale::kCard);
  const std::int32_t cardCode = CardValue<std::int32_t>(cardId, kCardTaxCode);
  std::int32_t cardSecond = CardValue<std::int32_t>(cardId, kCardSecondTaxCode);
  if (cardSecond == 0) cardSecond = kNoTaxCode;
  const bool secondCodeLayout = layout == 0 || layout == 1 || (layout == 3 && GetPreferenceFlag(kPrefTaxInclusiveLayout) != 0);
  if (secondCodeLayout && cardSecond != word) return true;
  const std::int32_t taxCode = PostedDocument_TaxCode(currentId_);
  if (taxCode != cardCode && taxCode != kNoTaxCode) return true;
  for (std::int32_t id : DocumentLineIds(currentId_)) {
    const std::uint8_t* line = UseRecordAtLeast(kRecordTypeDocumentLine, id, sale_line::kSize);
    if (line == nullptr) continue;
    const std::int32_t lineWord = GetField<std::int32_t>(line, sale_line::kTaxCode);
    const std::int32_t item = GetField<std::int32_t>(line, sale_line::kItem);
    ReleaseRecord(kRecordTypeDocumentLine, id);
    bool differs = false;
    if (layout == 1 || layout == 3) {
      const std::uint8_t* itemRecord = item != 0 ? UseRecordAtLeast(kRecordTypeItem, item, item::kSize) : nullptr;
      if (itemRecord != nullptr) {
        std::int32_t side = GetField<std::int32_t>(itemRecord, purchase ? kItemPurchaseTaxSide : kItemSaleTaxSide);
        ReleaseRecord(kRecordTypeItem, item);
        const bool lineTaxed = lineWord != 0 && lineWord != kNoTaxCode;
        differs = (side != 2 && lineTaxed) || (side != 1 && !lineTaxed);
      }
    } else {
      differs = lineWord != cardCode;
    }
    if (differs) return true;
  }
  return false;
}

std::int32_t PostedDocument::WriteAuditEntries() {
  if (!IsAuditTrailOn() || !IsValid()) return 0;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, currentId_, sale::kSize);
  if (r == nullptr) {
    std::uint8_t key[kKeyBufferSize];
    if (BuildKey(kRecordTypeDocument, 1, loadedId_, key)) return 1;
    AuditWriter deleted{date_, number_, reconciled_};
    deleted.Write(kAuditDeleted, number_);
    return deleted.ok ? 1 : 0;
  }
  const std::int32_t cardId = GetField<std::int32_t>(r, sale::kCard);
  const double total = GetField<double>(r, audited::kDocumentTotal);
  const bool purchase = RecordImageKind(r) == kKindPurchase;
  const std::int32_t taxWord = GetField<std::int32_t>(r, sale::kFreightTaxCode);
  const std::int32_t type = GetField<std::int16_t>(r, sale::kReceiptCode);
  const DatedValue date = DocumentDate(r);
  const std::int32_t currencyRecord = GetField<std::int32_t>(r, sale::kCurrencyRecord);
  const bool taxDiffers = loadedId_ == 0 && NewDocumentTaxDiffers(r);
  ReleaseRecord(kRecordTypeDocument, currentId_);
  const std::string number = Document_GetNumber(currentId_);

  std::int32_t result = 1;
  if (loadedId_ != 0) {
    AuditWriter writer{date_, number, reconciled_};
    if (number != number_) writer.Write(kAuditNumber, number_, number);
    if (cardId != card_) writer.Write(kAuditCard, Card_GetDisplayName(card_).c_str(), Card_GetDisplayName(cardId).c_str());
    if (RoundToDecimals(2, total) != RoundToDecimals(2, total_)) {
      writer.Write(kAuditAmount, AmountText(total_, purchase), AmountText(total, purchase));
    }
    if (date.Differs(date_)) writer.Write(kAuditDate, date_.Text().c_str(), date.Text().c_str());
    const std::size_t newCount = DocumentLineIds(currentId_).size();
    if (newCount > lines_.size()) writer.Write(kAuditMoreLines);
    if (newCount < lines_.size()) writer.Write(kAuditFewerLines);
    const std::int32_t taxCode = PostedDocument_TaxCode(currentId_);
    if (taxCode != taxCode_) writer.Write(kAuditTaxCode, GetTaxCodeName(taxCode_), GetTaxCodeName(taxCode));
    if (taxWord != taxWord_ && taxWord == kNoTaxCode) writer.Write(kAuditTaxRemoved);
    if (taxWord != taxWord_ && taxWord_ == kNoTaxCode) writer.Write(kAuditTaxAdded);
    if (TxnType_Is4or5(type) && IsPostedTransactionType(type_, 0, nullptr)) {
      writer.Write(kAuditBecameOrder, number_);
    } else if (IsPostedTransactionType(type, 0, nullptr) && IsPostedTransactionType(type_, 0, nullptr) &&
               GetPreferenceFlag(kPrefChangesAllowed) == 0) {
      writer.Write(kAuditPostedChanged, number_);
    }
    WriteTaxSummaryEntries(writer, taxSummary_, kRecordTypeDocument, currentId_, purchase, currencyRecord);
    result = writer.ok ? 1 : 0;
  } else {
    AuditWriter writer{date, number, reconciled_};
    if (taxDiffers) writer.Write(kAuditNewTaxDiffers);
    if (changed_) writer.Write(kAuditNewChanged);
    result = writer.ok ? 1 : 0;
  }
  for (auto& line : lines_) line->WriteAuditEntries();
  return result;
}
