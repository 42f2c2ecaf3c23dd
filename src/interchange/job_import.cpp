// The job importer: one job per record, written through the job object.
#include "interchange/job_import.h"

#include <string>

#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_parse.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "data/updates.h"
#include "interchange/import_columns.h"
#include "interchange/import_field_rules.h"
#include "interchange/import_reader.h"
#include "interchange/import_run.h"
#include "ledger/job_object.h"

namespace {

constexpr std::int16_t kRunTexts = 5050;
constexpr std::int16_t kItemHeaderWord = 86;
constexpr std::int16_t kItemYesWord = 121;
constexpr std::int16_t kItemDetailWord = 126;
constexpr std::int32_t kLastField = 13;

constexpr std::int32_t kNoNumber = -178;
constexpr std::int32_t kBadNumber = -179;
constexpr std::int32_t kJobExists = -180;
constexpr std::int32_t kBadParent = -189;
constexpr std::int32_t kNumberCut = 464;
constexpr std::int32_t kNoName = 465;
constexpr std::int32_t kNameCut = 466;
constexpr std::int32_t kBadNameNew = 467;
constexpr std::int32_t kBadNameExisting = 468;
constexpr std::int32_t kParentCut = 569;
constexpr std::int32_t kNoKindNew = 482;
constexpr std::int32_t kTooDeepNew = 483;
constexpr std::int32_t kTooDeepExisting = 484;
constexpr std::int32_t kNoKindExisting = 485;
constexpr std::int32_t kHasSubJobs = 486;
constexpr std::int32_t kHasAmounts = 487;
constexpr std::int32_t kHasAllocations = 488;
constexpr std::int32_t kUsedBySlips = 489;
constexpr std::int32_t kPercentOfHeader = 494;
constexpr std::int32_t kNoPercent = 495;
constexpr std::int32_t kBadPercentNew = 496;
constexpr std::int32_t kBadPercentExisting = 497;
constexpr std::int32_t kPercentAboveNew = 498;
constexpr std::int32_t kPercentAboveExisting = 499;
constexpr std::int32_t kBadStartDate = 500;
constexpr std::int32_t kBadFinishDate = 501;
constexpr std::int32_t kInactiveOfHeader = 507;
constexpr std::int32_t kReimbursableOfHeader = 508;
constexpr std::int32_t kSubJobsClearedCode = 479;

// A text field: its limit and the warnings of a cut and a refusal.
struct TextRule {
  std::int32_t limit;
  std::int32_t cut;
  std::int32_t refused;
};
constexpr TextRule kDescriptionRule = {255, 490, 491};
constexpr TextRule kContactRule = {25, 492, 493};
constexpr TextRule kManagerRule = {25, 502, 503};

struct JobImportValues {
  bool given[kLastField + 1] = {};
  bool nameRefused = false;
  std::string number, name, parent, description, contact, manager;
  bool wantsHeader = false;
  bool kindRecognised = false;
  bool percentValid = true;
  double percent = 0;
  std::int32_t start = 0, finish = 0;
  bool inactive = false, reimbursable = false;
};

// Checks a text against "any character" of the limit; the text to keep, or
// false when it is refused.
bool CheckText(sys::CString text, const TextRule& rule, std::string* value) {
  AllowAnyImportChars(rule.limit);
  const std::int32_t check = CheckImportFieldChars(text);
  if (check == kImportFieldRefused) {
    NoteImportError(rule.refused);
    return false;
  }
  if (check == kImportFieldCut) NoteImportError(rule.cut);
  *value = text.c_str();
  return true;
}

bool ReadDay(sys::CString text, std::int32_t* day) {
  AllowDateImportChars(11, false, false);
  if (CheckImportFieldChars(text) != kImportFieldOk || ParseDate(text, 0) == 0) return false;
  *day = ParsedDayNumber;
  return true;
}

void ReadJobField(std::int16_t field, const sys::CString& text, JobImportValues& v) {
  bool given = true;
  switch (field) {
    case 1: given = CheckText(text, {15, kNumberCut, kBadNumber}, &v.number); break;
    case 2:
      given = CheckText(text, {27, kNameCut, 0}, &v.name);
      v.nameRefused = !given;
      break;
    case 3: given = CheckText(text, {15, kParentCut, kBadParent}, &v.parent); break;
    case 4:
      v.wantsHeader = text == GetIndString(kRunTexts, kItemHeaderWord);
      v.kindRecognised = v.wantsHeader || text == GetIndString(kRunTexts, kItemDetailWord);
      break;
    case 5: given = CheckText(text, kDescriptionRule, &v.description); break;
    case 6: given = CheckText(text, kContactRule, &v.contact); break;
    case 7: {
      AllowPercentImportChars(6, true, false);
      sys::CString plain = text;
      v.percentValid = CheckImportFieldChars(plain) == kImportFieldOk && ParseFractionNumber(plain, 2) != 0;
      if (v.percentValid) v.percent = RoundToDecimals(2, ParsedNumberValue);
      break;
    }
    case 8:
      given = ReadDay(text, &v.start);
      if (!given) NoteImportError(kBadStartDate);
      break;
    case 9: {
      // Only a text of date characters that is no date is remarked on.
      AllowDateImportChars(11, false, false);
      sys::CString day = text;
      given = CheckImportFieldChars(day) == kImportFieldOk && ReadDay(text, &v.finish);
      if (!given && CheckImportFieldChars(day) == kImportFieldOk) NoteImportError(kBadFinishDate);
      break;
    }
    case 10: given = CheckText(text, kManagerRule, &v.manager); break;
    case 12: v.inactive = text == GetIndString(kRunTexts, kItemYesWord); break;
    case 13: v.reimbursable = text == GetIndString(kRunTexts, kItemYesWord); break;
    default: given = false; break;
  }
  if (field > 0 && field <= kLastField) v.given[field] = given;
}

bool ReadJobRecord(JobImportValues& v) {
  return ReadMatchedImportFields([&v](std::int16_t field, const sys::CString& text) { ReadJobField(field, text, v); });
}

void ApplyHeaderChoice(JobObject& job, const JobImportValues& v, bool created) {
  if (v.wantsHeader != JobObject_IsHeader(job)) {
    switch (JobObject_SetHeader(job, v.wantsHeader)) {
      case kJobTooDeepForHeader: NoteImportError(created ? kTooDeepNew : kTooDeepExisting); break;
      case kJobHasAmounts: NoteImportError(kHasAmounts); break;
      case kJobHasAllocations: NoteImportError(kHasAllocations); break;
      case kJobHasSubJobs:
        if (ImportStatusCode == kSubJobsClearedCode) ImportStatusCode = 0;
        NoteImportError(kHasSubJobs);
        break;
      case kJobUsedBySlips: NoteImportError(kUsedBySlips); break;
      default: break;
    }
  }
  if (!v.kindRecognised) NoteImportError(created ? kNoKindNew : kNoKindExisting);
}

void ApplyPercent(JobObject& job, const JobImportValues& v, bool created) {
  if (v.wantsHeader && v.given[7] && v.percent != 0) {
    NoteImportError(kPercentOfHeader);
  } else if (v.given[7] && !v.percentValid) {
    NoteImportError(created ? kBadPercentNew : kBadPercentExisting);
  } else if (created && !v.given[7] && !v.wantsHeader) {
    NoteImportError(kNoPercent);
  } else if (v.given[7] && v.percent > 100) {
    NoteImportError(created ? kPercentAboveNew : kPercentAboveExisting);
  } else if (v.given[7]) {
    JobObject_SetPercentComplete(job, v.percent);
  }
}

void ApplyFlags(JobObject& job, const JobImportValues& v) {
  const bool header = JobObject_IsHeader(job);
  if (v.given[12]) {
    if (header && v.inactive) NoteImportError(kInactiveOfHeader);
    if (!header) JobObject_SetInactive(job, v.inactive);
  }
  if (v.given[13]) {
    if (header && v.reimbursable) NoteImportError(kReimbursableOfHeader);
    if (!header) JobObject_SetReimbursable(job, v.reimbursable);
  }
}

void ApplyFields(JobObject& job, const JobImportValues& v, bool created) {
  if (v.given[2]) {
    JobObject_SetName(job, v.name);
  } else if (v.nameRefused) {
    NoteImportError(created ? kBadNameNew : kBadNameExisting);
  } else if (created) {
    NoteImportError(kNoName);
  }
  if (v.given[3]) JobObject_SetParentByNumber(job, v.parent);
  ApplyHeaderChoice(job, v, created);
  if (v.given[5]) JobObject_SetDescription(job, v.description);
  if (v.given[6]) JobObject_SetContact(job, v.contact);
  ApplyPercent(job, v, created);
  if (v.given[8]) JobObject_SetStartDate(job, v.start);
  if (v.given[9]) JobObject_SetFinishDate(job, v.finish);
  if (v.given[10]) JobObject_SetManager(job, v.manager);
  ApplyFlags(job, v);
}

std::int32_t WriteJob(const JobImportValues& v, std::int32_t existing) {
  JobObject job;
  JobObject_Construct(job, existing);
  const bool created = existing == 0;
  if (created && JobObject_SetNumber(job, v.number) != 0) {
    ProgramFailureFlag = 1;
    return 0;
  }
  ApplyFields(job, v, created);
  if (created && ImportStatusCode >= 0) NotifyJobListsChanged();
  return JobObject_GetId(job);
}

}  // namespace

std::int32_t ImportJobRecord() {
  ImportStatusCode = 0;
  JobImportValues v;
  const bool any = ReadJobRecord(v);
  if (ProgramFailureFlag == 0) BeginImportRecord();
  if (!any) return 0;
  std::int32_t existing = 0;
  if (ImportStatusCode >= 0) {
    if (!v.given[1]) {
      NoteImportError(kNoNumber);
    } else {
      existing = Job_FindByNumber(v.number);
      if (existing != 0 && ImportSettings.duplicateOption == 0) NoteImportError(kJobExists);
    }
  }
  std::int32_t id = 0;
  if (ImportStatusCode >= 0 && ProgramFailureFlag == 0 && BeginUpdate()) {
    id = WriteJob(v, existing);
    if (ImportStatusCode < 0 || ProgramFailureFlag != 0) MarkUpdateForAbort();
    EndUpdate();
  }
  LogImportRecord();
  return ImportStatusCode < 0 ? 0 : id;
}

void ImportJobRecordOfRun() { ImportJobRecord(); }
