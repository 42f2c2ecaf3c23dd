// The print button of a stored sale in the sales window, headless: its
// first item names the form the sale prints on; Choose Form... lists the
// layouts of the sale's form type and prints the sale on the one chosen
// (read back from its PDF file), which the first item then names; Preview
// lists them too and previews the sale on the one chosen. E-mailing the
// sale attaches its card's form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/card_creation.h"
#include "cards/card_fields.h"
#include "cards/card_type_change.h"
#include "core/memory.h"
#include "forms/form_catalogue.h"
#include "forms/batch_email_run.h"
#include "forms/form_file.h"
#include "forms/form_layout.h"
#include "forms/dropped_layout.h"
#include "forms/forms_window_fixture.h"
#include "forms/transaction_form_printing.h"
#include "objects/lookup_list_window.h"
#include "objects/record_lists.h"
#include "sys/mail.h"
#include "trade/sales_window.h"
#include "trade/sales_window_state.h"
#include "win/menus.h"
#include "windows/posted_commands.h"
#include "windows/menu_command_list.h"
#include "windows/window_accessors.h"
#include "windows/window_controller.h"

namespace {

using formstest::AnswerFileDialog;
using formstest::PdfWord;
using formstest::PdfWords;

constexpr std::int16_t kServiceLayout = 0;  // prints service invoices, form type 1
constexpr std::int32_t kServiceInvoice = 1;
constexpr std::int32_t kItemInvoice = 2;
constexpr std::int16_t kLayoutList = 130;
// The custom layouts' elements stand two inches lower than the standard's.
constexpr std::int32_t kDrop = 2000;

class SalePrintMenuTest : public formstest::FormsWindowTest {
 protected:
  void RegisterWindows() override {
    InstallFormPrinting();
    RegisterSalesWindowClasses();
    RegisterLookupListProcedures();
    RegisterFormPreviewWindow();
  }
  void SetUp() override {
    FormsWindowTest::SetUp();
    if (IsSkipped()) return;
    MakeMemoryReserve();
    CreateCompanyAndUser();
    GetFormsFolder(true, false);
    formstest::SaveDroppedLayout(kServiceInvoice, "Counter Invoice", kDrop);
  }
  void TearDown() override {
    SalesWindow_State(0) = SalesWindowState{};
    DisposePrintMenu();
    FormsWindowTest::TearDown();
  }
  // A stored service sale of a new customer whose printed form is named.
  static std::int32_t SaleOfCustomer(const char* form, const char* number) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    CreateCard(&card, 1, "Hill Farm", "", false, false, false);
    Card_SetLayout246(card, kServiceLayout);
    Card_SetFormName(card, form);
    EndUpdate();
    const std::int32_t sale = formstest::NewSale(number, 0);
    EXPECT_TRUE(BeginUpdate());
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, sale, sale::kSize);
    PutField<std::int32_t>(r, sale::kCard, card);
    PutField<std::int16_t>(r, sale::kLayout, kServiceLayout);
    ReleaseRecord(kRecordTypeDocument, sale);
    EndUpdate();
    return sale;
  }
  void OpenSale(std::int32_t sale) const {
    PostRegistryCommand(kSalesWindowKind, sale);
    window_test::KindWindowDriver::Settle();
    ASSERT_GE(sales_.Slot(), 0) << Shown();
    ASSERT_EQ(SalesWindow_State(0).recordId, sale);
  }
  // Clicks the sales window's print button and chooses the n-th item of
  // its menu with the keys (n times down, Return); a print goes to the PDF
  // file named.
  void ChoosePrintItem(int item, const std::string& pdf = "") const {
    win::RECT r{};
    win::GetWindowRect(FindChildWindowById(kPrintButtonId, sales_.Slot()), &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    for (int i = 0; i < item; ++i) win::headless::PressKey(win::VK_DOWN);
    win::headless::PressKey(win::VK_RETURN);
    if (!pdf.empty()) AnswerFileDialog(pdf);
    window_test::KindWindowDriver::Settle();
  }
  static std::string FirstItem() {
    CurrentWindow = FindWindowSlot(kSalesWindowKind);
    PrintMenu_Build();
    char text[256] = {};
    win::GetMenuString(ThePrintMenu().menu(), 0, text, sizeof text, win::MF_BYPOSITION);
    return text;
  }
  static std::vector<std::string> ListedLayouts() {
    std::vector<std::string> names;
    const FormCatalogue& catalogue = MainFormCatalogue();
    for (std::int32_t k = 0; k < RecordListCount(kLayoutList); ++k)
      names.push_back(catalogue[static_cast<std::size_t>(RecordListBlock(kLayoutList)[k])].name);
    return names;
  }
  static std::int32_t Listed(const std::string& name) {
    const FormCatalogue& catalogue = MainFormCatalogue();
    for (std::int32_t k = 0; k < RecordListCount(kLayoutList); ++k) {
      const std::int32_t position = RecordListBlock(kLayoutList)[k];
      if (catalogue[static_cast<std::size_t>(position)].name == name) return position;
    }
    return 0;
  }
  static bool ListShown() { return FindWindowSlot(kLookupListKind) >= 0; }
  // Uses the layout of the name in the open form lookup; a print goes to
  // the PDF file named.
  static void UseLayout(const std::string& name, const std::string& pdf = "") {
    ASSERT_TRUE(ListShown());
    CurrentWindow = FindWindowSlot(kLookupListKind);
    auto* list = dynamic_cast<LookupListWindow*>(GetKindController(kLookupListKind));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->SelectRecord(Listed(name))) << name;
    list->OnItemHit(win::GetDlgItem(AppWindows[CurrentWindow].hwnd, kLookupUseButton));
    // The choice prints on the program's next pass, which the save dialog's
    // keys must wait for.
    window_test::Pump();
    if (!pdf.empty()) AnswerFileDialog(pdf);
    ProcessAppEvents();
    window_test::KindWindowDriver::Settle();
    EXPECT_FALSE(ListShown());
  }
  // The top of the number on the first page of the PDF file.
  static double NumberTop(const std::string& path, const char* number) {
    for (const PdfWord& word : PdfWords(path)) {
      if (word.text == number && word.page == 0) return word.top;
    }
    ADD_FAILURE() << "no " << number << " in " << path << "\n" << Shown();
    return -1;
  }
  const window_test::KindWindowDriver sales_{kSalesWindowKind};
};

