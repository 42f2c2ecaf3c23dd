// A transaction's tax summary kept line by line: entries in code order with
// their use counts, consolidated codes with their components and links, and
// a summary stored and read back.
#include "objects/transaction_tax_summary.h"

#include <gtest/gtest.h>

#include <string>

#include <vector>

#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_code_records.h"
#include "windows/event_queues.h"

namespace {

// (code, use count) of every entry, in order.
using Counts = std::vector<std::pair<std::int32_t, std::int32_t>>;

Counts CountsOf(const TaxSummary& summary) {
  Counts counts;
  for (std::size_t at = 0; at < summary.size(); at += kTaxLineEntrySize) {
    counts.emplace_back(GetField<std::int32_t>(summary.data() + at, tax_entry::kCode),
                        GetField<std::int32_t>(summary.data() + at, tax_entry::kUseCount));
  }
  return counts;
}

std::vector<std::pair<std::int32_t, std::int32_t>> PairsOf(const TaxCodeLinks& links) {
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  for (std::size_t at = 0; at < links.size(); at += kComponentPairSize) {
    pairs.emplace_back(GetField<std::int32_t>(links.data() + at, 0), GetField<std::int32_t>(links.data() + at, 4));
  }
  return pairs;
}

class TaxSummaryTest : public objectstest::ObjectsTest {
 protected:
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    ASSERT_TRUE(BeginUpdate());
    gst_ = objectstest::MakeTaxCode("GST", 9, 10.0);
    pst_ = objectstest::MakeTaxCode("PST", 3, 5.0);
    both_ = objectstest::MakeTaxCode("GP", 0);
    objectstest::AddTaxComponent(both_, pst_, 1);
    objectstest::AddTaxComponent(both_, gst_, 0);
    fre_ = objectstest::MakeTaxCode("FRE", 9, 0.0);
    EndUpdate();
  }

  void Change(std::int32_t now, std::int32_t before, std::int32_t kind = -1) {
    TaxSummary_ChangeLineCode(&summary_, &links_, now, before, kind);
  }

  std::int32_t gst_ = 0, pst_ = 0, both_ = 0, fre_ = 0;
  TaxSummary summary_;
  TaxCodeLinks links_;
};

TEST_F(TaxSummaryTest, ALineThatChangesCodeMovesItsUseAndEntriesStayInCodeOrder) {
  Change(fre_, 0);
  Change(gst_, 0);
  Change(gst_, 0);
  EXPECT_EQ(CountsOf(summary_), (Counts{{gst_, 2}, {fre_, 1}}));
  EXPECT_EQ(GetField<double>(summary_.data(), tax_entry::kRate), 10.0);

  Change(pst_, fre_);
  EXPECT_EQ(CountsOf(summary_), (Counts{{gst_, 2}, {pst_, 1}})) << "the code's only line left it";
  Change(pst_, pst_);
  Change(0, gst_);
  EXPECT_EQ(CountsOf(summary_), (Counts{{gst_, 1}, {pst_, 1}}));
}

TEST_F(TaxSummaryTest, AConsolidatedCodeBringsItsComponentsAndTakesThemAlongWithItsLastLine) {
  Change(gst_, 0);
  Change(both_, 0);
  EXPECT_EQ(CountsOf(summary_), (Counts{{gst_, 2}, {pst_, 1}, {both_, 1}}));
  EXPECT_EQ(PairsOf(links_), (std::vector<std::pair<std::int32_t, std::int32_t>>{{both_, gst_}, {both_, pst_}}))
      << "components in position order";
  EXPECT_EQ(GetField<double>(summary_.data() + 2 * kTaxLineEntrySize, tax_entry::kRate), 15.0);
  EXPECT_EQ(GetField<std::int16_t>(summary_.data() + 2 * kTaxLineEntrySize, tax_entry::kCodeType), 0);

  Change(both_, 0);
  EXPECT_EQ(CountsOf(summary_), (Counts{{gst_, 3}, {pst_, 2}, {both_, 2}}));
  Change(0, both_);
  EXPECT_EQ(CountsOf(summary_), (Counts{{gst_, 2}, {pst_, 1}, {both_, 1}}));
  EXPECT_EQ(links_.size(), 2u * kComponentPairSize);
  Change(fre_, both_);
  EXPECT_EQ(CountsOf(summary_), (Counts{{gst_, 1}, {fre_, 1}})) << "the component another line uses stays";
  EXPECT_TRUE(links_.empty());
}

TEST_F(TaxSummaryTest, ACodeDeletedMeanwhileAddsNothingAndRefreshesTheWindow) {
  ClearAppEventQueues();
  Change(9999, 0);
  EXPECT_EQ(CountAppEvents(7), 0) << "no window kind given";
  Change(9999, 0, 22);
  EXPECT_TRUE(summary_.empty());
  ASSERT_EQ(CountAppEvents(7), 1);
  EXPECT_EQ(GetAppEvent(7, 0).first, 22);
}

