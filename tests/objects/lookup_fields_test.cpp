// Lookup fields on the test window over a company file, typed into as a
// person would: a unique prefix or an exact name finds its record, a text
// that names none or several opens the lookup list and keeps the edit open,
// an unchanged text keeps the current record, and an empty field is no
// record on a click but opens the list on Tab. Date and text fields of the
// same window take their typed values or refuse them.
#include "objects/lookup_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/failure.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "core/company_links.h"
#include "core/intl_settings.h"
#include "objects/date_text_fields.h"
#include "objects/display_names.h"
#include "objects/lookup_field_resolver.h"
#include "objects/payroll_categories.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_list_build.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/tax_code_records.h"
#include "windows/event_queues.h"
#include "windows/field_editing.h"
#include "windows/field_key_filters.h"
#include "win/controls.h"
#include "windows/field_entry_support.h"
#include "windows/window_test_support.h"

namespace {

using namespace window_test;

constexpr std::int32_t kLookupKind = 30;
constexpr std::int16_t kAccountList = 212;
constexpr std::int16_t kCardList = 184;
constexpr std::int16_t kPaymentMethodList = 202;
constexpr std::int16_t kPaymentMethodKind = 146;  // the list entries of list 202
constexpr int kListEntryKindOffset = 12;
constexpr int kCardKind = 12;
constexpr int kCardIndexName = 68;
constexpr int kCardListFlag = 244;

std::function<void(std::int32_t)> handler;
void FieldProcedure(std::int32_t mode) { handler(mode); }

std::vector<std::int32_t>& Members(std::int16_t list) {
  static std::vector<std::int32_t> members[3];
  return members[list == kAccountList ? 0 : list == kCardList ? 1 : 2];
}
void BuildMembers(std::int16_t list) {
  for (std::int32_t id : Members(list)) AppendToRecordList(list, id);
}

class LookupFieldsTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    window_test::OpenFieldTestWindow(kLookupKind, FieldProcedure);
    for (std::int16_t list : {kAccountList, kCardList, kPaymentMethodList}) {
      Members(list).clear();
      SetRecordListCase(list, BuildMembers);
    }
  }
  void TearDown() override {
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearKindProcRegistrations();
    ClearFieldLinkIndex();
    SetModalAlertRunner(nullptr);
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    for (std::int16_t list : {kAccountList, kCardList, kPaymentMethodList}) SetRecordListCase(list, nullptr);
    FreeAllRecordLists();
    CommitCause = 0;
    ProgramFailureFlag = 0;
    objectstest::ObjectsTest::TearDown();
  }

  template <typename Fill>
  std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size, std::int16_t list, Fill fill) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(type, id, size);
    fill(r);
    ReleaseRecord(type, id);
    EndUpdate();
    if (list != 0) Members(list).push_back(id);
    return id;
  }
  std::int32_t Account(const char* name, std::int32_t number, std::int16_t classification) {
    return Make(kRecordTypeAccount, kKindAccount, account::kSize, kAccountList, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, account::kNumber, number);
      PutField<std::int16_t>(r, account::kClassification, classification);
      PutField<std::int16_t>(r, account::kDetail, 1);
      PutFieldText(r, account::kName, name, account::kNameLength);
    });
  }

  using Outcome = FieldEntryOutcome;
  static Outcome Enter(const char* typed, std::int32_t cause) { return EnterInFirstWindow(typed, cause); }
  static std::string EditText() { return FirstWindowEditText(); }
};

struct Case {
  const char* typed;
  std::int32_t cause;
  std::int32_t expected;  // the out id, or -1 when the list opens instead
};

