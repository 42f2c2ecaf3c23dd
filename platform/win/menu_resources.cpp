// Menus and accelerator tables built from the program file's resources.
// Every count and offset of a blob is checked against its size.
#include <cstring>
#include <vector>

#include "win/accelerators.h"
#include "win/menus.h"
#include "win/program_resources.h"

namespace win {
namespace {

// Turns menu and accelerator resources into live menus and accelerator tables. Both loaders look
// the resource up by type and name, then walk its bytes with a Reader whose position only moves
// forward. Menu items are appended as they are read, with one recursive call for each pop-up. A
// blob that ends early yields null, and the menus built up to then are destroyed.
constexpr WORD kTemplatePopup = 0x10;
constexpr WORD kTemplateEnd = 0x80;
constexpr WORD kTemplateSeparator = 0x800;
constexpr int kMaxMenuDepth = 8;

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;

  bool Word(WORD* value) {
    // Callers start with pos no greater than size and each read keeps it so, which stops this
    // subtraction from wrapping. The low byte comes first: 0x34 0x12 reads as 0x1234.
    if (size - pos < 2) return false;
    *value = static_cast<WORD>(data[pos] | (data[pos + 1] << 8));
    pos += 2;
    return true;
  }
  bool Text(const char** text) {
    // The terminator must lie within the remaining bytes. The text handed out points into the blob
    // and is not a copy.
    const void* zero = std::memchr(data + pos, 0, size - pos);
    if (zero == nullptr) return false;
    *text = reinterpret_cast<const char*>(data + pos);
    pos = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - data) + 1;
    return true;
  }
};

// Appends the items of one level to the menu; false when the blob is short.
bool ReadMenuLevel(Reader* reader, HMENU menu, int depth) {
  // The bar is depth 0, so depths 0 to 8 are read; the limit bounds the recursion on nested data.
  if (depth > kMaxMenuDepth) return false;
  for (;;) {
    WORD flags = 0, command = 0;
    const char* text = nullptr;
    if (!reader->Word(&flags)) return false;
    // A pop-up entry carries no command word; its text follows the flags directly.
    if ((flags & kTemplatePopup) == 0 && !reader->Word(&command)) return false;
    if (!reader->Text(&text)) return false;
    if (flags & kTemplatePopup) {
      HMENU popup = CreatePopupMenu();
      // The pop-up is not attached to its parent yet, so destroying the parent would not reach it;
      // it has to be destroyed here.
      if (!ReadMenuLevel(reader, popup, depth + 1)) {
        DestroyMenu(popup);
        return false;
      }
      AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text);
    } else if (flags & kTemplateSeparator) {
      AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenu(menu, MF_STRING | (flags & (MF_GRAYED | MF_CHECKED)), command, text);
    }
    // These are this item's own flags, so a pop-up that is last in its level ends that level only
    // after its nested items are read.
    if (flags & kTemplateEnd) return true;
  }
}

}  // namespace

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
  const ProgramResource* resource = FindProgramResourceByName(RT_MENU, name);
  if (resource == nullptr || resource->size < 4) return nullptr;
  // Items start after the first four bytes; the size check above keeps this start within the blob.
  Reader reader{resource->data, resource->size, 4};
  HMENU bar = CreateMenu();
  if (!ReadMenuLevel(&reader, bar, 0)) {
    DestroyMenu(bar);
    return nullptr;
  }
  return bar;
}

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
  const ProgramResource* resource = FindProgramResourceByName(RT_ACCELERATOR, name);
  if (resource == nullptr) return nullptr;
  std::vector<ACCEL> entries;
  Reader reader{resource->data, resource->size, 0};
  for (;;) {
    WORD flags = 0, key = 0, command = 0, padding = 0;
    // Each entry takes eight bytes, and the padding word must be present even in the last one.
    if (!reader.Word(&flags) || !reader.Word(&key) || !reader.Word(&command) || !reader.Word(&padding)) {
      return nullptr;
    }
    // The end mark belongs to the resource, not to the table built from it.
    entries.push_back(ACCEL{static_cast<BYTE>(flags & ~kAccelEndMark), key, command});
    if (flags & kAccelEndMark) break;
  }
  return CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
}

}  // namespace win
