// The screen report's row file and its block cache (preview_rows.h).
#include "reports/preview/preview_rows.h"

#include <cstring>

#include "core/failure.h"
#include "core/file_errors.h"
#include "data/file_error_alert.h"
#include "sys/errors.h"
#include "sys/paths.h"

PreviewRowStore PreviewRows;

namespace {

constexpr std::int32_t kCellHeaderSize = 16;
constexpr std::int32_t kLinkDataSize = 12;
constexpr std::int32_t kMaxCellText = kFixedLineWidth;
// Operation numbers of the file error alert.
constexpr std::int16_t kWriteStep = 5;
constexpr std::int16_t kReadStep = 4;

PreviewRowStore& Store() { return PreviewRows; }

// Retries a failed operation while the user asks to; false once the failure
// flag is set.
template <typename Operation>
bool Retried(std::int16_t step, Operation operation) {
  while (!operation()) {
    const auto error = static_cast<std::int32_t>(sys::GetLastError());
    SetLastFileError(error == 0 ? -1 : error, step);
    CheckFileIoError();
    if (ProgramFailureFlag) return false;
  }
  return true;
}

bool Seek(std::int32_t offset) {
  return Retried(kReadStep, [&] {
    return sys::SetFilePointer(Store().file, offset, nullptr, sys::FILE_BEGIN) == static_cast<sys::DWORD>(offset);
  });
}

bool Write(const void* bytes, std::int32_t length) {
  return Retried(kWriteStep, [&] {
    sys::DWORD written = 0;
    return sys::WriteFile(Store().file, bytes, static_cast<sys::DWORD>(length), &written, nullptr) &&
           written == static_cast<sys::DWORD>(length);
  });
}

// Reads exactly length bytes; false at the end of the file or on failure.
bool Read(void* bytes, std::int32_t length) {
  sys::DWORD read = 0;
  return sys::ReadFile(Store().file, bytes, static_cast<sys::DWORD>(length), &read, nullptr) &&
         read == static_cast<sys::DWORD>(length);
}

bool WriteCount(std::int32_t at, std::int32_t count) {
  return Seek(at) && Write(&count, 4) && Seek(Store().end);
}

bool Create() {
  PreviewRowStore& store = Store();
  std::string path;
  if (!Retried(kWriteStep, [&] { return sys::CreatePrivateTempFile(".rows", &path) != 0; })) return false;
  store.path = path;
  store.file = sys::CreateFile(path.c_str(), sys::GENERIC_READ | sys::GENERIC_WRITE, 0, nullptr, sys::OPEN_EXISTING, 0,
                               nullptr);
  if (store.file == sys::INVALID_HANDLE_VALUE) {
    sys::RemovePrivateTempFile(path);
    SetLastFileError(-1, kWriteStep);
    CheckFileIoError();
    ProgramFailureFlag = 1;
    return false;
  }
  store.open = true;
  store.end = 0;
  const std::int32_t zero = 0;
  if (!Write(&zero, 4)) return false;
  store.end = 4;
  store.rowsWritten = 0;
  store.rowsInBlock = 0;
  store.blockIndex.assign(1, 0);
  return true;
}

bool WriteCell(const PreviewCell& cell) {
  std::uint8_t header[kCellHeaderSize] = {};
  const auto length = static_cast<std::int16_t>(cell.text.size() > static_cast<std::size_t>(kMaxCellText)
                                                     ? kMaxCellText
                                                     : cell.text.size());
  const std::int16_t linkLength = cell.hasLink ? kLinkDataSize : 0;
  std::memcpy(header, &cell.cellNumber, 2);
  std::memcpy(header + 2, &cell.indent, 2);
  std::memcpy(header + 4, &length, 2);
  std::memcpy(header + 10, &linkLength, 2);
  if (!Write(header, kCellHeaderSize) || (length > 0 && !Write(cell.text.data(), length))) return false;
  if (cell.hasLink) {
    std::uint8_t link[kLinkDataSize];
    std::memcpy(link, &cell.link.linkIndex, 2);
    std::memcpy(link + 2, &cell.link.recordId, 4);
    std::memcpy(link + 6, &cell.link.targetId, 4);
    std::memcpy(link + 10, &cell.link.targetKind, 2);
    if (!Write(link, kLinkDataSize)) return false;
  }
  Store().end += kCellHeaderSize + length + linkLength;
  return true;
}

bool WriteRow(const ReportLineBuffer& buffer, std::int32_t line) {
  PreviewRowStore& store = Store();
  if (store.rowsInBlock == kPreviewBlockRows) {
    store.blockIndex.push_back(store.end);
    store.rowsInBlock = 0;
  }
  const std::int32_t rowStart = store.end;
  std::int32_t count = 0;
  if (!Write(&count, 4)) return false;
  store.end += 4;
  const std::size_t first = static_cast<std::size_t>(line) * kPreviewCellsPerLine;
  for (std::size_t c = first; c < first + kPreviewCellsPerLine; ++c) {
    if (buffer.cells[c].cellNumber <= 0) continue;
    if (!WriteCell(buffer.cells[c])) return false;
    ++count;
  }
  if (!WriteCount(rowStart, count)) return false;
  ++store.rowsWritten;
  ++store.rowsInBlock;
  return true;
}

// Reads one row, bounding its counts and lengths.
bool ReadRow(PreviewRow* row) {
  std::int32_t count = 0;
  if (!Read(&count, 4) || count < 0 || count > kPreviewCellsPerLine) return false;
  row->cells.resize(static_cast<std::size_t>(count));
  for (PreviewCell& cell : row->cells) {
    std::uint8_t header[kCellHeaderSize];
    if (!Read(header, kCellHeaderSize)) return false;
    std::int16_t length = 0;
    std::int16_t linkLength = 0;
    std::memcpy(&cell.cellNumber, header, 2);
    std::memcpy(&cell.indent, header + 2, 2);
    std::memcpy(&length, header + 4, 2);
    std::memcpy(&linkLength, header + 10, 2);
    if (length < 0 || length > kMaxCellText || (linkLength != 0 && linkLength != kLinkDataSize)) return false;
    cell.text.resize(static_cast<std::size_t>(length));
    if (length > 0 && !Read(cell.text.data(), length)) return false;
    std::uint8_t link[kLinkDataSize];
    if (linkLength > 0 && !Read(link, linkLength)) return false;
    cell.hasLink = linkLength > 0;
    if (cell.hasLink) {
      std::memcpy(&cell.link.linkIndex, link, 2);
      std::memcpy(&cell.link.recordId, link + 2, 4);
      std::memcpy(&cell.link.targetId, link + 6, 4);
      std::memcpy(&cell.link.targetKind, link + 10, 2);
    }
  }
  return true;
}

bool ReadRows(std::int32_t count, std::vector<PreviewRow>* rows) {
  rows->assign(static_cast<std::size_t>(count), PreviewRow{});
  for (PreviewRow& row : *rows) {
    if (!ReadRow(&row)) {
      rows->clear();
      ProgramFailureFlag = 1;
      return false;
    }
  }
  return true;
}

std::int32_t BodyRows() { return Store().totalRows - Store().pageHeaderRowCount; }

void FreeSlot(PreviewRowBlock* slot) {
  slot->block = -1;
  slot->rows.clear();
}

}  // namespace

