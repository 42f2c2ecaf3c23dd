// The list dependency table and the refresh of dependent windows.
#include "objects/list_refresh.h"

#include "objects/lookup_list_window.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "windows/event_queues.h"
#include "windows/procedure_registry.h"
#include "windows/window_table.h"

namespace {

struct ListKind {
  std::int16_t list;
  std::int16_t kind;
};

// The lists shown by window kinds whatever the state of their windows.
constexpr ListKind kListKinds[] = {
    {2, 37},    {4, 38},    {13, 48},   {14, 49},   {15, 50},   {19, 109},  {22, 41},   {23, 43},   {24, 6},
    {25, 7},    {28, 24},   {29, 21},   {118, 30},  {119, 31},  {38, 52},   {39, 53},   {40, 56},   {41, 57},
    {42, 62},   {43, 51},   {314, 51},  {44, 75},   {46, 85},   {47, 89},   {201, 89},  {53, 106},  {58, 110},
    {59, 112},  {60, 111},  {62, 113},  {63, 114},  {65, 116},  {66, 117},  {68, 121},  {69, 122},  {71, 103},
    {72, 107},  {74, 115},  {75, 126},  {78, 61},   {76, 127},  {77, 127},  {81, 130},  {81, 134},  {82, 131},
    {83, 131},  {84, 132},  {85, 132},  {86, 129},  {90, 146},  {106, 34},  {309, 34},  {110, 155}, {111, 154},
    {112, 162}, {130, 74},  {131, 157}, {133, 157}, {135, 160}, {140, 100}, {141, 192}, {203, 40},  {206, 183},
    {207, 184}, {208, 185}, {211, 212}, {236, 5},   {238, 1},   {239, 60},  {240, 46},  {244, 149}, {245, 176},
    {259, 194}, {260, 137}, {261, 98},  {262, 99},  {264, 64},  {265, 64},  {269, 12},  {284, 207}, {287, 214},
    {288, 217}, {289, 216}, {290, 219}, {291, 156}, {292, 213}, {295, 221}, {299, 221}, {296, 228}, {297, 232},
    {302, 236}, {4, 236},   {310, 236}, {302, 38},  {312, 38},  {328, 233}, {330, 248}, {331, 63},  {331, 64},  {380, 139},
    // The item-status lists, as they stand while their windows set none of
    // the flags that move them to lists 118 to 121.
    {30, 30},   {31, 31},   {34, 32},   {35, 33},
};

// The custom lists of the fifteen list entry groups, shown by the custom
// lists window and its entry window.
constexpr std::int16_t kFirstCustomList = 91;
constexpr std::int16_t kLastCustomList = 105;
constexpr std::int16_t kCustomListKinds[] = {151, 152};

// Lists whose windows also run an update procedure after their refresh.
struct ListUpdate {
  std::int16_t list;
  std::int32_t procedure;
};
constexpr std::int16_t kUpdateProcedureQueue = 5;
constexpr ListUpdate kListUpdates[] = {{206, 7}, {207, 8}, {295, 12}};

void PostListUpdateProcedure(std::int16_t n) {
  for (const ListUpdate& update : kListUpdates) {
    if (update.list == n) PostAppEvent(kUpdateProcedureQueue, update.procedure, 0);
  }
}

ListRebuiltHook rebuiltHooks[kRecordListCount] = {};

KindSet OpenKinds() {
  KindSet open;
  for (std::int32_t k = 0; k < kWindowKindCount; ++k) {
    if (IsKindOpen(k)) open.set(static_cast<std::size_t>(k));
  }
  return open;
}

void RefreshList(std::int16_t n) {
  KindSet shown = BuildListDependencySet(n);
  if (!IsRecordListBuilt(n)) return;
  shown &= OpenKinds();
  // An open lookup list (the offer of a card's quotes and orders, say)
  // shows its list without being among the list's windows: rebuilt, not
  // freed under its rows.
  if (shown.none() && !RecordListKeep(n) && !IsRecordListInUse(n) && !LookupListShows(n)) {
    FreeRecordList(n);
    return;
  }
  BuildRecordList(n);
  if (!IsRecordListBuilt(n)) return;
  if (rebuiltHooks[n] != nullptr) rebuiltHooks[n]();
  for (std::int32_t index = 0; index < WindowCount; ++index) {
    const std::int32_t kind = AppWindows[index].kind;
    if (kind < 0 || kind >= kWindowKindCount || !shown.test(static_cast<std::size_t>(kind))) continue;
    CurrentWindow = index;
    SelectWindowPort(index);
    AppWindows[index].fieldsChanged = 1;
    DispatchKindTable21(1, kind);
    PostListUpdateProcedure(n);
  }
}

}  // namespace

KindSet BuildListDependencySet(std::int16_t n) {
  KindSet kinds;
  for (const ListKind& entry : kListKinds) {
    if (entry.list == n) kinds.set(static_cast<std::size_t>(entry.kind));
  }
  if (n >= kFirstCustomList && n <= kLastCustomList) {
    for (const std::int16_t kind : kCustomListKinds) kinds.set(static_cast<std::size_t>(kind));
  }
  return kinds;
}

void SetListRebuiltHook(std::int16_t n, ListRebuiltHook hook) {
  if (n >= 0 && n < kRecordListCount) rebuiltHooks[n] = hook;
}

bool IsListShownByOpenWindow(std::int16_t n) { return (BuildListDependencySet(n) & OpenKinds()).any(); }

void RefreshDependentWindows(std::int32_t n) {
  const std::int32_t savedWindow = CurrentWindow;
  if (n >= 0) {
    if (n != kFirstUnrefreshedList && n < kRecordListCount) RefreshList(static_cast<std::int16_t>(n));
  } else {
    for (std::int16_t list = 0; list < kFirstUnrefreshedList; ++list) RefreshList(list);
  }
  CurrentWindow = savedWindow < WindowCount ? savedWindow : -1;
  if (CurrentWindow >= 0) SelectWindowPort(CurrentWindow);
}
