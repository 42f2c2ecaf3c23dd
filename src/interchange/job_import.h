// The job importer (import kind 24): one record of a jobs import file
// creates a job or, when the user chose to update existing records,
// changes the given fields of the job with the same number, through the
// job object so that the job tree's rules hold. Every refusal or remark is
// the record's status code.
//
// Design notes
// - Fields: 1 job number, 2 name, 3 parent job number, 4 header or detail
//   letter, 5 description, 6 contact, 7 percent complete, 8 start date, 9
//   finish date, 10 manager, 12 inactive, 13 reimbursable (the 'Ints'
//   field list of kind 24).
// - The header and detail letters and the yes word are compared exactly.
#pragma once

#include <cstdint>

constexpr std::int32_t kJobImportKind = 24;

// Imports the current record; the job's id, 0 when none was written.
std::int32_t ImportJobRecord();
void ImportJobRecordOfRun();