TEST_F(LookupFieldsTest, AccountsTypedByNameOrNumber) {
  const std::int32_t cash = Account("Cash", 1000, 0);
  const std::int32_t drawer = Account("Cash Drawer", 1010, 0);
  const std::int32_t bank = Account("Bank", 1100, 0);
  const std::int32_t rent = Account("Rent", 6200, 5);
  const std::int32_t equity = Account("Owner's Equity", 3000, 2);
  (void)drawer;
  std::int32_t current = bank;
  std::int32_t out = -7;
  std::int32_t classification = -1;
  handler = [&](std::int32_t mode) {
    AccountField_HandleEx(mode, current, classification, &out, "", kAccountList, 6, false);
  };

  SetPreferenceValue(kPrefAccountsByName, 1);
  const Case byName[] = {
      {"ren", 12, rent},           // a unique prefix, in any case
      {"Cash Drawer", 12, drawer},  // exact
      {"Cash", 12, -1},             // two accounts start with it
      {"Zed", 12, -1},              // none
      {nullptr, 12, bank},          // unchanged: the current account stays
      {"", 0, 0},                   // empty, left by a click: no account
      {"", 12, -1},                 // empty, left by Tab: the list opens
  };
  for (const Case& c : byName) {
    out = -7;
    Outcome o = Enter(c.typed, c.cause);
    const std::string what = c.typed != nullptr ? c.typed : "(unchanged)";
    EXPECT_EQ(o.listOpened, c.expected == -1) << what;
    EXPECT_EQ(o.committed, c.expected != -1) << what;
    if (c.expected != -1) {
      EXPECT_EQ(out, c.expected) << what;
      EXPECT_EQ(AppWindows[0].lookupListKind, -1) << what;
    }
  }

  SetPreferenceValue(kPrefAccountsByName, 0);
  current = cash;
  ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
  EXPECT_EQ(EditText(), Account_GetDisplayName(cash).c_str());
  EXPECT_EQ(AppWindows[0].lookupListKind, 6);
  CommitFieldEdit(kCommitField);
  const Case byNumber[] = {
      {"66200", 12, rent},  // normalised to the number text
      {"11", 12, -1},       // 1-1... names three accounts
      {"11100", 12, bank},
      {"19999", 12, -1},
  };
  for (const Case& c : byNumber) {
    out = -7;
    Outcome o = Enter(c.typed, c.cause);
    EXPECT_EQ(o.committed, c.expected != -1) << c.typed;
    if (c.expected != -1) {
      EXPECT_EQ(out, c.expected) << c.typed;
    }
  }
  // An empty field of a classification searches for its prefix on Tab.
  classification = 2;
  out = -7;
  EXPECT_TRUE(Enter("", 12).committed);
  EXPECT_EQ(out, equity);
}

TEST_F(LookupFieldsTest, AnAccountOfAnotherClassificationIsTakenWithAWarning) {
  const std::int32_t rent = Account("Rent", 6200, 5);
  const std::int32_t bank = Account("Bank", 1100, 0);
  std::int32_t out = 0;
  SetPreferenceValue(kPrefAccountsByName, 1);
  handler = [&](std::int32_t mode) { AccountField_HandleEx(mode, bank, 0, &out, "Deposit to", kAccountList, 6, false); };
  datatest::alertsShown.clear();
  EXPECT_TRUE(Enter("Rent", 12).committed);
  EXPECT_EQ(out, rent);
  ASSERT_EQ(datatest::alertsShown.size(), 1u);
  EXPECT_STREQ(GetParamText(0).c_str(), "The account chosen for Deposit to is not an asset account. It is used all the same.");
}

