// The verification checks of the record files that mostly hold links:
// stored transaction lines, fiscal years, the contact log, addresses, list
// entries, document addresses, job budgets, activity slips, currencies,
// record marks and their uses, audit links and attachments. A sound record
// of each verifies clean; each record damaged on purpose gives its problem
// (or asks for its repair).
#include <gtest/gtest.h>

#include "cards/card_creation.h"
#include "data/company_record.h"
#include "data/fiscal_year_records.h"
#include "data/record_navigation.h"
#include "objects/currency_records.h"
#include "objects/multi_currency.h"
#include "setup/small_company.h"
#include "setup/verify_fixture.h"

namespace {

using setuptest::FieldPatches;
using setuptest::VerifyTest;

// Makes one sound record of each link-holding type, then damages them field by field and checks
// that verification reports the right problem or asks for the right repair. SetUp creates the
// records inside a single update, the linked-to ones before those that name them, and keeps their
// ids in the fixture. SoundRecordsVerifyClean proves that starting point; the table tests then
// hand each patch to ExpectDamage, or to ExpectDamagedNewRecord where the record is made for the
// case alone. The value 9999 serves throughout as an id that no record has.
constexpr double kMissing = 9999;
constexpr std::int16_t kTextKind = 4;

// Creates the record, brings it to at least the given size and lets it go again. Callers keep only
// the id, and each later Put takes and releases the record for itself, so no pointer is held
// across calls.
std::int32_t New(std::int16_t type, std::int16_t kind, int size) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  UseRecordAtLeast(type, id, size);
  ReleaseRecord(type, id);
  return id;
}

// T sets how many bytes are written, so calls name it outright. Put<std::int16_t> at 20 fills
// bytes 20 and 21; a plain 2 would be taken as an int and overwrite 22 and 23 too. The record is
// asked for with room up to the end of the field.
template <typename T>
void Put(std::int16_t type, std::int32_t id, int offset, T value) {
  std::uint8_t* r = UseRecordAtLeast(type, id, offset + static_cast<int>(sizeof(T)));
  std::memcpy(r + offset, &value, sizeof value);
  ReleaseRecord(type, id);
}

// A text record (type 2) owned by the record.
std::int32_t NewText(std::int16_t ownerType, std::int32_t owner) {
  // The 24 bytes take in both halves of the owner link, the id at 16 and the record type at 20. An
  // id alone would not say which file the owner is in.
  const std::int32_t id = New(kRecordTypeText2, kTextKind, 24);
  Put<std::int32_t>(kRecordTypeText2, id, 16, owner);
  Put<std::int16_t>(kRecordTypeText2, id, 20, ownerType);
  return id;
}

// An item with no side switched on: its number only.
std::int32_t NewItem(std::int16_t kind, const char* number) {
  const std::int32_t id = New(kRecordTypeItem, kind, 520);
  std::uint8_t* r = UseRecord(kRecordTypeItem, id);
  // The added 1 copies the closing zero byte as well. The number must fit between offset 138 and
  // the end of the 520 bytes.
  std::memcpy(r + 138, number, std::strlen(number) + 1);
  ReleaseRecord(kRecordTypeItem, id);
  return id;
}

