// The saved selections of the forms batch (saved_batch_selection.h).
#include "objects/saved_batch_selection.h"

#include <array>

namespace {

// What a group's saved set holds.
enum SavedPart : std::uint32_t {
  kStillToDeliver = 1u << 0,
  kBankAccount = 1u << 1,
  kDateRange = 1u << 2,
  kNumberRange = 1u << 3,
  kLayout = 1u << 4,
  kCustomer = 1u << 5,
  kCard = 1u << 6,
  kSalesStatus = 1u << 7,
  kPurchasesStatus = 1u << 8,
  kIdentifiers = 1u << 9,
  kCustomLists = 1u << 10,
  kStatementBoxes = 1u << 11,
};

constexpr std::uint32_t kPartsOfGroup[] = {
    kStillToDeliver | kBankAccount | kDateRange | kNumberRange | kLayout,                       // 0 cheques
    kStillToDeliver | kDateRange | kNumberRange | kLayout | kCustomer | kSalesStatus,           // 1 sales
    kStillToDeliver | kDateRange | kNumberRange | kLayout | kCustomer | kPurchasesStatus,       // 2 purchases
    kStatementBoxes | kCustomer | kDateRange | kIdentifiers | kCustomLists | kLayout,          // 3 statements
    kLayout | kCard | kIdentifiers | kCustomLists,                                             // 4 labels
    kLayout | kCard | kIdentifiers | kCustomLists,                                             // 5 card merge
    kCard | kIdentifiers,                                                                      // 6
    kCard | kIdentifiers,                                                                      // 7
    kStillToDeliver | kDateRange | kNumberRange | kLayout,                                     // 8 receipts
    0,                                                                                         // 9
    kCard | kStillToDeliver | kDateRange | kNumberRange | kIdentifiers | kCustomLists | kLayout,  // 10
    kCard | kStillToDeliver | kDateRange | kNumberRange | kIdentifiers | kCustomLists | kLayout,  // 11
    kCard | kIdentifiers,                                                                      // 12
};
constexpr std::int32_t kGroupCount = static_cast<std::int32_t>(std::size(kPartsOfGroup));

// The statements' include-zero and second boxes: bits 8-9 printed, 25-26
// e-mailed.
constexpr std::uint32_t kPrintStatementBoxes = 3u << 8;
constexpr std::uint32_t kEmailStatementBoxes = 3u << 25;

struct SavedSet {
  bool saved = false;
  BatchSelection fields;
};

// Per group, the print set and the e-mail set (the same one for groups
// without e-mail).
std::array<std::array<SavedSet, 2>, kGroupCount>& Sets() {
  static std::array<std::array<SavedSet, 2>, kGroupCount> sets;
  return sets;
}

// Labels, card merge, the employee year-end forms, vendor year-end forms
// and the employee forms of form type 32 share one identifiers text.
bool SharesIdentifiers(std::int32_t group) {
  return group == kGroupMailingLabels || group == kGroupCardMerge || group == kGroupEmployeeYearEnd ||
         group == kGroupVendorYearEnd || group == kGroupEmployeeForms32;
}
std::array<std::uint8_t, 4>& SharedIdentifiers() {
  static std::array<std::uint8_t, 4> identifiers{};
  return identifiers;
}

SavedSet* SetOf(std::int32_t group, std::int32_t mode) {
  if (group < 0 || group >= kGroupCount) return nullptr;
  const bool email = mode == kBatchModeEmail && GroupAllowsEmail(group);
  return &Sets()[static_cast<std::size_t>(group)][email ? 1 : 0];
}

std::uint32_t StatementBoxes(std::int32_t mode) {
  return mode == kBatchModeEmail ? kEmailStatementBoxes : kPrintStatementBoxes;
}

// The saved parts of the group from one selection into another; the
// year-end flags of the dates stay as they are.
void CopyParts(std::uint32_t parts, std::int32_t mode, const BatchSelection& from, BatchSelection* to) {
  if (parts & kStillToDeliver) to->stillToDeliverOnly = from.stillToDeliverOnly;
  if (parts & kBankAccount) to->bankAccount = from.bankAccount;
  if (parts & kDateRange) {
    to->useDateRange = from.useDateRange;
    to->fromDate = from.fromDate;
    to->toDate = from.toDate;
  }
  if (parts & kNumberRange) {
    to->useNumberRange = from.useNumberRange;
    to->fromNumber = from.fromNumber;
    to->toNumber = from.toNumber;
  }
  if (parts & kLayout) to->layoutIndex = from.layoutIndex;
  if (parts & kCustomer) {
    to->oneCustomerOnly = from.oneCustomerOnly;
    to->batchCustomer = from.batchCustomer;
  }
  if (parts & kCard) {
    to->oneCardOnly = from.oneCardOnly;
    to->batchCard = from.batchCard;
  }
  if (parts & kSalesStatus) to->salesStatusChoice = from.salesStatusChoice;
  if (parts & kPurchasesStatus) to->purchasesStatusChoice = from.purchasesStatusChoice;
  if (parts & kIdentifiers) to->identifiers = from.identifiers;
  if (parts & kCustomLists) to->customLists = from.customLists;
  if (parts & kStatementBoxes) {
    const std::uint32_t boxes = StatementBoxes(mode);
    to->options = (to->options & ~boxes) | (from.options & boxes);
  }
}

}  // namespace

void SaveBatchSelection(const BatchSelection& selection) {
  SavedSet* set = SetOf(selection.formGroup, selection.mode);
  if (set == nullptr) return;
  const std::uint32_t parts = kPartsOfGroup[static_cast<std::size_t>(selection.formGroup)];
  CopyParts(parts, selection.mode, selection, &set->fields);
  if ((parts & kIdentifiers) && SharesIdentifiers(selection.formGroup)) SharedIdentifiers() = selection.identifiers;
  set->saved = true;
}

void RestoreBatchSelection(BatchSelection* selection, std::int32_t group) {
  const SavedSet* set = SetOf(group, selection->mode);
  if (set == nullptr || !set->saved) return;
  const std::uint32_t parts = kPartsOfGroup[static_cast<std::size_t>(group)];
  CopyParts(parts, selection->mode, set->fields, selection);
  if ((parts & kIdentifiers) && SharesIdentifiers(group)) selection->identifiers = SharedIdentifiers();
}

void SaveBatchLayoutIndex(const BatchSelection& selection) {
  SavedSet* set = SetOf(selection.formGroup, selection.mode);
  if (set != nullptr && (kPartsOfGroup[static_cast<std::size_t>(selection.formGroup)] & kLayout) != 0)
    set->fields.layoutIndex = selection.layoutIndex;
}

void SaveBatchBankAccount(const BatchSelection& selection) {
  if (SavedSet* set = SetOf(kGroupCheques, selection.mode)) set->fields.bankAccount = selection.bankAccount;
}

void ForgetSavedBatchSelections() {
  Sets() = {};
  SharedIdentifiers() = {};
}
