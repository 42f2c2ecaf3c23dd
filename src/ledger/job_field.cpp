// The job field (see job_field.h).
#include "ledger/job_field.h"

#include "core/alerts.h"
#include "core/failure.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/lookup_fields.h"
#include "windows/field_validation.h"
#include "windows/field_editing.h"
#include "windows/window_table.h"

bool JobFieldSuppressEmptyRule = false;

namespace {

constexpr std::int16_t kPrefJobsOn = 953;
constexpr std::int16_t kDetailJobs = 80;
constexpr std::int16_t kEveryJob = 16;
constexpr std::int16_t kHeaderJobs = 266;
// The prompt (and lookup type) of a job field by mode: detail jobs, the
// job windows' own detail-job fields, any job, header jobs.
constexpr std::int32_t kDetailJobPrompt = 7;
constexpr std::int32_t kOwnWindowJobPrompt = 13;
constexpr std::int32_t kAnyJobPrompt = 27;
constexpr std::int32_t kHeaderJobPrompt = 106;

std::int32_t PromptOfMode(std::int32_t mode, bool ownWindow) {
  if (mode == kJobFieldHeader) return kHeaderJobPrompt;
  if (mode == kJobFieldAny) return kAnyJobPrompt;
  return ownWindow ? kOwnWindowJobPrompt : kDetailJobPrompt;
}

bool EndedByMovingKey() { return CommitCause == 11 || CommitCause == 12 || CommitCause == 13 || CommitCause == 15; }

}  // namespace

std::int16_t JobField_ListOfMode(std::int32_t mode) {
  if (mode == kJobFieldHeader) return kHeaderJobs;
  return mode == kJobFieldAny ? kEveryJob : kDetailJobs;
}

void JobField_Edit(bool required, bool begin, std::int32_t currentJobId, std::int32_t* outJobId, std::int32_t mode,
                   bool ownWindow) {
  std::int32_t unused = 0;
  if (begin) {
    JobField_Handle(1, currentJobId, JobField_ListOfMode(mode), &unused);
    const std::int32_t prompt = PromptOfMode(mode, ownWindow);
    if (AppWindowSlot* slot = CurrentSlot()) {
      slot->lookupListKind = prompt;
      slot->promptIndex = prompt;
    }
    return;
  }
  sys::CString text = EditString;
  text.TrimLeft();
  text.TrimRight();
  const bool emptyRule =
      required || (!JobFieldSuppressEmptyRule && text.IsEmpty() && EndedByMovingKey() && JobsOptionEnabled(false));
  JobFieldSuppressEmptyRule = false;
  if (ProgramFailureFlag != 0) return;
  if (text.IsEmpty() && !(emptyRule && EndedByMovingKey())) {
    *outJobId = 0;
    return;
  }
  if (text.IsEmpty()) {
    ShowLookupListInstead();
    return;
  }
  JobField_Handle(0, currentJobId, JobField_ListOfMode(mode), outJobId);
}

void JobField_Lookup(bool required, bool begin, std::int32_t currentJobId, std::int32_t* outJobId, std::int32_t mode) {
  JobField_Edit(required, begin, currentJobId, outJobId, mode, false);
}

void JobField_LookupInJobWindow(bool required, bool begin, std::int32_t currentJobId, std::int32_t* outJobId,
                                std::int32_t mode) {
  JobFieldSuppressEmptyRule = true;
  JobField_Edit(required, begin, currentJobId, outJobId, mode, true);
}

bool JobsOptionEnabled(bool forDocuments) {
  const bool on = GetPreferenceFlag(kPrefJobsOn) != 0;
  return forDocuments ? on && GetPreferenceFlag(kPrefTransactionsChangeable) != 0 : on;
}

std::int32_t CreateJobFromNumber(const std::string& text) {
  if (!BeginUpdate()) return 0;
  JobObject job;
  JobObject_Construct(job, 0);
  const std::int32_t error = JobObject_SetNumber(job, text);
  EndUpdate();
  if (error != 0) {
    JobObject_ShowError(job);
    ProgramFailureFlag = 1;
    return 0;
  }
  return job.jobId;
}

void JobObject_ShowError(const JobObject& job) {
  if (job.errorCode > 0) AlertFromStringList(static_cast<std::int16_t>(kJobMessageList),
                                             static_cast<std::int16_t>(job.errorCode + 1));
}
