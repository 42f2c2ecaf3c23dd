// The record lists 0 to 332 on a seeded company file: the chart of the
// generated books, cards of every kind (one inactive, one flagged, one in a
// foreign currency), jobs and categories, tax codes, currencies and list
// entries. Every list with a case is compared with what a direct reading of
// the records says, under both settings of the name-or-number preferences;
// every list without one builds empty. Also the walkers of this page: the
// class-marked chart, a damaged list-entry chain and the tax code
// components with their end marker. And the type-ahead search on the same
// file: keyed lookups of every family, read from keys alone, and the
// search of a built list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "books.h"
#include "core/collation.h"
#include "core/company_links.h"
#include "core/failure.h"
#include "data/company_record.h"
#include "data/list_entries.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/updates.h"
#include "objects/display_names.h"
#include "objects/fiscal_periods.h"
#include "objects/lookup_completion.h"
#include "objects/lookup_keys.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_list_cases.h"
#include "objects/record_lists.h"
#include "objects/record_lookup.h"
#include "objects/user_restrictions.h"
#include "objects/card_updates.h"
#include "objects_fixture.h"
#include "tax_code_records.h"
#include "temp_folder.h"

namespace {

using datatest::ObjectsTest;
using Ids = std::vector<std::int32_t>;

constexpr int kCardKindOffset = 12;
constexpr int kCardNameOffset = 68;
constexpr int kCardIdOffset = 122;
constexpr int kCardInactiveOffset = 138;
constexpr int kCardFlagOffset = 244;
constexpr int kJobNameOffset = 788;
constexpr int kEntryKindOffset = 12;
constexpr int kEntryNameOffset = 34;
constexpr std::int16_t kRecordTypeEntry = 20;

constexpr std::int16_t kChartLists[] = {9, 73, 380};

struct Card {
  std::int32_t id;
  std::int16_t kind;
  std::string name;
  std::string cardId;
  bool inactive;
  bool flagged;
  std::int32_t currency;
};

struct Job {
  std::int32_t id;
  std::string name;
  bool header;
  bool inactive;
};

struct Named {
  std::int32_t id;
  std::string name;
  std::int16_t kind;
};

struct Item {
  std::int32_t id;
  std::int16_t kind;  // 8 item, 57 activity
  std::string number;
  std::string name;
  std::int16_t groups[3];  // the flags at 116, 118, 120
  bool inactive;
  bool activityFlag;       // at 500
};

std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size,
                  const std::function<void(std::uint8_t*)>& fill) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  std::uint8_t* r = UseRecordAtLeast(type, id, size);
  fill(r);
  MarkRecordChanged(type * 525, id);
  ReleaseRecord(type, id);
  return id;
}

bool ByText(const std::string& a, const std::string& b) {
  const std::int32_t order = CompareNoCase(a.c_str(), b.c_str());
  return order != 0 ? order < 0 : a < b;
}

Ids Built(std::int16_t n) {
  BuildRecordList(n);
  const std::int32_t* block = RecordListBlock(n);
  return block == nullptr ? Ids{} : Ids(block, block + RecordListCount(n));
}

