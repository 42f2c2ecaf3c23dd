// The batch filter window's checks over selections of each kind of group,
// and the window headless over four sales still to be printed: a number
// range confirmed with OK narrows the batch window's list; a range out of
// order is refused with its message and Cancel leaves the batch as it was.
#include "forms/batch_filter_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/company_record.h"
#include "data/list_entries.h"
#include "data/preferences.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "forms/batch_filter_checks.h"
#include "forms/batch_layout_list.h"
#include "forms/batch_statement_options.h"
#include "forms/batch_window.h"
#include "forms/default_layout_names.h"
#include "forms/designer/designer_state.h"
#include "forms/designer/form_designer_window.h"
#include "forms/form_catalogue.h"
#include "forms/form_preview_window.h"
#include "forms/pdf_words.h"
#include "forms/standard_layouts.h"
#include "forms/text_layout_file.h"
#include "forms/form_test_sales.h"
#include "forms/forms_window_fixture.h"
#include "forms/model_output.h"
#include "objects/batch_selection.h"
#include "objects/card_updates.h"
#include "objects/custom_list_entries.h"
#include "objects/display_names.h"
#include "objects/list_refresh.h"
#include "objects/lookup_list_window.h"
#include "objects/lookup_rows.h"
#include "objects/posted_cheques.h"
#include "objects/record_fields.h"
#include "objects/sale_purchase_records.h"
#include "reports/computed_field_reading.h"
#include "setup/layout_window_driving.h"
#include "shell/file_commands.h"
#include "objects/record_list_build.h"
#include "objects/record_list_forms.h"
#include "windows/event_queues.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "windows/window_accessors.h"

namespace {

struct RefusalCase {
  const char* what;
  std::int32_t group;
  bool useNumbers;
  const char* from;
  const char* to;
  DayNumber fromDate, toDate;
  bool oneOnly;
  std::int16_t refusal;
};

// A selection of the group with the case's ranges and, when asked, one
// card (or customer) only with none chosen.
BatchSelection SelectionOf(const RefusalCase& c) {
  BatchSelection s;
  ChangeBatchGroup(&s, c.group);
  s.useNumberRange = c.useNumbers;
  s.fromNumber = c.from;
  s.toNumber = c.to;
  s.useDateRange = c.fromDate != 0 || c.toDate != 0;
  s.fromDate = c.fromDate;
  s.toDate = c.toDate;
  s.oneCustomerOnly = s.oneCardOnly = c.oneOnly;
  s.layoutIndex = 1;
  return s;
}

TEST(BatchFilterChecks, RefusalsOfTheConfirmedSelection) {
  const RefusalCase cases[] = {
      {"two and three digits in increasing value", kGroupSales, true, "12", "123", 0, 0, false, 0},
      {"three digits then two", kGroupSales, true, "123", "12", 0, 0, false, kFilterNumbersOutOfOrderItem},
      {"eight digits then nine, by value", kGroupReceipts, true, "99999999", "100000000", 0, 0, false, 0},
      {"nine digits then eight", kGroupReceipts, true, "100000000", "99999999", 0, 0, false,
       kFilterNumbersOutOfOrderItem},
      {"leading zeros do not count", kGroupCheques, true, "0099", "100", 0, 0, false, 0},
      {"a letter compares as text", kGroupPurchases, true, "A12", "A9", 0, 0, false, 0},
      {"text without case, out of order", kGroupPurchases, true, "b", "A", 0, 0, false,
       kFilterNumbersOutOfOrderItem},
      {"a range turned off is not checked", kGroupSales, false, "9", "1", 0, 0, false, 0},
      {"dates in order", kGroupPayStubs, false, "", "", 100, 100, false, 0},
      {"dates out of order", kGroupPaymentNotices, false, "", "", 101, 100, false, kFilterDatesOutOfOrderItem},
      {"one customer without a customer", kGroupSales, false, "", "", 0, 0, true, kFilterNoCustomerItem},
      {"one vendor without a vendor", kGroupPurchases, false, "", "", 0, 0, true, kFilterNoVendorItem},
      {"one employee without an employee", kGroupPayStubs, false, "", "", 0, 0, true, kFilterNoEmployeeItem},
      {"one card without a card", kGroupMailingLabels, false, "", "", 0, 0, true, kFilterNoCardItem},
      {"card merge asks for no range", kGroupCardMerge, true, "9", "1", 0, 0, false, 0},
  };
  for (const RefusalCase& c : cases) {
    EXPECT_EQ(BatchFilterRefusal(SelectionOf(c)), c.refusal) << c.what;
  }
  BatchSelection statements;
  ChangeBatchGroup(&statements, kGroupStatements);
  statements.options = 1u << 6;
  statements.layoutIndex = 1;
  EXPECT_EQ(BatchFilterRefusal(statements), kFilterNoStatementDateItem);
  statements.fromDate = 100;
  EXPECT_EQ(BatchFilterRefusal(statements), 0);
  statements.useDateRange = true;
  statements.toDate = 99;
  EXPECT_EQ(BatchFilterRefusal(statements), kFilterDatesOutOfOrderItem) << "the activity ends before it begins";
  BatchSelection labels;
  ChangeBatchGroup(&labels, kGroupMailingLabels);
  labels.layoutIndex = 1;
  labels.useCardDate1 = true;
  EXPECT_EQ(BatchFilterRefusal(labels), kFilterNoCardDateItem) << "the cards' contact date asked for without a date";
  labels.cardDate1 = 100;
  EXPECT_EQ(BatchFilterRefusal(labels), 0);
  // Every group but the card mail merge and the employee forms of form
  // type 26 prints on a layout, which must be chosen.
  for (std::int32_t group = kGroupCheques; group <= kGroupEmployeeForms32; ++group) {
    BatchSelection s;
    ChangeBatchGroup(&s, group);
    const bool needsLayout = group != kGroupCardMerge && group != kGroupEmployeeForms26;
    EXPECT_EQ(BatchFilterRefusal(s), needsLayout ? kFilterNoLayoutItem : 0) << "group " << group;
    s.layoutIndex = 3;
    EXPECT_EQ(BatchFilterRefusal(s), 0) << "group " << group;
  }
}

class BatchFilterWindowTest : public formstest::FormsWindowTest {
 protected:
  void RegisterWindows() override {
    InstallFormsListCases();
    RegisterBatchWindow();
    RegisterBatchFilterWindow();
    RegisterFormDesignerWindow();
  }
  void SetUp() override {
    FormsWindowTest::SetUp();
    if (IsSkipped()) return;
    for (const char* number : {"00000101", "00000102", "00000103", "00000104"}) formstest::NewSale(number, 0);
    CurrentBatchSelection() = BatchSelection{};
    ChangeBatchGroup(&CurrentBatchSelection(), kGroupSales);
    CurrentBatchSelection().stillToDeliverOnly = true;
  }
  void TearDown() override {
    CurrentBatchSelection() = BatchSelection{};
    SetListRebuiltHook(kFormsRecordsList, nullptr);
    SetRecordListCase(kFormsRecordsList, nullptr);
    FormsWindowTest::TearDown();
  }
  // The batch window of the group, over its records (vendor year-end
  // forms over every vendor, reporting or not).
  void OpenBatchOf(std::int32_t group) {
    CurrentBatchSelection() = BatchSelection{};
    ChangeBatchGroup(&CurrentBatchSelection(), group);
    CurrentBatchSelection().group7Switch = false;
    Open(kFormsBatchWindowKind);
    ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  }
  void OpenFilter() {
    batch_.ClickButton(kFormsBatchFilterButton);
    ASSERT_GE(FindWindowSlot(kFormsBatchFilterKind), 0) << Shown();
  }
  // Whether the filter window shows the field.
  bool Shows(std::int32_t field) {
    const std::int32_t index = FindFieldIndexById(field, filter_.Slot());
    return index >= 0 && (AppWindows[filter_.Slot()].fields[index].flags & kFieldHidden) == 0;
  }
  window_test::KindWindowDriver batch_{kFormsBatchWindowKind};
  window_test::KindWindowDriver filter_{kFormsBatchFilterKind};
};

// The layout pop-up offers the layouts of the batch's form type, starting
// on the one the user chose last; the layout chosen is kept for the user
// once the filter is confirmed, and the batch prints on it.
TEST_F(BatchFilterWindowTest, TheLayoutChosenIsKeptAndTheBatchPrintsOnIt) {
  TempFolder data;
  ScopedEnv dataHome{"XDG_DATA_HOME", data.Path().c_str()};
  ASSERT_TRUE(BeginUpdate());
  if (GetUserSettingsRecord() == 0) CompanyFile.userId = CreateUserSettingsRecord("Ada");
  EndUpdate();
  constexpr std::int32_t kServiceInvoice = 1;
  GetFormsFolder(true, false);
  ASSERT_TRUE(formstest::SaveTextLayoutFile(kServiceInvoice, "Our Invoice", "Thanks"));
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  OpenFilter();
  std::vector<std::string> offered;
  for (std::int32_t k = 0; k < RecordListCount(kBatchLayoutsList); ++k)
    offered.push_back(MainFormCatalogue()[static_cast<std::size_t>(RecordListBlock(kBatchLayoutsList)[k])].name);
  const auto ours = std::find(offered.begin(), offered.end(), "Our Invoice");
  ASSERT_NE(ours, offered.end()) << "the custom layout is offered";
  const FormCatalogue& catalogue = MainFormCatalogue();
  const std::size_t startsOn = static_cast<std::size_t>(CurrentBatchSelection().layoutIndex);
  ASSERT_LT(startsOn, catalogue.size());
  EXPECT_EQ(catalogue[startsOn].source, 0) << "the user's source is the first standard layout";
  const auto current = std::find(offered.begin(), offered.end(), catalogue[startsOn].name) - offered.begin();

  win::RECT popup = GetFieldRectById(48, filter_.Slot());
  ClientRectToScreen(AppWindows[filter_.Slot()].hwnd, &popup);
  win::headless::Click(win::POINT{(popup.left + popup.right) / 2, (popup.top + popup.bottom) / 2});
  for (auto k = current; k != ours - offered.begin(); k += (ours - offered.begin() > current ? 1 : -1))
    win::headless::PressKey(ours - offered.begin() > current ? win::VK_DOWN : win::VK_UP);
  win::headless::PressKey(win::VK_RETURN);
  window_test::KindWindowDriver::Settle();
  filter_.Picture("forms_batch_filter_layout.png");
  filter_.ClickButton(kOkButtonId);
  EXPECT_EQ(Shown(), "");
  ASSERT_LT(FindWindowSlot(kFormsBatchFilterKind), 0);
  EXPECT_EQ(GetUserLayoutSource(kServiceInvoice), 2);
  EXPECT_EQ(GetCustomLayoutName(kServiceInvoice), "Our Invoice");

  TempFolder out;
  const std::string path = out.Native("Invoices.pdf");
  batch_.ClickButton(kFormsBatchMarkAllButton);
  win::RECT print{};
  win::GetWindowRect(FindChildWindowById(kFormsBatchPrintButton, batch_.Slot()), &print);
  win::headless::Click(win::POINT{(print.left + print.right) / 2, (print.top + print.bottom) / 2});
  formstest::AnswerFileDialog(path);
  window_test::KindWindowDriver::Settle();
  std::size_t thanks = 0;
  for (const formstest::PdfWord& w : formstest::PdfWords(path)) thanks += w.text == "Thanks" ? 1 : 0;
  EXPECT_EQ(thanks, 4u) << "each of the four sales on the chosen layout " << Shown();

  // The next batch starts on the layout kept.
  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  EXPECT_EQ(catalogue[static_cast<std::size_t>(CurrentBatchSelection().layoutIndex)].name, "Our Invoice");
}

// The filter confirmed is saved for its group and mode: each mode comes
// back to its own, and a group opened again after another one comes back
// to its ranges, which changing the group cleared. A mode never filtered
// keeps the selection it finds.
TEST_F(BatchFilterWindowTest, EachModeAndGroupComesBackToItsSavedSelection) {
  const BatchFilterIds* ids = BatchFilterIdsOfGroup(kGroupSales);
  ASSERT_NE(ids, nullptr);
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  OpenFilter();
  filter_.Type(ids->fromNumberField, "102");
  filter_.Type(ids->toNumberField, "103");
  filter_.ClickButton(kOkButtonId);
  ASSERT_EQ(RecordListCount(kFormsRecordsList), 2) << Shown();

  batch_.ClickButton(kFormsBatchEmailMode);
  EXPECT_EQ(CurrentBatchSelection().fromNumber, "102") << "e-mail mode was never filtered";
  EXPECT_EQ(RecordListCount(kFormsRecordsList), 0) << "none is to be e-mailed";
  OpenFilter();
  filter_.ClickButton(ids->stillToDeliverBox);
  filter_.ClickButton(ids->numberRangeBox);
  filter_.ClickButton(kOkButtonId);
  ASSERT_EQ(RecordListCount(kFormsRecordsList), 4) << Shown();

  const struct {
    std::int32_t mode;
    std::int32_t listed;
  } switches[] = {{kFormsBatchPrintMode, 2}, {kFormsBatchEmailMode, 4}, {kFormsBatchPrintMode, 2}};
  for (const auto& c : switches) {
    batch_.ClickButton(c.mode);
    EXPECT_EQ(RecordListCount(kFormsRecordsList), c.listed) << "mode " << c.mode;
  }

  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();
  OpenBatchOf(kGroupPurchases);
  EXPECT_FALSE(CurrentBatchSelection().useNumberRange);
  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();
  ChangeBatchGroup(&CurrentBatchSelection(), kGroupSales);
  EXPECT_FALSE(CurrentBatchSelection().useNumberRange) << "another group's ranges are cleared";
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  EXPECT_TRUE(CurrentBatchSelection().useNumberRange);
  EXPECT_EQ(CurrentBatchSelection().toNumber, "103");
  EXPECT_EQ(RecordListCount(kFormsRecordsList), 2);
}

TEST_F(BatchFilterWindowTest, NumberRangeNarrowsTheBatchAndCancelLeavesIt) {
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  ASSERT_EQ(RecordListCount(kFormsRecordsList), 4);
  OpenFilter();
  const BatchFilterIds* ids = BatchFilterIdsOfGroup(kGroupSales);
  ASSERT_NE(ids, nullptr);
  // Typing a bound turns the number range on.
  filter_.Type(ids->fromNumberField, "102");
  filter_.Type(ids->toNumberField, "103");
  filter_.ClickField(ids->fromDateField);
  filter_.Picture("forms_batch_filter_sales.png");
  filter_.ClickButton(kOkButtonId);
  EXPECT_EQ(Shown(), "");
  EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0);
  EXPECT_TRUE(CurrentBatchSelection().useNumberRange);
  EXPECT_EQ(RecordListCount(kFormsRecordsList), 2);