// Choose Form... lists the service invoice's layouts, starting on the one
// the first item names; the one chosen prints the sale and is named by the
// first item from then on.
TEST_F(SalePrintMenuTest, ChooseFormListsTheSalesLayoutsAndPrintsOnTheOneChosen) {
  const std::int32_t sale = SaleOfCustomer("", "00000042");
  OpenSale(sale);
  const std::string usual = FirstItem();
  EXPECT_EQ(usual, "Service Invoice") << "the name of the layout the sale prints on";

  const std::string standardPdf = folder_.Native("standard.pdf");
  ChoosePrintItem(1, standardPdf);
  const double standard = NumberTop(standardPdf, "00000042");

  ChoosePrintItem(2);
  ASSERT_TRUE(ListShown()) << "Choose Form... opens the list of forms";
  EXPECT_TRUE(ThePrintMenu().formChoicePending);
  EXPECT_EQ(CurrentLookupDescriptor().DisplayList(), kLayoutList);
  std::vector<std::string> ofType;
  for (const FormLayoutEntry& entry : MainFormCatalogue()) {
    if (!entry.name.empty() && entry.formType == kServiceInvoice) ofType.push_back(entry.name);
  }
  EXPECT_EQ(ListedLayouts(), ofType);
  auto* list = dynamic_cast<LookupListWindow*>(GetKindController(kLookupListKind));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->SelectedRecord(), Listed(usual)) << "the list starts on the form the first item names";
  window_test::KindWindowDriver{kLookupListKind}.Picture("sale_choose_form.png");

  const std::string chosenPdf = folder_.Native("chosen.pdf");
  UseLayout("Counter Invoice", chosenPdf);
  EXPECT_FALSE(ThePrintMenu().formChoicePending);
  EXPECT_NEAR(NumberTop(chosenPdf, "00000042") - standard, kDrop, 20) << "printed on the form chosen";
  EXPECT_EQ(FirstItem(), "Counter Invoice");
}

