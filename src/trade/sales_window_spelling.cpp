// The sales and purchases windows' spell check of the line descriptions.
#include <string>

#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "services/spell_checker.h"
#include "trade/sales_window.h"
#include "trade/sales_window_state.h"
#include "win/focus.h"

namespace {

constexpr std::int16_t kPrefSpellCheckBeforeRecording = 1040;
constexpr std::size_t kDescriptionBytes = 256;

// The checker could not start before recording: the entry goes unchecked.
void SayRecordedUnchecked(std::int32_t side) {
  const std::string entry = GetIndString(kSpellingTexts, static_cast<std::int16_t>(kSpellSaleItem + side)).c_str();
  std::string unchecked = GetIndString(kSpellingTexts, kSpellNotCheckedEntryItem).c_str();
  if (const std::size_t at = unchecked.find("^0"); at != std::string::npos) unchecked.replace(at, 2, entry);
  ParamText(unchecked.c_str(), GetIndString(kSpellingTexts, kSpellRecordedUncheckedItem).c_str(),
            GetIndString(kSpellingTexts, kSpellNotCheckedItem).c_str(), "");
  AlertKind0(kSpellNotReadyAlert);
}

}  // namespace

void SalesWindow::SpellCheckBeforeRecording() {
  const SalesWindowState& s = State();
  if (s.stage == kStageReceiveItems || SalesWindow_IsShownOnly(s.recordMode) ||
      GetPreferenceFlag(kPrefSpellCheckBeforeRecording) == 0) {
    return;
  }
  SpellChecker checker;
  if (!checker.IsReady()) {
    SayRecordedUnchecked(side_);
    return;
  }
  CorrectLines(&checker, true);
}

void SalesWindow::SpellCheckLines(bool silent) {
  SpellChecker checker;
  if (!checker.IsReady()) {
    ShowSpellCheckerMissing();
    return;
  }
  CorrectLines(&checker, silent);
}

void SalesWindow::CorrectLines(SpellChecker* checker, bool silent) {
  checker->SetOwner(win::GetActiveWindow());
  CommitCurrentField(0);
  bool found = false;
  for (SalePurchaseLine& line : Document().lines) {
    if (line.DescriptionText.empty() || checker->IsTextCorrect(line.DescriptionText)) continue;
    found = true;
    char buffer[kDescriptionBytes] = {};
    line.DescriptionText.copy(buffer, kDescriptionBytes - 1);
    if (checker->CheckTextDialog(buffer, sizeof buffer) == kSpellCheckCancelled) break;
    if (line.DescriptionText != buffer) {
      line.DescriptionText = buffer;
      if (!State().changed) MarkChanged();
    }
  }
  RefreshAll();
  if (!found && !silent) AlertFromStringList(kSpellingTexts, kSpellNoMisspellingItem);
}
