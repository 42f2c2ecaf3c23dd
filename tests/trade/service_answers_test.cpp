// Service answers read by key at line starts, card statuses and service
// faults, and card tracks checked (with their redundancy character) and
// read, short and broken tracks refused.
#include "trade/service_answers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ServiceAnswers, AKeyCountsOnlyAtTheStartOfALine) {
  struct Case {
    const char* name;
    const char* answer;
    bool found;
    const char* value;
  };
  const Case cases[] = {
      {"first line", "status=A12\r\nreference=77", true, "A12"},
      {"last line without a line end", "reference=77\nstatus=D", true, "D"},
      {"echoed inside another value", "name=status=A\nstatus=D\n", true, "D"},
      {"only echoed", "name=status=A\n", false, ""},
      {"missing", "reference=77\n", false, ""},
      {"empty value", "status=\n", true, ""},
  };
  for (const Case& c : cases) {
    std::string value = "left over";
    EXPECT_EQ(ServiceAnswer_GetValue(c.answer, "status=", &value), c.found) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
}

TEST(ServiceAnswers, TheStatusAndTheServiceFaults) {
  struct Case {
    const char* answer;
    int status;
  };
  const Case cases[] = {{"status=Approved\n", 3}, {"status=D\n", 2}, {"status=X\n", 1},
                        {"reference=1\n", 1},     {"name=status=A\n", 1}, {"", 1}};
  for (const Case& c : cases) EXPECT_EQ(CardPayment_ParseStatus(c.answer, "status="), c.status) << c.answer;
  EXPECT_TRUE(CardPayment_IsServiceFault("E90"));
  EXPECT_TRUE(CardPayment_IsServiceFault("E20"));
  EXPECT_FALSE(CardPayment_IsServiceFault("e90"));
  EXPECT_FALSE(CardPayment_IsServiceFault("E900"));
}

// The redundancy character of a track, computed apart: the exclusive or of
// every character through "?", each less 32, plus 32.
std::string WithRedundancy(const std::string& track) {
  int combined = 0;
  for (const char c : track) combined ^= static_cast<unsigned char>(c) - 32;
  return track + static_cast<char>(combined + 32) + ";4111111111111111=2512?";
}

TEST(CardTracks, AWholeTrackIsReadAndABrokenOneRefused) {
  const std::string good = WithRedundancy("%B4111111111111111^TEST/A^2512101?");
  std::string badRedundancy = good;
  badRedundancy[badRedundancy.find('?') + 1] ^= 1;
  struct Case {
    const char* name;
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"whole", good, true},
      {"bad redundancy", badRedundancy, false},
      {"no second track: nothing to check", "%B4111^NAME^2512?", true},
      {"format code C", "%C4111^NAME^2512?", false},
      {"one caret", "%B4111^NAME2512?", false},
      {"no end sentinel", "%B4111^NAME^2512", false},
      {"just the sentinel", "%", false},
      {"empty", "", false},
      {"ends at the end sentinel", "%B1^N^?", true},
  };
  for (const Case& c : cases) EXPECT_EQ(CardTrack_IsValid(c.text, true), c.valid) << c.name;

  CardTrackFields fields;
  ASSERT_TRUE(CardTrack_Parse(good, true, &fields));
  EXPECT_EQ(fields.number, "4111 1111 1111 1111");
  EXPECT_EQ(fields.name, "TEST/A");
  EXPECT_EQ(fields.expiry, "12/25");
  ASSERT_TRUE(CardTrack_Parse(good, false, &fields));
  EXPECT_EQ(fields.number, "4111111111111111");
  // A valid track too short to hold an expiry is refused, not read past.
  EXPECT_FALSE(CardTrack_Parse("%B1^N^?", true, &fields));
  EXPECT_FALSE(CardTrack_Parse("%B1^N^25?", true, &fields));
  EXPECT_TRUE(fields.number.empty());
}

}  // namespace
