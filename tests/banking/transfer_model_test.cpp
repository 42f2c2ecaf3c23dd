// The transfer model: its checks in order, the ID number it takes, the
// reversal it prepares, its round trip through a recurring template, and
// random transfers with their reversals checked against a model of the
// account balances.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "bank_fixture.h"
#include "banking/transfer_model.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "ledger/recurring_schedule.h"
#include "ledger/recurring_templates.h"
#include "objects/document_numbers.h"

namespace bankingtest {
namespace {

class TransferModelTest : public BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    savings_ = Make(0, 1200, false);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeAccount, savings_, account::kSize);
    PutField<std::int16_t>(r, account::kBanking, 1);
    ReleaseRecord(kRecordTypeAccount, savings_);
    EndUpdate();
    SetFlag(kPrefTransactionsChangeable, 0);  // posted transfers can only be reversed
  }
  std::int32_t Validate(const TransferMoneyModel& model) {
    TransactionLine* lines = nullptr;
    TransferModel_BuildLines(model, &lines);
    const std::int32_t code = TransferModel_Validate(model, lines);
    DisposeHandle(lines);
    return code;
  }
  std::int32_t Post(TransferMoneyModel& model) {
    TransactionLine* lines = nullptr;
    TransferModel_BuildLines(model, &lines);
    EXPECT_EQ(TransferModel_Validate(model, lines), kTransferOk);
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t first = TransferModel_Post(model, &lines);
    EndUpdate();
    TransactionHeader* noHeader = nullptr;
    FreeTransaction(&noHeader, &lines);
    return first;
  }
  double Balance(std::int32_t account) { return Field<double>(account, account::kBalance); }
  std::int32_t savings_ = 0;
};

TEST_F(TransferModelTest, ChecksComeInTheirOrder) {
  struct Case {
    const char* name;
    double amount;
    bool toSame;
    bool toIncome;
    bool paymentFlag;
    std::int32_t code;
  };
  const Case cases[] = {
      {"zero amount before equal accounts", 0, true, false, false, kTransferNoAmount},
      {"equal accounts before the bank check", 10, true, false, false, kTransferSameAccount},
      {"not a bank account", 10, false, true, false, kTransferNotBanking},
      {"payment without reference", 10, false, false, true, kTransferNoReference},
      {"good", 10, false, false, false, kTransferOk},
  };
  for (const Case& c : cases) {
    TransferMoneyModel m;
    m.date = Day(2025, 3, 1);
    m.amount = c.amount;
    m.fromAccount = bank_;
    m.toAccount = c.toSame ? bank_ : c.toIncome ? income_ : savings_;
    m.paymentFlag = c.paymentFlag;
    EXPECT_EQ(Validate(m), c.code) << c.name;
  }
}

TEST_F(TransferModelTest, AnEmptyIdTakesTheNextListNumberAndATypedOneLeavesTheCounter) {
  const std::int32_t before = GetNextListNumber();
  TransferMoneyModel typed{Day(2025, 3, 1), false, 5, "", "", "T-1", bank_, savings_};
  ASSERT_NE(Post(typed), 0);
  EXPECT_EQ(GetNextListNumber(), before);
  TransferMoneyModel empty{Day(2025, 3, 1), false, 5, "", "", "", bank_, savings_};
  const std::string expected = FormatNextListNumber(0);
  ASSERT_NE(Post(empty), 0);
  EXPECT_EQ(empty.idNumber, expected);
  EXPECT_EQ(GetNextListNumber(), before + 1);
}

TEST_F(TransferModelTest, ReversalSwapsTheAccountsAndNamesTheTransferAndDiscardingTakesNoNumber) {
  TransferMoneyModel posted{Day(2025, 4, 2), false, 75, "", "Move", "000123", bank_, savings_};
  const std::int32_t first = Post(posted);
  TransferMoneyModel loaded;
  loaded.mode = kTransferLocked;
  ASSERT_TRUE(TransferModel_LoadFromJournal(loaded, first));
  EXPECT_EQ(loaded.fromAccount, bank_);
  EXPECT_EQ(loaded.toAccount, savings_);
  EXPECT_EQ(loaded.idNumber, "000123");
  EXPECT_EQ(loaded.memo, "Move");
  TransferModel_EraseOrReverse(loaded);
  EXPECT_EQ(loaded.mode, kTransferReversal);
  EXPECT_EQ(loaded.fromAccount, savings_);
  EXPECT_EQ(loaded.toAccount, bank_);
  EXPECT_TRUE(loaded.idNumber.empty());
  EXPECT_DOUBLE_EQ(loaded.amount, 75);
  EXPECT_EQ(loaded.date, Day(2025, 4, 2));
  const std::string memo = std::string(GetIndString(kTransferTexts, 35).c_str()) + "000123" +
                           GetIndString(kTransferTexts, 34).c_str() + FormatDate(Day(2025, 4, 2), 0).c_str();
  EXPECT_EQ(loaded.memo, memo);
  // The user typed the number last issued by the document counter into the
  // reversal; discarding the reversal gives no number back to any counter.
  ASSERT_TRUE(BeginUpdate());
  loaded.idNumber = FormatNextDocumentNumber(kDocumentSpend);
  SetNextDocumentNumber(kDocumentSpend, loaded.idNumber.c_str());
  EndUpdate();
  const std::int32_t listCounter = GetNextListNumber();
  const std::int32_t documentCounter = GetNextDocumentNumber(kDocumentSpend);
  ASSERT_TRUE(BeginUpdate());
  TransferModel_EraseOrReverse(loaded);
  EndUpdate();
  EXPECT_EQ(loaded.mode, kTransferReversal);
  EXPECT_EQ(GetNextListNumber(), listCounter);
  EXPECT_EQ(GetNextDocumentNumber(kDocumentSpend), documentCounter);
}