// Keeps the ids of the sound records for the tests to damage. The two switches it deals with, time
// billing and the local currency, are program-wide, so TearDown resets them.
class RecordLinkFileChecks : public VerifyTest {
 protected:
  void SetUp() override {
    VerifyTest::SetUp();
    company_ = setuptest::MakeSmallCompany();
    TimeBillingAvailable = true;
    // The records below are made between this call and EndUpdate; if the update can't begin, the
    // test ends here.
    ASSERT_TRUE(BeginUpdate());
    // Cards come first because the contact, the address and the slips below store their ids.
    MakeCards();
    // A stored general journal entry of two lines that balance.
    stored_ = New(8, 11, 192);
    const std::int32_t credit = New(8, 11, 192);
    // Both lines carry a positive 10.0, since a negative amount is a problem in itself. Only the
    // credit line has bit 2 set at offset 76, which puts the two on opposite sides and makes the
    // entry balance.
    for (const std::int32_t line : {stored_, credit}) {
      Put<double>(8, line, 16, 10.0);
      Put<std::int32_t>(8, line, 32, line == credit ? company_.sales : company_.checking);
      // Both lines hold the first line's id, which ties them into one entry.
      Put<std::int32_t>(8, line, 52, stored_);
      Put<std::uint32_t>(8, line, 76, line == credit ? 1u << 2 : 0u);
      Put<std::int16_t>(8, line, 82, 19);
    }
    fiscalYear_ = FirstRecordId(kRecordTypeFiscalYear, 1);
    // FirstRecordId gives 0 when the file has no such record; one is made only then, so the test
    // works with or without an existing fiscal year.
    if (fiscalYear_ == 0) fiscalYear_ = New(kRecordTypeFiscalYear, 13, 24);
    contact_ = New(14, 21, 40);
    Put<std::int32_t>(14, contact_, 16, customer_);
    // Contact and text point at each other: the contact holds the text's id, and the text names
    // the contact as its owner.
    Put<std::int32_t>(14, contact_, 20, NewText(14, contact_));
    // A sound text that belongs to the customer's card. The damage cases link it to a contact and
    // to a currency, where its owner does not match (problem 53).
    strayText_ = NewText(kRecordTypeCard, customer_);
    address_ = New(18, 27, 24);
    Put<std::int32_t>(18, address_, 16, customer_);
    Put<std::int16_t>(18, address_, 20, kRecordTypeCard);
    paymentType_ = New(20, 146, 36);
    Put<std::int16_t>(20, paymentType_, 32, 2);
    budget_ = New(28, 51, 272);
    Put<std::int32_t>(28, budget_, 264, company_.sales);
    Put<std::int32_t>(28, budget_, 268, company_.job);
    // Two items of different kinds: the time slip is sound with the first, while the second in its
    // place gives problem 111.
    service_ = NewItem(57, "SVC");
    goods_ = NewItem(8, "GDS");
    wage_ = New(24, 38, 140);
    Put<std::uint32_t>(24, wage_, 16, 1u << 1);  // hourly
    // The two slips need different links: the time slip a vendor and a service item, the pay slip
    // an employee and a wage. The cases below swap these and expect 52 or 111.
    timeSlip_ = New(32, 59, 140);
    Put<std::int32_t>(32, timeSlip_, 72, vendor_);
    Put<std::int32_t>(32, timeSlip_, 80, service_);
    paySlip_ = New(32, 220, 140);
    Put<std::int32_t>(32, paySlip_, 72, employee_);
    Put<std::int32_t>(32, paySlip_, 128, wage_);
    currency_ = New(34, 65, 100);
    mark_ = New(39, 211, 24);
    // The mark needs both the account's id and its record type, as ids of different files can be
    // equal. The mark use below points to the mark, not to the account.
    Put<std::int32_t>(39, mark_, 16, company_.checking);
    Put<std::int16_t>(39, mark_, 20, kRecordTypeAccount);
    markUse_ = New(40, 214, 72);
    Put<std::int32_t>(40, markUse_, 28, mark_);
    auditLink_ = New(46, 225, 28);
    Put<std::int32_t>(46, auditLink_, 16, contact_);
    Put<std::int16_t>(46, auditLink_, 24, 14);
    // This byte must be set for a sound link; the case that clears it expects problem 173.
    Put<std::uint8_t>(46, auditLink_, 26, 1);
    attachment_ = New(47, 227, 32);
    Put<std::int32_t>(47, attachment_, 24, 259);
    EndUpdate();
  }
  // Undoes the program-wide settings before the base fixture closes down, so that they don't reach
  // the next test.
  void TearDown() override {
    TimeBillingAvailable = false;
    ForgetLocalCurrency();
    VerifyTest::TearDown();
  }
  // A customer, a vendor and an employee, each as the card file needs it.
  void MakeCards() {
    const std::int32_t terms = New(29, 56, 40);
    CreateCard(&customer_, 1, "Acme Hardware", "", false, false, false);
    CreateCard(&vendor_, 2, "Mill Supplies", "", false, false, false);
    CreateCard(&employee_, 3, "Baker", "", true, false, false);
    // Customer and vendor share one terms record and one tax code. The employee gets neither and
    // still verifies clean.
    for (const std::int32_t card : {customer_, vendor_}) {
      Put<std::int32_t>(kRecordTypeCard, card, 164, terms);
      Put<std::int32_t>(kRecordTypeCard, card, 168, company_.componentCode);
    }
  }

