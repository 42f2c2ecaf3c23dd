// The verification checks of the payroll records, written as their record
// layouts give them: payroll taxes, payroll categories of every kind, the
// links of categories, pay lines and tax tables. A sound set verifies
// clean; each record damaged on purpose gives its problem.
#include <gtest/gtest.h>

#include "cards/card_creation.h"
#include "data/company_record.h"
#include "data/preferences.h"
#include "setup/small_company.h"
#include "setup/verify_fixture.h"

namespace {

using setuptest::FieldPatches;
using setuptest::VerifyTest;

// An id meant to match no record in the small company. It is a double because the patches carry
// their values as doubles, whatever width is written.
constexpr double kMissing = 9999;
constexpr std::int16_t kTax = 23;
constexpr std::int16_t kCategory = 24;
constexpr std::int16_t kLink = 25;
constexpr std::int16_t kPayLine = 26;
constexpr std::int16_t kTable = 31;
constexpr std::int16_t kDetail = 45;
// The repair that fills the employer expenses' links.
constexpr int kExpenseLinksRepair = 0;

// Creates a record of the given type and kind and asks for at least size bytes, so that the
// offsets the tests patch later lie inside it. The record is released again before its id is
// returned, so callers hold an id and no pointer. Called between BeginUpdate and EndUpdate.
std::int32_t New(std::int16_t type, std::int16_t kind, int size) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  UseRecordAtLeast(type, id, size);
  ReleaseRecord(type, id);
  return id;
}

// T decides how many bytes are written, so callers spell it out: a plain 3 would otherwise be
// written as an int even where the field takes two bytes. The copy goes through memcpy because the
// offset need not suit the alignment of T.
template <typename T>
void Put(std::int16_t type, std::int32_t id, int offset, T value) {
  std::uint8_t* r = UseRecordAtLeast(type, id, offset + static_cast<int>(sizeof(T)));
  std::memcpy(r + offset, &value, sizeof value);
  ReleaseRecord(type, id);
}

