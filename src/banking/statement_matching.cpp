// Matching bank statement lines to the journal (see statement_matching.h).
#include "banking/statement_matching.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "banking/reconciliation.h"
#include "core/rounding.h"
#include "data/notifications.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_documents.h"
#include "objects/record_list_walks.h"
#include "objects/record_lists.h"

namespace {

constexpr std::int16_t kRecordTypeJournal7 = 7;
// Candidate lines whose records are read in one go.
constexpr std::int32_t kLinesReadAtOnce = 64;

long Cents(double amount) { return std::lround(amount * 100); }

bool AllDigits(const sys::CString& text) {
  if (text.IsEmpty()) return false;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

MatchCandidate CandidateOfRecord(const std::uint8_t* r) {
  MatchCandidate c;
  c.line = RecordImageId(r);
  c.date = GetField<DayNumber>(r, journal::kDate);
  c.number = sys::CString(reinterpret_cast<const char*>(r + journal::kReference),
                          static_cast<int>(strnlen(reinterpret_cast<const char*>(r + journal::kReference),
                                                   journal::kReferenceLength)));
  const double amount = GetField<double>(r, journal::kAmount);
  c.amount = RoundToDecimals(2, journal::IsCredit(r) ? -amount : amount);
  return c;
}

MatchCandidate CandidateOf(std::int32_t id) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal7, id, journal::kSize);
  if (r == nullptr) return {};
  const MatchCandidate c = CandidateOfRecord(r);
  ReleaseRecord(kRecordTypeJournal7, id);
  return c;
}

// The candidate among those of the statement line's amount (indexes in
// ascending order) that its number names, else the only one on its date;
// -1 when there is no such one.
std::int32_t ChooseAmong(const StatementLine& line, const std::vector<MatchCandidate>& candidates,
                         const std::vector<std::size_t>& sameAmount) {
  const sys::CString number = NormalizeNumberText(line.number);
  std::int32_t numberMatch = -1;
  std::int32_t dateMatch = -1;
  int numberMatches = 0;
  int dateMatches = 0;
  for (const std::size_t i : sameAmount) {
    const MatchCandidate& c = candidates[i];
    if (NormalizeNumberText(c.number).Compare(number) == 0) {
      if (numberMatches++ == 0) numberMatch = static_cast<std::int32_t>(i);
    } else if (c.date == line.date) {
      if (dateMatches++ == 0) dateMatch = static_cast<std::int32_t>(i);
    }
  }
  if (numberMatches == 1) return numberMatch;
  if (numberMatches == 0 && dateMatches == 1) return dateMatch;
  return -1;
}

// The candidates still open, by their amount in whole cents, each amount's
// in ascending order: a statement line weighs only those of its amount.
// One vector sorted by amount holds them all, each amount a run of it.
class CandidatesByAmount {
 public:
  explicit CandidatesByAmount(const std::vector<MatchCandidate>& candidates) {
    byCents_.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) byCents_.push_back({Cents(candidates[i].amount), i});
    std::sort(byCents_.begin(), byCents_.end());
  }
  // The indexes of the amount still open, in ascending order.
  std::vector<std::size_t> Of(double amount) {
    std::vector<std::size_t> same;
    for (auto at = Run(Cents(amount)); at.first != at.second; ++at.first) {
      if (at.first->index != kTaken) same.push_back(at.first->index);
    }
    return same;
  }
  void Remove(double amount, std::size_t index) {
    for (auto at = Run(Cents(amount)); at.first != at.second; ++at.first) {
      if (at.first->index == index) at.first->index = kTaken;
    }
  }

 private:
  struct Entry {
    long cents;
    std::size_t index;
    bool operator<(const Entry& other) const {
      return cents != other.cents ? cents < other.cents : index < other.index;
    }
  };
  static constexpr std::size_t kTaken = static_cast<std::size_t>(-1);
  using Iterator = std::vector<Entry>::iterator;
  std::pair<Iterator, Iterator> Run(long cents) {
    return std::equal_range(byCents_.begin(), byCents_.end(), Entry{cents, 0},
                            [](const Entry& a, const Entry& b) { return a.cents < b.cents; });
  }
  std::vector<Entry> byCents_;
};

}  // namespace

sys::CString NormalizeNumberText(const sys::CString& number) {
  if (!AllDigits(number)) return number;
  sys::CString text = number;
  text.TrimLeft('0');
  return text;
}

