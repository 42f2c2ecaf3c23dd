// Record list 203 and the card window's form catalogue
// (record_list_card_forms.h).
#include "objects/record_list_card_forms.h"

#include <strings.h>

#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/record_lookup.h"

namespace {

struct CardForms {
  CardFormServices services;
  CardFormCatalogue catalogue;
  std::int32_t catalogueKind = 0;  // 0: no catalogue
  std::int32_t listedFormType = -1;
};

CardForms& State() {
  static CardForms state;
  return state;
}

void AppendListedForms(std::int16_t) {
  const CardForms& s = State();
  for (std::size_t k = 1; k < s.catalogue.size(); ++k) {
    if (s.catalogue[k].formType == s.listedFormType) AppendToRecordList(kCardFormList, static_cast<std::int32_t>(k));
  }
}

}  // namespace

void SetCardFormServices(const CardFormServices& services) { State().services = services; }

void InstallCardFormList() {
  SetRecordListCase(kCardFormList, AppendListedForms);
  SetListEntryText(kCardFormList, CardFormCatalogue_GetName);
}

std::int32_t CardFormKind(std::int32_t typeIndex) { return typeIndex == 0 ? 1 : 2; }

void CardInfo_BuildFormCatalogue(std::int32_t formKind) {
  CardForms& s = State();
  s.catalogue.clear();
  if (s.services.buildCatalogue != nullptr) s.catalogue = s.services.buildCatalogue(formKind);
  s.catalogueKind = formKind;
}

void CardInfo_SetFormLayout(std::int32_t typeIndex, std::int32_t layout) {
  CardForms& s = State();
  const std::int32_t kind = CardFormKind(typeIndex);
  s.listedFormType = s.services.formTypeForLayout != nullptr ? s.services.formTypeForLayout(typeIndex != 0, layout) : -1;
  if (s.catalogueKind != kind) CardInfo_BuildFormCatalogue(kind);
  FreeRecordList(kCardFormList);
  BuildRecordList(kCardFormList);
}

void CardInfo_FreeFormList() {
  CardForms& s = State();
  FreeRecordList(kCardFormList);
  s.catalogue.clear();
  s.catalogueKind = 0;
  s.listedFormType = -1;
}

sys::CString CardFormCatalogue_GetName(std::int32_t position) {
  const CardFormCatalogue& catalogue = State().catalogue;
  if (position <= 0 || static_cast<std::size_t>(position) >= catalogue.size()) return {};
  return catalogue[static_cast<std::size_t>(position)].name.c_str();
}

std::int32_t CardFormList_Find(const std::string& name) {
  if (name.empty()) return -1;
  const std::int32_t* positions = RecordListBlock(kCardFormList);
  for (std::int32_t k = 0; k < RecordListCount(kCardFormList); ++k) {
    if (strcasecmp(CardFormCatalogue_GetName(positions[k]).c_str(), name.c_str()) == 0) return positions[k];
  }
  return -1;
}
