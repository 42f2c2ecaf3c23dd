// The inventory set-up prompt (see inventory_setup_prompt.h).
#include "shell/inventory_setup_prompt.h"

#include <cstdio>

#include "core/failure.h"
#include "core/field_text.h"
#include "core/port_text_style.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "shell/help.h"
#include "shell/menu_commands.h"
#include "win/controls.h"
#include "windows/class_factory.h"
#include "windows/grid_cells.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

// Runs the inventory set-up prompt, whose six rows are tied together by arithmetic on field ids.
// Captions, links and help buttons are all brought back to a row's caption id, from which RowTopic
// gets the help topic. The menu commands leave the command that was asked for in StartSelections
// before they queue this window, and Continue runs it through RunPendingInventoryCommand.
constexpr std::int16_t kPromptTexts = 16750;
constexpr std::int32_t kFirstCaption = 102;
constexpr std::int32_t kLastCaption = 112;
constexpr std::int32_t kFirstBullet = 114;
constexpr std::int32_t kLastBullet = 119;
constexpr std::int16_t kLinkText = 16;
constexpr std::int16_t kLastLinkText = 17;
constexpr std::uint32_t kCloseWithoutSaving = 0x20;
// The help topic item of each row, in row order.
constexpr std::int16_t kRowTopics[] = {18, 19, 22, 21, 20, 23};

// Captions have the even ids 102 to 112 and links the odd ids 103 to 113, so a row is a pair such
// as 106 and 107. RowOf gives 2 for both, as the division drops the remainder.
bool IsCaption(std::int32_t id) { return id >= kFirstCaption && id <= kLastCaption && id % 2 == 0; }
bool IsLink(std::int32_t id) { return id > kFirstCaption && id <= kLastCaption + 1 && id % 2 == 1; }
std::int32_t RowOf(std::int32_t id) { return (id - kFirstCaption) / 2; }

}  // namespace

InventorySetupPrompt::InventorySetupPrompt() : WindowController(kInventorySetupPromptKind, 102, 119) {}

std::int32_t InventorySetupPrompt::OnOpen() {
  const std::int32_t result = WindowController::OnOpen();
  SetItemCheck(kSetupPromptDontShowBox, GetPreferenceFlag(kPrefNoInventoryPrompt) != 0 ? 1 : 0);
  return result;
}

sys::CString InventorySetupPrompt::RowTopic(std::int32_t captionField) {
  const std::int32_t row = RowOf(captionField);
  return row >= 0 && row < 6 ? GetIndString(kPromptTexts, kRowTopics[row]) : sys::CString();
}

// Captions are the steps (list items 1 to 6), links the row's link text,
// bullets the step's number.
sys::CString InventorySetupPrompt::ShownText(std::int32_t fieldId) const {
  if (IsCaption(fieldId)) return GetIndString(kPromptTexts, static_cast<std::int16_t>(1 + RowOf(fieldId)));
  // The last row's link, field 113, has a text of its own; the five before it share one.
  if (IsLink(fieldId)) return GetIndString(kPromptTexts, fieldId == kLastCaption + 1 ? kLastLinkText : kLinkText);
  if (fieldId >= kFirstBullet && fieldId <= kLastBullet) {
    char number[16];
    std::snprintf(number, sizeof number, "%d.", fieldId - kFirstBullet + 1);
    return number;
  }
  return {};
}

std::int32_t InventorySetupPrompt::OnPaintExtra(std::int32_t queryOnly) {
  // A query is answered with 1 and draws nothing.
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    gdi::RECT rect = field.rect;
    const bool link = IsLink(field.id);
    if (link) TextFace(4);
    DrawTextJustified(ShownText(field.id).c_str(), 0, &rect);
    // The face goes back to 0 at once, or the fields after a link would be drawn in the link's
    // face.
    if (link) TextFace(0);
  }
  return 1;
}

std::int32_t InventorySetupPrompt::OnFieldHit(std::int32_t fieldIndex) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr || fieldIndex < 0 || fieldIndex >= slot->fieldCount) return 0;
  const std::int32_t id = slot->fields[fieldIndex].id;
  if (IsCaption(id) || IsLink(id)) {
    // A link stands one id above its caption: 107 becomes 106, row 2, topic item 22.
    OpenHelpTopic(RowTopic(IsCaption(id) ? id : id - 1).c_str());
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

std::int32_t InventorySetupPrompt::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  if (id >= kSetupPromptFirstHelpButton && id < kSetupPromptFirstHelpButton + 6) {
    // Buttons count by one and captions by two: button 93 gives caption 108, row 3, topic item 21.
    OpenHelpTopic(RowTopic(kFirstCaption + 2 * (id - kSetupPromptFirstHelpButton)).c_str());
    return 1;
  }
  if (id == kSetupPromptDontShowBox) {
    // The new state is the opposite of the stored preference, not of what the box shows.
    const std::int32_t off = GetPreferenceFlag(kPrefNoInventoryPrompt) != 0 ? 0 : 1;
    if (BeginUpdate()) {
      SetPreferenceFlag(kPrefNoInventoryPrompt, off);
      EndUpdate();
    }
    SetItemCheck(kSetupPromptDontShowBox, off);
    return 1;
  }
  if (id == kSetupPromptContinueButton) {
    // The close is only posted, so this object is still there for the lines below. The flag must
    // be on the window's slot before the close is handled, and the index is -1 when the controller
    // has no window.
    PostClose();
    if (const std::int32_t own = ControllerWindowIndex(); own != -1) AppWindows[own].windowFlags |= kCloseWithoutSaving;
    RunPendingInventoryCommand();
    return 1;
  }
  return WindowController::OnItemHit(control);
}

void RegisterInventorySetupPromptClass() {
  RegisterControllerClass(kInventorySetupPromptKind,
                          [](std::int32_t) -> WindowController* { return new InventorySetupPrompt(); });
}
