// The information lists' entries: names per list, the erase checks with
// their refusals and questions, what an erase takes off the cards, the
// payment type change, the quick add, and list 74 on each tab.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/list_entries.h"
#include "data/record_navigation.h"
#include "ledger/chart_fixture.h"
#include "objects/record_list_build.h"
#include "objects/record_list_cases.h"
#include "objects/record_lists.h"
#include "objects/record_texts.h"
#include "objects/sale_purchase_records.h"
#include "trade/info_list_entries.h"

namespace {

// One text per alert, in the order raised: the first parameter text, not the alert's number.
std::vector<std::string> shown;
// The button Respond reports. In these tests 1 confirms a question and 2 cancels it; SetUp puts it
// back to 1 because the variable outlives each test.
std::int16_t answer = 1;
std::int16_t Respond(std::int16_t) {
  // The parameter text is copied while the alert is being raised, before a later alert can replace
  // it.
  shown.push_back(GetParamText(0).c_str());
  return answer;
}

class InfoListEntriesTest : public ledgertest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    InstallRecordListCases();
    SetAlertResponder(Respond);
    shown.clear();
    answer = 1;
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    // The chosen tab is shared state that List74 changes, so it is put back for the next test.
    SetInfoListsTab(0);
    ChartTest::TearDown();
  }
  // The pointer is dereferenced unchecked, so tab must be one that has a list.
  static const InfoListMember& Member(std::int32_t tab) { return *InfoListMemberOfTab(tab); }
  static std::int32_t Create(std::int32_t tab, const std::string& name, std::int16_t type = 0) {
    EXPECT_TRUE(BeginUpdate());
    const std::int32_t id = InfoListEntry_Create(Member(tab), name, type);
    EndUpdate();
    return id;
  }
  // Expected messages are read from the list's own string table, so the tests pin the item number
  // and not the wording. The same item number can be a different text on another tab.
  static std::string Item(std::int32_t tab, std::int16_t item) {
    return GetIndString(Member(tab).texts, item).c_str();
  }
  // Makes a bare customer card whose only set field is the reference at the given byte offset,
  // enough for the erase checks to find. Each UseRecordAtLeast is paired with a ReleaseRecord.
  static std::int32_t MakeCard(int offset, std::int32_t entry) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeCard, card::kCustomer, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, id, card::kRecordLength);
    PutField<std::int32_t>(r, offset, entry);
    ReleaseRecord(kRecordTypeCard, id);
    EndUpdate();
    return id;
  }
  static std::int32_t CardField(std::int32_t card, int offset) {
    const std::uint8_t* r = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    const auto value = GetField<std::int32_t>(r, offset);
    ReleaseRecord(kRecordTypeCard, card);
    return value;
  }
  // Returns no id: the cases with a sale expect the erase to be refused, so there is no changed
  // reference to read back.
  static void MakeSale(int offset, std::int32_t entry) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocument, kKindSale, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    PutField<std::int32_t>(r, offset, entry);
    ReleaseRecord(kRecordTypeDocument, id);
    EndUpdate();
  }
  // Runs the erase as the windows do: the check, then the erase.
  static bool Erase(std::int32_t tab, std::int32_t entry) {
    // Cleared before the check and again after it, so a refusal in one case doesn't carry over
    // into the next update.
    ProgramFailureFlag = 0;
    EXPECT_TRUE(BeginUpdate());
    // Check and erase share one update. The question to the user, if there is one, is raised
    // inside the check, so its result already includes the answer.
    const bool may = InfoListEntry_CanErase(Member(tab), entry);
    if (may) InfoListEntry_Erase(Member(tab), entry);
    EndUpdate();
    ProgramFailureFlag = 0;
    return may;
  }
  static bool Exists(std::int32_t entry) { return GetKey(kRecordTypeListEntry, entry) != 0; }
  // The tab is set first because the build takes the entries of the current tab. The reset drops
  // the rows of the previous call, which may have been for another tab.
  static std::vector<std::string> List74(std::int32_t tab) {
    SetInfoListsTab(tab);
    ResetRecordList(kInfoListRecordList);
    BuildRecordList(kInfoListRecordList);
    std::vector<std::string> names;
    for (std::int32_t k = 0; k < RecordListCount(kInfoListRecordList); ++k) {
      names.push_back(ListEntry_GetName(RecordListBlock(kInfoListRecordList)[k]).c_str());
    }
    return names;
  }
};

