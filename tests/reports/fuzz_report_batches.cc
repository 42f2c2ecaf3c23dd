// Fuzz target: the report batch stream and the recent reports record of
// arbitrary bytes through their readers. The first byte picks the reader
// (even: the batch stream, whose next two bytes are the batch count; odd:
// the recent reports record). Batches read must hold no more entries than
// the bytes carry and read the same again once written; the recent reports
// must stay within 25 entries.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "reports/list/recent_reports_menu.h"
#include "reports/list/report_batch_stream.h"

namespace {

void ReadBatches(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const std::int32_t count = data[0] | (data[1] << 8);
  const std::vector<std::uint8_t> stream(data + 2, data + size);
  const std::vector<StoredBatch> batches = DecodeBatchStream(stream, count);
  std::size_t entries = 0;
  for (const StoredBatch& batch : batches) entries += batch.entries.size();
  if (batches.size() > static_cast<std::size_t>(count) || 6 * (batches.size() + entries) > stream.size())
    __builtin_trap();
  // What was read writes back to bytes that read the same again.
  const std::vector<std::uint8_t> written = EncodeBatchStream(batches);
  if (written.size() > stream.size() || DecodeBatchStream(written, count) != batches) __builtin_trap();
  std::size_t chunked = 0;
  for (const std::vector<std::uint8_t>& chunk : ChunkBatchStream(stream)) {
    if (chunk.size() > static_cast<std::size_t>(kBatchChunkSize)) __builtin_trap();
    chunked += chunk.size();
  }
  if (chunked != stream.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  if ((data[0] & 1) == 0) {
    ReadBatches(data + 1, size - 1);
    return 0;
  }
  if (ReadStoredRecentReports(data + 1, static_cast<std::int32_t>(size - 1)).size() >
      static_cast<std::size_t>(kMaxRecentReports))
    __builtin_trap();
  return 0;
}
