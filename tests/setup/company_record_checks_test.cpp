// The verification check of the company records kept beside the company
// information record: each record made wrong on purpose gives its problem.
#include <gtest/gtest.h>

#include "data/company_record.h"
#include "setup/verify_fixture.h"

namespace {

using setuptest::FieldPatches;
using setuptest::VerifyTest;

using CompanyRecordChecks = VerifyTest;

TEST_F(CompanyRecordChecks, EachDamagedCompanyRecordGivesItsProblem) {
  constexpr double kMissing = 9999;
  const double company = GetCompanyInfoRecord();
  struct Case {
    const char* what;
    std::int16_t kind;
    int size;
    FieldPatches patches;
    std::int32_t code;
  };
  const Case cases[] = {
      {"user chunk of a missing owner", 3, 24, {{{16, 4, kMissing}, {22, 2, 1}}}, 82},
      {"user chunk without its marker", 3, 24, {{{16, 4, company}}}, 87},
      {"font chunk with an owner", 5, 24, {{{16, 4, company}, {22, 2, 1}}}, 82},
      {"numbered chunk without its marker", 160, 24, {}, 87},
      {"first numbered chunk without its marker", 151, 24, {}, 87},
      {"numbered chunk 184 with an owner", 184, 24, {{{16, 4, company}, {22, 2, 1}}}, 82},
      {"last numbered chunk without its marker", 200, 24, {}, 87},
      {"cleared record with an owner", 48, 24, {{{16, 4, company}}}, 82},
      {"cleared record with a marker", 48, 24, {{{22, 2, 1}}}, 87},
      {"user settings not naming themselves", 52, 24, {}, 82},
      {"window positions of a missing record", 53, 24, {{{16, 4, kMissing}, {22, 2, 1}}}, 82},
      {"window positions without their marker", 53, 24, {{{16, 4, company}}}, 87},
      {"owned record of a missing owner", 206, 24, {{{16, 4, kMissing}}}, 82},
      {"user extra of a missing owner", 54, 24, {{{16, 4, kMissing}, {22, 2, 1}}}, 82},
      {"user extra with an item", 54, 24, {{{20, 2, 1}, {22, 2, 1}}}, 88},
      {"user extra without its marker", 54, 24, {}, 87},
      {"text set without its owner", 150, 168, {{{22, 2, 1}}}, 82},
      {"text set with an item", 150, 168, {{{16, 4, company}, {20, 2, 1}, {22, 2, 1}}}, 88},
      {"text set without its marker", 150, 168, {{{16, 4, company}}}, 87},
      {"text set naming a missing text", 150, 168, {{{16, 4, company}, {22, 2, 1}, {100, 4, kMissing}}}, 106},
  };
  for (const Case& c : cases) ExpectDamagedNewRecord(c.what, 1, c.kind, c.size, c.patches, c.code);
}

}  // namespace
