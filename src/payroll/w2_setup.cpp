// The W-2 set-up; see w2_setup.h.
#include "payroll/w2_setup.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/alerts.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/payroll_categories.h"
#include "objects/payroll_id_lists.h"
#include "objects/payroll_taxes.h"
#include "objects/record_fields.h"
#include "payroll/w2_box_amounts.h"
#include "payroll/w2_typed_amounts.h"

namespace {

constexpr std::int16_t kTexts = 8080;
constexpr std::int16_t kRefusedCodeItem = 41;
constexpr std::int16_t kNoticeStyle = 1;
constexpr std::int16_t kRecordTypeCardRecords = 12;
constexpr std::int16_t kEmployeeW2Kind = 44;
constexpr std::int16_t kIndexByOwner = 2;  // kind, owner, 0
constexpr int kOwner = 16;
constexpr int kEmployeeCodes = 172;
constexpr int kEmployeeLabels = 184;
constexpr int kEmployeeW2Size = 220;
constexpr std::int32_t kEmployeeFirstCodeField = 6382;
constexpr std::int32_t kCodeSlots = 4;
constexpr std::int32_t kSlots = 7;
constexpr std::int32_t kFieldCompanyW2Setup = 643;
constexpr int kCardW2Record = 304;
constexpr std::int32_t kFirstTextBox = 12;
constexpr std::int32_t kFieldW2Whole = 6300;
constexpr int kW3TextRecord = 220;
constexpr int kW3Size = 224;
constexpr std::int32_t kW3Texts = 10;
constexpr std::int32_t kFieldW3TextBase = 6407;  // string n is 6407 + n

int DefaultOffset(std::int32_t slot) {
  return slot < kCodeSlots ? w2_setup::kDefaultCodes + w2_setup::kCodeWidth * slot
                           : w2_setup::kDefaultLabels + w2_setup::kLabelWidth * (slot - kCodeSlots);
}
int EmployeeOffset(std::int32_t slot) {
  return slot < kCodeSlots ? kEmployeeCodes + w2_setup::kCodeWidth * slot
                           : kEmployeeLabels + w2_setup::kLabelWidth * (slot - kCodeSlots);
}
int Width(std::int32_t slot) { return slot < kCodeSlots ? w2_setup::kCodeWidth : w2_setup::kLabelWidth; }

// Inside the caller's update. Every employee's W-2 record is found by its
// kind (the W-3 record, of the same kind, has no owner).
void PassDefaultToEmployees(std::int32_t slot, const std::string& old, const std::string& text) {
  const std::int16_t kind = kEmployeeW2Kind;
  const auto* prefix = reinterpret_cast<const std::uint8_t*>(&kind);
  for (std::int32_t w2 = FindRecordId(kRecordTypeCardRecords, kIndexByOwner, prefix, 2, kRelationEqual); w2 != 0;
       w2 = NextMatchingRecordId(kRecordTypeCardRecords, kIndexByOwner, prefix, 2, kRelationEqual)) {
    if (RecordText(kRecordTypeCardRecords, w2, EmployeeOffset(slot), Width(slot) - 1) != old) continue;
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCardRecords, w2, kEmployeeW2Size);
    if (r == nullptr) continue;
    const bool employee = GetField<std::int32_t>(r, kOwner) != 0;
    if (employee) PutFieldText(r, EmployeeOffset(slot), text.c_str(), Width(slot));
    ReleaseRecord(kRecordTypeCardRecords, w2);
    if (employee) MarkRecordChanged(kEmployeeFirstCodeField + slot, w2);
  }
}

std::vector<std::int32_t> BoxList(std::int32_t box, std::int32_t setup) {
  return LoadIdList(static_cast<std::int16_t>(w2_setup::kBoxListBase + box), payroll_tax::kRecordType, setup);
}

// Adds or removes one value of a list, storing it only when it changes.
void SetMember(std::int16_t kind, std::int16_t ownerType, std::int32_t owner, std::int32_t value, bool add) {
  std::vector<std::int32_t> ids = LoadIdList(kind, ownerType, owner);
  const auto at = std::find(ids.begin(), ids.end(), value);
  if ((at != ids.end()) == add) return;
  if (add) {
    ids.push_back(value);
  } else {
    ids.erase(at);
  }
  StoreIdList(kind, ownerType, owner, ids);
}

}  // namespace

