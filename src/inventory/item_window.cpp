// The item information window (see item_window.h).
//
// Every field belongs to one view (23 and 24, the number and name over
// views 1 to 6, to all but the profile). A refresh hides the fields of the
// other views and gives each field of the shown view its value word (the
// item id while it has something to show, else 0) and its enabled state
// from the view, the item and its flags; labels and controls follow the
// same rules.
#include "inventory/item_window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/dates.h"
#include "core/drawing_primitives.h"
#include "core/drawing_port.h"
#include "core/failure.h"
#include "core/field_text.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "core/string_lists.h"
#include "core/string_utils.h"
#include "data/company_record.h"
#include "data/notifications.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "inventory/build_components_window.h"
#include "inventory/item_deletion.h"
#include "inventory/items_register.h"
#include "inventory/items_register_window.h"
#include "ledger/picture_window.h"
#include "objects/custom_list_entries.h"
#include "objects/display_names.h"
#include "inventory/item_costs.h"
#include "inventory/item_locations.h"
#include "objects/item_record.h"
#include "objects/lookup_fields.h"
#include "objects/lookup_list_window.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_selections.h"
#include "objects/record_lists.h"
#include "objects/record_lookup.h"
#include "objects/record_pictures.h"
#include "objects/record_texts.h"
#include "objects/window_messages.h"
#include "services/image_holder.h"
#include "win/controls.h"
#include "win/focus.h"
#include "win/painting.h"
#include "win/rects.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/field_key_filters.h"
#include "windows/field_state.h"
#include "windows/field_validation.h"
#include "windows/focus_navigation.h"
#include "windows/posted_commands.h"
#include "windows/procedure_registry.h"
#include "windows/window_accessors.h"
#include "windows/window_decorations.h"
#include "windows/window_table.h"