  // Bounds out of order are refused on the open window; Cancel then leaves
  // the batch on the range it had.
  OpenFilter();
  filter_.Type(ids->fromNumberField, "104");
  filter_.ClickButton(kOkButtonId);
  EXPECT_NE(Shown().find(GetIndString(kFormsBatchCheckTexts, kFilterNumbersOutOfOrderItem).c_str()),
            std::string::npos)
      << Shown();
  ASSERT_GE(FindWindowSlot(kFormsBatchFilterKind), 0);
  filter_.ClickButton(kCloseButtonId);
  EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0);
  EXPECT_EQ(CurrentBatchSelection().fromNumber, "102");
  EXPECT_EQ(RecordListCount(kFormsRecordsList), 2);

  // Turning the range off clears it: every sale is listed again.
  OpenFilter();
  filter_.ClickButton(ids->numberRangeBox);
  filter_.ClickButton(kOkButtonId);
  EXPECT_FALSE(CurrentBatchSelection().useNumberRange);
  EXPECT_EQ(CurrentBatchSelection().fromNumber, "");
  EXPECT_EQ(RecordListCount(kFormsRecordsList), 4);
}

// The status pop-up chooses the sales listed by their status: open
// invoices at first, then the closed ones, all invoices, and the quotes.
TEST_F(BatchFilterWindowTest, TheStatusChoiceListsTheSalesOfThatStatus) {
  const std::int32_t closed = formstest::NewSale("00000201", 0);
  const std::int32_t quote = formstest::NewSale("00000202", 0);
  ASSERT_TRUE(BeginUpdate());
  for (const auto& [sale, status] : {std::pair{closed, kStatusClosed}, std::pair{quote, kStatusQuote}}) {
    PutField<std::int16_t>(UseRecord(kRecordTypeDocument, sale), sale::kStatus, status);
    MarkRecordChanged(kRecordTypeDocument * 525, sale);
    ReleaseRecord(kRecordTypeDocument, sale);
  }
  EndUpdate();
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  EXPECT_EQ(RecordListCount(kFormsRecordsList), 4) << "the open invoices";
  const struct {
    int entry;  // of the pop-up, from 1
    const char* shown;
    std::int32_t listed;
  } choices[] = {{3, "Closed invoices", 1}, {4, "Open, credit and closed invoices", 5}, {6, "Quotes", 1}};
  for (const auto& c : choices) {
    OpenFilter();
    datatest::AnswerNextPopupWith(c.entry);
    filter_.ClickField(kBatchFilterStatusField);
    window_test::KindWindowDriver::Settle();
    EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(kBatchFilterStatusField).c_str(), c.shown);
    filter_.ClickButton(kOkButtonId);
    EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0) << Shown();
    EXPECT_EQ(RecordListCount(kFormsRecordsList), c.listed) << c.shown;
  }
}

// Mailing labels of one type of card: the type chosen lists only its
// cards, and drops a card chosen of another kind; all cards lists every
// card again.
TEST_F(BatchFilterWindowTest, TheCardTypeChoosesTheCardsListed) {
  const auto make = [](std::int16_t kind, const char* name) {
    return fieldreading::Make(kRecordTypeCard, kind, card::kSize,
                              [&](std::uint8_t* r) { std::memcpy(r + card::kName, name, std::strlen(name)); });
  };
  const std::int32_t customer = make(card::kCustomer, "Alder");
  make(card::kVendor, "Birch");
  make(card::kVendor, "Elm");
  OpenBatchOf(kGroupMailingLabels);
  const std::int32_t all = RecordListCount(kFormsRecordsList);
  const BatchSelection& s = CurrentBatchSelection();
  OpenFilter();
  filter_.ClickButton(kOneCardRadio);
  filter_.Type(kCardField, "Alder");
  const struct {
    int entry;  // of the pop-up, from 1
    const char* shown;
    std::int32_t chosen, listed;
  } types[] = {{1, "Customer", customer, 1}, {2, "Vendor", 0, 2}, {5, "All Cards", 0, all}};
  for (const auto& t : types) {
    if (FindWindowSlot(kFormsBatchFilterKind) < 0) OpenFilter();
    datatest::AnswerNextPopupWith(t.entry);
    filter_.ClickField(kBatchFilterCardTypeField);
    window_test::KindWindowDriver::Settle();
    EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(kBatchFilterCardTypeField).c_str(), t.shown);
    const std::string named = GetKindController(kFormsBatchFilterKind)->FieldText(kCardField).c_str();
    EXPECT_EQ(named, t.chosen != 0 ? "Alder" : "") << t.shown;
    if (t.chosen == 0) filter_.ClickButton(kAllCardsRadio);
    filter_.ClickButton(kOkButtonId);
    EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0) << t.shown << Shown();
    EXPECT_EQ(s.batchCard, t.chosen) << t.shown;
    EXPECT_EQ(RecordListCount(kFormsRecordsList), t.listed) << t.shown;
  }
}

// The identifiers typed are kept as their distinct letters, shown so when
// the window opens again, and only the cards that have every one of them
// are listed; emptied, every card is.
TEST_F(BatchFilterWindowTest, TheIdentifiersChooseTheCardsListed) {
  const auto make = [](const char* name, std::uint32_t identifiers) {
    fieldreading::Make(kRecordTypeCard, card::kCustomer, card::kSize, [&](std::uint8_t* r) {
      std::memcpy(r + card::kName, name, std::strlen(name));
      std::memcpy(r + card::kIdentifiers, &identifiers, sizeof identifiers);
    });
  };
  constexpr std::uint32_t kA = 1u << 0, kC = 1u << 2, kZ = 1u << 25;
  make("Alder", kA | kC);
  make("Birch", kA);
  make("Elm", kZ);
  OpenBatchOf(kGroupMailingLabels);
  const std::int32_t all = RecordListCount(kFormsRecordsList);
  const struct {
    const char* typed;
    const char* shown;
    std::int32_t listed;
  } cases[] = {{"A", "A", 2}, {"CAC", "AC", 1}, {"Z", "Z", 1}, {"AZ", "AZ", 0}, {"", "", all}};
  const char* kept = "";
  for (const auto& c : cases) {
    OpenFilter();
    EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(kLabelIdentifiersField).c_str(), kept) << c.typed;
    kept = c.shown;
    filter_.Type(kLabelIdentifiersField, c.typed);
    if (std::strcmp(c.typed, "CAC") == 0) filter_.Picture("forms_batch_filter_identifiers.png");
    filter_.ClickButton(kOkButtonId);
    EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0) << c.typed << Shown();
    EXPECT_EQ(RecordListCount(kFormsRecordsList), c.listed) << c.typed;
  }
}

// Checks: the kind of payment chosen is the only kind listed, and every
// kind is listed again for all payments; the next check number is kept
// when in range.
TEST_F(BatchFilterWindowTest, TheKindOfPaymentAndTheNextNumberOfChecks) {
  ASSERT_TRUE(BeginUpdate());
  const std::int32_t kBank = objectstest::NewTestAccount(1, 1100, true);
  for (const auto& [origin, number] : {std::pair<std::int16_t, const char*>{22, "101"}, {31, "102"}, {32, "103"}}) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, 10, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeJournal, id, 200);
    PutField<std::int32_t>(r, journal::kAccount, kBank);
    PutField<std::int16_t>(r, journal::kFlagsFG, 1);
    PutField<std::int16_t>(r, journal::kSecondKind, origin);
    PutFieldText(r, journal::kReference, number, journal::kReferenceLength);
    PutField<double>(r, journal::kAmount, 5);
    MarkRecordChanged(kRecordTypeJournal * 525, id);
    ReleaseRecord(kRecordTypeJournal, id);
  }
  EndUpdate();
  CurrentBatchSelection() = BatchSelection{};
  ChangeBatchGroup(&CurrentBatchSelection(), kGroupCheques);
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  EXPECT_EQ(CurrentBatchSelection().bankAccount, kBank) << "the one bank account";
  ASSERT_EQ(RecordListCount(kFormsRecordsList), 3);
  const struct {
    int entry;  // of the pop-up, from 1
    const char* shown;
    std::int32_t listed;
  } kinds[] = {{3, "Vendor payments", 1}, {2, "Spend money", 1}, {4, "Customer refunds", 1}, {5, "Paychecks", 0},
               {1, "All payments", 3}};
  for (const auto& k : kinds) {
    OpenFilter();
    datatest::AnswerNextPopupWith(k.entry);
    filter_.ClickField(kBatchFilterChequeSourceField);
    window_test::KindWindowDriver::Settle();
    EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(kBatchFilterChequeSourceField).c_str(), k.shown);
    filter_.ClickButton(kOkButtonId);
    EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0) << k.shown << Shown();
    EXPECT_EQ(RecordListCount(kFormsRecordsList), k.listed) << k.shown;
  }

  // The next check number takes seven digits and refuses 10,000,000 on the
  // open window, whose field stays open until a number in range is typed.
  const struct {
    const char* typed;
    bool refused;
    std::int32_t kept;
  } numbers[] = {{"9999999", false, 9999999}, {"10000000", true, 1234567}, {"", false, 0}};
  for (const auto& n : numbers) {
    OpenFilter();
    Shown().clear();
    filter_.Type(kBatchFilterNextChequeField, n.typed);
    filter_.ClickButton(kOkButtonId);
    const bool said = Shown().find(GetIndString(kFormsBatchCheckTexts, kChequeNumberTooLargeItem).c_str()) != std::string::npos;
    EXPECT_EQ(said, n.refused) << n.typed << Shown();
    if (n.refused) {
      EXPECT_GE(FindWindowSlot(kFormsBatchFilterKind), 0) << n.typed;
      filter_.Picture("forms_batch_filter_checks.png");
      ProgramFailureFlag = 0;  // as the main loop clears it before the next event
      filter_.Type(kBatchFilterNextChequeField, "1234567");
      filter_.ClickButton(kOkButtonId);
    }
    EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0) << n.typed << Shown();
    EXPECT_EQ(CurrentBatchSelection().nextChequeNumber, n.kept) << n.typed;
  }
}

