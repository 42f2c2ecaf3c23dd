// The user's form choices (form_choices.h).
#include "forms/designer/form_choices.h"

#include "data/company_record.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "forms/default_layout_names.h"
#include "objects/record_fields.h"

namespace {

// Loads and saves the signed-on user's form choices and designer grid spacing, which live in
// display options and in the user settings record. Loading packs the options into one word and
// copies the layout sources; saving reads the stored state again and writes the differences
// between BeginUpdate and EndUpdate. A settings record is fetched, read or changed, marked if
// changed, and then released, in that order.
constexpr std::int32_t kLayoutSources = 348;  // int16 per form type in the user settings record
constexpr std::int32_t kLayoutSourcesChanged = 686;
constexpr std::int16_t kUserSettingsType = 1;
constexpr std::int32_t kGridIndex = 510;  // int16 in the user settings record
constexpr std::int32_t kGridIndexChanged = 970;

// The display options that keep the form groups' layout kinds and their
// bits of the options word.
struct OptionBits {
  std::int16_t number;
  int firstBit;
  int bitCount;
};
constexpr OptionBits kOptionBits[] = {{794, 0, 4}, {795, 4, 2}, {796, 6, 1}, {797, 16, 2},
                                      {798, 7, 1}, {799, 15, 1}, {806, 27, 2}};

// For option 795, two bits from bit 4: ((1 << 2) - 1) << 4 = 0x30.
std::uint32_t Mask(const OptionBits& o) { return ((1u << o.bitCount) - 1u) << o.firstBit; }

std::uint8_t* UseSettings() {
  const std::int32_t user = GetUserSettingsRecord();
  // The size asked for reaches the end of the source table, so each form type's entry can be read.
  // Whoever gets a non-null pointer must release the record.
  return user == 0 ? nullptr : UseRecordAtLeast(kUserSettingsType, user, kLayoutSources + 2 * kFormTypeCount);
}

}  // namespace

FormChoices LoadFormChoices() {
  FormChoices choices;
  for (const OptionBits& o : kOptionBits) {
    const auto value = static_cast<std::uint32_t>(GetUserDisplayOption(o.number, true));
    // The mask keeps an oversized value out of its neighbours' bits: 5 in option 795 becomes 0x50
    // and leaves 0x10.
    choices.options |= (value << o.firstBit) & Mask(o);
  }
  if (std::uint8_t* r = UseSettings()) {
    for (std::int32_t t = 0; t < kFormTypeCount; ++t)
      choices.sources[static_cast<std::size_t>(t)] = GetField<std::int16_t>(r, kLayoutSources + 2 * t);
    ReleaseRecord(kUserSettingsType, GetUserSettingsRecord());
  }
  return choices;
}

bool SaveFormChoices(const FormChoices& choices) {
  const FormChoices stored = LoadFormChoices();
  if (stored == choices) return true;
  if (BeginUpdate() == 0) return false;
  for (const OptionBits& o : kOptionBits) {
    // Options are compared one by one, so an unchanged one is not rewritten; the shift back undoes
    // the packing.
    if ((stored.options & Mask(o)) != (choices.options & Mask(o)))
      SetUserDisplayOption(o.number, static_cast<std::int32_t>((choices.options & Mask(o)) >> o.firstBit), true);
  }
  if (stored.sources != choices.sources) {
    if (std::uint8_t* r = UseSettings()) {
      for (std::int32_t t = 0; t < kFormTypeCount; ++t)
        PutField<std::int16_t>(r, kLayoutSources + 2 * t, choices.sources[static_cast<std::size_t>(t)]);
      MarkRecordChanged(kLayoutSourcesChanged, GetUserSettingsRecord());
      ReleaseRecord(kUserSettingsType, GetUserSettingsRecord());
    }
  }
  EndUpdate();
  return true;
}

bool SaveFormChoicesAndLayout(const FormChoices& choices, std::int32_t formType, const std::string& layoutName) {
  if (BeginUpdate() == 0) return false;
  // SaveFormChoices opens its own update inside this one. It also returns true when nothing
  // differs, so the layout name is stored even then.
  const bool saved = SaveFormChoices(choices);
  if (saved) SetDefaultLayoutName(formType, layoutName);
  // Reached whether or not the choices were saved, to pair with the BeginUpdate above.
  EndUpdate();
  return saved;
}

std::int16_t LoadDesignerGridIndex() {
  const std::int32_t user = GetUserSettingsRecord();
  const std::uint8_t* r = user == 0 ? nullptr : UseRecordAtLeast(kUserSettingsType, user, kGridIndex + 2);
  if (r == nullptr) return 0;
  const auto index = GetField<std::int16_t>(r, kGridIndex);
  ReleaseRecord(kUserSettingsType, user);
  return index;
}

bool SaveDesignerGridIndex(std::int16_t index) {
  // An equal index needs no update. Without a user the stored index reads as 0, so saving 0
  // succeeds here and another index fails below.
  if (LoadDesignerGridIndex() == index) return true;
  if (BeginUpdate() == 0) return false;
  const std::int32_t user = GetUserSettingsRecord();
  std::uint8_t* r = user == 0 ? nullptr : UseRecordAtLeast(kUserSettingsType, user, kGridIndex + 2);
  if (r == nullptr) {
    // The update is already open, so it is marked for abort and still ended before the failure is
    // reported.
    MarkUpdateForAbort();
    EndUpdate();
    return false;
  }
  PutField<std::int16_t>(r, kGridIndex, index);
  MarkRecordChanged(kGridIndexChanged, user);
  ReleaseRecord(kUserSettingsType, user);
  EndUpdate();
  return true;
}