namespace {

// Runs the item window over the shared state that ItemState() returns. Opening, the tabs, the
// boxes and the buttons first settle the field in edit, then change that state and call
// RefreshAll, which recomputes fields, labels and controls from it. FieldText supplies the text
// both for painting and for the start of an edit; when the edit ends, CommitField passes changed
// text to the matching store function. ProgramFailureFlag carries a refusal between these steps,
// so it is cleared before new work and raised to keep an edit open. Field ids are decoded into
// rows, columns and views by the small functions at the top.
constexpr std::int16_t kMonthNames = 513;
constexpr std::int16_t kBuildSentence = 48;
constexpr std::int16_t kBuildItems = 49;
constexpr std::int16_t kEraseItem = 105;
constexpr std::int16_t kSupplierList = 174;
constexpr std::int16_t kSellLocationList = 323;
constexpr std::int16_t kReceiveLocationList = 302;
constexpr std::int16_t kItemLocationList = 309;
constexpr std::int16_t kRecipeLinesList = 106;
constexpr std::int32_t kAccountWindowKind = 16;
constexpr std::int32_t kBuildComponentsKind = 84;
constexpr std::int32_t kMoveItemsKind = 236;
constexpr std::int32_t kInventoryAnalysisKind = 51;
constexpr std::int32_t kCopyFromButton = 6;
constexpr std::int16_t kPrefSpellCheckBeforeClosing = 1040;
constexpr std::int32_t kCopyPricesButton = 14;
constexpr std::int16_t kItemQuestionAlert = 1600;
constexpr std::int16_t kCopyProfileQuestion = 119;
constexpr std::int16_t kCopyPricesQuestion = 122;
// The lookup list of every item, by name.
constexpr std::int32_t kAllItemsLookupType = 2;
// The account buttons have the ids 21, 22 and 23, in the order cost, income, asset. OnItemHit
// casts the id less 21 to ItemAccount, so the order must follow that type's values.
constexpr std::int32_t kAccountZoomFirst = 21;
constexpr std::int32_t kRowHeight = 18;
// Accounts are typed and looked up among every detail account; the item
// keeps whichever the bookkeeper chooses.
constexpr std::int32_t kAnyClassification = -1;

// Fields of the window by view.
enum : std::int32_t {
  kNumberField = 1,
  kNameField = 2,
  kPictureField = 21,
  kDescriptionField = 22,
  kHeadingNumber = 23,
  kHeadingName = 24,
  kBuyingUnitField = 43,
  kPerBuyingField = 44,
  kRestockField = 52,
  kSupplierField = 54,
  kSupplierArrow = 55,
  kSupplierNumberField = 58,
  kReorderField = 59,
  kBasePriceField = 60,
  kSellingUnitField = 61,
  kPerSellingField = 62,
  // The price grid runs from 71 to 104: six level prices in row 0, then four rows made of a
  // quantity break followed by six prices. That is 6 + 4 * 7 = 34 fields.
  kFirstPriceField = 71,
  kLastPriceField = 104,
  kYearField = 106,
  kFirstMonthName = 107,
  // Five rows of 13 cells, 119 to 183: twelve months and a total per row. The twelve month names
  // sit directly before them, at 107 to 118.
  kFirstHistoryCell = 119,
  kLastHistoryCell = 183,
  kAutoRestockField = 188,
  kBuildSentenceField = 189,
  kLevelNameFirst = 190,
  kComponentsArea = 196,
  kLastPurchaseField = 197,
  kOnHandField = 199,
  kValueField = 200,
  kAverageCostField = 201,
  kCommittedField = 223,
  kAvailableField = 224,
  kLocationSearchField = 225,
  kSellLocationField = 227,
  kSellLocationArrow = 228,
  kReceiveLocationField = 230,
  kReceiveLocationArrow = 231,
  kLocationsArea = 234,
  kStandardCostField = 235,
  kLocationTotalField = 236,
  kOnOrderField = 237,
};

// The account groups of the profile: entry field, arrow, name.
struct AccountGroup {
  ItemAccount which;
  std::int32_t entry, arrow, name;
};
constexpr AccountGroup kAccountGroups[] = {
    {kItemCostAccount, 4, 5, 6}, {kItemIncomeAccount, 10, 11, 12}, {kItemAssetAccount, 16, 17, 18}};

// Any of a group's three fields leads to the group; null means the field is no account field,
// which callers use as the test.
const AccountGroup* AccountGroupOf(std::int32_t field) {
  for (const AccountGroup& g : kAccountGroups) {
    if (field == g.entry || field == g.arrow || field == g.name) return &g;
  }
  return nullptr;
}

// With accounts shown by name (company preference, read at opening) an
// account is typed into its name field and the number field stays blank.
std::int32_t AccountEditField(std::int32_t field) {
  const AccountGroup* g = AccountGroupOf(field);
  // Entry fields alone are translated. A name or arrow field, or one outside the account groups,
  // comes back as it is, so callers can pass whatever field they hold.
  if (g == nullptr || field != g->entry) return field;
  return ItemState().accountsByName ? g->name : g->entry;
}

// The name fields take the number fields' editing and place in the focus
// order.
void MoveAccountFocusToNameFields(std::int32_t own) {
  AppWindowSlot& slot = AppWindows[own];
  for (const AccountGroup& g : kAccountGroups) {
    const std::int32_t from = FindFieldIndexById(g.entry, own);
    const std::int32_t to = FindFieldIndexById(g.name, own);
    if (from < 0 || to < 0) continue;
    // The name field must take the flag before the number field loses it. A second run would find
    // nothing left to move and change nothing.
    slot.fields[to].flags |= slot.fields[from].flags & kFieldClickable;
    slot.fields[from].flags &= ~kFieldClickable;
  }
  for (std::int32_t k = 0; k < slot.focusOrderCount; ++k) {
    // Replacing the id in place keeps the account's position in the Tab order.
    if (const AccountGroup* g = AccountGroupOf(slot.focusOrder[k].fieldId); g != nullptr && g->entry == slot.focusOrder[k].fieldId) {
      slot.focusOrder[k].fieldId = static_cast<std::int16_t>(g->name);
    }
  }
}

// Custom lists 1-3: name, entry field, arrow; custom fields 1-3 (texts 2-4).
constexpr std::int32_t kCustomListFields[3][3] = {{25, 27, 28}, {31, 33, 34}, {37, 39, 40}};
// Index n here belongs to item text n + 2, a step that FieldText and CommitField both make.
constexpr std::int32_t kCustomTextFields[3] = {30, 36, 42};

// The name, entry and arrow fields all give the list's index from 0 to 2; -1 means none. Index 0
// is a valid list, so test with >= 0.
int CustomListOfField(std::int32_t field) {
  for (int n = 0; n < 3; ++n) {
    if (field == kCustomListFields[n][0] || field == kCustomListFields[n][1] || field == kCustomListFields[n][2]) return n;
  }
  return -1;
}

int CustomTextOfField(std::int32_t field) {
  for (int n = 0; n < 3; ++n) {
    if (field == kCustomTextFields[n]) return n;
  }
  return -1;
}

// A price cell: row 0-4, level 0-5; breaks at 77, 84, 91, 98.
bool PriceCell(std::int32_t field, int* row, int* level) {
  // Where the answer is false, row and level are left untouched; callers that read them later must
  // start them at a value of their own.
  if (field < kFirstPriceField || field > kLastPriceField) return false;
  const int offset = field - kFirstPriceField;
  if (offset < kPriceLevels) {
    *row = 0;
    *level = offset;
    return true;
  }
  // Past the first six fields, each group of seven opens with a break, which is no price. Field 84
  // has offset 13, and 13 - 6 = 7 divides by 7, so it is a break; field 85 gives row 2, level 0.
  if ((offset - kPriceLevels) % 7 == 0) return false;
  *row = 1 + (offset - kPriceLevels - 1) / 7;
  *level = (offset - kPriceLevels - 1) % 7;
  return true;
}

// Breaks are numbered from 0, one less than the price row they belong to: field 77 is break 0 and
// stands before row 1.
int BreakOfField(std::int32_t field) {
  for (int t = 0; t < kQuantityBreaks; ++t) {
    if (field == 77 + 7 * t) return t;
  }
  return -1;
}

// History cells: row 0-4 and month 0-11, or the total column (month 12).
bool HistoryCell(std::int32_t field, int* row, int* month) {
  // Example: field 145 is 26 past the first cell, so it is row 2, month 0. SwitchView uses that
  // same distance of 26 to find the first sales cell.
  if (field < kFirstHistoryCell || field > kLastHistoryCell) return false;
  *row = (field - kFirstHistoryCell) / 13;
  *month = (field - kFirstHistoryCell) % 13;
  return true;
}

// The arrows and the field each opens the lookup list of.
struct Arrow {
  std::int32_t arrow, target;
};
constexpr Arrow kArrows[] = {{5, 4},   {11, 10}, {17, 16}, {28, 27},  {34, 33},
                             {40, 39}, {55, 54}, {228, 227}, {231, 230}};

// 0 serves as "not an arrow", which works because no target in the table is 0.
std::int32_t ArrowTarget(std::int32_t field) {
  for (const Arrow& a : kArrows) {
    if (a.arrow == field) return a.target;
  }
  return 0;
}

// Gives the view a field belongs to, -1 for the two headings that several views share, and -2 for
// a field without a view. FieldShown compares the result with the shown view, so a field missing
// here stays hidden; a new field has to be added.
std::int32_t ViewOfField(std::int32_t f) {
  int row = 0, level = 0;
  if (f == kHeadingNumber || f == kHeadingName) return -1;
  if (f == kNumberField || f == kNameField || AccountGroupOf(f) != nullptr || f == kOnHandField || f == kValueField ||
      f == kAverageCostField || f == kCommittedField || f == kAvailableField || f == kOnOrderField) {
    return kItemViewProfile;
  }
  if (f == kPictureField || f == kDescriptionField || CustomListOfField(f) >= 0 || CustomTextOfField(f) >= 0) {
    return kItemViewDetails;
  }
  switch (f) {
    case kBuyingUnitField:
    case kPerBuyingField:
    case kRestockField:
    case kSupplierField:
    case kSupplierArrow:
    case kSupplierNumberField:
    case kReorderField:
    case kStandardCostField:
    case kLastPurchaseField: return kItemViewBuying;
    case kBasePriceField:
    case kSellingUnitField:
    case kPerSellingField: return kItemViewSelling;
    case kAutoRestockField:
    case kBuildSentenceField:
    case kComponentsArea: return kItemViewAutoBuild;
    case kLocationSearchField:
    case kSellLocationField:
    case kSellLocationArrow:
    case kReceiveLocationField:
    case kReceiveLocationArrow:
    case kLocationsArea:
    case kLocationTotalField: return kItemViewLocations;
    default: break;
  }
  if ((f >= kLevelNameFirst && f < kLevelNameFirst + kPriceLevels) || PriceCell(f, &row, &level) || BreakOfField(f) >= 0) {
    return kItemViewSelling;
  }
  if (f == kYearField || (f >= kFirstMonthName && f <= kLastHistoryCell)) return kItemViewHistory;
  return -2;
}

bool IsArrow(std::int32_t field) { return ArrowTarget(field) != 0; }

// Decides the alignment for painting. Numeric fields and the month names above the history columns
// go to the right; fields not listed stay left.
bool RightAligned(std::int32_t f) {
  int row = 0, level = 0;
  return f == kPerBuyingField || f == kRestockField || f == kReorderField || f == kPerSellingField ||
         f == kAutoRestockField || f == kStandardCostField || f == kLastPurchaseField || f == kBasePriceField ||
         (f >= kOnHandField && f <= kAverageCostField) || f == kCommittedField || f == kAvailableField ||
         f == kOnOrderField || f == kLocationTotalField || PriceCell(f, &row, &level) || BreakOfField(f) >= 0 ||
         (f >= kFirstMonthName && f <= kLastHistoryCell);
}

// The calendar month of column m of the history year is earlier than the
// session date's month: only past months take history.
bool HistoryMonthEditable(int month) {
  const std::int16_t lastMonth = GetLastFiscalMonth();
  // Columns start at the month after the last fiscal month. If that is month 6 in history year Y,
  // column 0 is month 7 of Y - 1 and column 6 wraps from 13 to month 1 of Y. If it is month 12,
  // column 0 wraps at once to month 1 of Y.
  int calendarMonth = lastMonth + month + 1;
  int year = ItemState().historyYear;
  if (calendarMonth > 12) calendarMonth -= 12;
  else if (lastMonth != 12) year -= 1;
  DateRec today{};
  DayNumberToDateRec(TodayDayNumber, &today);
  // The current month itself is excluded, because the month comparison is strict.
  return year < today.year || (year == today.year && calendarMonth < today.month);
}

sys::CString Quantity(double x) { return FormatGroupedNumberTrimmed(x, 3); }
sys::CString Price(double x) { return FormatCurrencyMinDecimals(x, 2); }
sys::CString Money(double x) { return FormatCurrency(x, 2, 1); }

// The item record's value, 0 when the item is missing.
template <typename T>
T ItemValue(int offset) {
  const std::int32_t id = ItemState().item;
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, item::kSize) : nullptr;
  // The item may have gone since it was loaded, so a missing record gives a zero value and
  // painting goes on.
  if (r == nullptr) return T{};
  const T value = GetField<T>(r, offset);
  ReleaseRecord(kRecordTypeItem, id);
  return value;
}

double AverageCost() {
  const std::int32_t id = ItemState().item;
  const std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeItem, id, item::kSize) : nullptr;
  // -1 marks an item that cannot be read, which FieldText turns into a blank; a cost of 0 is still
  // shown.
  if (r == nullptr) return -1;
  const double cost = GetItemAverageCost(r, false, false, false);
  ReleaseRecord(kRecordTypeItem, id);
  return cost;
}

sys::CString Trimmed(const sys::CString& typed) {
  sys::CString text = typed;
  text.TrimLeft();
  text.TrimRight();
  return text;
}

