// The received transfer file as bytes (see ledger_transfer_file.h).
#include "interchange/ledger_transfer_file.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kCountOffset = 20;
constexpr int kCountWidth = 6;

bool HasLinkMark(const char* record) { return std::memcmp(record + 113, "T-L", 3) == 0; }
bool StartsTransaction(const char* record) { return record[116] == '1'; }

}  // namespace

std::string TransferField(const char* record, int offset, int width) {
  std::string text(record + offset, strnlen(record + offset, static_cast<std::size_t>(width)));
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::int32_t TransferHeaderCount(const std::vector<char>& bytes) {
  if (bytes.size() < static_cast<std::size_t>(kTransferRecord)) return -1;
  const char* header = bytes.data();
  std::string name = TransferField(header, 0, 12);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string marks(header + 26, 72);
  const std::string count = TransferField(header, kCountOffset, kCountWidth);
  const bool digits = !count.empty() && count.find_first_not_of("0123456789") == std::string::npos;
  if (name != "GLXFER.DAT" || marks.find("T-L") == std::string::npos || header[98] != 'A' || !digits) return -1;
  return static_cast<std::int32_t>(std::strtol(count.c_str(), nullptr, 10));
}

std::int32_t SplitTransferRecords(const std::vector<char>& bytes, std::int32_t count, std::vector<TransferGroup>* groups,
                                  std::int32_t* record) {
  const auto held = static_cast<std::int64_t>(bytes.size() / kTransferRecord) - 1;
  if (count > held) {
    *record = static_cast<std::int32_t>(held + 2);
    return kTransferFileTooShort;
  }
  for (std::int32_t i = 0; i < count;) {
    const char* start = TransferRecordAt(bytes, i);
    if (!StartsTransaction(start) || !HasLinkMark(start)) {
      *record = i + 2;
      return kTransferRecordOutOfPlace;
    }
    TransferGroup group{i, 1};
    for (++i; i < count && HasLinkMark(TransferRecordAt(bytes, i)) && !StartsTransaction(TransferRecordAt(bytes, i)); ++i) {
      ++group.count;
    }
    groups->push_back(group);
  }
  return kTransferOk;
}
