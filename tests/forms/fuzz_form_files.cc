// Fuzz target: custom form files and the forms' resources of arbitrary
// bytes through their readers. The first byte picks, by its remainder by
// three, a form file, a 'Cust' block or a counted 'Ints' or 'IntU' list. A
// form file that reads must write again and read back equal; a standard
// layout and a list keep to the count their block holds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "forms/form_file.h"
#include "forms/form_geometry.h"
#include "forms/standard_layouts.h"

namespace {

void FormFile(const std::uint8_t* data, std::size_t size) {
  FormFileHeader header;
  if (!ParseFormFileHeader(data, size, &header)) return;
  const std::int32_t formType = FileCodeToFormType(header.formCode);
  if (CheckFormFileHeader(&header, formType, true) != 0) return;
  FormLayout layout;
  if (!DecodeFormFile(data, size, header, &layout)) return;
  if (layout.elements.size() > size / kFormFileFirstRecordSize) __builtin_trap();
  const std::vector<std::uint8_t> bytes = EncodeFormFile(formType, &layout, header.formName);
  if (bytes.empty()) return;
  FormFileHeader again;
  FormLayout read;
  if (!ParseFormFileHeader(bytes.data(), bytes.size(), &again) || CheckFormFileHeader(&again, formType, true) != 0 ||
      !DecodeFormFile(bytes.data(), bytes.size(), again, &read) || !(read == layout))
    __builtin_trap();
}

void StandardLayout(const std::uint8_t* data, std::size_t size) {
  FormLayout layout;
  std::int32_t badKinds = 0;
  if (!ParseStandardLayout(data, size, 0, 10, &layout, &badKinds)) return;
  if (layout.elements.size() + static_cast<std::size_t>(badKinds) > size / kStandardLayoutEntrySize) __builtin_trap();
}

void CountedList(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::int16_t> values = ParseCountedInt16List(data, size);
  if (values.size() > size / 2) __builtin_trap();
  const std::vector<PaperSize> papers = BuildPaperSizeTable(values, values);
  for (std::size_t i = 0; i < papers.size() + 2; ++i) IsPaperIndexValid(papers, static_cast<std::int32_t>(i) - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  if (data[0] % 3 == 0)
    FormFile(data + 1, size - 1);
  else if (data[0] % 3 == 1)
    StandardLayout(data + 1, size - 1);
  else
    CountedList(data + 1, size - 1);
  return 0;
}