// A transfer kept as a template comes back from it with its accounts,
// amount and memo, and the template's own number when its schedule records
// under that number; the date stays the one the window had. Writing it
// back keeps the template's name and schedule; a transfer naming no
// account deletes the template.
TEST_F(TransferModelTest, ATransferRoundTripsThroughItsRecurringTemplate) {
  const auto lines = [](const TransferMoneyModel& m) {
    TransactionLine* built = nullptr;
    TransferModel_BuildLines(m, &built);
    return built;
  };
  const auto freeLines = [](TransactionLine* built) {
    TransactionHeader* noHeader = nullptr;
    FreeTransaction(&noHeader, &built);
  };
  TransferMoneyModel kept{Day(2025, 5, 1), false, 120.5, "", "Rent reserve", "", bank_, savings_};
  RecurringSchedule schedule = NewRecurringSchedule(kTransferMoneyKind, kept.memo, Day(2025, 5, 1));
  schedule.useNextNumber = false;
  schedule.useGivenNumber = true;
  schedule.numberText = "RR-7";
  TransactionLine* built = lines(kept);
  const std::int32_t id = SaveRecurringFromWindow(schedule, built, kept.memo);
  freeLines(built);
  ASSERT_NE(id, 0);
  EXPECT_EQ(RecurringTemplateWindowKind(id), kTransferMoneyKind);

  TransferMoneyModel used;
  used.mode = kTransferFromTemplate;
  used.date = Day(2025, 6, 9);
  ASSERT_TRUE(TransferModel_LoadFromRecurring(used, id));
  EXPECT_EQ(used.recordId, id);
  EXPECT_EQ(used.fromAccount, bank_);
  EXPECT_EQ(used.toAccount, savings_);
  EXPECT_DOUBLE_EQ(used.amount, 120.5);
  EXPECT_EQ(used.memo, "Rent reserve");
  EXPECT_EQ(used.idNumber, "RR-7");
  EXPECT_EQ(used.date, Day(2025, 6, 9)) << "the template leaves the date";
  EXPECT_EQ(used.mode, kTransferFromTemplate);

  used.amount = 99;
  used.memo = "Back to checking";
  std::swap(used.fromAccount, used.toAccount);
  built = lines(used);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_TRUE(TransferModel_SaveToRecurring(used, built));
  EndUpdate();
  freeLines(built);
  RecurringSchedule after;
  ASSERT_TRUE(LoadRecurringSchedule(id, &after));
  EXPECT_EQ(after.name, schedule.name);
  EXPECT_EQ(after.nextDate, schedule.nextDate);
  TransferMoneyModel again;
  ASSERT_TRUE(TransferModel_LoadFromRecurring(again, id));
  EXPECT_EQ(again.fromAccount, savings_);
  EXPECT_EQ(again.toAccount, bank_);
  EXPECT_DOUBLE_EQ(again.amount, 99);
  EXPECT_EQ(again.memo, "Back to checking");

  again.fromAccount = 0;
  again.toAccount = 0;
  built = lines(again);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_TRUE(TransferModel_SaveToRecurring(again, built));
  EndUpdate();
  freeLines(built);
  TransferMoneyModel gone;
  EXPECT_FALSE(TransferModel_LoadFromRecurring(gone, id)) << "no line naming an account deletes the template";
}

TEST_F(TransferModelTest, RandomTransfersAndTheirReversalsReturnEveryAccount) {
  std::mt19937 random(52);
  const std::int32_t accounts[] = {bank_, savings_};
  std::map<std::int32_t, long> model;  // cents, debits positive
  std::vector<std::int32_t> posted;
  for (int i = 0; i < 12; ++i) {
    const int from = static_cast<int>(random() % 2);
    const long cents = 1 + static_cast<long>(random() % 100000);
    TransferMoneyModel m{Day(2025, 1, 1) + static_cast<DayNumber>(random() % 200), false, cents / 100.0, "", "", "",
                         accounts[from], accounts[1 - from]};
    posted.push_back(Post(m));
    model[accounts[from]] -= cents;
    model[accounts[1 - from]] += cents;
    for (const std::int32_t a : accounts) ASSERT_EQ(std::lround(Balance(a) * 100), model[a]) << i;
  }
  for (const std::int32_t first : posted) {
    TransferMoneyModel m;
    m.mode = kTransferLocked;
    ASSERT_TRUE(TransferModel_LoadFromJournal(m, first));
    TransferModel_EraseOrReverse(m);
    Post(m);
  }
  for (const std::int32_t a : accounts) EXPECT_EQ(std::lround(Balance(a) * 100), 0);
}

}  // namespace
}  // namespace bankingtest
