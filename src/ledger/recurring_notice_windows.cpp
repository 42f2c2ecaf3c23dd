// The reminders window (kind 216) and the window of transactions recorded
// automatically (kind 217) (see recurring_windows.h).
#include <algorithm>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/intl_settings.h"
#include "core/number_format.h"
#include "data/company_file_state.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/recurring_recording.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/record_fields.h"
#include "objects/record_lists.h"
#include "windows/posted_commands.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kRecordFailedItem = 4;

// Writes the current reminder days on the template's record (its line 0,
// the one reminders read).
void SetReminderDays(std::int32_t id, std::int32_t days) {
  RecurringSchedule s;
  if (!LoadRecurringSchedule(id, &s) || BeginUpdate() == 0) return;
  std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
  if (r != nullptr) {
    PutField<std::int16_t>(r, rtpl::kDaysCurrent, static_cast<std::int16_t>(std::max(days, 0)));
    MarkRecordChanged(rtpl::kFieldDaysCurrent, id);
    ReleaseRecord(kRecurringTemplateType, id);
  }
  EndUpdate();
}

DayNumber NextDateOf(std::int32_t id) {
  RecurringSchedule s;
  return LoadRecurringSchedule(id, &s) ? s.nextDate : 0;
}

}  // namespace

std::vector<std::string> RecurringRemindersWindow::CellTexts(std::int32_t id) {
  const RecurringRow row = RecurringRowTexts(id);
  if (!row.found) return {};
  return {row.name, row.kind, row.nextDate, row.amount};
}

std::int32_t RecurringRemindersWindow::OpenSelected() {
  const std::int32_t id = SelectedRecord();
  if (id == 0) return 0;
  PostRegistryCommand(GetRecurringSourceKind(id, kRecurringTemplateType), -id);
  return 1;
}

std::int32_t RecurringRemindersWindow::RefreshList(std::int32_t flag) {
  const std::int32_t r = RecurringRowsWindow::RefreshList(flag);
  UpdateButtons();
  return r;
}

std::int32_t RecurringRemindersWindow::ClickRow(std::int32_t cellId, std::int32_t extend) {
  const std::int32_t r = RecurringRowsWindow::ClickRow(cellId, extend);
  UpdateButtons();
  return r;
}

bool RecurringRemindersWindow::SelectRecord(std::int32_t id) {
  const bool selected = RecurringRowsWindow::SelectRecord(id);
  UpdateButtons();
  return selected;
}

void RecurringRemindersWindow::UpdateButtons() {
  const bool later = SelectedRecord() != 0 && NextDateOf(SelectedRecord()) > TodayDayNumber;
  for (const std::int32_t id : {kReminderTomorrowButton, kReminderOnDateButton}) {
    if (win::HWND button = FindChildWindowById(id, ControllerWindowIndex())) win::EnableWindow(button, later ? 1 : 0);
  }
}

bool RecurringRemindersWindow::RecordNow() {
  const std::int32_t id = SelectedRecord();
  if (id == 0) return false;
  const bool recorded = RecordRecurringTemplateOnce(id, false, TodayDayNumber);
  ProgramFailureFlag = 0;
  if (!recorded) AlertFromStringList(kRecurringReminderTexts, kRecordFailedItem);
  RebuildShownList(true);
  return recorded;
}

bool RecurringRemindersWindow::SkipThisTime() {
  const std::int32_t id = SelectedRecord();
  RecurringSchedule s;
  if (id == 0 || !LoadRecurringSchedule(id, &s) || BeginUpdate() == 0) return false;
  AdvanceRecurringSchedule(id, s.lastUse);
  EndUpdate();
  RebuildShownList(true);
  return true;
}

bool RecurringRemindersWindow::RemindTomorrow() {
  const std::int32_t id = SelectedRecord();
  const DayNumber next = NextDateOf(id);
  if (id == 0 || next <= TodayDayNumber) return false;
  SetReminderDays(id, static_cast<std::int32_t>(next - TodayDayNumber) - 1);
  RebuildShownList(true);
  return true;
}

bool RecurringRemindersWindow::RemindOnTheDate() {
  const std::int32_t id = SelectedRecord();
  if (id == 0 || NextDateOf(id) <= TodayDayNumber) return false;
  SetReminderDays(id, 0);
  RebuildShownList(true);
  return true;
}

std::int32_t RecurringRemindersWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kNoticeCloseButton: PostClose(); return 1;
    case kReminderRecordButton: RecordNow(); return 1;
    case kReminderSkipButton: SkipThisTime(); return 1;
    case kReminderTomorrowButton: RemindTomorrow(); return 1;
    case kReminderOnDateButton: RemindOnTheDate(); return 1;
    default: return RecurringRowsWindow::OnItemHit(control);
  }
}

std::int32_t RecurringRecordedEntry(std::int32_t id) {
  const std::uint8_t* r = UseRecordAtLeast(kRecurringTemplateType, id, rtpl::kSize);
  if (r == nullptr) return 0;
  const std::int32_t entry = GetField<std::int32_t>(r, rtpl::kAutoMark);
  ReleaseRecord(kRecurringTemplateType, id);
  return entry;
}

void AcknowledgeRecordedTemplates(const std::int32_t* ids, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (BeginUpdate() == 0) {
      ProgramFailureFlag = 0;
      return;
    }
    SetRecurringAutoMark(ids[i], 0);
    EndUpdate();
  }
}

std::vector<std::string> RecurringRecordedWindow::CellTexts(std::int32_t id) {
  const RecurringRow row = RecurringRowTexts(id);
  const std::int32_t entry = RecurringRecordedEntry(id);
  const std::uint8_t* j = entry != 0 ? UseRecordAtLeast(kRecordTypeJournal, entry, journal::kSize) : nullptr;
  if (!row.found || j == nullptr) return {};
  const DayNumber date = GetField<DayNumber>(j, journal::kDate);
  ReleaseRecord(kRecordTypeJournal, entry);
  return {row.name, row.kind, std::string(FormatDate(date, 0).c_str()), row.amount};
}

std::int32_t RecurringRecordedWindow::OpenSelected() {
  const std::int32_t entry = SelectedRecord() != 0 ? RecurringRecordedEntry(SelectedRecord()) : 0;
  const std::uint8_t* j = entry != 0 ? UseRecordAtLeast(kRecordTypeJournal, entry, journal::kSize) : nullptr;
  if (j == nullptr) return 0;
  const std::int32_t kind = GetField<std::int16_t>(j, journal::kSourceKind);
  ReleaseRecord(kRecordTypeJournal, entry);
  PostRegistryCommand(kind, entry);
  return 1;
}

std::int32_t RecurringRecordedWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kNoticeCloseButton: PostClose(); return 1;
    case kNoticeOpenButton: OpenSelected(); return 1;
    default: return RecurringRowsWindow::OnItemHit(control);
  }
}

std::int32_t RecurringRecordedWindow::OnClose() {
  const std::vector<std::int32_t> listed(RecordListBlock(kRecurringRecordedRecords),
                                         RecordListBlock(kRecurringRecordedRecords) +
                                             RecordListCount(kRecurringRecordedRecords));
  const std::int32_t closing = RecurringRowsWindow::OnClose();
  if (closing != 0) {
    AcknowledgeRecordedTemplates(listed.data(), static_cast<std::int32_t>(listed.size()));
    FreeRecordList(kRecurringRecordedRecords);
  }
  return closing;
}
