// Line tax calculation and allocation: the worked cases (three lines of
// 3.33 at 10 %, an inclusive line, a consolidated code shared among its
// components), a generated table of line sets whose shares must add up to
// each code's tax to the cent, a consolidated code's tax stored and read
// back without losing a cent, and inclusive amounts under consolidated codes
// with compounding and type-1 components against a model in whole cents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/rounding.h"
#include "data/keys.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/record_navigation.h"
#include "data/tax_summary.h"
#include "data/updates.h"
#include "objects/line_tax.h"
#include "objects/posting_fixture.h"
#include "objects/tax_code_records.h"
#include "objects/tax_codes.h"

namespace {

using objectstest::MakeTaxCode;

std::int64_t Cents(double x) { return std::llround(x * 100); }

// n / d (d > 0) rounded half away from zero, in whole numbers.
std::int64_t RoundedQuotient(__int128 n, __int128 d) {
  const __int128 a = n < 0 ? -n : n;
  const auto q = static_cast<std::int64_t>((2 * a + d) / (2 * d));
  return n < 0 ? -q : q;
}

// The tax stored in each component record of a consolidated code among the
// owner's tax records, by component code.
std::map<std::int32_t, double> StoredComponentTaxes(std::int16_t ownerType, std::int32_t ownerId) {
  constexpr std::int16_t kOwnerIndex = 5;
  constexpr int kRecordTax = 32;
  constexpr int kRecordComponent = 64;
  std::uint8_t prefix[6];
  PutField<std::int16_t>(prefix, 0, ownerType);
  PutField<std::int32_t>(prefix, 2, ownerId);
  std::map<std::int32_t, double> taxes;
  for (std::uint8_t* r = FindRecord(kRecordTypeTaxSummary, kOwnerIndex, prefix, 6, kRelationEqual); r != nullptr;
       r = NextMatchingRecord(kRecordTypeTaxSummary, kOwnerIndex, prefix, 6, kRelationEqual)) {
    const std::int32_t id = RecordImageId(r);
    const auto component = GetField<std::int32_t>(r, kRecordComponent);
    if (component != 0) taxes[component] = GetField<double>(r, kRecordTax);
    ReleaseRecord(kRecordTypeTaxSummary, id);
  }
  return taxes;
}

double EntryValue(const TaxSummary& summary, std::int32_t code, int field) {
  const std::int32_t i = TaxSummary_FindCode(summary, code);
  EXPECT_GE(i, 0);
  return i < 0 ? 0 : GetField<double>(summary.data() + static_cast<std::size_t>(i) * kTaxLineEntrySize, field);
}

class LineTaxTest : public objectstest::ObjectsTest {
 protected:
  std::int32_t Code(const char* text, std::int16_t type, double rate) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = MakeTaxCode(text, type, rate);
    EndUpdate();
    return id;
  }
  std::int32_t Consolidated(const char* text, std::initializer_list<std::int32_t> components) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = MakeTaxCode(text, tax_code::kConsolidated, 0);
    for (std::int32_t c : components) TaxCodeComponent_Create(id, c);
    EndUpdate();
    return id;
  }
  // A summary holding each line's code, as the entry windows keep it.
  static void Summarise(const std::vector<TaxableLine>& lines, TaxSummary* summary, TaxCodeLinks* links) {
    for (const TaxableLine& line : lines) TaxSummary_ChangeLineCode(summary, links, line.code, 0, -1);
  }
  static std::vector<TaxableLine> Exclusive(std::int32_t code, std::initializer_list<double> amounts) {
    std::vector<TaxableLine> lines;
    for (double a : amounts) {
      TaxableLine line;
      line.code = code;
      line.taxable = line.base = a;
      lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(LineTaxTest, ThreeLinesShareTheTaxCumulatively) {
  const std::int32_t gst = Code("GST", 2, 10);
  struct Case {
    double amount;
    double total;
    double shares[3];
  } cases[] = {{10.00, 3.00, {1.00, 1.00, 1.00}}, {3.33, 1.00, {0.33, 0.34, 0.33}}};
  for (const Case& c : cases) {
    std::vector<TaxableLine> lines = Exclusive(gst, {c.amount, c.amount, c.amount});
    TaxSummary summary;
    TaxCodeLinks links;
    Summarise(lines, &summary, &links);
    EXPECT_EQ(LineTaxes_Compute(&summary, links, lines, false), c.total);
    LineTaxes_Allocate(&summary, links, &lines, false);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(lines[i].tax[2], c.shares[i]) << c.amount << " line " << i;
      EXPECT_EQ(lines[i].tax[0], c.shares[i]) << c.amount << " line " << i;
    }
  }
}

TEST_F(LineTaxTest, AnInclusiveLineGivesUpItsTax) {
  const std::int32_t gst = Code("GST", 2, 10);
  TaxableLine line;
  line.code = gst;
  line.inclusive = 110;
  std::vector<TaxableLine> lines{line};
  TaxSummary summary;
  TaxCodeLinks links;
  Summarise(lines, &summary, &links);
  EXPECT_EQ(LineTaxes_Compute(&summary, links, lines, true), 10);
  EXPECT_EQ(EntryValue(summary, gst, tax_entry::kBase), 100);
  EXPECT_EQ(EntryValue(summary, gst, tax_entry::kTaxable), 100);
  LineTaxes_Allocate(&summary, links, &lines, true);
  EXPECT_EQ(lines[0].tax[2], 10);
}

TEST_F(LineTaxTest, AConsolidatedCodeSharesItsTaxAmongItsComponents) {
  const std::int32_t low = Code("LOW", 3, 5);
  const std::int32_t high = Code("HI", 9, 10);
  const std::int32_t both = Consolidated("LH", {low, high});
  TaxableLine line;
  line.code = both;
  line.inclusive = 115;
  std::vector<TaxableLine> lines{line};
  TaxSummary summary;
  TaxCodeLinks links;
  Summarise(lines, &summary, &links);
  EXPECT_EQ(LineTaxes_Compute(&summary, links, lines, true), 15);
  EXPECT_EQ(EntryValue(summary, low, tax_entry::kTax), 5);
  EXPECT_EQ(EntryValue(summary, high, tax_entry::kTax), 10);
  LineTaxes_Allocate(&summary, links, &lines, true);
  EXPECT_EQ(lines[0].tax[3], 5);
  EXPECT_EQ(lines[0].tax[9], 10);
  EXPECT_EQ(lines[0].tax[0], 15);
}

TEST_F(LineTaxTest, TypeOneTaxIsKeptButNeverTotalled) {
  const std::int32_t exempt = Code("EXP", tax_code::kNoTax, 10);
  std::vector<TaxableLine> lines = Exclusive(exempt, {50, 25});
  TaxSummary summary;
  TaxCodeLinks links;
  Summarise(lines, &summary, &links);
  EXPECT_EQ(LineTaxes_Compute(&summary, links, lines, false), 0);
  EXPECT_EQ(EntryValue(summary, exempt, tax_entry::kTax), 7.5);
  LineTaxes_Allocate(&summary, links, &lines, false);
  EXPECT_EQ(lines[0].tax[1] + lines[1].tax[1], 7.5);
  EXPECT_EQ(lines[0].tax[0] + lines[1].tax[0], 0);
}

// Generated line sets: one code of each type, so that the lines' tax of a
// type adds up to that code's tax to the cent whatever the amounts.
TEST_F(LineTaxTest, GeneratedLineSetsAlwaysSumToEachCodesTax) {
  const std::int32_t a = Code("A", 2, 7.25);
  const std::int32_t b = Code("B", 3, 10);
  const std::int32_t c = Code("C", 5, 8.875);
  const std::int32_t d = Code("D", 9, 3.333);
  const std::int32_t mixed = Consolidated("BC", {b, c});
  const std::int32_t codes[] = {a, b, d, mixed};
  const std::int16_t types[] = {2, 3, 5, 9};
  const std::int32_t byType[] = {a, b, c, d};
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> pickCode(0, 3);
  std::uniform_int_distribution<int> pickCount(1, 40);
  std::uniform_int_distribution<int> pickCents(-50000, 250000);
  for (int set = 0; set < 300; ++set) {
    const bool inclusive = set % 2 == 1;
    std::vector<TaxableLine> lines(static_cast<std::size_t>(pickCount(random)));
    for (TaxableLine& line : lines) {
      line.code = codes[pickCode(random)];
      const double amount = pickCents(random) / 100.0;
      line.taxable = line.base = line.inclusive = amount;
    }
    TaxSummary summary;
    TaxCodeLinks links;
    Summarise(lines, &summary, &links);
    const double total = LineTaxes_Compute(&summary, links, lines, inclusive);
    LineTaxes_Allocate(&summary, links, &lines, inclusive);
    std::int64_t allLines = 0;
    for (const TaxableLine& line : lines) allLines += Cents(line.tax[0]);
    EXPECT_EQ(allLines, Cents(total)) << "set " << set;
    for (int t = 0; t < 4; ++t) {
      if (TaxSummary_FindCode(summary, byType[t]) < 0) continue;
      std::int64_t shares = 0;
      for (const TaxableLine& line : lines) shares += Cents(line.tax[types[t]]);
      EXPECT_EQ(shares, Cents(EntryValue(summary, byType[t], tax_entry::kTax))) << "set " << set << " type " << types[t];
    }
  }
}

// A consolidated code's stored component records used to round each share
// on its own, so the code read back lost or gained a cent.
TEST_F(LineTaxTest, AConsolidatedCodeReadsBackWithTheTaxItWasStoredWith) {
  const std::int32_t first = Code("P1", 9, 5);
  const std::int32_t second = Code("P2", 9, 5);
  const std::int32_t both = Consolidated("PP", {first, second});
  TaxSummary summary;
  TaxCodeLinks links;
  TaxSummary_ChangeLineCode(&summary, &links, both, 0, -1);
  auto set = [&](std::int32_t code, double taxable, double tax) {
    std::uint8_t* e = summary.data() + static_cast<std::size_t>(TaxSummary_FindCode(summary, code)) * kTaxLineEntrySize;
    PutField<double>(e, tax_entry::kTaxable, taxable);
    PutField<double>(e, tax_entry::kTax, tax);
  };
  set(both, 33.33, 6.67);
  set(first, 66.67, 6.67);
  set(second, 66.67, 6.67);
  ASSERT_TRUE(BeginUpdate());
  const TaxSummaryArray entries{summary.data(), static_cast<std::int32_t>(summary.size() / kTaxLineEntrySize)};
  const ComponentPairs pairs{links.data(), static_cast<std::int32_t>(links.size() / kComponentPairSize)};
  RebuildAmountHistory(15, 700, &entries, &pairs);
  EndUpdate();
  TaxCodeLinks readLinks;
  const TaxSummary read = TaxSummary_Build(15, 700, &readLinks);
  EXPECT_EQ(EntryValue(read, both, tax_entry::kTax), 6.67);
}

// Rates in thousandths of a percent. A consolidated code's inclusive tax is
// taken out at its effective rate, b + c + b c / 100 for a type-3 rate b and
// a type-5 rate c compounding on it: the tax of a cent amount I is
// I E / (1 + E) rounded to the cent, and the type-3 component's share is
// that tax times b / E, the type-5 component taking the rest. Worked case:
// 3.33 at 10 % and 5 % gives 0.45 (0.29 and 0.16) on a base of 2.88, as
// RemoveTaxFromAmountSimple gives it.
TEST_F(LineTaxTest, ACompoundingCodeTakesOutItsEffectiveRate) {
  struct Rates {
    std::int64_t base;
    std::int64_t compounding;
  };
  const Rates rates[] = {{10000, 5000}, {5000, 9975}, {7000, 7500}};
  std::mt19937 random(20261215);
  std::uniform_int_distribution<std::int64_t> pickCents(-100000, 900000);
  for (const Rates& r : rates) {
    const std::int32_t base = Code("B", tax_code::kCompoundBase, r.base / 1000.0);
    const std::int32_t compounding = Code("C", tax_code::kCompounding, r.compounding / 1000.0);
    const std::int32_t both = Consolidated("BC", {base, compounding});
    const __int128 scale = 100000;
    const __int128 effective = (r.base + r.compounding) * scale + static_cast<__int128>(r.base) * r.compounding;
    for (int i = 0; i < 120; ++i) {
      const std::int64_t cents = i == 0 ? 333 : pickCents(random);
      TaxableLine line;
      line.code = both;
      line.inclusive = static_cast<double>(cents) / 100;
      std::vector<TaxableLine> lines{line};
      TaxSummary summary;
      TaxCodeLinks links;
      Summarise(lines, &summary, &links);
      const std::int64_t tax = RoundedQuotient(cents * effective, scale * scale + effective);
      const std::int64_t baseShare = RoundedQuotient(tax * r.base * scale, effective);
      const std::string where = std::to_string(cents) + " cents at " + std::to_string(r.base) + " and " +
                                std::to_string(r.compounding);
      EXPECT_EQ(Cents(LineTaxes_Compute(&summary, links, lines, true)), tax) << where;
      EXPECT_EQ(Cents(EntryValue(summary, both, tax_entry::kTax)), tax) << where;
      EXPECT_EQ(Cents(EntryValue(summary, both, tax_entry::kBase)), cents - tax) << where;
      EXPECT_EQ(Cents(EntryValue(summary, base, tax_entry::kTax)), baseShare) << where;
      EXPECT_EQ(Cents(EntryValue(summary, compounding, tax_entry::kTax)), tax - baseShare) << where;
      LineTaxes_Allocate(&summary, links, &lines, true);
      EXPECT_EQ(Cents(lines[0].tax[tax_code::kCompoundBase]), baseShare) << where;
      EXPECT_EQ(Cents(lines[0].tax[tax_code::kCompounding]), tax - baseShare) << where;
      EXPECT_EQ(Cents(lines[0].tax[0]), tax) << where;
      if (i == 0 && r.base == 10000) {
        EXPECT_EQ(tax, 45);
        EXPECT_EQ(baseShare, 29);
        EXPECT_EQ(RoundToDecimals(2, RemoveTaxFromAmountSimple(3.33, both, 1.0)), 2.88);
      }
    }
  }
}

// The stored records of a consolidated code with a type-1 component: the
// type-1 record keeps that component's own tax (on the base left after the
// other components' tax), the others share the consolidated code's tax, and
// all of them add up to the tax of every component. Worked case: 871.24 at
// 15 % type 1 and 5 % type 9 stores 124.46 and 41.49.
TEST_F(LineTaxTest, StoredComponentRecordsAddUpToEveryComponentsTax) {
  struct Codes {
    std::int64_t noTax;
    std::int16_t otherTypes[2];
    std::int64_t otherRates[2];
  };
  const Codes sets[] = {{15000, {9, 0}, {5000, 0}}, {10000, {3, 5}, {10000, 5000}}, {7500, {2, 9}, {6000, 4000}}};
  std::mt19937 random(20261216);
  std::uniform_int_distribution<std::int64_t> pickCents(1, 2000000);
  std::int32_t owner = 800;
  for (const Codes& set : sets) {
    const std::int32_t noTax = Code("N", tax_code::kNoTax, set.noTax / 1000.0);
    std::vector<std::int32_t> others;
    for (int k = 0; k < 2 && set.otherTypes[k] != 0; ++k) {
      others.push_back(Code("O", set.otherTypes[k], set.otherRates[k] / 1000.0));
    }
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t both = MakeTaxCode("NO", tax_code::kConsolidated, 0);
    TaxCodeComponent_Create(both, noTax);
    for (std::int32_t o : others) TaxCodeComponent_Create(both, o);
    EndUpdate();
    const __int128 scale = 100000;
    __int128 effective = 0;
    for (int k = 0; k < 2; ++k) effective += set.otherRates[k] * scale;
    if (set.otherTypes[1] == tax_code::kCompounding) effective += static_cast<__int128>(set.otherRates[0]) * set.otherRates[1];
    for (int i = 0; i < 40; ++i, ++owner) {
      const std::int64_t cents = i == 0 ? 87124 : pickCents(random);
      TaxableLine line;
      line.code = both;
      line.inclusive = static_cast<double>(cents) / 100;
      std::vector<TaxableLine> lines{line};
      TaxSummary summary;
      TaxCodeLinks links;
      Summarise(lines, &summary, &links);
      LineTaxes_Compute(&summary, links, lines, true);
      const std::int64_t tax = RoundedQuotient(cents * effective, scale * scale + effective);
      const std::int64_t noTaxTax = RoundedQuotient((cents - tax) * set.noTax, scale);
      ASSERT_TRUE(BeginUpdate());
      const TaxSummaryArray entries{summary.data(), static_cast<std::int32_t>(summary.size() / kTaxLineEntrySize)};
      const ComponentPairs pairs{links.data(), static_cast<std::int32_t>(links.size() / kComponentPairSize)};
      RebuildAmountHistory(15, owner, &entries, &pairs);
      EndUpdate();
      const std::map<std::int32_t, double> stored = StoredComponentTaxes(15, owner);
      const std::string where = std::to_string(cents) + " cents, type-1 rate " + std::to_string(set.noTax);
      ASSERT_EQ(stored.size(), 1 + others.size()) << where;
      EXPECT_EQ(Cents(stored.at(noTax)), noTaxTax) << where;
      // A compounding component's record leaves out the tax on the tax it
      // compounds on (the property test below holds its figures).
      std::int64_t othersTax = 0;
      for (std::int32_t o : others) othersTax += Cents(stored.at(o));
      if (set.otherTypes[1] != tax_code::kCompounding) EXPECT_EQ(othersTax, tax) << where;
      if (i == 0 && set.noTax == 15000) {
        EXPECT_EQ(stored.at(noTax), 124.46);
        EXPECT_EQ(stored.at(others[0]), 41.49);
      }
    }
  }
}

// A fraction n / d (d > 0) of cents, kept exact.
struct Exact {
  __int128 n;
  __int128 d;
};

std::int64_t RoundedCents(const Exact& x) { return RoundedQuotient(x.n, x.d); }

// The inclusive calculation of a consolidated code and its stored records,
// worked out in whole cents and exact fractions from the rules: the code's
// tax taken out of the lines' inclusive amounts at its effective rate; each
// component but type 1 given rate / effective rate of it in pair order, the
// type-5 ones last at (1 + the type-3 rates) times theirs on a taxable amount
// grown by the type-3 tax, the last receiving one taking what rounding
// left; type 1 its own rate of the taxable amount. Each component's record
// stores its tax times the code's taxable amount over its own; read back,
// the code's tax is the first record's, each later one added and rounded to
// the cent. Rates are in thousandths of a percent.
struct ComponentModel {
  std::int16_t type;
  std::int64_t rate;
  std::int64_t taxable = 0;
  std::int64_t tax = 0;
  Exact stored{0, 1};
};

struct ConsolidatedModel {
  std::int64_t tax = 0;
  std::int64_t taxable = 0;
  std::vector<ComponentModel> components;  // in pair order
  Exact readBack{0, 1};
};

ConsolidatedModel ModelConsolidatedCode(std::vector<ComponentModel> components, std::int64_t inclusiveCents) {
  constexpr __int128 kScale = 100000;  // a rate of 100 %
  __int128 total = 0, compoundBase = 0, compounding = 0;
  for (const ComponentModel& k : components) {
    if (k.type != tax_code::kNoTax) total += k.rate;
    if (k.type == tax_code::kCompoundBase) compoundBase += k.rate;
    if (k.type == tax_code::kCompounding) compounding += k.rate;
  }
  // The effective rate as the fraction vn / (kScale * kScale).
  const __int128 vn = total * kScale + compounding * compoundBase;
  const __int128 vd = kScale * kScale;
  ConsolidatedModel m;
  m.tax = RoundedQuotient(inclusiveCents * vn, vd + vn);
  m.taxable = inclusiveCents - m.tax;
  std::int64_t remaining = m.tax;
  std::int64_t baseTax = 0;
  __int128 baseRates = 0;
  ComponentModel* last = nullptr;
  for (bool compoundingPass : {false, true}) {
    for (ComponentModel& k : components) {
      if ((k.type == tax_code::kCompounding) != compoundingPass) continue;
      k.taxable = m.taxable;
      if (vn == 0 || k.type == tax_code::kNoTax) continue;
      std::int64_t s = 0;
      if (k.type == tax_code::kCompounding) {
        k.taxable += baseTax;
        s = RoundedQuotient((kScale + baseRates) * k.rate * m.tax * vd, kScale * kScale * vn);
      } else {
        s = RoundedQuotient(k.rate * m.tax * vd, kScale * vn);
        if (k.type == tax_code::kCompoundBase) {
          baseTax += s;
          baseRates += k.rate;
        }
      }
      remaining -= s;
      k.tax = s;
      last = &k;
    }
  }
  if (last != nullptr) last->tax += remaining;
  for (ComponentModel& k : components) {
    if (k.type == tax_code::kNoTax) k.tax = RoundedQuotient(static_cast<__int128>(k.taxable) * k.rate, kScale);
    k.stored = k.taxable != 0 ? Exact{static_cast<__int128>(k.tax) * m.taxable, k.taxable} : Exact{k.tax, 1};
    if (k.stored.d < 0) k.stored = {-k.stored.n, -k.stored.d};
  }
  for (std::size_t i = 0; i < components.size(); ++i) {
    const Exact& s = components[i].stored;
    m.readBack = i == 0 ? s : Exact{RoundedCents({m.readBack.n * s.d + s.n * m.readBack.d, m.readBack.d * s.d}), 1};
  }
  m.components = std::move(components);
  return m;
}

// Random consolidated codes of up to four components of types 1, 2, 3, 5
// and 9, on lines of random inclusive amounts: the tax of the code and of
// each component, the tax each component's record stores and the code's
// tax read back, against the model.
TEST_F(LineTaxTest, ConsolidatedCodesInclusiveAndStoredFollowTheModel) {
  std::mt19937 random(20261219);
  const std::int16_t types[] = {tax_code::kNoTax, 2, tax_code::kCompoundBase, tax_code::kCompounding, 9};
  std::vector<std::pair<std::int32_t, ComponentModel>> pool;
  for (std::int16_t type : types) {
    for (int i = 0; i < 3; ++i) {
      const std::int64_t rate = static_cast<std::int64_t>(random() % 25001);
      pool.push_back({Code("K", type, static_cast<double>(rate) / 1000), {type, rate}});
    }
  }
  int compoundedCases = 0;
  for (int c = 0; c < 300; ++c) {
    std::vector<std::size_t> picks(pool.size());
    for (std::size_t i = 0; i < picks.size(); ++i) picks[i] = i;
    std::shuffle(picks.begin(), picks.end(), random);
    picks.resize(1 + random() % 4);
    std::vector<ComponentModel> components;
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t code = MakeTaxCode("X", tax_code::kConsolidated, 0);
    for (std::size_t p : picks) {
      TaxCodeComponent_Create(code, pool[p].first);
      components.push_back(pool[p].second);
    }
    EndUpdate();
    std::vector<TaxableLine> lines(1 + random() % 3);
    std::int64_t inclusive = 0;
    for (TaxableLine& line : lines) {
      const std::int64_t cents = static_cast<std::int64_t>(random() % 5000000) - 500000;
      line.code = code;
      line.inclusive = static_cast<double>(cents) / 100;
      inclusive += cents;
    }
    const ConsolidatedModel m = ModelConsolidatedCode(components, inclusive);
    bool compounded = false;
    for (const ComponentModel& k : m.components) compounded = compounded || k.taxable != m.taxable;
    compoundedCases += compounded ? 1 : 0;

    TaxSummary summary;
    TaxCodeLinks links;
    Summarise(lines, &summary, &links);
    LineTaxes_Compute(&summary, links, lines, true);
    const std::string where = "case " + std::to_string(c);
    EXPECT_EQ(Cents(EntryValue(summary, code, tax_entry::kTax)), m.tax) << where;
    for (std::size_t k = 0; k < picks.size(); ++k) {
      EXPECT_EQ(Cents(EntryValue(summary, pool[picks[k]].first, tax_entry::kTax)), m.components[k].tax)
          << where << " component " << k;
    }
    ASSERT_TRUE(BeginUpdate());
    const TaxSummaryArray entries{summary.data(), static_cast<std::int32_t>(summary.size() / kTaxLineEntrySize)};
    const ComponentPairs pairs{links.data(), static_cast<std::int32_t>(links.size() / kComponentPairSize)};
    RebuildAmountHistory(15, 5000 + c, &entries, &pairs);
    EndUpdate();
    const std::map<std::int32_t, double> stored = StoredComponentTaxes(15, 5000 + c);
    for (std::size_t k = 0; k < picks.size(); ++k) {
      const Exact& want = m.components[k].stored;
      const long double wanted = static_cast<long double>(want.n) / static_cast<long double>(want.d) / 100;
      EXPECT_NEAR(stored.at(pool[picks[k]].first), static_cast<double>(wanted), 1e-7)
          << where << " component " << k;
    }
    TaxCodeLinks readLinks;
    const TaxSummary read = TaxSummary_Build(15, 5000 + c, &readLinks);
    const long double readBack = static_cast<long double>(m.readBack.n) / static_cast<long double>(m.readBack.d) / 100;
    EXPECT_NEAR(EntryValue(read, code, tax_entry::kTax), static_cast<double>(readBack), 1e-7) << where;
  }
  EXPECT_GT(compoundedCases, 10) << "compounding on type-3 tax is tried";
}

}  // namespace