  setuptest::SmallCompany company_;
  std::int32_t customer_ = 0, vendor_ = 0, employee_ = 0, strayText_ = 0;
  std::int32_t stored_ = 0, fiscalYear_ = 0, contact_ = 0, address_ = 0, paymentType_ = 0, budget_ = 0;
  std::int32_t service_ = 0, goods_ = 0, wage_ = 0, timeSlip_ = 0, paySlip_ = 0, currency_ = 0;
  std::int32_t mark_ = 0, markUse_ = 0, auditLink_ = 0, attachment_ = 0;
};

// The baseline for the cases below: were a fixture record unsound, its problem could pass for the
// result of a patch.
TEST_F(RecordLinkFileChecks, SoundRecordsVerifyClean) {
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(setuptest::AllReported(), "");
  EXPECT_FALSE(IsRepairRequested(-1));
}

TEST_F(RecordLinkFileChecks, EachDamagedRecordGivesItsProblem) {
  // The patches hold their values as doubles, and a braced row does not accept an int32 variable
  // for a double without a cast, so the ids used more often are converted once here.
  const double checking = company_.checking, income = company_.income, job = company_.job;
  const double headerJob = company_.headerJob;
  // A row expects either a problem or a repair: code names the problem and repair is -1, or code
  // is 0 and repair names the repair.
  struct Case {
    const char* what;
    std::int16_t type;
    std::int32_t id;
    FieldPatches patches;
    std::int32_t code;
    int repair;
  };
  // A row may need several patches to reach its check. For currencies, bits 0, 1 and 2 at offset
  // 96 go with the account slots at 24, 28 and 32: slot 28 filled without its bit gives 46, bit 1
  // without the slot gives 47, and slot 32 needs 1 << 2 as well before its missing account shows
  // up as 4. For budgets, kind 131 at offset 12 makes the same link count as a category, so the
  // job there gives 149 and a missing id 148.
  const Case cases[] = {
      {"stored line of a negative amount", 8, stored_, {{{16, 8, -5}}}, 2, -1},
      {"stored line's card missing", 8, stored_, {{{36, 4, kMissing}}}, 6, -1},
      {"payroll line without its category", 8, stored_, {{{82, 2, 40}}}, 17, -1},
      {"stored line's category missing", 8, stored_, {{{48, 4, kMissing}}}, 8, -1},
      {"stored line's memo missing", 8, stored_, {{{40, 4, kMissing}}}, 10, -1},
      {"stored line's second memo missing", 8, stored_, {{{144, 4, kMissing}}}, 10, -1},
      {"stored line's list entry missing", 8, stored_, {{{132, 4, kMissing}}}, 131, -1},
      {"stored line's tax code missing", 8, stored_, {{{60, 4, kMissing}}}, 11, -1},
      {"stored line's job missing", 8, stored_, {{{44, 4, kMissing}}}, 9, -1},
      {"stored line on a header job", 8, stored_, {{{44, 4, headerJob}}}, 16, -1},
      {"stored line's category a job", 8, stored_, {{{136, 4, job}}}, 149, -1},
      {"stored line's category missing", 8, stored_, {{{136, 4, kMissing}}}, 148, -1},
      {"stored line's account missing", 8, stored_, {{{32, 4, kMissing}}}, 4, -1},
      {"stored line on a header account", 8, stored_, {{{32, 4, income}}}, 14, -1},
      {"linked line on an account that takes none", 8, stored_, {{{86, 2, 1}}}, 15, -1},
      {"stored line without an account", 8, stored_, {{{32, 4, 0}}}, 3, -1},
      {"general journal line with its second amount marked", 8, stored_, {{{76, 4, 1 << 7}}}, 0, 19},
      {"general journal line with another second amount", 8, stored_, {{{124, 8, 3}}}, 0, 19},
      {"fiscal year's text missing", kRecordTypeFiscalYear, fiscalYear_, {{{16, 4, kMissing}}}, 49, -1},
      {"contact without its card", 14, contact_, {{{16, 4, 0}}}, 18, -1},
      {"contact's card missing", 14, contact_, {{{16, 4, kMissing}}}, 6, -1},
      {"contact's text missing", 14, contact_, {{{20, 4, kMissing}}}, 49, -1},
      {"contact's text of another owner", 14, contact_, {{{20, 4, static_cast<double>(strayText_)}}}, 53, -1},
      {"address owned by a sale", 18, address_, {{{20, 2, 15}}}, 20, -1},
      {"address without its owner", 18, address_, {{{16, 4, 0}}}, 22, -1},
      {"address of a missing card", 18, address_, {{{16, 4, kMissing}}}, 21, -1},
      {"payment type with a value", 20, paymentType_, {{{16, 4, 1}}}, 131, -1},
      {"payment type out of range", 20, paymentType_, {{{32, 2, 7}}}, 132, -1},
      {"budget without its job", 28, budget_, {{{268, 4, 0}}}, 22, -1},
      {"budget's job missing", 28, budget_, {{{268, 4, kMissing}}}, 9, -1},
      {"budget of a header job", 28, budget_, {{{268, 4, headerJob}}}, 16, -1},
      {"category budget of a job", 28, budget_, {{{12, 2, 131}}}, 149, -1},
      {"category budget's category missing", 28, budget_, {{{12, 2, 131}, {268, 4, kMissing}}}, 148, -1},
      {"budget without its account", 28, budget_, {{{264, 4, 0}}}, 3, -1},
      {"budget's account missing", 28, budget_, {{{264, 4, kMissing}}}, 4, -1},
      {"budget of a header account", 28, budget_, {{{264, 4, income}}}, 14, -1},
      {"slip without its card", 32, timeSlip_, {{{72, 4, 0}}}, 18, -1},
      {"slip's card missing", 32, timeSlip_, {{{72, 4, kMissing}}}, 6, -1},
      {"time slip of a customer", 32, timeSlip_, {{{72, 4, static_cast<double>(customer_)}}}, 52, -1},
      {"pay slip of a vendor", 32, paySlip_, {{{72, 4, static_cast<double>(vendor_)}}}, 52, -1},
      {"slip's customer missing", 32, timeSlip_, {{{76, 4, kMissing}}}, 6, -1},
      {"slip's customer a vendor", 32, timeSlip_, {{{76, 4, static_cast<double>(vendor_)}}}, 52, -1},
      {"time slip without its activity", 32, timeSlip_, {{{80, 4, 0}}}, 100, -1},
      {"time slip's activity missing", 32, timeSlip_, {{{80, 4, kMissing}}}, 101, -1},
      {"time slip's activity not a service", 32, timeSlip_, {{{80, 4, static_cast<double>(goods_)}}}, 111, -1},
      {"pay slip without its wage", 32, paySlip_, {{{128, 4, 0}}}, 17, -1},
      {"pay slip's wage missing", 32, paySlip_, {{{128, 4, kMissing}}}, 8, -1},
      {"slip's job missing", 32, timeSlip_, {{{84, 4, kMissing}}}, 9, -1},
      {"slip on a header job", 32, timeSlip_, {{{84, 4, headerJob}}}, 16, -1},
      {"slip's journal line missing", 32, timeSlip_, {{{132, 4, kMissing}}}, 62, -1},
      {"slip's notes missing", 32, timeSlip_, {{{100, 4, kMissing}}}, 49, -1},
      {"currency slot without its mark", 34, currency_, {{{28, 4, checking}}}, 46, -1},
      {"currency mark without its slot", 34, currency_, {{{96, 4, 1 << 1}}}, 47, -1},
      {"currency slot's account missing", 34, currency_, {{{32, 4, kMissing}, {96, 4, 1 << 2}}}, 4, -1},
      {"foreign receivables in local money", 34, currency_, {{{24, 4, checking}, {96, 4, 1}}}, 122, -1},
      {"currency's text missing", 34, currency_, {{{92, 4, kMissing}}}, 49, -1},
      {"currency's text of another owner", 34, currency_, {{{92, 4, static_cast<double>(strayText_)}}}, 53, -1},
      {"mark of a type out of range", 39, mark_, {{{20, 2, 0}}}, 20, -1},
      {"mark without its record", 39, mark_, {{{16, 4, 0}}}, 22, -1},
      {"mark of a missing record", 39, mark_, {{{16, 4, kMissing}}}, 21, -1},
      {"mark use with its flag", 40, markUse_, {{{36, 1, 1}}}, 155, -1},
      {"mark use with a value", 40, markUse_, {{{20, 4, 5}}}, 157, -1},
      {"mark use of a missing mark", 40, markUse_, {{{28, 4, kMissing}}}, 156, -1},
      {"mark use's item missing", 40, markUse_, {{{68, 4, kMissing}}}, 63, -1},
      {"audit link to an account", 46, auditLink_, {{{24, 2, 4}}}, 21, -1},
      {"audit link to a missing contact", 46, auditLink_, {{{16, 4, kMissing}}}, 21, -1},
      {"audit link's company record missing", 46, auditLink_, {{{20, 4, kMissing}}}, 82, -1},
      {"audit link without its mark", 46, auditLink_, {{{26, 1, 0}}}, 173, -1},
      {"attachment's text missing", 47, attachment_, {{{28, 4, kMissing}}}, 174, -1},
  };
  // The rows work on the same fixture records, so each relies on its record being sound again
  // after the row before.
  for (const Case& c : cases) ExpectDamage(c.what, c.type, c.id, c.patches, c.code, c.repair);

  // Records made for the case alone: document addresses, which name a sale
  // or a recurring sale, list entries of other kinds, and a payroll line of
  // a stored entry that posts nothing.
  struct NewCase {
    const char* what;
    std::int16_t type;
    std::int16_t kind;
    int size;
    FieldPatches patches;
    std::int32_t code;
    int repair;
  };
  // The document address rows go through the owner link step by step. Type 7 is refused (20); type
  // 15 is accepted but has no id (22); type 21 with id 9999 finds no record (21). Type 15 is
  // refused in the address rows of the table above, so the two files accept different owners.
  const NewCase made[] = {
      {"document address owned by a journal line", 27, 45, 24, {{{20, 2, 7}}}, 20, -1},
      {"document address without its owner", 27, 45, 24, {{{20, 2, 15}}}, 22, -1},
      {"document address of a missing sale", 27, 45, 24, {{{20, 2, 21}, {16, 4, kMissing}}}, 21, -1},
      {"referral with a value", 20, 46, 36, {{{20, 4, 1}}}, 78, -1},
      {"shipping method with a value", 20, 145, 36, {{{16, 4, 1}}}, 130, -1},
      {"payment method with its flag byte", 20, 29, 66, {{{65, 1, 1}}}, 0, 14},
      {"payroll continuation without its memo", 8, 11, 192, {{{82, 2, 40}, {56, 4, 1}, {86, 2, 1}}}, 0, 20},
  };
  // The table has no ids: each record is made from its type, kind and size, then patched.
  for (const NewCase& c : made) ExpectDamagedNewRecord(c.what, c.type, c.kind, c.size, c.patches, c.code, c.repair);
}