bool W2_CheckBox12Code(const std::string& text) {
  if (text.size() <= 1 || text == "AA" || text == "BB") return true;
  AskQuestionFromList(kTexts, kRefusedCodeItem, kNoticeStyle, 1);
  ProgramFailureFlag = 1;
  return false;
}

std::int32_t W2Setup_Id() {
  const std::int32_t stored = GetCompanyLong(kCompanyPayrollRecordOffset);
  if (stored != 0) return stored;
  if (!BeginUpdate()) {
    ProgramFailureFlag = 1;
    return 0;
  }
  std::int32_t id = 0;
  NewRecord(payroll_tax::kRecordType, w2_setup::kKind, &id);
  MarkRecordChanged(w2_setup::kFieldWhole, id);
  SetCompanyLong(kCompanyPayrollRecordOffset, kFieldCompanyW2Setup, id);
  EndUpdate();
  return id;
}

std::string W2Setup_Default(std::int32_t slot) {
  if (slot < 0 || slot >= kSlots) return std::string();
  return RecordText(payroll_tax::kRecordType, GetCompanyLong(kCompanyPayrollRecordOffset), DefaultOffset(slot),
                    Width(slot) - 1);
}

bool W2Setup_StoreDefault(std::int32_t slot, const std::string& text) {
  if (slot < 0 || slot >= kSlots) return false;
  const std::string old = W2Setup_Default(slot);
  if (text == old || (slot < kCodeSlots && !W2_CheckBox12Code(text))) return false;
  const std::int32_t setup = W2Setup_Id();
  if (setup == 0 || !BeginUpdate()) return false;
  std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, setup, w2_setup::kSize);
  if (r == nullptr) {
    EndUpdate();
    return false;
  }
  PutFieldText(r, DefaultOffset(slot), text.c_str(), Width(slot));
  ReleaseRecord(payroll_tax::kRecordType, setup);
  MarkRecordChanged(w2_setup::kFieldFirstCode + slot, setup);
  PassDefaultToEmployees(slot, old, text);
  EndUpdate();
  return true;
}

bool W2Setup_BoxHasCategory(std::int32_t box, std::int32_t category) {
  const std::int32_t setup = GetCompanyLong(kCompanyPayrollRecordOffset);
  if (setup == 0 || box < 0 || box >= w2_setup::kBoxes) return false;
  const std::vector<std::int32_t> ids = BoxList(box, setup);
  return std::find(ids.begin(), ids.end(), category) != ids.end();
}

void W2Setup_SetBoxCategory(std::int32_t box, std::int32_t category, bool add) {
  if (box < 0 || box >= w2_setup::kBoxes || category <= 0) return;
  const std::int32_t setup = W2Setup_Id();
  if (setup == 0 || !BeginUpdate()) return;
  SetMember(static_cast<std::int16_t>(w2_setup::kBoxListBase + box), payroll_tax::kRecordType, setup, category, add);
  SetMember(w2_setup::kCategoryBoxes, kRecordTypePayrollCategory, category, box + 1, add);
  EndUpdate();
}

void W2Setup_RemoveCategoryFromBoxes(std::int32_t category) {
  const std::int32_t setup = GetCompanyLong(kCompanyPayrollRecordOffset);
  for (std::int32_t number : LoadIdList(w2_setup::kCategoryBoxes, kRecordTypePayrollCategory, category)) {
    if (setup == 0 || number < 1 || number > w2_setup::kBoxes) continue;
    SetMember(static_cast<std::int16_t>(w2_setup::kBoxListBase + number - 1), payroll_tax::kRecordType, setup, category,
              false);
  }
  StoreIdList(w2_setup::kCategoryBoxes, kRecordTypePayrollCategory, category, {});
}

std::string W2Setup_EmployerText() {
  return RecordText(payroll_tax::kRecordType, GetCompanyLong(kCompanyPayrollRecordOffset), w2_setup::kEmployerText,
                    w2_setup::kEmployerTextWidth - 1);
}

bool W2Setup_StoreEmployerText(const std::string& text) {
  if (text == W2Setup_EmployerText()) return false;
  const std::int32_t setup = W2Setup_Id();
  if (setup == 0 || !BeginUpdate()) return false;
  std::uint8_t* r = UseRecordAtLeast(payroll_tax::kRecordType, setup, w2_setup::kSize);
  if (r != nullptr) {
    PutFieldText(r, w2_setup::kEmployerText, text.c_str(), w2_setup::kEmployerTextWidth);
    ReleaseRecord(payroll_tax::kRecordType, setup);
    MarkRecordChanged(w2_setup::kFieldEmployerText, setup);
  }
  EndUpdate();
  return r != nullptr;
}