std::int32_t BankStatement_ChooseCandidate(const StatementLine& line, const std::vector<MatchCandidate>& candidates) {
  std::vector<std::size_t> sameAmount;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (Cents(candidates[i].amount) == Cents(line.amount)) sameAmount.push_back(i);
  }
  return ChooseAmong(line, candidates, sameAmount);
}

std::vector<MatchCandidate> BankStatement_Candidates(std::int32_t account, std::int32_t currency, bool sorted) {
  DocumentListSettings& settings = DocumentListSettingsNow();
  settings.matchingAccount = account;
  settings.matchingCurrency = currency;
  settings.matchingSorted = sorted;
  FreeRecordList(kBankMatchingList);
  BuildRecordList(kBankMatchingList);
  std::vector<MatchCandidate> candidates;
  const std::int32_t* block = RecordListBlock(kBankMatchingList);
  const std::int32_t count = RecordListCount(kBankMatchingList);
  candidates.reserve(static_cast<std::size_t>(count));
  if (!sorted) {
    // In any order: the records are read as they are stored, many at once.
    VisitRecords(kRecordTypeJournal7, block, count, [&candidates](const std::uint8_t* r, std::int32_t length) {
      if (length >= journal::kSize) candidates.push_back(CandidateOfRecord(r));
    });
    return candidates;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    if (i % kLinesReadAtOnce == 0) {
      ReadRecordsAhead(kRecordTypeJournal7, block + i, std::min(kLinesReadAtOnce, count - i));
    }
    const MatchCandidate c = CandidateOf(block[i]);
    if (c.line != 0) candidates.push_back(c);
  }
  return candidates;
}

bool ClearLineIfUncleared(std::int32_t line) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal7, line, journal::kSize);
  if (r == nullptr) return false;
  const bool uncleared = GetField<std::int16_t>(r, journal::kReconciliation) == kLineUncleared;
  ReleaseRecord(kRecordTypeJournal7, line);
  return uncleared && Reconcile_SetLineCleared(line, true);
}

std::int32_t BankStatement_AutoMatch(std::int32_t account, std::int32_t currency, std::vector<StatementLine>* lines) {
  const std::vector<MatchCandidate> candidates = BankStatement_Candidates(account, currency, false);
  CandidatesByAmount open(candidates);
  std::vector<bool> matched(lines->size(), false);
  std::int32_t count = 0;
  if (!BeginUpdate()) return 0;
  if (!BeginTransactionChecked()) {
    EndUpdate();
    return 0;
  }
  for (std::size_t i = 0; i < lines->size(); ++i) {
    const StatementLine& line = (*lines)[i];
    const std::int32_t chosen = ChooseAmong(line, candidates, open.Of(line.amount));
    if (chosen < 0) continue;
    const MatchCandidate& candidate = candidates[static_cast<std::size_t>(chosen)];
    matched[i] = ClearLineIfUncleared(candidate.line);
    if (matched[i]) ++count;
    // Cleared now, or by someone else meanwhile: no longer a candidate.
    open.Remove(candidate.amount, static_cast<std::size_t>(chosen));
  }
  if (count > 0) {
    MarkRecordChanged(kFieldAccountReconcileView, account);
    NotifyListUpdate(kReconcileList, nullptr, false);
  }
  const bool committed = CommitOrAbortTransaction() != 0;
  EndUpdate();
  if (!committed) return 0;
  std::size_t i = 0;
  std::erase_if(*lines, [&](const StatementLine&) { return matched[i++]; });
  return count;
}

std::int32_t MatchTransaction_FindBestMatch(const StatementLine& line, const std::vector<MatchCandidate>& candidates) {
  std::int32_t sameSide = -1;
  std::int32_t groups[3] = {-1, -1, -1};
  const long statement = Cents(line.amount);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const MatchCandidate& c = candidates[i];
    const long amount = Cents(c.amount);
    const auto index = static_cast<std::int32_t>(i);
    if (sameSide < 0 && ((statement > 0 && amount > 0) || (statement <= 0 && amount <= 0))) sameSide = index;
    if (amount != statement) continue;
    const int group = c.number.Compare(line.number) == 0 ? 0 : c.date == line.date ? 1 : 2;
    if (groups[group] < 0) groups[group] = index;
  }
  for (const std::int32_t first : groups) {
    if (first >= 0) return first;
  }
  if (sameSide >= 0) return sameSide;
  return candidates.empty() ? -1 : 0;
}
