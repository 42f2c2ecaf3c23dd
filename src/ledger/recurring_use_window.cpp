// The Use Recurring window (kind 21) (see recurring_windows.h).
#include <cstdlib>
#include <vector>

#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "windows/event_queues.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"

namespace {

constexpr std::int16_t kNameIndex = 3;
constexpr std::int32_t kLastSelector = 5;

std::int32_t returnKind = 19;
std::int32_t selector = 0;

}  // namespace

std::int32_t UseRecurringSourceKind(std::int32_t kind, std::int32_t subset) {
  if (subset > kLastSelector) return 0;
  if (subset == 0 && kind == 0) return 19;
  if (subset == 3) return 22;
  if (subset == 4) return 23;
  return kind;
}

void BuildUseRecurringList(std::int16_t n) {
  const std::int32_t kind = UseRecurringSourceKind(returnKind, selector);
  std::vector<std::int32_t> seen;
  for (std::int32_t id = FirstRecordId(kRecurringTemplateType, kNameIndex); id != 0;
       id = NextRecordId(kRecurringTemplateType, kNameIndex)) {
    if (!seen.empty() && id == seen.front()) break;
    seen.push_back(id);
    const std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
    if (r == nullptr) continue;
    const bool wanted = GetField<std::int32_t>(r, rtpl::kLineNumber) == 0 &&
                        (kind == 0 || GetField<std::int16_t>(r, rtpl::kSourceKind) == kind);
    ReleaseRecord(kRecurringTemplateType, id);
    if (wanted) AppendToRecordList(n, id);
  }
  if (kind == 0 || kind == 26 || kind == 27) AppendSaleTemplates(n, kind);
}

bool IsRecurringOverdue(std::int32_t id, DayNumber sessionDate) {
  RecurringSchedule s;
  if (!LoadRecurringSchedule(id, &s) || s.frequency == kFrequencyNone || s.nextDate == 0) return false;
  DayNumber day = s.nextDate;
  StepBackToCalendarDay(&day);
  return day <= sessionDate;
}

void OpenUseRecurring(std::int32_t kind, std::int32_t subset) {
  returnKind = kind;
  selector = subset;
  PostAppEvent(kOpenKindQueue, kUseRecurringKind);
}

std::int32_t UseRecurringWindow::OnOpen() {
  SetRecordListCase(kUseRecurringRecords, BuildUseRecurringList);
  return OpenBuiltList();
}

std::vector<std::string> UseRecurringWindow::CellTexts(std::int32_t id) {
  const RecurringRow row = RecurringRowTexts(id);
  if (!row.found) return {};
  const std::string overdue =
      IsRecurringOverdue(id, TodayDayNumber) ? std::string(GetIndString(kRecurringTexts, kOverdueItem).c_str()) : "";
  return {row.name, row.frequency, row.lastUse, row.nextDate, overdue, row.amount};
}

bool UseRecurringWindow::UseSelected() {
  const std::int32_t id = SelectedRecord();
  if (id != 0) {
    SetRecurringUseFlag(returnKind, true);
    PostRegistryCommand(returnKind, -std::abs(id));
  }
  PostClose();
  return id != 0;
}

std::int32_t UseRecurringWindow::OpenSelected() { return UseSelected() ? 1 : 0; }

std::int32_t UseRecurringWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kUseRecurringUseButton: UseSelected(); return 1;
    case kUseRecurringCancelButton: PostClose(); return 1;
    default: return RecurringRowsWindow::OnItemHit(control);
  }
}
