// Sale and purchase snapshots and their audit entries.
//
// A window that opens a recorded sale or purchase for change loads a
// PostedDocument of it; after the new version is recorded the snapshot is
// rebound to it and writes audit entries for what changed: number, card,
// total, date, line count, tax codes, a posted document turned into an
// order or changed while changes are not allowed, and per line amount,
// account, job, tax code, item, quantity and price. A new document writes
// whether its tax codes differ from the card's defaults. Documents whose
// status and type are not audited give an empty snapshot.
//
// The records are read as sale_purchase_records.h lays them out; the
// snapshot takes a document's total from offset 56 and a line's quantity
// from offset 120.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/posted_snapshot.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"

// What the snapshot compares as the document's total and a line's quantity.
namespace audited {
constexpr int kDocumentTotal = sale::kFreight;
constexpr int kLineQuantity = sale_line::kPreviouslyReceived;
}  // namespace audited

// Card tax codes and the item's tax side words.
constexpr int kCardTaxCode = 168;
constexpr int kCardSecondTaxCode = 172;
constexpr int kItemPurchaseTaxSide = 104;
constexpr int kItemSaleTaxSide = 108;

// Status 0 never, status 1 for transaction types 2, 3 and 5, others always.
bool IsAuditedStatus(std::int32_t status, std::int32_t type);
// The document's own tax code word unless it is 0 or 1, else the first line
// word that is not 1; 1 when there is none.
std::int32_t PostedDocument_TaxCode(std::int32_t documentId);
// The ids of the document's lines in index 2 order.
std::vector<std::int32_t> DocumentLineIds(std::int32_t documentId);

class PostedDocumentLine : public RecordSnapshot {
 public:
  PostedDocumentLine() { recordType_ = kRecordTypeDocumentLine; }
  std::int32_t Load(std::int32_t lineId) override;
  std::int32_t WriteAuditEntries() override;
  // Lower is closer; a missing record scores 1,000,000.
  std::int32_t MatchScore(std::int32_t lineId) const;
  void SetReconciledFlag(bool value) { reconciled_ = value; }

 private:
  double amount_ = 0;
  std::int32_t document_ = 0;
  std::int32_t account_ = 0;
  std::int32_t job_ = 0;
  std::int32_t taxWord_ = 0;
  std::int32_t item_ = 0;
  std::int32_t matchValue_ = 0;
  DatedValue date_;
  std::string number_;
  bool reconciled_ = false;
  bool purchase_ = false;
  std::int32_t type_ = 0;
  double unitPrice_ = 0;
  double quantity_ = 0;
};

class PostedDocument : public RecordSnapshot {
 public:
  PostedDocument() { recordType_ = kRecordTypeDocument; }
  explicit PostedDocument(std::int32_t documentId) : PostedDocument() { Load(documentId); }
  // Copies hold their own line snapshots.
  PostedDocument(const PostedDocument& other);
  PostedDocument& operator=(const PostedDocument& other);
  ~PostedDocument() override = default;
  std::int32_t Load(std::int32_t documentId) override;
  std::int32_t WriteAuditEntries() override;
  std::int32_t Rebind(std::int32_t documentId) override;
  PostedDocumentLine* GetLine(std::size_t i) { return i < lines_.size() ? lines_[i].get() : nullptr; }
  std::size_t LineCount() const { return lines_.size(); }

 private:
  void LoadLines();
  bool NewDocumentTaxDiffers(const std::uint8_t* document) const;

  double total_ = 0;
  std::int32_t card_ = 0;
  std::int32_t taxCode_ = 0;
  std::int32_t taxWord_ = 0;
  std::string number_;
  DatedValue date_;
  std::vector<std::unique_ptr<PostedDocumentLine>> lines_;
  std::vector<std::uint8_t> taxSummary_;
  std::int32_t status_ = -1;
  bool reconciled_ = false;
  std::int32_t type_ = 0;
};