class RecordListCases : public ObjectsTest {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    if (books::Generate(1000, folder_->Path())) generated_ = books::Read(folder_->Path());
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    for (std::int16_t n = 0; n < kRecordListCount; ++n) SetRecordListCase(n, nullptr);
    InstallRecordListCases();
    HandNothing();
    books_ = generated_;
    ASSERT_EQ(books_.accounts.size(), 61u);
    ASSERT_TRUE(BeginUpdate());
    books::CreateAccounts(&books_);
    Seed();
    EndUpdate();
  }
  void TearDown() override {
    HandNothing();
    FreeAllRecordLists();
    for (std::int16_t n = 0; n < kRecordListCount; ++n) SetRecordListCase(n, nullptr);
    SetPreferenceValue(kPrefAccountsByName, 0);
    SetPreferenceValue(kPrefCardsById, 0);
    SetPreferenceFlag(kPrefItemsByName, 0);
    SetPreferenceFlag(kPrefMultiCurrency, 0);
    ObjectsTest::TearDown();
  }

  // The chart lists at classification 0 and no card for the card pages.
  static void HandNothing() {
    for (const std::int16_t n : kChartLists) SetChartListClassification(n, 0);
    SetCardPageLists({});
    UserRestrictions = {};
  }

  void Seed() {
    // Two accounts made inactive.
    for (const char* name : {"Assets:Current Assets:Petty Cash", "Liabilities:Current Liabilities:Credit Card"}) {
      const std::int32_t id = books_.ids[name];
      PutField<std::int16_t>(UseRecord(kRecordTypeAccount, id), account::kInactive, 1);
      ReleaseRecord(kRecordTypeAccount, id);
    }
    euro_ = Make(kRecordTypeCurrency, 65, 158, [](std::uint8_t* r) {
      PutFieldText(r, 112, "EUR", 4);
      PutFieldText(r, 116, "Euro", 32);
    });
    yen_ = Make(kRecordTypeCurrency, 65, 158, [](std::uint8_t* r) {
      PutFieldText(r, 112, "JPY", 4);
      PutFieldText(r, 116, "Japanese Yen", 32);
    });
    const Card cards[] = {
        {0, 15, "Zephyr Supplies", "C-900", false, false, 0}, {0, 15, "acme Corp", "C-100", false, true, 0},
        {0, 15, "Brightline LLC", "C-050", true, false, 0},   {0, 15, "Euro Traders", "C-300", false, false, euro_},
        {0, 16, "Office Depot Co", "V-001", false, true, 0},  {0, 16, "Fuel Stop", "V-002", false, false, 0},
        {0, 17, "Jordan Smith", "E-001", false, false, 0},    {0, 17, "Alex Kim", "E-002", true, false, 0},
        {0, 18, "Home Account", "P-001", false, false, 0},
    };
    for (Card c : cards) {
      c.id = Make(kRecordTypeCard, c.kind, card::kSize, [&c](std::uint8_t* r) {
        PutField<std::int16_t>(r, kCardKindOffset, c.kind);
        PutFieldText(r, kCardNameOffset, c.name.c_str(), 54);
        PutFieldText(r, kCardIdOffset, c.cardId.c_str(), 16);
        PutField<std::int16_t>(r, kCardInactiveOffset, c.inactive ? 1 : 0);
        PutField<std::int16_t>(r, kCardFlagOffset, c.flagged ? 1 : 0);
        PutField<std::int32_t>(r, card::kCurrency, c.currency);
      });
      cards_.push_back(c);
    }
    const Job jobs[] = {{0, "Renovation", true, false}, {0, "kitchen", false, false}, {0, "Bathroom", false, true},
                        {0, "Old Works", true, true},   {0, "Deck", false, false}};
    for (Job j : jobs) {
      j.id = Make(kRecordTypeJob, 13, job::kSize, [&j](std::uint8_t* r) {
        PutFieldText(r, kJobNameOffset, j.name.c_str(), 16);
        PutField<std::int16_t>(r, job::kHeader, j.header ? 1 : 0);
        PutField<std::int16_t>(r, job::kInactive, j.inactive ? 1 : 0);
      });
      jobs_.push_back(j);
    }
    taxCodes_ = {{objectstest::MakeTaxCode("GST", 1), "GST", 1},
                 {objectstest::MakeTaxCode("CON", tax_code::kConsolidated), "CON", 0},
                 {objectstest::MakeTaxCode("EXP", 2), "EXP", 2},
                 {objectstest::MakeTaxCode("ABC", 3), "ABC", 3}};
    // Two codes name accounts: one of type 1 (left out of list 209), one of
    // type 2 by its second account field.
    NameAccount(taxCodes_[0].id, 40, books_.ids["Assets:Current Assets:Petty Cash"]);
    NameAccount(taxCodes_[2].id, 44, books_.ids["Liabilities:Current Liabilities:Credit Card"]);
    const Item items[] = {
        {0, 8, "I-300", "Widget", {1, 0, 1}, false, false},  {0, 8, "I-100", "bolt", {1, 1, 0}, false, false},
        {0, 8, "I-200", "Anchor", {0, 1, 1}, true, false},   {0, 57, "A-20", "Consulting", {1, 0, 0}, false, true},
        {0, 57, "A-10", "Travel", {0, 0, 0}, true, false},   {0, 57, "A-30", "Design", {1, 0, 0}, true, true},
    };
    for (Item it : items) {
      it.id = Make(kRecordTypeItem, it.kind, item::kSize, [&it](std::uint8_t* r) {
        PutField<std::int16_t>(r, 12, it.kind);
        PutFieldText(r, 138, it.number.c_str(), 32);
        PutFieldText(r, 170, it.name.c_str(), 32);
        for (int g = 0; g < 3; ++g) PutField<std::int16_t>(r, 116 + 2 * g, it.groups[g]);
        PutField<std::int16_t>(r, 544, it.inactive ? 1 : 0);
        PutField<std::int16_t>(r, 500, it.activityFlag ? 1 : 0);
      });
      items_.push_back(it);
    }
    // Activity slips: one names a customer in the key's second field, one
    // sits under another leading word.
    for (const auto& [word, name] : {std::pair<std::int16_t, const char*>{0, "acme Corp"}, {1, "Zephyr Supplies"}}) {
      const std::int32_t customer = id(name);
      Make(32, 32, 140, [&, leading = word](std::uint8_t* r) {
        PutField<std::int16_t>(r, 112, leading);
        PutField<std::int32_t>(r, 76, customer);
      });
    }
    const Named entries[] = {{0, "Wholesale", 46}, {0, "Retail", 46}, {0, "North", 110},
                             {0, "east", 110},     {0, "Red", 124},   {0, "Net 30", 145},
                             {0, "Cash", 146}};
    for (Named e : entries) {
      e.id = Make(kRecordTypeEntry, e.kind, 70, [&e](std::uint8_t* r) {
        PutField<std::int16_t>(r, kEntryKindOffset, e.kind);
        PutFieldText(r, kEntryNameOffset, e.name.c_str(), 32);
      });
      entries_.push_back(e);
    }
  }

  static void NameAccount(std::int32_t code, int offset, std::int32_t accountId) {
    PutField<std::int32_t>(UseRecord(kRecordTypeTaxCode, code), offset, accountId);
    MarkRecordChanged(kRecordTypeTaxCode * 525, code);
    ReleaseRecord(kRecordTypeTaxCode, code);
  }

  // --- Direct readings of the records ------------------------------------

  struct AccountFacts {
    std::int32_t id;
    std::int16_t classification;
    std::int32_t number;
    bool detail;
    bool banking;
    bool inactive;
    std::string name;
  };

  std::vector<AccountFacts> ReadAccounts() const {
    std::vector<AccountFacts> facts;
    for (const books::Account& a : books_.accounts) {
      const std::uint8_t* r = UseRecord(kRecordTypeAccount, a.id);
      char name[33] = {};
      std::memcpy(name, r + account::kName, 32);
      facts.push_back({a.id, GetField<std::int16_t>(r, account::kClassification), GetField<std::int32_t>(r, account::kNumber),
                       GetField<std::int16_t>(r, account::kDetail) != 0, GetField<std::int16_t>(r, account::kBanking) != 0,
                       GetField<std::int16_t>(r, account::kInactive) != 0, name});
      ReleaseRecord(kRecordTypeAccount, a.id);
    }
    return facts;
  }

  Ids Accounts(const std::function<bool(const AccountFacts&)>& keep, bool byName) const {
    std::vector<AccountFacts> facts = ReadAccounts();
    std::stable_sort(facts.begin(), facts.end(), [byName](const AccountFacts& a, const AccountFacts& b) {
      if (byName) return ByText(a.name, b.name);
      return a.classification != b.classification ? a.classification < b.classification : a.number < b.number;
    });
    Ids ids;
    for (const AccountFacts& f : facts) {
      if (keep(f)) ids.push_back(f.id);
    }
    return ids;
  }

  // By classification, then name.
  Ids AccountsByClassName(const std::function<bool(const AccountFacts&)>& keep) const {
    std::vector<AccountFacts> facts = ReadAccounts();
    std::stable_sort(facts.begin(), facts.end(), [](const AccountFacts& a, const AccountFacts& b) {
      return a.classification != b.classification ? a.classification < b.classification : ByText(a.name, b.name);
    });
    Ids ids;
    for (const AccountFacts& f : facts) {
      if (keep(f)) ids.push_back(f.id);
    }
    return ids;
  }

  Ids Cards(const std::function<bool(const Card&)>& keep, bool byId) const {
    std::vector<Card> sorted = cards_;
    std::stable_sort(sorted.begin(), sorted.end(), [byId](const Card& a, const Card& b) {
      return byId ? ByText(a.cardId, b.cardId) : ByText(a.name, b.name);
    });
    Ids ids;
    for (const Card& c : sorted) {
      if (keep(c)) ids.push_back(c.id);
    }
    return ids;
  }

  Ids Jobs(const std::function<bool(const Job&)>& keep, bool headerFirst) const {
    std::vector<Job> sorted = jobs_;
    std::stable_sort(sorted.begin(), sorted.end(), [headerFirst](const Job& a, const Job& b) {
      if (headerFirst && a.header != b.header) return !a.header;
      return ByText(a.name, b.name);
    });
    Ids ids;
    for (const Job& j : sorted) {
      if (keep(j)) ids.push_back(j.id);
    }
    return ids;
  }

  Ids Items(const std::function<bool(const Item&)>& keep, bool byName) const {
    std::vector<Item> sorted = items_;
    std::stable_sort(sorted.begin(), sorted.end(), [byName](const Item& a, const Item& b) {
      return byName ? ByText(a.name, b.name) : ByText(a.number, b.number);
    });
    Ids ids;
    for (const Item& it : sorted) {
      if (keep(it)) ids.push_back(it.id);
    }
    return ids;
  }

  static Ids NamedOf(std::vector<Named> named, const std::function<bool(const Named&)>& keep) {
    std::stable_sort(named.begin(), named.end(), [](const Named& a, const Named& b) { return ByText(a.name, b.name); });
    Ids ids;
    for (const Named& e : named) {
      if (keep(e)) ids.push_back(e.id);
    }
    return ids;
  }

  // The id of a seeded card, job, list entry or tax code by its name.
  std::int32_t id(const char* name) const {
    for (const Card& c : cards_) if (c.name == name) return c.id;
    for (const Job& j : jobs_) if (j.name == name) return j.id;
    for (const Named& n : entries_) if (n.name == name) return n.id;
    for (const Named& t : taxCodes_) if (t.name == name) return t.id;
    for (const Item& it : items_) if (it.name == name) return it.id;
    return 0;
  }

  // Classifications 3 to 8 are marked only once the fiscal year began
  // before the company's flagged date.
  static std::int16_t MarkedClasses() {
    const auto start = static_cast<std::uint32_t>(GetFiscalYearStartDate(0));
    return start < static_cast<std::uint32_t>(GetCompanyLong(316)) ? 9 : 3;
  }

  // The expected contents of every list with a case.
  std::map<std::int16_t, Ids> Expected(bool byName, bool byId) const {
    std::map<std::int16_t, Ids> e;
    auto detail = [](const AccountFacts& a) { return a.detail; };
    auto banking = [](const AccountFacts& a) { return a.banking; };
    auto activeDetail = [](const AccountFacts& a) { return a.detail && !a.inactive; };
    auto activeBanking = [](const AccountFacts& a) { return a.banking && !a.inactive; };
    e[9] = e[73] = Accounts([](const AccountFacts& a) { return a.classification == 0; }, false);
    e[10] = Accounts([](const AccountFacts& a) { return a.detail && (a.classification == 0 || a.classification == 3); }, false);
    e[114] = e[10];
    e[11] = Accounts(banking, false);
    e[12] = e[11];
    e[72] = Accounts([](const AccountFacts& a) { return a.classification != 6; }, false);
    e[81] = Accounts([](const AccountFacts& a) { return a.detail && a.classification == 3; }, false);
    e[109] = Accounts([](const AccountFacts&) { return true; }, false);
    e[296] = Accounts([](const AccountFacts& a) { return a.classification >= 3 && a.classification != 6; }, false);
    for (std::int16_t n : {115, 116, 117, 118, 119, 120, 121, 139}) e[n] = e[11];
    e[150] = e[159] = Accounts(activeDetail, false);
    e[151] = Accounts(activeBanking, false);
    for (std::int16_t n : {160, 170, 171, 172, 196, 197, 198, 199}) e[n] = e[151];
    e[212] = e[214] = Accounts(detail, byName);
    e[213] = Accounts(banking, byName);
    for (std::int16_t n : {215, 217, 218, 219, 220, 221, 222, 223}) e[n] = e[213];
    e[224] = e[226] = Accounts(activeDetail, byName);
    e[225] = Accounts(activeBanking, byName);
    for (std::int16_t n : {227, 229, 230, 231, 232, 233, 234, 235}) e[n] = e[225];
    Ids marked;
    for (std::int16_t k = 0; k < MarkedClasses(); ++k) {
      const Ids of = Accounts([k](const AccountFacts& a) { return a.detail && a.classification == k; }, false);
      if (!of.empty()) marked.push_back(-(k + 1));
      marked.insert(marked.end(), of.begin(), of.end());
    }
    e[236] = marked;
    // Multiple currencies are off: the lists of accounts that currencies
    // name are empty, and the currency lists admit every account.
    e[246] = e[248] = byName ? AccountsByClassName(activeDetail) : e[150];
    const Ids bankingIds = byName ? AccountsByClassName([](const AccountFacts& a) {
      return a.banking && a.detail && !a.inactive;
    }) : e[151];
    for (std::int16_t n = 247; n <= 257; ++n) {
      if (n != 248 && n != 250) e[n] = bankingIds;
    }
    e[138] = e[169] = e[216] = e[228] = e[250] = {};
    e[209] = Accounts([this](const AccountFacts& a) {
      return a.id == books_.ids.at("Liabilities:Current Liabilities:Credit Card");
    }, false);

    // Multiple currencies are off: every currency is the local one, so the
    // currency lists admit every card.
    for (std::int16_t kind = 15; kind <= 18; ++kind) {
      const auto k = static_cast<std::int16_t>(kind - 15);
      e[17 + k] = Cards([kind](const Card& c) { return c.kind == kind; }, false);
      e[122 + k] = Cards([kind](const Card& c) { return c.kind == kind; }, false);
      e[153 + k] = Cards([kind](const Card& c) { return c.kind == kind && !c.inactive; }, byId);
      e[161 + k] = Cards([kind](const Card& c) { return c.kind == kind && !c.inactive; }, byId);
      e[173 + k] = Cards([kind](const Card& c) { return c.kind == kind; }, byId);
      e[179 + k] = Cards([kind](const Card& c) { return c.kind == kind; }, byId);
    }
    e[21] = e[22] = Cards([](const Card&) { return true; }, false);
    e[126] = Cards([](const Card&) { return true; }, false);
    e[132] = Cards([](const Card& c) { return c.flagged; }, false);
    e[157] = Cards([](const Card& c) { return !c.inactive; }, byId);
    e[165] = Cards([](const Card& c) { return !c.inactive; }, byId);
    e[166] = Cards([](const Card& c) { return c.flagged && !c.inactive; }, byId);
    e[177] = e[178] = Cards([](const Card&) { return true; }, byId);
    e[183] = Cards([](const Card&) { return true; }, byId);
    e[184] = Cards([](const Card& c) { return c.flagged; }, byId);
    e[211] = Cards([](const Card& c) { return c.kind == 17; }, false);
    e[294] = Cards([](const Card& c) { return c.kind == 17 && !c.inactive; }, byId);
    e[135] = {id("acme Corp")};
    e[277] = e[279] = Accounts([](const AccountFacts& a) { return a.detail && a.classification == 1; }, byName);
    e[278] = Accounts([](const AccountFacts& a) { return a.detail && a.classification == 0; }, byName);
    e[302] = e[308] = {};

    auto isItem = [](const Item& it) { return it.kind == 8; };
    auto isActivity = [](const Item& it) { return it.kind == 57; };
    e[1] = Items(isItem, false);
    e[5] = Items(isItem, byName);
    e[142] = Items([](const Item& it) { return it.kind == 8 && !it.inactive; }, byName);
    for (int g = 0; g < 3; ++g) {
      e[2 + g] = Items([g](const Item& it) { return it.kind == 8 && it.groups[g] == 1; }, false);
      e[6 + g] = Items([g](const Item& it) { return it.kind == 8 && it.groups[g] == 1; }, byName);
      e[143 + g] = Items([g](const Item& it) { return it.kind == 8 && it.groups[g] == 1 && !it.inactive; }, byName);
    }
    e[136] = Items(isActivity, false);
    e[168] = Items([](const Item& it) { return it.kind == 57 && !it.inactive; }, false);
    e[134] = e[241] = Items([](const Item& it) { return it.kind == 57 && it.groups[0] == 1; }, false);
    e[167] = e[242] = Items([](const Item& it) { return it.kind == 57 && it.groups[0] == 1 && !it.inactive; }, false);
    e[300] = Items([](const Item& it) { return it.kind == 57 && it.activityFlag; }, false);
    e[301] = Items([](const Item& it) { return it.kind == 57 && it.activityFlag && !it.inactive; }, false);

    e[16] = Jobs([](const Job&) { return true; }, false);
    e[152] = Jobs([](const Job& j) { return !j.inactive; }, false);
    e[80] = Jobs([](const Job& j) { return !j.header; }, true);
    e[158] = Jobs([](const Job& j) { return !j.header && !j.inactive; }, true);
    e[266] = Jobs([](const Job& j) { return j.header; }, true);
    e[267] = Jobs([](const Job& j) { return j.header && !j.inactive; }, true);

    std::vector<Named> taxCodes = taxCodes_;
    e[47] = NamedOf(taxCodes, [](const Named&) { return true; });
    // Index 6 leads with the code type; list 201 walks the selection 0.
    e[201] = NamedOf(taxCodes, [](const Named& t) { return t.kind == 0; });
    e[273] = NamedOf(taxCodes, [](const Named& t) { return t.kind != 0; });
    e[274] = NamedOf(taxCodes, [](const Named& t) { return t.kind != 0 && t.kind != 1; });
    e[112] = NamedOf({{euro_, "Euro", 0}, {yen_, "Japanese Yen", 0}}, [](const Named&) { return true; });
    e[113] = {euro_, yen_};
    for (std::int16_t n = 91; n <= 105; ++n) {
      e[n] = NamedOf(entries_, [n](const Named& x) { return x.kind == n + 19; });
    }
    e[67] = NamedOf(entries_, [](const Named& x) { return x.kind == 46; });
    e[200] = NamedOf(entries_, [](const Named& x) { return x.kind == 145; });
    e[202] = NamedOf(entries_, [](const Named& x) { return x.kind == 146; });
    e[89] = {};
    for (std::int32_t id = 1; id <= 20; ++id) {
      const std::uint8_t* r = UseRecord(1, id);
      if (r == nullptr) continue;
      if (GetField<std::int16_t>(r, 12) == 52) e[89].push_back(id);
      ReleaseRecord(1, id);
    }
    for (std::int32_t i = 1; i <= 19; ++i) e[245].push_back(i);
    return e;
  }

  static TempFolder* folder_;
  static books::Books generated_;
  books::Books books_;
  std::vector<Card> cards_;
  std::vector<Job> jobs_;
  std::vector<Named> taxCodes_;
  std::vector<Named> entries_;
  std::vector<Item> items_;
  std::int32_t euro_ = 0;
  std::int32_t yen_ = 0;
};

