// The texts that name where a transaction comes from and the contact-log
// entry a posting leaves on its card are in the resources.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/string_lists.h"
#include "data/record_layout.h"
#include "objects/document_numbers.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"

namespace {

using TransactionTexts = datatest::ObjectsTest;

std::string SourceOf(std::int16_t recordType, int kindOffset, std::int16_t kind, int statusOffset,
                     std::int16_t status) {
  std::uint8_t record[160] = {};
  std::memcpy(record + kindOffset, &kind, 2);
  if (statusOffset != 0) std::memcpy(record + statusOffset, &status, 2);
  return Transaction_GetSourceText(recordType, record);
}

TEST_F(TransactionTexts, EachSourceIsNamed) {
  struct Case {
    std::int16_t recordType;
    int kindOffset;
    std::int16_t kind;
    int statusOffset;
    std::int16_t status;
    const char* text;
  };
  const Case cases[] = {
      {kRecordTypeJournal, 106, 19, 0, 0, "General Journal"},
      {kRecordTypeJournal, 106, 23, 0, 0, "Receive Money"},
      {kRecordTypeJournal, 106, 206, 0, 0, "Transfer Money"},
      {kRecordTypeDocument, 130, 26, 136, 1, "Sales Order"},
      {kRecordTypeDocument, 130, 27, 136, 2, "Purchase"},
      {kRecordTypeJournal, 106, 99, 0, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SourceOf(c.recordType, c.kindOffset, c.kind, c.statusOffset, c.status), c.text) << c.text;
  }
}

TEST_F(TransactionTexts, APostingsContactLogEntryNamesItsKindAmountAndReference) {
  sys::CString text;
  LoadListStringParams(text, 20070, 1, GetIndString(20070, 2).c_str(), "$10.00", "CR000001", "");
  EXPECT_EQ(std::string(text.c_str()), "Money received of $10.00, reference CR000001.");
  EXPECT_FALSE(GetIndString(20070, 4).IsEmpty());
}

}  // namespace
