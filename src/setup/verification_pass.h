// The company-file verification pass: it walks every record file in a
// fixed order with a progress window, reports each inconsistency as a
// numbered problem (the user may stop there), and only when it found none
// offers the repairs the checks asked for, one confirmation each (none in a
// quiet run). A pass that was not stopped stamps the day of the last
// verification into the company information record; the reminder at open
// reads that day.
//
// Callers hold exclusive access to the company file for the whole pass.
#pragma once

#include <cstdint>

#include "core/dates.h"
#include "sys/cstring.h"

constexpr std::int32_t kVerifyTextList = 20108;
constexpr std::int32_t kVerifyProblemList = 20109;
constexpr std::int32_t kVerifyReminderList = 20113;
constexpr std::int16_t kVerifyProblemsFoundAlert = 621;
constexpr std::int16_t kVerifyQuestionAlert = 622;
constexpr std::int16_t kVerifyProblemAlert = 623;
constexpr std::int16_t kVerifyFewDaysAlert = 625;
constexpr std::int16_t kVerifyLongAgoAlert = 626;
constexpr std::int32_t kVerifyStepCount = 49;
constexpr std::int32_t kDamagedFileProblem = 99;
// Day of the last completed verification in the company information record.
constexpr int kCompanyLastVerifiedOffset = 452;
constexpr std::int32_t kCompanyLastVerifiedField = 680;

struct VerifyPass {
  std::int32_t lastProblem = 0;
  std::uint32_t repairRequests = 0;
  std::int32_t categoryCount = 0;
  std::int32_t journalCount = 0;
  std::int32_t storedLineCount = 0;
  sys::CString title;
  sys::CString stepText;
  bool stopped = false;
  std::int32_t stepCounter = 0;
  std::int16_t currentType = 0;
  const std::uint8_t* currentRecord = nullptr;
  std::int32_t problemsReported = 0;
};
extern VerifyPass Verification;

// False while the optimise command closes and reopens the company file.
extern bool VerifySessionInteractive;

// Runs the whole pass: 1 when it ran to its end (problems or not), 0 when
// it was stopped.
std::int32_t VerifyCompanyFile();
void ReportVerifyProblem(std::int32_t code);
// How a problem report names a record of the type: its kind of record with
// its number, name or date; empty for the types that have no description.
sys::CString DescribeVerifyRecord(std::int16_t type, const std::uint8_t* record);
bool IsVerifyStopped();
void SetVerifyRecord(const std::uint8_t* record);
void RequestRepair(int bit);
// Bit n of the requests; -1 asks whether any is set.
bool IsRepairRequested(int bit);
std::int32_t GetLastVerifyProblem();
std::int32_t OpenVerifyProgress();
void CloseVerifyProgress();
void ShowVerifyStep(std::int32_t item);
void StampVerifyDate();

// The reminder a company file verified on that day gets today: the alert
// (0 for none) and its four parameters. A record that cannot be read is
// lastVerified < 0.
struct VerifyReminder {
  std::int16_t alert = 0;
  sys::CString params[4];
};
VerifyReminder ChooseVerifyReminder(std::int64_t lastVerified, DayNumber today);
// The day stamped in the open company file, -1 when it cannot be read.
std::int64_t GetLastVerifiedDay();
// Set by company-file creation: the file opened next was made in this
// session, and no reminder is offered for it.
extern bool CompanyFileJustCreated;
// Offered after a company file opened (nothing for a file made in this
// session, a quiet run, or when the user asked not to be reminded).
void OfferVerifyAtOpen();
// The File menu and command-centre command: this program must be the
// file's only user, the user confirms, and the pass runs with exclusive
// access.
void VerifyCommand();