TempFolder* RecordListCases::folder_ = nullptr;
books::Books RecordListCases::generated_;

// Lists with a case whose contents hang on windows or records that the
// seeded file leaves at their start: they are built, not compared.
constexpr std::int16_t kBuiltOnly[] = {66, 90, 140, 141, 258, 260, 268, 269, 270, 284};

TEST_F(RecordListCases, EveryListMatchesADirectReadingOfItsRecords) {
  for (const bool byName : {false, true}) {
    SetPreferenceValue(kPrefCardsById, byName ? 1 : 0);
    SetPreferenceValue(kPrefAccountsByName, byName ? 1 : 0);
    SetPreferenceFlag(kPrefItemsByName, byName ? 1 : 0);
    ASSERT_EQ(GetPreferenceValue(kPrefCardsById), byName ? 1 : 0);
    ASSERT_EQ(GetPreferenceValue(kPrefAccountsByName), byName ? 1 : 0);
    const std::map<std::int16_t, Ids> expected = Expected(byName, byName);
    for (std::int16_t n = 0; n <= 332; ++n) {
      FreeRecordList(n);
      const Ids built = Built(n);
      EXPECT_TRUE(IsRecordListBuilt(n)) << "list " << n;
      const auto found = expected.find(n);
      if (found != expected.end()) {
        EXPECT_EQ(built, found->second) << "list " << n << (byName ? " by name" : " by number");
      } else if (std::find(std::begin(kBuiltOnly), std::end(kBuiltOnly), n) == std::end(kBuiltOnly)) {
        EXPECT_TRUE(built.empty()) << "list " << n << " has no case and must build empty";
      }
    }
  }
}

