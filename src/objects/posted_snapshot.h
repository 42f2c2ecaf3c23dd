// Posted transaction snapshots and their audit entries.
//
// A window that opens a recorded transaction for change loads a snapshot
// of it; posting the new version rebinds the snapshot to the new journal
// records (its TransactionPosted) and then has it write audit entries for
// what changed (its Finish): reference, card, date, line count, and per
// line amount, account, job, tax code and item; or that the transaction
// was deleted. Entries are written only while the audit trail is on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/date_value.h"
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

class PostedTransactionLine : public RecordSnapshot {
 public:
  std::int32_t Load(std::int32_t id) override;
  std::int32_t WriteAuditEntries() override;
  // Lower is closer; a missing record scores 1,000,000.
  std::int32_t MatchScore(std::int32_t journalLineId) const;
  bool NotMatchedByAmount() const { return notMatchedByAmount_; }
  std::int32_t Account() const { return account_; }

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
  std::int32_t FindBestLine(std::size_t i, const std::vector<std::int32_t>& set, std::size_t from,
                            const std::vector<std::int32_t>& bound) const;

  std::int32_t card_ = 0;
  std::string reference_;
  DatedValue date_;
  std::vector<std::unique_ptr<PostedTransactionLine>> lines_;
  bool reconciled_ = false;
  std::int16_t secondKind_ = 0;
};

bool TransactionHasStatus2Line(std::int32_t lineId);
bool TransactionHasFlag2Line(std::int32_t lineId);
bool DocumentHasFlag2Line(std::int32_t documentId);
bool TransactionHasPendingPaymentLine(std::int32_t lineId);
void AlertIfTransactionMarked(std::int16_t n, std::int32_t lineId);
