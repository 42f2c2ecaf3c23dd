// The batch window's form options (batch_form_options.h).
#include "forms/batch_form_options.h"

#include <algorithm>
#include <string>

#include "core/resource_files.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "data/updates.h"
#include "forms/default_layout_names.h"
#include "forms/designer/form_chooser.h"
#include "forms/form_catalogue.h"
#include "forms/form_run_state.h"

namespace {

// Carries form options between the user's settings and a batch selection, which holds them as two
// words of packed bits and an array of layout sources. LoadFormOptions fills these, the layout
// option functions read or change one run of bits in the first word, and SaveFormOptions compares
// the selection with the settings and writes back what the calling window may keep. The table of
// kept options gives each first-word option its bits in print and in e-mail mode, and comparing,
// writing and the layout pop-up all go through it. The selection's mode therefore decides both the
// bits read and the stored setting they are matched with.
constexpr std::uint32_t kChequeSourceBits = 7u << 12;
constexpr std::int16_t kSalesLayoutList = 545;
// The sales layout the print-mode pop-up leaves out without the time-billing
// resources.
constexpr std::int32_t kTimeBillingSalesOption = 3;
constexpr std::int16_t kEmailSalesLayoutList = 1729;
constexpr std::int16_t kPurchasesLayoutList = 528;
constexpr std::int16_t kStatementKindOption = 796;
constexpr std::int16_t kChequeSourceOption = 804;
// The options of the second word: the e-mailed statements' running
// balances (bit 0, e-mail mode only, kEmailRowBalancesOption) and the
// as-of limit (bit 1).
constexpr std::int16_t kAsOfLimitOption = 1041;

// A run of bitCount bits counted up from firstBit, bit 0 being the lowest: {12, 3} is bits 12 to
// 14, the mask 0x7000.
struct OptionPlace {
  int firstBit;
  int bitCount;
};

// A user option kept in the options word: its place in print mode and in
// e-mail mode (the same for an option of both modes).
struct KeptOption {
  std::int16_t number;
  OptionPlace print;
  OptionPlace email;
};
// No two places overlap, within a mode or between the modes, so the print and e-mail choices of
// 794, 795, 796 and 806 sit in the word together. The rows leave only bits 25 and 26 unclaimed; a
// row that reused other bits would change its neighbour's option.
constexpr KeptOption kKeptOptions[] = {
    {794, {0, 4}, {20, 2}},  {795, {4, 2}, {22, 2}},  {796, {6, 1}, {24, 1}},   {806, {27, 2}, {29, 2}},
    {797, {16, 2}, {16, 2}}, {798, {7, 1}, {7, 1}},   {799, {15, 1}, {15, 1}},  {800, {8, 1}, {8, 1}},
    {801, {9, 1}, {9, 1}},   {802, {10, 1}, {10, 1}}, {803, {11, 1}, {11, 1}},  {804, {12, 3}, {12, 3}},
    {805, {18, 2}, {18, 2}}, {1037, {31, 1}, {31, 1}},
};
// Statements' running balances: kPrintRowBalancesOption is print mode's;
// e-mail mode keeps its own in the second word.

bool IsEmail(const BatchSelection& s) { return s.mode == kBatchModeEmail; }

// E-mail mode passes over the print running balances, so an e-mail batch neither compares nor
// overwrites them.
bool KeptInMode(const BatchSelection& s, const KeptOption& o) {
  return o.number != kPrintRowBalancesOption || !IsEmail(s);
}

// Callers pass only numbers that have a row, since the result is dereferenced as found.
const KeptOption& OptionNumbered(std::int16_t number) {
  return *std::find_if(std::begin(kKeptOptions), std::end(kKeptOptions),
                       [number](const KeptOption& o) { return o.number == number; });
}

std::int32_t WorkingValue(const BatchSelection& s, const KeptOption& o) {
  const OptionPlace place = IsEmail(s) ? o.email : o.print;
  return static_cast<std::int32_t>(OptionBits(s.options, place.firstBit, place.bitCount));
}

// The flag is true in print mode and false in e-mail mode. WriteOption passes the same one, so the
// setting compared here is the setting written there.
bool OptionDiffers(const BatchSelection& s, const KeptOption& o) {
  return GetUserDisplayOption(o.number, !IsEmail(s)) != WorkingValue(s, o);
}

void WriteOption(const BatchSelection& s, std::int16_t number) {
  const KeptOption& o = OptionNumbered(number);
  SetUserDisplayOption(number, WorkingValue(s, o), !IsEmail(s));
}

// Where the layout option of the group and mode sits in the options word.
OptionPlace LayoutPlace(const BatchSelection& s) {
  // Any group but sales gets the place of purchases, so callers test HasLayoutOption first.
  const KeptOption& o = OptionNumbered(s.formGroup == kGroupSales ? 794 : 795);
  return IsEmail(s) ? o.email : o.print;
}

bool HasLayoutOption(const BatchSelection& s) {
  return s.formGroup == kGroupSales || s.formGroup == kGroupPurchases;
}

// The option the batch window keeps for its group; 0 for none.
std::int16_t GroupOption(std::int32_t group) {
  // A number returned here goes to WriteOption and so needs a row in kKeptOptions; 0 makes
  // SaveFormOptions skip the write.
  switch (group) {
    case kGroupSales: return 794;
    case kGroupPurchases: return 795;
    case kGroupStatements: return kStatementKindOption;
    case kGroupVendorYearEnd: return 799;
    case kGroupPaymentNotices: return 806;
    default: return 0;
  }
}

const FormLayoutEntry* ChosenEntry(const BatchSelection& s) {
  const FormCatalogue& catalogue = MainFormCatalogue();
  // Position 0 stands for no layout, and a position past the end counts the same. The result
  // points into the catalogue, so it must not be held across a rebuild.
  if (s.layoutIndex <= 0 || static_cast<std::size_t>(s.layoutIndex) >= catalogue.size()) return nullptr;
  return &catalogue[static_cast<std::size_t>(s.layoutIndex)];
}

// Decides whether the chosen layout's source is remembered: never for card mail merge, and for
// kGroupEmployeeForms26 only when the batch window saves.
bool KeepsLayout(const BatchSelection& s, FormOptionsSaver saver) {
  if (s.formGroup == kGroupCardMerge) return false;
  return saver == FormOptionsSaver::kBatchWindow || s.formGroup != kGroupEmployeeForms26;
}

// The bit of the second word the option keeps.
int SecondWordBit(std::int16_t number) { return number == kAsOfLimitOption ? kAsOfLimitBit : kEmailRowBalancesBit; }

// The second word's options the mode keeps: the as-of limit, and in e-mail
// mode the running balances.
std::vector<std::int16_t> SecondWordOptions(const BatchSelection& s) {
  if (IsEmail(s)) return {kEmailRowBalancesOption, kAsOfLimitOption};
  return {kAsOfLimitOption};
}

std::int32_t SecondWordValue(const BatchSelection& s, std::int16_t number) {
  return static_cast<std::int32_t>(OptionBits(s.secondOptions, SecondWordBit(number), 1));
}

// Unlike the first word's options, these are read and written with the flag false in both modes.
bool SecondWordDiffers(const BatchSelection& s) {
  const std::vector<std::int16_t> kept = SecondWordOptions(s);
  return std::any_of(kept.begin(), kept.end(),
                     [&](std::int16_t number) { return GetUserDisplayOption(number, false) != SecondWordValue(s, number); });
}

void WriteSecondWordOption(const BatchSelection& s, std::int16_t number) {
  SetUserDisplayOption(number, SecondWordValue(s, number), false);
}

bool LayoutSourceDiffers(const BatchSelection& s, std::int32_t formType) {
  return GetUserLayoutSource(formType) != s.layoutSources[static_cast<std::size_t>(formType)];
}

}  // namespace

