// Import columns: the field each file column feeds.
#include "interchange/import_columns.h"

std::int16_t ImportFieldOfColumn(const ImportFieldList& fields, std::int32_t column) {
  const auto count = static_cast<std::int32_t>(ImportFieldOrder.size());
  for (std::int32_t p = 1; p <= count && p <= fields.Count(); ++p) {
    if (ImportFieldOrder[static_cast<std::size_t>(p - 1)] == column) return fields.GetField(p);
  }
  return 0;
}