// A field that owns a resolver: by number an unchanged text keeps the
// account, a number of another classification is taken with a warning
// naming the account (4 and 5 stand for each other), and a text naming
// several takes the record the lookup list handed over when it is the same.
TEST_F(LookupFieldsTest, TheAccountResolverWarnsOfAnotherClassificationAndKeepsTheAccount) {
  const std::int32_t bank = Account("Bank", 1100, 0);
  const std::int32_t rent = Account("Rent", 6200, 5);
  const std::int32_t freight = Account("Freight", 5100, 4);
  const std::int32_t cash = Account("Cash", 1000, 0);
  const std::int32_t otherCash = Account("Cash", 1010, 0);
  std::int32_t current = bank;
  std::int32_t out = -7;
  std::int16_t wanted = 0;
  handler = [&](std::int32_t mode) {
    AccountFieldResolver resolver(6, kAccountList, 0, wanted, "");
    if (mode != 0) {
      resolver.BeginEdit(Account_GetDisplayName(current));
    } else {
      out = resolver.EndEdit(Account_GetDisplayName(current), current);
    }
  };
  SetPreferenceValue(kPrefAccountsByName, 0);
  struct Row {
    const char* typed;
    std::int16_t wanted;
    std::int32_t expected;  // -1: the list opens
    const char* warning;
  };
  const Row rows[] = {
      {nullptr, 0, bank, nullptr},  // unchanged
      {"11100", 0, bank, nullptr},
      {"66200", 0, rent, "The account chosen for Rent is not an asset account. It is used all the same."},
      {"66200", 4, rent, nullptr},  // cost of sales and expenses stand for each other
      {"55100", 5, freight, nullptr},
      {"55100", -1, freight, nullptr},
      {"19999", 0, -1, nullptr},
      {"", 0, 0, nullptr},
  };
  for (const Row& row : rows) {
    const std::string what = row.typed != nullptr ? row.typed : "(unchanged)";
    wanted = row.wanted;
    out = -7;
    datatest::alertsShown.clear();
    const Outcome o = Enter(row.typed, 12);
    EXPECT_EQ(o.listOpened, row.expected == -1) << what;
    EXPECT_EQ(out, row.expected == -1 ? current : row.expected) << what;
    ASSERT_EQ(datatest::alertsShown.size(), row.warning != nullptr ? 1u : 0u) << what;
    if (row.warning != nullptr) {
      EXPECT_STREQ(GetParamText(0).c_str(), row.warning) << what;
    }
  }

  SetPreferenceValue(kPrefAccountsByName, 1);
  wanted = -1;
  EXPECT_TRUE(Enter("Cash", 12).listOpened) << "two accounts of that name";
  SetHandedLookupRecord(otherCash);
  EXPECT_TRUE(Enter("Cash", 12).committed) << "the handed one is the same record by its name";
  EXPECT_EQ(out, otherCash);
  SetHandedLookupRecord(rent);
  EXPECT_TRUE(Enter("Cash", 12).listOpened) << "a handed record of another name is not taken";
  EXPECT_EQ(TakeHandedLookupRecord(), 0) << "the resolution forgets the handed record";
  (void)cash;
}

// A card resolver compares the text as typed.
TEST_F(LookupFieldsTest, TheCardResolverComparesAsTyped) {
  const std::int32_t acme = Make(kRecordTypeCard, kKindCustomerCard, card::kSize, kCardList, [](std::uint8_t* r) {
    PutFieldText(r, card_text::kName, "Acme Stores", 31);
    PutFieldText(r, kCardIndexName, "Acme Stores", 54);
    PutField<std::int16_t>(r, kCardKind, kKindCustomerCard);
    PutField<std::int16_t>(r, kCardListFlag, 1);
  });
  std::int32_t out = -7;
  handler = [&](std::int32_t mode) {
    CardFieldResolver resolver(50, kCardList, 0);
    if (mode != 0) {
      resolver.BeginEdit("");
    } else {
      out = resolver.EndEdit("", 0);
    }
  };
  EXPECT_TRUE(Enter("acme", 12).listOpened);
  EXPECT_TRUE(Enter("Acme", 12).committed);
  EXPECT_EQ(out, acme);
}