// Statements of one customer: the radio for one customer takes the focus
// to the customer's name, a name typed chooses that customer and the batch
// lists only its statement; a name of no customer is refused; all
// customers lists every customer owing again.
TEST_F(BatchFilterWindowTest, OneCustomersStatementIsChosenByName) {
  for (const char* name : {"Alder", "Birch", "Cedar"}) {
    fieldreading::Make(kRecordTypeCard, card::kCustomer, card::kSize, [&](std::uint8_t* r) {
      std::memcpy(r + card::kName, name, std::strlen(name));
      const double balance = 10;
      std::memcpy(r + card::kBalanceBase + 8, &balance, sizeof balance);
    });
  }
  CurrentBatchSelection() = BatchSelection{};
  ChangeBatchGroup(&CurrentBatchSelection(), kGroupStatements);
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  ASSERT_EQ(RecordListCount(kFormsRecordsList), 3);
  const BatchSelection& s = CurrentBatchSelection();

  OpenFilter();
  filter_.ClickButton(kOneCustomerRadio);
  EXPECT_EQ(AppWindows[filter_.Slot()].editFieldId, kCustomerField) << "the name is asked for";
  filter_.ClickButton(kOkButtonId);
  EXPECT_NE(Shown().find(GetIndString(kFormsBatchCheckTexts, kFilterNoCustomerItem).c_str()), std::string::npos)
      << "one customer needs a customer: " << Shown();
  Shown().clear();
  filter_.Type(kCustomerField, "Rowan");
  filter_.ClickButton(kOkButtonId);
  EXPECT_NE(Shown().find(GetIndString(kFormsBatchCheckTexts, kFilterNoCustomerItem).c_str()), std::string::npos)
      << "no customer is named so: " << Shown();
  ASSERT_GE(FindWindowSlot(kFormsBatchFilterKind), 0);
  EXPECT_EQ(s.batchCustomer, 0) << "the batch is left as it was";
  Shown().clear();
  filter_.Type(kCustomerField, "birch");
  filter_.Picture("forms_batch_filter_one_customer.png");
  filter_.ClickButton(kOkButtonId);
  EXPECT_EQ(Shown(), "");
  EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0);
  EXPECT_TRUE(s.oneCustomerOnly);
  ASSERT_EQ(RecordListCount(kFormsRecordsList), 1);
  EXPECT_EQ(std::string(Card_GetDisplayName(RecordListBlock(kFormsRecordsList)[0]).c_str()), "Birch");

  OpenFilter();
  filter_.ClickButton(kAllCustomersRadio);
  filter_.ClickButton(kOkButtonId);
  EXPECT_FALSE(s.oneCustomerOnly);
  EXPECT_EQ(s.batchCustomer, 0) << "all customers forgets the one";
  EXPECT_EQ(RecordListCount(kFormsRecordsList), 3);
}

// A purchases batch chooses one vendor by name, with the vendor radios in
// the customers' place: a customer's name is no vendor's and is refused.
TEST_F(BatchFilterWindowTest, OneVendorsPurchasesAreChosenByName) {
  fieldreading::Make(kRecordTypeCard, card::kCustomer, card::kSize,
                     [&](std::uint8_t* r) { std::memcpy(r + card::kName, "Alder", 5); });
  std::vector<std::int32_t> vendors;
  for (const char* name : {"Birch", "Cedar"}) {
    vendors.push_back(fieldreading::Make(kRecordTypeCard, card::kVendor, card::kSize,
                                         [&](std::uint8_t* r) { std::memcpy(r + card::kName, name, std::strlen(name)); }));
  }
  for (const std::int32_t vendor : vendors) {
    const std::int32_t purchase = formstest::NewSale("00000201", 0);
    ASSERT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecord(kRecordTypeDocument, purchase);
    PutField<std::int16_t>(r, 12, 23);
    PutField<std::int16_t>(r, sale::kSourceKind, 27);
    PutField<std::int32_t>(r, sale::kCard, vendor);
    MarkRecordChanged(kRecordTypeDocument * 525, purchase);
    ReleaseRecord(kRecordTypeDocument, purchase);
    EndUpdate();
  }
  OpenBatchOf(kGroupPurchases);
  ASSERT_EQ(RecordListCount(kFormsRecordsList), 2);
  const BatchSelection& s = CurrentBatchSelection();

  OpenFilter();
  EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(kOneCustomerRadio, filter_.Slot())));
  EXPECT_TRUE(win::IsWindowVisible(FindChildWindowById(kOneVendorRadio, filter_.Slot())));
  filter_.ClickButton(kOneVendorRadio);
  EXPECT_EQ(AppWindows[filter_.Slot()].editFieldId, kCustomerField) << "the name is asked for";
  filter_.Type(kCustomerField, "Alder");
  filter_.ClickButton(kOkButtonId);
  EXPECT_NE(Shown().find(GetIndString(kFormsBatchCheckTexts, kFilterNoVendorItem).c_str()), std::string::npos)
      << "a customer is no vendor: " << Shown();
  ASSERT_GE(FindWindowSlot(kFormsBatchFilterKind), 0);
  Shown().clear();
  filter_.Type(kCustomerField, "cedar");
  filter_.Picture("forms_batch_filter_one_vendor.png");
  filter_.ClickButton(kOkButtonId);
  EXPECT_EQ(Shown(), "");
  EXPECT_TRUE(s.oneCustomerOnly);
  EXPECT_EQ(s.batchCustomer, vendors[1]);
  ASSERT_EQ(RecordListCount(kFormsRecordsList), 1);

  OpenFilter();
  filter_.ClickButton(kAllVendorsRadio);
  filter_.ClickButton(kOkButtonId);
  EXPECT_FALSE(s.oneCustomerOnly);
  EXPECT_EQ(RecordListCount(kFormsRecordsList), 2);
}

// The groups of cards choose one card by name in their own field: a name
// of a card of another kind is refused with the group's message, the
// card's own name narrows the batch to it, and all cards lists them all
// again.
TEST_F(BatchFilterWindowTest, EachGroupOfCardsChoosesOneCardOfItsKind) {
  const auto make = [](std::int16_t kind, const char* name) {
    return fieldreading::Make(kRecordTypeCard, kind, card::kSize,
                              [&](std::uint8_t* r) { std::memcpy(r + card::kName, name, std::strlen(name)); });
  };
  const std::int32_t customer = make(card::kCustomer, "Alder");
  const std::int32_t vendor = make(card::kVendor, "Birch");
  const std::int32_t employee = make(card::kEmployee, "Cedar");
  make(card::kEmployee, "Dogwood");
  make(card::kVendor, "Elm");
  const struct {
    std::int32_t group;
    std::int32_t oneRadio, allRadio, field;
    const char* otherKind;
    const char* name;
    std::int32_t card;
    std::int16_t refusal;
  } cases[] = {
      {kGroupMailingLabels, kOneCardRadio, kAllCardsRadio, kCardField, "", "alder", customer, kFilterNoCardItem},
      {kGroupEmployeeYearEnd, kOneEmployeeRadio, kAllEmployeesRadio, kEmployeeField, "Alder", "cedar", employee,
       kFilterNoCardItem},
      {kGroupVendorYearEnd, kOneReportingVendorRadio, kAllReportingVendorsRadio, kReportingVendorField, "Cedar",
       "BIRCH", vendor, kFilterNoCardItem},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    OpenBatchOf(c.group);
    const std::int32_t all = RecordListCount(kFormsRecordsList);
    ASSERT_GE(all, 2);
    const BatchSelection& s = CurrentBatchSelection();

    OpenFilter();
    EXPECT_TRUE(win::IsWindowVisible(FindChildWindowById(c.oneRadio, filter_.Slot())));
    EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(kOneCustomerRadio, filter_.Slot())));
    filter_.ClickButton(c.oneRadio);
    EXPECT_EQ(AppWindows[filter_.Slot()].editFieldId, c.field) << "the name is asked for";
    if (*c.otherKind != 0) {
      filter_.Type(c.field, c.otherKind);
      filter_.ClickButton(kOkButtonId);
      EXPECT_NE(Shown().find(GetIndString(kFormsBatchCheckTexts, c.refusal).c_str()), std::string::npos)
          << "no card of the kind is named so: " << Shown();
      ASSERT_GE(FindWindowSlot(kFormsBatchFilterKind), 0);
      Shown().clear();
    }
    filter_.Type(c.field, c.name);
    filter_.ClickButton(kOkButtonId);
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(s.oneCardOnly);
    EXPECT_EQ(s.batchCard, c.card);
    ASSERT_EQ(RecordListCount(kFormsRecordsList), 1);
    EXPECT_EQ(RecordListBlock(kFormsRecordsList)[0], c.card);

    OpenFilter();
    filter_.ClickButton(c.allRadio);
    filter_.ClickButton(kOkButtonId);
    EXPECT_FALSE(s.oneCardOnly);
    EXPECT_EQ(RecordListCount(kFormsRecordsList), all);
    PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    window_test::KindWindowDriver::Settle();
  }
}

