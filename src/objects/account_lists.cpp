// Gathering accounts into a record list; see account_lists.h.
#include "objects/account_lists.h"

#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "objects/record_lists.h"

// Steps through the index until the walk gives id 0, keeping the list held around all the appends;
// a file without accounts leaves the count at 0.
std::int32_t CollectAccountsIntoList(std::int16_t n, std::int16_t order) {
  HoldRecordList(n);
  std::int32_t added = 0;
  for (std::int32_t id = FirstRecordId(kRecordTypeAccount, order); id != 0;
       id = NextRecordId(kRecordTypeAccount, order)) {
    AppendToRecordList(n, id);
    ++added;
  }
  ReleaseRecordList(n);
  return added;
}