TEST_F(RecordListCases, AccountsNamedAsCurrencyCounterpartsLeaveTheClassList) {
  const Ids before = Built(277);
  ASSERT_GE(before.size(), 4u);
  // Two neighbours become the counterparts of two other accounts.
  ASSERT_TRUE(BeginUpdate());
  for (const auto& [holder, counterpart] : {std::pair{before[2], before[0]}, {before[3], before[1]}}) {
    PutField<std::int32_t>(UseRecord(kRecordTypeAccount, holder), account::kExchangeAccount, counterpart);
    MarkRecordChanged(kRecordTypeAccount * 525, holder);
    ReleaseRecord(kRecordTypeAccount, holder);
  }
  EndUpdate();
  FreeRecordList(277);
  EXPECT_EQ(Built(277), Ids(before.begin() + 2, before.end()));
}

TEST_F(RecordListCases, CurrencyListsTakeTheAccountsTheirCurrenciesName) {
  const std::int32_t equity = books_.ids["Equity:Owner's Drawings"];
  const std::int32_t asset = books_.ids["Assets:Current Assets:Checking Account"];
  const std::int32_t unnamed = books_.ids["Assets:Current Assets:Savings Account"];
  ASSERT_TRUE(equity != 0 && asset != 0 && unnamed != 0);
  ASSERT_TRUE(BeginUpdate());
  for (const std::int32_t a : {equity, asset, unnamed}) {
    PutField<std::int32_t>(UseRecord(kRecordTypeAccount, a), account::kCurrency, euro_);
    MarkRecordChanged(kRecordTypeAccount * 525, a);
    ReleaseRecord(kRecordTypeAccount, a);
  }
  std::uint8_t* currency = UseRecord(kRecordTypeCurrency, euro_);
  PutField<std::int32_t>(currency, 24, equity);
  PutField<std::int32_t>(currency, 48, asset);  // the slots currency indexes 4 and 10 hold
  MarkRecordChanged(kRecordTypeCurrency * 525, euro_);
  ReleaseRecord(kRecordTypeCurrency, euro_);
  EndUpdate();
  SetPreferenceFlag(kPrefMultiCurrency, 1);
  MultiCurrencyEnabledHook = [] { return std::int32_t{1}; };
  LocalCurrencyHook = [](std::int32_t) { return std::int32_t{0}; };

  // By number only classification 2; by name every classification.
  EXPECT_EQ(Built(169), (Ids{equity}));
  SetPreferenceValue(kPrefAccountsByName, 1);
  EXPECT_EQ(Built(228), Accounts([&](const AccountFacts& a) { return a.id == equity || a.id == asset; }, true));
  EXPECT_EQ(Built(250), (Ids{asset, equity}));  // classification first

  // A euro list takes the euro accounts with the local ones; a yen list
  // only the local ones.
  auto activeDetail = [](const AccountFacts& a) { return a.detail && !a.inactive; };
  InvalidateRelatedLists(248, euro_);
  EXPECT_EQ(Built(248), AccountsByClassName(activeDetail));
  InvalidateRelatedLists(248, yen_);
  EXPECT_EQ(Built(248), AccountsByClassName([&](const AccountFacts& a) {
              return activeDetail(a) && a.id != equity && a.id != asset && a.id != unnamed;
            }));
  InvalidateRelatedLists(248, 0);
  MultiCurrencyEnabledHook = nullptr;
  LocalCurrencyHook = nullptr;
}

TEST_F(RecordListCases, AForeignListCurrencyAdmitsItsCardsAndTheLocalOnes) {
  MultiCurrencyEnabledHook = [] { return std::int32_t{1}; };
  LocalCurrencyHook = [](std::int32_t) { return std::int32_t{0}; };
  EXPECT_EQ(Built(126), Cards([this](const Card& c) { return c.currency != euro_; }, false));
  SetCardListCurrencyFilter(126, euro_);
  const Ids built = Built(126);
  EXPECT_EQ(built, Cards([](const Card&) { return true; }, false));
  SetCardListCurrencyFilter(126, yen_);
  EXPECT_FALSE(IsRecordListBuilt(126));  // freed with its group
  EXPECT_EQ(Built(126), Cards([this](const Card& c) { return c.currency != euro_; }, false));
  SetCardListCurrencyFilter(126, 0);
  MultiCurrencyEnabledHook = nullptr;
  LocalCurrencyHook = nullptr;
}

TEST_F(RecordListCases, TheClassMarkedChartMarksOnlyClassesWithDetailAccounts) {
  const Ids built = Built(kClassMarkedAccountsList);
  ASSERT_FALSE(built.empty());
  EXPECT_EQ(built.front(), -1);
  // The books have accounts in classifications 0 to 5 only.
  const std::int16_t classes = MarkedClasses() < 6 ? MarkedClasses() : 6;
  EXPECT_EQ(std::count_if(built.begin(), built.end(), [](std::int32_t v) { return v < 0; }), classes);
}

