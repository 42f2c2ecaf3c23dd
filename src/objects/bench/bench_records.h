// Raw records the large-file benchmarks write for their set-up (accounts,
// customer cards and stored sales, each written as the engine stores it
// without the recording's work), a number read from a raw record's body by a
// plain SQLite floor, and the seconds (and CPU seconds) a timed step took.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/dates.h"
#include "data/record_access.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"

// The seconds from `since` until now.
inline double SecondsSince(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The CPU seconds this thread has used, which the machine's load stretches
// far less than wall time.
inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The 32-bit number (an id or a date) at `offset` of a record body of
// `bytes` bytes; 0 past its end.
inline std::int32_t Int32InBody(const void* body, int bytes, int offset) {
  std::int32_t id = 0;
  if (body != nullptr && offset + 4 <= bytes) std::memcpy(&id, static_cast<const std::uint8_t*>(body) + offset, 4);
  return id;
}

// A detail account at the first level, a bank account when `bank`; its id.
inline std::int32_t WriteBenchAccount(bool bank) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeAccount, kKindAccount, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  PutField<std::int16_t>(r, account::kLevel, 1);
  PutField<std::int16_t>(r, account::kDetail, 1);
  if (bank) PutField<std::int16_t>(r, account::kBanking, 1);
  ReleaseRecord(kRecordTypeAccount, id);
  return id;
}

// A card of the type (card::kCustomer, card::kVendor) and name; its id.
inline std::int32_t WriteBenchCard(std::int16_t type, const char* name) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeCard, type, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kSize);
  PutField<std::int16_t>(r, card::kType, type);
  PutFieldText(r, card::kName, name, card::kCompanyNameLength);
  ReleaseRecord(kRecordTypeCard, id);
  return id;
}

// A customer card of that name; its id.
inline std::int32_t WriteBenchCustomer(const char* name) { return WriteBenchCard(card::kCustomer, name); }

// What a stored sale written by WriteBenchSale holds.
struct BenchSale {
  int number = 0;  // written as eight digits
  std::int32_t card = 0;
  DayNumber date = 0;
  double subtotal = 0, balanceDue = 0;
  std::int16_t status = kStatusOpen;
};

// A stored sale record; its id.
inline std::int32_t WriteBenchSale(const BenchSale& s) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeDocument, kKindSale, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
  char number[12];
  std::snprintf(number, sizeof number, "%08d", s.number);
  std::memcpy(r + sale::kNumber, number, 9);
  PutField<std::int32_t>(r, sale::kCard, s.card);
  PutField<DayNumber>(r, sale::kDate, s.date);
  PutField<double>(r, sale::kSubtotal, s.subtotal);
  PutField<double>(r, sale::kBalanceDue, s.balanceDue);
  PutField<std::int16_t>(r, sale::kStatus, s.status);
  ReleaseRecord(kRecordTypeDocument, id);
  return id;
}
