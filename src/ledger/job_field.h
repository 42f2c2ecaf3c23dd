// The job field shared by every window that puts a job on something: a job
// is shown by its number, a typed number is resolved by the field's mode
// (detail jobs, any job, header jobs), and a text that names no job of the
// mode opens the job lookup list and keeps the edit open. Also the company
// switch for jobs, the quick creation of a job from a lookup list and the
// message of a refused job change.
#pragma once

#include <cstdint>
#include <string>

#include "ledger/job_object.h"

enum JobFieldMode : std::int32_t {
  kJobFieldDetail = 0,
  kJobFieldAny = 1,
  kJobFieldHeader = 2,
};

// The record list that resolves typed text in a mode.
std::int16_t JobField_ListOfMode(std::int32_t mode);

// With begin set, puts the current job's number into the edit; else
// resolves the edit text into outJobId (0 for no job). An empty text opens
// the lookup when required, or when jobs are on and the edit ended by a key
// (unless the suppress flag asks otherwise for this one end).
void JobField_Edit(bool required, bool begin, std::int32_t currentJobId, std::int32_t* outJobId, std::int32_t mode,
                   bool ownWindow);
void JobField_Lookup(bool required, bool begin, std::int32_t currentJobId, std::int32_t* outJobId, std::int32_t mode);
void JobField_LookupInJobWindow(bool required, bool begin, std::int32_t currentJobId, std::int32_t* outJobId,
                                std::int32_t mode);
extern bool JobFieldSuppressEmptyRule;

// Jobs on for the company; with forDocuments, only when transactions may
// also be changed.
bool JobsOptionEnabled(bool forDocuments);

// Creates a detail job of that number in its own update: its id, or 0 when
// the number is refused (the refusal is shown and the failure flag set).
std::int32_t CreateJobFromNumber(const std::string& text);

// Shows the message of the job's last refusal.
void JobObject_ShowError(const JobObject& job);
