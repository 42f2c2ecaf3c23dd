// Fuzz target of what reaches the program from outside programs and
// servers; the first byte picks the reader and the rest is its input:
//   0 an add-on menu file, parsed and built into a menu;
//   1 the upgrader's hand-back value and its default (split at the first
//     line end), which names a converted file or nothing;
//   2 an FTP name listing, whose names must all be safe;
//   3 an image file (BMP, PNG or JPEG) read into a packed DIB.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/alerts.h"
#include "fuzz_scratch.h"
#include "core/resource_files.h"
#include "services/addon_menus.h"
#include "services/file_upgrader.h"
#include "services/ftp_session.h"
#include "services/image_holder.h"
#include "services/packed_dib.h"
#include "win/menus.h"

namespace {

std::string gPath;

std::int16_t AnswerFirst(std::int16_t) { return 1; }

void WriteInput(const std::string& bytes) {
  std::FILE* file = std::fopen(gPath.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

void ParseAddOnFile(const std::string& bytes) {
  WriteInput(bytes);
  win::HMENU bar = win::CreateMenu();
  {
    AddOnMenuSet set;
    set.Configure(kAddOnMenuNumber, "Add-Ons", 'A', bar);
    if (set.XmlFile_Parse(gPath)) set.Build();
  }
  win::DestroyMenu(bar);
}

void ReadHandBack(const std::string& bytes) {
  const std::size_t end = bytes.find('\n');
  const std::string value = bytes.substr(0, end);
  const std::string fallback = end == std::string::npos ? "" : bytes.substr(end + 1);
  const std::string path = UpgraderHandBackPath(value, fallback);
  if (value.empty() && !path.empty()) std::abort();
}

void ReadListing(const std::string& bytes) {
  for (const std::string& name : FtpListingNames(bytes, "*")) {
    if (!IsSafeRemoteName(name) || name.find('\n') != std::string::npos) std::abort();
  }
}

// A decoded image's rows must lie inside the block it was decoded into.
void ReadImage(const std::string& bytes) {
  WriteInput(bytes);
  ImageHolder holder;
  if (!ImageHolder_Load(&holder, gPath.c_str())) return;
  PackedDibLayout layout;
  if (!PackedDibLayoutOf(holder.dib.data(), holder.dib.size(), &layout) ||
      layout.bitsOffset + layout.bitsSize > holder.dib.size()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("ZORV_HEADLESS", "1", 1);
  gPath = fuzzscratch::File("input");
  SetAlertResponder(AnswerFirst);
  // The add-on files' element and attribute names are resource texts.
  OpenApplicationResourceFiles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: ParseAddOnFile(bytes); break;
    case 1: ReadHandBack(bytes); break;
    case 2: ReadListing(bytes); break;
    default: ReadImage(bytes); break;
  }
  return 0;
}
