// A random chart of accounts for the tests that weigh a report or a window
// against a model: in each classification asked for, headers and detail
// accounts numbered from 1000 by 100 and named "Acct c-i", a header now and
// then (never the last), an account moved down under the one before it now
// and then; each account's level and side read back as the chart places
// them. Made in one update on a chart fixture's company file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "core/failure.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "ledger/account_tree.h"
#include "objects/record_fields.h"

namespace ledgertest {

struct ChartAccount {
  std::int32_t id = 0;
  std::int16_t classification = 0;
  std::int32_t number = 0;
  bool header = false;
  std::int16_t level = 0;
  bool credit = false;
  std::string name;
};

// From fewest to fewest + spread - 1 accounts in each classification.
inline std::vector<ChartAccount> MakeRandomChart(std::mt19937& random, std::initializer_list<std::int16_t> classes,
                                                 int fewest, int spread) {
  std::vector<ChartAccount> chart;
  EXPECT_TRUE(BeginUpdate());
  for (std::int16_t c : classes) {
    const int count = fewest + static_cast<int>(random() % static_cast<unsigned>(spread));
    for (int i = 0; i < count; ++i) {
      ChartAccount a;
      a.classification = c;
      a.number = 1000 + 100 * i;
      a.header = i + 1 < count && random() % 3 == 0;
      a.name = "Acct " + std::to_string(c) + "-" + std::to_string(i);
      NewAccount f;
      f.classification = c;
      f.number = a.number;
      f.header = a.header;
      f.name = a.name.c_str();
      a.id = Account_CreateRecord(f);
      EXPECT_NE(a.id, 0) << a.name;
      if (i > 0 && random() % 3 != 0) Account_MoveLevel(a.id, +1);
      ProgramFailureFlag = 0;
      chart.push_back(a);
    }
  }
  EndUpdate();
  for (ChartAccount& a : chart) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, a.id, account::kSize);
    if (r == nullptr) continue;
    a.level = GetField<std::int16_t>(r, account::kLevel);
    a.credit = (GetField<std::uint32_t>(r, account::kFlags) & account::kCreditNormalBit) != 0;
    ReleaseRecord(kRecordTypeAccount, a.id);
  }
  return chart;
}

}  // namespace ledgertest
