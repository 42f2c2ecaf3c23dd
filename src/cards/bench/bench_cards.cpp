// Benchmarks of the card file over a company file of 100,000 cards: the
// cards list's rows rebuilt for each keystroke of a search typed by name,
// and opening one card (reading what the card window shows of it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cards/card_creation.h"
#include "cards/card_fields.h"
#include "cards/card_terms.h"
#include "cards/cards_list.h"
#include "core/alerts.h"
#include "data/company_file.h"
#include "data/company_file_state.h"
#include "data/file_spec.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"

namespace {

constexpr int kCards = 100000;
const char* const kWords[] = {"Acme", "Brill", "Carbon", "Delta", "Echo", "Falcon", "Garnet", "Harbor"};

class CompanyFileOfCards {
 public:
  CompanyFileOfCards() {
    char pattern[] = "/tmp/cards_bench_XXXXXX";
    dir_ = mkdtemp(pattern);
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
    InitDataEngine(nullptr, 0, 0, 0);
    CompanyFileSpec.SetPath((dir_ + "/company.zrv").c_str());
    CompanyFile.openMode = kOpenModeShared;
    CreateCompanyDataFile();
    SetVersionBlockField(0);
    CloseCompanyFile();
    OpenCompanyFile();
    BeginUpdate();
    for (int i = 0; i < kCards; ++i) {
      const std::string name = std::string(kWords[i % 8]) + " " + kWords[(i / 8) % 8] + " " + std::to_string(i);
      std::int32_t id = 0;
      CreateCard(&id, 1 + i % 4, name.c_str(), "", false, false, false);
      if (i == kCards / 2) middle_ = id;
    }
    EndUpdate();
    RegisterCardsListCases();
  }
  ~CompanyFileOfCards() {
    FreeAllRecordLists();
    CloseCompanyFile();
    ExitDataEngine();
    std::filesystem::remove_all(dir_);
  }
  std::int32_t middle_ = 0;

 private:
  std::string dir_;
};

CompanyFileOfCards& File() {
  static CompanyFileOfCards file;
  return file;
}

// The full build that reads every card (opening the list, a tab, a change
// announced by another user).
void BM_CardsListFullBuild(benchmark::State& state) {
  File();
  CardsList_ResetState();
  CardsList.searchField = 1;
  for (auto _ : state) {
    FreeRecordList(kCardsListRows);
    BuildRecordList(kCardsListRows);
    benchmark::DoNotOptimize(RecordListCount(kCardsListRows));
  }
  state.counters["rows"] = RecordListCount(kCardsListRows);
}
BENCHMARK(BM_CardsListFullBuild)->Unit(benchmark::kMillisecond);

// Each keystroke of "garnet harbor 7" rebuilds the rows after the list
// was opened.
void BM_CardsListSearchKeystroke(benchmark::State& state) {
  File();
  CardsList_ResetState();
  CardsList.searchField = 1;
  FreeRecordList(kCardsListRows);
  BuildRecordList(kCardsListRows);
  const std::string typed = "garnet harbor 7";
  size_t n = 0;
  for (auto _ : state) {
    CardsList_SearchAsTyped(typed.substr(0, n % typed.size() + 1).c_str());
    ++n;
    benchmark::DoNotOptimize(RecordListCount(kCardsListRows));
  }
}
BENCHMARK(BM_CardsListSearchKeystroke)->Unit(benchmark::kMillisecond);

// What opening a card reads: its type, names, card ID, terms, texts and
// first address.
void BM_OpenCard(benchmark::State& state) {
  const std::int32_t id = File().middle_;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Card_GetType(id));
    benchmark::DoNotOptimize(Card_GetDisplayName(id));
    benchmark::DoNotOptimize(Card_GetCardId(id));
    TermsValues terms;
    ReadTermsValues(Card_GetLong(id, card::kTerms), &terms);
    benchmark::DoNotOptimize(Card_GetTextItem(id, 1));
    benchmark::DoNotOptimize(Card_GetAddressText(id, 1, 1));
    benchmark::DoNotOptimize(Card_GetDouble(id, card::kCreditLimit));
  }
}
BENCHMARK(BM_OpenCard)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
