// Renumbering a batch's checks and receipts on records this test writes:
// the order of references, the numbers wrapping above 9,999,999 (checks)
// or 999,999,999 (receipts), every line and job allocation of a
// transaction taking its number, the account keeping the last check's, the
// company the last receipt's; the used-number checks; and the delivery
// status an e-mailed record takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/company_record.h"
#include "data/record_access.h"
#include "data/record_layout.h"
#include "data/updates.h"
#include "forms/batch_renumbering.h"
#include "forms/model_output.h"
#include "objects/posted_cheques.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "reports/computed_field_reading.h"
#include "reports/fields/record_image.h"

namespace {

using fieldreading::Make;
using Ids = std::vector<std::int32_t>;

// A random reference of at most the length: digits (perhaps none), or
// letters and digits with a dash.
std::string RandomReference(std::mt19937* random, int longest) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(*random); };
  const std::string letters = "aAbBzZ-09";
  std::string reference;
  const int shape = pick(0, 3);
  for (int c = pick(shape == 0 ? 0 : 1, longest); c > 0; --c)
    reference += shape == 1 ? letters[static_cast<std::size_t>(pick(0, 8))] : static_cast<char>('0' + pick(0, 9));
  return reference;
}

TEST(BatchRenumbering, ReferencesSortDigitsByValueAndOtherTextsWithoutCase) {
  const struct {
    std::vector<std::string> references;
    std::size_t width;
    std::vector<int> order;  // indexes into the references
  } cases[] = {
      {{"100", "9", "10"}, 8, {1, 2, 0}},
      {{"A2", "a10"}, 8, {1, 0}},
      {{"A2", "10", "9"}, 8, {2, 1, 0}},
      {{"7", "", "7", "B"}, 8, {1, 0, 2, 3}},  // equal references keep their order
      {{"123456789", "99"}, 10, {1, 0}},       // receipts: up to nine digits by value
      {{"100000000", "99999999"}, 10, {1, 0}},
  };
  for (const auto& c : cases) {
    Ids records;
    for (std::size_t k = 0; k < c.references.size(); ++k) records.push_back(static_cast<std::int32_t>(100 + k));
    Ids expected;
    for (const int k : c.order) expected.push_back(100 + k);
    EXPECT_EQ(SortedByReference(records, c.references, c.width), expected) << c.references[0];
  }
}

TEST(BatchRenumbering, NumbersWrapToOneAboveTheLargest) {
  EXPECT_EQ(NumbersFrom(9999999, 3, kLargestChequeNumber), (Ids{9999999, 1, 2}));
  EXPECT_EQ(NumbersFrom(5, 3, kLargestChequeNumber), (Ids{5, 6, 7}));
  EXPECT_EQ(NumbersFrom(0, 2, kLargestChequeNumber), (Ids{1, 2}));
  EXPECT_EQ(NumbersFrom(999999999, 2, 999999999), (Ids{999999999, 1}));
  EXPECT_TRUE(NumbersFrom(5, 0, kLargestChequeNumber).empty());
}