// Labels of the layout, in its order, and when each shows.
enum class LabelRule { kAlways, kItem, kInventoried, kSoldInventoried, kBoughtNotInventoried, kSold, kBought };
// One run of label numbers, first and last included, that shows in one view under one rule. The
// numbers are positions in the window's layout, so a label inserted there shifts the runs after
// it.
struct LabelShown {
  std::int32_t first, last, view;
  LabelRule rule;
};
constexpr LabelShown kLabels[] = {
    {0, 1, kItemViewProfile, LabelRule::kAlways},
    {2, 2, kItemViewProfile, LabelRule::kSoldInventoried},
    {3, 3, kItemViewProfile, LabelRule::kBoughtNotInventoried},
    {4, 4, kItemViewProfile, LabelRule::kSold},
    {5, 11, kItemViewProfile, LabelRule::kInventoried},
    {12, 16, kItemViewDetails, LabelRule::kItem},
    {17, 18, kItemViewBuying, LabelRule::kItem},
    {19, 19, kItemViewBuying, LabelRule::kInventoried},
    {20, 22, kItemViewBuying, LabelRule::kItem},
    {23, 23, kItemViewBuying, LabelRule::kInventoried},
    {24, 24, kItemViewBuying, LabelRule::kItem},
    {25, 26, kItemViewSelling, LabelRule::kItem},
    {27, 27, kItemViewSelling, LabelRule::kInventoried},
    {28, 30, kItemViewSelling, LabelRule::kItem},
    {31, 31, kItemViewHistory, LabelRule::kItem},
    {32, 33, kItemViewHistory, LabelRule::kBought},
    {34, 36, kItemViewHistory, LabelRule::kSold},
    {37, 37, kItemViewHistory, LabelRule::kItem},
    {38, 41, kItemViewAutoBuild, LabelRule::kItem},
    {42, 48, kItemViewLocations, LabelRule::kItem},
};

// Apart from kAlways, the rules need an item to be shown, so the flags alone are not enough to
// bring up a label.
bool RuleHolds(LabelRule rule) {
  const ItemWindowState& s = ItemState();
  const bool shown = s.item != 0;
  switch (rule) {
    case LabelRule::kAlways: return true;
    case LabelRule::kItem: return shown;
    case LabelRule::kInventoried: return shown && s.inventoried;
    case LabelRule::kSoldInventoried: return shown && s.sold && s.inventoried;
    case LabelRule::kBoughtNotInventoried: return shown && s.bought && !s.inventoried;
    case LabelRule::kSold: return shown && s.sold;
    case LabelRule::kBought: return shown && s.bought;
  }
  return false;
}

struct ComponentRow {
  std::int32_t item;
  double quantity;
};

// The recipe lines of the item (list 106 of its component records).
std::vector<ComponentRow> RecipeRows(std::int32_t itemId) {
  // The item is set before the list is built, and the old list is freed so that the lines of the
  // item shown earlier are not reused.
  SetRecipeListItem(itemId);
  FreeRecordList(kRecipeLinesList);
  BuildRecordList(kRecipeLinesList);
  std::vector<ComponentRow> rows;
  const std::int32_t* block = RecordListBlock(kRecipeLinesList);
  for (std::int32_t i = 0; block != nullptr && i < RecordListCount(kRecipeLinesList); ++i) {
    const std::uint8_t* r = UseRecord(kRecordTypeItemComponent, block[i]);
    // A listed record that cannot be used is skipped, and the remaining lines still show.
    if (r == nullptr) continue;
    if (GetRecordSize(r) >= item_component::kSize) {
      rows.push_back({GetField<std::int32_t>(r, item_component::kComponent), GetField<double>(r, item_component::kQuantity)});
    }
    ReleaseRecord(kRecordTypeItemComponent, block[i]);
  }
  return rows;
}

// The item's location quantity records, in location order (list 309).
std::vector<std::int32_t> LocationRows(std::int32_t itemId) {
  SetLocationListItems(itemId, 0);
  FreeRecordList(kItemLocationList);
  BuildRecordList(kItemLocationList);
  const std::int32_t* block = RecordListBlock(kItemLocationList);
  // The ids are copied out of the list's own block, so the result does not depend on the list
  // being kept or built again. A list without a block gives no rows.
  return block == nullptr ? std::vector<std::int32_t>{}
                          : std::vector<std::int32_t>(block, block + RecordListCount(kItemLocationList));
}

sys::CString BuildSentence() {
  const double quantity = ItemInformation_BuildQuantity(ItemState().item);
  sys::CString items = GetIndString(kItemTexts, kBuildItems);
  // For a quantity of 1 the last character is cut to make the singular. This depends on the stored
  // text being the singular plus one letter.
  if (quantity == 1 && !items.IsEmpty()) items = items.Left(items.GetLength() - 1);
  return NewListStringParams2(kItemTexts, kBuildSentence, Quantity(quantity).c_str(), items.c_str(), "", "");
}

}  // namespace

ItemWindow* ItemInformationWindow() {
  WindowController** slot = KindControllerSlot(kItemWindowKind);
  // The controller is made on first use and stays in the slot of its kind, so later calls get the
  // same window. The cast relies on nothing but an ItemWindow being put in that slot.
  if (*slot == nullptr) *slot = new ItemWindow();
  return static_cast<ItemWindow*>(*slot);
}

// --- Opening and leaving an item ---------------------------------------------------------

std::int32_t ItemWindow::OnOpen() { return OnOpenWithRecord(0, 1); }

std::int32_t ItemWindow::OnOpenWithRecord(std::int32_t itemId, std::int32_t doOpen) {
  if (doOpen == 0) return 0;
  ItemWindowState& s = ItemState();
  const bool wasOpen = ControllerWindowIndex() >= 0;
  if (wasOpen) {
    // A window that is already open keeps its history year, location search and account display;
    // they are set just when it opens.
    OpenControllerWindow(kItemWindowKind);  // to the front, as the current window
  } else {
    if (WindowController::OnOpen() == 0) return 0;
    s.historyYear = GetCurrentFiscalYear();
    s.locationSearch.clear();
    s.accountsByName = GetPreferenceValue(kPrefAccountsByName) != 0;
    if (s.accountsByName) MoveAccountFocusToNameFields(ControllerWindowIndex());
    s.view = kItemViewProfile;
  }
  const std::int32_t requested = s.requestedView;
  // The requested view is taken once and reset at once, so that it cannot affect a later opening
  // that asks for none.
  s.requestedView = -1;
  // Asking for the item already shown changes at most the view. It is not loaded again, so the
  // edit in progress is not thrown away here.
  if (wasOpen && itemId != 0 && itemId == s.item) {
    if (requested >= 0 && requested != s.view) SwitchView(requested);
    return 1;
  }
  // If the shown item may not be left, the window stays on it and the requested item is not
  // loaded. The result is still 1, since the window is open.
  if (wasOpen && s.item != 0 && s.touched && !LeaveItem()) return 1;
  CommitCurrentField(0);
  // A failure left over from the field just closed must not count against the item loaded next.
  ProgramFailureFlag = 0;
  s.view = kItemViewProfile;
  if (itemId > 0) {
    ItemInformation_LoadItem(itemId);
  } else {
    ItemInformation_ResetItem();
    s.touched = false;
  }
  RefreshAll();
  // The profile is already up, so a request for view 0 needs no switch. Other views are opened
  // only after the item is loaded, since their availability depends on it.
  if (s.item != 0 && requested > 0 && ItemInformation_ViewAvailable(requested)) SwitchView(requested);
  else BeginEditField(kNumberField);
  return 1;
}

// The shown item may be left when its edit commits and it has the
// accounts its flags need; otherwise the profile shows the missing one.
bool ItemWindow::LeaveItem() {
  // Both signs are needed for a refusal: the commit returned 0 and the failure flag is up.
  if (CommitCurrentField(1) == 0 && ProgramFailureFlag != 0) return false;
  ProgramFailureFlag = 0;
  const std::int32_t missing = ItemInformation_CheckAccounts();
  // CheckAccounts gives the entry field of a missing account, or 0 when nothing is missing.
  if (missing == 0) return true;
  ProgramFailureFlag = 0;
  ItemState().view = kItemViewProfile;
  RefreshAll();
  // The field goes through AccountEditField because with accounts shown by name the number field
  // cannot be edited.
  BeginEditField(AccountEditField(missing));
  // The flag is down while the profile is shown and the field opened, then goes up again so that
  // the caller sees the refusal.
  ProgramFailureFlag = 1;
  return false;
}

bool ItemWindow::StartNewItem() {
  // Unlike opening with another item, this checks the shown item even if it was not touched.
  if (ItemState().item != 0 && !LeaveItem()) return false;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  ItemState().view = kItemViewProfile;
  ItemInformation_ResetItem();
  ItemState().touched = false;
  RefreshAll();
  BeginEditField(kNumberField);
  return true;
}