// The cards' own facts choose the cards listed: the ZIP code their main
// address begins with, for mailing labels and card mail merge also the
// date they were last contacted before (a card never contacted is not)
// and the date by which they are due to be contacted again. Each group
// reads only the facts it shows: the dates left from the labels do not
// narrow the vendor and employee forms.
TEST_F(BatchFilterWindowTest, TheCardsOwnFactsChooseTheCardsListed) {
  const DayNumber day = DayNumberOf(2026, 3, 1);
  const auto make = [](std::int16_t kind, const char* name, const char* zip) {
    return fieldreading::Make(kRecordTypeCard, kind, card::kSize, [&](std::uint8_t* r) {
      std::memcpy(r + card::kName, name, std::strlen(name));
      PutField<std::int32_t>(r, card::kAddressBase, SetType18Text(4, kRecordTypeCard, RecordImageId(r), 0, zip));
    });
  };
  const auto contact = [](std::int32_t card, DayNumber date, DayNumber recontact) {
    fieldreading::Make(kRecordTypeContactLog, kRecordTypeContactLog, contact_log::kSize, [&](std::uint8_t* r) {
      PutField<std::int32_t>(r, contact_log::kCard, card);
      PutField<DayNumber>(r, contact_log::kDate, date);
      PutField<DayNumber>(r, contact_log::kRecontactDate, recontact);
    });
  };
  const std::int32_t alder = make(card::kCustomer, "Alder", "90210");
  const std::int32_t birch = make(card::kCustomer, "Birch", "10001");
  make(card::kCustomer, "Elm", "90001");
  const std::int32_t fir = make(card::kVendor, "Fir", "90005");
  make(card::kVendor, "Ash", "90100");
  make(card::kEmployee, "Gum", "10002");
  contact(alder, day + 10, day + 50);
  contact(alder, day, 0);
  contact(birch, day + 20, 0);
  contact(fir, day + 5, day + 6);
  const struct {
    std::int32_t group;
    std::int32_t zipField;
    const char* zip;
    DayNumber before, by;  // from day; 0 for none
    std::int32_t listed;
  } cases[] = {
      {kGroupMailingLabels, kLabelZipField, "", 0, 0, 6},
      {kGroupMailingLabels, kLabelZipField, "90", 0, 0, 4},
      {kGroupMailingLabels, kLabelZipField, "902", 0, 0, 1},
      {kGroupMailingLabels, kLabelZipField, "", 11, 0, 2},
      {kGroupMailingLabels, kLabelZipField, "", 10, 0, 1},
      {kGroupMailingLabels, kLabelZipField, "", 0, 6, 1},
      {kGroupMailingLabels, kLabelZipField, "", 0, 50, 2},
      {kGroupMailingLabels, kLabelZipField, "902", 11, 49, 0},
      {kGroupMailingLabels, kLabelZipField, "9", 30, 50, 2},
      {kGroupVendorYearEnd, kVendorZipField, "90", 0, 0, 2},
      {kGroupVendorYearEnd, kVendorZipField, "1", 0, 0, 0},
      {kGroupEmployeeYearEnd, kEmployeeZipField, "1", 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.group << " " << c.zip << " " << c.before << " " << c.by);
    if (FindWindowSlot(kFormsBatchWindowKind) < 0 || CurrentBatchSelection().formGroup != c.group) {
      PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
      window_test::KindWindowDriver::Settle();
      const BatchSelection kept = CurrentBatchSelection();
      OpenBatchOf(c.group);
      // The facts typed for another group are still in the selection.
      CurrentBatchSelection().useCardDate1 = kept.useCardDate1;
      CurrentBatchSelection().cardDate1 = kept.cardDate1;
      CurrentBatchSelection().useCardDate2 = kept.useCardDate2;
      CurrentBatchSelection().cardDate2 = kept.cardDate2;
    }
    OpenFilter();
    filter_.Type(c.zipField, c.zip);
    if (c.group == kGroupMailingLabels) {
      filter_.Type(kLabelContactedBeforeField, BatchDateText(c.before != 0 ? day + c.before : 0).c_str());
      filter_.Type(kLabelRecontactByField, BatchDateText(c.by != 0 ? day + c.by : 0).c_str());
    } else {
      EXPECT_FALSE(Shows(kLabelContactedBeforeField));
    }
    if (c.before == 30) filter_.Picture("forms_batch_filter_card_facts.png");
    filter_.ClickButton(kOkButtonId);
    EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0) << Shown();
    EXPECT_EQ(RecordListCount(kFormsRecordsList), c.listed);
  }
  EXPECT_TRUE(CurrentBatchSelection().useCardDate1) << "the labels' dates stayed while the other groups listed";
}

// Each group that chooses its cards by their custom lists offers the three
// lists of its card type, named by the company, with any entry first; an
// entry chosen lists only the cards holding it, and a card type of other
// lists forgets it.
TEST_F(BatchFilterWindowTest, TheCustomListsChooseTheCardsListed) {
  const auto entry = [](std::int16_t list, const char* name) {
    return fieldreading::Make(kRecordTypeListEntry, static_cast<std::int16_t>(kCustomListFirstEntryKind + list),
                              kListEntryNameOffset + kCustomListEntryNameBytes, [&](std::uint8_t* r) {
                                PutFieldText(r, kListEntryNameOffset, name, kCustomListEntryNameBytes);
                              });
  };
  const auto make = [](std::int16_t kind, const char* name, std::int32_t second) {
    return fieldreading::Make(kRecordTypeCard, kind, card::kSize, [&](std::uint8_t* r) {
      std::memcpy(r + card::kName, name, std::strlen(name));
      PutField<std::int32_t>(r, card::kCustomListBase + 4, second);
    });
  };
  // The customers' second list is list 4, the vendors' list 7.
  const std::int32_t north = entry(4, "North");
  const std::int32_t south = entry(4, "South");
  entry(7, "Local");
  constexpr int kListNamesOffset = 432;
  CreateCompanyAndUser();
  ASSERT_TRUE(BeginUpdate());
  SetCompanyLong(kListNamesOffset, 824,
                 SetType2Text(5, kRecordTypeSystem, GetCompanyInfoRecord(), GetCompanyLong(kListNamesOffset), "Region"));
  EndUpdate();
  make(card::kCustomer, "Alder", north);
  make(card::kCustomer, "Birch", south);
  make(card::kCustomer, "Cedar", north);
  make(card::kVendor, "Elm", 0);
  OpenBatchOf(kGroupMailingLabels);
  OpenFilter();
  EXPECT_FALSE(Shows(kBatchFilterFirstCustomListField)) << "all cards have no lists";
  datatest::AnswerNextPopupWith(1);
  filter_.ClickField(kBatchFilterCardTypeField);
  window_test::KindWindowDriver::Settle();
  EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(kBatchFilterFirstCustomListLabel + 1).c_str(), "Region:");
  const struct {
    int entry;  // of the second list's pop-up, from 1
    const char* shown;
    std::int32_t listed;
  } choices[] = {{2, "North", 2}, {3, "South", 1}, {1, "Any", 3}};
  for (const auto& c : choices) {
    if (FindWindowSlot(kFormsBatchFilterKind) < 0) OpenFilter();
    datatest::AnswerNextPopupWith(c.entry);
    filter_.ClickField(kBatchFilterFirstCustomListField + 1);
    window_test::KindWindowDriver::Settle();
    EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(kBatchFilterFirstCustomListField + 1).c_str(),
                 c.shown);
    if (c.entry == 2) filter_.Picture("forms_batch_filter_custom_lists.png");
    filter_.ClickButton(kOkButtonId);
    EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0) << c.shown << Shown();
    EXPECT_EQ(RecordListCount(kFormsRecordsList), c.listed) << c.shown;
  }
  OpenFilter();
  datatest::AnswerNextPopupWith(2);
  filter_.ClickField(kBatchFilterFirstCustomListField + 1);
  window_test::KindWindowDriver::Settle();
  datatest::AnswerNextPopupWith(2);
  filter_.ClickField(kBatchFilterCardTypeField);
  window_test::KindWindowDriver::Settle();
  EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(kBatchFilterFirstCustomListField + 1).c_str(),
               "Any");
  filter_.ClickButton(kOkButtonId);
  EXPECT_EQ(CurrentBatchSelection().customLists[1], 0);
  EXPECT_EQ(RecordListCount(kFormsRecordsList), 1) << "the one vendor";
}

// Each form option chosen in the filter is the batch's once confirmed: the
// form type follows it and the layout pop-up offers the layouts of that
// type at once; Cancel leaves the batch on its own form type. Payment
// notices' cards follow the kind of payment.
TEST_F(BatchFilterWindowTest, TheFormOptionsChooseTheFormTypePrinted) {
  const struct {
    std::int32_t group;
    std::int32_t field;
    int entry;  // of the pop-up, from 1
    const char* shown;
    std::int32_t formType;  // of the layouts offered
    bool cancelled;
    std::int32_t listed;  // -1: not counted
  } cases[] = {
      {kGroupSales, kBatchFilterLayoutOptionField, 2, "Item Invoice", 2, true, 4},
      {kGroupSales, kBatchFilterLayoutOptionField, 2, "Item Invoice", 2, false, 0},
      {kGroupSales, kBatchFilterLayoutOptionField, 1, "Service Invoice", 1, false, 4},
      {kGroupPurchases, kBatchFilterLayoutOptionField, 2, "Item Purchase Order", 13, false, -1},
      {kGroupStatements, kBatchFilterStatementKindField, 2, "Activity Statement", 16, false, -1},
      {kGroupPaymentNotices, kBatchFilterNoticeKindField, 3, "Customer Refunds", 31, false, -1},
      {kGroupEmployeeYearEnd, kBatchFilterEmployeeYearEndField, 2, "W-3 Form", 19, false, -1},
      {kGroupVendorYearEnd, kBatchFilterVendorYearEndField, 2, "1096 Form", 21, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shown << (c.cancelled ? ", cancelled" : ""));
    if (FindWindowSlot(kFormsBatchWindowKind) < 0 || CurrentBatchSelection().formGroup != c.group) {
      PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
      window_test::KindWindowDriver::Settle();
      OpenBatchOf(c.group);
    }
    const std::int32_t before = FormTypeForGroup(CurrentBatchSelection());
    OpenFilter();
    EXPECT_TRUE(Shows(c.field));
    datatest::AnswerNextPopupWith(c.entry);
    filter_.ClickField(c.field);
    window_test::KindWindowDriver::Settle();
    EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(c.field).c_str(), c.shown);
    EXPECT_GT(RecordListCount(kBatchLayoutsList), 0);
    for (std::int32_t k = 0; k < RecordListCount(kBatchLayoutsList); ++k) {
      EXPECT_EQ(MainFormCatalogue()[static_cast<std::size_t>(RecordListBlock(kBatchLayoutsList)[k])].formType,
                c.formType);
    }
    filter_.ClickButton(c.cancelled ? kCloseButtonId : kOkButtonId);
    EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0) << Shown();
    EXPECT_EQ(FormTypeForGroup(CurrentBatchSelection()), c.cancelled ? before : c.formType);
    if (c.listed >= 0) EXPECT_EQ(RecordListCount(kFormsRecordsList), c.listed);
    if (c.group == kGroupPaymentNotices) EXPECT_EQ(CurrentBatchSelection().cardType, 1) << "refunds go to customers";
  }
}

