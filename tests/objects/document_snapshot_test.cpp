// Sale and purchase snapshots over a company file: a snapshot is taken, the
// document changed, the snapshot rebound and its audit entries read back
// from the audit log (message text and reference).
#include "objects/document_snapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/record_access.h"
#include "data/record_navigation.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "objects/posting_fixture.h"
#include "objects/record_fields.h"
#include "objects/tax_code_records.h"
#include "objects/audit_log.h"

namespace {

// Item record kind that makes labour_ an activity; widget_ uses kKindItem. Both are type
// kRecordTypeItem, so a line can be switched between them by changing its item id alone.
constexpr std::int16_t kKindActivity = 9;

// One audit entry as the tests compare it. The text comes from a separate text record that the
// audit record points to, while the reference sits in the audit record itself.
struct Entry {
  std::string text;
  std::string reference;
};

// What MakeDocument needs for one line. The unit price is not given here because it is worked out
// from amount and quantity, and taxWord goes unchanged into the line's tax code field.
struct LineSpec {
  std::int32_t item;
  std::int32_t account;
  double amount;
  double quantity;
  std::int32_t taxWord;
};

class DocumentSnapshotTest : public objectstest::ObjectsTest {
 protected:
  // The audit preference is switched on before the records are made, and the records are made
  // inside one update, as Make expects of its callers.
  void SetUp() override {
    objectstest::ObjectsTest::SetUp();
    SetFlag(kPrefAuditTrail, 1);
    ASSERT_TRUE(BeginUpdate());
    gst_ = objectstest::MakeTaxCode("GST");
    fre_ = objectstest::MakeTaxCode("FRE");
    // A local copy lets the lambda capture the id by value; a member could be reached only through
    // this.
    const std::int32_t gst = gst_;
    card_ = Make(kRecordTypeCard, kKindCustomerCard, card::kSize, [gst](std::uint8_t* r) {
      PutFieldText(r, 16, "Acme Stores", 31);
      PutField<std::int32_t>(r, kCardTaxCode, gst);
    });
    // The audit texts use these two strings: "W-100" alone for a quantity change, "W-100 Widget"
    // when the item of a line is replaced.
    widget_ = Make(kRecordTypeItem, kKindItem, item::kSize, [](std::uint8_t* r) {
      PutFieldText(r, 138, "W-100", 32);
      PutFieldText(r, 170, "Widget", 32);
    });
    labour_ = Make(kRecordTypeItem, kKindActivity, item::kSize, [](std::uint8_t* r) {
      PutFieldText(r, 138, "L-1", 32);
      PutFieldText(r, 170, "Labour", 32);
    });
    sales_ = Make(kRecordTypeAccount, kKindAccount, account::kSize, [](std::uint8_t* r) {
      PutField<std::int32_t>(r, account::kNumber, 1000);
      PutField<std::int16_t>(r, account::kClassification, 3);
      PutFieldText(r, account::kName, "Sales", account::kNameLength);
    });
    EndUpdate();
  }

  // Creates a record, lets fill write its fields while the record is held, and releases it before
  // returning the id. The size is asked for up front so that fill can write at any offset below
  // it. The caller must have an update open.
  template <typename Fill>
  std::int32_t Make(std::int16_t type, std::int16_t kind, std::int32_t size, Fill fill) {
    std::int32_t id = 0;
    NewRecord(type, kind, &id);
    std::uint8_t* r = UseRecordAtLeast(type, id, size);
    fill(r);
    ReleaseRecord(type, id);
    return id;
  }