bool ItemWindow::SwitchView(std::int32_t view) {
  if (!ItemInformation_ViewAvailable(view)) return false;
  // The edit is stored while its own view is still the current one; a refused value keeps the user
  // in that view.
  if (CommitCurrentField(1) == 0 && ProgramFailureFlag != 0) return false;
  ProgramFailureFlag = 0;
  ItemState().view = view;
  RefreshAll();
  static constexpr std::int32_t kFirstFields[] = {kNumberField, kDescriptionField, kStandardCostField,
                                                  kBasePriceField, 0, kAutoRestockField, kLocationSearchField};
  // The table is indexed by the view's number, so its order must follow the view constants.
  // History has 0 because its first field depends on the item.
  std::int32_t first = kFirstFields[view];
  if (view == kItemViewHistory) {
    // A bought item starts in its first purchase cell, another one in the first sales cell, two
    // rows of 13 further on. If that month is not in the past, no field is opened.
    const std::int32_t candidate = ItemState().bought ? kFirstHistoryCell : kFirstHistoryCell + 26;
    if (FieldEnabled(candidate)) first = candidate;
  }
  if (first != 0) BeginEditField(first);
  return true;
}

std::int32_t ItemWindow::OnClose() {
  ItemWindowState& s = ItemState();
  const AppWindowSlot* slot = CurrentSlot();
  const bool conflict = slot != nullptr && (slot->windowFlags & kWindowClosedForConflict) != 0;
  // A window closed because of a conflict skips the check, so a missing account cannot hold it
  // open. Otherwise 0 is returned and the window stays.
  if (!conflict && s.item != 0 && !LeaveItem()) return 0;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  s.view = kItemViewProfile;
  ItemInformation_ResetItem();
  // The state outlives the window, so the boxes are cleared here and do not carry over to the next
  // opening.
  s.bought = s.sold = s.inventoried = false;
  return WindowController::OnClose();
}

// Another user (or another window) changed or deleted the item.
std::int32_t ItemWindow::OnRefresh() {
  ItemWindowState& s = ItemState();
  if (s.item != 0 && UseRecordAtLeast(kRecordTypeItem, s.item, item::kSize) == nullptr) {
    ShowOptionalListMessage(kItemTexts, 118, kItemWindowKind, 1);
    ItemInformation_ResetItem();
    return 1;
  }
  if (s.item != 0) {
    // The use made by the test above succeeded, so it is given back before the item is loaded
    // again.
    ReleaseRecord(kRecordTypeItem, s.item);
    ItemInformation_LoadItem(s.item);
    // The reloaded flags may have closed the view that is showing; the profile is the one to fall
    // back on.
    if (!ItemInformation_ViewAvailable(s.view)) s.view = kItemViewProfile;
  }
  RefreshAll();
  return 1;
}

// --- Showing the view ----------------------------------------------------------------------

bool ItemWindow::FieldShown(std::int32_t f) const {
  const ItemWindowState& s = ItemState();
  const std::int32_t view = ViewOfField(f);
  // The shared headings stand in for the profile's own number and name fields, so they are hidden
  // there.
  if (view == -1) return s.view != kItemViewProfile && s.item != 0;
  if (view != s.view) return false;
  // The number field shows even without an item, because typing a number there is how an item is
  // found or created.
  if (f == kNumberField) return true;
  if (s.item == 0) return false;
  if (const AccountGroup* g = AccountGroupOf(f)) return ItemInformation_AccountApplies(g->which);
  int row = 0, level = 0;
  switch (f) {
    case kOnHandField:
    case kValueField:
    case kAverageCostField:
    case kCommittedField:
    case kAvailableField:
    case kOnOrderField:
    case kPerBuyingField:
    case kRestockField:
    case kPerSellingField:
    case kLocationTotalField: return s.inventoried;
    default: break;
  }
  // Break 0 is open for every shown item. A true rowInUse[0] brings up the six prices 78 to 83 of
  // row 1 and also the next break, field 84, so the grid opens one row at a time.
  if (const int t = BreakOfField(f); t > 0) return s.rowInUse[t - 1];
  if (PriceCell(f, &row, &level) && row > 0) return s.rowInUse[row - 1];
  // Rows 0 and 1 hold purchases, rows 2 to 4 sales.
  if (HistoryCell(f, &row, &level)) return row < 2 ? s.bought : s.sold;
  return true;
}

bool ItemWindow::FieldEnabled(std::int32_t f) const {
  if (!FieldShown(f)) return false;
  int row = 0, month = 0;
  // Column 12 is the total, which FieldText computes, so it takes no typing.
  if (HistoryCell(f, &row, &month)) return month < 12 && HistoryMonthEditable(month);
  // These fields show headings, lists and figures that come from elsewhere; they can be visible
  // but are not typed into.
  switch (f) {
    case kHeadingNumber:
    case kHeadingName:
    case kBuildSentenceField:
    case kComponentsArea:
    case kLocationsArea:
    case kLastPurchaseField:
    case kLocationTotalField:
    case kYearField:
    case kOnHandField:
    case kValueField:
    case kAverageCostField:
    case kCommittedField:
    case kAvailableField:
    case kOnOrderField: return false;
    default: break;
  }
  if (f >= kFirstMonthName && f < kFirstHistoryCell) return false;
  if (f >= kLevelNameFirst && f < kLevelNameFirst + kPriceLevels) return false;
  for (int n = 0; n < 3; ++n) {
    if (f == kCustomListFields[n][0]) return false;
  }
  for (const AccountGroup& g : kAccountGroups) {
    // Of an account's number and name fields exactly one takes input, depending on how accounts
    // are shown. The arrow is not caught here and stays enabled.
    if (f == g.name || f == g.entry) return f == AccountEditField(g.entry);
  }
  return true;
}

void ItemWindow::ShowFields(std::int32_t own) {
  AppWindowSlot& slot = AppWindows[own];
  const std::int32_t item = ItemState().item;
  // The changes to the fields are made inside one call, which rebuilds the window's regions after
  // them.
  ChangeFieldsThenRebuildRegions(own, [&] {
    for (std::int32_t i = 0; i < slot.fieldCount; ++i) {
      const std::int32_t f = slot.fields[i].id;
      const bool shown = FieldShown(f);
      SetFieldHidden(i, shown ? 0 : 1, 0, own);
      std::uint32_t& flags = slot.fields[i].flags;
      // Frames go to fields that hold a value. Headings, month and level names, the build sentence
      // and arrows stay plain.
      const bool framed = shown && ViewOfField(f) != -1 && !(f >= kFirstMonthName && f < kFirstHistoryCell) &&
                          !(f >= kLevelNameFirst && f < kLevelNameFirst + kPriceLevels) && CustomListOfField(f) < 0 &&
                          f != kBuildSentenceField && !IsArrow(f);
      // Custom lists were left out above because their three fields differ: the entry field and
      // its arrow get a frame, the caption with the list's name does not.
      const bool listName = CustomListOfField(f) >= 0 && f != kCustomListFields[CustomListOfField(f)][0];
      flags = (framed || listName) ? (flags | kFieldFramed | kFieldFilled) : (flags & ~(kFieldFramed | kFieldFilled));
      // Without an item the number field still gets the value word 1, so that it does not look
      // empty and unusable; hidden fields get 0.
      SetFieldState(i, shown ? (item != 0 ? item : 1) : 0, FieldEnabled(f) ? 1 : 0, 0, own);
    }
  });
}

void ItemWindow::ShowLabels(std::int32_t own) {
  const std::int32_t current = CurrentWindow;
  // SetItemState takes no window argument, so this window is made current for the loop and the
  // previous one is put back afterwards.
  CurrentWindow = own;
  const std::int32_t view = ItemState().view;
  for (const LabelShown& l : kLabels) {
    const bool shown = l.view == view && RuleHolds(l.rule);
    // The bound on itemCount keeps a run from going past the labels the window really has.
    for (std::int32_t i = l.first; i <= l.last && i < AppWindows[own].itemCount; ++i) SetItemState(i, shown ? 1 : 0, 0, 0);
  }
  CurrentWindow = current;
}