TEST_F(RecordListCases, ACircularEntryChainStopsAndIsReportedDamaged) {
  const Named& first = entries_[0];
  const Named& second = entries_[1];
  ASSERT_TRUE(BeginUpdate());
  PutField<std::int32_t>(UseRecord(kRecordTypeEntry, first.id), kListEntryFirstLinkOffset, second.id);
  ReleaseRecord(kRecordTypeEntry, first.id);
  PutField<std::int32_t>(UseRecord(kRecordTypeEntry, second.id), kListEntryFirstLinkOffset, first.id);
  ReleaseRecord(kRecordTypeEntry, second.id);
  EndUpdate();
  ProgramFailureFlag = 0;
  ResetRecordList(66);
  AppendListEntryChain(66, first.id);
  TrimRecordList(66);
  EXPECT_EQ((Ids{RecordListBlock(66), RecordListBlock(66) + RecordListCount(66)}), (Ids{first.id, second.id}));
  EXPECT_EQ(ProgramFailureFlag, 1);
  ProgramFailureFlag = 0;

  ResetRecordList(66);
  AppendListEntryChain(66, 0);  // no head: empty, no damage
  TrimRecordList(66);
  EXPECT_EQ(RecordListCount(66), 0);
  EXPECT_EQ(ProgramFailureFlag, 0);
}

TEST_F(RecordListCases, TaxComponentsEndWithTheMarkerOnlyInList140) {
  const std::int32_t consolidated = taxCodes_[1].id;
  ASSERT_TRUE(BeginUpdate());
  objectstest::AddTaxComponent(consolidated, taxCodes_[2].id, 2);
  objectstest::AddTaxComponent(consolidated, taxCodes_[0].id, 1);
  EndUpdate();
  static std::int32_t source = 0;
  source = consolidated;
  SetTaxComponentsSource([] { return source; });
  EXPECT_EQ(Built(kTaxComponentsList), (Ids{taxCodes_[0].id, taxCodes_[2].id, kListEndMarker}));

  // Filling another list leaves list 140 as it was.
  FreeRecordList(kTaxComponentsList);
  constexpr std::int16_t kExportList = 379;
  ResetRecordList(kExportList);
  AppendTaxCodeComponents(kExportList, consolidated);
  TrimRecordList(kExportList);
  EXPECT_EQ(RecordListCount(kExportList), 2);
  EXPECT_FALSE(IsRecordListBuilt(kTaxComponentsList));
  SetTaxComponentsSource(nullptr);
}

struct LookupCase {
  std::int16_t kind;
  const char* typed;
  bool caseSensitive;
  std::int32_t count;  // in unique mode
  bool exact;
};

TEST_F(RecordListCases, KeyedLookupsCountPrefixesAndExactMatchesFromKeysAlone) {
  struct Row {
    LookupCase c;
    const char* first;
  };
  GetPreferenceValue(kPrefCardsById);  // the settings record is read once, before any lookup
  const Row rows[] = {
      {{17, "a", false, 1, false}, "acme Corp"},       // customers by name, without case
      {{17, "ACME CORP", false, 1, true}, "acme Corp"},
      {{17, "ACME CORP", true, 1, true}, "acme Corp"},  // with case: the whole name in other capitals
      {{17, "ACME", true, 0, false}, nullptr},         // with case: a beginning only as spelt
      {{17, "", false, 2, false}, "acme Corp"},       // empty: every entry, stopping at the second
      {{17, "Q", false, 0, false}, nullptr},          // after every name
      {{17, "b", false, 1, false}, "Brightline LLC"},
      {{153, "b", false, 0, false}, nullptr},         // active customers only: Brightline is inactive
      {{211, "j", false, 1, false}, "Jordan Smith"},  // employees
      {{21, "e", false, 1, false}, "Euro Traders"},
      {{16, "k", false, 1, false}, "kitchen"},         // jobs
      {{16, "BATH", false, 1, false}, "Bathroom"},
      {{152, "bath", false, 0, false}, nullptr},        // active jobs only
      {{266, "r", false, 1, false}, "Renovation"},     // headers
      {{47, "g", false, 1, false}, "GST"},             // tax codes
      {{47, "", false, 2, false}, "ABC"},
      {{91, "EAST", false, 1, true}, "east"},          // custom list 1 of items (kind 110)
      {{91, "n", false, 1, false}, "North"},
      {{67, "", false, 2, false}, "Retail"},
      {{1, "i-1", false, 1, false}, "bolt"},          // items by number
      {{5, "I-300", false, 1, true}, "Widget"},       // by number while names are off
      {{146, "i-2", false, 0, false}, nullptr},      // active items only: I-200 is inactive
      {{136, "a-", false, 2, false}, "Travel"},       // activities: A-10 first
      {{134, "a-", false, 2, false}, "Consulting"},   // activities of group 1
      {{300, "a-", false, 2, false}, "Consulting"},   // activities with their flag at 500
  };
  for (const Row& row : rows) {
    std::int32_t found = -1;
    std::int32_t count = -1;
    bool exact = false;
    const std::int64_t reads = RecordReadCount();
    LookupRecordByText(row.c.caseSensitive, row.c.typed, row.c.kind, &found, &count, &exact);
    const std::string what = std::to_string(row.c.kind) + " '" + row.c.typed + "'";
    EXPECT_TRUE(IsKeyedLookupKind(row.c.kind)) << what;
    EXPECT_EQ(RecordReadCount(), reads) << what << ": a keyed lookup read a record";
    EXPECT_EQ(count, row.c.count) << what;
    EXPECT_EQ(exact, row.c.exact) << what;
    EXPECT_EQ(found, row.first != nullptr ? id(row.first) : 0) << what;
  }
}

TEST_F(RecordListCases, EverySpellingOfTheTypedTextIsFoundWhateverItsCase) {
  // The keys order a lower-case letter before its capital at each place, so
  // cb and Cb lie apart, with cz between them.
  ASSERT_TRUE(BeginUpdate());
  for (const char* name : {"ca", "cb", "cz", "Ca", "Cb", "Cz", "cB"}) {
    Make(kRecordTypeEntry, 110, 70, [name](std::uint8_t* r) {
      PutField<std::int16_t>(r, kEntryKindOffset, 110);
      PutFieldText(r, kEntryNameOffset, name, 32);
    });
  }
  EndUpdate();
  struct Row {
    const char* typed;
    bool caseSensitive;
    std::int32_t count;
  };
  for (const Row& row : {Row{"cb", false, 3}, Row{"CB", false, 3}, Row{"Cb", true, 3}, Row{"C", true, 3},
                         Row{"c", false, 7}, Row{"cc", false, 0}, Row{"z", false, 0}}) {
    std::int32_t found = 0;
    std::int32_t count = 0;  // every match, not stopping at the second
    bool exact = false;
    LookupRecordByText(row.caseSensitive, row.typed, 91, &found, &count, &exact);
    EXPECT_EQ(count, row.count) << row.typed;
  }
}

