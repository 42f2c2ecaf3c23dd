// The spelling engine over the system's spelling library; see spell_engine.h.
#include "services/spell_engine.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <system_error>

#include "services/registry_values.h"
#include "sys/codepage.h"
#include "sys/library.h"
#include "sys/paths.h"
#include "sys/registry.h"

namespace {

constexpr const char* kLibraryName = "libhunspell-1.7.so.0";
constexpr const char* kComponentsKey = "Software\\Zorv\\Components";
constexpr const char* kSpellingKey = "Software\\Zorv\\Spelling";
constexpr const char* kDefaultDictionaries = "/usr/share/hunspell";
constexpr const char* kDictionaryName = "en_US";
constexpr std::size_t kLongestWord = 254;

// Set on the first use, then kept; the last two always.
constexpr std::uint32_t kFirstUseOptions = kSpellIgnoreMixedCase | kSpellIgnoreWithDigits | kSpellIgnoreCapitals |
                                           kSpellCheckHyphenParts | kSpellIgnoreAddresses | kSpellReportDoubled |
                                           kSpellSuggestSplit;
constexpr std::uint32_t kAlwaysOptions = kSpellUseUserWords | kSpellSuggest;

struct Handle;
using CreateProc = Handle* (*)(const char* affix, const char* dictionary);
using DestroyProc = void (*)(Handle*);
using SpellProc = int (*)(Handle*, const char* word);
using SuggestProc = int (*)(Handle*, char*** list, const char* word);
using FreeListProc = void (*)(Handle*, char*** list, int count);
using AddProc = int (*)(Handle*, const char* word);

bool IsWordByte(unsigned char c) {
  return std::isalnum(c) != 0 || c == '\'' || c >= 0xC0 || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A ||
         c == 0x9C || c == 0x9E || c == 0x9F;
}

bool HasDigit(const std::string& word) {
  return std::any_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool IsAllCapitals(const std::string& word) {
  bool letter = false;
  for (unsigned char c : word) {
    if (std::islower(c) != 0) return false;
    letter = letter || std::isupper(c) != 0;
  }
  return letter;
}

// A capital after the first letter, with lower case elsewhere ("McKay").
bool IsMixedCase(const std::string& word) {
  bool lower = false;
  bool laterCapital = false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    unsigned char c = word[i];
    lower = lower || std::islower(c) != 0;
    laterCapital = laterCapital || (i > 0 && std::isupper(c) != 0);
  }
  return lower && laterCapital;
}

// The run of non-blank bytes around the position holds "@", "://" or "\",
// or starts "www.": an address, not words.
bool IsInAddress(const std::string& text, std::size_t start, std::size_t end) {
  std::size_t from = start;
  while (from > 0 && std::isspace(static_cast<unsigned char>(text[from - 1])) == 0) --from;
  std::size_t to = end;
  while (to < text.size() && std::isspace(static_cast<unsigned char>(text[to])) == 0) ++to;
  const std::string run = text.substr(from, to - from);
  return run.find('@') != std::string::npos || run.find("://") != std::string::npos ||
         run.find('\\') != std::string::npos || run.rfind("www.", 0) == 0;
}

std::string Lower(std::string word) {
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

std::string DictionaryFolder() {
  const std::string named = ReadRegistryString(sys::HKEY_LOCAL_MACHINE, kSpellingKey, "Dictionaries");
  return named.empty() ? kDefaultDictionaries : sys::NativePath(named.c_str());
}

std::string DictionaryBase() { return DictionaryFolder() + "/" + kDictionaryName; }

// The dictionary's files as they stand: their path, sizes and times, so a
// dictionary named elsewhere or replaced on disk is told from the loaded one.
std::string DictionaryStamp(const std::string& base) {
  std::string stamp = base;
  for (const char* ending : {".aff", ".dic"}) {
    std::error_code error;
    const auto size = std::filesystem::file_size(base + ending, error);
    const auto time = std::filesystem::last_write_time(base + ending, error);
    stamp += "|" + std::to_string(size) + "@" + std::to_string(time.time_since_epoch().count());
  }
  return stamp;
}

bool IsComponentOff() { return ReadRegistryString(sys::HKEY_CURRENT_USER, kComponentsKey, "Spelling") == "0"; }

bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

// The words of the user's words file, one a line (UTF-8).
std::set<std::string> ReadUserWords(const std::string& path) {
  std::set<std::string> words;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) words.insert(line);
  }
  return words;
}

