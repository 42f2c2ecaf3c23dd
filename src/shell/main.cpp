// Program entry. Opens the toolbox (memory blocks, the resource files, the
// international settings and the collation table), names the program and its
// resource version, and closes the toolbox again in reverse order.
#include <cstdio>

#include "core/collation.h"
#include "core/intl_settings.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "sys/codepage.h"

namespace {

constexpr int kVersionList = 302;

void OpenToolbox() {
  CreatePointerBlockList();
  MakeMemoryReserve();
  OpenApplicationResourceFiles();
  GetIntlSettings();
  BuildCollationTable();
}

void CloseToolbox() {
  DisposeCollationTable();
  DestroyIntlSettings();
  CloseResourceFiles();
  ReleaseMemoryReserve();
  ReleasePointerBlocks();
}

}  // namespace

int main(int, char**) {
  OpenToolbox();
  std::printf("%s\n", sys::Utf8FromAnsi(GetIndString(kVersionList, 1)).c_str());
  CloseToolbox();
  return 0;
}
