// Posted transaction snapshots and their audit entries.
//
// A window that opens a recorded transaction for change loads a snapshot
// of it; posting the new version rebinds the snapshot to the new journal
// records (its TransactionPosted) and then has it write audit entries for
// what changed (its Finish): reference, card, date, line count, and per
// line amount, account, job, tax code and item; or that the transaction
// was deleted. Entries are written only while the audit trail is on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/date_value.h"
#include "sys/cstring.h"
#include "objects/transaction_lines.h"

// A date with the year-end adjustment flag.
struct DatedValue {
  DateValue date;
  std::uint8_t yearEnd = 0;

  void Set(DayNumber day, bool flag);
  void Clear() { *this = DatedValue{}; }
  bool Differs(const DatedValue& other) const;
  sys::CString Text() const { return date.Text(); }
};

// Writes the audit entries of one call, each with the date, reference and
// reconciled flag given, until one of them fails.
struct AuditWriter {
  const DatedValue& date;
  std::string reference;
  bool reconciled;
  bool ok = true;

  // An entry without parameters.
  void Write(std::int16_t n);
  // Parameters given empty read as the text of an empty parameter.
  void Write(std::int16_t n, const std::string& p0, const std::string& p1 = "", const std::string& p2 = "",
             const std::string& p3 = "");

 private:
  void Add(std::int16_t n, const sys::CString& text);
};

// Base of the snapshots: the record loaded and the record bound to now.
class RecordSnapshot {
 public:
  RecordSnapshot() = default;
  virtual ~RecordSnapshot() = default;
  virtual std::int32_t Load(std::int32_t id);
  virtual std::int32_t WriteAuditEntries() = 0;
  virtual std::int32_t Rebind(std::int32_t newId);
  bool IsValid() const { return !empty_; }
  void SetChangedFlag(bool value) { changed_ = value; }
  bool IsRebound() const { return currentId_ != 0 && currentId_ != loadedId_; }
  bool IsBoundTo(std::int32_t id) const { return id != 0 && id == currentId_; }
  std::int32_t LoadedId() const { return loadedId_; }
  std::int32_t CurrentId() const { return currentId_; }

 protected:
  std::int16_t recordType_ = 7;
  std::int32_t loadedId_ = 0;
  std::int32_t currentId_ = 0;
  bool changed_ = false;
  bool empty_ = true;
};

constexpr std::int32_t kMissingMatchScore = 1000000;

// The line of the set, from position from on and not yet bound to an
// earlier snapshot, that matches line snapshot i best; 0 when none does, or
// when a later unbound snapshot matches it better still.
template <typename Line>
std::int32_t FindBestLineMatch(const std::vector<std::unique_ptr<Line>>& lines, std::size_t i,
                               const std::vector<std::int32_t>& set, std::size_t from,
                               const std::vector<std::int32_t>& bound) {
  auto isBound = [&](std::int32_t id) { return std::find(bound.begin(), bound.end(), id) != bound.end(); };
  std::int32_t best = 0;
  std::int32_t bestScore = kMissingMatchScore;
  for (std::size_t k = from; k < set.size(); ++k) {
    if (k > from && isBound(set[k])) continue;
    std::int32_t score = lines[i]->MatchScore(set[k]);
    if (score < bestScore) {
      best = set[k];
      bestScore = score;
    }
    if (score == 0) return best;
  }
  if (best == 0) return 0;
  for (std::size_t later = i + 1; later < lines.size(); ++later) {
    if (!lines[later]->IsRebound() && lines[later]->MatchScore(best) < bestScore) return 0;
  }
  return best;
}

// Binds each line snapshot, in order, to its best match among the new
// lines; a snapshot for which takesNext answers true and that found none
// takes the next unbound line.
template <typename Line, typename TakesNext>
void BindLinesByMatch(std::vector<std::unique_ptr<Line>>& lines, const std::vector<std::int32_t>& set,
                      TakesNext takesNext) {
  std::vector<std::int32_t> bound;
  std::size_t q = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::int32_t found = q < set.size() ? FindBestLineMatch(lines, i, set, q, bound) : 0;
    if (found == 0 && q < set.size() && takesNext(*lines[i])) found = set[q];
    if (found != 0) bound.push_back(found);
    while (q < set.size() && std::find(bound.begin(), bound.end(), set[q]) != bound.end()) ++q;
    lines[i]->Rebind(found);
  }
}

class PostedTransactionLine : public RecordSnapshot {
 public:
  std::int32_t Load(std::int32_t id) override;
  std::int32_t WriteAuditEntries() override;
  // Lower is closer; a missing record scores 1,000,000.
  std::int32_t MatchScore(std::int32_t journalLineId) const;
  bool NotMatchedByAmount() const { return notMatchedByAmount_; }
  std::int32_t Account() const { return account_; }
  std::int32_t Item() const { return item_; }

 private:
  double amount_ = 0;
  std::int32_t account_ = 0;
  std::int32_t job_ = 0;
  std::int32_t taxCode_ = 0;
  std::int32_t item_ = 0;
  std::int32_t lineNumber_ = 0;
  DatedValue date_;
  std::string reference_;
  bool reconciled_ = false;
  bool credit_ = false;
  bool notMatchedByAmount_ = false;
};

class PostedTransaction : public RecordSnapshot, public TransactionCompletion {
 public:
  PostedTransaction() = default;
  // A snapshot of the transaction of the journal line.
  explicit PostedTransaction(std::int32_t lineId) { Load(lineId); }
  PostedTransaction(const PostedTransaction& other);
  PostedTransaction& operator=(const PostedTransaction& other);
  std::int32_t Load(std::int32_t lineId) override;
  std::int32_t WriteAuditEntries() override;
  std::int32_t Rebind(std::int32_t newFirstLineId) override;
  PostedTransactionLine* GetLine(std::size_t i) { return i < lines_.size() ? lines_[i].get() : nullptr; }
  std::size_t LineCount() const { return lines_.size(); }

  // As the completion object of a posting.
  void TransactionPosted(std::int32_t firstLineId) override { Rebind(firstLineId); }
  void Finish() override { WriteAuditEntries(); }

 private:
  void LoadLines();
  // Item transactions: each new line that no line snapshot took and that is
  // not matched by amount gets a copy of the first such line snapshot of its
  // account.
  void BindUnmatchedItemLines(const std::vector<std::int32_t>& set);
  // Lines that count for the more/fewer-lines entries: for item
  // transactions only those with an item.
  std::size_t CountedSnapshotLines() const;
  // A new transaction line's tax code differs from its account's.
  bool NewLinesTaxDiffers() const;

  std::int32_t card_ = 0;
  std::string reference_;
  DatedValue date_;
  std::vector<std::unique_ptr<PostedTransactionLine>> lines_;
  std::vector<std::uint8_t> taxSummary_;
  bool reconciled_ = false;
  std::int16_t secondKind_ = 0;
};

// Writes text 19 for every tax code of an owner's recorded tax summary that
// is not consolidated, is in the old summary too, and whose tax changed:
// old and new tax (negated when asked) in the currency, and the code.
void WriteTaxSummaryEntries(AuditWriter& writer, const std::vector<std::uint8_t>& oldSummary, std::int16_t ownerType,
                            std::int32_t ownerId, bool negate, std::int32_t currencyRecord);

bool TransactionHasStatus2Line(std::int32_t lineId);
bool TransactionHasFlag2Line(std::int32_t lineId);
bool DocumentHasFlag2Line(std::int32_t documentId);
bool TransactionHasPendingPaymentLine(std::int32_t lineId);
void AlertIfTransactionMarked(std::int16_t n, std::int32_t lineId);