  // A document with its lines, inside the caller's update.
  std::int32_t MakeDocument(std::int16_t kind, std::int16_t status, std::int16_t type, const char* number,
                            const std::vector<LineSpec>& lines) {
    const std::int32_t cardId = card_;
    double total = 0;
    // The document total is the sum of the line amounts, so the tests can predict it: lines of 10,
    // 20 and 30 give 60.
    for (const LineSpec& l : lines) total += l.amount;
    std::int32_t doc = Make(kRecordTypeDocument, kind, sale::kSize, [&](std::uint8_t* r) {
      PutField<double>(r, audited::kDocumentTotal, total);
      PutField<std::int32_t>(r, sale::kCard, cardId);
      // Freight gets tax code 0 in every document made here, so differences in tax codes between
      // documents come from their lines.
      PutField<std::int32_t>(r, sale::kFreightTaxCode, 0);
      PutField<DayNumber>(r, sale::kDate, DayNumberOf(2025, 5, 2));
      PutField<std::int16_t>(r, sale::kLayout, 2);
      PutField<std::int16_t>(r, sale::kStatus, status);
      PutFieldText(r, sale::kNumber, number, sale::kNumberLength);
      PutField<std::int16_t>(r, sale::kReceiptCode, type);
    });
    // Any kind other than a purchase gets sale lines, so a further document kind would need its
    // own case here.
    const std::int16_t lineKind = kind == kKindPurchase ? kKindPurchaseLine : kKindSaleLine;
    std::int32_t position = 0;
    for (const LineSpec& l : lines) {
      Make(kRecordTypeDocumentLine, lineKind, sale_line::kSize, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, sale_line::kDocument, doc);
        PutField<std::int32_t>(r, sale_line::kPosition, position++);
        PutField<std::int32_t>(r, sale_line::kItem, l.item);
        PutField<std::int32_t>(r, sale_line::kAccount, l.account);
        PutField<double>(r, sale_line::kAmount, l.amount);
        PutField<double>(r, audited::kLineQuantity, l.quantity);
        // An amount of 100 for 4 units gives a price of 25. A line without quantity, such as the
        // one of amount 5 in the tax code test, gets price 0 instead of a division by zero.
        PutField<double>(r, sale_line::kUnitPrice, l.quantity != 0 ? l.amount / l.quantity : 0);
        PutField<std::int32_t>(r, sale_line::kTaxCode, l.taxWord);
      });
    }
    return doc;
  }

  // Overwrites one field of an existing record. The offset says nothing about the field's width,
  // so callers name T themselves, and it must match what the record holds there. Used between
  // taking a snapshot and rebinding it, within an update.
  template <typename T>
  void Change(std::int16_t type, std::int32_t id, int offset, T value) {
    std::uint8_t* r = UseRecord(type, id);
    PutField<T>(r, offset, value);
    ReleaseRecord(type, id);
  }

  // Audit entries written since the last call.
  std::vector<Entry> NewEntries() {
    // Walks the whole audit log on each call and returns the entries past the first seen_ ones.
    // This relies on the walk meeting older entries before newer ones. Calling it and ignoring the
    // result discards what has been logged so far.
    std::vector<Entry> entries;
    std::int32_t index = 0;
    for (std::uint8_t* r = FirstRecord(kRecordTypeAudit, 1); r != nullptr; r = NextRecord(kRecordTypeAudit, 1)) {
      std::int32_t textId = GetField<std::int32_t>(r, kAuditTextRecordOffset);
      // The text id and the reference are copied out while the record is held, because r must not
      // be read after the release below.
      Entry e{"", reinterpret_cast<char*>(r + kAuditReferenceOffset)};
      ReleaseRecord(kRecordTypeAudit, RecordImageId(r));
      e.text = GetType39Text(1, textId).c_str();
      // The index also counts skipped entries, so it ends as the size of the log. With 2 entries
      // seen before, indexes 0 and 1 are passed over and index 2 is the first returned.
      if (index++ >= seen_) entries.push_back(e);
    }
    seen_ = index;
    return entries;
  }

  // Builds the expected text with the program's own formatter. A comparison with it checks the
  // message number and its values, not the wording; the tests that spell out a sentence check the
  // wording too.
  static std::string Text(std::int16_t n, const char* p0 = "", const char* p1 = "", const char* p2 = "") {
    return FormatAuditText(n, p0, p1, p2, nullptr).c_str();
  }

  std::int32_t gst_ = 0, fre_ = 0, card_ = 0, widget_ = 0, labour_ = 0, sales_ = 0;
  // Size of the audit log at the last NewEntries call. The test framework builds a new fixture for
  // each test, so it starts at 0.
  std::int32_t seen_ = 0;
};

