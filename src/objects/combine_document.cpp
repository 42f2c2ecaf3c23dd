// Combining two records of one kind (combine_document.h).
#include "objects/combine_document.h"

#include "data/notifications.h"

namespace {

constexpr std::int32_t kHighestRecordId = 0x7FFFFFF8;

// Usable ids run from 1 to 0x7FFFFFF7, and the type must lie above 0 and below kRecordFileCount.
bool IsUnset(const RecordObject& record) {
  return record.GetId() <= 0 || record.GetId() >= kHighestRecordId || record.GetType() == 0 ||
         record.GetType() >= kRecordFileCount;
}

}  // namespace

CombineDocument::CombineDocument(RecordObject* kept, RecordObject* merged) : kept_(kept), merged_(merged) {}

bool CombineDocument::CheckKeptRecord() {
  // An error already on the reporter is left as it is, so the first cause survives and the check
  // keeps failing until ClearError is called.
  if (kept_->GetError() == 0 && (IsUnset(*kept_) || !kept_->IsValid())) kept_->SetError(kCombineRecordMissing);
  return kept_->GetError() == 0;
}

// Compares against the kept record's current id, so the kept record has to be set first. IsValid
// is not asked here; a merged record that cannot be loaded shows up when Combine calls Use.
bool CombineDocument::CheckMergedRecord() {
  if (merged_->GetError() == 0) {
    if (IsUnset(*merged_)) {
      merged_->SetError(kCombineRecordMissing);
    } else if (merged_->GetId() == kept_->GetId()) {
      merged_->SetError(kCombineSameRecord);
    }
  }
  return merged_->GetError() == 0;
}

void CombineDocument::NotifyLists() {
  NotifyListUpdate(static_cast<std::int16_t>(FirstListNumber()), nullptr, false);
  NotifyListUpdate(static_cast<std::int16_t>(SecondListNumber()), nullptr, false);
}

std::int32_t CombineDocument::Combine() {
  if (!CanCombine()) return 0;
  // A kept record that cannot be loaded, or a merged one that cannot, fails
  // the combine; nothing is merged then.
  if (!kept_->BeginAndUse()) return 0;
  bool ok = false;
  if (!merged_->Use()) {
    merged_->SetError(kCombineRecordMissing);
  } else {
    for (int step = 1; step <= kCombineMergeSteps; ++step) MergeStep(step);
    merged_->Release();
    // A merge step reports failure by setting an error on either record, so both are checked again
    // before the merged record is deleted.
    ok = CanCombine();
    if (ok) {
      NotifyLists();
      AfterMerge();
      ok = merged_->Delete();
    }
  }
  // Reached on failure too, so the update opened by BeginAndUse is ended on both paths.
  kept_->MarkReleaseEnd(ok, -1);
  return ok ? 1 : 0;
}
