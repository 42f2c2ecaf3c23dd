// The spell checker the windows use: the program's kept spelling engine
// (spell_engine.h) renewed for this check, a quiet check of a text, the
// correction dialog on a text buffer and the options dialog, each owned by
// the window the caller names.
//
// The correction dialog walks the text's wrong words one by one: Change
// (or Change All) puts the "Change to" text in place of the word, Ignore (or
// Ignore All) goes past it, Add keeps it among the user's own words, Cancel
// ends the check and leaves the buffer as it was. The dialog does not open
// for a text without a wrong word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "services/spell_engine.h"
#include "win/window.h"

// The answer of the correction dialog when the user cancels it.
constexpr std::int32_t kSpellCheckCancelled = -17;

// The texts of the spelling commands (string list 1200): the checker is not
// installed (items 72, 73; before recording 74 to 76 with the kind of entry,
// items 77 + side and 79, as the parameter of 75) and no misspelling (80).
constexpr std::int16_t kSpellingTexts = 1200;
constexpr std::int16_t kSpellNotInstalledItem = 72;
constexpr std::int16_t kSpellInstallItem = 73;
constexpr std::int16_t kSpellNotCheckedItem = 74;
constexpr std::int16_t kSpellNotCheckedEntryItem = 75;
constexpr std::int16_t kSpellRecordedUncheckedItem = 76;
constexpr std::int16_t kSpellSaleItem = 77;
constexpr std::int16_t kSpellItemItem = 79;
constexpr std::int16_t kSpellNoMisspellingItem = 80;
// The alert that says the checker is not installed (^0 to ^2).
constexpr std::int16_t kSpellNotReadyAlert = 687;

class SpellChecker {
 public:
  SpellChecker();
  virtual ~SpellChecker();
  SpellChecker(const SpellChecker&) = delete;
  SpellChecker& operator=(const SpellChecker&) = delete;

  void SetOwner(win::HWND owner) { owner_ = owner; }
  // The engine exists and its library is loaded with a session.
  bool IsReady() const;
  // True when the text (program text) has no wrong word; false without an
  // engine.
  bool IsTextCorrect(const std::string& text);
  // Runs the correction dialog on the zero-ended text in buffer (size
  // bytes); 0 when done, kSpellCheckCancelled when cancelled, -1 without an
  // engine.
  std::int32_t CheckTextDialog(char* buffer, std::size_t size);
  // The options dialog; 1.
  std::int32_t OptionsDialog();

  SpellEngine* engine() { return engine_; }

 private:
  SpellEngine* engine_;
  win::HWND owner_ = nullptr;
};

// Shows the not-installed alert with items 72 and 73 (the on-demand
// commands).
void ShowSpellCheckerMissing();
