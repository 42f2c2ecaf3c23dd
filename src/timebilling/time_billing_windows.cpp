// The time-billing windows' shared pieces; see time_billing_windows.h.
#include "timebilling/time_billing_windows.h"

#include <cstdio>

#include "core/field_text.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "ledger/job_object.h"
#include "objects/record_fields.h"
#include "timebilling/activity_record.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

std::string ActivityRecordText(std::int32_t activityId, int offset) {
  if (activityId == 0) return {};
  const std::uint8_t* a = UseRecordAtLeast(kRecordTypeItem, activityId, activity::kSize);
  if (a == nullptr) return {};
  std::string text(reinterpret_cast<const char*>(a + offset));
  ReleaseRecord(kRecordTypeItem, activityId);
  return text;
}

std::string FixedDecimals(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

bool IsDetailJob(std::int32_t jobId) {
  if (GetKey(kRecordTypeJob, jobId) == 0) return false;
  JobObject job;
  JobObject_Load(job, jobId);
  return !JobObject_IsHeader(job);
}

void DrawShownFieldTexts(WindowController& window, bool (*rightAligned)(std::int32_t fieldId)) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    const gdi::RECT inset{field.rect.left + 3, field.rect.top + 1, field.rect.right - 3, field.rect.bottom - 1};
    DrawTextJustified(window.FieldText(field.id), rightAligned(field.id) ? 2 : 0, &inset);
  }
}

namespace {

void OpenThrough(std::int32_t kind, WindowController* (*make)(), std::int32_t (*open)(WindowController&, std::int32_t),
                 std::int32_t parameter) {
  WindowController** slot = KindControllerSlot(kind);
  if (*slot == nullptr) *slot = make();
  if (open(**slot, parameter) == 0 && FindWindowNumberOfKind(kind) == -1) DestroyKindControllers(kind);
}

}  // namespace

void OpenTimeBillingWindow(std::int32_t kind, WindowController* (*make)(), std::int32_t parameter) {
  OpenThrough(kind, make, [](WindowController& w, std::int32_t p) { return w.OnOpenWithRecord(p, 1); }, parameter);
}

void OpenTimeBillingWindowFresh(std::int32_t kind, WindowController* (*make)()) {
  OpenThrough(kind, make, [](WindowController& w, std::int32_t) { return w.OnOpen(); }, 0);
}