void RowFile_WriteLines(const ReportLineBuffer& buffer, bool) {
  if (ProgramFailureFlag || buffer.sinkKind != kSinkPreview) return;
  if (!Store().open && !Create()) return;
  for (std::int32_t line = 0; line < buffer.height && line < kSectionLines - 1; ++line) {
    if (!WriteRow(buffer, line)) return;
  }
  WriteCount(0, Store().rowsWritten);
}

void RowFile_StartBody() {
  PreviewRowStore& store = Store();
  if (!store.open && !Create()) return;
  store.pageHeaderRowCount = store.rowsWritten;
  store.blockIndex.assign(1, store.end);
  store.rowsInBlock = 0;
}

bool RowFile_LoadPageHeader() {
  PreviewRowStore& store = Store();
  if (!store.open) return false;
  std::int32_t total = 0;
  if (!Seek(0) || !Read(&total, 4) || total < store.pageHeaderRowCount || total != store.rowsWritten) {
    ProgramFailureFlag = 1;
    return false;
  }
  store.totalRows = total;
  return ReadRows(store.pageHeaderRowCount, &store.pageHeaderRows);
}

bool RowFile_LoadBlock(std::int32_t b) {
  PreviewRowStore& store = Store();
  if (!store.open || b < 0 || static_cast<std::size_t>(b) >= store.blockIndex.size()) return false;
  for (std::int32_t i = 0; i < store.cacheSlotCount; ++i) {
    if (store.slots[i].block == b) return true;
  }
  std::int32_t target = 0;
  for (std::int32_t i = 0; i < store.cacheSlotCount; ++i) {
    const std::int32_t held = store.slots[i].block;
    if (held == -1 || held < store.firstCachedBlock || held >= store.firstCachedBlock + store.cacheSlotCount) {
      target = i;
      break;
    }
  }
  PreviewRowBlock& slot = store.slots[target];
  FreeSlot(&slot);
  const std::int32_t rows =
      kPreviewBlockRows * b + kPreviewBlockRows >= BodyRows() ? BodyRows() - kPreviewBlockRows * b : kPreviewBlockRows;
  if (rows < 0 || !Seek(store.blockIndex[b]) || !ReadRows(rows, &slot.rows)) {
    FreeSlot(&slot);
    return false;
  }
  slot.block = b;
  return true;
}

