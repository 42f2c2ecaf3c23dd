// Journal line copies; see journal_line_copies.h.
#include "ledger/journal_line_copies.h"

#include <algorithm>
#include <cstring>

#include "data/record_access.h"
#include "objects/record_fields.h"

void JournalLineCopies::Read(const std::int32_t* ids, std::int32_t count) {
  bytes_.clear();
  places_.clear();
  bytes_.reserve(static_cast<std::size_t>(std::max<std::int32_t>(count, 0)) * journal::kSize);
  places_.reserve(static_cast<std::size_t>(std::max<std::int32_t>(count, 0)));
  VisitRecords(kRecordTypeJournal, ids, count, [this](const std::uint8_t* r, std::int32_t length) {
    const std::size_t place = bytes_.size();
    const auto stored = static_cast<std::size_t>(std::max<std::int32_t>(length, 0));
    bytes_.resize(place + std::max<std::size_t>(stored, journal::kSize), 0);
    std::memcpy(bytes_.data() + place, r, stored);
    places_[GetField<std::int32_t>(r, 8)] = place;
  });
}

const std::uint8_t* JournalLineCopies::Find(std::int32_t id) const {
  const auto found = places_.find(id);
  return found == places_.end() ? nullptr : bytes_.data() + found->second;
}
