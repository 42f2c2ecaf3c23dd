// The card 1099 details window: opening for a vendor makes its 1099 record
// and lists the slots in order; typed amounts come back exactly, against a
// model of the slots, leave the card's own tracked amount alone and carry
// the adjusted mark, typing the shown amount changes nothing and Remove
// Adjustments brings back what the card tracks; the two state numbers, the
// four marks and the tax ID are typed in place; a card that stops being a
// vendor or loses its 1099 record closes the window.
#include "payroll/card_1099_window.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/failure.h"
#include "core/string_lists.h"
#include "data/record_access.h"
#include "data/updates.h"
#include "objects/document_numbers.h"
#include "objects/record_fields.h"
#include "payroll/card_1099_adjustments.h"
#include "payroll/card_1099_amounts.h"
#include "payroll/card_1099_marks.h"
#include "payroll/payroll_year_records.h"
#include "payroll_window_fixture.h"
#include "win/headless.h"
#include "windows/grid_cells.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace datatest {
namespace {

constexpr std::int16_t kTrackedSlot = 6;
constexpr double kTracked = 4200.00;

class Card1099WindowTest : public PayrollWindowTest {
 protected:
  void RegisterProcedures() override { RegisterCard1099Window(); }
  void SetUp() override {
    PayrollWindowTest::SetUp();
    SetRecordListCounter(RecordListCount);
    vendor_ = Card(card::kVendor);
  }
  void TearDown() override {
    SetRecordListCounter(nullptr);
    PayrollWindowTest::TearDown();
  }
  static std::int32_t Card(std::int16_t type) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, type, &card);
    std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, card, card::kRecordLength);
    PutField<std::int16_t>(c, card::kType, type);
    PutField<std::int16_t>(c, card::kReporting, kTrackedSlot);
    PutField<double>(c, card::kReportedTotal, kTracked);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    return card;
  }
  Card1099Window* Open(std::int32_t card) { return PayrollWindowTest::Show<Card1099Window>(kCard1099Kind, card); }
  // The row of a slot, -1 when the window does not list it.
  static std::int32_t RowOf(const Card1099Window* window, std::int16_t slot) {
    const std::vector<std::int16_t>& slots = window->Slots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (slots[i] == slot) return static_cast<std::int32_t>(i);
    }
    return -1;
  }
  // Types over the slot's cell, or the tax ID for slot 0, and ends the edit.
  static bool Type(Card1099Window* window, std::int16_t slot, const char* text) {
    CurrentWindow = window->ControllerWindowIndex();
    ProgramFailureFlag = 0;
    EXPECT_TRUE(slot == 0 ? window->BeginEditField(kCard1099TaxIdField) != 0
                          : window->EditCell(RowOf(window, slot), kCard1099ValueColumn))
        << slot;
    return TypeOverEdit(window, text);
  }
  static std::string Cell(const Card1099Window* window, std::int16_t slot, std::int32_t column) {
    return window->CellText(RowOf(window, slot), column).c_str();
  }
  static std::string Mark() { return GetIndString(1210, 7).c_str(); }
  std::int32_t vendor_ = 0;
};

TEST_F(Card1099WindowTest, AVendorGetsA1099RecordAndItsSlotsInOrderAndOtherCardsOpenNothing) {
  ASSERT_EQ(Card_1099RecordId(vendor_), 0);
  Card1099Window* window = Open(vendor_);
  ASSERT_NE(window, nullptr);
  ASSERT_GE(window->ControllerWindowIndex(), 0);
  EXPECT_NE(Card_1099RecordId(vendor_), 0);
  std::vector<std::int16_t> all;
  for (std::int16_t s = 1; s <= 19; ++s) all.push_back(s);
  EXPECT_EQ(window->Slots(), all);
  EXPECT_EQ(Cell(window, kTrackedSlot, 0), "6");
  EXPECT_NE(Cell(window, kTrackedSlot, 1), "");
  EXPECT_EQ(window->Card(), vendor_);

  // The vendor already shown opens nothing new; a customer or employee is
  // refused and keeps no 1099 record.
  const std::int32_t slot = window->ControllerWindowIndex();
  PostAppEvent(kOpenKindForValueQueue, kCard1099Kind, vendor_);
  Settle();
  EXPECT_EQ(window->ControllerWindowIndex(), slot);
  PostAppEvent(kCloseKindQueue, kCard1099Kind, 0);
  Settle();
  for (const std::int16_t type : {card::kCustomer, card::kEmployee}) {
    const std::int32_t other = Card(type);
    Open(other);
    EXPECT_LT(FindWindowSlot(kCard1099Kind), 0) << type;
    EXPECT_EQ(Card_1099RecordId(other), 0) << type;
    ProgramFailureFlag = 0;
  }
}

