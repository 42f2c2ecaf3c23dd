// Start-up wiring of the record lists and the event queues (record_list_setup.h).
#include "objects/record_list_setup.h"

#include "core/memory.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "objects/list_refresh.h"
#include "objects/lookup_completion.h"
#include "objects/record_list_cases.h"
#include "objects/record_list_documents.h"
#include "objects/record_list_forms.h"
#include "objects/record_list_payroll.h"
#include "objects/record_list_selections.h"
#include "objects/record_lists.h"
#include "objects/report_selection_tests.h"
#include "windows/deferred_messages.h"
#include "windows/event_queues.h"
#include "windows/grid_cells.h"

void InstallRecordListServices() {
  InstallRecordListCases();
  InstallDocumentListCases();
  InstallSelectionListCases();
  InstallPayrollListCases();
  InstallFormsListCases();
  LoadPatternWildcards();
  InstallLookupCompletion();
  SetRecordListPurgeHook(PurgeRecordLists);
  SetListShownTest(IsListShownByOpenWindow);
  SetRecordListCounter(RecordListCount);
  SetRecordListAppender([](std::int16_t list, std::int32_t id) { AppendToRecordList(list, id); });
  AppEventEnvironment env;
  env.isFileLocked = [] { return IsFileLocked() != 0; };
  env.isAlwaysRefreshedList = IsAlwaysRefreshedList;
  env.preferenceValue = GetPreferenceValue;
  env.processMultiUserEvents = ProcessMultiUserEvents;
  env.refreshDependentWindows = RefreshDependentWindows;
  SetAppEventEnvironment(env);
  InstallMessageDeferral(IsFileLocked);
}