// Checks list the payments of one bank account: the batch starts on the
// first bank account, and the filter takes another typed by number, its
// name shown beside, or, while accounts are shown by name, typed by name.
// A text naming no account keeps the filter open on the account it had.
// Without any bank account the filter does not open and says so.
TEST_F(BatchFilterWindowTest, TheBankAccountChoosesTheChecksListed) {
  CreateCompanyAndUser();  // whose settings show accounts by name or number
  CurrentBatchSelection() = BatchSelection{};
  ChangeBatchGroup(&CurrentBatchSelection(), kGroupCheques);
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  Shown().clear();
  batch_.ClickButton(kFormsBatchFilterButton);
  EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0);
  EXPECT_NE(Shown().find(GetIndString(kFormsBatchCheckTexts, kFilterNoBankAccountItem).c_str()), std::string::npos)
      << Shown();
  ProgramFailureFlag = 0;
  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();

  ASSERT_TRUE(BeginUpdate());
  const std::int32_t operating = objectstest::NewTestAccount(1, 1100, true);
  const std::int32_t payroll = objectstest::NewTestAccount(1, 1200, true);
  std::uint8_t* r = nullptr;
  for (const auto& [bank, name] : {std::pair<std::int32_t, const char*>{operating, "Operating Bank"},
                                   {payroll, "Payroll Bank"}}) {
    r = UseRecordAtLeast(kRecordTypeAccount, bank, account::kSize);
    PutFieldText(r, account::kName, name, account::kNameLength);
    ReleaseRecord(kRecordTypeAccount, bank);
  }
  for (const auto& [bank, number] : {std::pair<std::int32_t, const char*>{operating, "101"}, {payroll, "102"},
                                     {payroll, "103"}}) {
    std::int32_t id = 0;
    NewRecord(kRecordTypeJournal, 10, &id);
    r = UseRecordAtLeast(kRecordTypeJournal, id, 200);
    PutField<std::int32_t>(r, journal::kAccount, bank);
    PutField<std::int16_t>(r, journal::kFlagsFG, 1);
    PutField<std::int16_t>(r, journal::kSecondKind, 22);
    PutFieldText(r, journal::kReference, number, journal::kReferenceLength);
    MarkRecordChanged(kRecordTypeJournal * 525, id);
    ReleaseRecord(kRecordTypeJournal, id);
  }
  EndUpdate();
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  EXPECT_EQ(CurrentBatchSelection().bankAccount, operating);
  EXPECT_EQ(RecordListCount(kFormsRecordsList), 1);
  const std::string payrollNumber = Account_GetDisplayName(payroll).c_str();
  const struct {
    bool byName;
    std::string typed;
    std::int32_t chosen, listed;
  } cases[] = {
      {false, payrollNumber, payroll, 2},
      {false, "9-9999", payroll, 2},
      {true, "Payroll Bank", payroll, 2},
      {true, "Operating Bank", operating, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SetPreferenceValue(kPrefAccountsByName, c.byName ? 1 : 0);
    ASSERT_EQ(GetPreferenceValue(kPrefAccountsByName), c.byName ? 1 : 0);
    OpenFilter();
    const std::int32_t field = c.byName ? kBatchFilterAccountByNameField : kBatchFilterAccountField;
    EXPECT_TRUE(Shows(field));
    EXPECT_FALSE(Shows(c.byName ? kBatchFilterAccountField : kBatchFilterAccountByNameField));
    EXPECT_EQ(Shows(kBatchFilterAccountNameField), !c.byName);
    EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(kBatchFilterAccountNameField).c_str(),
                 Account_GetName(CurrentBatchSelection().bankAccount).c_str());
    filter_.Type(field, c.typed.c_str());
    if (c.typed == "9-9999") {
      EXPECT_GE(FindWindowSlot(kFormsBatchFilterKind), 0) << "no account is numbered so";
      ProgramFailureFlag = 0;
      filter_.Type(field, payrollNumber.c_str());
    }
    filter_.ClickButton(kOkButtonId);
    EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0) << Shown();
    EXPECT_EQ(CurrentBatchSelection().bankAccount, c.chosen);
    EXPECT_EQ(RecordListCount(kFormsRecordsList), c.listed);
  }
  // The account the window opening the batch hands over (the pay run's)
  // is the one the batch opens on, taken once.
  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();
  CurrentBatchSelection().bankAccountHandOver = payroll;
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  EXPECT_EQ(CurrentBatchSelection().bankAccount, payroll);
  EXPECT_EQ(CurrentBatchSelection().bankAccountHandOver, 0);
  EXPECT_EQ(RecordListCount(kFormsRecordsList), 2);
  // List... opens the bank accounts on the account field.
  RegisterLookupListProcedures();
  OpenFilter();
  filter_.ClickButton(kBatchFilterAccountListButton);
  window_test::KindWindowDriver::Settle();
  EXPECT_GE(FindWindowSlot(kLookupListKind), 0);
  EXPECT_EQ(AppWindows[filter_.Slot()].editFieldId, kBatchFilterAccountByNameField);
  SetPreferenceValue(kPrefAccountsByName, 0);
}

// The List... beside the card field opens the cards the group chooses
// from; the card chosen there lands in the field and turns one card on.
// The List... beside the layout opens the layouts of the form type, and
// the one chosen there is the layout the batch keeps.
TEST_F(BatchFilterWindowTest, TheListButtonsChooseTheCardAndTheLayout) {
  constexpr std::int32_t kLayoutsLookupType = 51;
  const auto make = [](std::int16_t kind, const char* name) {
    return fieldreading::Make(kRecordTypeCard, kind, card::kSize,
                              [&](std::uint8_t* r) { std::memcpy(r + card::kName, name, std::strlen(name)); });
  };
  make(card::kCustomer, "Alder");
  const std::int32_t customer = make(card::kCustomer, "Aspen");
  const std::int32_t vendor = make(card::kVendor, "Birch");
  const std::int32_t employee = make(card::kEmployee, "Cedar");
  RegisterLookupListProcedures();
  // The record chosen with Use in the open list of the kind.
  const auto choose = [](std::int32_t kind, std::int32_t record) {
    const std::int32_t list = FindWindowSlot(kind);
    ASSERT_GE(list, 0) << "the list opened";
    CurrentWindow = list;
    auto* lookup = static_cast<LookupListWindow*>(GetKindController(kind));
    ASSERT_TRUE(lookup->SelectRecord(record));
    lookup->OnItemHit(FindChildWindowById(kLookupUseButton, list));
    window_test::KindWindowDriver::Settle();
    EXPECT_LT(FindWindowSlot(kind), 0);
  };
  const struct {
    std::int32_t group, field;
    std::int16_t cards;  // the list of cards searched; 0: no List... button
    std::int32_t card;
  } cases[] = {
      {kGroupStatements, kCustomerField, 173, customer},
      {kGroupMailingLabels, kCardField, 177, vendor},
      {kGroupVendorYearEnd, kReportingVendorField, 174, vendor},
      {kGroupEmployeeYearEnd, kEmployeeField, 175, employee},
      {kGroupSales, kCustomerField, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    OpenBatchOf(c.group);
    OpenFilter();
    const win::HWND button = FindChildWindowById(kBatchFilterCardListButton, filter_.Slot());
    EXPECT_EQ(win::IsWindowVisible(button) != 0, c.cards != 0);
    if (c.group == kGroupStatements) filter_.Picture("forms_batch_filter_lists.png");
    if (c.cards != 0) {
      filter_.ClickButton(kBatchFilterCardListButton);
      window_test::KindWindowDriver::Settle();
      EXPECT_EQ(CurrentLookupDescriptor().SearchList(), c.cards);
      EXPECT_EQ(AppWindows[filter_.Slot()].editFieldId, c.field);
      choose(kLookupListLaterKind, c.card);
      EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(c.field).c_str(),
                   Card_GetDisplayName(c.card).c_str());
      filter_.ClickButton(kOkButtonId);
      EXPECT_EQ(Shown(), "");
      ASSERT_LT(FindWindowSlot(kFormsBatchFilterKind), 0);
      const BatchSelection& s = CurrentBatchSelection();
      EXPECT_TRUE(c.field == kCustomerField ? s.oneCustomerOnly : s.oneCardOnly);
      EXPECT_EQ(c.field == kCustomerField ? s.batchCustomer : s.batchCard, c.card);
    }
    PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    PostAppEvent(kCloseKindQueue, kFormsBatchFilterKind, 0);
    window_test::KindWindowDriver::Settle();
  }

  OpenBatchOf(kGroupCardMerge);
  OpenFilter();
  EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(kBatchFilterLayoutListButton, filter_.Slot())));
  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  PostAppEvent(kCloseKindQueue, kFormsBatchFilterKind, 0);
  window_test::KindWindowDriver::Settle();

  OpenBatchOf(kGroupSales);
  OpenFilter();
  ASSERT_GE(RecordListCount(kBatchLayoutsList), 2);
  std::int32_t other = 0;
  for (std::int32_t k = 0; k < RecordListCount(kBatchLayoutsList) && other == 0; ++k) {
    const std::int32_t index = RecordListBlock(kBatchLayoutsList)[k];
    if (index != CurrentBatchSelection().layoutIndex && index > 0) other = index;
  }
  ASSERT_NE(other, 0);
  EXPECT_TRUE(win::IsWindowVisible(FindChildWindowById(kBatchFilterLayoutListButton, filter_.Slot())));
  filter_.ClickButton(kBatchFilterLayoutListButton);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(CurrentLookupDescriptor().SearchList(), kBatchLayoutsList);
  const std::string name = MainFormCatalogue()[static_cast<std::size_t>(other)].name;
  EXPECT_EQ(GetLookupDisplayText(CurrentLookupDescriptor().DisplayKind(), other).c_str(), name)
      << "the search field takes the layout's name";
  const LookupRow row = LookupRowColumns(kLayoutsLookupType, other);
  ASSERT_GE(row.count, 1);
  EXPECT_EQ(row.columns[0].text.c_str(), name) << "the list shows the layouts by name";
  choose(kLookupListKind, other);
  EXPECT_EQ(GetKindController(kFormsBatchFilterKind)->FieldText(kBatchFilterLayoutField).c_str(), name);
  filter_.ClickButton(kOkButtonId);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(CurrentBatchSelection().layoutIndex, other);
}

// Cancel leaves the batch as it opened: a layout option previewed, which
// the user's settings then took, is put back in them, and a batch opened
// together with the filter (as the print commands do under the user's
// preference) closes with it; once confirmed, the filter opened again from
// the batch cancels alone.
TEST_F(BatchFilterWindowTest, CancelLeavesTheBatchAsItOpened) {
  CreateCompanyAndUser();
  ASSERT_TRUE(BeginUpdate());
  SetUserDisplayOption(794, 1, true);  // item invoices
  EndUpdate();
  RegisterFormPreviewWindow();
  const struct {
    bool together, previewed, confirmFirst;
    bool batchStays;
  } cases[] = {
      {false, true, false, true},
      {true, false, false, false},
      {true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.together << c.previewed << c.confirmFirst);
    CurrentBatchSelection() = BatchSelection{};
    ChangeBatchGroup(&CurrentBatchSelection(), kGroupSales);
    PostAppEvent(kOpenKindQueue, kFormsBatchWindowKind, 0);
    if (c.together) OpenBatchFilterWithBatch();
    window_test::KindWindowDriver::Settle();
    ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
    if (c.confirmFirst) {
      ASSERT_GE(FindWindowSlot(kFormsBatchFilterKind), 0);
      filter_.ClickButton(kOkButtonId);
    }
    if (FindWindowSlot(kFormsBatchFilterKind) < 0) OpenFilter();
    datatest::AnswerNextPopupWith(1);
    filter_.ClickField(kBatchFilterLayoutOptionField);
    window_test::KindWindowDriver::Settle();
    if (c.previewed) {
      filter_.ClickButton(kBatchFilterPreviewButton);
      EXPECT_EQ(GetUserDisplayOption(794, true), 0) << "the preview keeps the service invoice";
      if (FindWindowSlot(kFormPreviewKind) >= 0) GetKindController(kFormPreviewKind)->PostClose();
      window_test::KindWindowDriver::Settle();
    }
    filter_.ClickButton(kCloseButtonId);
    EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0);
    EXPECT_EQ(FindWindowSlot(kFormsBatchWindowKind) >= 0, c.batchStays);
    EXPECT_EQ(GetUserDisplayOption(794, true), 1);
    EXPECT_EQ(FormTypeForGroup(CurrentBatchSelection()), 2);
    PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    window_test::KindWindowDriver::Settle();
  }
}

// Design on a standard layout of plain paper opens the designer on that
// layout, not on the form type's first one, rather than closing the
// filter for nothing.
TEST_F(BatchFilterWindowTest, DesignOpensThePlainPaperLayoutAsItPrints) {
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  OpenFilter();
  const FormCatalogue& catalogue = MainFormCatalogue();
  std::vector<std::string> offered;
  for (std::int32_t k = 0; k < RecordListCount(kBatchLayoutsList); ++k)
    offered.push_back(catalogue[static_cast<std::size_t>(RecordListBlock(kBatchLayoutsList)[k])].name);
  const auto plain = std::find(offered.begin(), offered.end(), "Invoice on Plain Paper") - offered.begin();
  ASSERT_LT(plain, static_cast<std::ptrdiff_t>(offered.size()));
  const auto current =
      std::find(offered.begin(), offered.end(), catalogue[static_cast<std::size_t>(CurrentBatchSelection().layoutIndex)].name) -
      offered.begin();
  win::RECT popup = GetFieldRectById(48, filter_.Slot());
  ClientRectToScreen(AppWindows[filter_.Slot()].hwnd, &popup);
  win::headless::Click(win::POINT{(popup.left + popup.right) / 2, (popup.top + popup.bottom) / 2});
  for (auto k = current; k != plain; k += (plain > current ? 1 : -1))
    win::headless::PressKey(plain > current ? win::VK_DOWN : win::VK_UP);
  win::headless::PressKey(win::VK_RETURN);
  window_test::KindWindowDriver::Settle();
  filter_.ClickButton(kBatchFilterDesignButton);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(Shown(), "");
  ASSERT_GE(FindWindowSlot(kFormDesignerKind), 0) << "the designer opened";
  EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0);
  const DesignerState& designer = TheDesigner();
  ASSERT_TRUE(designer.layout.has_value());
  EXPECT_EQ(designer.layoutSource, 1);
  const std::size_t plainElements = LoadStandardLayout(StandardLayoutResourceId(designer.formType, 1)).elements.size();
  EXPECT_EQ(designer.layout->elements.size(), plainElements);
  EXPECT_NE(plainElements, LoadStandardLayout(StandardLayoutResourceId(designer.formType, 0)).elements.size());
  PostAppEvent(kCloseKindQueue, kFormDesignerKind, 0);
  window_test::KindWindowDriver::Settle();
  EXPECT_GE(FindWindowSlot(kFormsBatchFilterKind), 0) << "closing the designer comes back to the filter";
}

