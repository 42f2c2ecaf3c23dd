// The roll-up property: after a random sequence of creations, renumberings,
// level moves, header switches, deletions, postings and reversals, every
// header's every amount equals the sum of its children's, and every detail
// account's balance equals the sum of its journal lines.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "data/record_navigation.h"
#include "ledger/account_checks.h"
#include "ledger/account_routines.h"
#include "ledger/chart_fixture.h"
#include "objects/posting.h"
#include "objects/reversal.h"
#include "objects/transaction_lines.h"

namespace ledgertest {
namespace {

class RollUp : public ChartTest {
 protected:
  std::vector<std::int32_t> Accounts() {
    std::vector<std::int32_t> ids;
    for (std::int32_t id = FirstRecordId(kRecordTypeAccount, account::kIndexByNumber); id != 0;
         id = NextRecordId(kRecordTypeAccount, account::kIndexByNumber)) {
      ids.push_back(id);
    }
    return ids;
  }

  std::vector<std::int32_t> Details() {
    std::vector<std::int32_t> ids;
    for (std::int32_t id : Accounts()) {
      if (Field<std::int16_t>(id, account::kDetail) != 0) ids.push_back(id);
    }
    return ids;
  }

  std::int32_t Post(std::int32_t a, std::int32_t b, double amount, DayNumber day) {
    TransactionHeader* header = nullptr;
    TransactionLine* lines = nullptr;
    NewZeroedBlock(&header, sizeof(TransactionHeader));
    header->date = day;
    header->sourceKind = 19;
    header->secondKind = 19;
    header->memo = NewTextBlock("");
    Lines_Insert(&lines, 0);
    Lines_Insert(&lines, 1);
    lines[0].account = a;
    lines[0].debit = amount;
    lines[1].account = b;
    lines[1].credit = amount;
    std::int32_t first = 0;
    if (BeginUpdate()) {
      first = PostTransactionLines(header, &lines, TransactionCurrency{});
      EndUpdate();
    }
    FreeTransaction(&header, &lines);
    return first;
  }

  double LinesTotal(std::int32_t account) {
    std::uint8_t key[4];
    std::memcpy(key, &account, 4);
    double total = 0;
    for (std::uint8_t* r = FindRecord(kRecordTypeJournal, 5, key, 4, kRelationEqual); r != nullptr;
         r = NextMatchingRecord(kRecordTypeJournal, 5, key, 4, kRelationEqual)) {
      total += journal::SignedAmount(r);
      ReleaseRecord(kRecordTypeJournal, GetField<std::int32_t>(r, 8));
    }
    return total;
  }

  void CheckTree(int step) {
    for (std::int32_t id : Accounts()) {
      if (Field<std::int16_t>(id, account::kHeader) == 0) {
        EXPECT_NEAR(Field<double>(id, account::kBalance), LinesTotal(id), 0.005) << "step " << step;
        continue;
      }
      std::vector<std::int32_t> children;
      std::uint8_t key[4];
      std::memcpy(key, &id, 4);
      for (std::int32_t c = FindRecordId(kRecordTypeAccount, account::kIndexByParent, key, 4, kRelationEqual); c != 0;
           c = NextMatchingRecordId(kRecordTypeAccount, account::kIndexByParent, key, 4, kRelationEqual)) {
        children.push_back(c);
      }
      for (int n = 0; n < kRollUpFieldCount; ++n) {
        int offset = account::AmountOffset(RollUpField(n));
        double sum = 0;
        for (std::int32_t c : children) sum += Field<double>(c, offset);
        EXPECT_NEAR(Field<double>(id, offset), sum, 0.005) << "step " << step << " header " << id << " field "
                                                           << RollUpField(n);
      }
    }
  }
};

TEST_F(RollUp, HeadersStayTheSumOfTheirChildren) {
  std::mt19937 random(2026);
  std::vector<std::int32_t> posted;
  const std::int16_t classes[] = {0, 1, 3, 5};
  for (int step = 0; step < 240; ++step) {
    ProgramFailureFlag = 0;
    std::int16_t classification = classes[random() % 4];
    std::vector<std::int32_t> details = Details();
    std::vector<std::int32_t> all = Accounts();
    std::int32_t any = all[random() % all.size()];
    switch (random() % 8) {
      case 0:
      case 1: {
        std::int32_t number = static_cast<std::int32_t>(1 + random() % 9) * 1000 +
                             static_cast<std::int32_t>(random() % 4) * 100 + static_cast<std::int32_t>(random() % 3) * 10;
        if (number % 1000 == 0 && random() % 2 == 0) number += 100;
        Make(classification, number, random() % 3 == 0);
        break;
      }
      case 2:
        if (Field<std::int16_t>(any, account::kLevel) > 1) {
          Account_Renumber(any, 1 + static_cast<std::int32_t>(random() % 9998));
        }
        break;
      case 3:
        Account_MoveLevel(any, random() % 2 == 0 ? 1 : -1);
        break;
      case 4:
        if (Field<std::int16_t>(any, account::kLevel) > 1) Account_SetHeaderDetail(any, random() % 2 == 0);
        break;
      case 5:
        if (!posted.empty() && random() % 2 == 0) {
          std::size_t k = random() % posted.size();
          if (BeginUpdate()) {
            UnpostTransactionWithCopy(posted[k], false, false);
            EndUpdate();
          }
          posted.erase(posted.begin() + static_cast<std::ptrdiff_t>(k));
          break;
        }
        [[fallthrough]];
      default:
        if (details.size() >= 2) {
          std::int32_t a = details[random() % details.size()];
          std::int32_t b = details[random() % details.size()];
          DayNumber day = DayNumberOf(2024 + static_cast<int>(random() % 2), 1 + static_cast<int>(random() % 12), 15);
          std::int32_t first = Post(a, b, 1 + static_cast<double>(random() % 100000) / 100.0, day);
          if (first != 0) posted.push_back(first);
        }
        break;
    }
    if (step % 40 == 39) CheckTree(step);
  }
  CheckTree(240);
  EXPECT_GT(Accounts().size(), 30u) << "the sequence made accounts";
  EXPECT_GT(posted.size(), 20u) << "the sequence posted";
  std::int32_t deep = 0;
  for (std::int32_t id : Accounts()) deep += Field<std::int16_t>(id, account::kLevel) >= 3 ? 1 : 0;
  EXPECT_GT(deep, 3) << "the tree has depth";
}

}  // namespace
}  // namespace ledgertest