void ItemWindow::ShowControls(std::int32_t own) {
  const ItemWindowState& s = ItemState();
  const bool item = s.item != 0;
  const std::int32_t v = s.view;
  struct ControlState {
    std::int32_t id;
    bool shown, enabled, checked;
  };
  // One row per control: id, shown, enabled, checked. A button that needs an item is hidden
  // without one, while the four item boxes stay visible in the profile, where they can be ticked
  // before an item exists.
  const ControlState controls[] = {
      {kItemBoughtBox, v == kItemViewProfile, true, s.bought},
      {kItemSoldBox, v == kItemViewProfile, true, s.sold},
      {kItemInventoriedBox, v == kItemViewProfile, true, s.inventoried},
      {kItemInactiveBox, v == kItemViewProfile, true, s.inactive},
      {kAccountZoomFirst, v == kItemViewProfile && item && ItemInformation_AccountApplies(kItemCostAccount),
       ItemInformation_CostAccount() != 0, false},
      {kAccountZoomFirst + 1, v == kItemViewProfile && item && s.sold, s.incomeAccount != 0, false},
      {kAccountZoomFirst + 2, v == kItemViewProfile && item && s.inventoried, s.assetAccount != 0, false},
      {kItemDetailsOptionBox, v == kItemViewDetails, true, s.detailsOption},
      {kItemBuyingTaxBox, v == kItemViewBuying, s.bought, s.buyingTaxCode == 2},
      {kItemSellingTaxBox, v == kItemViewSelling, s.sold, s.sellingTaxCode == 2},
      {kItemSellingOptionBox, v == kItemViewSelling && item, true, s.sellingOption},
      {kItemPreviousYearButton, v == kItemViewHistory, ItemInformation_CanStepHistory(false), false},
      {kItemNextYearButton, v == kItemViewHistory, ItemInformation_CanStepHistory(true), false},
      {kItemBuildComponentsButton, v == kItemViewAutoBuild, true, false},
      {kItemMoveItemsButton, v == kItemViewLocations, true, false},
      {kCopyFromButton, v == kItemViewProfile && item, true, false},
      {kCopyPricesButton, v == kItemViewSelling && item, true, false},
      {kItemSpellingButton, v == kItemViewProfile || v == kItemViewDetails, item, false},
      {kItemOnHandRegisterButton, v == kItemViewProfile && item && s.inventoried, true, false},
      {kItemValueRegisterButton, v == kItemViewProfile && item && s.inventoried, true, false},
      {kItemCommittedAnalysisButton, v == kItemViewProfile && item && s.inventoried, true, false},
      {kItemOnOrderAnalysisButton, v == kItemViewProfile && item && s.inventoried, true, false},
      {kItemAvailableAnalysisButton, v == kItemViewProfile && item && s.inventoried, true, false},
      {kItemNewButton, true, true, false},
      {kItemCloseButton, true, true, false},
  };
  for (const ControlState& c : controls) {
    // A control the window does not have is passed over.
    if (win::HWND h = FindChildWindowById(c.id, own)) {
      win::ShowWindow(h, c.shown ? win::SW_SHOW : win::SW_HIDE);
      win::EnableWindow(h, c.enabled ? 1 : 0);
      win::SendMessage(h, win::BM_SETCHECK, c.checked ? 1 : 0, 0);
    }
  }
  for (std::int32_t view = kItemViewProfile; view <= kItemViewLocations; ++view) {
    if (win::HWND tab = FindChildWindowById(kItemFirstTab + view, own)) {
      // The locations tab disappears when locations are switched off. The other tabs stay in place
      // and are merely disabled when their view is not available.
      const bool shown = view != kItemViewLocations || ItemLocationsSwitch();
      win::ShowWindow(tab, shown ? win::SW_SHOW : win::SW_HIDE);
      win::EnableWindow(tab, ItemInformation_ViewAvailable(view) ? 1 : 0);
      win::SendMessage(tab, win::BM_SETCHECK, view == v ? 1 : 0, 0);
    }
  }
}

void ItemWindow::RefreshAll() {
  const std::int32_t own = ControllerWindowIndex();
  // Callers need not check that the window is open; a closed one has nothing to refresh.
  if (own < 0) return;
  ShowFields(own);
  ShowLabels(own);
  ShowControls(own);
  AppWindowSlot& slot = AppWindows[own];
  // Tested after the fields have their new state: if the field in edit has just been hidden or
  // disabled, its edit is closed so that no input stays on a field that cannot take it.
  if (slot.editFieldId != 0) {
    const std::int32_t index = FindFieldIndexById(slot.editFieldId, own);
    if (index >= 0 && !IsFieldUsable(index, own)) CommitCurrentField(0);
  }
  win::InvalidateRect(slot.contentHwnd, nullptr, 1);
}

// --- Drawing --------------------------------------------------------------------------------

sys::CString ItemWindow::FieldText(std::int32_t f) {
  const ItemWindowState& s = ItemState();
  // Before there is an item, the field shows the number typed for the new one. The other fields
  // need an item and stay blank.
  if (f == kNumberField) return s.item != 0 ? Item_GetNumber(s.item) : sys::CString(s.newNumber.c_str());
  if (s.item == 0) return {};
  if (const AccountGroup* g = AccountGroupOf(f)) {
    const std::int32_t account = ItemInformation_AccountOf(g->which);
    if (account == 0 || f == g->arrow) return {};
    if (f == g->name) return Account_GetName(account);
    // With accounts by name the number field is blank on purpose, and the name field carries the
    // editable text.
    return s.accountsByName ? sys::CString() : Account_GetNumberText(account, true);
  }
  if (const int n = CustomListOfField(f); n >= 0) {
    if (f == kCustomListFields[n][0]) {
      const std::string name = CustomListName(n);
      return name.empty() ? sys::CString() : sys::CString((name + ":").c_str());
    }
    return f == kCustomListFields[n][1] ? sys::CString(CustomListEntryName(s.customListEntries[n]).c_str())
                                        : sys::CString();
  }
  // Custom fields 0 to 2 are item texts 2 to 4.
  if (const int n = CustomTextOfField(f); n >= 0) return ItemInformation_Text(static_cast<std::int16_t>(n + 2)).c_str();
  int row = 0, column = 0;
  if (const int t = BreakOfField(f); t >= 0) {
    const double value = ItemInformation_QuantityBreak(t);
    return value != 0 ? Quantity(value) : sys::CString();
  }
  if (PriceCell(f, &row, &column)) return Price(ItemInformation_Price(row, column));
  if (HistoryCell(f, &row, &column)) {
    const double value = column == 12 ? ItemInformation_HistoryTotal(row) : ItemInformation_HistoryCell(row, column);
    // Rows 0 and 2 are quantities, the others amounts of money. OnFieldEditBegin makes the same
    // split for the keys it allows, so the two must stay in step.
    return row == 0 || row == 2 ? Quantity(value) : Money(value);
  }
  if (f >= kFirstMonthName && f < kFirstHistoryCell) {
    // The month names turn over like the columns of HistoryMonthEditable: after a last fiscal
    // month of 6, the first name is month 7 and the seventh is month 1.
    int month = GetLastFiscalMonth() + (f - kFirstMonthName) + 1;
    if (month > 12) month -= 12;
    return GetIndString(kMonthNames, static_cast<std::int16_t>(month));
  }
  if (f >= kLevelNameFirst && f < kLevelNameFirst + kPriceLevels) {
    const sys::CString name = GetCompanyText(static_cast<std::int16_t>(8 + f - kLevelNameFirst));
    // A price level without a name in the company texts gets a letter, A for the first through F
    // for the sixth.
    return name.IsEmpty() ? sys::CString(std::string(1, static_cast<char>('A' + f - kLevelNameFirst)).c_str()) : name;
  }
  const double perBuying = ItemValue<std::int16_t>(item::kItemsPerBuyingUnit);
  switch (f) {
    case kNameField:
    case kHeadingName: return Item_GetName(s.item);
    case kHeadingNumber: return Item_GetNumber(s.item);
    case kDescriptionField: return ItemInformation_Text(5).c_str();
    case kPictureField: return ItemInformation_Text(6).c_str();
    case kOnHandField: return Quantity(ItemValue<double>(item::kOnHand));
    case kValueField: return Money(ItemValue<double>(item::kValue));
    case kAverageCostField: {
      const double cost = AverageCost();
      // A negative cost means the item could not be read, and the field is left blank.
      return cost >= 0 ? FormatCurrencyMinDecimals(cost, 4) : sys::CString();
    }
    case kCommittedField: return Quantity(s.committed);
    // On-order quantities are recorded in buying units and shown in items: 2 units of 12 items
    // show as 24.
    case kOnOrderField: return Quantity(RoundToDecimals(3, perBuying * ItemValue<double>(item::kOnOrderQuantity)));
    case kAvailableField:
      // On order plus on hand less committed, in items: 2 units of 12 on order, 10 on hand and 4
      // committed give 24 + 10 - 4 = 30.
      return Quantity(RoundToDecimals(3, RoundToDecimals(3, perBuying * ItemValue<double>(item::kOnOrderQuantity)) +
                                             ItemValue<double>(item::kOnHand) - s.committed));
    case kBuyingUnitField: return s.buyingUnit.c_str();
    case kPerBuyingField: return FormatGroupedNumberTrimmed(s.itemsPerBuyingUnit, 0);
    case kRestockField:
    case kAutoRestockField: return Quantity(s.restockLevel);
    case kSupplierField: return s.supplier != 0 ? Card_GetDisplayName(s.supplier) : sys::CString();
    case kSupplierNumberField: return ItemInformation_Text(1).c_str();
    case kReorderField: return Quantity(s.reorderQuantity);
    case kStandardCostField: return FormatCurrencyMinDecimals(s.standardCost, 2);
    case kLastPurchaseField: return FormatCurrencyMinDecimals(ItemValue<double>(item::kLastPurchasePrice), 4);
    case kBasePriceField: return Price(s.basePrice);
    case kSellingUnitField: return s.sellingUnit.c_str();
    case kPerSellingField: return FormatGroupedNumberTrimmed(s.itemsPerSellingUnit, 0);
    case kYearField: return std::to_string(s.historyYear).c_str();
    case kBuildSentenceField: return BuildSentence();
    case kLocationSearchField: return s.locationSearch.c_str();
    case kSellLocationField: return Location_GetCode(s.sellLocation);
    case kReceiveLocationField: return Location_GetCode(s.receiveLocation);
    case kLocationTotalField: return FormatGroupedNumberTrimmed(Item_TotalLocationQuantity(s.item), 10);
    default: return {};
  }
}