// Payroll taxes, categories, items and activities through the list
// windows' selection, sales and purchases by their second reference, and
// active employees: each answered from its keys.
TEST_F(RecordListCases, TheLookupsOfTaxesCategoriesReferencesAndEmployeesReadKeys) {
  struct Tax {
    std::int16_t kind;
    const char* name;
    std::int16_t first;
    std::int16_t second;
  };
  struct Reference {
    std::int16_t kind;
    const char* text;
  };
  struct Category {
    std::int16_t kind;  // 128 category, 13 job
    const char* name;
    std::int16_t word;  // at 786
  };
  std::map<std::string, std::int32_t> made;
  ASSERT_TRUE(BeginUpdate());
  for (const Tax& t : {Tax{34, "FICA", 1, 0}, Tax{37, "FUTA", 0, 1}, Tax{34, "Fed", 1, 1}}) {
    made[t.name] = Make(23, t.kind, 64, [&t](std::uint8_t* r) {
      PutField<std::int16_t>(r, 12, t.kind);
      PutField<std::int16_t>(r, 20, t.first);
      PutField<std::int16_t>(r, 22, t.second);
      PutFieldText(r, 28, t.name, 6);
    });
  }
  for (const Reference& d : {Reference{22, "PO Alpha"}, Reference{22, "po beta"}, Reference{23, "PO Gamma"}}) {
    made[d.text] = Make(kRecordTypeDocument, d.kind, 200, [&d](std::uint8_t* r) {
      PutField<std::int16_t>(r, 12, d.kind);
      PutFieldText(r, 150, d.text, 22);
    });
  }
  for (const Category& c : {Category{128, "Freight", 0}, Category{128, "Fees", 1}, Category{13, "Fencing", 0}}) {
    made[c.name] = Make(kRecordTypeJob, c.kind, job::kSize, [&c](std::uint8_t* r) {
      PutFieldText(r, kJobNameOffset, c.name, 16);
      PutField<std::int16_t>(r, job::kHeader, c.word);
    });
  }
  EndUpdate();
  auto named = [&](const char* name) { return made.count(name) != 0 ? made[name] : id(name); };
  struct Row {
    LookupCase c;
    const char* first;
    bool readsRecords;  // the shared job index: a match's kind is read
  };
  GetPreferenceValue(kPrefCardsById);  // the settings record is read once, before any lookup
  const Row rows[] = {
      {{48, "f", false, 2, false}, "Fed", false},  // taxes flagged at 20
      {{49, "f", false, 2, false}, "Fed", false},  // taxes flagged at 22
      {{50, "FED", false, 1, true}, "Fed", false},
      {{50, "fu", false, 0, false}, nullptr, false},
      {{51, "f", false, 1, false}, "FUTA", false},
      {{78, "i-1", false, 1, false}, "bolt", false},   // the items list's first tab: by number
      {{79, "I-3", false, 1, false}, "Widget", false},  // by number while names are off
      {{111, "a-", false, 2, false}, "Travel", false},  // activities by number
      {{128, "po", false, 2, false}, "po beta", false},  // a small letter sorts before its capital
      {{128, "PO BETA", false, 1, true}, "po beta", false},
      {{129, "po", false, 1, false}, "PO Gamma", false},
      {{141, "f", false, 2, false}, "Fees", true},  // the job Fencing is passed over
      {{141, "fen", false, 0, false}, nullptr, true},
      {{258, "f", false, 1, false}, "Freight", true},
      {{294, "j", false, 1, false}, "Jordan Smith", false},
      {{294, "", false, 0, false}, nullptr, false},  // inactive Alex Kim comes first and ends the walk
  };
  for (const Row& row : rows) {
    std::int32_t found = -1;
    std::int32_t count = -1;
    bool exact = false;
    const std::int64_t reads = RecordReadCount();
    LookupRecordByText(row.c.caseSensitive, row.c.typed, row.c.kind, &found, &count, &exact);
    const std::string what = std::to_string(row.c.kind) + " '" + row.c.typed + "'";
    EXPECT_TRUE(IsKeyedLookupKind(row.c.kind)) << what;
    if (!row.readsRecords) {
      EXPECT_EQ(RecordReadCount(), reads) << what << ": a keyed lookup read a record";
    }
    EXPECT_EQ(count, row.c.count) << what;
    EXPECT_EQ(exact, row.c.exact) << what;
    EXPECT_EQ(found, row.first != nullptr ? named(row.first) : 0) << what;
  }
  // By card id the active employee comes before the inactive one; items by
  // name once the preference is on.
  SetPreferenceValue(kPrefCardsById, 1);
  SetPreferenceFlag(kPrefItemsByName, 1);
  for (const Row& row : {Row{{294, "e-", false, 1, false}, "Jordan Smith", false},
                         Row{{79, "w", false, 1, false}, "Widget", false}}) {
    std::int32_t found = -1;
    std::int32_t count = -1;
    bool exact = false;
    LookupRecordByText(false, row.c.typed, row.c.kind, &found, &count, &exact);
    EXPECT_EQ(count, row.c.count) << row.c.kind;
    EXPECT_EQ(found, id(row.first)) << row.c.kind;
  }
}

// A list of one key group keeps the index's order, where a small letter
// sorts just before its capital (Acorn before ACME); a list built otherwise
// keeps the order of its own walk. Either is searched in the order it has.
TEST_F(RecordListCases, ABuiltListIsSearchedInTheOrderItHas) {
  ASSERT_TRUE(BeginUpdate());
  for (const char* name : {"Acorn Ltd", "ACME Corp"}) {
    entries_.push_back({Make(kRecordTypeEntry, 111, 70, [name](std::uint8_t* r) {
                          PutField<std::int16_t>(r, kEntryKindOffset, 111);
                          PutFieldText(r, kEntryNameOffset, name, 32);
                        }),
                        name, 111});
  }
  for (const char* name : {"acid", "Acorn", "ACME"}) {
    jobs_.push_back({Make(kRecordTypeJob, 13, job::kSize, [name](std::uint8_t* r) { PutFieldText(r, kJobNameOffset, name, 16); }),
                     name, false, false});
  }
  EndUpdate();
  struct Row {
    std::int16_t list;
    const char* typed;
    const char* first;  // null: no match
    std::int32_t count;
    std::int32_t position;  // -1: the first's
  };
  const Row rows[] = {
      {92, "acm", "ACME Corp", 1, -1},  // custom list 2: Acorn Ltd, ACME Corp
      {92, "ac", "Acorn Ltd", 2, -1},
      {92, "acz", nullptr, 0, 2},       // after both
      {17, "acm", "acme Corp", 1, -1},  // customers: acme Corp, Brightline LLC, ...
      {16, "acm", "ACME", 1, -1},       // jobs by name, not a key group
      {16, "ACID", "acid", 1, -1},
      {16, "ab", nullptr, 0, 0},        // before every job
  };
  for (const Row& row : rows) {
    Built(row.list);
    std::int32_t position = -1;
    std::int32_t count = 0;
    bool exact = false;
    SearchRecordList(false, row.typed, row.list, &position, &count, &exact);
    const std::string what = std::to_string(row.list) + " '" + row.typed + "'";
    EXPECT_EQ(count, row.count) << what;
    if (row.first != nullptr) {
      ASSERT_GE(position, 0) << what;
      ASSERT_LT(position, RecordListCount(row.list)) << what;
      EXPECT_EQ(RecordListBlock(row.list)[position], id(row.first)) << what;
    } else {
      EXPECT_EQ(position, row.position) << what;
    }
  }
}

