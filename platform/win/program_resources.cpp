/*
 * Finds resources by scanning one registered table from its start, so the first match wins. The
 * table is kept by pointer, not copied, and the finders answer pointers into it, so it must
 * outlive their use. Before registration the count is zero and lookups find nothing.
 */
#include "win/program_resources.h"

#include <cstring>

namespace win {

namespace {

const ProgramResource* gTable = nullptr;
std::size_t gCount = 0;

}  // namespace

void RegisterProgramResources(const ProgramResource* table, std::size_t count) {
  gTable = table;
  gCount = count;
}

const ProgramResource* FindProgramResource(const char* type, std::int32_t id) {
  for (std::size_t i = 0; i < gCount; ++i) {
    const ProgramResource& r = gTable[i];
    if (r.name == nullptr && r.id == id && std::strcmp(r.type, type) == 0) return &r;
  }
  return nullptr;
}

const ProgramResource* FindProgramResourceByName(const char* type, const char* name) {
  for (std::size_t i = 0; i < gCount; ++i) {
    const ProgramResource& r = gTable[i];
    if (r.name != nullptr && std::strcmp(r.name, name) == 0 && std::strcmp(r.type, type) == 0) return &r;
  }
  return nullptr;
}

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  const ProgramResource* r = FindProgramResource(RT_STRING, static_cast<std::int32_t>(id));
  std::size_t length = r ? r->size : 0;
  // One byte is kept for the zero: with size 4, "Cancel" is cut to "Can" and the answer is 3.
  if (length > static_cast<std::size_t>(size - 1)) length = static_cast<std::size_t>(size - 1);
  if (length > 0) std::memcpy(buffer, r->data, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

}  // namespace win