TEST_F(TaxSummaryTest, AStoredSummaryReadsBackWithOneEntryPerConsolidatedCode) {
  Change(gst_, 0);
  Change(both_, 0);
  auto set = [&](std::int32_t code, double base, double tax, std::int32_t flags) {
    std::uint8_t* e = summary_.data() + TaxSummary_FindCode(summary_, code) * kTaxLineEntrySize;
    PutField<double>(e, tax_entry::kBase, base);
    PutField<double>(e, tax_entry::kTaxable, base);
    PutField<double>(e, tax_entry::kTax, tax);
    PutField<std::int32_t>(e, tax_entry::kEdited, flags & 1);
    PutField<std::int16_t>(e, tax_entry::kSignMode, static_cast<std::int16_t>(flags >> 1));
  };
  set(gst_, 300.0, 30.0, 0);
  set(pst_, 200.0, 10.0, 0);
  set(both_, 200.0, 30.0, 1 | (2 << 1));
  const TaxSummaryArray entries{summary_.data(), static_cast<std::int32_t>(summary_.size() / kTaxLineEntrySize)};
  const ComponentPairs pairs{links_.data(), static_cast<std::int32_t>(links_.size() / kComponentPairSize)};
  constexpr std::int32_t kOwner = 41;
  ASSERT_TRUE(BeginUpdate());
  RebuildAmountHistory(kRecordTypeJournal, kOwner, &entries, &pairs);
  EndUpdate();

  TaxCodeLinks links;
  const TaxSummary read = TaxSummary_Build(kRecordTypeJournal, kOwner, &links);
  EXPECT_EQ(CountsOf(read), (Counts{{gst_, 0}, {pst_, 0}, {both_, 0}})) << "lines count their own uses";
  EXPECT_EQ(PairsOf(links), PairsOf(links_));
  const std::uint8_t* consolidated = read.data() + 2 * kTaxLineEntrySize;
  EXPECT_EQ(GetField<double>(consolidated, tax_entry::kTax), 20.0 + 10.0) << "its components' shares summed";
  EXPECT_EQ(GetField<double>(consolidated, tax_entry::kInclusive), 230.0);
  EXPECT_EQ(GetField<std::int32_t>(consolidated, tax_entry::kEdited), 1);
  EXPECT_EQ(GetField<std::int16_t>(consolidated, tax_entry::kSignMode), 2);
  EXPECT_EQ(GetField<std::int16_t>(consolidated, tax_entry::kCodeType), 0);
  EXPECT_NE(GetField<std::int32_t>(consolidated, tax_entry::kStoredRecord), 0);
  EXPECT_TRUE(TaxSummary_Build(kRecordTypeJournal, 0, &links).empty());
}

// The checks before recording: a component without its sales account stops
// the consolidated code with a message, a purchases side of type 2 needs
// none, and a code whose type changed meanwhile is noticed.
TEST_F(TaxSummaryTest, ChecksBeforeRecordingLookAtEveryComponent) {
  std::vector<std::int16_t> alerts;
  static std::vector<std::int16_t>* shown = nullptr;
  shown = &alerts;
  SetAlertResponder([](std::int16_t id) -> std::int16_t {
    shown->push_back(id);
    return 1;
  });
  std::int32_t account = 0;
  ASSERT_TRUE(BeginUpdate());
  NewRecord(kRecordTypeAccount, kKindAccount, &account);
  SetTaxCodeAccount40(gst_, account);
  SetTaxCodeAccount44(gst_, account);
  EndUpdate();
  Change(both_, 0);
  EXPECT_TRUE(TaxSummary_HasUsedEntries(summary_, links_));
  EXPECT_TRUE(TaxCode_HasTypeIn13578(both_, summary_, links_));
  EXPECT_FALSE(TaxCode_HasTypeIn13578(gst_, summary_, links_));
  EXPECT_TRUE(TaxCode_CheckLinkedAccounts(1, gst_, summary_, links_, -1, true));
  EXPECT_FALSE(TaxCode_CheckLinkedAccounts(1, both_, summary_, links_, -1, true));
  EXPECT_EQ(alerts.size(), 1u);
  const std::string message = GetParamText(0).c_str();
  EXPECT_NE(message.find("PST"), std::string::npos) << "the message names the code: " << message;
  EXPECT_NE(message.find("sales"), std::string::npos) << "and the side: " << message;
  EXPECT_FALSE(TaxSummary_CodeHasTax(both_, summary_, links_, -1));
  EXPECT_TRUE(TaxSummary_TypesUnchanged(summary_, links_));
  ASSERT_TRUE(BeginUpdate());
  SetTaxCodeType(pst_, 2);
  EndUpdate();
  EXPECT_FALSE(TaxSummary_TypesUnchanged(summary_, links_));
  EXPECT_TRUE(TaxSummary_CodeTypeUnchanged(summary_, links_, gst_));
  SetAlertResponder(nullptr);
}

}  // namespace