// Preview lists the forms as well and previews the sale on the one chosen;
// a list cancelled previews nothing.
TEST_F(SalePrintMenuTest, PreviewShowsTheSaleOnTheFormChosen) {
  OpenSale(SaleOfCustomer("", "00000043"));
  ChoosePrintItem(3);
  ASSERT_TRUE(ListShown());
  CurrentWindow = FindWindowSlot(kLookupListKind);
  GetKindController(kLookupListKind)->OnItemHit(win::GetDlgItem(AppWindows[CurrentWindow].hwnd, kLookupCancelButton));
  window_test::KindWindowDriver::Settle();
  EXPECT_FALSE(ListShown());
  EXPECT_LT(FindWindowSlot(kFormPreviewKind), 0);

  ChoosePrintItem(3);
  UseLayout("Counter Invoice");
  ASSERT_GE(FindWindowSlot(kFormPreviewKind), 0) << Shown();
  EXPECT_EQ(FormPreview_PageCount(), 1);
  window_test::KindWindowDriver{kFormPreviewKind}.Picture("sale_preview.png");
}

// The first item names the card's form while the forms hold it, else the
// form chosen last.
TEST_F(SalePrintMenuTest, TheFirstItemNamesTheCardsForm) {
  OpenSale(SaleOfCustomer("counter invoice", "00000044"));
  EXPECT_EQ(FirstItem(), "Counter Invoice");
  DisposeAppWindow(sales_.Slot());
  OpenSale(SaleOfCustomer("Gone Away", "00000045"));
  EXPECT_EQ(FirstItem(), "Counter Invoice") << "the form remembered from the first item";
}

// A layout saved in the forms folder meanwhile, sorted before the form
// remembered, leaves the first item naming that form; also when the
// catalogue was read again elsewhere before the menu (as the form
// designer's save and the form chooser read it).
TEST_F(SalePrintMenuTest, TheFormRememberedStaysAfterALayoutIsSavedBeforeIt) {
  const struct {
    const char* saved;
    bool readAgain;
    const char* numbers[2];
  } cases[] = {{"Card Invoice", false, {"00000047", "00000048"}}, {"Bay Invoice", true, {"00000049", "00000050"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    OpenSale(SaleOfCustomer("counter invoice", c.numbers[0]));
    EXPECT_EQ(FirstItem(), "Counter Invoice");
    DisposeAppWindow(sales_.Slot());
    formstest::SaveDroppedLayout(kItemInvoice, c.saved, kDrop);
    if (c.readAgain) FormCatalogue_Rebuild(FormGroupOfType(kServiceInvoice));
    OpenSale(SaleOfCustomer("Gone Away", c.numbers[1]));
    EXPECT_EQ(FirstItem(), "Counter Invoice");
    DisposeAppWindow(sales_.Slot());
  }
}

// A sale e-mailed on its own goes with the form its card names, as it
// prints; without one, with its usual layout.
TEST_F(SalePrintMenuTest, AnEmailedSaleIsAttachedOnItsCardsForm) {
  static std::vector<double> tops;
  tops.clear();
  sys::SetMailHandOff([](const sys::MailMessage& message) {
    for (const std::string& file : message.attachments) tops.push_back(NumberTop(file, "00000046"));
    return true;
  });
  for (const char* form : {"", "Counter Invoice"}) {
    const std::int32_t sale = SaleOfCustomer(form, "00000046");
    EXPECT_TRUE(EmailDocumentForm(sale, {sale, "ada@example.com", "Invoice", "Attached."})) << Shown();
  }
  sys::SetMailHandOff(nullptr);
  ASSERT_EQ(tops.size(), 2u);
  EXPECT_NEAR(tops[1] - tops[0], kDrop, 20);
}

}  // namespace
