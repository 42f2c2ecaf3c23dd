// The company's payroll settings; see company_payroll_settings.h.
#include "payroll/company_payroll_settings.h"

#include "data/company_record.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/payroll_id_lists.h"
#include "objects/record_fields.h"

namespace {

constexpr int kSelector = 770;
constexpr int kFirstAmount = 730;
constexpr int kPercentage = 762;
constexpr int kTextRecord = 468;
constexpr std::int32_t kFieldFirstAmount = 1043;
constexpr std::int32_t kFieldPercentage = 1047;
constexpr std::int32_t kFieldSelector = 1048;
constexpr std::int32_t kFieldTextRecord = 849;
constexpr std::int16_t kFirstTextString = 14;
constexpr std::int16_t kCategoryList = 228;

constexpr std::int32_t kSettingsEnd = kSelector + 2;

bool IsAmount(int n) { return n >= 1 && n <= 4; }

// The settings lie past the company record's first layout: a record not
// grown yet reads 0, and a store grows it.
template <typename T>
T Get(int offset) {
  const std::int32_t id = GetCompanyInfoRecord();
  const std::uint8_t* r = id != 0 ? UseRecord(kRecordTypeSystem, id) : nullptr;
  if (r == nullptr) return T{};
  const T value = GetRecordSize(r) >= kSettingsEnd ? GetField<T>(r, offset) : T{};
  ReleaseRecord(kRecordTypeSystem, id);
  return value;
}

template <typename T>
void Put(int offset, std::int32_t field, T value) {
  const std::int32_t id = GetCompanyInfoRecord();
  std::uint8_t* r = id != 0 ? UseRecordAtLeast(kRecordTypeSystem, id, kSettingsEnd) : nullptr;
  if (r == nullptr) return;
  if (GetField<T>(r, offset) != value) {
    PutField<T>(r, offset, value);
    MarkRecordChanged(field, id);
  }
  ReleaseRecord(kRecordTypeSystem, id);
}

template <typename Store>
void InUpdate(Store store) {
  if (GetCompanyInfoRecord() == 0 || !BeginUpdate()) return;
  store();
  EndUpdate();
}

}  // namespace

std::int16_t CompanyPayroll_GetSelector() { return Get<std::int16_t>(kSelector); }

void CompanyPayroll_SetSelector(std::int16_t selector) {
  InUpdate([&] { Put<std::int16_t>(kSelector, kFieldSelector, selector); });
}

double CompanyPayroll_GetAmount(int n) {
  return IsAmount(n) ? Get<double>(kFirstAmount + 8 * (n - 1)) : 0.0;
}

void CompanyPayroll_SetAmount(int n, double amount) {
  if (!IsAmount(n)) return;
  InUpdate([&] { Put<double>(kFirstAmount + 8 * (n - 1), kFieldFirstAmount + n - 1, amount); });
}

double CompanyPayroll_GetPercentage() { return Get<double>(kPercentage); }

void CompanyPayroll_SetPercentage(double percentage) {
  InUpdate([&] { Put<double>(kPercentage, kFieldPercentage, percentage); });
}

std::string CompanyPayroll_GetIdText(int n) {
  if ((n != 1 && n != 2) || GetCompanyInfoRecord() == 0) return std::string();
  return GetType2Text(static_cast<std::int16_t>(kFirstTextString + n - 1), GetCompanyLong(kTextRecord)).c_str();
}

void CompanyPayroll_SetIdText(int n, const std::string& text) {
  if ((n != 1 && n != 2) || CompanyPayroll_GetIdText(n) == text) return;
  InUpdate([&] {
    const std::int32_t old = GetCompanyLong(kTextRecord);
    const std::int32_t stored = SetType2Text(static_cast<std::int16_t>(kFirstTextString + n - 1), kRecordTypeSystem,
                                             GetCompanyInfoRecord(), old, text.c_str());
    if (stored != old) SetCompanyLong(kTextRecord, kFieldTextRecord, stored);
  });
}

std::vector<std::int32_t> LoadCompanyIdList228() {
  return LoadIdList(kCategoryList, kRecordTypeSystem, GetCompanyInfoRecord());
}

void CompanyPayroll_SetCategoryList(const std::vector<std::int32_t>& ids) {
  InUpdate([&] { StoreIdList(kCategoryList, kRecordTypeSystem, GetCompanyInfoRecord(), ids); });
}