// Random batches of references, against a model written apart from the
// code (cheque_numbers_model.py): the order they are numbered in and the
// numbers they take, for checks and receipts, next numbers near the
// largest. The seed is ZORV_SEED when set, else random, and is shown on
// failure.
TEST(BatchRenumbering, RandomBatchesAreOrderedAndNumberedAsTheModelSays) {
  const std::uint32_t seed = formsmodel::ModelSeed();
  SCOPED_TRACE("ZORV_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  struct Batch {
    std::vector<std::string> references;
    std::size_t width;
    std::int32_t largest, next;
  };
  std::vector<Batch> batches;
  std::vector<std::string> inputs;
  for (int n = 0; n < 200; ++n) {
    Batch b;
    const bool cheques = pick(0, 1) == 0;
    b.width = cheques ? kChequeReferenceWidth : 10;
    b.largest = cheques ? kLargestChequeNumber : 999999999;
    b.next = pick(0, 1) == 0 ? b.largest - pick(0, 5) : pick(1, 50);
    std::string line = "width " + std::to_string(b.width) + " largest " + std::to_string(b.largest) + " next " +
                       std::to_string(b.next) + "|";
    for (int k = pick(0, 8); k > 0; --k) {
      const std::string reference = RandomReference(&random, 11);
      b.references.push_back(reference);
      line += " " + (reference.empty() ? std::string("~") : reference);
    }
    batches.push_back(b);
    inputs.push_back(line);
  }
  const std::vector<std::string> answers = formsmodel::ModelAnswers("cheque_numbers_model.py", inputs);
  ASSERT_EQ(answers.size(), batches.size());
  for (std::size_t n = 0; n < batches.size(); ++n) {
    const Batch& b = batches[n];
    Ids records;
    for (std::size_t k = 0; k < b.references.size(); ++k) records.push_back(static_cast<std::int32_t>(k));
    std::string got = "order";
    for (const std::int32_t k : SortedByReference(records, b.references, b.width)) got += " " + std::to_string(k);
    got += "|numbers";
    for (const std::int32_t number : NumbersFrom(b.next, records.size(), b.largest))
      got += " " + std::to_string(number);
    EXPECT_EQ(got, answers[n]) << inputs[n];
  }
}

TEST(BatchRenumbering, AnEmailedRecordsStatusMovesOn) {
  const struct {
    std::int16_t before, after;
  } cases[] = {{2, 0}, {1, 3}, {0, 0}, {3, 3}};
  for (const auto& c : cases) EXPECT_EQ(DeliveryStatusAfterEmail(c.before), c.after) << c.before;
}

class ChequeRenumbering : public objectstest::ObjectsTest {
 protected:
  template <typename T>
  static void Put(std::uint8_t* r, int offset, T value) {
    std::memcpy(r + offset, &value, sizeof value);
  }
  static std::int32_t Line(std::int32_t setId, const char* reference, std::int16_t journalClass = 0) {
    return Make(kRecordTypeJournal, 10, journal::kSize, [=](std::uint8_t* r) {
      Put(r, journal::kSetId, setId);
      Put(r, journal::kJournalClass, journalClass);
      std::strncpy(reinterpret_cast<char*>(r + journal::kReference), reference, journal::kReferenceLength);
    });
  }
  // A job allocation of the line, holding the line's reference.
  static std::int32_t JobAllocation(std::int32_t line, const char* reference = "") {
    return Make(9, 12, allocation::kSize, [=](std::uint8_t* r) {
      Put(r, allocation::kJournalLine, line);
      std::strncpy(reinterpret_cast<char*>(r + allocation::kReference), reference, 10);
    });
  }
  static std::string AllocationReference(std::int32_t id) {
    return RecordImage(9, id).Text(allocation::kReference, 10);
  }
};

TEST_F(ChequeRenumbering, EachChecksTransactionTakesTheNextNumberAndTheAccountKeepsTheLast) {
  const std::int32_t bank = Make(kRecordTypeAccount, 7, account::kSize, [](std::uint8_t*) {});
  struct Cheque {
    std::int32_t first, second, allocation;
  };
  auto cheque = [&](std::int32_t setId, const char* reference) {
    const std::int32_t first = Line(setId, reference), second = Line(setId, reference);
    return Cheque{first, second, JobAllocation(second)};
  };
  const Cheque hundred = cheque(501, "100"), nine = cheque(502, "9"), ten = cheque(503, "10");
  ASSERT_TRUE(BeginUpdate());
  const Ids order = RenumberCheques({hundred.first, nine.first, ten.first}, 9999999, bank);
  EndUpdate();
  EXPECT_EQ(order, (Ids{nine.first, ten.first, hundred.first}));
  const struct {
    Cheque cheque;
    const char* number;
  } cases[] = {{nine, "9999999"}, {ten, "1"}, {hundred, "2"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ChequeReference(c.cheque.first), c.number);
    EXPECT_EQ(ChequeReference(c.cheque.second), c.number) << "every line of the transaction";
    EXPECT_EQ(AllocationReference(c.cheque.allocation), c.number) << "and its job allocations";
  }
  EXPECT_EQ(RecordImage(kRecordTypeAccount, bank).Get<std::int32_t>(account::kLastChequeNumber), 2);
}

