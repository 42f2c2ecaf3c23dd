// A drill-down link's transfer into the opened window (preview_link_transfers.h).
#include "reports/preview/preview_link_transfers.h"

#include "objects/field_dictionary.h"
#include "windows/field_editing.h"
#include "windows/field_state.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

constexpr std::int32_t kTransferTextFirst = 1;
constexpr std::int32_t kTransferTextSecond = 3;
constexpr std::int32_t kTransferToWindowFirst = 2;
constexpr std::int32_t kTransferToWindowSecond = 4;
constexpr std::int32_t kLastTransferKind = 4;

std::int32_t LowField(std::int32_t word) { return word & 0xFFFF; }

bool WindowHasField(std::int32_t fieldId) {
  return fieldId != 0 && CurrentSlot() != nullptr && FindFieldIndexById(fieldId, CurrentWindow) >= 0;
}

// Hands the buffer to the target field: a computed field takes the value
// (the fields that store what they are given); a stored field keeps its
// record's value.
void StoreThroughField(std::int32_t recordId, std::int32_t fieldId, std::uint8_t* buffer) {
  if (ComputedFieldCallback callback = ComputedFieldCallbackOf(fieldId))
    callback(recordId, reinterpret_cast<char*>(buffer));
}

}  // namespace

void ApplyLinkTransfer(const std::int32_t words[4], std::int32_t recordId) {
  const std::int32_t kind = words[0];
  if (kind < 0 || kind > kLastTransferKind) return;
  const std::int32_t windowField = LowField(words[1]);
  const bool shown = WindowHasField(windowField);
  if ((kind == kTransferTextFirst || kind == kTransferTextSecond) && shown) SwitchEditField(windowField);
  std::uint8_t buffer[kReportValueSize] = {};
  GetReportFieldValue(recordId, LowField(words[2]), buffer);
  const bool toWindow = kind == kTransferToWindowFirst || kind == kTransferToWindowSecond;
  StoreThroughField(toWindow ? windowField : recordId, LowField(words[3]), buffer);
  if (shown) InvalidateFieldById(windowField, 0);
}
