// Registration of the display-name report fields (display_name_fields.h).
#include "objects/display_name_fields.h"

#include <cstdint>
#include <initializer_list>

#include "core/small_utils.h"
#include "objects/display_names.h"
#include "objects/field_dictionary.h"

namespace {

constexpr std::int32_t kTextFormat = 17;
constexpr std::int32_t kBlockFormat = 28;
constexpr std::int32_t kNoLink = 0;

// Turns a getter that takes one record id into a registrable callback. The getter is a template
// argument, so each instantiation is a separate plain function that needs no stored state. Getters
// with a further argument do not fit and get their own wrappers below.
template <sys::CString (*Get)(std::int32_t)>
void Serve(std::int32_t id, char* buffer) {
  // The buffer must hold 256 bytes whatever width the field was registered with, because the width
  // does not reach the callback.
  CopyToBuffer256(Get(id), buffer);
}

// N is the address number, 1 to 5. It is fixed at compile time because the callback receives only
// the card id and the buffer.
template <std::int32_t N>
void ServeAddressBlock(std::int32_t card, char* buffer) {
  CopyToBuffer256(Card_FormatAddressBlock(N, card), buffer);
}

template <std::int32_t N>
void ServeNameAndAddress(std::int32_t card, char* buffer) {
  CopyToBuffer256(Card_FormatNameAndAddress(N, card), buffer);
}

// Uses the separator format and ignores the accounts-by-name preference, unlike the field served
// by Account_GetDisplayName.
void ServeAccountNumber(std::int32_t account, char* buffer) {
  CopyToBuffer256(Account_GetNumberText(account, true), buffer);
}

void ServeStreet1(std::int32_t card, char* buffer) { CopyToBuffer256(Card_GetAddressStreet(1, card), buffer); }

// What differs between fields that share a callback and format. For example {26784, 3679, 32} is
// field 26784, reached through link 3679, with width 32.
struct Use {
  std::int32_t id;
  std::int32_t link;
  std::int32_t width;
};

void RegisterAll(ComputedFieldCallback callback, std::int32_t format, std::initializer_list<Use> uses) {
  for (const Use& use : uses) RegisterComputedField(use.id, callback, use.link, format, use.width, 0);
}

}  // namespace