TEST_F(RecordListCases, AccountLookupsTakeNumbersOrNamesByPreference) {
  const std::vector<AccountFacts> facts = ReadAccounts();
  // Counts by a direct reading: accounts whose number text starts with the
  // typed text, stopping at two.
  auto expectedCount = [&facts](const std::string& prefix, bool activeOnly) {
    int count = 0;
    for (const AccountFacts& a : facts) {
      const std::string text = FormatAccountNumber(a.number, a.classification, true).c_str();
      if (a.detail && !(activeOnly && a.inactive) && text.compare(0, prefix.size(), prefix) == 0) ++count;
    }
    return count > 2 ? 2 : count;
  };
  const std::int32_t pettyCash = books_.ids["Assets:Current Assets:Petty Cash"];
  const std::string pettyNumber = Account_GetNumberText(pettyCash, true).c_str();
  std::string undivided = pettyNumber;
  undivided.erase(1, 1);  // typed without the separator
  struct Row {
    std::int16_t kind;
    std::string typed;
    std::string prefix;
    bool activeOnly;
  };
  GetPreferenceValue(kPrefAccountsByName);  // the settings record is read once, before any lookup
  const Row rows[] = {
      {212, pettyNumber, pettyNumber, false}, {212, undivided, pettyNumber, false},
      {224, pettyNumber, pettyNumber, true},  {212, "1-", "1-", false},
      {212, "6", "6-", false},                {212, "9", "9-", false},
  };
  for (const Row& row : rows) {
    std::int32_t found = 0;
    std::int32_t count = -1;
    bool exact = false;
    const std::int64_t reads = RecordReadCount();
    LookupRecordByText(false, row.typed.c_str(), row.kind, &found, &count, &exact);
    EXPECT_EQ(RecordReadCount(), reads);
    EXPECT_EQ(count, expectedCount(row.prefix, row.activeOnly)) << row.kind << " '" << row.typed << "'";
  }
  std::int32_t found = 0;
  std::int32_t count = -1;
  bool exact = false;
  LookupRecordByText(false, pettyNumber.c_str(), 212, &found, &count, &exact);
  EXPECT_EQ(found, pettyCash);
  EXPECT_TRUE(exact);

  // By name: the inactive account is typed in the list of all accounts only.
  SetPreferenceValue(kPrefAccountsByName, 1);
  count = -1;
  LookupRecordByText(false, "petty", 212, &found, &count, &exact);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(found, pettyCash);
  count = -1;
  LookupRecordByText(false, "petty", 224, &found, &count, &exact);
  EXPECT_EQ(count, 0);
  SetPreferenceValue(kPrefAccountsByName, 0);
}

TEST_F(RecordListCases, CompletionShowsTheFirstRecordTheTypedTextBegins) {
  EXPECT_STREQ(LookupCompletionText(4, 17, "ac").c_str(), Card_GetDisplayName(id("acme Corp")).c_str());
  EXPECT_STREQ(LookupCompletionText(4, 17, "q").c_str(), "");
  EXPECT_STREQ(LookupCompletionText(4, 17, "").c_str(), "");
  EXPECT_STREQ(LookupCompletionText(4, 9999, "ac").c_str(), "");  // no such list
  EXPECT_STREQ(LookupCompletionText(8, 91, "no").c_str(), "North");
}

TEST_F(RecordListCases, CardLookupsPassOverAThirdCurrencyButOfferTheLocalOne) {
  MultiCurrencyEnabledHook = [] { return std::int32_t{1}; };
  LocalCurrencyHook = [](std::int32_t) { return std::int32_t{0}; };
  std::int32_t found = 0;
  std::int32_t count = -1;
  bool exact = false;
  SetCardListCurrencyFilter(122, yen_);
  LookupRecordByText(false, "euro", 122, &found, &count, &exact);
  EXPECT_EQ(count, 0);
  count = -1;
  LookupRecordByText(false, "zeph", 122, &found, &count, &exact);  // no currency: local
  EXPECT_EQ(count, 1);
  SetCardListCurrencyFilter(122, euro_);
  count = -1;
  LookupRecordByText(false, "euro", 122, &found, &count, &exact);
  EXPECT_EQ(count, 1);
  SetCardListCurrencyFilter(122, 0);
  MultiCurrencyEnabledHook = nullptr;
  LocalCurrencyHook = nullptr;
}

TEST_F(RecordListCases, DocumentNumbersArePaddedToEightDigitsAndLongerOnesKeptWhole) {
  constexpr std::int16_t kSaleKind = 22;
  auto sale = [](const char* number) {
    return Make(kRecordTypeDocument, kSaleKind, 200, [number](std::uint8_t* r) {
      PutField<std::int16_t>(r, 12, kSaleKind);
      std::memcpy(r + 140, number, std::strlen(number));  // ten digits fill the field
    });
  };
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t small = sale("00000042");
  const std::int32_t nine = sale("123456789");
  const std::int32_t nineOther = sale("123456780");
  const std::int32_t ten = sale("1234567890");
  EndUpdate();
  struct Row {
    const char* typed;
    std::int32_t count;
    std::int32_t first;
  };
  // Nine digits cut to eight would match all three long numbers, and none
  // exactly.
  const Row rows[] = {{"42", 1, small},
                      {"123456780", 1, nineOther},
                      {"123456789", 2, nine},  // 1234567890 begins with it
                      {"1234567890", 1, ten},
                      {"12345678", 2, 0}};
  for (const Row& row : rows) {
    std::int32_t found = 0;
    std::int32_t count = -1;
    bool exact = false;
    LookupRecordByText(false, row.typed, 26, &found, &count, &exact);
    EXPECT_EQ(count, row.count) << row.typed;
    if (row.first != 0) {
      EXPECT_EQ(found, row.first) << row.typed;
      EXPECT_TRUE(exact) << row.typed;
    }
  }
}

TEST_F(RecordListCases, ASearchOfABuiltListStartsWithABinarySearch) {
  ASSERT_TRUE(BeginUpdate());
  for (const char* name : {"Abc", "ABD"}) {
    Make(kRecordTypeEntry, 46, 70, [name](std::uint8_t* r) {
      PutField<std::int16_t>(r, kEntryKindOffset, 46);
      PutFieldText(r, kEntryNameOffset, name, 32);
    });
  }
  EndUpdate();
  // List 67 holds Abc, ABD, Retail, Wholesale.
  struct Row {
    const char* typed;
    std::int32_t countIn;
    std::int32_t position;
    std::int32_t count;
    bool exact;
  };
  const Row rows[] = {
      {"ab", 0, 0, 2, false},     {"ab", -1, 0, 2, false},   {"abc", 0, 0, 1, true}, {"r", 0, 2, 1, false},
      {"zz", 0, 4, 0, false},     {"", -1, 0, 2, false},     {"s", 0, 3, 0, false},
  };
  for (const Row& row : rows) {
    std::int32_t position = -1;
    std::int32_t count = row.countIn;
    bool exact = false;
    SearchRecordList(false, row.typed, 67, &position, &count, &exact);
    EXPECT_EQ(position, row.position) << row.typed;
    EXPECT_EQ(count, row.count) << row.typed;
    EXPECT_EQ(exact, row.exact) << row.typed;
  }
  EXPECT_FALSE(IsRecordListInUse(67));
}