// Builds one connected set of sound payroll records on top of the small company. The tests then
// damage one record at a time, so a reported code can be traced to that change alone. Adding a
// record here may require adjusting the counts and links of the others, or the clean run fails.
class PayrollFileChecks : public VerifyTest {
 protected:
  // All records are made in one update, and each is created before another stores its id: the
  // employee and the categories come first, then the taxes, the link, the pay line and the table.
  // A failed assertion here keeps the test body from running.
  void SetUp() override {
    VerifyTest::SetUp();
    company_ = setuptest::MakeSmallCompany();
    ASSERT_TRUE(BeginUpdate());
    CreateCard(&employee_, 3, "Baker", "", true, false, false);
    MakeCategories();
    stateTax_ = New(kTax, 34, 80);
    Put<std::int32_t>(kTax, stateTax_, 16, taxes_);
    employerTax_ = New(kTax, 37, 80);
    // Unlike the state tax, which names its category at 16, the employer tax leaves 16 empty and
    // names its expense category at both 68 and 72. The damage cases patch each of these places.
    Put<std::int32_t>(kTax, employerTax_, 68, expenses_);
    Put<std::int32_t>(kTax, employerTax_, 72, expenses_);
    companyTax_ = New(kTax, 43, 80);
    std::uint8_t* info = UseRecord(1, GetCompanyInfoRecord());
    // The company info record names the company tax, so the one made here is the expected one; a
    // further record of kind 43 is reported as a problem.
    PutField<std::int32_t>(info, kCompanyPayrollRecordOffset, companyTax_);
    ReleaseRecord(1, GetCompanyInfoRecord());
    link_ = New(kLink, 70, 28);
    Put<std::int32_t>(kLink, link_, 16, wages_);
    // The id at 16 has no meaning without the record type at 24: the two fields together say what
    // the link points to.
    Put<std::int16_t>(kLink, link_, 24, kCategory);
    payLine_ = New(kPayLine, 42, 44);
    Put<std::int32_t>(kPayLine, payLine_, 16, wages_);
    Put<std::int32_t>(kPayLine, payLine_, 20, employee_);
    // The text is made with the pay line as its owner and its id is then stored in the pay line,
    // so the two records name each other.
    Put<std::int32_t>(kPayLine, payLine_, 40, Text(kPayLine, payLine_));
    // Owned by the job, not the pay line. It exists so that a case can point the pay line at a
    // text that is present but belongs elsewhere, which gives 53 instead of the 49 for a missing
    // text.
    strayText_ = Text(kRecordTypeJob, company_.job);
    table_ = New(kTable, 35, 60);
    Put<std::int32_t>(kTable, table_, 56, stateTax_);
    // A line detail of the employee's wages on a journal line that names it.
    detail_ = New(kDetail, 223, 48);
    // The detail names the journal line here, and the line names the detail back through
    // journal::kPayrollDetail below. Both directions are needed for a sound pair.
    Put<std::int32_t>(kDetail, detail_, 16, company_.firstLine);
    Put<std::int32_t>(kDetail, detail_, 20, employee_);
    Put<std::int32_t>(kDetail, detail_, 24, wages_);
    Put<std::int32_t>(kRecordTypeJournal, company_.firstLine, journal::kPayrollDetail, detail_);
    // A card of kind 1, where the employee is of kind 3. It is used to show that a line detail
    // refuses a card that exists but is of the wrong kind.
    CreateCard(&customer_, 1, "Adams", "", true, false, false);
    EndUpdate();
  }
  // One category of each kind; wages are the basis the others name.
  void MakeCategories() {
    // Wages are created first because the accruals, deductions, expenses and contributions store
    // their id. Offset 20 holds the liability account and 24 the expense account; which of them
    // must be filled or empty depends on the kind.
    const std::int32_t checking = company_.checking;
    wages_ = New(kCategory, 38, 140);
    Put<std::int32_t>(kCategory, wages_, 24, checking);
    // The three are deductions, expenses and contributions, which store the wages at both 100 and
    // 104. Accruals store them at 100 alone and are not part of this count, so a new category
    // filling both fields would call for a higher number.
    Put<std::int32_t>(kCategory, wages_, 28, 3);  // named by three others
    deductions_ = New(kCategory, 39, 140);
    Put<std::int32_t>(kCategory, deductions_, 20, checking);
    taxes_ = New(kCategory, 40, 140);
    expenses_ = New(kCategory, 41, 140);
    accruals_ = New(kCategory, 50, 140);
    Put<std::int32_t>(kCategory, accruals_, 100, wages_);
    contributions_ = New(kCategory, 205, 140);
    Put<std::int32_t>(kCategory, contributions_, 20, checking);
    // Offset 100 is the basis and 104 the limit. Accruals stay out of this loop because a limit on
    // them is itself a problem, 53.
    for (const std::int32_t basedOnWages : {deductions_, expenses_, contributions_}) {
      Put<std::int32_t>(kCategory, basedOnWages, 100, wages_);
      Put<std::int32_t>(kCategory, basedOnWages, 104, wages_);
    }
    Put<std::int32_t>(kCategory, expenses_, 20, checking);
    Put<std::int32_t>(kCategory, expenses_, 24, company_.sales);
  }
  // Makes a text record that names its owner by id at 16 and by type at 20. The caller still has
  // to store the returned id in the owner where the owner should name the text.
  static std::int32_t Text(std::int16_t ownerType, std::int32_t owner) {
    const std::int32_t id = New(kRecordTypeText2, 4, 24);
    Put<std::int32_t>(kRecordTypeText2, id, 16, owner);
    Put<std::int16_t>(kRecordTypeText2, id, 20, ownerType);
    return id;
  }

  setuptest::SmallCompany company_;
  std::int32_t employee_ = 0, customer_ = 0, strayText_ = 0, detail_ = 0;
  std::int32_t wages_ = 0, deductions_ = 0, taxes_ = 0, expenses_ = 0, accruals_ = 0, contributions_ = 0;
  std::int32_t stateTax_ = 0, employerTax_ = 0, companyTax_ = 0, link_ = 0, payLine_ = 0, table_ = 0;
};

TEST_F(PayrollFileChecks, SoundPayrollRecordsVerifyClean) {
  // The result is 1 in runs that report problems too, so the empty report on the next line is what
  // shows the set to be sound.
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(setuptest::AllReported(), "");
  EXPECT_FALSE(IsRepairRequested(-1));
  EXPECT_EQ(Verification.categoryCount, 1) << "the employer expenses counted";
}

