// The spell checker and its correction and options dialogs; see
// spell_checker.h.
#include "services/spell_checker.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/drawing_port.h"
#include "core/string_lists.h"
#include "win/controls.h"
#include "win/focus.h"
#include "windows/dialog_loop.h"
#include "windows/dialog_manager.h"

namespace {

constexpr std::int32_t kCheckDialog = 1680;
constexpr std::int32_t kOptionsDialog = 1681;

// Items of the correction dialog.
constexpr std::int16_t kChangeItem = 1;
constexpr std::int16_t kCancelItem = 2;
constexpr std::int16_t kIgnoreItem = 3;
constexpr std::int16_t kIgnoreAllItem = 4;
constexpr std::int16_t kChangeAllItem = 5;
constexpr std::int16_t kAddItem = 6;
constexpr std::int16_t kProblemItem = 7;
constexpr std::int16_t kWordItem = 8;
constexpr std::int16_t kChangeToItem = 10;
constexpr std::int16_t kSuggestionsItem = 12;
// The problem's texts among the spelling texts.
constexpr std::int16_t kNotInDictionaryText = 81;
constexpr std::int16_t kDoubledWordText = 82;

// Items of the options dialog: OK, Cancel, then one check box an option.
constexpr std::int16_t kOptionsOkItem = 1;
constexpr std::int16_t kOptionsCancelItem = 2;
constexpr std::int16_t kFirstOptionItem = 3;
constexpr std::uint32_t kOptionOfItem[] = {kSpellIgnoreCapitals,  kSpellIgnoreWithDigits, kSpellIgnoreMixedCase,
                                           kSpellIgnoreAddresses, kSpellReportDoubled,    kSpellCheckHyphenParts,
                                           kSpellCaseSensitive,   kSpellSuggestSplit};

// The text being corrected and where the check goes on from.
struct Correction {
  std::string text;
  std::size_t cursor = 0;
};

// Replaces the word at start; an empty replacement also takes the blank
// before it (a doubled word deleted).
void ReplaceWord(Correction* correction, std::size_t start, std::size_t length, const std::string& with) {
  std::size_t from = start;
  if (with.empty() && from > 0 && correction->text[from - 1] == ' ') {
    --from;
    ++length;
  }
  correction->text.replace(from, length, with);
  correction->cursor = from + with.size();
}

bool IsWordEdge(const std::string& text, std::size_t at) {
  return at >= text.size() || std::isalnum(static_cast<unsigned char>(text[at])) == 0;
}

// Every whole-word use of word from the cursor on becomes with.
void ReplaceEverywhere(Correction* correction, const std::string& word, const std::string& with) {
  std::size_t at = correction->text.find(word, correction->cursor);
  while (at != std::string::npos) {
    if ((at == 0 || IsWordEdge(correction->text, at - 1)) && IsWordEdge(correction->text, at + word.size())) {
      correction->text.replace(at, word.size(), with);
      at += with.size();
    } else {
      at += word.size();
    }
    at = correction->text.find(word, at);
  }
}

win::HWND Item(win::HWND dialog, std::int32_t item) { return win::GetDlgItem(dialog, item); }

win::WNDPROC listProc = nullptr;

// A correction chosen in the list, by mouse or keys, goes into "Change to".
win::LRESULT SuggestionsListProc(win::HWND list, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  const win::LRESULT result = win::CallWindowProc(listProc, list, message, wParam, lParam);
  if (message == win::WM_LBUTTONDOWN || message == win::WM_KEYDOWN) {
    const auto row = win::SendMessage(list, win::LB_GETCURSEL, 0, 0);
    char text[256] = {};
    if (row >= 0 && win::SendMessage(list, win::LB_GETTEXT, static_cast<win::WPARAM>(row),
                                     reinterpret_cast<win::LPARAM>(text)) > 0) {
      win::SetWindowText(Item(win::GetParent(list), kChangeToItem), text);
    }
  }
  return result;
}

// The suggestions list stands on the dialog's user item.
win::HWND MakeSuggestionsList(win::HWND dialog) {
  win::RECT rect{};
  std::int16_t type = 0;
  if (GetDialogItemRect(dialog, kSuggestionsItem, &type, &rect) == nullptr) return nullptr;
  HideDialogItem(dialog, kSuggestionsItem);
  win::HWND list = win::CreateWindowEx(
      0, win::WC_LISTBOX, "", win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER | win::WS_VSCROLL | win::WS_TABSTOP,
      rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, dialog, nullptr, nullptr, nullptr);
  if (list != nullptr) {
    listProc = reinterpret_cast<win::WNDPROC>(
        win::SetWindowLongPtr(list, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(SuggestionsListProc)));
  }
  return list;
}

// Shows the finding with its corrections, the first proposed in "Change to".
void ShowFinding(win::HWND dialog, win::HWND list, const SpellFinding& finding, SpellEngine* engine) {
  const std::int16_t problem = finding.result == kSpellDoubledWord ? kDoubledWordText : kNotInDictionaryText;
  win::SetWindowText(Item(dialog, kProblemItem), GetIndString(kSpellingTexts, problem).c_str());
  win::SetWindowText(Item(dialog, kWordItem), finding.word.c_str());
  win::SendMessage(list, win::LB_RESETCONTENT, 0, 0);
  std::vector<std::string> words;
  if (finding.result == kSpellWordWrong) words = engine->Suggest(finding.word);
  for (const std::string& word : words) {
    win::SendMessage(list, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(word.c_str()));
  }
  // The first correction is proposed; a doubled word is proposed deleted.
  const std::string proposal = words.empty() ? (finding.result == kSpellDoubledWord ? "" : finding.word) : words[0];
  if (!words.empty()) win::SendMessage(list, win::LB_SETCURSEL, 0, 0);
  win::SetWindowText(Item(dialog, kChangeToItem), proposal.c_str());
  win::EnableWindow(Item(dialog, kAddItem), finding.result == kSpellWordWrong ? win::TRUE : win::FALSE);
  win::EnableWindow(Item(dialog, kIgnoreAllItem), finding.result == kSpellWordWrong ? win::TRUE : win::FALSE);
  win::EnableWindow(Item(dialog, kChangeAllItem), finding.result == kSpellWordWrong ? win::TRUE : win::FALSE);
}

std::string ItemText(win::HWND dialog, std::int32_t item) {
  char text[256] = {};
  win::GetWindowText(Item(dialog, item), text, sizeof text);
  return text;
}

// Runs the dialog over the text's findings; false when cancelled.
bool RunCorrection(win::HWND dialog, win::HWND list, SpellEngine* engine, Correction* correction) {
  SpellFinding finding = engine->CheckString(correction->text, correction->cursor);
  while (finding.result == kSpellWordWrong || finding.result == kSpellDoubledWord) {
    ShowFinding(dialog, list, finding, engine);
    std::int16_t item = 0;
    RunDialogLoop(true, &item);
    const std::size_t past = finding.start + finding.word.size();
    switch (item) {
      case kCancelItem: return false;
      case kChangeItem:
        ReplaceWord(correction, finding.start, finding.word.size(), ItemText(dialog, kChangeToItem));
        break;
      case kChangeAllItem:
        correction->cursor = finding.start;
        ReplaceEverywhere(correction, finding.word, ItemText(dialog, kChangeToItem));
        break;
      case kIgnoreAllItem: engine->AddWord(finding.word, true); correction->cursor = past; break;
      case kAddItem: engine->AddWord(finding.word, false); correction->cursor = past; break;
      case kIgnoreItem:
      default: correction->cursor = past; break;
    }
    finding = engine->CheckString(correction->text, correction->cursor);
  }
  return true;
}

bool IsChecked(win::HWND dialog, std::int32_t item) {
  return win::SendMessage(Item(dialog, item), win::BM_GETCHECK, 0, 0) == win::BST_CHECKED;
}

void SetChecked(win::HWND dialog, std::int32_t item, bool on) {
  win::SendMessage(Item(dialog, item), win::BM_SETCHECK, on ? win::BST_CHECKED : win::BST_UNCHECKED, 0);
}

}  // namespace

