// Copies of journal lines read many at once (VisitRecords: ranges of close
// ids in one statement) for a long run that only reads their fields; each
// copy at least a whole line long (zero past the stored bytes), found by
// its id, as this program sees the line.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class JournalLineCopies {
 public:
  // Replaces the copies by those of the ids' lines (ids without one are left out).
  void Read(const std::int32_t* ids, std::int32_t count);
  // The copy of the line of the id; null when it was not read.
  const std::uint8_t* Find(std::int32_t id) const;

 private:
  std::vector<std::uint8_t> bytes_;
  std::unordered_map<std::int32_t, std::size_t> places_;
};
