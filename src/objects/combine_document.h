// Combining two records of one kind into one: the kept record absorbs the
// merged one, whose references the merge steps move over, after which the
// merged record is deleted. The documents of the combine windows derive
// from CombineDocument and supply the record lists, the confirmation code
// and the merge steps.
//
// Every failure is an error code on one of the two record objects' error
// reporters: -2 a record missing or not found, 1 both records the same, 2
// the candidate list empty, 3 the merged record not in its list, 10 no
// record chosen to merge.
#pragma once

#include <cstdint>
#include <memory>

#include "objects/record_object.h"

constexpr std::int32_t kCombineRecordMissing = -2;
constexpr std::int32_t kCombineSameRecord = 1;
constexpr std::int32_t kCombineListEmpty = 2;
constexpr std::int32_t kCombineNotInList = 3;
constexpr std::int32_t kCombineNothingChosen = 10;
constexpr int kCombineMergeSteps = 40;

class CombineDocument {
 public:
  // Takes both record objects.
  CombineDocument(RecordObject* kept, RecordObject* merged);
  virtual ~CombineDocument() = default;
  CombineDocument(const CombineDocument&) = delete;
  CombineDocument& operator=(const CombineDocument&) = delete;

  // Runs the combine in one update opened on the kept record; 1 when the
  // merged record was merged and deleted, else 0 with the cause on one of
  // the reporters.
  virtual std::int32_t Combine();
  virtual std::int32_t ConfirmationCode() { return 12; }
  // Whether the kept (merged) record's reporter shows no error after the
  // record was checked.
  virtual bool CheckKeptRecord();
  virtual bool CheckMergedRecord();
  virtual std::int32_t FirstListNumber() { return -1; }
  virtual std::int32_t SecondListNumber() { return -1; }
  virtual bool CanCombine() { return CheckKeptRecord() && CheckMergedRecord(); }
  virtual void AfterMerge() {}
  virtual void NotifyLists();
  // Step 1 to 40: moves one kind of reference from the merged record to the
  // kept one. Steps a document does not define do nothing.
  virtual void MergeStep(int /*step*/) {}

  RecordObject& Kept() { return *kept_; }
  RecordObject& Merged() { return *merged_; }

 private:
  std::unique_ptr<RecordObject> kept_;
  std::unique_ptr<RecordObject> merged_;
};