// Not destroyed at exit: its library's handle may be gone by then.
SpellEngine* keptEngine = nullptr;
std::int32_t dictionaryLoads = 0;
// The library keeps tables shared by its sessions, made by the first
// session's creation and freed by the last one's end: one at a time.
std::mutex sessionMaking;

}  // namespace

struct SpellEngine::Library {
  win::HMODULE module = nullptr;
  CreateProc create = nullptr;
  DestroyProc destroy = nullptr;
  SpellProc spell = nullptr;
  SuggestProc suggest = nullptr;
  FreeListProc freeList = nullptr;
  AddProc add = nullptr;
  Handle* session = nullptr;
  // The session being made on a worker thread, until TakeSession.
  std::future<Handle*> loading;
};

std::string SpellUserWordsPath() {
  const std::string hive = sys::RegistryHivePath(sys::HKEY_CURRENT_USER);
  return hive.substr(0, hive.rfind('/') + 1) + "spelling-words.txt";
}

SpellEngine::SpellEngine() = default;

SpellEngine::~SpellEngine() { Unbind(); }

void SpellEngine::Bind() {
  StartBind();
  FinishBind();
}

void SpellEngine::StartBind() {
  Unbind();
  if (IsComponentOff()) return;
  win::HMODULE module = sys::LoadLibrary(kLibraryName);
  if (module == nullptr) return;
  library_ = std::make_unique<Library>();
  library_->module = module;
  library_->create = reinterpret_cast<CreateProc>(sys::GetProcAddress(module, "Hunspell_create"));
  library_->destroy = reinterpret_cast<DestroyProc>(sys::GetProcAddress(module, "Hunspell_destroy"));
  library_->spell = reinterpret_cast<SpellProc>(sys::GetProcAddress(module, "Hunspell_spell"));
  library_->suggest = reinterpret_cast<SuggestProc>(sys::GetProcAddress(module, "Hunspell_suggest"));
  library_->freeList = reinterpret_cast<FreeListProc>(sys::GetProcAddress(module, "Hunspell_free_list"));
  library_->add = reinterpret_cast<AddProc>(sys::GetProcAddress(module, "Hunspell_add"));
  StartSession();
}

void SpellEngine::FinishBind() {
  if (library_ == nullptr || !library_->loading.valid()) return;
  if (!TakeSession()) return;
  LoadOptions();
  userWordsPath_ = SpellUserWordsPath();
  LoadUserWords(ReadUserWords(userWordsPath_));
}

bool SpellEngine::Renew() {
  if (library_ == nullptr || library_->session == nullptr || IsComponentOff() ||
      DictionaryStamp(DictionaryBase()) != dictionaryStamp_ ||
      SpellUserWordsPath() != userWordsPath_) {
    return false;
  }
  // The library cannot take a word back: a word gone from the file needs a
  // new session.
  const std::set<std::string> stored = ReadUserWords(userWordsPath_);
  if (!std::includes(stored.begin(), stored.end(), userWords_.begin(), userWords_.end())) return false;
  ignored_.clear();
  LoadOptions();
  LoadUserWords(stored);
  return true;
}

// The user's option word, or the first use's defaults; with the options that
// are always on, stored.
void SpellEngine::LoadOptions() {
  sys::HKEY key = nullptr;
  const bool firstUse = sys::RegOpenKeyEx(sys::HKEY_CURRENT_USER, kSpellingKey, 0, sys::KEY_READ, &key) != 0;
  if (!firstUse) {
    sys::DWORD type = 0;
    sys::DWORD value = 0;
    sys::DWORD size = sizeof value;
    if (sys::RegQueryValueEx(key, "Options", nullptr, &type, reinterpret_cast<sys::BYTE*>(&value), &size) == 0 &&
        type == sys::REG_DWORD) {
      options_ = value;
    }
    sys::RegCloseKey(key);
  }
  if (firstUse) options_ = kFirstUseOptions;
  options_ |= kAlwaysOptions;
  StoreOptions();
}

