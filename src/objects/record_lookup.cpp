// Lookup of records by typed text in the numbered lookup lists.
#include "objects/record_lookup.h"

#include <cctype>
#include <string>

#include "data/record_access.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/payroll_categories.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/tax_codes.h"

namespace {


bool IsAccountList(std::int16_t list) { return list >= 212 && list <= 235; }
bool IsListEntryList(std::int16_t list) {
  return list == 66 || list == 67 || list == 200 || list == 202 || list == 260 || list == 284;
}
bool IsLocationList(std::int16_t list) { return list == 302 || list == 313 || list == 459; }
// Item lists typed by number whatever the preference says.
bool IsItemNumberList(std::int16_t list) { return list == 134 || list == 136 || list == 241 || list == 300; }
bool IsItemList(std::int16_t list) { return list == 7 || list == 316; }
bool IsPayrollCategoryList(std::int16_t list) { return list == 53 || list == 56 || list == 77; }
constexpr std::int16_t kDateList = 280;

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

}  // namespace

DayNumber DateListEntry_GetDate(std::int32_t line) {
  const std::uint8_t* r = line > 0 ? UseRecord(kRecordTypeJournal, line) : nullptr;
  if (r == nullptr) return 0;
  const auto date = GetRecordSize(r) >= journal::kSize ? GetField<DayNumber>(r, journal::kDate) : 0;
  ReleaseRecord(kRecordTypeJournal, line);
  return date;
}

sys::CString LookupListText(std::int16_t list, std::int32_t id) {
  if (IsAccountList(list)) return Account_GetDisplayName(id);
  if (IsListEntryList(list)) return ListEntry_GetName(id);
  if (IsLocationList(list)) return Location_GetCode(id);
  if (IsItemNumberList(list)) return Item_GetNumber(id);
  if (IsItemList(list)) return Item_GetDisplayName(id);
  if (IsPayrollCategoryList(list)) return PayrollCategory_GetName(id);
  if (list == kDateList) return FormatDateKey(DateListEntry_GetDate(id));
  switch (list) {
    case 47:
      return GetTaxCodeName(id).c_str();
    case 89:
      return User_GetName(id);
    case 275:
      return User_GetEntryName(id);
    case 141:
      return Job_GetText(id);
    default:
      return Card_GetDisplayNameOrId(id);
  }
}

void LookupRecordByText(bool exact, const char* text, std::int16_t list, std::int32_t* id, std::int32_t* count,
                        bool* exactMatch) {
  const bool stopAtSecond = *count == -1;
  *id = 0;
  *count = 0;
  *exactMatch = false;
  if (!IsRecordListBuilt(list)) BuildRecordList(list);
  const std::string typed = exact ? std::string(text) : Upper(text);
  RecordListInUse hold(list);
  for (std::int32_t i = 0; i < RecordListCount(list); ++i) {
    const std::int32_t member = RecordListBlock(list)[i];
    std::string shown = LookupListText(list, member).c_str();
    if (!exact) shown = Upper(shown);
    if (shown.compare(0, typed.size(), typed) != 0) continue;
    if (*count == 0) *id = member;
    if (shown.size() == typed.size()) *exactMatch = true;
    if (++*count == 2 && stopAtSecond) return;
  }
}
