// The description of a time-billing sale line (slip_line_text.h).
#include "timebilling/slip_line_text.h"

#include <cstring>

#include "data/record_access.h"
#include "data/text_fields.h"
#include "data/text_records.h"
#include "objects/record_fields.h"
#include "timebilling/activity_record.h"

namespace {

constexpr std::int16_t kNotesString = 1;
constexpr std::int16_t kDescriptionString = 5;
constexpr char kLineBreak[] = "\r\n";

std::string ActivityText(std::int32_t activity) {
  const std::uint8_t* a = activity != 0 ? UseRecordAtLeast(kRecordTypeItem, activity, activity::kSize) : nullptr;
  if (a == nullptr) return {};
  const bool byDescription = (GetField<std::uint32_t>(a, activity::kFlags) & activity::kUseDescription) != 0;
  const std::int32_t description = GetField<std::int32_t>(a, activity::kDescription);
  const char* name = reinterpret_cast<const char*>(a + activity::kName);
  std::string text(name, strnlen(name, activity::kNameLength));
  ReleaseRecord(kRecordTypeItem, activity);
  if (byDescription) text = GetType2Text(kDescriptionString, description).c_str();
  return text;
}

std::string CutToLimit(const std::string& text) {
  return text.substr(0, static_cast<std::size_t>(Utf8CutLength(text.c_str(), kSlipLineTextLimit)));
}

}  // namespace

void GetSlipLineText(std::int32_t activity, std::int32_t notes, const SlipLineTextOptions& options,
                     std::string* text) {
  if (!options.describeByNotes) {
    *text = ActivityText(activity);
    return;
  }
  const std::string note = notes != 0 ? std::string(GetType2Text(kNotesString, notes).c_str()) : std::string();
  if (!options.summarise) {
    *text = CutToLimit(note);
    return;
  }
  if (note.empty()) return;
  const std::string joined = text->empty() ? note : *text + kLineBreak + note;
  if (joined.size() <= static_cast<std::size_t>(kSlipLineTextLimit)) *text = joined;
}