TEST_F(InfoListEntriesTest, NamesAreKeptPerListAndRefusedTwiceInOne) {
  const std::int32_t ground = Create(kInfoTabShipping, "Ground");
  ASSERT_NE(ground, 0);
  EXPECT_EQ(InfoListEntry_FindByName(Member(kInfoTabShipping), "ground"), ground) << "letter case aside";
  // The third argument names an entry to leave out of the search, so an entry doesn't count as a
  // duplicate of itself.
  EXPECT_EQ(InfoListEntry_FindByName(Member(kInfoTabShipping), "Ground", ground), 0) << "the entry itself";
  EXPECT_EQ(InfoListEntry_FindByName(Member(kInfoTabReferral), "Ground"), 0) << "another list";
  EXPECT_NE(Create(kInfoTabReferral, "Ground"), 0);

  const std::string comment(200, 'c');
  const std::int32_t long_comment = Create(kInfoTabComments, comment);
  EXPECT_EQ(ListEntry_GetName(long_comment).c_str(), comment) << "a comment is stored whole";
  // Unlike a comment, a payment method's name is cut: of 40 characters 31 remain.
  const std::int32_t long_method = Create(kInfoTabPayment, std::string(40, 'm'), 2);
  EXPECT_EQ(std::string(ListEntry_GetName(long_method).c_str()), std::string(31, 'm'));
  EXPECT_EQ(PaymentMethod_GetType(long_method), 2);

  // Entry 0, meaning none, gives tab 0, the same answer as a real comment, so a result of 0 alone
  // doesn't prove that the entry is a comment.
  const struct {
    std::int32_t entry;
    std::int32_t tab;
  } tabs[] = {{ground, 1}, {Create(kInfoTabReferral, "Radio"), 2}, {long_method, 3}, {long_comment, 0}, {0, 0}};
  for (const auto& t : tabs) EXPECT_EQ(InfoListEntry_TabOfEntry(t.entry), t.tab) << t.entry;
  EXPECT_EQ(InfoLists_EntryKindOfTab(2), 169);
  // Tabs run from 0 to 3; 4 is the first one past the end and has no entry window.
  EXPECT_EQ(InfoLists_EntryKindOfTab(4), 0);
}

TEST_F(InfoListEntriesTest, QuickAddRefusesAnExistingName) {
  const std::int32_t first = ShippingMethod_QuickAdd("Courier");
  ASSERT_NE(first, 0);
  // A refusal shows in three ways: the id is 0, the failure flag is 1 and exactly one alert is
  // raised. The flag stays set, so the test clears it before the next additions.
  EXPECT_EQ(ShippingMethod_QuickAdd("Courier"), 0);
  EXPECT_EQ(ProgramFailureFlag, 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], Item(kInfoTabShipping, 4));
  ProgramFailureFlag = 0;
  EXPECT_NE(Comment_QuickAdd("Courier"), 0) << "the same text in another list";
  EXPECT_NE(ReferralSource_QuickAdd("Courier"), 0);
}