// Random batches of recorded checks of two lines and a job allocation each,
// renumbered from next numbers near the largest, against the model of the
// order and the numbers (cheque_numbers_model.py): every line and
// allocation of each check holds the model's number, and the account the
// last one given. The first batch is long, so that many records are
// written in the one update. The seed is ZORV_SEED when set, else random,
// and is shown on failure.
TEST_F(ChequeRenumbering, RandomRecordedChecksTakeTheModelsNumbersOnEveryLine) {
  constexpr int kLongBatch = 400;
  const std::uint32_t seed = formsmodel::ModelSeed();
  SCOPED_TRACE("ZORV_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  struct Cheque {
    std::int32_t first, second, allocation;
  };
  struct Batch {
    std::int32_t bank = 0, next = 0;
    std::vector<Cheque> cheques;
  };
  std::vector<Batch> batches;
  std::vector<std::string> inputs;
  std::int32_t setId = 600;
  for (int n = 0; n < 30; ++n) {
    Batch b;
    b.bank = Make(kRecordTypeAccount, 7, account::kSize, [](std::uint8_t*) {});
    b.next = pick(0, 1) == 0 ? kLargestChequeNumber - pick(0, 5) : pick(1, 50);
    std::string line = "width " + std::to_string(kChequeReferenceWidth) + " largest " +
                       std::to_string(kLargestChequeNumber) + " next " + std::to_string(b.next) + "|";
    for (int k = n == 0 ? kLongBatch : pick(1, 6); k > 0; --k) {
      const std::string reference = RandomReference(&random, static_cast<int>(kChequeReferenceWidth));
      const std::int32_t first = Line(++setId, reference.c_str()), second = Line(setId, reference.c_str());
      b.cheques.push_back({first, second, JobAllocation(second, reference.c_str())});
      line += " " + (reference.empty() ? std::string("~") : reference);
    }
    batches.push_back(b);
    inputs.push_back(line);
  }
  const std::vector<std::string> answers = formsmodel::ModelAnswers("cheque_numbers_model.py", inputs);
  ASSERT_EQ(answers.size(), batches.size());
  for (std::size_t n = 0; n < batches.size(); ++n) {
    const Batch& b = batches[n];
    Ids firsts;
    for (const Cheque& c : b.cheques) firsts.push_back(c.first);
    ASSERT_TRUE(BeginUpdate());
    const Ids order = RenumberCheques(firsts, b.next, b.bank);
    EndUpdate();
    std::string got = "order";
    for (const std::int32_t id : order)
      got += " " + std::to_string(std::find(firsts.begin(), firsts.end(), id) - firsts.begin());
    got += "|numbers";
    std::string last;
    for (const std::int32_t id : order) {
      const Cheque& c = b.cheques[static_cast<std::size_t>(std::find(firsts.begin(), firsts.end(), id) - firsts.begin())];
      last = ChequeReference(c.first);
      got += " " + last;
      EXPECT_EQ(ChequeReference(c.second), last) << inputs[n] << ": every line of the transaction";
      EXPECT_EQ(AllocationReference(c.allocation), last) << inputs[n] << ": and its job allocations";
    }
    EXPECT_EQ(got, answers[n]) << inputs[n];
    EXPECT_EQ(std::to_string(RecordImage(kRecordTypeAccount, b.bank).Get<std::int32_t>(account::kLastChequeNumber)),
              last)
        << inputs[n];
  }
}