// The same edits are made to a sale of status 0 and one of status 2. The first gives an invalid
// snapshot and no entries, the second five entries in a fixed order.
TEST_F(DocumentSnapshotTest, ChangesOfARecordedSaleAreWrittenOnlyWhenItsStatusIsAudited) {
  SetFlag(736, 0);  // recorded sales may not be changed
  for (std::int16_t status : {0, 2}) {
    ASSERT_TRUE(BeginUpdate());
    std::int32_t doc = MakeDocument(kKindSale, status, 2, "00000042", {{widget_, sales_, 100, 4, 0}});
    EndUpdate();
    NewEntries();
    // Taken before the edits, so it holds the total of 100 and the quantity of 4 that the entries
    // later report as the old values.
    PostedDocument snapshot(doc);
    EXPECT_EQ(snapshot.IsValid(), status != 0);
    ASSERT_TRUE(BeginUpdate());
    Change<double>(kRecordTypeDocument, doc, audited::kDocumentTotal, 150);
    const std::int32_t line = DocumentLineIds(doc)[0];
    Change<double>(kRecordTypeDocumentLine, line, sale_line::kAmount, 150);
    Change<double>(kRecordTypeDocumentLine, line, audited::kLineQuantity, 6);
    Change<std::int32_t>(kRecordTypeDocument, doc, sale::kCard, 0);
    // Rebinding comes after the edits and before the writing, since the entries compare the values
    // first taken with those of the document now bound.
    snapshot.Rebind(doc);
    snapshot.WriteAuditEntries();
    EndUpdate();
    std::vector<Entry> entries = NewEntries();
    if (status == 0) {
      EXPECT_TRUE(entries.empty());
      continue;
    }
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].text, "Card changed from Acme Stores to (none)");
    EXPECT_EQ(entries[1].text, "Amount changed from 100.00 to 150.00");
    EXPECT_EQ(entries[2].text, Text(36, "00000042"));  // changes of recorded sales are not allowed
    EXPECT_EQ(entries[3].text, Text(30, "100.00", "150.00"));
    // The line stores 4 and then 6; for a sale the entry shows quantities with the sign reversed,
    // while its amounts keep theirs.
    EXPECT_EQ(entries[4].text, "Quantity of W-100 changed from -4 to -6, amount now 150.00");
    EXPECT_EQ(entries[4].reference, "00000042");
  }
}

// Status 2 is audited in the test above, so the silence here comes from type 4. The quantity goes
// from 4 to 5 and the amount stays at 100, leaving nothing else to report.
TEST_F(DocumentSnapshotTest, QuantityChangesOfOrdersAreNotWritten) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t doc = MakeDocument(kKindSale, 2, 4, "00000043", {{widget_, sales_, 100, 4, 0}});
  EndUpdate();
  NewEntries();
  PostedDocument snapshot(doc);
  ASSERT_TRUE(BeginUpdate());
  Change<double>(kRecordTypeDocumentLine, DocumentLineIds(doc)[0], audited::kLineQuantity, 5);
  snapshot.Rebind(doc);
  snapshot.WriteAuditEntries();
  EndUpdate();
  EXPECT_TRUE(NewEntries().empty());
}