void PreviewRows_ShowRows(std::int32_t firstVisibleRow, std::int32_t visibleRows) {
  PreviewRowStore& store = Store();
  const std::int32_t oldSlots = store.cacheSlotCount;
  const std::int32_t oldFirst = store.firstCachedBlock;
  std::int32_t slots = visibleRows / kPreviewBlockRows + 2;
  store.cacheSlotCount = slots > kPreviewCacheSlots ? kPreviewCacheSlots : slots;
  const std::int32_t first = firstVisibleRow < 0 ? 0 : firstVisibleRow / kPreviewBlockRows;
  const std::int32_t last = (firstVisibleRow + visibleRows - 1) / kPreviewBlockRows;
  if (store.firstCachedBlock == -1 || first < store.firstCachedBlock ||
      last >= store.firstCachedBlock + store.cacheSlotCount)
    store.firstCachedBlock = first;
  for (std::int32_t i = store.cacheSlotCount; i < oldSlots; ++i) FreeSlot(&store.slots[i]);
  if (store.firstCachedBlock == oldFirst && store.cacheSlotCount == oldSlots) return;
  for (std::int32_t b = store.firstCachedBlock;
       b < store.firstCachedBlock + store.cacheSlotCount && static_cast<std::size_t>(b) < store.blockIndex.size(); ++b) {
    if (!RowFile_LoadBlock(b)) return;
  }
}

const PreviewRow* PreviewRows_BodyRow(std::int32_t n) {
  const PreviewRowStore& store = Store();
  if (n < 0 || n >= BodyRows()) return nullptr;
  for (std::int32_t i = 0; i < kPreviewCacheSlots; ++i) {
    const std::vector<PreviewRow>& rows = store.slots[i].rows;
    if (store.slots[i].block == n / kPreviewBlockRows && static_cast<std::size_t>(n % kPreviewBlockRows) < rows.size())
      return &rows[static_cast<std::size_t>(n % kPreviewBlockRows)];
  }
  return nullptr;
}

void PreviewRows_Free() {
  PreviewRowStore& store = Store();
  if (store.open) {
    sys::CloseHandle(store.file);
    sys::RemovePrivateTempFile(store.path);
  }
  store = PreviewRowStore{};
}