// While the user's preference opens the filter with the batch, the print
// command opens both and the filter starts on the group's selection last
// confirmed, also when it comes back from the designer after another
// group's batch. Cancel then closes the batch too, unless the batch's own
// Advanced Filters opened the filter.
TEST_F(BatchFilterWindowTest, ThePreferenceOpensTheFilterWithTheBatch) {
  CreateCompanyAndUser();
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceFlag(kPrefFilterWithBatch, 1);
  EndUpdate();
  const BatchFilterIds* ids = BatchFilterIdsOfGroup(kGroupSales);
  ASSERT_NE(ids, nullptr);
  const auto printInvoices = [&] {
    OpenPrintFormsWindow(kGroupSales);
    window_test::KindWindowDriver::Settle();
    ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
    ASSERT_GE(FindWindowSlot(kFormsBatchFilterKind), 0) << Shown();
  };
  printInvoices();
  filter_.Type(ids->fromNumberField, "102");
  filter_.Type(ids->toNumberField, "103");
  filter_.ClickButton(kOkButtonId);
  ASSERT_EQ(RecordListCount(kFormsRecordsList), 2) << Shown();
  OpenFilter();
  filter_.ClickButton(kCloseButtonId);
  EXPECT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << "Advanced Filters opened the filter";

  OpenFilter();
  filter_.ClickButton(kBatchFilterDesignButton);
  window_test::KindWindowDriver::Settle();
  ASSERT_GE(FindWindowSlot(kFormDesignerKind), 0) << Shown();
  PostAppEvent(kCloseKindQueue, kFormDesignerKind, 0);
  window_test::KindWindowDriver::Settle();
  ASSERT_GE(FindWindowSlot(kFormsBatchFilterKind), 0) << "back from the designer";
  filter_.ClickButton(kCloseButtonId);
  EXPECT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << "the batch opened the filter before the designer";
  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();

  // The print command's filter: Design, the batch closed and a statements
  // batch opened and cancelled meanwhile; back from the designer the
  // filter of sales has its range again, and Cancel closes the batch.
  printInvoices();
  EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(ids->fromNumberField).c_str(), "102");
  filter_.ClickButton(kBatchFilterDesignButton);
  window_test::KindWindowDriver::Settle();
  ASSERT_GE(FindWindowSlot(kFormDesignerKind), 0) << Shown();
  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();
  OpenPrintFormsWindow(kGroupStatements);
  window_test::KindWindowDriver::Settle();
  ASSERT_GE(FindWindowSlot(kFormsBatchFilterKind), 0) << Shown();
  filter_.ClickButton(kCloseButtonId);
  EXPECT_LT(FindWindowSlot(kFormsBatchWindowKind), 0) << "the statements' batch closed with its filter";
  PostAppEvent(kCloseKindQueue, kFormDesignerKind, 0);
  window_test::KindWindowDriver::Settle();
  ASSERT_GE(FindWindowSlot(kFormsBatchFilterKind), 0) << "back from the designer";
  EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(kBatchFilterCaptionField).c_str(),
               GetIndString(kBatchFilterGroupTitles, kGroupSales + 1).c_str());
  EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(ids->fromNumberField).c_str(), "102");
  filter_.ClickButton(kOkButtonId);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  EXPECT_EQ(RecordListCount(kFormsRecordsList), 2);
  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();

  printInvoices();
  filter_.ClickButton(kBatchFilterDesignButton);
  window_test::KindWindowDriver::Settle();
  PostAppEvent(kCloseKindQueue, kFormDesignerKind, 0);
  window_test::KindWindowDriver::Settle();
  ASSERT_GE(FindWindowSlot(kFormsBatchFilterKind), 0);
  filter_.ClickButton(kCloseButtonId);
  EXPECT_LT(FindWindowSlot(kFormsBatchWindowKind), 0) << "the print command opened both";
}

// The fields of one group of cards in the filter window: its identifiers,
// ZIP code and contact dates (0: none), its card (0: none, with its radio
// for all cards) and whether it chooses the card type.
struct CardGroupFields {
  std::int32_t group;
  std::int32_t identifiers, zip, contactedBefore, recontactBy;
  std::int32_t card, allRadio;
  bool chooseType;
};
constexpr CardGroupFields kCardGroups[] = {
    {kGroupStatements, kStatementIdentifiersField, 0, 0, 0, kCustomerField, kAllCustomersRadio, false},
    {kGroupMailingLabels, kLabelIdentifiersField, kLabelZipField, kLabelContactedBeforeField, kLabelRecontactByField,
     kCardField, kAllCardsRadio, true},
    {kGroupCardMerge, kMergeIdentifiersField, kMergeZipField, kMergeContactedBeforeField, kMergeRecontactByField,
     kMergeCardField, kAllMergeCardsRadio, true},
    {kGroupEmployeeYearEnd, kEmployeeIdentifiersField, kEmployeeZipField, 0, 0, kEmployeeField, kAllEmployeesRadio,
     false},
    {kGroupVendorYearEnd, kVendorIdentifiersField, kVendorZipField, 0, 0, kReportingVendorField,
     kAllReportingVendorsRadio, false},
    {kGroupEmployeeForms26, kEmployeeIdentifiersField, kEmployeeZipField, 0, 0, 0, 0, false},
    {kGroupEmployeeForms32, kEmployeeIdentifiersField, kEmployeeZipField, 0, 0, kEmployeeField, kAllEmployeesRadio,
     false},
};

struct RandomCard {
  std::string name;
  std::int16_t kind;
  std::uint32_t identifiers;
  std::array<std::int32_t, 3> lists;
  std::string zip;
  double balance;
  std::vector<std::pair<DayNumber, DayNumber>> contacts;  // date, recontact date (0: none)
};

std::string JsonOf(const std::array<std::int32_t, 3>& lists) {
  return "[" + std::to_string(lists[0]) + "," + std::to_string(lists[1]) + "," + std::to_string(lists[2]) + "]";
}

std::string JsonOf(const RandomCard& c) {
  std::ostringstream out;
  out << R"({"name":")" << c.name << R"(","kind":)" << c.kind << R"(,"ids":)" << c.identifiers
      << R"(,"lists":)" << JsonOf(c.lists) << R"(,"zip":")" << c.zip << R"(","balance":)" << c.balance
      << R"(,"contacts":[)";
  for (std::size_t k = 0; k < c.contacts.size(); ++k)
    out << (k != 0 ? "," : "") << "[" << c.contacts[k].first << "," << c.contacts[k].second << "]";
  out << "]}";
  return out.str();
}

std::string LettersOf(std::uint32_t mask) {
  std::string letters;
  for (int k = 0; k < 26; ++k)
    if ((mask & (1u << k)) != 0) letters += static_cast<char>('A' + k);
  return letters;
}

// Random cards of every kind, with identifiers, custom list entries, ZIP
// codes, balances and contacts, and random filters of each group of cards
// typed and chosen in the filter window: the batch lists, after OK, the
// cards a model of the selection's rules written apart from the code
// (batch_cards_model.py) lists, in name order.
TEST_F(BatchFilterWindowTest, RandomFiltersListTheCardsTheModelLists) {
  const std::uint32_t seed = formsmodel::ModelSeed();
  SCOPED_TRACE(testing::Message() << "ZORV_SEED=" << seed);
  std::mt19937 random(seed);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
  const DayNumber day = DayNumberOf(2026, 3, 1);

  // Two entries, a and b, of each custom list of card types 1 to 4.
  std::array<std::array<std::int32_t, 2>, 15> entries{};
  for (int list = 3; list < 15; ++list) {
    for (int e = 0; e < 2; ++e) {
      const std::string name = "E" + std::to_string(list) + (e == 0 ? "a" : "b");
      entries[static_cast<std::size_t>(list)][static_cast<std::size_t>(e)] = fieldreading::Make(
          kRecordTypeListEntry, static_cast<std::int16_t>(kCustomListFirstEntryKind + list),
          kListEntryNameOffset + kCustomListEntryNameBytes,
          [&](std::uint8_t* r) { PutFieldText(r, kListEntryNameOffset, name.c_str(), kCustomListEntryNameBytes); });
    }
  }
  const char* const zips[] = {"90210", "90001", "10001", "9a100", ""};
  std::vector<RandomCard> cards;
  for (int n = 0; n < 24; ++n) {
    RandomCard c{"Card" + std::to_string(10 + n), static_cast<std::int16_t>(card::kCustomer + below(4)),
                 static_cast<std::uint32_t>(below(32)), {}, zips[below(5)], below(2) * 12.5, {}};
    for (int k = 0; k < 3; ++k) {
      const int choice = below(3);
      const int list = 3 * (c.kind - 14) + k;
      c.lists[static_cast<std::size_t>(k)] =
          choice == 0 ? 0 : entries[static_cast<std::size_t>(list)][static_cast<std::size_t>(choice - 1)];
    }
    for (int k = below(3); k > 0; --k)
      c.contacts.emplace_back(day + below(40), below(2) == 0 ? 0 : day + below(60));
    const std::int32_t id = fieldreading::Make(kRecordTypeCard, c.kind, card::kSize, [&](std::uint8_t* r) {
      std::memcpy(r + card::kName, c.name.c_str(), c.name.size());
      std::memcpy(r + card::kIdentifiers, &c.identifiers, sizeof c.identifiers);
      for (int k = 0; k < 3; ++k) PutField<std::int32_t>(r, card::kCustomListBase + 4 * k, c.lists[static_cast<std::size_t>(k)]);
      PutField<std::int32_t>(r, card::kAddressBase, SetType18Text(4, kRecordTypeCard, RecordImageId(r), 0, c.zip.c_str()));
      PutField<double>(r, card::kBalanceBase + 8, c.balance);
    });
    for (const std::pair<DayNumber, DayNumber>& contact : c.contacts) {
      fieldreading::Make(kRecordTypeContactLog, kRecordTypeContactLog, contact_log::kSize, [&](std::uint8_t* r) {
        PutField<std::int32_t>(r, contact_log::kCard, id);
        PutField<DayNumber>(r, contact_log::kDate, contact.first);
        PutField<DayNumber>(r, contact_log::kRecontactDate, contact.second);
      });
    }
    cards.push_back(c);
  }
  std::string cardsJson;
  for (const RandomCard& c : cards) cardsJson += (cardsJson.empty() ? "" : ",") + JsonOf(c);

  const char* const typedZips[] = {"", "", "9", "90", "902", "1", "9A", "x"};
  std::vector<std::string> inputs, listed;
  for (int round = 0; round < 32; ++round) {
    // Half the rounds for the groups with the most fields: mailing labels
    // and card mail merge.
    const CardGroupFields& g = kCardGroups[below(2) == 0 ? 1 + below(2) : below(std::size(kCardGroups))];
    const std::int32_t cardType = g.chooseType ? 1 + below(5) : 0;
    std::uint32_t identifiers = 0;
    for (int k = 0; k < 5; ++k) identifiers |= below(8) == 0 ? 1u << k : 0;
    const std::string zip = g.zip != 0 ? typedZips[below(8)] : "";
    const DayNumber before = g.contactedBefore != 0 && below(2) == 0 ? day + below(45) : 0;
    const DayNumber by = g.recontactBy != 0 && below(2) == 0 ? day + below(45) : 0;
    SCOPED_TRACE(testing::Message() << "round " << round << " group " << g.group);

    if (FindWindowSlot(kFormsBatchWindowKind) < 0 || CurrentBatchSelection().formGroup != g.group) {
      PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
      window_test::KindWindowDriver::Settle();
      OpenBatchOf(g.group);
    }
    OpenFilter();
    if (g.chooseType) {
      datatest::AnswerNextPopupWith(cardType);
      filter_.ClickField(kBatchFilterCardTypeField);
      window_test::KindWindowDriver::Settle();
    }
    // Customers' lists for statements, vendors' for vendor year-end forms,
    // employees' for the employee forms, the card type's (none for all).
    const std::int32_t listType = g.group == kGroupStatements      ? 1
                                  : g.group == kGroupVendorYearEnd ? 2
                                  : g.chooseType                   ? (cardType == kCardTypeAll ? 0 : cardType)
                                                                   : 3;
    std::array<std::int32_t, 3> lists{};
    EXPECT_EQ(Shows(kBatchFilterFirstCustomListField), listType != 0);
    for (int k = 0; k < 3 && listType != 0; ++k) {
      const int choice = below(2) == 0 ? 0 : 1 + below(2);
      lists[static_cast<std::size_t>(k)] =
          choice == 0 ? 0 : entries[static_cast<std::size_t>(3 * listType + k)][static_cast<std::size_t>(choice - 1)];
      datatest::AnswerNextPopupWith(choice + 1);
      filter_.ClickField(kBatchFilterFirstCustomListField + k);
      window_test::KindWindowDriver::Settle();
    }
    filter_.Type(g.identifiers, LettersOf(identifiers).c_str());
    if (g.zip != 0) filter_.Type(g.zip, zip.c_str());
    if (g.contactedBefore != 0) {
      filter_.Type(g.contactedBefore, BatchDateText(before).c_str());
      filter_.Type(g.recontactBy, BatchDateText(by).c_str());
    }
    std::string one;
    if (g.card != 0) {
      std::vector<std::string> ofKind;
      const std::int16_t kind = g.group == kGroupStatements      ? card::kCustomer
                                : g.group == kGroupVendorYearEnd ? card::kVendor
                                : g.chooseType                   ? static_cast<std::int16_t>(cardType + 14)
                                                                 : card::kEmployee;
      for (const RandomCard& c : cards)
        if (cardType == kCardTypeAll || c.kind == kind) ofKind.push_back(c.name);
      if (!ofKind.empty() && below(3) == 0) one = ofKind[static_cast<std::size_t>(below(static_cast<int>(ofKind.size())))];
      if (one.empty()) filter_.ClickButton(g.allRadio);
      else filter_.Type(g.card, one.c_str());
    }
    filter_.ClickButton(kOkButtonId);
    EXPECT_EQ(Shown(), "");
    Shown().clear();
    ASSERT_LT(FindWindowSlot(kFormsBatchFilterKind), 0);

    std::ostringstream input;
    input << R"({"group":)" << g.group << R"(,"cardType":)" << cardType << R"(,"ids":)" << identifiers
          << R"(,"lists":)" << JsonOf(lists) << R"(,"zip":")" << zip << R"(","before":)" << before << R"(,"by":)" << by
          << R"(,"one":")" << one << R"(","cards":[)" << cardsJson << "]}";
    inputs.push_back(input.str());
    std::string names;
    for (std::int32_t k = 0; k < RecordListCount(kFormsRecordsList); ++k)
      names += (k != 0 ? " " : "") + std::string(Card_GetDisplayName(RecordListBlock(kFormsRecordsList)[k]).c_str());
    listed.push_back(names);
  }
  const std::vector<std::string> expected = formsmodel::ModelAnswers("batch_cards_model.py", inputs);
  ASSERT_EQ(expected.size(), inputs.size()) << "the model ran";
  for (std::size_t round = 0; round < inputs.size(); ++round)
    EXPECT_EQ(listed[round], expected[round]) << "round " << round << ": " << inputs[round].substr(0, 200);
}

