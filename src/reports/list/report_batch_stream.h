// The stored form of the report batches: all batches as one byte stream,
// per batch its name record's id (4 bytes), its report count n (2 bytes),
// then n entries of report id, sub-key and group (2 bytes each), all
// little-endian, cut into chunks of 598 bytes. A chunk is filled before the
// next one is begun, and a full chunk always begins a next one, which may
// stay empty.
#pragma once

#include <cstdint>
#include <vector>

constexpr std::int32_t kBatchChunkSize = 598;

struct BatchReportEntry {
  std::int16_t reportId = 0;
  std::int16_t subKey = 0;
  std::int16_t group = 0;
  bool operator==(const BatchReportEntry&) const = default;
};

struct StoredBatch {
  std::int32_t nameTextId = 0;
  std::vector<BatchReportEntry> entries;
  bool operator==(const StoredBatch&) const = default;
};

// The stream of the batches, and back. Reading is bounded by the bytes: a
// batch whose head or entries run past the end ends the reading there, with
// the entries that were whole.
std::vector<std::uint8_t> EncodeBatchStream(const std::vector<StoredBatch>& batches);
std::vector<StoredBatch> DecodeBatchStream(const std::vector<std::uint8_t>& stream, std::int32_t batchCount);
// The chunks a stream is written in: full chunks of 598 bytes, then the
// rest (empty when the stream fills its last chunk exactly).
std::vector<std::vector<std::uint8_t>> ChunkBatchStream(const std::vector<std::uint8_t>& stream);

