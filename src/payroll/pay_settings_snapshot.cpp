// Employee pay snapshots; see pay_settings_snapshot.h.
#include "payroll/pay_settings_snapshot.h"

#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"

namespace {

constexpr std::int16_t kChangeTexts = 16203;
constexpr std::int32_t kChangedItem = 1;
constexpr std::int32_t kNoEmployeeItem = 19;
constexpr std::int32_t kAdviceItem = 20;
constexpr std::int16_t kChangeAlert = 647;

// The item of list 16203 that names each change, by code 2 to 18.
constexpr std::int32_t kChangeItems[] = {17, 18, 2, 3, 5, 6, 7, 8, 9, 10, 12, 11, 13, 14, 4, 15, 16};

// The card's settings, or false when there is no card.
bool ReadCard(std::int32_t employee, EmployeePaySnapshot* s, bool* activeEmployee) {
  const std::uint8_t* r = employee > 0 ? UseRecordAtLeast(kRecordTypeCard, employee, card::kRecordLength) : nullptr;
  if (r == nullptr) return false;
  s->employee = employee;
  s->salaryOrRate = GetField<double>(r, card::kSalary);
  s->hourly = (GetField<std::uint32_t>(r, card::kFlags) & card::kFlagHourly) != 0;
  s->standardPay = GetField<std::int32_t>(r, card::kPayrollRecord);
  s->frequency = GetField<std::int16_t>(r, card::kLayout);
  for (int level = 0; level < 3; ++level) {
    s->allowances[level] = GetField<double>(r, card::kAllowances + 8 * level);
    s->extra[level] = GetField<double>(r, card::kExtraWithholding + 8 * level);
    s->status[level] = GetField<std::int16_t>(r, card::kFilingStatus + 2 * level);
  }
  *activeEmployee = GetField<std::int16_t>(r, card::kType) == card::kEmployee &&
                    GetField<std::int16_t>(r, card::kInactive) == 0;
  ReleaseRecord(kRecordTypeCard, employee);
  return true;
}

}  // namespace

bool EmployeePaySnapshot_Load(EmployeePaySnapshot* snapshot, std::int32_t employee) {
  *snapshot = EmployeePaySnapshot{};
  if (employee <= 0) return false;
  snapshot->employee = employee;
  bool active = false;
  ReadCard(employee, snapshot, &active);
  snapshot->displayName = Card_GetDisplayName(employee).c_str();
  return true;
}

std::int32_t EmployeePaySnapshot_Compare(const EmployeePaySnapshot& snapshot) {
  EmployeePaySnapshot now;
  bool active = false;
  if (!ReadCard(snapshot.employee, &now, &active) || !active) return 1;
  if (now.salaryOrRate != snapshot.salaryOrRate) return 2;
  if (now.hourly != snapshot.hourly) return 3;
  if (now.frequency != snapshot.frequency) return 5;
  if (now.standardPay != snapshot.standardPay) return 4;
  for (int level = 0; level < 3; ++level) {
    if (now.status[level] != snapshot.status[level]) return 16;
    if (now.extra[level] != snapshot.extra[level]) return 18;
    if (now.allowances[level] != snapshot.allowances[level]) return 17;
  }
  return 0;
}

std::string EmployeeChangeMessage(std::int32_t code, const EmployeePaySnapshot& snapshot) {
  const char* name = snapshot.displayName.c_str();
  if (code == 1) return NewListStringParams2(kChangeTexts, kNoEmployeeItem, name, "", "", "").c_str();
  if (code < 2 || code > 18) return {};
  const sys::CString change = GetIndString(kChangeTexts, kChangeItems[code - 2]);
  return NewListStringParams2(kChangeTexts, kChangedItem, name, change.c_str(), "", "").c_str();
}

void ShowEmployeeChange(std::int32_t code, const EmployeePaySnapshot& snapshot, bool statusLine) {
  const std::string text = EmployeeChangeMessage(code, snapshot);
  if (text.empty()) return;
  if (statusLine) {
    ShowMessage(text.c_str());
    return;
  }
  ParamText(text.c_str(), GetIndString(kChangeTexts, kAdviceItem).c_str(), "", "");
  AlertKind2(kChangeAlert);
}