// Receipts take nine-digit numbers: the receipt's reference holds ten
// characters and the company record's last receipt number 32 bits, so a
// batch goes past the six digits of the receive-money counter, sorts eight
// and nine digits by value, wraps only above 999,999,999, and leaves the
// receive-money counter alone.
class ReceiptRenumbering : public ChequeRenumbering {
 protected:
  static constexpr std::int16_t kReceiptsClass = 4;
  struct Receipt {
    std::int32_t first, second, allocation;
  };
  static Receipt NewReceipt(std::int32_t setId, const char* reference) {
    const std::int32_t first = Line(setId, reference, kReceiptsClass), second = Line(setId, reference, kReceiptsClass);
    return {first, second, JobAllocation(second, reference)};
  }
  static std::int32_t ReceiveMoneyCounter() { return GetCompanyLong(kCompanyDocumentNumberOffset + 4 * 4); }
};

TEST_F(ReceiptRenumbering, EachReceiptTakesItsNineDigitNumberAndTheCompanyKeepsTheLast) {
  const std::int32_t counter = ReceiveMoneyCounter();
  const struct {
    const char* name;
    std::vector<std::string> references;
    std::int32_t next;
    std::vector<int> order;  // indexes into the references
    std::vector<std::string> numbers;
  } cases[] = {
      {"past the six digits", {"12", "11"}, 999999, {1, 0}, {"999999", "1000000"}},
      {"eight and nine digits by value", {"100000000", "99999999"}, 5, {1, 0}, {"5", "6"}},
      {"nine digits", {"", "A1"}, 99999999, {0, 1}, {"99999999", "100000000"}},
      {"wrapping above the largest", {"3", "2", "1"}, 999999998, {2, 1, 0}, {"999999998", "999999999", "1"}},
  };
  std::int32_t setId = 900;
  for (const auto& c : cases) {
    std::vector<Receipt> receipts;
    Ids firsts;
    for (const std::string& reference : c.references) {
      receipts.push_back(NewReceipt(++setId, reference.c_str()));
      firsts.push_back(receipts.back().first);
    }
    ASSERT_TRUE(BeginUpdate());
    const Ids order = RenumberReceipts(firsts, c.next);
    EndUpdate();
    Ids expected;
    for (const int k : c.order) expected.push_back(firsts[static_cast<std::size_t>(k)]);
    EXPECT_EQ(order, expected) << c.name;
    for (std::size_t k = 0; k < c.order.size(); ++k) {
      const Receipt& r = receipts[static_cast<std::size_t>(c.order[k])];
      EXPECT_EQ(ChequeReference(r.first), c.numbers[k]) << c.name;
      EXPECT_EQ(ChequeReference(r.second), c.numbers[k]) << c.name << ": every line of the transaction";
      EXPECT_EQ(AllocationReference(r.allocation), c.numbers[k]) << c.name << ": and its job allocations";
    }
    EXPECT_EQ(std::to_string(LastReceiptNumber()), c.numbers.back()) << c.name;
  }
  EXPECT_EQ(ReceiveMoneyCounter(), counter) << "the receive-money counter is another number";
}

// Before receipts are renumbered, the numbers they will take are looked up
// among the recorded receipts: a number another receipt holds is taken;
// one held by a receipt of the batch or a line of its transaction, or by a
// journal line that is no receipt, is not; numbers wrapping past
// 999,999,999 go on from 1.
TEST_F(ReceiptRenumbering, ANumberAnotherReceiptHoldsIsTaken) {
  const Receipt own = NewReceipt(950, "7");
  const Ids batch{own.first, NewReceipt(951, "").first, NewReceipt(952, "").first};
  Line(950, "8", kReceiptsClass);  // a line of the batch's own receipt
  NewReceipt(953, "105");
  NewReceipt(954, "2");
  NewReceipt(955, "10a");
  NewReceipt(956, "123456789");
  Line(957, "300");  // a check, not a receipt
  const struct {
    std::int32_t next;
    bool taken;
  } cases[] = {
      {102, false},        // 102 to 104
      {103, true},         // 103 to 105
      {105, true},         // 105 to 107
      {106, false},        // 106 to 108
      {5, false},          // 5 to 7: 7 is the batch's own
      {6, false},          // 6 to 8: 8 is a line of the batch's own receipt
      {1, true},           // 1 to 3
      {298, false},        // 298 to 300: 300 is no receipt's
      {999999998, false},  // 999,999,998, 999,999,999 and 1
      {999999999, true},   // 999,999,999, 1 and 2
      {123456787, true},   // 123,456,787 to 123,456,789
      {10, false},         // "10a" is no number
  };
  for (const auto& c : cases) EXPECT_EQ(ReceiptNumbersTaken(batch, c.next), c.taken) << c.next;
}