TEST_F(Card1099WindowTest, ATypedAmountComesBackExactlyAsTheSlotsAdjustmentAndRemoveAdjustmentsUndoesIt) {
  Card1099Window* window = Open(vendor_);
  ASSERT_NE(window, nullptr);
  // The model: what each amount slot shows, the card's own slot showing
  // the tracked amount until typed over.
  std::map<std::int16_t, double> shown;
  const std::int16_t amountSlots[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19};
  for (const std::int16_t s : amountSlots) shown[s] = s == kTrackedSlot ? kTracked : 0.0;

  // Typing what is shown changes nothing.
  EXPECT_TRUE(Type(window, kTrackedSlot, "4200"));
  EXPECT_DOUBLE_EQ(Card1099_Adjustment(vendor_, kTrackedSlot), 0.0);
  EXPECT_EQ(Cell(window, kTrackedSlot, kCard1099MarkColumn), "");

  std::mt19937 random(28);
  std::uniform_int_distribution<int> cents(-500000, 2500000);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(amountSlots) - 1);
  for (int round = 0; round < 25; ++round) {
    const std::int16_t s = amountSlots[pick(random)];
    const double typed = cents(random) / 100.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", typed);
    EXPECT_TRUE(Type(window, s, text)) << text;
    shown[s] = typed;
    for (const auto& [slot, amount] : shown) {
      ASSERT_DOUBLE_EQ(Card_1099Amount(vendor_, slot), amount) << "slot " << slot << " after " << text << " in " << s;
      const double own = slot == kTrackedSlot ? kTracked : 0.0;
      EXPECT_EQ(Cell(window, slot, kCard1099MarkColumn), amount != own ? Mark() : "") << slot;
    }
  }
  // The card's own tracked amount never moved.
  const std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, vendor_, card::kRecordLength);
  EXPECT_DOUBLE_EQ(GetField<double>(c, card::kReportedTotal), kTracked);
  ReleaseRecord(kRecordTypeCard, vendor_);

  CurrentWindow = window->ControllerWindowIndex();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[CurrentWindow].hwnd,
                                           window_test::PicturePath("card_1099_details.png").c_str()));
  window->RemoveAdjustments();
  for (const std::int16_t s : amountSlots) {
    EXPECT_DOUBLE_EQ(Card_1099Amount(vendor_, s), s == kTrackedSlot ? kTracked : 0.0) << s;
    EXPECT_EQ(Cell(window, s, kCard1099MarkColumn), "") << s;
  }
}

TEST_F(Card1099WindowTest, StateNumbersMarksAndTheTaxIdAreTypedInPlace) {
  Card1099Window* window = Open(vendor_);
  ASSERT_NE(window, nullptr);
  const struct {
    std::int16_t slot;
    const char* typed;
  } texts[] = {{14, "CA 123-4567-8"}, {15, "OR 99-1"}, {14, "NY 55"}};
  std::map<std::int16_t, std::string> held;
  for (const auto& t : texts) {
    EXPECT_TRUE(Type(window, t.slot, t.typed)) << t.typed;
    held[t.slot] = t.typed;
    for (const auto& [slot, text] : held) {
      EXPECT_EQ(Card_1099SlotText(vendor_, slot), text) << t.typed;
      EXPECT_EQ(Cell(window, slot, kCard1099ValueColumn), text);
      EXPECT_EQ(Cell(window, slot, kCard1099MarkColumn), "") << "a text slot is never marked";
    }
  }
  // A text slot's text leaves the amounts that share its place alone.
  EXPECT_DOUBLE_EQ(Card_1099Amount(vendor_, 18), 0.0);

  EXPECT_TRUE(Type(window, 0, "98-7654321"));
  EXPECT_EQ(Card_GetText(vendor_, 7), "98-7654321");

  const bool after[][4] = {{true, false, false, false}, {true, false, true, false}, {true, false, true, true},
                           {false, false, true, true}};
  const std::int32_t toggled[] = {21, 23, 24, 21};
  for (std::size_t n = 0; n < std::size(toggled); ++n) {
    window->ToggleMark(toggled[n]);
    for (std::int32_t mark = 1; mark <= 4; ++mark) {
      EXPECT_EQ(Card_1099Mark(vendor_, mark), after[n][mark - 1]) << "step " << n << " mark " << mark;
    }
  }
}

TEST_F(Card1099WindowTest, AVendorThatLosesIts1099RecordOrStopsBeingAVendorClosesTheWindow) {
  for (const bool typeChanges : {false, true}) {
    const std::int32_t vendor = Card(card::kVendor);
    ASSERT_NE(Open(vendor), nullptr);
    ASSERT_GE(FindWindowSlot(kCard1099Kind), 0);
    ASSERT_TRUE(BeginUpdate());
    if (typeChanges) {
      std::uint8_t* c = UseRecordAtLeast(kRecordTypeCard, vendor, card::kRecordLength);
      PutField<std::int16_t>(c, card::kType, card::kCustomer);
      ReleaseRecord(kRecordTypeCard, vendor);
    } else {
      RemoveVendorYearRecord(vendor);
    }
    EndUpdate();
    PostAppEvent(7, kCard1099Kind);
    Settle();
    EXPECT_LT(FindWindowSlot(kCard1099Kind), 0) << typeChanges;
    ProgramFailureFlag = 0;
  }
}

TEST_F(Card1099WindowTest, EveryCaptionFitsItsPlace) {
  ASSERT_NE(Open(vendor_), nullptr);
  EXPECT_EQ(CrowdedLabels(), std::vector<std::string>());
}

}  // namespace
}  // namespace datatest