// The item's picture inside the field, inset by 2 with an inset frame;
// false when there is none to draw (the field then shows the stored name).
bool ItemWindow::DrawPicture(const win::RECT& area) {
  const std::string path = PicturePath(ItemInformation_Text(6));
  ImageHolder image;
  const std::int32_t own = ControllerWindowIndex();
  // Without a path or a readable image nothing has been drawn yet, so the caller can still draw
  // the text in the same area.
  if (own < 0 || path.empty() || !ImageHolder_Load(&image, path.c_str())) return false;
  win::RECT inside = area;
  win::InflateRect(&inside, -2, -2);
  bool release = false;
  gdi::HDC dc = GetPortDC(&release);
  ImageHolder_Draw(image, dc, inside);
  // The device context is given back only when GetPortDC says that it has to be released.
  if (release) ReleasePortDC(dc);
  DrawInsetFrame(&inside, 1);
  return true;
}

// The rows of the recipe (auto-build) and of the locations, as many as the
// area holds.
void ItemWindow::DrawRows(std::int32_t f, const win::RECT& area) {
  struct Cells {
    sys::CString first, second, third;
  };
  std::vector<Cells> rows;
  if (f == kComponentsArea) {
    // The list is built again at each painting, so the rows follow the recipe as it is stored at
    // that moment.
    for (const ComponentRow& c : RecipeRows(ItemState().item)) {
      rows.push_back({Item_GetNumber(c.item), Item_GetName(c.item), Quantity(c.quantity)});
    }
  } else {
    for (const std::int32_t id : LocationRows(ItemState().item)) {
      const std::int32_t location = ItemLocation_GetLocationId(id);
      const double onHand = ItemLocation_GetOnHand(id);
      rows.push_back({Location_GetCode(location), Location_GetName(location),
                      onHand != 0 ? Quantity(onHand) : sys::CString()});
    }
  }
  const std::int32_t width = area.right - area.left;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::int32_t top = area.top + 2 + static_cast<std::int32_t>(i) * kRowHeight;
    // A row that would not fit entirely is not drawn. An area 100 high holds 5 rows: the fifth
    // ends at 2 + 5 * 18 = 92, a sixth would end at 110.
    if (top + kRowHeight > area.bottom) break;
    // The cells take a quarter, a half and a quarter of the width. For 200 they run from 3 to 50,
    // 53 to 150 and 150 to 196, the last one aligned right.
    gdi::RECT cell{area.left + 3, top, area.left + width / 4, top + kRowHeight};
    DrawTextJustified(rows[i].first.c_str(), 0, &cell);
    cell.left = area.left + width / 4 + 3;
    cell.right = area.right - width / 4;
    DrawTextJustified(rows[i].second.c_str(), 0, &cell);
    cell.left = cell.right;
    cell.right = area.right - 4;
    DrawTextJustified(rows[i].third.c_str(), 2, &cell);
  }
}

std::int32_t ItemWindow::OnPaintExtra(std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 1;
  for (std::int32_t i = 0; i < slot->fieldCount; ++i) {
    const FieldEntry& field = slot->fields[i];
    // The field in edit is left out, so its stored text is not painted over what is being typed.
    if ((field.flags & kFieldHidden) != 0 || field.id == slot->editFieldId) continue;
    gdi::RECT rect = field.rect;
    if (IsArrow(field.id)) {
      if ((field.flags & kFieldEnabled) != 0) DrawPopupArrowButton(false, &rect);
      continue;
    }
    if (field.id == kComponentsArea || field.id == kLocationsArea) {
      DrawRows(field.id, rect);
      continue;
    }
    // When no picture is drawn, the field goes on to the text drawing below.
    if (field.id == kPictureField && DrawPicture(rect)) continue;
    rect.left += 3;
    rect.right -= 3;
    const std::int32_t justification = field.id == kBuildSentenceField ? 1 : RightAligned(field.id) ? 2 : 0;
    DrawTextJustified(FieldText(field.id).c_str(), justification, &rect);
  }
  return 1;
}

// --- Editing --------------------------------------------------------------------------------

std::int32_t ItemWindow::OnFieldEditBegin(sys::CString& text) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t f = slot->editFieldId;
  // The edit starts from the painted text. The lookup fields below replace it with what their
  // handler leaves in EditString.
  text = FieldText(f);
  std::int32_t out = 0;
  int row = 0, column = 0;
  if (const AccountGroup* g = AccountGroupOf(f)) {
    // The lookup handlers take 1 as first argument here, to begin an edit, and 0 in the commit
    // functions, to resolve what was typed. Both calls must name the same list.
    AccountField_Handle(1, ItemInformation_AccountOf(g->which), kAnyClassification, &out, "", false, false);
    text = EditString;
  } else if (const int n = CustomListOfField(f); n >= 0) {
    ListEntryField_HandleEx(1, ItemState().customListEntries[n], CustomListRecordList(n), &out, false);
    text = EditString;
  } else if (CustomTextOfField(f) >= 0 || f == kSupplierNumberField) {
    AllowTextKeys(30);
  } else if (BreakOfField(f) >= 0) {
    AllowNumberKeys(10, 3, false);
  } else if (PriceCell(f, &row, &column)) {
    AllowAmountKeys(11, 4, false);
  } else if (HistoryCell(f, &row, &column)) {
    if (row == 0 || row == 2) AllowNumberKeys(10, 3, true);
    else AllowAmountKeys(15, 2, true);
  } else {
    switch (f) {
      case kNumberField:
      case kNameField: AllowTextKeys(30); break;
      case kDescriptionField: AllowTextKeys(255); break;
      case kBuyingUnitField:
      case kSellingUnitField: AllowTextKeys(5); break;
      case kPerBuyingField:
      case kPerSellingField: AllowNumberKeys(4, 0, false); break;
      case kRestockField:
      case kAutoRestockField:
      case kReorderField: AllowNumberKeys(10, 3, false); break;
      case kStandardCostField:
      case kBasePriceField: AllowAmountKeys(11, 4, false); break;
      case kSupplierField:
        CardField_HandleNoNew(1, ItemState().supplier, kSupplierList, &out);
        text = EditString;
        break;
      case kLocationSearchField: AllowTextKeys(10); break;
      case kSellLocationField:
      case kReceiveLocationField: {
        const bool sell = f == kSellLocationField;
        LocationField_Handle(1, sell ? ItemState().sellLocation : ItemState().receiveLocation,
                             sell ? kSellLocationList : kReceiveLocationList, &out, ItemState().item);
        text = EditString;
        break;
      }
      default: break;
    }
  }
  // Kept so that OnFieldEditEnd can tell whether the text was changed.
  beginText_ = text.c_str();
  return WindowController::OnFieldEditBegin(text);
}

