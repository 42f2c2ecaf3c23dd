// Making the accounts of a chart template; see chart_templates.h.
#include "setup/chart_templates.h"

#include <cstring>

#include "core/alerts.h"
#include "core/failure.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/text_fields.h"
#include "data/updates.h"
#include "objects/record_fields.h"
#include "setup/company_creation.h"

std::int32_t RememberedAccounts[kRememberedAccounts] = {};

namespace {

constexpr std::int16_t kAccountKind = 7;
constexpr int kEntrySize = 52;
constexpr int kEntryName = 4;
constexpr int kEntryNameSize = 32;
constexpr int kEntryClass = 36;
constexpr int kEntryLevel = 40;
constexpr int kEntrySlots = 44;
constexpr int kEntryFlags = 48;
constexpr int kLevels = 5;
constexpr int kAccountNameChars = 30;
constexpr int kFirstRememberedCode = 100;
constexpr std::int16_t kMissingTemplateList = 2240;
constexpr std::int16_t kMissingTemplateItem = 72;
constexpr std::int16_t kBreachList = 20527;
constexpr std::int16_t kTopNumberedItem = 2;
constexpr std::int16_t kOutOfOrderItem = 3;
constexpr std::int16_t kClassBreachItem = 4;
constexpr std::int16_t kLevelTooHighItem = 5;
constexpr std::int16_t kLevelJumpItem = 6;
constexpr std::int16_t kSlotTakenItem = 7;
constexpr std::int16_t kBadSlotItem = 8;
// Company record: the set of linked-account slots in use (field 533 + s)
// and the accounts of the slots (field 569 + s).
constexpr int kCompanySlotSetOffset = 56;
constexpr std::int32_t kFieldSlotSet = 533;
constexpr std::int32_t kFieldSlotAccount = 569;
// Slots left out of the set a new company starts with.
constexpr int kSlotsOutOfSet[] = {5, 8, 9, 10, 11, 14, 15, 16, 17, 18};
constexpr std::uint32_t kFlagCredit = 1u << 0;
constexpr std::uint32_t kFlagLinked = 1u << 5;
constexpr std::uint32_t kFlagThird = 1u << 6;
constexpr int kDetailTypeShift = 9;

struct TemplateEntry {
  std::int32_t number;
  char name[kEntryNameSize + 1];
  std::int32_t accountClass;
  std::int32_t level;
  std::uint8_t codes[4];
  std::uint32_t flags;
};

template <typename T>
T Read(const std::uint8_t* bytes, int offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

template <typename T>
void Write(std::uint8_t* bytes, int offset, T value) {
  std::memcpy(bytes + offset, &value, sizeof value);
}

TemplateEntry ReadEntry(const std::uint8_t* bytes) {
  TemplateEntry entry{};
  entry.number = Read<std::int32_t>(bytes, 0);
  std::memcpy(entry.name, bytes + kEntryName, kEntryNameSize);
  entry.accountClass = Read<std::int32_t>(bytes, kEntryClass);
  entry.level = Read<std::int32_t>(bytes, kEntryLevel);
  std::memcpy(entry.codes, bytes + kEntrySlots, 4);
  entry.flags = Read<std::uint32_t>(bytes, kEntryFlags);
  return entry;
}

void NoteBreach(std::int16_t item, std::int16_t templateId, std::int32_t number) {
  sys::CString text = NewListStringParams2(kBreachList, item, std::to_string(templateId).c_str(),
                                           std::to_string(number).c_str(), "", "");
  NoteCreationProblem(text.c_str());
}

std::int32_t SlotLimit() { return PayrollAvailable ? kLinkedAccountSlots : kPayrollFirstSlot; }

// The company's slot set starts with every slot but those left out.
void ResetSlotSet() {
  std::uint32_t set = 0;
  for (int s = 0; s < kLinkedAccountSlots; ++s) set |= 1u << s;
  for (int s : kSlotsOutOfSet) set &= ~(1u << s);
  SetCompanyLong(kCompanySlotSetOffset, kFieldSlotSet, static_cast<std::int32_t>(set));
}

void LinkSlot(std::int16_t slot, std::int32_t accountId, std::int16_t templateId, std::int32_t number) {
  const std::int32_t held = GetCompanyRecordRef(slot);
  if (held != 0) NoteBreach(kSlotTakenItem, templateId, number);
  if (held != accountId) SetCompanyLong(kCompanyLinkedAccountsOffset + 4 * slot, kFieldSlotAccount + slot, accountId);
  const auto set = static_cast<std::uint32_t>(GetCompanyLong(kCompanySlotSetOffset));
  if (((set >> slot) & 1u) == 0) {
    SetCompanyLong(kCompanySlotSetOffset, kFieldSlotSet + slot, static_cast<std::int32_t>(set | (1u << slot)));
  }
}

std::int32_t NewAccount(const TemplateEntry& entry, const std::int16_t slots[4], bool linked, std::int32_t parent) {
  std::int32_t id = 0;
  NewRecord(kRecordTypeAccount, kAccountKind, &id);
  std::uint8_t* record = id == 0 ? nullptr : UseRecordAtLeast(kRecordTypeAccount, id, account::kSize);
  if (record == nullptr) return 0;
  const bool header = (entry.flags & 1u) != 0;
  const bool second = (entry.flags & 2u) != 0;
  const auto accountClass = static_cast<std::int16_t>(entry.accountClass);
  Write<std::int32_t>(record, account::kNumber, entry.number);
  Write<std::int16_t>(record, account::kLevel, static_cast<std::int16_t>(entry.level));
  Write<std::int16_t>(record, account::kClassification, accountClass);
  Write<std::int16_t>(record, account::kType, ClassifyTemplateAccount(accountClass, slots, second));
  Write<std::int32_t>(record, account::kParent, entry.level != 0 ? parent : 0);
  Write<std::int16_t>(record, account::kHeader, header ? 1 : 0);
  std::uint32_t flags = Read<std::uint32_t>(record, account::kFlags);
  flags = linked ? flags | kFlagLinked : flags & ~kFlagLinked;
  flags = (entry.flags & 4u) != 0 ? flags | kFlagThird : flags & ~kFlagThird;
  const bool debitSide = accountClass == 0 || accountClass == 4 || accountClass == 5 || accountClass == 8;
  flags = debitSide ? flags & ~kFlagCredit : flags | kFlagCredit;
  if (!header) {
    bool noSlotZero = true;
    for (int k = 0; k < 4; ++k) noSlotZero = noSlotZero && slots[k] != 0;
    Write<std::int16_t>(record, account::kDetail, noSlotZero ? 1 : 0);
    Write<std::int16_t>(record, account::kBanking, second ? 1 : 0);
    flags = (flags & ~(3u << kDetailTypeShift)) | ((accountClass == 2 ? 2u : 0u) << kDetailTypeShift);
  }
  Write<std::uint32_t>(record, account::kFlags, flags);
  CopyTextToField(record + account::kName, kAccountNameChars + 1, entry.name);
  MarkRecordChanged(RecordFieldId(kRecordTypeAccount, 0), id);
  ReleaseRecord(kRecordTypeAccount, id);
  return id;
}

// Notes the breaches of one entry against the one before; false when the
// entry cannot be made at all.
bool CheckEntry(const TemplateEntry& entry, std::int16_t templateId, std::int32_t previousNumber,
                std::int32_t previousLevel, std::int32_t topClass) {
  if (entry.level < 0 || entry.level >= kLevels) {
    NoteBreach(kLevelTooHighItem, templateId, entry.number);
    return false;
  }
  const bool top = entry.level <= 1;
  if (top && entry.number != 0) NoteBreach(kTopNumberedItem, templateId, entry.number);
  if (!top && entry.number <= previousNumber) NoteBreach(kOutOfOrderItem, templateId, entry.number);
  if (!top && entry.accountClass != topClass) NoteBreach(kClassBreachItem, templateId, entry.number);
  if (entry.level > previousLevel + 1) NoteBreach(kLevelJumpItem, templateId, entry.number);
  return true;
}

}  // namespace

std::int16_t ClassifyTemplateAccount(std::int16_t accountClass, const std::int16_t slots[4], bool secondFlag) {
  auto hasSlot = [&](std::int16_t slot) {
    for (int k = 0; k < 4; ++k) {
      if (slots[k] == slot) return true;
    }
    return false;
  };
  switch (accountClass) {
    case 0:
      return secondFlag ? 1 : (hasSlot(6) ? 2 : 5);
    case 1:
      return secondFlag ? 6 : (hasSlot(12) ? 7 : 10);
    case 2: return 11;
    case 3: return 12;
    case 4: return 13;
    case 5: return 14;
    case 7: return 15;
    case 8: return 16;
    default: return 0;
  }
}

bool CreateDefaultAccounts(std::int16_t templateId) {
  std::memset(RememberedAccounts, 0, sizeof RememberedAccounts);
  ResetSlotSet();
  auto* resource = static_cast<std::uint8_t*>(GetResource(MakeResType("CAct"), templateId));
  if (resource == nullptr) {
    AlertFromStringList(kMissingTemplateList, kMissingTemplateItem);
    ProgramFailureFlag = 1;
    return false;
  }
  const std::int32_t size = GetHandleSize(resource);
  const std::int32_t count = size >= 4 ? Read<std::int32_t>(resource, 0) : 0;
  std::int32_t parents[kLevels] = {};
  std::int32_t previousNumber = -1, previousLevel = 0, topClass = 0;
  bool made = true;
  for (std::int32_t i = 0; made && i < count && 4 + (i + 1) * kEntrySize <= size; ++i) {
    const TemplateEntry entry = ReadEntry(resource + 4 + i * kEntrySize);
    if (!CheckEntry(entry, templateId, previousNumber, previousLevel, topClass)) continue;
    if (entry.level <= 1) topClass = entry.accountClass;
    if (entry.level < previousLevel) {
      for (int l = entry.level + 1; l < kLevels; ++l) parents[l] = 0;
    }
    std::int16_t slots[4];
    bool remembered[kRememberedAccounts] = {};
    bool linked = false;
    for (int k = 0; k < 4; ++k) {
      const int code = entry.codes[k];
      slots[k] = -1;
      if (code >= kFirstRememberedCode && code < kFirstRememberedCode + kRememberedAccounts) {
        remembered[code - kFirstRememberedCode] = true;
      } else if (code >= 1 && code <= kLinkedAccountSlots) {
        slots[k] = static_cast<std::int16_t>(code - 1);
        linked = linked || slots[k] < SlotLimit();
      } else if (code != 0) {
        NoteBreach(kBadSlotItem, templateId, entry.number);
      }
    }
    const std::int32_t id = NewAccount(entry, slots, linked, entry.level > 0 ? parents[entry.level - 1] : 0);
    made = id != 0;
    for (int r = 0; r < kRememberedAccounts; ++r) {
      if (remembered[r]) RememberedAccounts[r] = id;
    }
    parents[entry.level] = (entry.flags & 1u) != 0 ? id : 0;
    for (std::int16_t slot : slots) {
      if (made && slot >= 0 && slot < SlotLimit()) LinkSlot(slot, id, templateId, entry.number);
    }
    previousNumber = entry.level <= 1 ? -1 : entry.number;
    previousLevel = entry.level;
  }
  ReleaseResource(resource);
  if (!made) ProgramFailureFlag = 1;
  return made;
}

double GetAccountSignedAmount(std::int32_t accountId) {
  std::uint8_t* record = accountId == 0 ? nullptr : UseRecord(kRecordTypeAccount, accountId);
  if (record == nullptr) return 0;
  double amount = 0;
  if (GetRecordSize(record) >= account::kSize) {
    amount = Read<double>(record, account::AmountOffset(account::kFieldOpeningBalance));
    if ((Read<std::uint32_t>(record, account::kFlags) & kFlagCredit) != 0) amount = -amount;
  }
  ReleaseRecord(kRecordTypeAccount, accountId);
  return amount;
}