// Statements list the customers of zero balance too once their box is
// ticked, and vendor year-end forms every vendor once the box of vendors
// that report is cleared; each box shows for its group only.
TEST_F(BatchFilterWindowTest, TheBoxesOfZeroBalancesAndReportingVendors) {
  const auto make = [](std::int16_t kind, const char* name, double balance, std::int16_t reporting) {
    fieldreading::Make(kRecordTypeCard, kind, card::kSize, [&](std::uint8_t* r) {
      std::memcpy(r + card::kName, name, std::strlen(name));
      PutField<double>(r, card::kBalanceBase + 8, balance);
      PutField<std::int16_t>(r, card::kReporting, reporting);
    });
  };
  make(card::kCustomer, "Alder", 10.0, 0);
  make(card::kCustomer, "Birch", 0.0, 0);
  make(card::kVendor, "Elm", 0.0, 1);
  make(card::kVendor, "Fir", 0.0, 0);
  const struct {
    std::int32_t group, box, otherBox;
    bool ticked;  // at first
  } cases[] = {
      {kGroupStatements, kBatchFilterZeroBalancesBox, kBatchFilterReportingVendorsBox, false},
      {kGroupVendorYearEnd, kBatchFilterReportingVendorsBox, kBatchFilterZeroBalancesBox, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    window_test::KindWindowDriver::Settle();
    CurrentBatchSelection() = BatchSelection{};
    ChangeBatchGroup(&CurrentBatchSelection(), c.group);
    Open(kFormsBatchWindowKind);
    ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
    EXPECT_EQ(RecordListCount(kFormsRecordsList), 1);
    OpenFilter();
    EXPECT_TRUE(win::IsWindowVisible(FindChildWindowById(c.box, filter_.Slot())));
    EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(c.otherBox, filter_.Slot())));
    EXPECT_EQ(win::SendMessage(FindChildWindowById(c.box, filter_.Slot()), win::BM_GETCHECK, 0, 0), c.ticked ? 1 : 0);
    filter_.ClickButton(c.box);
    if (c.group == kGroupStatements) filter_.Picture("forms_batch_filter_zero_balances.png");
    filter_.ClickButton(kOkButtonId);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(RecordListCount(kFormsRecordsList), 2);
    OpenFilter();
    EXPECT_EQ(win::SendMessage(FindChildWindowById(c.box, filter_.Slot()), win::BM_GETCHECK, 0, 0), c.ticked ? 0 : 1);
    filter_.ClickButton(c.box);
    filter_.ClickButton(kCloseButtonId);
    EXPECT_EQ(RecordListCount(kFormsRecordsList), 2) << "Cancel leaves the batch as it was";
  }
  OpenBatchOf(kGroupMailingLabels);
  OpenFilter();
  for (const std::int32_t box : {kBatchFilterZeroBalancesBox, kBatchFilterReportingVendorsBox})
    EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(box, filter_.Slot())));
}

// Activity statements take their period in the filter: the dates show
// for activity statements only, a period without its first date or ending
// before it begins is refused on the first date, and the period confirmed
// is the batch's, its range on.
TEST_F(BatchFilterWindowTest, ActivityStatementsTakeTheirPeriod) {
  const DayNumber day = DayNumberOf(2026, 3, 1);
  CurrentBatchSelection() = BatchSelection{};
  ChangeBatchGroup(&CurrentBatchSelection(), kGroupStatements);
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  OpenFilter();
  EXPECT_FALSE(Shows(kBatchFilterActivityFromField)) << "invoice statements have no period";
  datatest::AnswerNextPopupWith(2);
  filter_.ClickField(kBatchFilterStatementKindField);
  window_test::KindWindowDriver::Settle();
  ASSERT_TRUE(Shows(kBatchFilterActivityFromField));
  EXPECT_TRUE(Shows(kBatchFilterActivityToField));
  const struct {
    DayNumber from, to;  // 0 for none
    std::int16_t refusal;
  } cases[] = {
      {0, day + 30, kFilterNoStatementDateItem},
      {day + 31, day + 30, kFilterDatesOutOfOrderItem},
      {day, day + 30, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    filter_.Type(kBatchFilterActivityFromField, BatchDateText(c.from).c_str());
    filter_.Type(kBatchFilterActivityToField, BatchDateText(c.to).c_str());
    if (c.refusal == 0) filter_.Picture("forms_batch_filter_activity_period.png");
    filter_.ClickButton(kOkButtonId);
    if (c.refusal == 0) break;
    EXPECT_NE(Shown().find(GetIndString(kFormsBatchCheckTexts, c.refusal).c_str()), std::string::npos) << Shown();
    Shown().clear();
    ASSERT_GE(FindWindowSlot(kFormsBatchFilterKind), 0);
    EXPECT_EQ(AppWindows[filter_.Slot()].editFieldId, kBatchFilterActivityFromField);
  }
  EXPECT_EQ(Shown(), "");
  ASSERT_LT(FindWindowSlot(kFormsBatchFilterKind), 0);
  const BatchSelection& s = CurrentBatchSelection();
  EXPECT_TRUE(IsActivityStatementRun(s));
  EXPECT_TRUE(s.useDateRange);
  EXPECT_EQ(s.fromDate, day);
  EXPECT_EQ(s.toDate, day + 30);

  OpenFilter();
  EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(kBatchFilterActivityFromField).c_str(),
               BatchDateText(day).c_str());
  datatest::AnswerNextPopupWith(1);
  filter_.ClickField(kBatchFilterStatementKindField);
  window_test::KindWindowDriver::Settle();
  EXPECT_FALSE(Shows(kBatchFilterActivityFromField));
  EXPECT_FALSE(Shows(kBatchFilterActivityToField));
}

// A card chosen for the batch that is gone when the filter opens again is
// dropped: the card field is empty and OK asks for a card, where the batch
// would list nothing.
TEST_F(BatchFilterWindowTest, AChosenCardThatIsGoneIsDropped) {
  const auto make = [](const char* name) {
    return fieldreading::Make(kRecordTypeCard, card::kCustomer, card::kSize,
                              [&](std::uint8_t* r) { std::memcpy(r + card::kName, name, std::strlen(name)); });
  };
  const std::int32_t alder = make("Alder");
  make("Birch");
  OpenBatchOf(kGroupMailingLabels);
  OpenFilter();
  filter_.Type(kCardField, "Alder");
  filter_.ClickButton(kOkButtonId);
  ASSERT_EQ(CurrentBatchSelection().batchCard, alder) << Shown();
  ASSERT_EQ(RecordListCount(kFormsRecordsList), 1);
  ASSERT_TRUE(BeginUpdate());
  DeleteRecord(kRecordTypeCard, alder);
  EndUpdate();
  OpenFilter();
  EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(kCardField).c_str(), "");
  filter_.ClickButton(kOkButtonId);
  EXPECT_NE(Shown().find(GetIndString(kFormsBatchCheckTexts, kFilterNoCardItem).c_str()), std::string::npos) << Shown();
  EXPECT_GE(FindWindowSlot(kFormsBatchFilterKind), 0);
}