SpellChecker::SpellChecker() : engine_(UseSpellingSession()) {}

SpellChecker::~SpellChecker() = default;

bool SpellChecker::IsReady() const { return engine_ != nullptr && engine_->IsLoaded() && engine_->SessionId() >= 0; }

bool SpellChecker::IsTextCorrect(const std::string& text) {
  return engine_ != nullptr && engine_->CheckString(text, 0).result == kSpellTextCorrect;
}

std::int32_t SpellChecker::CheckTextDialog(char* buffer, std::size_t size) {
  if (!IsReady() || buffer == nullptr || size == 0) return -1;
  Correction correction{buffer, 0};
  if (engine_->CheckString(correction.text, 0).result == kSpellTextCorrect) return 0;
  PortKey port = nullptr;
  GetPort(&port);
  win::HWND dialog = OpenDialogWindow(kCheckDialog, 1, false);
  if (dialog == nullptr) return -1;
  SetPort(dialog);
  win::HWND list = MakeSuggestionsList(dialog);
  win::ShowWindow(dialog, win::SW_SHOW);
  const bool done = RunCorrection(dialog, list, engine_, &correction);
  CloseModelessDialog(dialog);
  SetPort(port);
  if (owner_ != nullptr) win::SetActiveWindow(owner_);
  if (!done) return kSpellCheckCancelled;
  std::strncpy(buffer, correction.text.c_str(), size - 1);
  buffer[size - 1] = 0;
  return 0;
}

std::int32_t SpellChecker::OptionsDialog() {
  if (!IsReady()) return 1;
  PortKey port = nullptr;
  GetPort(&port);
  win::HWND dialog = OpenDialogWindow(kOptionsDialog, 1, false);
  if (dialog == nullptr) return 1;
  SetPort(dialog);
  constexpr std::int16_t kOptionCount = sizeof kOptionOfItem / sizeof kOptionOfItem[0];
  for (std::int16_t n = 0; n < kOptionCount; ++n) {
    SetChecked(dialog, kFirstOptionItem + n, engine_->GetOption(kOptionOfItem[n]) == 1);
  }
  win::ShowWindow(dialog, win::SW_SHOW);
  std::int16_t item = 0;
  while (item != kOptionsOkItem && item != kOptionsCancelItem) {
    item = 0;
    RunDialogLoop(true, &item);
    if (item >= kFirstOptionItem && item < kFirstOptionItem + kOptionCount) {
      SetChecked(dialog, item, !IsChecked(dialog, item));
    }
  }
  if (item == kOptionsOkItem) {
    for (std::int16_t n = 0; n < kOptionCount; ++n) {
      engine_->SetOption(kOptionOfItem[n], IsChecked(dialog, kFirstOptionItem + n) ? 1 : 0);
    }
  }
  CloseModelessDialog(dialog);
  SetPort(port);
  if (owner_ != nullptr) win::SetActiveWindow(owner_);
  return 1;
}

void ShowSpellCheckerMissing() {
  ParamText(GetIndString(kSpellingTexts, kSpellNotInstalledItem).c_str(),
            GetIndString(kSpellingTexts, kSpellInstallItem).c_str(), "", "");
  AlertKind0(kSpellNotReadyAlert);
}
