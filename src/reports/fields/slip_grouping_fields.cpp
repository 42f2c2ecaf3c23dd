// Activity slip grouping fields (slip_grouping_fields.h).
#include "reports/fields/slip_grouping_fields.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "core/local_time.h"
#include "core/program_time.h"
#include "core/string_lists.h"
#include "data/record_layout.h"
#include "objects/display_names.h"
#include "objects/field_dictionary.h"
#include "reports/fields/record_image.h"
#include "reports/fields/report_request.h"

namespace {

constexpr std::int16_t kSlipType = 32;
constexpr int kFirstCard = 72;
constexpr int kSecondCard = 76;
constexpr int kActivity = 80;
constexpr int kJob = 84;
constexpr int kStartMinutes = 88;
constexpr int kStopMinutes = 96;
constexpr int kStatus = 124;
constexpr int kSale = 128;
constexpr int kJournalLine = 132;
constexpr std::int16_t kBilledThroughSale = 3;
// The display-name fields of the slip's cards, activity and job.
constexpr std::int32_t kSecondCardNameField = 26331;
constexpr std::int32_t kFirstCardNameField = 26332;
constexpr std::int32_t kActivityNameField = 2739;
constexpr std::int32_t kJobDescriptionField = 26990;
constexpr std::int16_t kInventoryLabels = 992;
constexpr std::int16_t kAccountLabels = 990;
constexpr std::int16_t kJobItem = 133;
constexpr std::int16_t kCardItem = 277;
constexpr std::int16_t kCategoryItem = 95;
constexpr std::int16_t kFieldTexts = 20056;
constexpr std::int16_t kLabelItem = 18;

const ReportRequest& Request() { return CurrentReportRequest; }

bool GroupingBy(std::int32_t kind) { return Request().altLabels != 0 && Request().reportChoice2 == kind; }

bool ReportIn(std::initializer_list<std::int32_t> reports) {
  for (const std::int32_t report : reports) {
    if (Request().reportId == report) return true;
  }
  return false;
}

std::string FieldText(std::int32_t slip, std::int32_t field) {
  std::uint8_t out[kReportValueSize] = {};
  GetReportFieldValue(slip, field, out);
  return std::string(reinterpret_cast<const char*>(out), strnlen(reinterpret_cast<const char*>(out), 255));
}

// The group a slip falls in, by the catalogue and the kind choice: the
// field giving its text and the slip offset holding its id; none (0) when
// the report does not group this way.
struct Group {
  std::int32_t textField = 0;
  int idOffset = 0;
};

Group CardOrActivityGroup() {
  if (!GroupingBy(0)) return {};
  if (ReportIn({120, 121})) return {kSecondCardNameField, kSecondCard};
  if (ReportIn({122, 123, 124, 125, 188, 189})) return {kActivityNameField, kActivity};
  return {};
}

Group CardGroup() {
  if (Request().altLabels == 0) return {};
  const std::int32_t kind = Request().reportChoice2;
  if (kind == 1 && ReportIn({120, 121, 124, 125})) return {kFirstCardNameField, kFirstCard};
  if (kind == 1 && ReportIn({122, 123, 188, 189})) return {kSecondCardNameField, kSecondCard};
  if (kind == 2 && ReportIn({188, 189})) return {kFirstCardNameField, kFirstCard};
  return {};
}

Group JobGroup() {
  if (!GroupingBy(2) || !ReportIn({120, 121, 122, 123, 124, 125, 188, 189})) return {};
  return {kJobDescriptionField, kJob};
}

void WriteGroupText(const Group& group, std::int32_t slip, char* out) {
  WriteTextValue(group.textField == 0 ? std::string() : FieldText(slip, group.textField), out);
}

void WriteGroupId(const Group& group, std::int32_t slip, char* out) {
  WriteLongValue(group.idOffset == 0 ? 0 : RecordImage(kSlipType, slip).Get<std::int32_t>(group.idOffset), out);
}

void WriteTime(std::int32_t slip, int offset, char* out) {
  const std::int32_t minutes = RecordImage(kSlipType, slip).Get<std::int32_t>(offset);
  sys::CString text;
  if (minutes != 0) FormatTime(text, kProgramTimeOf1970 + static_cast<ProgramTime>(minutes) * 60, 0);
  WriteTextValue(text, out);
}

// The text cut to its first characters, as the label text's "^0".
void WriteLabel(const sys::CString& text, std::size_t length, char* out) {
  const std::string cut = std::string(text.c_str()).substr(0, length);
  sys::CString label;
  LoadListStringParams(label, kFieldTexts, kLabelItem, cut.c_str(), "", "", "");
  WriteTextValue(label, out);
}

}  // namespace

