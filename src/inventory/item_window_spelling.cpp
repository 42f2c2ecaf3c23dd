// The item window's spell check of the item's name and description.
#include <memory>
#include <string>

#include "core/alerts.h"
#include "core/string_lists.h"
#include "inventory/item_editing.h"
#include "inventory/item_window.h"
#include "objects/display_names.h"
#include "services/spell_checker.h"
#include "win/focus.h"

namespace {

constexpr std::size_t kNameBytes = 32;
constexpr std::size_t kDescriptionBytes = 256;

// The checker could not start: with messages, the on-demand texts; quietly
// (before closing) that the item goes unchecked.
void SayNotReady(bool withMessages) {
  if (withMessages) {
    ShowSpellCheckerMissing();
    return;
  }
  const std::string entry = GetIndString(kSpellingTexts, kSpellItemItem).c_str();
  std::string unchecked = GetIndString(kSpellingTexts, kSpellNotCheckedEntryItem).c_str();
  if (const std::size_t at = unchecked.find("^0"); at != std::string::npos) unchecked.replace(at, 2, entry);
  ParamText(GetIndString(kSpellingTexts, kSpellNotCheckedItem).c_str(), unchecked.c_str(),
            GetIndString(kSpellingTexts, kSpellRecordedUncheckedItem).c_str(), "");
  AlertKind0(kSpellNotReadyAlert);
}

// The correction dialog on a copy of the text; true with the corrected
// text unless cancelled.
bool CorrectText(SpellChecker* checker, const std::string& text, std::size_t bytes, std::string* corrected,
                 bool* cancelled) {
  std::unique_ptr<char[]> buffer(new char[kDescriptionBytes]());
  text.copy(buffer.get(), kDescriptionBytes - 1);
  *cancelled = checker->CheckTextDialog(buffer.get(), kDescriptionBytes) == kSpellCheckCancelled;
  if (*cancelled) return false;
  *corrected = std::string(buffer.get()).substr(0, bytes - 1);
  return true;
}

}  // namespace

// The checks run outside an update and each correction is stored through
// the item's own storing routine, so the file is not held while the user
// reads the dialog.
bool ItemWindow::SpellCheck(bool withMessages) {
  ItemWindowState& s = ItemState();
  bool dialogRan = false;
  if (s.item != 0) {
    SpellChecker checker;
    checker.SetOwner(win::GetActiveWindow());
    if (!checker.IsReady()) {
      SayNotReady(withMessages);
      return false;
    }
    bool cancelled = false;
    std::string corrected;
    const std::string name = Item_GetName(s.item).c_str();
    if (!checker.IsTextCorrect(name) && (!withMessages || s.view == kItemViewProfile)) {
      if (s.view != kItemViewProfile) SwitchView(kItemViewProfile);
      dialogRan = true;
      if (CorrectText(&checker, name, kNameBytes, &corrected, &cancelled) && corrected != name) {
        ItemInformation_StoreName(corrected);
      }
    }
    const std::string description = ItemInformation_Text(5);
    if (!cancelled && !checker.IsTextCorrect(description) && (!withMessages || s.view == kItemViewDetails)) {
      if (s.view != kItemViewDetails) SwitchView(kItemViewDetails);
      dialogRan = true;
      if (CorrectText(&checker, description, kDescriptionBytes, &corrected, &cancelled) &&
          corrected != description) {
        ItemInformation_StoreText(5, corrected);
      }
    }
    RefreshAll();
  }
  if (withMessages && !dialogRan) AlertFromStringList(kSpellingTexts, kSpellNoMisspellingItem);
  return true;
}
