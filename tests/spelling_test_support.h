// Spelling in tests: a small American English dictionary of the test's own
// for the spelling library, named in the machine's settings
// (ZORV_REGISTRY_DIR must point into a test folder first), so the tests do
// not depend on the system's dictionary; and the correction dialog answered
// as a person would, one answer for each word it shows.
#pragma once

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "services/registry_values.h"
#include "sys/registry.h"
#include "win/focus.h"
#include "win/headless.h"
#include "win/timers.h"
#include "win/window.h"

inline bool WriteTestDictionary(const std::string& folder) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/en_US.aff") << "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzq'\n";
  std::ofstream(folder + "/en_US.dic")
      << "16\nthis\nis\na\ntest\nthe\ninvoice\nfor\nten\nboxes\nof\npaper\nwell\nknown\nbook\nconsulting\ntravel\n";
  const char* key = "Software\\Zorv\\Spelling";
  sys::HKEY opened = nullptr;
  if (sys::RegCreateKeyEx(sys::HKEY_LOCAL_MACHINE, key, &opened) != 0) return false;
  sys::RegCloseKey(opened);
  return WriteRegistryValue(sys::HKEY_LOCAL_MACHINE, key, "Dictionaries", sys::REG_SZ, folder.c_str(),
                            static_cast<sys::DWORD>(folder.size() + 1));
}

// An answer: the text typed into "Change to" (none when empty), then the
// button clicked.
using SpellingAnswer = std::pair<std::string, int>;

inline std::deque<SpellingAnswer>& PendingSpellingAnswers() {
  static std::deque<SpellingAnswer> answers;
  return answers;
}

inline void AnswerSpellingDialogTick(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
  win::HWND dialog = win::GetActiveWindow();
  char title[64] = {};
  if (dialog != nullptr) win::GetWindowText(dialog, title, sizeof title);
  if (std::string(title) != "Check Spelling") return;
  auto& answers = PendingSpellingAnswers();
  if (answers.empty()) {
    win::KillTimer(nullptr, id);
    return;
  }
  const SpellingAnswer answer = answers.front();
  answers.pop_front();
  if (!answer.first.empty()) win::SetWindowText(win::GetDlgItem(dialog, 10), answer.first.c_str());
  win::RECT r{};
  win::GetWindowRect(win::GetDlgItem(dialog, answer.second), &r);
  win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Answers the next correction dialogs with the answers, in order.
inline void AnswerSpellingDialog(std::deque<SpellingAnswer> answers) {
  PendingSpellingAnswers() = std::move(answers);
  win::SetTimer(nullptr, 0, 10, AnswerSpellingDialogTick);
}