// Before the checks are renumbered, the numbers they will take are looked
// up among the account's recorded checks: a number held by another check
// of the account is taken, one held by a check of the batch or by a check
// of another account is not, and numbers wrapping past 9,999,999 go on
// from 1.
class UsedChequeNumbers : public objectstest::ObjectsTest {
 protected:
  // A check paid from the account; its first line.
  std::int32_t Cheque(std::int32_t from, const char* number) const {
    return objectstest::PostTestCheque(from, expense_, DayNumberOf(2025, 4, 1), number);
  }
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    bank_ = objectstest::NewTestAccount(0, 1100, true);
    otherBank_ = objectstest::NewTestAccount(0, 1200, true);
    expense_ = objectstest::NewTestAccount(5, 6000, false);
    EndUpdate();
  }
  std::int32_t bank_ = 0, otherBank_ = 0, expense_ = 0;
};

TEST_F(UsedChequeNumbers, ANumberHeldByAnotherCheckOfTheAccountIsTaken) {
  ASSERT_TRUE(BeginUpdate());
  // The batch: three checks, one of them numbered 7 already.
  const Ids batch{Cheque(bank_, "7"), Cheque(bank_, ""), Cheque(bank_, "")};
  Cheque(bank_, "105");
  Cheque(bank_, "2");
  Cheque(otherBank_, "200");
  Cheque(bank_, "10a");
  EndUpdate();
  const struct {
    std::int32_t next;
    bool taken;
  } cases[] = {
      {102, false},      // 102 to 104
      {103, true},       // 103 to 105
      {105, true},       // 105 to 107
      {106, false},      // 106 to 108
      {5, false},        // 5 to 7: 7 is the batch's own check
      {1, true},         // 1 to 3
      {200, false},      // 200 is a check of another account
      {9999998, false},  // 9,999,998, 9,999,999 and 1
      {9999999, true},   // 9,999,999, 1 and 2
      {10, false},       // "10a" is no number
  };
  for (const auto& c : cases) EXPECT_EQ(ChequeNumbersTaken(batch, c.next, bank_), c.taken) << c.next;
}

// Random checks of the account, some of them the batch, against the plain
// look-up: a number is taken when a check outside the batch holds it.
TEST_F(UsedChequeNumbers, RandomBatchesAgainstThePlainLookUp) {
  std::mt19937 random(8102);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  struct Posted {
    std::int32_t line;
    std::string number;
    bool inBatch;
  };
  std::vector<Posted> posted;
  Ids batch;
  ASSERT_TRUE(BeginUpdate());
  for (int k = 0; k < 40; ++k) {
    const std::string number = pick(0, 4) == 0 ? "" : std::to_string(pick(1, 300));
    const bool inBatch = pick(0, 2) == 0;
    posted.push_back({Cheque(bank_, number.c_str()), number, inBatch});
    if (inBatch) batch.push_back(posted.back().line);
  }
  EndUpdate();
  for (int round = 0; round < 30; ++round) {
    const std::int32_t next = pick(1, 300);
    bool taken = false;
    for (const std::int32_t number : NumbersFrom(next, batch.size(), kLargestChequeNumber))
      for (const Posted& p : posted) taken = taken || (!p.inBatch && p.number == std::to_string(number));
    EXPECT_EQ(ChequeNumbersTaken(batch, next, bank_), taken) << "from " << next;
  }
}

}  // namespace