TEST_F(PayrollFileChecks, EachDamagedPayrollRecordGivesItsProblem) {
  std::uint32_t flags3 = 0;
  GetCompanyFlagWord3(&flags3);
  // With this bit set, an empty link in the expenses asks for a repair instead of giving a
  // problem, and cases below such as "expenses without a liability account" would not report their
  // code.
  ASSERT_EQ(flags3 & (1u << 8), 0u) << "expenses may still lack their links";
  // Copied into doubles because a braced initializer does not accept an integer variable where a
  // double is expected; ids used once are cast in place instead.
  const double checking = company_.checking;
  const double wages = wages_, taxes = taxes_, accruals = accruals_, deductions = deductions_;
  // The mode sits from bit 10 upward in the word at offset 16, so mode 1 is written as 1024 and
  // mode 2 as 2048.
  const double mode1 = 1 << 10, mode2 = 2 << 10;
  struct Case {
    const char* what;
    std::int16_t type;
    std::int32_t id;
    FieldPatches patches;
    // The problem the verification must report once the patches are applied.
    std::int32_t code;
  };
  // Each patch reads offset, width in bytes, new value. The code depends on how a link is wrong,
  // not just on which field it is in: for the deductions' basis, 0 at offset 100 gives 98, 9999
  // gives 8, and the taxes category at 104, present but of a wrong kind, gives 91. A few cases
  // need two patches, since the first alone would give another problem: taxes with 1 at 64 and no
  // account give 3, with a missing account 4.
  const Case cases[] = {
      {"state tax's category missing", kTax, stateTax_, {{{16, 4, kMissing}}}, 83},
      {"state tax on wages", kTax, stateTax_, {{{16, 4, wages}}}, 91},
      {"employer tax with a category", kTax, employerTax_, {{{16, 4, taxes}}}, 83},
      {"employer tax with its first word", kTax, employerTax_, {{{20, 2, 1}}}, 92},
      {"employer tax with its second word", kTax, employerTax_, {{{22, 2, 1}}}, 93},
      {"employer tax's expense missing", kTax, employerTax_, {{{68, 4, kMissing}}}, 84},
      {"employer tax's expense a wage", kTax, employerTax_, {{{72, 4, wages}}}, 94},
      {"company tax with its second word", kTax, companyTax_, {{{22, 2, 1}}}, 93},
      {"wages with a basis kind and value", kCategory, wages_, {{{64, 2, 1}, {66, 2, 1}}}, 74},
      {"wages with a liability account", kCategory, wages_, {{{20, 4, checking}}}, 4},
      {"wages of a basis out of range", kCategory, wages_, {{{66, 2, 9}}}, 96},
      {"wages' expense account missing", kCategory, wages_, {{{24, 4, kMissing}}}, 4},
      {"deductions with an expense account", kCategory, deductions_, {{{24, 4, checking}}}, 4},
      {"deductions with a basis kind", kCategory, deductions_, {{{64, 2, 2}}}, 72},
      {"deductions with a basis value", kCategory, deductions_, {{{66, 2, 1}}}, 96},
      {"deductions without an account", kCategory, deductions_, {{{20, 4, 0}}}, 3},
      {"deductions' account missing", kCategory, deductions_, {{{20, 4, kMissing}}}, 4},
      {"deductions without a basis", kCategory, deductions_, {{{100, 4, 0}}}, 98},
      {"deductions' basis missing", kCategory, deductions_, {{{100, 4, kMissing}}}, 8},
      {"deductions on taxes", kCategory, deductions_, {{{104, 4, taxes}}}, 91},
      {"deductions on a basis that counts none", kCategory, deductions_, {{{104, 4, accruals}}}, 53},
      {"taxes with an expense account", kCategory, taxes_, {{{24, 4, checking}}}, 4},
      {"taxes of a basis out of range", kCategory, taxes_, {{{66, 2, 9}}}, 96},
      {"taxes on a table without an account", kCategory, taxes_, {{{64, 2, 1}}}, 3},
      {"taxes on a table of a missing account", kCategory, taxes_, {{{64, 2, 1}, {20, 4, kMissing}}}, 4},
      {"taxes of a basis other than their flags", kCategory, taxes_, {{{64, 2, 1}, {66, 2, 2}}}, 74},
      {"expenses without a liability account", kCategory, expenses_, {{{20, 4, 0}}}, 3},
      {"expenses' account missing", kCategory, expenses_, {{{24, 4, kMissing}}}, 4},
      {"expenses' basis missing", kCategory, expenses_, {{{100, 4, kMissing}}}, 8},
      {"expenses on taxes", kCategory, expenses_, {{{100, 4, taxes}}}, 91},
      {"expenses on a basis that counts none", kCategory, expenses_, {{{104, 4, deductions}}}, 53},
      {"expenses of another mode naming a tax", kCategory, expenses_, {{{132, 4, kMissing}}}, 84},
      {"state expenses of a missing tax", kCategory, expenses_, {{{16, 4, mode2}, {132, 4, kMissing}}}, 53},
      {"state expenses of a tax that names others",
       kCategory, expenses_, {{{16, 4, mode2}, {132, 4, static_cast<double>(stateTax_)}}}, 21},
      {"accruals with a liability account", kCategory, accruals_, {{{20, 4, checking}}}, 4},
      {"accruals with an expense account", kCategory, accruals_, {{{24, 4, checking}}}, 4},
      {"accruals with a limit", kCategory, accruals_, {{{104, 4, wages}}}, 53},
      {"accruals without a basis", kCategory, accruals_, {{{100, 4, 0}}}, 98},
      {"accruals' basis missing", kCategory, accruals_, {{{100, 4, kMissing}}}, 8},
      {"uncounted contributions with an expense account", kCategory, contributions_, {{{24, 4, checking}}}, 4},
      {"counted contributions without one", kCategory, contributions_, {{{16, 4, mode1}}}, 3},
      {"contributions without a liability account", kCategory, contributions_, {{{20, 4, 0}}}, 3},
      {"contributions without a basis", kCategory, contributions_, {{{100, 4, 0}}}, 98},
      {"contributions' limit missing", kCategory, contributions_, {{{104, 4, kMissing}}}, 8},
      {"contributions on taxes", kCategory, contributions_, {{{100, 4, taxes}}}, 91},
      {"link without its record", kLink, link_, {{{16, 4, 0}}}, 22},
      {"link to a type it may not name", kLink, link_, {{{24, 2, 5}}}, 22},
      {"link to a missing category", kLink, link_, {{{16, 4, kMissing}}}, 20},
      {"pay line without its category", kPayLine, payLine_, {{{16, 4, 0}}}, 98},
      {"pay line's category missing", kPayLine, payLine_, {{{16, 4, kMissing}}}, 8},
      {"pay line's card missing", kPayLine, payLine_, {{{20, 4, kMissing}}}, 6},
      {"pay line's notes missing", kPayLine, payLine_, {{{40, 4, kMissing}}}, 49},
      {"pay line's notes of another owner", kPayLine, payLine_, {{{40, 4, static_cast<double>(strayText_)}}}, 53},
      {"pay line of a state out of range", kPayLine, payLine_, {{{28, 2, 4}}}, 55},
      {"tax table's tax missing", kTable, table_, {{{56, 4, kMissing}}}, 86},
      {"tax table of an employer tax", kTable, table_, {{{56, 4, static_cast<double>(employerTax_)}}}, 110},
      {"line detail without its employee", kDetail, detail_, {{{20, 4, 0}}}, 18},
      {"line detail's employee missing", kDetail, detail_, {{{20, 4, kMissing}}}, 6},
      {"line detail of a customer", kDetail, detail_, {{{20, 4, static_cast<double>(customer_)}}}, 52},
      {"line detail without its journal line", kDetail, detail_, {{{16, 4, 0}}}, 62},
      {"line detail's category missing", kDetail, detail_, {{{24, 4, kMissing}}}, 8},
  };
  for (const Case& c : cases) ExpectDamage(c.what, c.type, c.id, c.patches, c.code);
  // Kept out of the table because it passes 0 in place of a code and a further argument, for which
  // Case has no field.
  ExpectDamage("line detail whose journal line is gone", kDetail, detail_,
               {{{16, 4, kMissing}}}, 0, 26);

  // Once flag word 3 says the employer expenses need their links, an
  // empty account or basis asks for the repair that fills them instead of
  // a problem (the company then reports its own missing payroll set-up,
  // which stays as it was).
  const std::int32_t info = GetCompanyInfoRecord();
  // Kept so that the word can be put back exactly after the repair cases.
  std::uint32_t companyWord = 0;
  std::memcpy(&companyWord, UseRecord(1, info) + kPreferenceWordsOffset, 4);
  ReleaseRecord(1, info);
  ASSERT_TRUE(BeginUpdate());
  Put<std::uint32_t>(1, info, kPreferenceWordsOffset, companyWord | (1u << 8));
  EndUpdate();
  ResetAnswers();
  EXPECT_EQ(VerifyCompanyFile(), 1);
  // Taken with the bit set but the expenses still sound. Comparing later reports with this
  // baseline shows that an empty link adds no problem of its own.
  const std::string companyProblems = setuptest::AllReported();
  EXPECT_FALSE(IsRepairRequested(kExpenseLinksRepair));
  // The first patch is the same one that gave 3 in the table above; with the bit set it must leave
  // the report unchanged and request the repair.
  const struct {
    const char* what;
    FieldPatches patches;
  } needingLinks[] = {
      {"expenses without a liability account", {{{20, 4, 0}}}},
      {"expenses without an expense account", {{{24, 4, 0}}}},
      {"expenses without a basis", {{{100, 4, 0}}}},
      {"expenses without a limit", {{{104, 4, 0}}}},
  };
  for (const auto& c : needingLinks) {
    // A copy, because c is const and the patches are handed over through a non-const pointer.
    FieldPatches patches = c.patches;
    const std::vector<std::uint8_t> before =
        ChangeRecordInPlace(kCategory, expenses_, setuptest::ApplyFieldPatches, &patches);
    ResetAnswers();
    EXPECT_EQ(VerifyCompanyFile(), 1) << c.what;
    EXPECT_EQ(setuptest::AllReported(), companyProblems) << c.what;
    EXPECT_TRUE(IsRepairRequested(kExpenseLinksRepair)) << c.what;
    // Without this the next case would run with two empty links, and the repair could be requested
    // because of the earlier one.
    RestoreRecordInPlace(kCategory, expenses_, before);
  }
  ASSERT_TRUE(BeginUpdate());
  // The checks below expect the company without the bit, when its own missing set-up is not
  // reported.
  Put<std::uint32_t>(1, info, kPreferenceWordsOffset, companyWord);
  EndUpdate();

  // No patches are needed: a second record of kind 43 beside companyTax_ is the damage.
  ExpectDamagedNewRecord("a second company tax", kTax, 43, 80, {}, 81);
  // The account at 20 is filled so that the missing-account problem, 3, does not arise. What
  // remains wrong is that no tax names this category, whereas taxes_ is named by the state tax.
  ExpectDamagedNewRecord("taxes on a table no tax names", kCategory, 40, 140, {{{64, 2, 1}, {20, 4, checking}}}, 91);
  ExpectDamagedNewRecord("unlinked reference to a missing card", kLink, 228, 28,
                         {{{16, 4, kMissing}, {24, 2, kRecordTypeCard}}}, 20);
}

