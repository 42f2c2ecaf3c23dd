// Fuzz target: every layout file the form file reader takes, opened in the
// designer's editing state, edited by a sequence the first byte seeds
// (clicks, Shift-clicks, Select All, arrows, moves, resizes, line ends,
// delete, copy, paste, front, back, undo), saved and read back: the
// selection count stays the selected bits' count, and the saved layout
// reads back equal but for its pictures' numbers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "forms/designer/designer_commands.h"
#include "forms/designer/designer_editing.h"
#include "forms/designer/designer_undo.h"
#include "forms/form_file.h"

namespace {

// One edit picked by the step's number.
void Edit(DesignerState* state, std::uint32_t pick) {
  const std::vector<FormElement>& elements = state->layout->elements;
  const auto position = static_cast<std::int32_t>(elements.empty() ? 0 : (pick >> 8) % elements.size());
  const AppRect rect = elements.empty() ? AppRect{0, 0, 0, 0} : elements[static_cast<std::size_t>(position)].rect;
  const auto amount = static_cast<std::int32_t>((pick >> 16) % 4001) - 2000;
  switch (pick % 13) {
    case 0: ClickCanvas(state, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, false, false); break;
    case 1: ClickCanvas(state, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, true, false); break;
    case 2: SelectAllElements(state); break;
    case 3: ArrowKeyMove(state, kDesignerKeyDown); break;
    case 4: MoveSelectionWithUndo(state, amount / 10, -amount / 20); break;
    case 5: if (!elements.empty()) ApplyResize(state, position, static_cast<std::int32_t>(pick % 8) + 1, amount, -amount, 0); break;
    case 6: if (!elements.empty()) ApplyLineEnd(state, position, (pick & 0x100) != 0, amount, amount * 3); break;
    case 7: DeleteSelection(state); break;
    case 8: CopySelection(state); break;
    case 9: PasteClipboard(state); break;
    case 10: BringSelectionToFront(state); break;
    case 11: SendSelectionToBack(state); break;
    default: DesignerUndo(state); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t seed = data[0];
  ++data;
  --size;
  FormFileHeader header;
  if (!ParseFormFileHeader(data, size, &header)) return 0;
  const std::int32_t formType = FileCodeToFormType(header.formCode);
  if (CheckFormFileHeader(&header, formType, true) != 0) return 0;
  FormLayout layout;
  if (!DecodeFormFile(data, size, header, &layout)) return 0;
  MakeMemoryReserve();
  DesignerClipboard().clear();
  DesignerState state;
  state.fieldList = layout.elements;
  state.layout = layout;
  state.savedLayout = layout;
  state.selectionCount = CountSelectedElements(layout);
  std::uint32_t pick = seed * 2654435761u + 1;
  for (int step = 0; step < 16; ++step) {
    pick = pick * 1103515245u + 12345u;
    Edit(&state, pick);
    if (state.selectionCount != CountSelectedElements(*state.layout)) __builtin_trap();
  }
  FormLayout saved = *state.layout;
  const std::vector<std::uint8_t> bytes = EncodeFormFile(formType, &saved, header.formName);
  DesignerClipboard().clear();
  if (bytes.empty()) return 0;
  FormFileHeader again;
  FormLayout read;
  if (!ParseFormFileHeader(bytes.data(), bytes.size(), &again) || CheckFormFileHeader(&again, formType, true) != 0 ||
      !DecodeFormFile(bytes.data(), bytes.size(), again, &read) || read.elements.size() != saved.elements.size()) {
    __builtin_trap();
  }
  // The file numbers its pictures afresh.
  for (std::size_t i = 0; i < read.elements.size(); ++i) {
    if (FormElementKind(read.elements[i]) == kFormElementPicture) read.elements[i].item = saved.elements[i].item;
  }
  if (!(read == saved)) __builtin_trap();
  return 0;
}