TEST_F(LookupFieldsTest, CardsTaxCodesAndListEntries) {
  auto card = [&](const char* name) {
    return Make(kRecordTypeCard, kKindCustomerCard, card::kSize, kCardList,
                [&](std::uint8_t* r) {
                  // The display name, and the name the card indexes hold;
                  // the flag that puts the card in list 184.
                  PutFieldText(r, card_text::kName, name, 31);
                  PutFieldText(r, kCardIndexName, name, 54);
                  PutField<std::int16_t>(r, kCardKind, kKindCustomerCard);
                  PutField<std::int16_t>(r, kCardListFlag, 1);
                });
  };
  const std::int32_t acme = card("Acme Stores");
  const std::int32_t apex = card("Apex Ltd");
  auto taxCode = [&](const char* name) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = objectstest::MakeTaxCode(name);
    EndUpdate();
    return id;
  };
  const std::int32_t gst = taxCode("GST");
  taxCode("FRE");
  taxCode("FRX");
  SetRecordListCase(47, [](std::int16_t list) {
    for (std::int32_t id = 1; id < 100; ++id) {
      if (UseRecord(kRecordTypeTaxCode, id) != nullptr) {
        ReleaseRecord(kRecordTypeTaxCode, id);
        AppendToRecordList(list, id);
      }
    }
  });
  auto entry = [&](const char* name) {
    return Make(20, kPaymentMethodKind, 70, kPaymentMethodList, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, kListEntryKindOffset, kPaymentMethodKind);
      PutFieldText(r, list_entry::kName, name, 30);
    });
  };
  const std::int32_t visa = entry("Visa");
  entry("visa debit");

  std::int32_t out = -7;
  handler = [&](std::int32_t mode) { CardField_Handle(mode, apex, kCardList, &out); };
  EXPECT_TRUE(Enter("ac", 12).committed);
  EXPECT_EQ(out, acme);
  EXPECT_TRUE(Enter("APEX LTD", 12).committed);  // the shown name, in another case: kept
  EXPECT_EQ(out, apex);
  EXPECT_TRUE(Enter("A", 12).listOpened);

  std::int32_t code = 0;
  handler = [&](std::int32_t mode) { TaxCodeField_Handle(mode, &code); };
  EXPECT_TRUE(Enter("gst", 12).committed);  // lower case is found
  EXPECT_EQ(code, gst);
  EXPECT_TRUE(Enter("FR", 12).listOpened);
  EXPECT_EQ(code, gst);
  EXPECT_TRUE(Enter("", 12).committed);  // left empty by Tab: no tax code
  EXPECT_EQ(code, 0);

  handler = [&](std::int32_t mode) { TaxCodeField_HandleList47(mode, gst, &out); };
  EXPECT_TRUE(Enter("gst", 0).committed);
  EXPECT_EQ(out, gst);
  EXPECT_TRUE(Enter("", 12).listOpened);  // unlike the other tax-code fields
  EXPECT_TRUE(Enter("", 0).committed);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(AppWindows[0].lookupListKind, 77);  // kept by an empty click

  handler = [&](std::int32_t mode) { ListEntryField_Handle(mode, 0, &out); };
  EXPECT_TRUE(Enter("Visa", 12).listOpened);  // "visa debit" starts with it too
  EXPECT_TRUE(Enter("Visa ", 12).listOpened);  // trimmed to the same text
  EXPECT_TRUE(Enter("visa d", 12).committed);
  EXPECT_NE(out, visa);
  ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
  EXPECT_EQ(AppWindows[0].lookupListKind, 88);
  CommitFieldEdit(kCommitField);
  SetRecordListCase(47, nullptr);
}

TEST_F(LookupFieldsTest, SaleNumbersTypedAsDigitsArePaddedToEight) {
  auto sale = [&](const char* number) {
    return Make(kRecordTypeDocument, 22, 200, 0, [&](std::uint8_t* r) {
      PutField<std::int16_t>(r, 12, 22);
      PutFieldText(r, 140, number, 10);
    });
  };
  const std::int32_t small = sale("00000042");
  const std::int32_t other = sale("00000420");
  std::int32_t out = -7;
  handler = [&](std::int32_t mode) { DocumentField_Handle(mode, other, 26, &out); };
  ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
  EXPECT_EQ(EditText(), "00000420");
  EXPECT_EQ(AppWindows[0].lookupListKind, 8);
  CommitFieldEdit(kCommitField);
  struct Row {
    const char* typed;
    std::int32_t expected;  // -1: the lookup list opens
  };
  for (const Row& row : {Row{"42", small}, Row{"0042", small}, Row{"420", other}, Row{"4", -1}, Row{"9", -1}}) {
    out = -7;
    const Outcome o = Enter(row.typed, 12);
    EXPECT_EQ(o.listOpened, row.expected == -1) << row.typed;
    if (row.expected != -1) {
      EXPECT_EQ(out, row.expected) << row.typed;
    }
  }
}

TEST(AccountListsForCurrency, BecomeTheirCurrencyVariantsWithMultipleCurrencies) {
  struct Case {
    bool multiCurrency;
    std::int16_t list;
    std::int32_t kind;
    std::int16_t newList;
    std::int32_t newKind;
  };
  const Case cases[] = {{false, 213, 14, 213, 14}, {true, 213, 14, 215, 47}, {true, 212, 6, 214, 46},
                        {true, 212, 12, 214, 57}, {true, 217, 78, 214, 78}};
  for (const Case& c : cases) {
    MultiCurrencyEnabledHook = c.multiCurrency ? +[]() -> std::int32_t { return 1; } : nullptr;
    std::int16_t list = c.list;
    std::int32_t kind = c.kind;
    AdjustAccountListForCurrency(&list, &kind);
    EXPECT_EQ(list, c.newList) << c.list;
    EXPECT_EQ(kind, c.newKind) << c.list;
  }
  MultiCurrencyEnabledHook = nullptr;
}