// The default wage category counts the slots of the accruals' wage lists
// that name it: a list belongs to its accrual and may name the wage twice.
TEST_F(PayrollFileChecks, TheDefaultWagesCountTheirReferences) {
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* info = UseRecord(1, GetCompanyInfoRecord());
  // Makes wages_ the company's default wage, whose count at offset 84 is then checked.
  PutField<std::int32_t>(info, kCompanyPayrollIdNOffset, wages_);
  ReleaseRecord(1, GetCompanyInfoRecord());
  const std::int32_t other = New(kCategory, 38, 140);
  // The list's slots are four bytes wide and start at 28, so 108 bytes leave room for twenty, the
  // last at 104. The test fills the first, second and last, which shows that the search passes
  // over empty slots and reaches the end.
  const std::int32_t reference = New(kLink, 224, 108);
  Put<std::int32_t>(kLink, reference, 16, accruals_);
  Put<std::int16_t>(kLink, reference, 24, kCategory);
  // Another wage category in the first slot, which must not add to the count of the default wages.
  Put<std::int32_t>(kLink, reference, 28, other);
  Put<std::int32_t>(kLink, reference, 32, wages_);
  Put<std::int32_t>(kLink, reference, 104, wages_);
  // Names the wages as its owner at 16 and ends at 28, before the first slot. Ownership is not a
  // reference, so it adds nothing to the count.
  const std::int32_t ownedByTheWage = New(kLink, 224, 28);
  Put<std::int32_t>(kLink, ownedByTheWage, 16, wages_);
  Put<std::int16_t>(kLink, ownedByTheWage, 24, kCategory);
  // Two, from the slots at 32 and 104 of the same list.
  Put<std::int16_t>(kCategory, wages_, 84, 2);
  EndUpdate();
  EXPECT_EQ(VerifyCompanyFile(), 1);
  EXPECT_EQ(setuptest::AllReported(), "");
  // One is what counting each list once would give, and three is what counting the wage's own list
  // as well would give; both must be reported.
  ExpectDamage("default wages counting one", kCategory, wages_, {{{84, 2, 1}}}, 172);
  ExpectDamage("default wages counting three", kCategory, wages_, {{{84, 2, 3}}}, 172);
  ExpectDamage("default wages counting below zero", kCategory, wages_, {{{84, 2, -1}}}, 172);
}

}  // namespace
