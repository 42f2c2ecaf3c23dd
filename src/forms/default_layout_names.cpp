#include "forms/default_layout_names.h"

#include <vector>

#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "forms/form_catalogue.h"
#include "forms/form_layout.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/sale_purchase_records.h"

namespace {

constexpr std::int32_t kUserLayoutSources = 348;  // one int16 per form type in the user settings record
constexpr std::int32_t kFieldLayoutSources = 686;
constexpr std::int16_t kNameString = 1;
constexpr std::int32_t kNamesSize = kSystemBodyOffset + 4 * kLayoutNameSlots;

bool IsSlot(std::int32_t formType) { return formType >= 0 && formType < kLayoutNameSlots; }

std::int32_t NamesRecord() {
  const std::int32_t user = GetUserSettingsRecord();
  return user == 0 ? 0 : FindUserKindRecord(kKindLayoutNames, user, 0);
}

std::int32_t NameTextId(std::int32_t record, std::int32_t formType) {
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeSystem, record, kNamesSize);
  if (r == nullptr) return 0;
  const auto id = GetField<std::int32_t>(r, kSystemBodyOffset + 4 * formType);
  ReleaseRecord(kRecordTypeSystem, record);
  return id;
}

bool IsTransactionFormType(std::int32_t formType) {
  const std::int32_t group = FormGroupOfType(formType);
  return group == 1 || group == 2;
}

}  // namespace

std::int32_t GetUserLayoutSource(std::int32_t formType) {
  const std::int32_t user = GetUserSettingsRecord();
  if (user == 0 || formType < 0 || formType >= kFormTypeCount) return -1;
  const std::uint8_t* r = UseRecordAtLeast(kRecordTypeSystem, user, kUserLayoutSources + 2 * kFormTypeCount);
  if (r == nullptr) return -1;
  const auto source = GetField<std::int16_t>(r, kUserLayoutSources + 2 * formType);
  ReleaseRecord(kRecordTypeSystem, user);
  return source;
}

void SetUserLayoutSource(std::int32_t formType, std::int16_t source) {
  const std::int32_t user = GetUserSettingsRecord();
  if (user == 0 || formType < 0 || formType >= kFormTypeCount) return;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeSystem, user, kUserLayoutSources + 2 * kFormTypeCount);
  if (r == nullptr) return;
  PutField<std::int16_t>(r, kUserLayoutSources + 2 * formType, source);
  MarkRecordChanged(kFieldLayoutSources, user);
  ReleaseRecord(kRecordTypeSystem, user);
}

std::string GetCustomLayoutName(std::int32_t formType) {
  if (!IsSlot(formType)) return {};
  const std::int32_t record = NamesRecord();
  if (record == 0) return {};
  return GetType2Text(kNameString, NameTextId(record, formType)).c_str();
}

void SetDefaultLayoutName(std::int32_t formType, const std::string& name) {
  const std::int32_t user = GetUserSettingsRecord();
  if (!IsSlot(formType) || user == 0) return;
  std::int32_t record = NamesRecord();
  if (record == 0 && name.empty()) return;
  if (record == 0) record = NewUserKindRecord(kKindLayoutNames, user, 0, std::vector<std::uint8_t>(4 * kLayoutNameSlots, 0));
  if (record == 0) return;
  const std::int32_t old = NameTextId(record, formType);
  const std::string bounded = name.substr(0, kCatalogueNameLength);
  const std::int32_t id = SetType2Text(kNameString, kRecordTypeSystem, record, old, bounded.c_str());
  if (id == old) return;
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeSystem, record, kNamesSize);
  if (r == nullptr) {
    MarkUpdateForAbort();
    return;
  }
  PutField<std::int32_t>(r, kSystemBodyOffset + 4 * formType, id);
  MarkRecordChanged(kFieldLayoutNames, record);
  ReleaseRecord(kRecordTypeSystem, record);
}

ChosenLayout ChooseLayoutForPrinting(std::int32_t formType) {
  const std::int32_t source = GetUserLayoutSource(formType);
  if (IsTransactionFormType(formType) || source == kLayoutSourceCustom) {
    const std::int32_t position = FindLayoutByName(GetCustomLayoutName(formType), formType, false);
    if (position > 0) return {MainFormCatalogue()[static_cast<std::size_t>(position)].source, position};
  }
  return {source == 1 ? 1 : 0, 0};
}

ChosenLayout ChooseTransactionLayout(std::int32_t record, std::int32_t formType) {
  std::int32_t card = 0;
  if (const std::uint8_t* r = record > 0 ? UseRecordAtLeast(kRecordTypeDocument, record, sale::kSize) : nullptr) {
    card = GetField<std::int32_t>(r, sale::kCard);
    ReleaseRecord(kRecordTypeDocument, record);
  }
  const std::int32_t position = CardLayoutPosition(card, formType);
  if (position > 0) return {MainFormCatalogue()[static_cast<std::size_t>(position)].source, position};
  return ChooseLayoutForPrinting(formType);
}

std::int32_t CardLayoutPosition(std::int32_t card, std::int32_t formType) {
  return card > 0 ? FindLayoutByName(Card_GetText2(card).c_str(), formType, false) : -1;
}
