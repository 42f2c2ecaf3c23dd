// The days column of the To Do List (todo_list_days.h).
#include "analysis/todo_list_days.h"

#include "data/record_access.h"
#include "objects/record_fields.h"
#include "objects/shared_operations.h"

namespace {

constexpr int kDocumentTerms = 108;
constexpr int kDocumentDate = 120;
constexpr int kDocumentReadSize = kDocumentDate + 4;

constexpr std::int16_t kRecordTypeJournalTemplate = 8;
constexpr std::int16_t kRecordTypeDocumentTemplate = 21;
constexpr int kTemplateNextDate = 68;
constexpr int kTemplateFrequency = 84;
constexpr int kTemplateReadSize = kTemplateFrequency + 2;

constexpr std::int16_t kRecordTypeContactLog = 14;
constexpr int kContactFollowUp = 32;

constexpr std::int32_t kDiscountTab = 5;

DayNumber StepBack(DayNumber day) {
  StepBackToCalendarDay(&day);
  return day;
}

bool DocumentDays(std::int32_t tab, std::int32_t id, DayNumber today, std::int32_t* days) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, kDocumentReadSize);
  if (r == nullptr) return false;
  const auto termsId = GetField<std::int32_t>(r, kDocumentTerms);
  const auto documentDate = GetField<DayNumber>(r, kDocumentDate);
  ReleaseRecord(kRecordTypeDocument, id);
  if (documentDate == 0) return false;
  const DayNumber date = ToDoList_TermsDate(termsId, documentDate, tab == kDiscountTab);
  if (tab == kDiscountTab) {
    *days = static_cast<std::int32_t>(StepBack(date) - today);
  } else {
    *days = static_cast<std::int32_t>(today - (tab == 0 ? date : StepBack(date)));
  }
  return true;
}

bool TemplateDays(std::int16_t type, std::int32_t id, DayNumber today, std::int32_t* days) {
  const std::uint8_t* r = UseRecordAtLeast(type, id, kTemplateReadSize);
  if (r == nullptr) return false;
  const auto next = GetField<DayNumber>(r, kTemplateNextDate);
  const auto frequency = GetField<std::int16_t>(r, kTemplateFrequency);
  ReleaseRecord(type, id);
  if (next == 0 || frequency == 0) return false;
  *days = static_cast<std::int32_t>(today - StepBack(next));
  return true;
}

bool FollowUpDays(std::int32_t id, DayNumber today, std::int32_t* days) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeContactLog, id, kContactFollowUp + 4);
  if (r == nullptr) return false;
  const auto followUp = GetField<DayNumber>(r, kContactFollowUp);
  ReleaseRecord(kRecordTypeContactLog, id);
  if (followUp == 0) return false;
  *days = static_cast<std::int32_t>(today - StepBack(followUp));
  return true;
}

}  // namespace

DayNumber ToDoList_TermsDate(std::int32_t termsId, DayNumber documentDate, bool discount) {
  const std::uint8_t* t = termsId != 0 ? UseRecordAtLeast(terms::kRecordType, termsId, terms::kDays2 + 2) : nullptr;
  if (t == nullptr) return documentDate;
  const auto rule = GetField<std::int16_t>(t, terms::kRule);
  std::int32_t days = GetField<std::int16_t>(t, discount ? terms::kDays1 : terms::kDays2);
  ReleaseRecord(terms::kRecordType, termsId);
  AdjustDateForSchedule(documentDate, rule, &days);
  return documentDate + static_cast<DayNumber>(days);
}

bool ToDoList_RowDays(std::int32_t tab, std::int32_t recordId, DayNumber today, std::int32_t* days) {
  switch (tab) {
    case 0:
    case 1:
    case 5: return DocumentDays(tab, recordId, today, days);
    case 2: return TemplateDays(kRecordTypeJournalTemplate, recordId, today, days);
    case 3:
    case 4: return TemplateDays(kRecordTypeDocumentTemplate, recordId, today, days);
    case 8: return FollowUpDays(recordId, today, days);
    default: return false;
  }
}