// Receipts: the next receipt number takes nine digits in field 39, shown
// for receipts alone, and refuses 1,000,000,000 on the open window; Cancel
// leaves the number the batch had.
TEST_F(BatchFilterWindowTest, TheNextReceiptNumberTakesNineDigits) {
  ASSERT_TRUE(BeginUpdate());
  objectstest::NewTestAccount(1, 1100, true);
  EndUpdate();
  OpenBatchOf(kGroupCheques);
  OpenFilter();
  EXPECT_FALSE(Shows(kBatchFilterNextReceiptField)) << "not for checks";
  EXPECT_TRUE(Shows(kBatchFilterNextChequeField));
  filter_.ClickButton(kCloseButtonId);
  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();

  OpenBatchOf(kGroupReceipts);
  OpenFilter();
  EXPECT_TRUE(Shows(kBatchFilterNextReceiptField));
  EXPECT_FALSE(Shows(kBatchFilterNextChequeField));
  Shown().clear();
  filter_.Type(kBatchFilterNextReceiptField, "1000000000");
  filter_.ClickButton(kOkButtonId);
  EXPECT_NE(Shown().find(GetIndString(kFormsBatchCheckTexts, kReceiptNumberTooLargeItem).c_str()), std::string::npos)
      << Shown();
  EXPECT_GE(FindWindowSlot(kFormsBatchFilterKind), 0) << "the window stays on the number";
  filter_.Picture("forms_batch_filter_receipts.png");
  ProgramFailureFlag = 0;  // as the main loop clears it before the next event
  filter_.Type(kBatchFilterNextReceiptField, "999999999");
  filter_.ClickButton(kOkButtonId);
  EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0) << Shown();
  EXPECT_EQ(CurrentBatchSelection().nextReceiptNumber, 999999999);

  OpenFilter();
  EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(kBatchFilterNextReceiptField).c_str(), "999999999");
  filter_.Type(kBatchFilterNextReceiptField, "5");
  filter_.ClickButton(kCloseButtonId);
  EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0);
  EXPECT_EQ(CurrentBatchSelection().nextReceiptNumber, 999999999) << "Cancel keeps the batch's number";
}

// A layout option chosen in the filter window goes to the batch while the
// designer is open from it; Cancel on the filter window the designer comes
// back to puts the batch's own choice back, in the batch and in the
// user's settings.
TEST_F(BatchFilterWindowTest, CancelAfterTheDesignerPutsTheBatchsChoiceBack) {
  CreateCompanyAndUser();
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  ASSERT_EQ(FormTypeForGroup(CurrentBatchSelection()), 1) << "service invoices";
  OpenFilter();
  datatest::AnswerNextPopupWith(2);
  filter_.ClickField(kBatchFilterLayoutOptionField);
  window_test::KindWindowDriver::Settle();
  filter_.ClickButton(kBatchFilterDesignButton);
  window_test::KindWindowDriver::Settle();
  ASSERT_GE(FindWindowSlot(kFormDesignerKind), 0) << Shown();
  EXPECT_EQ(FormTypeForGroup(CurrentBatchSelection()), 2) << "the designer works on item invoices";
  PostAppEvent(kCloseKindQueue, kFormDesignerKind, 0);
  window_test::KindWindowDriver::Settle();
  ASSERT_GE(FindWindowSlot(kFormsBatchFilterKind), 0) << "back to the filter";
  filter_.ClickButton(kCloseButtonId);
  window_test::KindWindowDriver::Settle();
  EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0);
  EXPECT_EQ(FormTypeForGroup(CurrentBatchSelection()), 1);
  EXPECT_EQ(GetUserDisplayOption(794, true), 0);
  const FormCatalogue& catalogue = MainFormCatalogue();
  const auto layout = static_cast<std::size_t>(CurrentBatchSelection().layoutIndex);
  ASSERT_LT(layout, catalogue.size());
  EXPECT_EQ(catalogue[layout].formType, 1) << "the layout follows the choice";
}

// A batch of paychecks opened by the pay run lists paychecks whatever the
// check source the user keeps, which confirming the filter window leaves
// as it was; the batch's closing ends the paycheck batch and forgets its
// next number.
TEST_F(BatchFilterWindowTest, APaycheckBatchKeepsTheUsersCheckSource) {
  CreateCompanyAndUser();
  ASSERT_TRUE(BeginUpdate());
  objectstest::NewTestAccount(1, 1100, true);
  SetUserDisplayOption(804, 2, false);  // vendor payments
  EndUpdate();
  CurrentBatchSelection() = SessionBatchSelection();
  ChangeBatchGroup(&CurrentBatchSelection(), kGroupCheques);
  SetChequeSource(&CurrentBatchSelection(), kChequeSourcePaychecks);
  CurrentBatchSelection().paychequeBatch = true;
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  EXPECT_EQ(ChequeSourceOf(CurrentBatchSelection()), kChequeSourcePaychecks);
  OpenFilter();
  EXPECT_STREQ(GetKindController(kFormsBatchFilterKind)->FieldText(kBatchFilterChequeSourceField).c_str(), "Paychecks");
  filter_.Type(kBatchFilterNextChequeField, "700");
  filter_.ClickButton(kOkButtonId);
  ASSERT_LT(FindWindowSlot(kFormsBatchFilterKind), 0) << Shown();
  EXPECT_EQ(ChequeSourceOf(CurrentBatchSelection()), kChequeSourcePaychecks);
  EXPECT_EQ(GetUserDisplayOption(804, false), 2) << "the user's check source is kept";
  EXPECT_EQ(CurrentBatchSelection().nextChequeNumber, 700);
  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();
  EXPECT_FALSE(CurrentBatchSelection().paychequeBatch);
  EXPECT_EQ(CurrentBatchSelection().nextChequeNumber, 0);
}

}  // namespace

// Receipts start the batch on the next receipt number; the filter's box
// makes them start on the copies instead, when confirmed and the next
// time the batch opens, and Cancel leaves the choice as it was. Other
// groups have no such box.
TEST_F(BatchFilterWindowTest, ReceiptsStartTheBatchOnTheNumberOrTheCopies) {
  const auto editField = [&] { return AppWindows[batch_.Slot()].editFieldId; };
  OpenBatchOf(kGroupReceipts);
  EXPECT_EQ(editField(), kFormsBatchNextReceiptField);
  OpenFilter();
  const win::HWND box = FindChildWindowById(kBatchFilterStartOnCopiesBox, filter_.Slot());
  EXPECT_TRUE(win::IsWindowVisible(box));
  EXPECT_EQ(win::SendMessage(box, win::BM_GETCHECK, 0, 0), 0);
  filter_.ClickButton(kBatchFilterStartOnCopiesBox);
  filter_.Picture("forms_batch_filter_start_on_copies.png");
  filter_.ClickButton(kOkButtonId);
  EXPECT_EQ(Shown(), "");
  EXPECT_TRUE(CurrentBatchSelection().group8Switch);
  EXPECT_EQ(editField(), kFormsBatchCopiesField) << "the confirmed choice takes effect at once";

  OpenFilter();
  EXPECT_EQ(win::SendMessage(FindChildWindowById(kBatchFilterStartOnCopiesBox, filter_.Slot()), win::BM_GETCHECK, 0, 0), 1);
  filter_.ClickButton(kBatchFilterStartOnCopiesBox);
  filter_.ClickButton(kCloseButtonId);
  EXPECT_TRUE(CurrentBatchSelection().group8Switch) << "Cancel keeps the batch's choice";
  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();
  Open(kFormsBatchWindowKind);
  ASSERT_GE(FindWindowSlot(kFormsBatchWindowKind), 0) << Shown();
  EXPECT_EQ(editField(), kFormsBatchCopiesField);

  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();
  OpenBatchOf(kGroupStatements);
  OpenFilter();
  EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(kBatchFilterStartOnCopiesBox, filter_.Slot())));
}

// Invoice statements take two boxes in the filter: the limit to the
// as-of date (the batch window's own box follows it) and the running
// balances, kept in the user's option of the mode once confirmed. Cancel
// leaves both as they were; activity statements show neither.
TEST_F(BatchFilterWindowTest, InvoiceStatementsTakeTheAsOfLimitAndRunningBalances) {
  const struct {
    std::int32_t mode;
    std::int16_t balancesOption;
  } cases[] = {{kFormsBatchPrintMode, 1037}, {kFormsBatchEmailMode, 1029}};
  ASSERT_TRUE(BeginUpdate());
  if (GetUserSettingsRecord() == 0) CompanyFile.userId = CreateUserSettingsRecord("Ada");
  EndUpdate();
  const auto ticked = [&](std::int32_t box) {
    return win::SendMessage(FindChildWindowById(box, filter_.Slot()), win::BM_GETCHECK, 0, 0);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    window_test::KindWindowDriver::Settle();
    ASSERT_TRUE(BeginUpdate());
    SetUserDisplayOption(1041, 0, false);
    EndUpdate();
    OpenBatchOf(kGroupStatements);
    batch_.ClickButton(c.mode);
    OpenFilter();
    for (const std::int32_t box : {kBatchFilterAsOfLimitBox, kBatchFilterRunningBalancesBox}) {
      EXPECT_TRUE(win::IsWindowVisible(FindChildWindowById(box, filter_.Slot()))) << box;
      EXPECT_EQ(ticked(box), 0) << box;
      filter_.ClickButton(box);
    }
    if (c.mode == kFormsBatchPrintMode) filter_.Picture("forms_batch_filter_invoice_statements.png");
    filter_.ClickButton(kOkButtonId);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(GetUserDisplayOption(1041, false), 1);
    EXPECT_EQ(GetUserDisplayOption(c.balancesOption, false), 1);
    EXPECT_EQ(win::SendMessage(FindChildWindowById(kFormsBatchAsOfBox, batch_.Slot()), win::BM_GETCHECK, 0, 0), 1)
        << "the batch window's box shows the limit";

    OpenFilter();
    EXPECT_EQ(ticked(kBatchFilterAsOfLimitBox), 1);
    EXPECT_EQ(ticked(kBatchFilterRunningBalancesBox), 1);
    filter_.ClickButton(kBatchFilterAsOfLimitBox);
    filter_.ClickButton(kBatchFilterRunningBalancesBox);
    datatest::AnswerNextPopupWith(2);
    filter_.ClickField(kBatchFilterStatementKindField);
    window_test::KindWindowDriver::Settle();
    for (const std::int32_t box : {kBatchFilterAsOfLimitBox, kBatchFilterRunningBalancesBox})
      EXPECT_FALSE(win::IsWindowVisible(FindChildWindowById(box, filter_.Slot()))) << "activity statements: " << box;
    filter_.ClickButton(kCloseButtonId);
    EXPECT_LT(FindWindowSlot(kFormsBatchFilterKind), 0);
    EXPECT_EQ(GetUserDisplayOption(1041, false), 1) << "Cancel keeps the user's options";
    EXPECT_EQ(GetUserDisplayOption(c.balancesOption, false), 1);
    OpenFilter();
    EXPECT_EQ(ticked(kBatchFilterAsOfLimitBox), 1);
    EXPECT_EQ(ticked(kBatchFilterRunningBalancesBox), 1);
    filter_.ClickButton(kCloseButtonId);
  }
}

// A sales layout option that prints another kind of form re-titles the
// window by that kind; purchases keep their title, and the window opens
// again on the group's title.
TEST_F(BatchFilterWindowTest, TheSalesLayoutOptionTitlesTheWindowByItsForms) {
  const auto title = [] {
    return std::string(GetKindController(kFormsBatchFilterKind)->FieldText(kBatchFilterCaptionField).c_str());
  };
  OpenBatchOf(kGroupSales);
  OpenFilter();
  EXPECT_EQ(title(), "Sales");
  const struct {
    int entry;  // of the pop-up, from 1
    const char* title;
  } choices[] = {{5, "Packing Slips"}, {9, "Shipping Labels"}, {2, "Invoices"}};
  for (const auto& c : choices) {
    datatest::AnswerNextPopupWith(c.entry);
    filter_.ClickField(kBatchFilterLayoutOptionField);
    window_test::KindWindowDriver::Settle();
    EXPECT_EQ(title(), c.title) << c.entry;
  }
  filter_.ClickButton(kCloseButtonId);
  OpenFilter();
  EXPECT_EQ(title(), "Sales");
  filter_.ClickButton(kCloseButtonId);

  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();
  OpenBatchOf(kGroupPurchases);
  OpenFilter();
  datatest::AnswerNextPopupWith(2);
  filter_.ClickField(kBatchFilterLayoutOptionField);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(title(), "Purchases");
}