void LoadFormOptions(BatchSelection* selection) {
  std::uint32_t words[2] = {};
  GetMergedDisplayOptionWords(words);
  // Bits 12 to 14 come from the selection, the rest from the merged word: with 0x4000 in the
  // selection and 0x1001 merged, the result is 0x4001.
  selection->options = (words[0] & ~kChequeSourceBits) | (selection->options & kChequeSourceBits);
  selection->secondOptions = words[1];
  if (GetUserSettingsRecord() == 0) return;
  for (std::int32_t t = 0; t < kBatchLayoutSourceCount; ++t)
    selection->layoutSources[static_cast<std::size_t>(t)] = static_cast<std::int16_t>(GetUserLayoutSource(t));
}

bool FormOptionsChanged(const BatchSelection& selection) {
  // Without a settings record there is nothing to compare with, and the false also keeps
  // SaveFormOptions from starting an update.
  if (GetUserSettingsRecord() == 0) return false;
  for (const KeptOption& o : kKeptOptions) {
    if (KeptInMode(selection, o) && OptionDiffers(selection, o)) return true;
  }
  if (SecondWordDiffers(selection)) return true;
  for (std::int32_t t = 0; t < kBatchLayoutSourceCount; ++t) {
    if (LayoutSourceDiffers(selection, t)) return true;
  }
  const FormLayoutEntry* chosen = ChosenEntry(selection);
  // The name is compared exactly, so a change of capitals alone counts as a change.
  return chosen != nullptr && GetCustomLayoutName(chosen->formType) != chosen->name;
}