void GroupFirstCaptionField(std::int32_t /*id*/, char* out) {
  WriteTextValue(GroupingBy(2) ? GetIndString(kInventoryLabels, kJobItem) : GetIndString(kAccountLabels, kCardItem), out);
}

void GroupSecondCaptionField(std::int32_t /*id*/, char* out) {
  WriteTextValue(GetIndString(kInventoryLabels, GroupingBy(0) || GroupingBy(2) ? kCategoryItem : kJobItem), out);
}

void GroupFirstNameField(std::int32_t slip, char* out) {
  const RecordImage record(kSlipType, slip);
  WriteTextValue(GroupingBy(2) ? Item_GetName(record.IdAt(kActivity)) : Card_GetDisplayName(record.IdAt(kFirstCard)), out);
}

void GroupSecondNameField(std::int32_t slip, char* out) {
  const RecordImage record(kSlipType, slip);
  const bool byCard = GroupingBy(0) || GroupingBy(2);
  WriteTextValue(byCard ? Card_GetDisplayName(record.IdAt(kSecondCard)) : Item_GetName(record.IdAt(kActivity)), out);
}

void GroupingNumberField(std::int32_t /*id*/, char* out) {
  if (Request().reportId == 1) {
    WriteShortValue(Request().altLabels, out);
  } else {
    WriteShortValue(Request().altLabels != 0 ? Request().reportChoice2 + 1 : 0, out);
  }
}

void AlternativeLabelsField(std::int32_t /*id*/, char* out) { WriteShortValue(Request().altLabels, out); }
void GroupingByKind1Field(std::int32_t /*id*/, char* out) { WriteFlagValue(GroupingBy(1), out); }
void NotGroupingOtherThan2Field(std::int32_t /*id*/, char* out) {
  WriteFlagValue(Request().altLabels == 0 || Request().reportChoice2 == 2, out);
}

void CardOrActivityGroupTextField(std::int32_t slip, char* out) { WriteGroupText(CardOrActivityGroup(), slip, out); }
void CardOrActivityGroupIdField(std::int32_t slip, char* out) { WriteGroupId(CardOrActivityGroup(), slip, out); }
void CardGroupTextField(std::int32_t slip, char* out) { WriteGroupText(CardGroup(), slip, out); }
void CardGroupIdField(std::int32_t slip, char* out) { WriteGroupId(CardGroup(), slip, out); }
void JobGroupTextField(std::int32_t slip, char* out) { WriteGroupText(JobGroup(), slip, out); }
void JobGroupIdField(std::int32_t slip, char* out) { WriteGroupId(JobGroup(), slip, out); }

void SlipStartTimeField(std::int32_t slip, char* out) { WriteTime(slip, kStartMinutes, out); }
void SlipStopTimeField(std::int32_t slip, char* out) { WriteTime(slip, kStopMinutes, out); }

void ActivityNameLabelField(std::int32_t slip, char* out) {
  WriteLabel(Item_GetName(RecordImage(kSlipType, slip).IdAt(kActivity)), 60, out);
}

void SecondCardNameLabelField(std::int32_t slip, char* out) {
  WriteLabel(Card_GetDisplayName(RecordImage(kSlipType, slip).IdAt(kSecondCard)), 30, out);
}

void FirstCardNameLabelField(std::int32_t slip, char* out) {
  WriteLabel(Card_GetDisplayName(RecordImage(kSlipType, slip).IdAt(kFirstCard)), 30, out);
}

void JobTextLabelField(std::int32_t slip, char* out) {
  WriteLabel(Job_GetText(RecordImage(kSlipType, slip).IdAt(kJob)), 15, out);
}

void SlipSaleBillingField(std::int32_t slip, char* out) {
  const RecordImage record(kSlipType, slip);
  std::int32_t state = 0;
  if (record.Get<std::int32_t>(kSale) != 0 && (record.Get<std::int16_t>(kStatus) & 0xF) == kBilledThroughSale) {
    state = RecordImage(kRecordTypeJournal, record.IdAt(kJournalLine)).Exists() ? 1 : 2;
  }
  WriteShortValue(state, out);
}
