// Fuzz target of the resource reader: the input is a resource file. Opening
// it must either refuse it or give a map through which every lookup, load,
// conversion and string-list read stays inside the file; the converter is
// also run over the raw input as every type.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/resource_files.h"
#include "fuzz_scratch.h"
#include "core/string_lists.h"

namespace {

constexpr const char* kTypes[] = {"STR#", "Cst#", "WIND", "CNTL", "WinI", "Labl", "LabS", "LblT", "Mlbl",
                                  "MlbS", "Disp", "DisS", "DspT", "Mdsp", "MdsS", "Scrl", "WFlg", "Wlst",
                                  "Flst", "Ints", "IntU", "PInd", "Lngs", "LngU", "Fset", "Rect", "RInd",
                                  "CAct", "Menu", "Cust", "Rfmt", "Rfm2", "ALRT", "DITL", "DLOG"};
constexpr std::int32_t kIds[] = {-1, 0, 1, 5, 128, 129, 130, 201, 302, 303, 304, 305, 308, 999, 1000, 20077};

ResType TypeOf(const char* code) {
  return ReadBigEndian(code, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzzscratch::File("input.rsrc");
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  if (OpenResFile(path.c_str()) != sys::INVALID_HANDLE_VALUE) {
    for (const char* type : kTypes) {
      for (std::int32_t id : kIds) {
        void* block = GetResource(TypeOf(type), id);
        void* again = GetResource(TypeOf(type), id);
        ReleaseResource(block);
        ReleaseResource(again);
      }
    }
    for (std::int32_t id : kIds) {
      for (std::int32_t item = 0; item < 4; ++item) GetIndString(id, item);
    }
    CloseResourceFiles();
  }
  for (const char* type : kTypes) {
    std::vector<std::uint8_t> copy(data, data + size);
    SwapResourceBytes(TypeOf(type), copy.data(), copy.size());
  }
  return 0;
}
