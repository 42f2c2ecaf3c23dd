// The checks paid from an account that the batch of checks still has to
// print: list 44 built afresh for checks not yet printed, their journal
// line ids in list order.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/batch_selection.h"
#include "objects/record_list_build.h"
#include "objects/record_list_forms.h"
#include "objects/record_lists.h"

inline std::vector<std::int32_t> ChecksWaiting(std::int32_t account) {
  InstallFormsListCases();
  CurrentBatchSelection() = BatchSelection{};
  CurrentBatchSelection().formGroup = kGroupCheques;
  CurrentBatchSelection().bankAccount = account;
  CurrentBatchSelection().stillToDeliverOnly = true;
  FreeRecordList(kFormsRecordsList);
  BuildRecordList(kFormsRecordsList);
  const std::int32_t* block = RecordListBlock(kFormsRecordsList);
  std::vector<std::int32_t> ids;
  if (block != nullptr) ids.assign(block, block + RecordListCount(kFormsRecordsList));
  FreeRecordList(kFormsRecordsList);
  SetRecordListCase(kFormsRecordsList, nullptr);
  CurrentBatchSelection() = BatchSelection{};
  return ids;
}
