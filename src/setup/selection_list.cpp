// The marked list of the purge windows; see selection_list.h.
#include "setup/selection_list.h"

#include <algorithm>
#include <utility>

#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "objects/display_names.h"
#include "objects/period_rollover.h"
#include "objects/record_fields.h"
#include "win/controls.h"
#include "win/messages.h"

namespace {

constexpr std::int16_t kAccountsByNumber = 2;
constexpr std::int16_t kCardsByType = 4;
constexpr std::int16_t kItemsByNumber = 2;
constexpr std::int16_t kPrefAccountNameOnly = 903;
constexpr std::uint32_t kKeptUntilReconciled = 1u << 4;

std::string RowText(const SelectionRow& row) { return (row.marked ? "[X]  " : "[  ]  ") + row.text; }

}  // namespace

void SelectionList::SetRows(std::vector<SelectionRow> rows) {
  rows_ = std::move(rows);
  if (box_ == nullptr) return;
  win::SendMessage(box_, win::LB_RESETCONTENT, 0, 0);
  for (const SelectionRow& row : rows_) {
    win::SendMessage(box_, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(RowText(row).c_str()));
  }
  if (!rows_.empty()) win::SendMessage(box_, win::LB_SETCURSEL, 0, 0);
}

void SelectionList::Redraw(int row) {
  if (box_ == nullptr) return;
  win::SendMessage(box_, win::LB_DELETESTRING, static_cast<win::WPARAM>(row), 0);
  win::SendMessage(box_, win::LB_INSERTSTRING, static_cast<win::WPARAM>(row),
                   reinterpret_cast<win::LPARAM>(RowText(rows_[static_cast<std::size_t>(row)]).c_str()));
}

void SelectionList::Toggle(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  rows_[static_cast<std::size_t>(row)].marked = !rows_[static_cast<std::size_t>(row)].marked;
  Redraw(row);
  if (box_ != nullptr) win::SendMessage(box_, win::LB_SETCURSEL, static_cast<win::WPARAM>(row), 0);
}

void SelectionList::ToggleCurrent() {
  if (box_ != nullptr) Toggle(static_cast<int>(win::SendMessage(box_, win::LB_GETCURSEL, 0, 0)));
}

void SelectionList::SetAll(bool marked) {
  const int current = box_ != nullptr ? static_cast<int>(win::SendMessage(box_, win::LB_GETCURSEL, 0, 0)) : -1;
  for (SelectionRow& row : rows_) row.marked = marked;
  SetRows(std::move(rows_));
  if (box_ != nullptr && current >= 0) win::SendMessage(box_, win::LB_SETCURSEL, static_cast<win::WPARAM>(current), 0);
}

bool SelectionList::AllMarked() const {
  return std::all_of(rows_.begin(), rows_.end(), [](const SelectionRow& r) { return r.marked; });
}

std::vector<std::int32_t> SelectionList::MarkedIds() const {
  std::vector<std::int32_t> ids;
  for (const SelectionRow& row : rows_) {
    if (row.marked) ids.push_back(row.id);
  }
  return ids;
}

std::vector<SelectionRow> AccountSelectionRows() {
  const bool nameOnly = GetPreferenceFlag(kPrefAccountNameOnly) != 0;
  std::vector<SelectionRow> rows;
  for (std::int32_t id : RecordIdsOnIndex(kRecordTypeAccount, kAccountsByNumber)) {
    const std::string name = Account_GetName(id).c_str();
    rows.push_back({id, nameOnly ? name : std::string(Account_GetNumberText(id, true).c_str()) + "   " + name, false});
  }
  return rows;
}

std::vector<SelectionRow> CardSelectionRows(std::int16_t cardType) {
  std::vector<SelectionRow> rows;
  std::uint8_t key[2];
  PutField<std::int16_t>(key, 0, cardType);
  for (std::int32_t id = FindRecordId(kRecordTypeCard, kCardsByType, key, 2, kRelationEqual); id != 0;
       id = NextMatchingRecordId(kRecordTypeCard, kCardsByType, key, 2, kRelationEqual)) {
    rows.push_back({id, Card_GetDisplayName(id).c_str(), false});
  }
  return rows;
}

std::vector<SelectionRow> ItemSelectionRows() {
  std::vector<SelectionRow> rows;
  for (std::int32_t id : RecordIdsOnIndex(kRecordTypeItem, kItemsByNumber)) {
    rows.push_back({id, std::string(Item_GetNumber(id).c_str()) + "   " + Item_GetName(id).c_str(), false});
  }
  return rows;
}

bool AccountKeptUntilReconciled(std::int32_t account) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, account, account::kSize);
  if (r == nullptr) return false;
  const bool kept = (GetField<std::uint32_t>(r, account::kFlags) & kKeptUntilReconciled) != 0;
  ReleaseRecord(kRecordTypeAccount, account);
  return kept;
}

std::uint32_t CardIdentifierMask(std::int32_t card) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
  if (r == nullptr) return 0;
  const std::uint32_t mask = GetField<std::uint32_t>(r, card::kIdentifiers);
  ReleaseRecord(kRecordTypeCard, card);
  return mask;
}
