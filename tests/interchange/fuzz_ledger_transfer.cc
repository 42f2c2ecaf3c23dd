// Fuzz target of the received ledger transfer file: the header's count and
// the split of the counted records into transactions. The split must end,
// stay inside the file, and either give groups that cover exactly the
// counted records in order, each starting at a record marked as a start,
// or an error at a record inside the file or just past it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "interchange/ledger_transfer_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<char> bytes(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
  const std::int32_t count = TransferHeaderCount(bytes);
  if (count < 0) return 0;
  if (count > 999999) std::abort();
  std::vector<TransferGroup> groups;
  std::int32_t record = 0;
  const std::int32_t error = SplitTransferRecords(bytes, count, &groups, &record);
  const auto held = static_cast<std::int64_t>(size / kTransferRecord) - 1;
  if (error != kTransferOk) {
    if (record < 2 || record > held + 2) std::abort();
    return 0;
  }
  if (count > held) std::abort();
  std::int32_t next = 0;
  for (const TransferGroup& g : groups) {
    if (g.first != next || g.count < 1) std::abort();
    const char* start = TransferRecordAt(bytes, g.first);
    if (start[116] != '1' || std::memcmp(start + 113, "T-L", 3) != 0) std::abort();
    next += g.count;
  }
  if (next != count) std::abort();
  return 0;
}
