// The recurring transactions list (kind 214) and the registration of the
// recurring windows (see recurring_windows.h).
#include <cstdlib>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/updates.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "ledger/recurring_windows.h"
#include "objects/record_lists.h"
#include "objects/stored_chains.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kDeleteQuestion = 16;
constexpr std::int32_t kUsableKinds[] = {19, 22, 23, 26, 27, 206};

bool IsUsableKind(std::int32_t kind) {
  for (const std::int32_t k : kUsableKinds) {
    if (k == kind) return true;
  }
  return false;
}

// The windows are procedure windows: their open procedures make their
// controller, which then answers the kind's other tables.
template <typename Window, std::int32_t Kind>
void OpenKind(std::int32_t) {
  WindowController** slot = KindControllerSlot(Kind);
  if (*slot == nullptr) *slot = new Window();
  (*slot)->OnOpen();
}

template <typename Window, std::int32_t Kind>
void RegisterListKind() {
  RegisterKindProc(16, Kind, OpenKind<Window, Kind>);
  RegisterKindProc(1, Kind, OpenKind<Window, Kind>);
}

}  // namespace

std::vector<std::string> RecurringListWindow::CellTexts(std::int32_t id) {
  const RecurringRow row = RecurringRowTexts(id);
  if (!row.found) return {};
  return {row.name, row.kind, row.frequency, row.lastUse, row.nextDate, row.amount};
}

bool RecurringListWindow::UseSelected() {
  const std::int32_t id = SelectedRecord();
  if (id == 0) return false;
  const std::int32_t kind = GetRecurringSourceKind(id, kRecurringTemplateType);
  if (!IsUsableKind(kind)) return false;
  SetRecurringUseFlag(kind, true);
  PostRegistryCommand(kind, -std::abs(id));
  return true;
}

std::int32_t RecurringListWindow::OpenSelected() {
  const std::int32_t id = SelectedRecord();
  if (id == 0) return 0;
  PostRegistryCommand(GetRecurringSourceKind(id, kRecurringTemplateType), -std::abs(id));
  return 1;
}

bool RecurringListWindow::DeleteSelected() {
  const std::int32_t id = SelectedRecord();
  if (id == 0 || !AskQuestionFromList(kRecurringListTexts, kDeleteQuestion, 2, 1)) return false;
  if (BeginUpdate() == 0) return false;
  DeleteRecordChain8(id);
  EndUpdate();
  RebuildShownList(true);
  return true;
}

std::int32_t RecurringListWindow::OnItemHit(win::HWND control) {
  switch (GetControlId(control)) {
    case kRecurringCloseButton: PostClose(); return 1;
    case kRecurringUseButton: UseSelected(); return 1;
    case kRecurringEditButton: OpenSelected(); return 1;
    case kRecurringDeleteButton: DeleteSelected(); return 1;
    default: return RecurringRowsWindow::OnItemHit(control);
  }
}

void RegisterRecurringWindowProcedures() {
  RegisterListKind<RecurringListWindow, kRecurringListKind>();
  RegisterListKind<RecurringRemindersWindow, kRecurringRemindersKind>();
  RegisterListKind<RecurringRecordedWindow, kRecurringRecordedKind>();
}