bool ItemWindow::CommitAccount(ItemAccount which, const sys::CString& typed) {
  const std::int32_t current = ItemInformation_AccountOf(which);
  // A blank field stays at 0, which removes the account; the handler is asked only when there is
  // text to resolve.
  std::int32_t chosen = 0;
  EditString = Trimmed(typed);
  if (!EditString.IsEmpty()) {
    chosen = current;
    AccountField_Handle(0, current, kAnyClassification, &chosen, "", false, false);
    if (ProgramFailureFlag != 0) return false;
  }
  // Choosing the account already set stores nothing.
  if (chosen == current) return true;
  return ItemInformation_StoreAccount(which, chosen);
}

// Stores what was typed into a field; false when refused (the failure flag
// then keeps the edit open).
bool ItemWindow::CommitField(std::int32_t f, const sys::CString& typed) {
  ItemWindowState& s = ItemState();
  const std::string text = Trimmed(typed).c_str();
  // Parsed once for the numeric fields below; text fields ignore it.
  const double number = ParseDouble(text.c_str(), 4);
  int row = 0, column = 0;
  if (const AccountGroup* g = AccountGroupOf(f)) return CommitAccount(g->which, typed);
  if (const int n = CustomListOfField(f); n >= 0) {
    const std::int32_t current = s.customListEntries[n];
    // The same pattern serves the lists, the supplier and the locations: blank means 0 and clears
    // the choice, text is resolved by the handler, and the store function runs only if the choice
    // differs.
    std::int32_t entry = 0;
    EditString = text.c_str();
    if (!text.empty()) {
      entry = current;
      ListEntryField_HandleEx(0, current, CustomListRecordList(n), &entry, false);
      if (ProgramFailureFlag != 0) return false;
    }
    return entry == current || ItemInformation_StoreCustomListEntry(n, entry);
  }
  if (const int n = CustomTextOfField(f); n >= 0) return ItemInformation_StoreText(static_cast<std::int16_t>(n + 2), text);
  if (const int t = BreakOfField(f); t >= 0) return ItemInformation_StoreQuantityBreak(t, number);
  if (PriceCell(f, &row, &column)) return ItemInformation_StorePrice(row, column, number);
  if (HistoryCell(f, &row, &column)) return ItemInformation_StoreHistoryCell(row, column, number);
  switch (f) {
    case kNumberField: {
      const NumberResult result = ItemInformation_CommitNumber(text);
      if (result == NumberResult::kRefused) {
        // The refused number is replaced by the stored one, and false keeps the field open.
        SetEditTextOfWindow(FieldText(kNumberField), CurrentWindow);
        return false;
      }
      // A loaded or created item starts in its profile; other accepted results leave the view as
      // it is.
      if (result == NumberResult::kLoaded || result == NumberResult::kCreated) s.view = kItemViewProfile;
      return true;
    }
    case kNameField: return ItemInformation_StoreName(text);
    // The description is stored as typed, with its leading and trailing blanks, unlike the other
    // texts.
    case kDescriptionField: return ItemInformation_StoreText(5, typed.c_str());
    case kSupplierNumberField: return ItemInformation_StoreText(1, text);
    case kBuyingUnitField:
    case kSellingUnitField:
    case kPerBuyingField:
    case kPerSellingField: {
      // A refused or cancelled change puts the stored value back.
      const bool buying = f == kBuyingUnitField || f == kPerBuyingField;
      const bool ok = f == kBuyingUnitField || f == kSellingUnitField ? ItemInformation_StoreUnit(buying, text)
                                                                      : ItemInformation_StoreItemsPerUnit(buying, number);
      if (!ok) SetEditTextOfWindow(FieldText(f), CurrentWindow);
      return ok;
    }
    case kRestockField:
    case kAutoRestockField: return ItemInformation_StoreRestockLevel(number);
    case kReorderField: return ItemInformation_StoreReorderQuantity(number);
    case kStandardCostField: return ItemInformation_StoreStandardCost(number);
    case kBasePriceField: return ItemInformation_StoreBasePrice(number);
    case kSupplierField: {
      std::int32_t chosen = 0;
      EditString = text.c_str();
      if (!text.empty()) {
        chosen = s.supplier;
        CardField_HandleNoNew(0, s.supplier, kSupplierList, &chosen);
        if (ProgramFailureFlag != 0) return false;
      }
      return chosen == s.supplier || ItemInformation_StoreSupplier(chosen);
    }
    // The search text lives in the window's state and is not stored with the item.
    case kLocationSearchField: s.locationSearch = text; return true;
    case kSellLocationField:
    case kReceiveLocationField: {
      const bool sell = f == kSellLocationField;
      const std::int32_t current = sell ? s.sellLocation : s.receiveLocation;
      std::int32_t chosen = 0;
      EditString = text.c_str();
      if (!text.empty()) {
        chosen = current;
        LocationField_Handle(0, current, sell ? kSellLocationList : kReceiveLocationList, &chosen, s.item);
        if (ProgramFailureFlag != 0) return false;
      }
      return chosen == current || ItemInformation_StoreLocation(sell, chosen);
    }
    default: return true;
  }
}

std::int32_t ItemWindow::OnFieldEditEnd(std::int32_t failed) {
  const AppWindowSlot* slot = CurrentSlot();
  if (slot == nullptr) return 0;
  const std::int32_t f = slot->editFieldId;
  // Unchanged text is not committed. The exception is the number field without an item, which goes
  // to CommitNumber even if nothing was typed, so that the empty number is judged too.
  const bool typed = beginText_ != EditString.c_str() || (f == kNumberField && ItemState().item == 0);
  // An edit that has already failed is not stored. A refusal raises the flag, which the base class
  // sees in the call below.
  if (failed == 0 && ProgramFailureFlag == 0 && typed && !CommitField(f, EditString)) ProgramFailureFlag = 1;
  // The fields the stored value opens are enabled before Tab moves on.
  RefreshAll();
  return WindowController::OnFieldEditEnd(failed);
}

// A record chosen in a lookup list goes into the edit and is committed.
std::int32_t ItemWindow::AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) {
  if (queryOnly != 0) return 1;
  // While a copy is under way, the record handed back is the item to copy from and must not end up
  // as text in a field.
  if (copying_ != 0) return TakeCopySource(value) ? 1 : 0;
  TakeLookupChoice(&text, value);
  return WindowController::AcceptHandedRecord(text, value, queryOnly);
}

// Buttons 6 and 14: after the question, the item to copy from is chosen
// in the lookup list of all items and handed back.
void ItemWindow::StartCopy(std::int32_t button) {
  const bool prices = button == kCopyPricesButton;
  // The edit is stored first, because copying changes the item that the edit belongs to.
  if (CommitCurrentField(1) == 0 && ProgramFailureFlag != 0) return;
  ProgramFailureFlag = 0;
  ParamText(GetIndString(kItemTexts, prices ? kCopyPricesQuestion : kCopyProfileQuestion).c_str(), "", "", "");
  // Answer 2 cancels before anything has been changed.
  if (ShowAlert(kItemQuestionAlert, 2) == 2) return;
  // Set before the list opens, so that AcceptHandedRecord already knows what the choice is for. If
  // the list cannot open, it is cleared again and later choices go to fields.
  copying_ = button;
  if (!OpenLookupList(kAllItemsLookupType, kItemWindowKind, sys::CString())) copying_ = 0;
}

bool ItemWindow::TakeCopySource(std::int32_t source) {
  const bool prices = copying_ == kCopyPricesButton;
  // Cleared before the copying, so that the next record handed over is treated as a field's choice
  // however this one ends.
  copying_ = 0;
  if (ControllerWindowIndex() < 0) return false;
  // The lookup list may have been the current window, while the steps below work on this one.
  CurrentWindow = ControllerWindowIndex();
  ProgramFailureFlag = 0;
  const bool copied = source > 0 && (prices ? ItemInformation_CopyPricesFromItem(source)
                                            : ItemInformation_CopyFromItem(source));
  ProgramFailureFlag = 0;
  RefreshAll();
  BeginEditField(prices ? kFirstPriceField + 1 : kNumberField);
  return copied;
}

