// The verification check of the company records: the company information
// record and the records kept beside it, each made wrong on purpose, give
// their problems.
#include <gtest/gtest.h>

#include "data/company_record.h"
#include "data/list_entries.h"
#include "data/text_records.h"
#include "forms/default_layout_names.h"
#include "ledger/account_tree.h"
#include "objects/multi_currency.h"
#include "objects/payroll_categories.h"
#include "setup/small_company.h"
#include "setup/verify_fixture.h"

namespace {

using setuptest::FieldPatches;
using setuptest::VerifyTest;

using CompanyRecordChecks = VerifyTest;

// The checks of the company information record run on the small company,
// whose chart takes the exchange account multiple currencies add as the
// ledger places it.
class CompanyInformationChecks : public VerifyTest {
 protected:
  // The base set-up runs first, and the account bookkeeping goes in before the small company is
  // made, so the accounts created there are placed with it installed. Installed later, it would
  // miss them.
  void SetUp() override {
    VerifyTest::SetUp();
    InstallNewAccountBookkeeping();
    // A first line of 0 means no company was made. The fatal check stops here, because every test
    // of this class damages that company.
    ASSERT_NE(setuptest::MakeSmallCompany().firstLine, 0);
  }
  // Undoes the set-up from the outside in: the bookkeeping hook and the remembered local currency
  // are dropped before the base class tears down, so neither carries over into the next test.
  void TearDown() override {
    SetNewAccountBookkeeping(nullptr);
    ForgetLocalCurrency();
    VerifyTest::TearDown();
  }
};

// An id the tests count on no record having. It is a double because the patches carry their values
// as doubles, which hold any 32-bit id or flag word exactly.
constexpr double kMissing = 9999;

// Asks for the new record at its full size once and lets go of it again, so later writes by offset
// fall inside it. Callers must have an update open, as the one around MakeStandIns is.
std::int32_t NewSizedRecord(std::int16_t type, std::int16_t kind, std::int32_t size) {
  std::int32_t id = 0;
  NewRecord(type, kind, &id);
  UseRecordAtLeast(type, id, size);
  ReleaseRecord(type, id);
  return id;
}

// Writes at a raw byte offset without checking the length, so the record must already reach offset
// + 4. The callers here write at 16 and 20 of records made with 66 bytes.
void PutLong(std::int16_t type, std::int32_t id, int offset, std::int32_t value) {
  std::uint8_t* r = UseRecord(type, id);
  PutField<std::int32_t>(r, offset, value);
  ReleaseRecord(type, id);
}

// Records the damaged company record names in place of its own: each of
// them verifies clean by itself.
struct StandIns {
  std::int32_t foreignText = 0;  // owned by the user record, not the company
  std::int32_t shortText = 0;    // the company's, with its first text only
  // The number in each name is the record's kind. A list field pointed at an entry of the wrong
  // kind gets past the test for a missing record and reaches the test of the kind.
  std::int32_t list29 = 0, list132 = 0, list209 = 0;
  std::int32_t linkedEntry = 0;  // of kind 29, linked on both sides
  std::int32_t stateTax = 0;
  std::int32_t wage = 0, tax = 0;
  std::int32_t header = 0;
};

// Call inside an update. A check that looks past "does the record exist" can be reached only with
// a real record that is wrong in one respect, and these are those records.
StandIns MakeStandIns(std::int32_t company) {
  StandIns s;
  // Differs from shortText in its owner: the user record instead of the company. The text exists,
  // so the cases using it expect 53 (another owner) where a missing text gives 49.
  s.foreignText = SetType2Text(1, kRecordTypeSystem, CompanyFile.userId, 0, "Someone else's");
  s.shortText = SetType2Text(1, kRecordTypeSystem, company, 0, "Only the first");
  s.list29 = NewSizedRecord(kRecordTypeListEntry, 29, 66);
  s.list132 = NewSizedRecord(kRecordTypeListEntry, 132, 66);
  s.list209 = NewSizedRecord(kRecordTypeListEntry, 209, 66);
  s.linkedEntry = NewSizedRecord(kRecordTypeListEntry, 29, 66);
  // Both links are set so that one entry serves two cases: named as the last entry it has one
  // after it, named as the first it has one before it. Both expect 95.
  PutLong(kRecordTypeListEntry, s.linkedEntry, 16, s.list29);
  PutLong(kRecordTypeListEntry, s.linkedEntry, 20, s.list29);
  s.stateTax = NewSizedRecord(23, 34, 80);
  s.wage = NewSizedRecord(kRecordTypePayrollCategory, 38, 140);
  s.tax = NewSizedRecord(kRecordTypePayrollCategory, 40, 140);
  // A real account that is a header, so the linked account case expects 14 instead of the 4 a
  // missing account gives.
  s.header = setuptest::AddAccount(0, 0, 3, true, 0, "Profit and Loss");
  return s;
}

TEST_F(CompanyRecordChecks, EachDamagedCompanyRecordGivesItsProblem) {
  const double company = GetCompanyInfoRecord();
  struct Case {
    const char* what;
    std::int16_t kind;
    int size;
    FieldPatches patches;
    std::int32_t code;
  };
  // A patch is offset, width in bytes, value. In these records 16 holds the owner, 20 the item and
  // 22 the marker, which is why 24 bytes are enough. Rows set the other fields as the kind wants
  // them, so that one thing is wrong: the missing owner of kind 3 still gets its marker and gives
  // 82, while the right owner without the marker gives 87.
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

TEST_F(CompanyInformationChecks, EachDamageGivesItsProblem) {
  const std::int32_t company = GetCompanyInfoRecord();
  ASSERT_TRUE(BeginUpdate());
  const StandIns s = MakeStandIns(company);
  EndUpdate();
  ResetAnswers();
  ASSERT_EQ(VerifyCompanyFile(), 1);
  ASSERT_EQ(setuptest::AllReported(), "") << "the company as creation leaves it, with the stand-ins";
  // Reads a flag word of the company record as it stands, so that a patch can change one bit and
  // keep the others.
  const auto word = [company](int offset) {
    std::uint8_t* r = UseRecord(kRecordTypeSystem, company);
    const auto value = GetField<std::uint32_t>(r, offset);
    ReleaseRecord(kRecordTypeSystem, company);
    return static_cast<double>(value);
  };
  const double roles = word(56);
  // Sets bit 8 of the word at 24, adding 256 if it was clear, and leaves the other bits alone. The
  // last two rows of the table use it.
  const double payrollRequired = static_cast<double>(static_cast<std::uint32_t>(word(24)) | (1u << 8));
  struct Case {
    const char* what;
    FieldPatches patches;
    std::int32_t code;
  };
  // Linked account ids stand from 84 on, four bytes for each role: role 9 is at 84 + 36 = 120, and
  // the 88 of the retained earnings row is role 1. Bit n of the word at 56 marks role n, so
  // clearing bit 0 unmarks current earnings. The two payroll rows share one patch and look for
  // different codes, since that damage breaks both rules.
  const Case cases[] = {
      {"a missing company text", {{{60, 4, kMissing}}}, 49},
      {"missing notes", {{{468, 4, kMissing}}}, 49},
      {"notes of another owner", {{{468, 4, static_cast<double>(s.foreignText)}}}, 53},
      {"missing form texts", {{{268, 4, kMissing}}}, 49},
      {"form texts of another owner", {{{268, 4, static_cast<double>(s.foreignText)}}}, 53},
      {"a missing first text set", {{{428, 4, kMissing}}}, 138},
      {"a missing second text set", {{{432, 4, kMissing}}}, 139},
      {"a missing linked account", {{{84 + 4 * 9, 4, kMissing}}}, 4},
      {"a header as linked account", {{{84 + 4 * 9, 4, static_cast<double>(s.header)}}}, 14},
      {"current earnings unmarked", {{{56, 4, static_cast<double>(static_cast<std::uint32_t>(roles) & ~1u)}}}, 46},
      {"role 12 unmarked", {{{56, 4, static_cast<double>(static_cast<std::uint32_t>(roles) & ~(1u << 12))}}}, 46},
      {"retained earnings marked without an account", {{{88, 4, 0}}}, 47},
      {"no default sales tax code", {{{244, 4, 0}}}, 60},
      {"a missing default purchases tax code", {{{248, 4, kMissing}}}, 60},
      {"no default sales terms", {{{252, 4, 0}}}, 58},
      {"missing default purchases terms", {{{256, 4, kMissing}}}, 58},
      {"a missing last entry of list 1", {{{260, 4, kMissing}}}, 89},
      {"a first entry of list 1 of another kind", {{{264, 4, static_cast<double>(s.list132)}}}, 21},
      {"a last entry of list 1 followed by another", {{{260, 4, static_cast<double>(s.linkedEntry)}}}, 95},
      {"a first entry of list 1 after another", {{{264, 4, static_cast<double>(s.linkedEntry)}}}, 95},
      {"a missing first entry of list 2", {{{612, 4, kMissing}}}, 194},
      {"a last entry of list 2 of another kind", {{{608, 4, static_cast<double>(s.list209)}}}, 21},
      {"a missing last entry of list 3", {{{710, 4, kMissing}}}, 196},
      {"a first entry of list 3 of another kind", {{{714, 4, static_cast<double>(s.list29)}}}, 21},
      {"a missing payroll tax", {{{272, 4, kMissing}}}, 80},
      {"a missing company payroll record", {{{276, 4, kMissing}}}, 81},
      {"a company payroll record of another kind", {{{276, 4, static_cast<double>(s.stateTax)}}}, 90},
      {"a missing deduction", {{{288, 4, kMissing}}}, 8},
      {"a deduction that is a wage", {{{292, 4, static_cast<double>(s.wage)}}}, 17},
      {"a wage that is a tax", {{{300, 4, static_cast<double>(s.tax)}}}, 17},
      {"a missing wage", {{{304, 4, kMissing}}}, 8},
      {"payroll on without its deductions", {{{24, 4, payrollRequired}}}, 8},
      {"payroll on without its wages", {{{24, 4, payrollRequired}}}, 97},
  };
  // All cases name the same company record, so the damage of one must be gone before the next
  // begins.
  for (const Case& c : cases) ExpectDamage(c.what, kRecordTypeSystem, company, c.patches, c.code);
  // This text record exists and belongs to the company, so it fails neither as missing nor as
  // another owner's; what it lacks is the texts after the first.
  ExpectDamage("a text set with an empty text", kRecordTypeSystem, company,
               {{{428, 4, static_cast<double>(s.shortText)}}}, 0, 3);
}

// The layout names a user's choices of forms leave verify clean; deleting
// the text record of one of them, as a damaged file would, is reported.
TEST_F(CompanyInformationChecks, TheLayoutNamesVerifyUntilANamedTextIsDeleted) {
  constexpr std::int32_t kInvoice = 2;
  constexpr std::int32_t kStatement = 15;
  ASSERT_TRUE(BeginUpdate());
  SetDefaultLayoutName(kInvoice, "Our Invoice");
  SetDefaultLayoutName(kStatement, "Our Statement");
  EndUpdate();
  ResetAnswers();
  ASSERT_EQ(VerifyCompanyFile(), 1);
  ASSERT_EQ(setuptest::AllReported(), "") << "the names as the forms leave them";
  const std::int32_t names = FindUserKindRecord(kKindLayoutNames, GetUserSettingsRecord(), 0);
  std::uint8_t* r = UseRecord(kRecordTypeSystem, names);
  ASSERT_NE(r, nullptr);
  // The record holds one four-byte text id for each layout, indexed by the layout number: the
  // statement's, number 15, lies 60 bytes into the body.
  const auto statementText = GetField<std::int32_t>(r, kSystemBodyOffset + 4 * kStatement);
  ReleaseRecord(kRecordTypeSystem, names);
  ASSERT_NE(statementText, 0);
  ASSERT_TRUE(BeginUpdate());
  // Only the text goes; the layout names record still holds its id, which now leads nowhere.
  DeleteRecord(kRecordTypeText2, statementText);
  EndUpdate();
  ResetAnswers();
  ASSERT_EQ(VerifyCompanyFile(), 1);
  // The whole report is compared, so 106 must appear exactly once and the invoice's name must
  // still pass.
  EXPECT_EQ(setuptest::AllReported(), setuptest::ProblemText(106) + " | ");
}

// With multiple currencies on, the local currency holds the company's roles
// in its slots: each slot in use exactly when the role is marked, with the
// role's account.
TEST_F(CompanyInformationChecks, TheLocalCurrencysSlotsFollowTheCompanysRoles) {
  LoadLocalCurrencyId();
  ASSERT_TRUE(SetMultiCurrencyEnabled(true));
  const std::int32_t local = GetLocalCurrencyId();
  ASSERT_NE(local, 0);
  ResetAnswers();
  ASSERT_EQ(VerifyCompanyFile(), 1);
  ASSERT_EQ(setuptest::AllReported(), "") << "multiple currencies just turned on";
  // The account of role 0, a valid account that is nevertheless the wrong one for slot 1 in the
  // last case.
  const double earnings = GetLinkedAccount(0, 0);
  ExpectDamage("a missing local currency", kRecordTypeSystem, GetCompanyInfoRecord(), {{{436, 4, kMissing}}}, 116);
  std::uint8_t* r = UseRecord(kRecordTypeCurrency, local);
  const auto slotBits = GetField<std::uint32_t>(r, 96);
  ReleaseRecord(kRecordTypeCurrency, local);
  // The next case turns bit 2 on, which is damage only while role 2 is unmarked.
  ASSERT_EQ(slotBits & (1u << 2), 0u);
  ExpectDamage("an unmarked role's slot in use", kRecordTypeCurrency, local,
               {{{96, 4, static_cast<double>(slotBits | (1u << 2))}}}, 46);
  // Slot accounts start at 24, four bytes each, so slot 1 is at 28. Its in-use bit is left as it
  // was; only the account disagrees with the role.
  ExpectDamage("a slot holding another account than its role", kRecordTypeCurrency, local,
               {{{24 + 4 * 1, 4, earnings}}}, 126);
}

}  // namespace
