// Lists of positions; see positions_view.h.
#include "setup/positions_view.h"

#include "objects/record_lists.h"

void FillPositions(std::int16_t n, std::size_t count) {
  for (std::size_t k = 1; k <= count; ++k) AppendToRecordList(n, static_cast<std::int32_t>(k));
}