TEST_F(LookupFieldsTest, DateFieldsTakeTheParsedDateAfterTheirChecks) {
  const DayNumber may = DayNumberOf(2025, 5, 2);
  const DayNumber lastYear = DayNumberOf(2024, 11, 30);
  DayNumber date = may;
  std::int32_t yearEnd = 0;
  handler = [&](std::int32_t mode) { WarnedDateField_Handle(mode, &date, &yearEnd); };
  EXPECT_TRUE(Enter(nullptr, 12).committed);  // the text unchanged: the date stays
  EXPECT_EQ(date, may);
  EXPECT_TRUE(Enter(FormatDate(DayNumberOf(2025, 6, 9), 0), 12).committed);
  EXPECT_EQ(date, DayNumberOf(2025, 6, 9));
  EXPECT_TRUE(Enter("", 12).committed);  // this field may be empty
  EXPECT_EQ(date, 0u);

  // A date before the fiscal year is refused, unless it is the stored one.
  datatest::alertsShown.clear();
  date = lastYear;
  yearEnd = 0;
  handler = [&](std::int32_t mode) { DateField_HandleValidated(mode, &date, &yearEnd, 0); };
  EXPECT_TRUE(Enter(nullptr, 12).committed);
  EXPECT_TRUE(datatest::alertsShown.empty());
  EXPECT_EQ(date, lastYear);
  EXPECT_FALSE(Enter(FormatDate(DayNumberOf(2024, 12, 1), 0), 12).committed);
  EXPECT_EQ(datatest::alertsShown.size(), 1u);
  EXPECT_EQ(date, lastYear);
  EXPECT_TRUE(Enter(FormatDate(may, 0), 12).committed);
  EXPECT_EQ(date, may);
  EXPECT_EQ(yearEnd, 0);

  yearEnd = 1;
  handler = [&](std::int32_t mode) { DateField_HandleChecked(mode, &date, &yearEnd, 0); };
  EXPECT_TRUE(Enter(FormatDate(DayNumberOf(2025, 7, 1), 0), 12).committed);
  EXPECT_EQ(yearEnd, 0);  // always stored as 0
  EXPECT_STREQ(FormatDateKey(DayNumberOf(2004, 3, 5)).c_str(), "2004/03/05");
}

TEST_F(LookupFieldsTest, PayrollCategoriesByNameAndDatesFromTheirList) {
  static std::vector<std::int32_t> categories;
  static std::vector<std::int32_t> lines;
  categories.clear();
  lines.clear();
  auto category = [&](const char* name) {
    const std::int32_t id = Make(kRecordTypePayrollCategory, payroll_category::kWages, 64, 0,
                                 [&](std::uint8_t* r) { PutFieldText(r, payroll_category::kName, name, 32); });
    categories.push_back(id);
    return id;
  };
  const std::int32_t base = category("Base Hourly");
  const std::int32_t overtime = category("Overtime (1.5x)");
  category("Overtime (2x)");
  SetRecordListCase(53, [](std::int16_t list) {
    for (std::int32_t id : categories) AppendToRecordList(list, id);
  });
  std::int32_t out = -7;
  handler = [&](std::int32_t mode) { PayrollCategoryField_Handle(mode, base, 53, &out); };
  ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
  EXPECT_EQ(EditText(), "Base Hourly");
  EXPECT_EQ(AppWindows[0].lookupListKind, 89);
  CommitFieldEdit(kCommitField);
  EXPECT_TRUE(Enter("overtime (1", 12).committed);
  EXPECT_EQ(out, overtime);
  EXPECT_TRUE(Enter("Overtime", 12).listOpened);
  EXPECT_TRUE(Enter("BASE HOURLY", 12).committed);  // the shown name in another case: kept
  EXPECT_EQ(out, base);

  auto line = [&](DayNumber date) {
    lines.push_back(Make(kRecordTypeJournal, kKindJournalLine, journal::kSize, 0,
                         [&](std::uint8_t* r) { PutField<DayNumber>(r, journal::kDate, date); }));
  };
  const DayNumber march = DayNumberOf(2025, 3, 5);
  line(march);
  line(DayNumberOf(2025, 4, 9));
  SetRecordListCase(280, [](std::int16_t list) {
    for (std::int32_t id : lines) AppendToRecordList(list, id);
  });
  DayNumber date = 0;
  handler = [&](std::int32_t mode) { ListDateField_Handle(mode, 0, &date); };
  EXPECT_TRUE(Enter(FormatDate(march, 0), 12).committed);
  EXPECT_EQ(date, march);
  EXPECT_EQ(AppWindows[0].lookupListKind, -1);
  EXPECT_TRUE(Enter(FormatDate(DayNumberOf(2025, 3, 6), 0), 12).listOpened);  // no entry of that date
  EXPECT_TRUE(Enter("", 0).committed);  // emptied by a click
  EXPECT_EQ(date, 0u);
  SetRecordListCase(53, nullptr);
  SetRecordListCase(280, nullptr);
}