std::string W3_Text(std::int32_t n) {
  if (n < 1 || n > kW3Texts) return std::string();
  const std::int32_t w3 = W3_ExistingRecordId();
  const std::uint8_t* r = w3 != 0 ? UseRecordAtLeast(kRecordTypeCardRecords, w3, kW3Size) : nullptr;
  if (r == nullptr) return std::string();
  const std::int32_t texts = GetField<std::int32_t>(r, kW3TextRecord);
  ReleaseRecord(kRecordTypeCardRecords, w3);
  return texts != 0 ? std::string(GetType2Text(static_cast<std::int16_t>(n), texts).c_str()) : std::string();
}

bool W3_StoreText(std::int32_t n, const std::string& text) {
  if (n < 1 || n > kW3Texts || text == W3_Text(n)) return false;
  const std::int32_t w3 = W3_RecordId();
  if (w3 == 0 || !BeginUpdate()) return false;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCardRecords, w3, kW3Size);
  if (r != nullptr) {
    const std::int32_t old = GetField<std::int32_t>(r, kW3TextRecord);
    ReleaseRecord(kRecordTypeCardRecords, w3);
    const std::int32_t texts =
        SetType2Text(static_cast<std::int16_t>(n), kRecordTypeCardRecords, w3, old, text.c_str());
    r = UseRecordAtLeast(kRecordTypeCardRecords, w3, kW3Size);
    if (r != nullptr) {
      PutField<std::int32_t>(r, kW3TextRecord, texts);
      ReleaseRecord(kRecordTypeCardRecords, w3);
    }
    MarkRecordChanged(kFieldW3TextBase + n, w3);
  }
  EndUpdate();
  return r != nullptr;
}

std::int32_t Employee_EnsureW2Record(std::int32_t employee) {
  const std::int32_t stored = Employee_W2RecordId(employee);
  if (stored != 0) return stored;
  const std::uint8_t* card = employee > 0 ? UseRecordAtLeast(kRecordTypeCard, employee, card::kRecordLength) : nullptr;
  if (card == nullptr) return 0;
  const bool isEmployee = GetField<std::int16_t>(card, card::kType) == card::kEmployee;
  ReleaseRecord(kRecordTypeCard, employee);
  if (!isEmployee || !BeginUpdate()) return 0;
  std::int32_t w2 = 0;
  NewRecord(kRecordTypeCardRecords, kEmployeeW2Kind, &w2);
  std::uint8_t* r = w2 != 0 ? UseRecordAtLeast(kRecordTypeCardRecords, w2, kEmployeeW2Size) : nullptr;
  if (r != nullptr) {
    PutField<std::int32_t>(r, kOwner, employee);
    for (std::int32_t slot = 0; slot < kSlots; ++slot) {
      PutFieldText(r, EmployeeOffset(slot), W2Setup_Default(slot).c_str(), Width(slot));
    }
    ReleaseRecord(kRecordTypeCardRecords, w2);
    MarkRecordChanged(kFieldW2Whole, w2);
  }
  std::uint8_t* c = r != nullptr ? UseRecordAtLeast(kRecordTypeCard, employee, card::kRecordLength) : nullptr;
  if (c != nullptr) {
    PutField<std::int32_t>(c, kCardW2Record, w2);
    ReleaseRecord(kRecordTypeCard, employee);
    MarkRecordChanged(card::kFieldBase, employee);
  }
  EndUpdate();
  return c != nullptr ? w2 : 0;
}

bool EmployeeW2_StoreText(std::int32_t employee, std::int32_t n, const std::string& text) {
  const std::int32_t slot = n - kFirstTextBox;
  if (slot < 0 || slot >= kSlots || text == EmployeeW2_Text(employee, n)) return false;
  if (slot < kCodeSlots && !W2_CheckBox12Code(text)) return false;
  const std::int32_t w2 = Employee_W2RecordId(employee);
  if (w2 == 0 || !BeginUpdate()) return false;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeCardRecords, w2, kEmployeeW2Size);
  if (r != nullptr) {
    PutFieldText(r, EmployeeOffset(slot), text.c_str(), Width(slot));
    ReleaseRecord(kRecordTypeCardRecords, w2);
    MarkRecordChanged(kEmployeeFirstCodeField + slot, w2);
  }
  EndUpdate();
  return r != nullptr;
}
