// Fuzz target: custom form files and the forms' resources of arbitrary
// bytes through their readers. The first byte picks, by its remainder by
// four, a form file, a 'Cust' block, a counted 'Ints' or 'IntU' list, or a
// chain of stored layout records (the next byte's bits leave out records
// 0 to 7, the rest is cut into records). A form file that reads must write
// again and read back equal; a standard layout, a list and a chain keep to
// the counts their bytes hold.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "forms/form_file.h"
#include "forms/form_geometry.h"
#include "forms/pending_layouts.h"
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

void Chain(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return;
  const std::uint8_t missing = data[0];
  std::vector<std::vector<std::uint8_t>> chunks;
  for (std::size_t at = 1; at < size; at += kPendingChunkSize) {
    std::vector<std::uint8_t> chunk(data + at, data + std::min(size, at + kPendingChunkSize));
    chunk.resize(kPendingChunkSize, 0);
    chunks.push_back(std::move(chunk));
  }
  FormLayout layout;
  std::vector<std::int32_t> texts;
  const PendingRead read = ReadPendingLayout(
      [&](std::int16_t sequence) -> const std::uint8_t* {
        if (sequence < 0 || static_cast<std::size_t>(sequence) >= chunks.size()) return nullptr;
        if (sequence < 8 && (missing >> sequence & 1)) return nullptr;
        return chunks[static_cast<std::size_t>(sequence)].data();
      },
      &layout, &texts);
  if (read != PendingRead::kRead && !layout.elements.empty()) __builtin_trap();
  if (layout.elements.size() > chunks.size() * kPendingChunkSize / kPendingElementSize) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  switch (data[0] % 4) {
    case 0: FormFile(data + 1, size - 1); break;
    case 1: StandardLayout(data + 1, size - 1); break;
    case 2: CountedList(data + 1, size - 1); break;
    default: Chain(data + 1, size - 1); break;
  }
  return 0;
}