// The erase checks of each list: who refers to the entry, whether that
// refuses or asks, and the user's answer.
TEST_F(InfoListEntriesTest, EraseChecksRefuseOrAskByWhoRefersToTheEntry) {
  struct Case {
    const char* name;
    std::int32_t tab;
    int cardOffset;  // 0: no card refers
    int saleOffset;  // 0: no sale refers
    std::int16_t answer;
    std::int16_t item;  // 0: nothing shown
    bool erased;
  };
  // A sale that refers to the entry refuses the erase outright; a card only leads to a question.
  // In the cancelled shipping case the answer is 2, so item 8 is shown, the entry stays and the
  // card still refers to it.
  const Case cases[] = {
      {"unused referral source", kInfoTabReferral, 0, 0, 1, 0, true},
      {"referral source on a sale", kInfoTabReferral, 0, sale::kReferralSource, 1, 5, false},
      {"shipping method on a sale", kInfoTabShipping, 0, sale::kShipVia, 1, 5, false},
      {"shipping method on a card, confirmed", kInfoTabShipping, card::kListEntry204, 0, 1, 8, true},
      {"shipping method on a card, cancelled", kInfoTabShipping, card::kListEntry204, 0, 2, 8, false},
      {"comment on a card, confirmed", kInfoTabComments, card::kListEntry208, 0, 1, 6, true},
      {"payment method on a card, confirmed", kInfoTabPayment, card::kPaymentMethod, 0, 1, 10, true},
  };
  for (const Case& c : cases) {
    // The case's description doubles as the entry's name. Refused entries stay in their list for
    // the rest of the loop, so descriptions must differ within a tab.
    const std::int32_t entry = Create(c.tab, c.name);
    const std::int32_t card = c.cardOffset != 0 ? MakeCard(c.cardOffset, entry) : 0;
    if (c.saleOffset != 0) MakeSale(c.saleOffset, entry);
    // Cleared after the records are made, so only alerts from the erase itself are counted.
    shown.clear();
    answer = c.answer;
    EXPECT_EQ(Erase(c.tab, entry), c.erased) << c.name;
    EXPECT_EQ(Exists(entry), !c.erased) << c.name;
    if (c.item == 0) {
      EXPECT_TRUE(shown.empty()) << c.name;
    } else {
      ASSERT_EQ(shown.size(), 1u) << c.name;
      EXPECT_EQ(shown[0], Item(c.tab, c.item)) << c.name;
    }
    // A confirmed erase must also set the card's reference to 0, or the card would point to an
    // entry that is gone.
    if (card != 0) EXPECT_EQ(CardField(card, c.cardOffset), c.erased ? 0 : entry) << c.name;
  }
}

TEST_F(InfoListEntriesTest, APaymentTypeChangeAsksWhenTheMethodIsInUse) {
  const std::int32_t idle = Create(kInfoTabPayment, "Money order", 0);
  const std::int32_t used = Create(kInfoTabPayment, "Visa", 2);
  MakeCard(card::kPaymentMethod, used);
  ASSERT_TRUE(BeginUpdate());
  EXPECT_TRUE(PaymentMethod_SetType(idle, 4));
  EndUpdate();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(PaymentMethod_GetType(idle), 4);
  // Types count from 0 but the texts from 1, so type 4 is shown with item 5.
  EXPECT_EQ(std::string(PaymentMethod_GetTypeText(idle).c_str()), GetIndString(kPaymentTypeTexts, 5).c_str());

  // With the question cancelled the setter returns false and type 2 stays, although 3 was asked
  // for. The method without a card above changes with no question at all.
  answer = 2;
  ASSERT_TRUE(BeginUpdate());
  EXPECT_FALSE(PaymentMethod_SetType(used, 3));
  EndUpdate();
  ProgramFailureFlag = 0;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], Item(kInfoTabPayment, 9));
  EXPECT_EQ(PaymentMethod_GetType(used), 2) << "cancelled";
}

// Entries are made out of alphabetical order on purpose: a list left in order of entry would give
// "Thank you" before "Call us" and fail.
TEST_F(InfoListEntriesTest, List74HoldsTheTabsEntriesInOrder) {
  Create(kInfoTabComments, "Thank you");
  Create(kInfoTabComments, "Call us");
  Create(kInfoTabShipping, "Truck");
  Create(kInfoTabShipping, "Air");
  Create(kInfoTabPayment, "Cash");
  EXPECT_EQ(List74(kInfoTabComments), (std::vector<std::string>{"Call us", "Thank you"}));
  EXPECT_EQ(List74(kInfoTabShipping), (std::vector<std::string>{"Air", "Truck"}));
  EXPECT_TRUE(List74(kInfoTabReferral).empty());
  EXPECT_EQ(List74(kInfoTabPayment), (std::vector<std::string>{"Cash"}));

  const std::int32_t air = InfoListEntry_FindByName(Member(kInfoTabShipping), "Air");
  ASSERT_TRUE(BeginUpdate());
  // The new name moves the entry from first to last, which shows that the order follows the
  // current name.
  EXPECT_TRUE(InfoListEntry_Rename(Member(kInfoTabShipping), air, "Zeppelin"));
  EndUpdate();
  EXPECT_EQ(List74(kInfoTabShipping), (std::vector<std::string>{"Truck", "Zeppelin"}));
}

}  // namespace
