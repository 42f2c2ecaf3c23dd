// The received file of the ledger transfer link as bytes: its 128-byte
// header record, the fields of a record, and the split of the records the
// header counts into transactions. Nothing here reads the company file.
//
// Design notes
// - A transaction starts at a record with "T-L" at offset 113 and "1" at
//   offset 116 and takes the records after it that carry "T-L" without
//   "1". A record in a transaction's place that starts none, or a count
//   past the records the file holds, is an error at that record: the split
//   always ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kTransferRecord = 128;

// Receiving errors; the first ten as the link names them, the last two the
// file's own faults.
enum TransferError : std::int32_t {
  kTransferOk = 0,
  kTransferBadDate = 1,
  kTransferDateNotAllowed = 2,
  kTransferDateBarred = 4,
  kTransferAccountNotFoundPosting = 5,
  kTransferAccountNotFound = 6,
  kTransferBadCredit = 7,
  kTransferBadDebit = 8,
  kTransferBothAmounts = 9,
  kTransferUnbalanced = 10,
  kTransferFileTooShort = 11,
  kTransferRecordOutOfPlace = 12,
};

// A field of a record: its columns up to the first zero byte, blanks
// removed at both ends.
std::string TransferField(const char* record, int offset, int width);
// The count of the file's header, -1 when the file has no header of the
// link (name, "T-L", "A" and a whole count).
std::int32_t TransferHeaderCount(const std::vector<char>& bytes);

// One transaction: its first record (0 the first after the header) and
// how many records it takes.
struct TransferGroup {
  std::int32_t first = 0;
  std::int32_t count = 0;
};
// Splits the counted records; kTransferOk, or the error with the record it
// was found at (the header being record 1).
std::int32_t SplitTransferRecords(const std::vector<char>& bytes, std::int32_t count, std::vector<TransferGroup>* groups,
                                  std::int32_t* record);
// The bytes of record i after the header.
inline const char* TransferRecordAt(const std::vector<char>& bytes, std::int32_t i) {
  return bytes.data() + static_cast<std::size_t>(i + 1) * kTransferRecord;
}
