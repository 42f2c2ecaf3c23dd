// The resources kept inside the program file: the string table, the
// file-dialog filters (RCDATA), the bitmaps "PICT%d", the program's cursors,
// the accelerator tables, the frame menu, the dialog templates and the
// icons. They are compiled from resources/ by the resource compiler into a
// table that the program links; the table registers itself at start-up, so
// this layer knows nothing of where it comes from.
//
// A resource is found by its type and either a number or a name. Blobs are
// handed out as stored; decoding a filter, bitmap, accelerator table or menu
// is the work of the code that uses it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/wintypes.h"

namespace win {

// Types of program-file resources.
constexpr const char* RT_STRING = "STRING";
constexpr const char* RT_RCDATA = "RCDATA";
constexpr const char* RT_BITMAP = "BITMAP";
constexpr const char* RT_ACCELERATOR = "ACCELERATOR";
constexpr const char* RT_MENU = "MENU";
constexpr const char* RT_DIALOG = "DIALOG";  // a DLGTEMPLATE, as dialogs.h lays it out
// A cursor: hot spot x and y, width and height (16-bit little-endian each),
// then width x height pixels, top row first, blue-green-red-alpha.
constexpr const char* RT_CURSOR = "CURSOR";
// An icon: width and height (16-bit little-endian each), then width x height
// pixels, top row first, blue-green-red-alpha.
constexpr const char* RT_ICON = "ICON";

// One resource of the program file. A named resource has id -1; a numbered
// one has a null name. A string's data is its text without a terminator
// (a zero byte follows the data all the same).
struct ProgramResource {
  const char* type;
  std::int32_t id;
  const char* name;
  const std::uint8_t* data;
  std::uint32_t size;
};

// Makes the table the program's resources; a later call replaces it.
void RegisterProgramResources(const ProgramResource* table, std::size_t count);

// The resource of the type with the number, or with the name; null when the
// program file has none.
const ProgramResource* FindProgramResource(const char* type, std::int32_t id);
const ProgramResource* FindProgramResourceByName(const char* type, const char* name);

// Copies string resource id into the buffer, at most size - 1 characters and
// a terminating zero, and answers the number of characters copied; 0 (and an
// empty buffer) when there is no such string. The instance is ignored.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

}  // namespace win