void SaveFormOptions(BatchSelection* selection, FormOptionsSaver saver, bool withStatementKind) {
  const FormLayoutEntry* chosen = ChosenEntry(*selection);
  // This comes before the change test, so that choosing a layout of another source is itself seen
  // as a change. The range check keeps the form type inside the array.
  if (chosen != nullptr && KeepsLayout(*selection, saver) && chosen->formType >= 0 &&
      chosen->formType < kBatchLayoutSourceCount)
    selection->layoutSources[static_cast<std::size_t>(chosen->formType)] = static_cast<std::int16_t>(chosen->source);
  // The order matters: an update begins only when something changed, and when it can't begin
  // nothing is written and EndUpdate is not called.
  if (!FormOptionsChanged(*selection) || BeginUpdate() == 0) return;
  if (saver == FormOptionsSaver::kFilterWindow) {
    for (const KeptOption& o : kKeptOptions) {
      if (!KeptInMode(*selection, o)) continue;
      // A paycheck batch leaves the user's stored check source alone.
      if (o.number != kChequeSourceOption || !selection->paychequeBatch) WriteOption(*selection, o.number);
    }
    for (const std::int16_t number : SecondWordOptions(*selection)) WriteSecondWordOption(*selection, number);
  } else {
    // The statement kind can be saved here whatever the group; for statements GroupOption names it
    // too, and the second write repeats the same value.
    if (withStatementKind) WriteOption(*selection, kStatementKindOption);
    if (const std::int16_t own = GroupOption(selection->formGroup)) WriteOption(*selection, own);
    if (selection->formGroup == kGroupStatements) WriteSecondWordOption(*selection, kAsOfLimitOption);
  }
  for (std::int32_t t = 0; t < kBatchLayoutSourceCount; ++t) {
    if (LayoutSourceDiffers(*selection, t))
      SetUserLayoutSource(t, selection->layoutSources[static_cast<std::size_t>(t)]);
  }
  if (chosen != nullptr) SetDefaultLayoutName(chosen->formType, chosen->name);
  EndUpdate();
}

std::int32_t BatchLayoutOption(const BatchSelection& selection) {
  if (!HasLayoutOption(selection)) return 0;
  const OptionPlace place = LayoutPlace(selection);
  return static_cast<std::int32_t>(OptionBits(selection.options, place.firstBit, place.bitCount));
}

void SetBatchLayoutOption(BatchSelection* selection, std::int32_t option) {
  if (!HasLayoutOption(*selection)) return;
  const OptionPlace place = LayoutPlace(*selection);
  // For purchases in print mode, place {4, 2} gives the mask 0x30, and option 2 is stored as 0x20.
  // Masking the shifted option as well cuts one too wide for its place instead of letting it spill
  // into the next option.
  const std::uint32_t mask = ((1u << place.bitCount) - 1u) << place.firstBit;
  selection->options = (selection->options & ~mask) | ((static_cast<std::uint32_t>(option) << place.firstBit) & mask);
}

std::int16_t BatchLayoutList(const BatchSelection& selection) {
  if (selection.formGroup == kGroupPurchases) return kPurchasesLayoutList;
  if (selection.formGroup != kGroupSales) return 0;
  return selection.mode == kBatchModeEmail ? kEmailSalesLayoutList : kSalesLayoutList;
}

std::vector<std::int32_t> OfferedBatchLayoutOptions(const BatchSelection& selection) {
  const bool skipsTimeBilling =
      selection.formGroup == kGroupSales && selection.mode != kBatchModeEmail && !TimeBillingInstalled();
  std::vector<std::int32_t> offered;
  const std::int16_t count = GetResourceCount(MakeResType("STR#"), BatchLayoutList(selection));
  for (std::int32_t option = 0; option < count; ++option) {
    // The values are list positions, not rows of the pop-up: a list of five without option 3 gives
    // 0, 1, 2, 4, so row 3 stands for option 4.
    if (!skipsTimeBilling || option != kTimeBillingSalesOption) offered.push_back(option);
  }
  return offered;
}
