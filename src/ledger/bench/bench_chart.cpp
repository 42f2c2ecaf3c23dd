// Account records for the ledger benchmarks' charts.
#include "ledger/bench/bench_chart.h"

#include <string>

#include "data/record_access.h"
#include "ledger/account_routines.h"
#include "objects/record_fields.h"

// Creates an account record, fills its fields through the pointer that UseRecordAtLeast hands out,
// and releases it before returning the id. Header and detail are stored as two opposite flags from
// one argument, and the type and flags follow from the classification alone.
std::int32_t NewAccountRecord(std::int16_t classification, std::int32_t number, std::int16_t level, bool header,
                              std::int32_t parent) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeAccount, kKindAccount, &id);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  PutField<std::int16_t>(r, account::kClassification, classification);
  PutField<std::int32_t>(r, account::kNumber, number);
  PutField<std::int16_t>(r, account::kLevel, level);
  PutField<std::int16_t>(r, account::kHeader, header ? 1 : 0);
  PutField<std::int16_t>(r, account::kDetail, header ? 0 : 1);
  PutField<std::int32_t>(r, account::kParent, parent);
  PutField<std::int16_t>(r, account::kType, DefaultAccountType(classification, false));
  PutField<std::uint32_t>(r, account::kFlags, IsCreditNormalClassification(classification) ? 1u : 0u);
  // The name shows the classification counted from one while the field keeps it counted from zero:
  // classification 3 with number 1010 gives "Account 4-1010".
  std::string name = (header ? "Header " : "Account ") + std::to_string(classification + 1) + "-" + std::to_string(number);
  PutFieldText(r, account::kName, name.c_str(), account::kNameLength);
  ReleaseRecord(kRecordTypeAccount, id);
  return id;
}