// The chart lists hold the part of the chart of the classification they
// were handed, and their lookups find a number of that classification
// alone, on the keys.
TEST_F(RecordListCases, ChartListsHoldTheHandedClassificationAndFindItsNumbersOnKeys) {
  const std::vector<AccountFacts> facts = ReadAccounts();
  // Classification 6 holds no account, and its list none of the next.
  for (std::int16_t k = 0; k <= 8; ++k) {
    const Ids expected = Accounts([k](const AccountFacts& a) { return a.classification == k; }, false);
    for (const std::int16_t n : kChartLists) {
      SetChartListClassification(n, k);
      EXPECT_EQ(Built(n), expected) << "list " << n << ", classification " << k;
    }
  }
  GetPreferenceValue(kPrefAccountsByName);  // the settings record is read once, before any lookup
  const std::int64_t reads = RecordReadCount();
  for (const AccountFacts& a : facts) {
    for (const std::int16_t n : kChartLists) {
      EXPECT_EQ(LookupChartAccount(n, a.classification, a.number), a.id) << n << ": " << a.name;
      const auto other = static_cast<std::int16_t>(a.classification == 0 ? 1 : a.classification - 1);
      EXPECT_EQ(LookupChartAccount(n, other, a.number) == a.id, false) << n << ": " << a.name;
    }
  }
  EXPECT_EQ(RecordReadCount(), reads) << "chart lookups read keys only";
  EXPECT_EQ(LookupChartAccount(9, 0, 9999), 0) << "a free number";

  // Typed into list 9 showing classification 1: another classification's
  // digit finds nothing, a prefix counts up to two.
  SetChartListClassification(9, 1);
  Ids liabilities = Accounts([](const AccountFacts& a) { return a.classification == 1; }, false);
  struct Row {
    const char* typed;
    std::int32_t count;
    std::int32_t first;
  };
  for (const Row& row : {Row{"1-1", 0, 0}, Row{"3-1", 0, 0}, Row{"9", 0, 0}, Row{"2", 2, liabilities.front()},
                         Row{"2-", 2, liabilities.front()}}) {
    std::int32_t found = -1;
    std::int32_t count = -1;
    bool exact = false;
    LookupRecordByText(false, row.typed, 9, &found, &count, &exact);
    EXPECT_EQ(count, row.count) << row.typed;
    EXPECT_EQ(found, row.first) << row.typed;
  }
}

// The card pages' lists against a direct walk of the contact log and the
// jobs: the card's entries newest first within the dates, and its jobs in
// number order by the jobs tab.
TEST_F(RecordListCases, CardPageListsFollowTheCardTheDatesAndTheJobsTab) {
  const std::int32_t card = id("acme Corp");
  const std::int32_t other = id("Zephyr Supplies");
  const std::int32_t employee = id("Jordan Smith");
  ASSERT_TRUE(BeginUpdate());
  for (const auto& [owner, date] : std::vector<std::pair<std::int32_t, DayNumber>>{
           {card, 800}, {card, 100}, {other, 500}, {card, 500}, {card, 300}, {employee, 200}}) {
    Make(kRecordTypeContactLog, kRecordTypeContactLog, contact_log::kSize, [cardId = owner, day = date](std::uint8_t* r) {
      PutField<std::int32_t>(r, contact_log::kCard, cardId);
      PutField<DayNumber>(r, contact_log::kDate, day);
    });
  }
  struct JobSeed {
    const char* number;
    std::int32_t customer;
    double percent;
  };
  for (const JobSeed& j : {JobSeed{"J-30", card, 100.0}, JobSeed{"J-10", card, 99.99}, JobSeed{"J-20", card, 0.0},
                           JobSeed{"J-15", other, 100.0}, JobSeed{"J-40", card, 100.0}}) {
    Make(kRecordTypeJob, 13, job::kSize, [&j](std::uint8_t* r) {
      PutFieldText(r, job::kNumber, j.number, job::kNumberLength);
      PutField<std::int32_t>(r, job::kCustomer, j.customer);
      PutField<double>(r, job::kPercent, j.percent);
    });
  }
  EndUpdate();

  struct Entry {
    std::int32_t id;
    std::int32_t card;
    DayNumber date;
  };
  std::vector<Entry> entries;
  for (std::uint8_t* r = FirstRecord(kRecordTypeContactLog, 1); r != nullptr; r = NextRecord(kRecordTypeContactLog, 1)) {
    const std::int32_t entry = RecordImageId(r);
    entries.push_back({entry, GetField<std::int32_t>(r, contact_log::kCard), GetField<DayNumber>(r, contact_log::kDate)});
    ReleaseRecord(kRecordTypeContactLog, entry);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.date > b.date; });
  auto contacts = [&entries](std::int32_t owner, DayNumber from, DayNumber to) {
    Ids ids;
    for (const Entry& e : entries) {
      if (e.card == owner && e.date >= from && e.date <= to) ids.push_back(e.id);
    }
    return ids;
  };
  struct Range {
    DayNumber from;
    DayNumber to;
  };
  for (const Range& range : {Range{0, 0xFFFFFFFF}, Range{300, 500}, Range{301, 499}, Range{500, 500}, Range{0, 99},
                             Range{900, 1000}, Range{500, 300}}) {
    SetCardPageLists({card, range.from, range.to, kAllJobsTab});
    const Ids expected = range.to < range.from ? Ids{} : contacts(card, range.from, range.to);
    EXPECT_EQ(Built(kCardContactsList), expected) << range.from << " to " << range.to;
  }
  ASSERT_EQ(contacts(card, 0, 0xFFFFFFFF).size(), 4u);

  // Barred from the contact log: nothing; barred from employees: nothing
  // of an employee's.
  SetCardPageLists({employee, 0, 1000, kAllJobsTab});
  EXPECT_EQ(Built(kCardContactsList), contacts(employee, 0, 1000));
  for (const std::int16_t feature : {kRestrictedJournalFeature, std::int16_t{31}}) {
    UserRestrictions.featureKeys[0] = feature;
    FreeRecordList(kCardContactsList);
    EXPECT_TRUE(Built(kCardContactsList).empty()) << "feature " << feature;
  }
  SetCardPageLists({card, 0, 1000, kAllJobsTab});
  EXPECT_EQ(Built(kCardContactsList), contacts(card, 0, 1000)) << "feature 31 bars employees only";
  UserRestrictions = {};

  struct JobFacts {
    std::int32_t id;
    std::int32_t customer;
    std::string number;
    double percent;
  };
  std::vector<JobFacts> jobs;
  for (std::uint8_t* r = FirstRecord(kRecordTypeJob, 1); r != nullptr; r = NextRecord(kRecordTypeJob, 1)) {
    const std::int32_t job = RecordImageId(r);
    jobs.push_back({job, GetField<std::int32_t>(r, job::kCustomer), reinterpret_cast<const char*>(r + job::kNumber),
                    GetField<double>(r, job::kPercent)});
    ReleaseRecord(kRecordTypeJob, job);
  }
  std::stable_sort(jobs.begin(), jobs.end(), [](const JobFacts& a, const JobFacts& b) { return ByText(a.number, b.number); });
  auto jobsOf = [&jobs, card](const std::function<bool(double)>& keep) {
    Ids ids;
    for (const JobFacts& j : jobs) {
      if (j.customer == card && keep(j.percent)) ids.push_back(j.id);
    }
    return ids;
  };
  struct Tab {
    std::int32_t tab;
    Ids expected;
  };
  for (const Tab& t : {Tab{kOpenJobsTab, jobsOf([](double p) { return p != 100.0; })},
                       Tab{kCompleteJobsTab, jobsOf([](double p) { return p == 100.0; })},
                       Tab{kAllJobsTab, jobsOf([](double) { return true; })}, Tab{3, {}}}) {
    SetCardPageLists({card, 0, 0, t.tab});
    EXPECT_EQ(Built(kCardJobsList), t.expected) << "tab " << t.tab;
  }
  EXPECT_EQ(jobsOf([](double p) { return p != 100.0; }).size(), 2u) << "99.99 percent is still open";
  SetCardPageLists({});
  EXPECT_TRUE(Built(kCardJobsList).empty()) << "no card, no jobs";
}

}  // namespace