TEST_F(LookupFieldsTest, UserEntriesByName) {
  std::uint8_t entries[3 * kUserEntrySize] = {};
  const char* names[] = {"Ada", "Adam", "Bob"};
  for (int i = 0; i < 3; ++i) std::strcpy(reinterpret_cast<char*>(entries + i * kUserEntrySize + kUserEntryName), names[i]);
  EXPECT_STREQ(User_GetEntryName(1).c_str(), "");  // none loaded
  LoadedUserEntries = entries;
  LoadedUserEntryCount = 3;
  SetRecordListCase(275, [](std::int16_t list) {
    for (std::int32_t n = 1; n <= 3; ++n) AppendToRecordList(list, n);
  });
  std::int32_t out = -7;
  handler = [&](std::int32_t mode) { UserEntryField_Handle(mode, 1, &out); };
  ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
  EXPECT_EQ(EditText(), "Ada");
  EXPECT_EQ(AppWindows[0].lookupListKind, 110);
  CommitFieldEdit(kCommitField);
  EXPECT_TRUE(Enter("bo", 12).committed);
  EXPECT_EQ(out, 3);
  EXPECT_TRUE(Enter("Ad", 12).listOpened);
  EXPECT_STREQ(User_GetEntryName(0).c_str(), "");
  EXPECT_STREQ(User_GetEntryName(4).c_str(), "");
  LoadedUserEntries = nullptr;
  LoadedUserEntryCount = 0;
  SetRecordListCase(275, nullptr);
}

TEST_F(LookupFieldsTest, TextFieldsTakeTheirTextOrRefuseBlanks) {
  sys::CString text("Old");
  handler = [&](std::int32_t mode) { RequiredTextField_Handle(mode, &text); };
  datatest::alertsShown.clear();
  EXPECT_FALSE(Enter("   ", 12).committed);
  EXPECT_EQ(datatest::alertsShown.size(), 1u);
  EXPECT_STREQ(text.c_str(), "Old");
  EXPECT_TRUE(Enter(" New ", 12).committed);
  EXPECT_STREQ(text.c_str(), "New");

  // The keys each field takes.
  struct Keys {
    std::function<void(std::int32_t)> field;
    const char* taken;
    const char* refused;
  };
  const Keys keys[] = {{[&](std::int32_t mode) { NumberTextField_Handle(mode, &text); }, "09-/&*. ", "aZ,"},
                       {[&](std::int32_t mode) { CodeTextField_Handle(mode, &text); }, "AZ09-/ #", "az,\t\r\n"}};
  for (const Keys& k : keys) {
    handler = k.field;
    ASSERT_EQ(CommitFieldEdit(kStartEdit), 1);
    for (const char* c = k.taken; *c != '\0'; ++c) EXPECT_TRUE(IsKeyAllowed(static_cast<std::uint8_t>(*c))) << *c;
    for (const char* c = k.refused; *c != '\0'; ++c) EXPECT_FALSE(IsKeyAllowed(static_cast<std::uint8_t>(*c))) << *c;
    CommitFieldEdit(kCommitField);
    EXPECT_TRUE(Enter(" 12-34 ", 12).committed);
    EXPECT_STREQ(text.c_str(), "12-34");
  }
  handler = [&](std::int32_t mode) { TextField_Handle(mode, &text, 1, 30); };
  EXPECT_TRUE(Enter(" as typed ", 12).committed);
  EXPECT_STREQ(text.c_str(), " as typed ");
}

}  // namespace
