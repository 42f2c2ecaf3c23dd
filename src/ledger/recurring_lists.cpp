// The record list cases of the recurring templates: list 288 of templates
// recorded automatically and list 289 of due reminders, both of the
// signed-on user.
#include "ledger/recurring_recording.h"
#include "objects/record_list_build.h"

void InstallRecurringLists() {
  SetRecordListCase(288, BuildRecurringRecordedList);
  SetRecordListCase(289, BuildRecurringRemindersList);
}