// A category where a job belongs, on a stored line or a job budget, and a
// stored line's missing currency while multiple currencies are on.
TEST_F(RecordLinkFileChecks, ACategoryInAJobsPlaceAndAMissingCurrencyAreReported) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t category = 0;
  NewRecord(kRecordTypeJob, 128, &category);
  std::uint8_t* r = UseRecordAtLeast(kRecordTypeJob, category, job::kSize);
  // The category lives in the job file and needs a name there, as a job without one is a problem
  // too.
  PutFieldText(r, 788, "Travel", 16);
  ReleaseRecord(kRecordTypeJob, category);
  EndUpdate();
  ResetAnswers();
  // Checks the category by itself first, so that the 147 expected below can come only from the
  // links to it.
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(setuptest::AllReported(), "") << "the category itself is sound";
  ExpectDamage("stored line's job a category", 8, stored_, {{{44, 4, static_cast<double>(category)}}}, 147);
  ExpectDamage("budget's job a category", 28, budget_, {{{268, 4, static_cast<double>(category)}}}, 147);
  // The local currency is loaded before multiple currencies are switched on. The two cases above
  // run without that switch; the missing currency at offset 120 is tested with it.
  LoadLocalCurrencyId();
  ASSERT_TRUE(SetMultiCurrencyEnabled(true));
  ExpectDamage("stored line's currency missing", 8, stored_, {{{120, 4, kMissing}}}, 117);
}

}  // namespace
