// Record list 203: the layouts the card window offers as a card's printed
// form, the positions (from 1) of the card catalogue's entries whose form
// type is the one the card's sale (or purchase) layout prints, in catalogue
// order. The card catalogue belongs to the card window: entry 0 is empty,
// the layouts follow sorted by name. The printed forms build it for a form
// kind (1 the sales forms, for customers; 2 the purchase forms, for the
// other cards) through the services they install at start-up; without them
// the catalogue and the list stay empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sys/cstring.h"

constexpr std::int16_t kCardFormList = 203;

struct CardFormEntry {
  std::string name;
  std::int32_t formType = 0;
};
using CardFormCatalogue = std::vector<CardFormEntry>;

struct CardFormServices {
  // The catalogue of the form kind's standard layouts and layout files.
  CardFormCatalogue (*buildCatalogue)(std::int32_t formKind) = nullptr;
  // The form type a sale (with purchases set, a purchase) of the layout
  // prints; -1 for none.
  std::int32_t (*formTypeForLayout)(bool purchases, std::int32_t layout) = nullptr;
};
void SetCardFormServices(const CardFormServices& services);

// Registers list 203's case and the text of its entries (the layout names).
void InstallCardFormList();

// The form kind of a card type index: 1 for customers, 2 for the others.
std::int32_t CardFormKind(std::int32_t typeIndex);
// Builds the card catalogue of the form kind afresh.
void CardInfo_BuildFormCatalogue(std::int32_t formKind);
// Makes list 203 follow the layout of a card of the type: the listed form
// type becomes the one the layout prints, the catalogue is built when there
// is none of the card's form kind, and the list is built again.
void CardInfo_SetFormLayout(std::int32_t typeIndex, std::int32_t layout);
// Frees list 203 and the card catalogue (the card window closes).
void CardInfo_FreeFormList();

// The name of the card catalogue's entry at the position; empty for none.
sys::CString CardFormCatalogue_GetName(std::int32_t position);
// The position of the entry list 203 holds under the name (without regard
// to case); -1 when none is listed.
std::int32_t CardFormList_Find(const std::string& name);