void RegisterDisplayNameFields() {
  // This text follows the user's preference. The number and name registrations below are fixed, so
  // link 3679 appears in all three groups.
  RegisterAll(Serve<Account_GetDisplayName>, kTextFormat, {{26784, 3679, 32}});
  RegisterAll(ServeAccountNumber, kTextFormat,
              {{25205, 3679, 6},  {25206, 4204, 6},   {25213, kNoLink, 6}, {25630, 3743, 6},  {25739, 8410, 6},
               {25776, 2639, 6},  {25777, 2637, 6},   {25778, 2638, 6},    {26062, 26061, 6}, {26315, 26313, 10},
               {26342, 2738, 6},  {26485, 15760, 6},  {26486, 15761, 6},   {26520, 5792, 6},  {26731, 14732, 6},
               {26874, 4739, 6},  {27190, 27189, 6},  {27387, 2772, 6},    {27388, 2770, 6},  {27389, 2771, 6}});
  RegisterAll(Serve<Account_GetName>, kTextFormat,
              {{25589, 3743, 32}, {26734, 14732, 32}, {26871, 2639, 32}, {27156, 3679, 32}});
  RegisterAll(Serve<Job_GetText>, kTextFormat,
              {{27066, 27065, 15}, {27046, 6992, 15}, {27031, 6961, 15}, {27033, 6960, 15}, {27035, 6964, 15},
               {27038, 6973, 15}, {27043, 6981, 15}, {27317, 27321, 15}});
  RegisterAll(Serve<Job_GetDescription>, kTextFormat, {{26990, 16812, 27}});
  RegisterAll(Serve<Item_GetDisplayName>, kTextFormat, {{26832, 3713, 30}});
  RegisterAll(Serve<Card_GetDisplayNameOrId>, kTextFormat, {{26984, kNoLink, 32}});
  // Individuals appear last name first here and first name first in the Card_GetFullName group, so
  // moving a field between the two groups changes its text.
  RegisterAll(Serve<Card_GetDisplayName>, kTextFormat,
              {{26974, 26664, 255}, {25772, 7932, 32}, {25774, 7889, 32}, {25944, 7916, 32}, {25773, 7929, 32},
               {25775, 7888, 32}, {25943, 7917, 32}, {25945, 3681, 52}, {25877, 13668, 52}, {26052, 6941, 32},
               {26053, 3715, 32}, {26973, 26304, 20}, {26333, 16810, 52}, {26332, 16809, 52}, {26331, 16810, 52},
               {26334, 16809, 52}, {27262, 19952, 55}, {27303, 27319, 52}});
  RegisterAll(Serve<Card_GetNameAndId>, kTextFormat, {{26615, 6941, 48}});
  RegisterAll(Serve<Card_GetCardId>, kTextFormat, {{27014, 26664, 32}, {26616, 3715, 32}});
  // One link may serve several widths: 25279 and 26045 both follow 7888, at 52 and 22.
  RegisterAll(Serve<Card_GetFullName>, kTextFormat,
              {{25673, 26664, 20}, {27055, 27054, 20}, {26368, kNoLink, 25}, {25237, kNoLink, 31},
               {25240, 3681, 52},  {25478, 6950, 31},  {27039, 6941, 31},    {27041, 6989, 31},
               {27037, 6970, 31},  {27044, 7000, 31},  {26833, 6924, 31},    {25479, 3717, 31},
               {26019, 3715, 31},  {25279, 7888, 52},  {26045, 7888, 22},    {26521, 5793, 31},
               {25321, 7929, 52},  {25817, 11029, 25}, {25738, 7932, 31},    {25378, 7889, 52},
               {25942, 7916, 52},  {25327, 7352, 25},  {25329, 2640, 52},    {26303, 26304, 20},
               {27379, 2764, 52}});
  // The first-name and last-name fields are empty for a card that is not an individual.
  RegisterAll(Serve<Card_GetFirstName>, kTextFormat, {{25495, kNoLink, 16}});
  RegisterAll(Serve<Card_GetLastName>, kTextFormat, {{25496, kNoLink, 16}});
  RegisterAll(ServeAddressBlock<1>, kBlockFormat, {{25728, kNoLink, 255}});
  RegisterAll(ServeAddressBlock<2>, kBlockFormat, {{25729, kNoLink, 255}});
  RegisterAll(ServeStreet1, kBlockFormat, {{25350, kNoLink, 255}});
  // Address 1 with the name is offered without a link and through two links; addresses 2 to 5 come
  // through 7888 only.
  RegisterAll(ServeNameAndAddress<1>, kTextFormat, {{25388, kNoLink, 255}, {25377, 7888, 255}, {26882, 26664, 255}});
  RegisterAll(ServeNameAndAddress<2>, kTextFormat, {{25632, 7888, 255}});
  RegisterAll(ServeNameAndAddress<3>, kTextFormat, {{25633, 7888, 255}});
  RegisterAll(ServeNameAndAddress<4>, kTextFormat, {{25634, 7888, 255}});
  RegisterAll(ServeNameAndAddress<5>, kTextFormat, {{25635, 7888, 255}});
  // Field 25636 gets the same text as 25729 above; only the registered format differs.
  RegisterAll(ServeAddressBlock<2>, kTextFormat, {{25636, kNoLink, 255}});
  RegisterAll(ServeAddressBlock<3>, kTextFormat, {{25637, kNoLink, 255}});
  RegisterAll(ServeAddressBlock<4>, kTextFormat, {{25638, kNoLink, 255}});
  RegisterAll(ServeAddressBlock<5>, kTextFormat, {{25639, kNoLink, 255}});
}
