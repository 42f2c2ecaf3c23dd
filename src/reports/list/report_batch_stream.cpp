// The batch stream (report_batch_stream.h).
#include "reports/list/report_batch_stream.h"

#include <algorithm>

namespace {

constexpr std::size_t kHeadSize = 6;
constexpr std::size_t kEntrySize = 6;

void Put16(std::vector<std::uint8_t>* out, std::int32_t value) {
  out->push_back(static_cast<std::uint8_t>(value & 0xFF));
  out->push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>* out, std::int32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, static_cast<std::int32_t>((static_cast<std::uint32_t>(value) >> 16) & 0xFFFF));
}

std::int16_t Get16(const std::uint8_t* at) { return static_cast<std::int16_t>(at[0] | (at[1] << 8)); }

std::int32_t Get32(const std::uint8_t* at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                                   (static_cast<std::uint32_t>(at[2]) << 16) |
                                   (static_cast<std::uint32_t>(at[3]) << 24));
}

}  // namespace

std::vector<std::uint8_t> EncodeBatchStream(const std::vector<StoredBatch>& batches) {
  std::vector<std::uint8_t> out;
  for (const StoredBatch& batch : batches) {
    Put32(&out, batch.nameTextId);
    Put16(&out, static_cast<std::int32_t>(batch.entries.size()));
    for (const BatchReportEntry& e : batch.entries) {
      Put16(&out, e.reportId);
      Put16(&out, e.subKey);
      Put16(&out, e.group);
    }
  }
  return out;
}

std::vector<StoredBatch> DecodeBatchStream(const std::vector<std::uint8_t>& stream, std::int32_t batchCount) {
  std::vector<StoredBatch> batches;
  std::size_t at = 0;
  for (std::int32_t b = 0; b < batchCount && at + kHeadSize <= stream.size(); ++b) {
    StoredBatch batch;
    batch.nameTextId = Get32(stream.data() + at);
    const auto count = static_cast<std::uint16_t>(Get16(stream.data() + at + 4));
    at += kHeadSize;
    for (std::uint16_t e = 0; e < count && at + kEntrySize <= stream.size(); ++e, at += kEntrySize) {
      batch.entries.push_back({Get16(stream.data() + at), Get16(stream.data() + at + 2), Get16(stream.data() + at + 4)});
    }
    const bool whole = batch.entries.size() == count;
    batches.push_back(std::move(batch));
    if (!whole) break;
  }
  return batches;
}

std::vector<std::vector<std::uint8_t>> ChunkBatchStream(const std::vector<std::uint8_t>& stream) {
  std::vector<std::vector<std::uint8_t>> chunks;
  std::size_t at = 0;
  while (true) {
    const std::size_t take = std::min<std::size_t>(kBatchChunkSize, stream.size() - at);
    chunks.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                        stream.begin() + static_cast<std::ptrdiff_t>(at + take));
    at += take;
    if (take < kBatchChunkSize) break;
  }
  return chunks;
}