void ItemWindow::OpenLookupFor(std::int32_t target) {
  if (CommitCurrentField(1) == 0 && ProgramFailureFlag != 0) return;
  ProgramFailureFlag = 0;
  // Checked after the commit, because the stored value may have changed which fields are enabled.
  if (!FieldEnabled(target)) return;
  BeginEditField(target);
  ShowLookupListForCurrentField();
}

std::int32_t ItemWindow::OnFieldHit(std::int32_t fieldIndex) {
  const std::int32_t f = GetFieldIdAt(fieldIndex, CurrentWindow);
  if (f == kPictureField) {
    if (IsSecondClickOnField(f) != 0 && ItemState().item != 0) {
      // The edit is closed before the picture window is asked to open for this item.
      CommitCurrentField(0);
      PostRegistryCommand(kPictureWindowKind, ItemState().item);
    }
    return 1;
  }
  if (const std::int32_t target = ArrowTarget(f); target != 0) {
    // The arrow table names the number fields. With accounts by name, arrow 5 leads to field 4 and
    // from there to name field 6.
    OpenLookupFor(AccountEditField(target));
    return 1;
  }
  return WindowController::OnFieldHit(fieldIndex);
}

// --- Buttons and check boxes ------------------------------------------------------------------

void ItemWindow::StepHistoryYear(bool forward) {
  if (!ItemInformation_CanStepHistory(forward)) return;
  // A history cell in edit has to be stored while its own year is still set; after the step the
  // same cell stands for another year.
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  ItemState().historyYear = static_cast<std::int16_t>(ItemState().historyYear + (forward ? 1 : -1));
  RefreshAll();
}

std::int32_t ItemWindow::OnItemHit(win::HWND control) {
  const std::int32_t id = GetControlId(control);
  ItemWindowState& s = ItemState();
  if (id >= kItemFirstTab && id <= kItemFirstTab + static_cast<std::int32_t>(kItemViewLocations)) {
    // After a refused switch the tab buttons must show the old view again, which the refresh does.
    if (!SwitchView(id - kItemFirstTab)) RefreshAll();
    return 1;
  }
  switch (id) {
    case kItemBoughtBox:
    case kItemSoldBox:
    case kItemInventoriedBox:
    case kItemInactiveBox: {
      // Read before the commit, which closes the field and would lose its id.
      const std::int32_t editing = CurrentSlot() != nullptr ? CurrentSlot()->editFieldId : 0;
      if (CommitCurrentField(1) == 0 && ProgramFailureFlag != 0) return 1;
      ProgramFailureFlag = 0;
      // A refused toggle leaves the state as it was, and the refresh sets the box back to it.
      if (!ItemInformation_ToggleBox(id)) ProgramFailureFlag = 0;
      RefreshAll();
      // The keyboard stays where it was: on the box itself when it had it
      // (ticked by Space, or reached by Tab), else in the field in edit, or
      // at the number when that field closed with the change.
      if (editing == 0) {
        win::SetFocus(control);
        return 1;
      }
      BeginEditField(FieldEnabled(editing) ? editing : kNumberField);
      return 1;
    }
    case kItemSellingOptionBox:
    case kItemDetailsOptionBox:
      // The new value is the opposite of the stored option, not the state of the clicked box.
      ItemInformation_SetOption(id == kItemSellingOptionBox, !(id == kItemSellingOptionBox ? s.sellingOption : s.detailsOption));
      RefreshAll();
      return 1;
    case kItemBuyingTaxBox:
    case kItemSellingTaxBox: {
      const bool buying = id == kItemBuyingTaxBox;
      // Code 2 is the ticked state, so the box is turned on for any other code and off for 2.
      ItemInformation_SetTaxBox(buying, (buying ? s.buyingTaxCode : s.sellingTaxCode) != 2);
      RefreshAll();
      return 1;
    }
    case kItemNewButton: StartNewItem(); return 1;
    case kItemSpellingButton:
      CommitCurrentField(0);
      SpellCheck(true);
      return 1;
    case kItemCloseButton:
      if (s.item != 0 && GetPreferenceFlag(kPrefSpellCheckBeforeClosing) != 0) {
        CommitCurrentField(0);
        // The spelling is checked before LeaveItem, while the item is still shown and its texts
        // can be corrected.
        SpellCheck(false);
      }
      if (s.item != 0 && !LeaveItem()) return 1;
      // The close is posted, so this handler finishes before the window goes away. OnClose runs
      // LeaveItem again for an item that is still shown.
      PostClose();
      return 1;
    case kItemPreviousYearButton:
    case kItemNextYearButton: StepHistoryYear(id == kItemNextYearButton); return 1;
    case kItemBuildComponentsButton:
      // The recipe window opens plainly and reads the item it is handed.
      CommitCurrentField(0);
      // The item is handed over before the opening is posted, so it is in place when the window
      // reads it.
      SetBuildComponentsItem(s.item);
      PostOpenWindowOfKind(kBuildComponentsKind);
      return 1;
    case kItemOnHandRegisterButton:
    case kItemValueRegisterButton:
      CommitCurrentField(0);
      ItemInformation_OpenItemsRegister(s.item);
      return 1;
    // The inventory analysis of the item: its open orders.
    case kItemCommittedAnalysisButton:
    case kItemOnOrderAnalysisButton:
    case kItemAvailableAnalysisButton:
      CommitCurrentField(0);
      PostRegistryCommand(kInventoryAnalysisKind, s.item);
      return 1;
    case kCopyFromButton:
    case kCopyPricesButton:
      if (s.item != 0) StartCopy(id);
      return 1;
    case kItemMoveItemsButton:
      CommitCurrentField(0);
      PostAppEvent(kOpenKindForValueQueue, kMoveItemsKind, s.item);
      return 1;
    case kAccountZoomFirst:
    case kAccountZoomFirst + 1:
    case kAccountZoomFirst + 2: {
      // Ids 21 to 23 become the values 0 to 2 of ItemAccount.
      const std::int32_t account = ItemInformation_AccountOf(static_cast<ItemAccount>(id - kAccountZoomFirst));
      CommitCurrentField(0);
      if (account != 0) PostRegistryCommand(kAccountWindowKind, account);
      return 1;
    }
    default: return WindowController::OnItemHit(control);
  }
}

bool ItemWindow::DeleteShownItem() {
  if (ItemState().item == 0) return false;
  CommitCurrentField(0);
  ProgramFailureFlag = 0;
  // If the item was not deleted, the window stays open on it with the number in edit.
  if (!ItemInformation_DeleteCommand()) {
    ProgramFailureFlag = 0;
    BeginEditField(kNumberField);
    return false;
  }
  PostClose();
  return true;
}

// The menu text depends on whether an item is shown, matching DeleteShownItem, which does nothing
// without one.
std::int32_t ItemWindow::SetEraseItemText(sys::CString& text) {
  return NameEraseMenuItem(ItemState().item != 0, kItemTexts, kEraseItem, text);
}

// This command deletes the shown item; it does not undo edits.
std::int32_t ItemWindow::Revert() { return DeleteShownItem() ? 1 : 0; }

bool ItemInformation_OpenItemsRegister(std::int32_t item) {
  // The record is used just to see that the item still exists, and is released again below.
  if (item == 0 || UseRecord(kRecordTypeItem, item) == nullptr) {
    NotifyCheckWindow(static_cast<std::int16_t>(kItemWindowKind), nullptr);
    return false;
  }
  ReleaseRecord(kRecordTypeItem, item);
  DateRec today{};
  DayNumberToDateRec(TodayDayNumber, &today);
  // The period runs from the first of the current month to today. It is set before the register is
  // asked to open, so that it opens with these dates.
  ItemsRegister_SetReportDates(DayNumberOf(today.year, today.month, 1), false, TodayDayNumber, false);
  PostAppEvent(kOpenKindForValueQueue, kItemsRegisterKind, item);
  return true;
}

void RegisterItemWindowProcedures() {
  // Procedure 16 opens the window without an item; procedure 1 receives the item to show.
  RegisterKindProc(16, kItemWindowKind, [](std::int32_t) { ItemInformationWindow()->OnOpen(); });
  RegisterKindProc(1, kItemWindowKind, [](std::int32_t item) { ItemInformationWindow()->OnOpenWithRecord(item, 1); });
}