// The dictionary loads on a worker thread, which alone uses the library
// until TakeSession waits for it.
void SpellEngine::StartSession() {
  if (library_->create == nullptr || library_->destroy == nullptr || library_->spell == nullptr) return;
  const std::string base = DictionaryBase();
  if (!FileExists(base + ".aff") || !FileExists(base + ".dic")) return;
  dictionaryStamp_ = DictionaryStamp(base);
  library_->loading = std::async(std::launch::async, [create = library_->create, base] {
    const std::lock_guard<std::mutex> lock(sessionMaking);
    return create((base + ".aff").c_str(), (base + ".dic").c_str());
  });
}

bool SpellEngine::TakeSession() {
  library_->session = library_->loading.get();
  if (library_->session != nullptr) ++dictionaryLoads;
  RefreshSessionId();
  return library_->session != nullptr;
}

void SpellEngine::Unbind() {
  if (library_ == nullptr) return;
  if (library_->loading.valid()) TakeSession();
  if (library_->session != nullptr) {
    const std::lock_guard<std::mutex> lock(sessionMaking);
    library_->destroy(library_->session);
  }
  sys::FreeLibrary(library_->module);
  library_.reset();
  dictionaryStamp_.clear();
  userWords_.clear();
  ignored_.clear();
  RefreshSessionId();
}

bool SpellEngine::IsLoaded() const { return library_ != nullptr; }

void SpellEngine::RefreshSessionId() {
  sessionId_ = library_ != nullptr && library_->session != nullptr ? 1 : static_cast<std::int16_t>(0x8000);
}

void SpellEngine::SetOption(std::uint32_t option, std::int32_t value) {
  RefreshSessionId();
  if (sessionId_ < 0) return;
  options_ = value != 0 ? options_ | option : options_ & ~option;
  StoreOptions();
}

std::int32_t SpellEngine::GetOption(std::uint32_t option) {
  RefreshSessionId();
  if (sessionId_ < 0) return -1;
  return (options_ & option) != 0 ? 1 : 0;
}

void SpellEngine::StoreOptions() {
  sys::HKEY key = nullptr;
  if (sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, kSpellingKey, &key) != 0) return;
  sys::RegCloseKey(key);
  const sys::DWORD value = options_;
  WriteRegistryValue(sys::HKEY_CURRENT_USER, kSpellingKey, "Options", sys::REG_DWORD, &value, sizeof value);
}

// Gives the session the words it does not have yet.
void SpellEngine::LoadUserWords(const std::set<std::string>& words) {
  if (library_->add == nullptr) return;
  for (const std::string& word : words) {
    if (userWords_.insert(word).second) library_->add(library_->session, word.c_str());
  }
}

bool SpellEngine::IsWordSkipped(const std::string& word) const {
  if ((options_ & kSpellIgnoreWithDigits) != 0 && HasDigit(word)) return true;
  if ((options_ & kSpellIgnoreCapitals) != 0 && IsAllCapitals(word)) return true;
  if ((options_ & kSpellIgnoreMixedCase) != 0 && IsMixedCase(word)) return true;
  const std::string lower = Lower(word);
  return std::find(ignored_.begin(), ignored_.end(), lower) != ignored_.end();
}

bool SpellEngine::IsWordRight(const std::string& word) {
  if (word.size() > kLongestWord || IsWordSkipped(word)) return true;
  const std::string utf8 = sys::Utf8FromAnsi(word.c_str());
  if (library_->spell(library_->session, utf8.c_str()) != 0) return true;
  // Without case sensitivity a word right in lower case is right.
  return (options_ & kSpellCaseSensitive) == 0 && library_->spell(library_->session, Lower(utf8).c_str()) != 0;
}