TEST_F(DocumentSnapshotTest, RemovedLineOfAPurchaseIsWrittenOnceAndTheOthersStayMatched) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t doc = MakeDocument(kKindPurchase, 2, 3, "P0000007",
                                  {{widget_, sales_, 10, 1, 0}, {labour_, sales_, 20, 2, 0}, {widget_, sales_, 30, 3, 0}});
  EndUpdate();
  NewEntries();
  PostedDocument snapshot(doc);
  ASSERT_EQ(snapshot.LineCount(), 3u);
  SetFlag(736, 1);  // recorded purchases may be changed
  // Discards anything logged by the preference change, so that the count of three below covers the
  // document alone.
  NewEntries();
  ASSERT_TRUE(BeginUpdate());
  // The ids are read before the deletion, so lines[0] to lines[2] keep naming the original three
  // lines.
  std::vector<std::int32_t> lines = DocumentLineIds(doc);
  DeleteRecord(kRecordTypeDocumentLine, lines[1]);
  Change<std::int32_t>(kRecordTypeDocumentLine, lines[2], sale_line::kItem, labour_);  // an item becomes an activity
  // 40 is what the two remaining lines add up to, 10 and 30.
  Change<double>(kRecordTypeDocument, doc, audited::kDocumentTotal, 40);
  snapshot.Rebind(doc);
  snapshot.WriteAuditEntries();
  EndUpdate();
  std::vector<Entry> entries = NewEntries();
  ASSERT_EQ(entries.size(), 3u);
  // A purchase's total is stored as 60 and reported as -60.00, the opposite of a sale, whose total
  // keeps its sign.
  EXPECT_EQ(entries[0].text, Text(30, "-60.00", "-40.00"));
  EXPECT_EQ(entries[1].text, Text(38));
  EXPECT_EQ(entries[2].text, Text(33, "W-100 Widget", "L-1 Labour"));
  EXPECT_TRUE(snapshot.GetLine(0)->IsBoundTo(lines[0]));
  // The removed line keeps its place in the snapshot with a current id of 0. The third line
  // therefore stays at index 2 and is not compared with the values of the second.
  EXPECT_EQ(snapshot.GetLine(1)->CurrentId(), 0);
  EXPECT_TRUE(snapshot.GetLine(2)->IsBoundTo(lines[2]));
}

// The card has tax code GST. Two lines differ from it and one agrees, yet messages 23 and 24
// appear once each, not once per line.
TEST_F(DocumentSnapshotTest, NewSaleWithTaxCodesOtherThanTheCardsIsWrittenOnce) {
  PostedDocument snapshot(0);
  ASSERT_TRUE(BeginUpdate());
  std::int32_t doc = MakeDocument(kKindSale, 2, 2, "00000044",
                                  {{widget_, sales_, 10, 1, fre_}, {widget_, sales_, 10, 1, fre_}, {0, sales_, 5, 0, gst_}});
  // Marks the snapshot as changed before it is bound to the new sale; the snapshot further down
  // leaves this out and writes nothing.
  snapshot.SetChangedFlag(true);
  snapshot.Rebind(doc);
  snapshot.WriteAuditEntries();
  std::int32_t same = MakeDocument(kKindSale, 2, 2, "00000045", {{widget_, sales_, 10, 1, gst_}});
  EndUpdate();
  std::vector<Entry> entries = NewEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].text, Text(23));
  EXPECT_EQ(entries[1].text, Text(24));
  EXPECT_EQ(entries[0].reference, "00000044");

  // This sale uses the card's own tax code and its snapshot is not marked as changed, so an empty
  // log is expected.
  PostedDocument plain(0);
  ASSERT_TRUE(BeginUpdate());
  plain.Rebind(same);
  plain.WriteAuditEntries();
  EndUpdate();
  EXPECT_TRUE(NewEntries().empty());
}

TEST_F(DocumentSnapshotTest, DeletedSaleIsWrittenWithItsNumberAndCopiesKeepTheirLines) {
  ASSERT_TRUE(BeginUpdate());
  std::int32_t doc = MakeDocument(kKindSale, 3, 2, "00000046", {{widget_, sales_, 10, 1, 0}, {widget_, sales_, 5, 1, 0}});
  EndUpdate();
  NewEntries();
  PostedDocument snapshot(doc);
  PostedDocument copy = snapshot;
  ASSERT_EQ(copy.LineCount(), 2u);
  // Different addresses show that copying a snapshot duplicates its line objects instead of
  // sharing them.
  EXPECT_NE(copy.GetLine(0), snapshot.GetLine(0));
  ASSERT_TRUE(BeginUpdate());
  for (std::int32_t line : DocumentLineIds(doc)) DeleteRecord(kRecordTypeDocumentLine, line);
  DeleteRecord(kRecordTypeDocument, doc);
  // There is no Rebind, as the document no longer exists. The number in the entry comes from the
  // snapshot, and the two deleted lines add no entries of their own.
  snapshot.WriteAuditEntries();
  EndUpdate();
  std::vector<Entry> entries = NewEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, Text(35, "00000046"));
  EXPECT_EQ(entries[0].reference, "00000046");
  // Asking for the tax code of a deleted document still gives an answer, 1.
  EXPECT_EQ(PostedDocument_TaxCode(doc), 1);
}

}  // namespace
