// The card window's form catalogue (card_form_catalogue.h).
#include "forms/card_form_catalogue.h"

#include <string>

#include "forms/form_catalogue.h"
#include "forms/form_file.h"
#include "forms/form_layout.h"
#include "objects/record_list_card_forms.h"

namespace {

CardFormCatalogue BuildCardCatalogue(std::int32_t formKind) {
  FormCatalogue layouts;
  FormCatalogue_Build(&layouts, formKind, false);
  const std::string folder = GetFormsFolder(false, false);
  if (!folder.empty()) FormCatalogue_AddCustomFiles(&layouts, folder, formKind);
  CardFormCatalogue catalogue;
  for (const FormLayoutEntry& entry : layouts) catalogue.push_back({entry.name, entry.formType});
  return catalogue;
}

}  // namespace

void InstallCardFormCatalogue() {
  CardFormServices services;
  services.buildCatalogue = BuildCardCatalogue;
  services.formTypeForLayout = FormTypeForLayout;
  SetCardFormServices(services);
}
