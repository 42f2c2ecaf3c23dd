// The card result window's texts: the outcome line by request and answer,
// and which code each code field shows with and without a voice
// authorization.
#include "trade/card_result_window.h"

#include <gtest/gtest.h>

#include "objects/objects_fixture.h"
#include "trade/card_payment.h"

namespace {

using CardResultTest = datatest::ObjectsTest;

TEST_F(CardResultTest, TheOutcomeLineSaysWhatHappened) {
  struct Case {
    std::int32_t state;
    std::int32_t approved;
    const char* errorCode;
    const char* line;
  };
  const Case cases[] = {
      {kCardRequestCharge, 1, "", "The charge was approved."},
      {kCardRequestCharge, 0, "U05", "The charge was declined."},
      {kCardRequestCharge, 0, "E90", "The charge could not be completed."},
      {kCardRequestCharge, 0, "", "The charge could not be completed."},
      {kCardRequestRefund, 1, "", "The refund was approved."},
      {kCardRequestVoid, 1, "", "The void was approved, and the transaction was reversed."},
      {kCardRequestVoid, 0, "X1", "The void could not be completed."},
  };
  for (const Case& c : cases) {
    CardPayment_ClearResults();
    CurrentCardTransaction.requestState = c.state;
    CurrentCardTransaction.approved = c.approved;
    CurrentCardTransaction.errorCode = c.errorCode;
    CurrentCardTransaction.errorText = "Do not honor";
    EXPECT_EQ(CardResult_OutcomeLine(), c.line) << c.errorCode;
    EXPECT_EQ(CardResult_ErrorLine(), c.approved != 0  ? ""
                                      : *c.errorCode == 0 ? "Do not honor"
                                                          : std::string(c.errorCode) + ":  Do not honor");
  }
}

TEST_F(CardResultTest, TheCodeFieldsFollowTheVoiceAuthorization) {
  struct Case {
    const char* voice;
    std::int32_t state;
    const char* shown[4];
  };
  const Case cases[] = {
      {"", kCardRequestCharge, {"REF9", "AP1", "", ""}},
      {"VOICE1", kCardRequestCharge, {"VOICE1", "REF9", "AP1", ""}},
      {"", kCardRequestVoid, {"REF9", "AP1", "VD7", ""}},
      {"VOICE1", kCardRequestVoid, {"VOICE1", "REF9", "AP1", "VD7"}},
  };
  for (const Case& c : cases) {
    CardPayment_ClearResults();
    CurrentCardTransaction.approved = 1;
    CurrentCardTransaction.requestState = c.state;
    CurrentCardTransaction.resultVoiceCode = c.voice;
    CurrentCardTransaction.serviceReference = "REF9";
    CurrentCardTransaction.approvalCode = "AP1";
    CurrentCardTransaction.voidApprovalCode = "VD7";
    for (std::int32_t i = 0; i < 4; ++i) {
      std::string label, value;
      CardResult_CodeField(kResultCode1Field + i, &label, &value);
      EXPECT_EQ(value, c.shown[i]) << c.voice << " field " << kResultCode1Field + i;
      EXPECT_EQ(label.empty(), value.empty()) << c.voice << " field " << kResultCode1Field + i;
    }
  }
  // Nothing is shown for a request that was not approved.
  CurrentCardTransaction.approved = 0;
  std::string label, value;
  CardResult_CodeField(kResultCode1Field, &label, &value);
  EXPECT_TRUE(value.empty());
}

}  // namespace