SpellFinding SpellEngine::CheckString(const std::string& text, std::size_t cursor) {
  SpellFinding finding;
  RefreshSessionId();
  if (sessionId_ < 0) return finding;
  std::string previous;
  std::size_t i = std::min(cursor, text.size());
  while (i < text.size()) {
    if (!IsWordByte(static_cast<unsigned char>(text[i]))) {
      if (std::isspace(static_cast<unsigned char>(text[i])) == 0 && text[i] != '-') previous.clear();
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && IsWordByte(static_cast<unsigned char>(text[end]))) ++end;
    // A hyphenated word is one word unless its parts are checked apart.
    while ((options_ & kSpellCheckHyphenParts) == 0 && end + 1 < text.size() && text[end] == '-' &&
           IsWordByte(static_cast<unsigned char>(text[end + 1]))) {
      ++end;
      while (end < text.size() && IsWordByte(static_cast<unsigned char>(text[end]))) ++end;
    }
    std::string word = text.substr(i, end - i);
    while (!word.empty() && word.front() == '\'') word.erase(0, 1), ++i;
    while (!word.empty() && word.back() == '\'') word.pop_back();
    const bool address = (options_ & kSpellIgnoreAddresses) != 0 && IsInAddress(text, i, end);
    if (!word.empty() && !address) {
      if ((options_ & kSpellReportDoubled) != 0 && Lower(word) == Lower(previous)) {
        finding = {kSpellDoubledWord, i, word};
        return finding;
      }
      if (!IsWordRight(word)) {
        finding = {kSpellWordWrong, i, word};
        return finding;
      }
    }
    previous = word;
    i = std::max(end, i + 1);
  }
  finding.result = kSpellTextCorrect;
  return finding;
}

std::vector<std::string> SpellEngine::Suggest(const std::string& word) {
  std::vector<std::string> words;
  RefreshSessionId();
  if (sessionId_ < 0 || (options_ & kSpellSuggest) == 0 || library_->suggest == nullptr ||
      library_->freeList == nullptr || word.size() > kLongestWord) {
    return words;
  }
  char** list = nullptr;
  const int count = library_->suggest(library_->session, &list, sys::Utf8FromAnsi(word.c_str()).c_str());
  for (int n = 0; n < count; ++n) {
    std::string ansi;
    const std::size_t length = std::strlen(list[n]);
    // A correction with no Windows-1252 form cannot go into the text.
    if (sys::ExactAnsiFromUtf8(list[n], length, &ansi) &&
        ((options_ & kSpellSuggestSplit) != 0 || ansi.find(' ') == std::string::npos)) {
      words.push_back(ansi);
    }
  }
  if (list != nullptr) library_->freeList(library_->session, &list, count);
  return words;
}

bool SpellEngine::AddWord(const std::string& word, bool onlyNow) {
  RefreshSessionId();
  if (sessionId_ < 0 || word.empty() || word.size() > kLongestWord) return false;
  if (onlyNow) {
    ignored_.push_back(Lower(word));
    return true;
  }
  if ((options_ & kSpellUseUserWords) == 0 || library_->add == nullptr) return false;
  const std::string utf8 = sys::Utf8FromAnsi(word.c_str());
  std::ofstream file(userWordsPath_, std::ios::app);
  file << utf8 << '\n';
  file.flush();
  if (!file) return false;
  library_->add(library_->session, utf8.c_str());
  userWords_.insert(utf8);
  return true;
}

SpellEngine* UseSpellingSession() {
  if (keptEngine == nullptr) keptEngine = new SpellEngine();
  keptEngine->FinishBind();
  if (!keptEngine->Renew()) keptEngine->Bind();
  return keptEngine;
}

void PreloadSpellingSession() {
  if (keptEngine == nullptr) keptEngine = new SpellEngine();
  if (!keptEngine->IsLoaded()) keptEngine->StartBind();
}

void EndSpellingSession() {
  delete keptEngine;
  keptEngine = nullptr;
}

std::int32_t SpellDictionaryLoads() { return dictionaryLoads; }
