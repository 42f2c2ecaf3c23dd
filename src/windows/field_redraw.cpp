// Redrawing the fields that show one field of one record (field_redraw.h).
#include "windows/field_redraw.h"

#include "win/painting.h"
#include "windows/field_link_index.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kFieldsPerRecordType = 525;

void VisitKey(std::int32_t key, std::int32_t recordId) {
  std::int32_t position = 0;
  std::int32_t count = 0;
  if (FieldLinkFind(key, &position) != 0) {
    const LinkPair* pairs = LinkEntryPairs(kWindowLinks, position, &count);
    RedrawLinkedFields(pairs, count, recordId);
  }
  if (UpdateLinkFind(key, &position) != 0) {
    const LinkPair* pairs = LinkEntryPairs(kUpdateLinks, position, &count);
    PostLinkedUpdates(pairs, count, recordId);
  }
}

// Whether neither part of the link index holds an entry (an entry always
// has pairs), so no field of any record is shown or linked.
bool NoLinks() {
  std::int32_t count = 0;
  return LinkEntryPairs(kWindowLinks, 0, &count) == nullptr && LinkEntryPairs(kUpdateLinks, 0, &count) == nullptr;
}

// Refresh All: every open window is invalidated whole and each of its
// fields marked changed, so that all of them draw their values again.
void RedrawAllWindows() {
  for (std::int32_t n = 0; n < WindowCount; ++n) {
    AppWindowSlot& slot = AppWindows[n];
    CurrentWindow = n;
    SelectWindowPort(n);
    win::RECT client{};
    win::GetClientRect(slot.hwnd, &client);
    win::InvalidateRect(slot.hwnd, &client, 0);
    for (std::int32_t i = 0; i < slot.fieldCount; ++i) slot.fields[i].flags |= kFieldChanged;
    slot.fieldsChanged = 1;
  }
}

}  // namespace

void RedrawFieldOfRecord(std::int32_t fieldId, std::int32_t recordId) {
  if (WindowCount == 0) return;
  std::int32_t saved = CurrentWindow;
  if (fieldId == kAllFieldsOfAllRecords) {
    RedrawAllWindows();
  } else if (fieldId % kFieldsPerRecordType == 0) {
    // A whole record visits all its 525 keys; none can match an empty index.
    if (!NoLinks()) {
      for (std::int32_t key = fieldId; key < fieldId + kFieldsPerRecordType; ++key) VisitKey(key, recordId);
    }
  } else {
    VisitKey(fieldId, recordId);
    VisitKey(fieldId - fieldId % kFieldsPerRecordType, recordId);
  }
  CurrentWindow = saved;
  SelectWindowPort(saved);
}
