// The spelling engine: the program's binding to the system's spelling
// library (hunspell), loaded by name when a window first needs it, with its
// dictionaries and the options the checks follow.
//
// The library and its entry points are resolved at binding; a missing
// library, entry point or dictionary leaves the engine without a session,
// and every call then answers -1 or does nothing. The component can also be
// switched off in the settings store (value "Spelling" of
// "Software\Zorv\Components" in the user's hive is "0").
//
// Settings (the user's hive, key "Software\Zorv\Spelling"): "Options", the
// option word; the key's absence marks the first use, when the defaults are
// stored. The machine's hive may name the dictionary folder ("Dictionaries",
// else /usr/share/hunspell) under the same key. The user's own words are a
// text file, one word a line, beside the user's settings.
//
// A check walks the words of a text from a cursor and answers
// kSpellTextCorrect when none is wrong, or kSpellWordWrong (or
// kSpellDoubledWord) with the word and where it starts.
//
// Loading the dictionary takes a few hundred milliseconds, so the program
// keeps one bound engine while a company is open (UseSpellingSession): each
// use renews it as a fresh binding would leave it, and binds it again only
// when the settings name another dictionary or words file, the dictionary's
// files changed, or the user's words lost one. The dictionary is loaded on a
// worker thread, which alone uses the library meanwhile: the binding waits
// for it before the engine's first use, and a company file's opening can
// start it early (PreloadSpellingSession) so that the first check does not
// wait at all.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

constexpr std::int16_t kSpellTextCorrect = 64;
constexpr std::int16_t kSpellWordWrong = 1;
constexpr std::int16_t kSpellDoubledWord = 2;

// Option bits of the option word.
constexpr std::uint32_t kSpellCaseSensitive = 1;
constexpr std::uint32_t kSpellIgnoreCapitals = 2;
constexpr std::uint32_t kSpellIgnoreWithDigits = 4;
constexpr std::uint32_t kSpellIgnoreMixedCase = 8;
constexpr std::uint32_t kSpellIgnoreAddresses = 256;
constexpr std::uint32_t kSpellReportDoubled = 512;
constexpr std::uint32_t kSpellSuggestSplit = 8192;
constexpr std::uint32_t kSpellCheckHyphenParts = 262144;
constexpr std::uint32_t kSpellSuggest = 16384;
constexpr std::uint32_t kSpellUseUserWords = 32768;

// The result of a check from a cursor.
struct SpellFinding {
  std::int16_t result = -1;
  std::size_t start = 0;  // where the word found starts
  std::string word;       // the word found (program text)
};

class SpellEngine {
 public:
  SpellEngine();
  virtual ~SpellEngine();
  SpellEngine(const SpellEngine&) = delete;
  SpellEngine& operator=(const SpellEngine&) = delete;

  // Loads the library, its entry points, the dictionaries and the options.
  void Bind();
  // Bind in two halves: the library and its entry points, the dictionary's
  // load started on a worker thread; then, waiting for the load, the
  // options and the user's words (nothing when no load was started).
  void StartBind();
  void FinishBind();
  // Closes the session and frees the library.
  void Unbind();
  bool IsLoaded() const;
  // Readies a bound engine for another use as Bind would leave it (the
  // options and user's words as stored now, no word ignored) without
  // loading the dictionary again; false when only Bind will do.
  bool Renew();

  // The session id: 1 with a session, a value with its top bit set without.
  void RefreshSessionId();
  std::int16_t SessionId() const { return sessionId_; }
  // Sets or clears an option bit (value 0 clears); nothing without a session.
  void SetOption(std::uint32_t option, std::int32_t value);
  // 1 or 0 for the bit; -1 without a session.
  std::int32_t GetOption(std::uint32_t option);

  // Checks the text (program text) from the cursor.
  SpellFinding CheckString(const std::string& text, std::size_t cursor);
  // Corrections for a word, best first; empty without a session.
  std::vector<std::string> Suggest(const std::string& word);
  // Adds the word to the user's words (kept for later sessions) or, when
  // onlyNow, to this session's ignored words.
  bool AddWord(const std::string& word, bool onlyNow);

 private:
  struct Library;
  void StartSession();
  bool TakeSession();
  bool IsWordRight(const std::string& word);
  bool IsWordSkipped(const std::string& word) const;
  void LoadOptions();
  void StoreOptions();
  void LoadUserWords(const std::set<std::string>& words);

  std::unique_ptr<Library> library_;
  std::int16_t sessionId_ = -1;
  std::uint32_t options_ = 0;
  std::string dictionaryStamp_;      // the loaded dictionary's files
  std::string userWordsPath_;
  std::set<std::string> userWords_;  // the user's words given to the session
  std::vector<std::string> ignored_;
};

// The user's own words file (system form).
std::string SpellUserWordsPath();

// The engine the program keeps, renewed for this use or bound anew.
SpellEngine* UseSpellingSession();
// Starts loading the kept engine's dictionary, unless it is loaded or
// loading; the next use takes it.
void PreloadSpellingSession();
// Frees the kept engine and its dictionary (the company file is closed).
void EndSpellingSession();
// How many dictionaries the program has loaded.
std::int32_t SpellDictionaryLoads();
