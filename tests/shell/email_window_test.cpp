// The e-mail window worked as a person would over a company file with a
// card: it opens on the card's chosen address, the subject and message are
// typed into their fields, Send hands the message to the mail program
// (replaced here by a recorder) and closes the window. A message without an
// address, a mail program that refuses it and a missing mail program are
// each caught; a typed address is offered for the card. The progress window
// shows while the message is handed over. A right click in the window shows
// its context menu with the window's help topics. The hand-off's
// argument list and the check of the address it is given.
#include "shell/email_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/port_text_style.h"
#include "data/preferences.h"
#include "data/record_access.h"
#include "data/text_records.h"
#include "data/updates.h"
#include "forms/email_job_texts.h"
#include "forms/transaction_form_printing.h"
#include "objects/batch_selection.h"
#include "objects/display_names.h"
#include "objects/field_dictionary.h"
#include "objects/objects_fixture.h"
#include "objects/record_fields.h"
#include "objects/record_texts.h"
#include "objects/sale_purchase_records.h"
#include "reports/fields/field_registration.h"
#include "scoped_env.h"
#include "shell/app_window_proc.h"
#include "shell/card_email.h"
#include "shell/help.h"
#include "shell/help_menus.h"
#include "sys/mail.h"
#include "temp_folder.h"
#include "win/input.h"
#include "win/timers.h"
#include "windows/control_drawing.h"
#include "windows/event_queues.h"
#include "windows/menu_bar.h"
#include "windows/menu_command_list.h"
#include "windows/progress_window.h"
#include "windows/window_accessors.h"
#include "windows/window_test_support.h"

namespace {

std::vector<sys::MailMessage> handedOver;
bool mailProgramTakes = true;
// The progress window's heading while the message was handed over.
std::string progressHeading;

bool RecordHandOff(const sys::MailMessage& message) {
  handedOver.push_back(message);
  progressHeading = CurrentProgress != nullptr ? CurrentProgress->heading.c_str() : "";
  return mailProgramTakes;
}

class EmailWindowTest : public datatest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    CreateCompanyAndUser();
    win::headless::Reset();
    ResetWindowTable();
    ClearFieldLinkIndex();
    RegisterEmailWindowClass();
    WindowProcRegistry_Construct();
    InstallDialogManager();
    window_test::MakeFrame();
    SetUpDefaultFonts("MS Sans Serif", 8, "MS Sans Serif", 8, "MS Sans Serif", 8, false);
    InitStandardColours();
    handedOver.clear();
    mailProgramTakes = true;
    sys::SetMailHandOff(RecordHandOff);
  }
  void TearDown() override {
    sys::SetMailHandOff(nullptr);
    while (WindowCount > 0) DisposeAppWindow(WindowCount - 1);
    WindowProcRegistry_Destruct();
    ClearControllerClasses();
    ClearFieldLinkIndex();
    DisposeStandardFonts();
    FrameWindow = nullptr;
    MdiClientWindow = nullptr;
    win::headless::Reset();
    ClearAppEventQueues();
    ProgramFailureFlag = 0;
    ObjectsTest::TearDown();
  }
  // A card named Harbour Supplies whose address 1 and 3 hold e-mails.
  std::int32_t MakeCard(const char* first, const char* third) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t card = 0;
    NewRecord(kRecordTypeCard, kKindCustomerCard, &card);
    const std::int32_t one = SetType18Text(kAddressEmailItem, kRecordTypeCard, card, 0, first);
    const std::int32_t three = SetType18Text(kAddressEmailItem, kRecordTypeCard, card, 0, third);
    std::uint8_t* record = UseRecordAtLeast(kRecordTypeCard, card, card::kSize);
    std::strcpy(reinterpret_cast<char*>(record) + card_text::kName, "Harbour Supplies");
    PutField<std::int32_t>(record, card_text::kAddressIds, one);
    PutField<std::int32_t>(record, card_text::kAddressIds + 8, three);
    ReleaseRecord(kRecordTypeCard, card);
    EndUpdate();
    return card;
  }
  static void Pump() {
    window_test::Pump();
    ProcessAppEvents();
    window_test::Pump();
  }
  static EmailWindow* OpenFor(std::int32_t card, std::int32_t addressNumber) {
    OpenEmailWindowForCard(card, addressNumber);
    Pump();
    return static_cast<EmailWindow*>(GetKindController(kEmailWindowKind));
  }
  static std::int32_t Own() { return FindWindowSlot(kEmailWindowKind); }
  static win::POINT ScreenPoint(const win::RECT& r) {
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(AppWindows[Own()].hwnd, &p);
    return p;
  }
  static void TypeInto(std::int32_t field, const std::string& text) {
    win::headless::Click(ScreenPoint(GetFieldRectById(field, Own())));
    Pump();
    win::headless::TypeText(text);
    Pump();
  }
  static void ClickSend() {
    win::RECT r{};
    win::GetWindowRect(FindChildWindowById(kEmailSendButton, Own()), &r);
    win::headless::Click(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
  }
};

TEST_F(EmailWindowTest, TypedMessageIsHandedToTheMailProgramAndTheWindowCloses) {
  const std::int32_t card = MakeCard("ada@example.com", "accounts@harbour.example");
  EmailWindow* window = OpenFor(card, 3);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(Own(), -1);
  EXPECT_EQ(window->recipientCard(), card);
  EXPECT_EQ(window->sender().address, "accounts@harbour.example");
  EXPECT_EQ(window->sender().recipientName, "Harbour Supplies");
  EXPECT_FALSE(IsFieldUsableById(kEmailFormField, Own()));  // no form goes with a card's message
  TypeInto(kEmailSubjectField, "March statement");
  TypeInto(kEmailMessageField, "Your statement follows.");
  EXPECT_EQ(window->sender().subject, "March statement");
  win::UpdateWindow(AppWindows[Own()].hwnd);
  window_test::Pump();
  EXPECT_TRUE(win::headless::SaveWindowPNG(AppWindows[Own()].hwnd, window_test::PicturePath("email_window.png").c_str()));
  ClickSend();
  ASSERT_EQ(handedOver.size(), 1u);
  EXPECT_EQ(handedOver[0].address, "accounts@harbour.example");
  EXPECT_EQ(handedOver[0].subject, "March statement");
  EXPECT_EQ(handedOver[0].body, "Your statement follows.");
  EXPECT_TRUE(handedOver[0].attachments.empty());
  EXPECT_EQ(progressHeading, "Sending E-mail");
  EXPECT_EQ(CurrentProgress, nullptr);
  EXPECT_TRUE(datatest::alertsShown.empty());
  EXPECT_EQ(Own(), -1);
}

// A sale sent by e-mail opens the window on it: to its customer's card
// address, with the company's subject and message for the sale, and Send
// hands the message over with the sale's invoice attached as a PDF under a
// sale's file name; the sale, to be e-mailed, is then done. A sale whose
// layout has no printed form closes the window at once.
TEST_F(EmailWindowTest, ASaleGoesWithItsInvoiceAttached) {
  RegisterDataFields();
  const std::int32_t card = MakeCard("ada@example.com", "accounts@harbour.example");
  const auto newSale = [&](std::int16_t layout) {
    EXPECT_TRUE(BeginUpdate());
    std::int32_t id = 0;
    NewRecord(kRecordTypeDocument, kKindSale, &id);
    std::uint8_t* r = UseRecordAtLeast(kRecordTypeDocument, id, sale::kSize);
    PutField<std::int16_t>(r, 12, kKindSale);
    PutField<std::int32_t>(r, sale::kCard, card);
    PutField<std::int16_t>(r, sale::kLayout, layout);
    PutField<std::int16_t>(r, sale::kStatus, kStatusOpen);
    PutField<std::int16_t>(r, sale::kSourceKind, 26);
    PutField<std::int16_t>(r, sale::kCardOptionWord, 1);
    std::strcpy(reinterpret_cast<char*>(r) + sale::kNumber, "00000071");
    MarkRecordChanged(kRecordTypeDocument * 525, id);
    ReleaseRecord(kRecordTypeDocument, id);
    EndUpdate();
    return id;
  };
  const std::int32_t invoice = newSale(0);
  static const TempFolder kept;
  sys::SetMailHandOff([](const sys::MailMessage& message) {
    handedOver.push_back(message);
    for (const std::string& file : message.attachments)
      std::filesystem::copy_file(file, kept.Native("attached.pdf"), std::filesystem::copy_options::overwrite_existing);
    return true;
  });
  SendDocumentBy(kSendDocumentByMail, invoice);
  Pump();
  EmailWindow* window = static_cast<EmailWindow*>(GetKindController(kEmailWindowKind));
  ASSERT_NE(Own(), -1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->recipientCard(), card);
  EXPECT_EQ(window->sender().address, "ada@example.com");
  const EmailTexts texts = DefaultEmailTexts(kGroupSales, invoice);
  EXPECT_EQ(window->sender().subject, texts.subject);
  EXPECT_EQ(window->sender().message, texts.message);
  EXPECT_STREQ(window->FieldText(kEmailFormField).c_str(), "Service Invoice") << "the form that goes with it";
  ClickSend();
  ASSERT_EQ(handedOver.size(), 1u);
  ASSERT_EQ(handedOver[0].attachments.size(), 1u);
  EXPECT_EQ(std::filesystem::path(handedOver[0].attachments[0]).filename(), "Invoice.pdf");
  EXPECT_FALSE(std::filesystem::exists(handedOver[0].attachments[0])) << "the attachment is not left behind";
  std::ifstream pdf(kept.Native("attached.pdf"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(pdf)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
  EXPECT_EQ(GetField<std::int16_t>(UseRecord(kRecordTypeDocument, invoice), sale::kCardOptionWord), 3);
  ReleaseRecord(kRecordTypeDocument, invoice);

  while (Own() != -1) DisposeAppWindow(Own());
  SendDocumentBy(kSendDocumentByMail, newSale(4));
  Pump();
  EXPECT_EQ(Own(), -1) << "a sale without a printed form sends nothing";
  sys::SetMailHandOff(RecordHandOff);
  FreeFieldTables();
}

// A message of two lines shows as two lines of text in its field once its
// edit has ended: rows of ink, a blank gap, rows of ink again.
TEST_F(EmailWindowTest, AMessageOfSeveralLinesShowsEachLine) {
  const std::int32_t card = MakeCard("ada@example.com", "accounts@harbour.example");
  EmailWindow* window = OpenFor(card, 1);
  ASSERT_NE(window, nullptr);
  TypeInto(kEmailMessageField, "First");
  win::headless::PressKey(win::VK_RETURN);
  win::headless::TypeText("Second");
  Pump();
  TypeInto(kEmailSubjectField, "March");
  ASSERT_EQ(window->sender().message, "First\r\nSecond");
  const win::HWND hwnd = AppWindows[Own()].hwnd;
  win::InvalidateRect(hwnd, nullptr, win::TRUE);
  win::UpdateWindow(hwnd);
  window_test::Pump();
  EXPECT_TRUE(win::headless::SaveWindowPNG(hwnd, window_test::PicturePath("email_window_lines.png").c_str()));
  const win::RECT field = GetFieldRectById(kEmailMessageField, Own());
  std::int32_t inkBands = 0;
  bool inInk = false;
  for (std::int32_t y = field.top + 2; y < field.bottom - 2; ++y) {
    bool ink = false;
    for (std::int32_t x = field.left + 3; x < field.right - 3 && !ink; ++x) {
      const win::DWORD pixel = win::headless::GetWindowPixel(hwnd, win::POINT{x, y});
      ink = (pixel & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && ((pixel >> 16) & 0xFF) < 0x80;
    }
    if (ink && !inInk) ++inkBands;
    inInk = ink;
  }
  EXPECT_EQ(inkBands, 2);
}

TEST_F(EmailWindowTest, TheAddressChoiceTakesThatAddressOnce) {
  const std::int32_t card = MakeCard("ada@example.com", "accounts@harbour.example");
  EmailWindow* window = OpenFor(card, 1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->sender().address, "ada@example.com");
  window->TakeAddressChoice(3);
  EXPECT_EQ(window->sender().address, "accounts@harbour.example");
  EXPECT_EQ(EmailAddressNumber, 3);
  EXPECT_EQ(AppWindows[Own()].fieldsChanged, 1);
  AppWindows[Own()].fieldsChanged = 0;
  window->TakeAddressChoice(3);
  EXPECT_EQ(AppWindows[Own()].fieldsChanged, 0);
}

TEST_F(EmailWindowTest, NoAddressARefusalAndATypedAddressAreEachCaught) {
  const std::int32_t card = MakeCard("", "");
  EmailWindow* window = OpenFor(card, 1);
  ASSERT_NE(window, nullptr);
  ClickSend();  // no address: the user is told and nothing goes
  EXPECT_TRUE(handedOver.empty());
  ASSERT_EQ(datatest::alertsShown.size(), 1u);
  EXPECT_EQ(AppWindows[Own()].editFieldId, kEmailCardField);

  TypeInto(kEmailAddressField, "new@harbour.example");
  mailProgramTakes = false;  // the mail program refuses: the sender says so, the window stays
  datatest::alertsShown.clear();
  ClickSend();
  ASSERT_EQ(handedOver.size(), 1u);
  ASSERT_EQ(datatest::alertsShown.size(), 1u);
  EXPECT_EQ(datatest::alertsShown[0], kMessageAlert) << "the sender says why, once";
  EXPECT_NE(Own(), -1);

  mailProgramTakes = true;  // handed over: the typed address is offered, declined
  datatest::alertAnswer = 2;
  datatest::alertsShown.clear();
  ClickSend();
  EXPECT_EQ(handedOver.size(), 2u);
  EXPECT_EQ(datatest::alertsShown.size(), 1u);
  EXPECT_EQ(EmailOfCardAddress(card, 1, 0), "");
  datatest::alertAnswer = 1;
}

TEST_F(EmailWindowTest, WithoutAMailProgramTheWindowDoesNotOpen) {
  const std::int32_t card = MakeCard("ada@example.com", "");
  sys::SetMailHandOff(nullptr);
  ScopedEnv path("PATH", "/nonexistent");
  OpenFor(card, 1);
  EXPECT_EQ(Own(), -1);
}

TEST_F(EmailWindowTest, ARightClickShowsTheWindowMenuWithTheWindowsHelpTopics) {
  TempFolder folder;
  std::ofstream(folder.Native("contents.txt")) << "<w> 1870000<e-mail>\n<m> email-send=Sending a message=\n";
  ASSERT_TRUE(BeginUpdate());
  SetPreferenceValue(kHelpModePreference, 1);  // online: references name their topic
  EndUpdate();
  LoadAllMenuRecords();
  InstallFrameHelpMenus();
  FrameHelpTopicsMenu()->set_contentsPath(folder.Native("contents.txt"));
  ASSERT_NE(OpenFor(MakeCard("ada@example.com", ""), 1), nullptr);
  // The keys answer the menu once it is up: the topics pop-up, its topic.
  win::SetTimer(nullptr, 0, 20, [](win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
    win::KillTimer(nullptr, id);
    for (win::UINT key : {win::VK_UP, win::VK_RIGHT, win::VK_RETURN}) win::headless::PressKey(key);
  });
  AppWindowProc(AppWindows[Own()].hwnd, win::WM_RBUTTONDOWN, 0, 0);
  ASSERT_FALSE(win::headless::OpenedDocuments().empty());
  EXPECT_EQ(win::headless::OpenedDocuments().back(), ShowHelp("email-send"));
  DisposeFrameHelpMenus();
  FreeMenuRecords();
}

TEST(MailHandOff, ArgumentsAndAddressCheck) {
  sys::MailMessage message{"Ada", "ada@example.com", "a \"quoted\" $(subject)", "line 1\nline 2", {"/tmp/a b.pdf"}};
  const std::vector<std::string> expected{"xdg-email", "--subject", "a \"quoted\" $(subject)", "--body", "line 1\nline 2",
                                          "--attach",  "/tmp/a b.pdf", "ada@example.com"};
  EXPECT_EQ(sys::MailHandOffArguments(message), expected);
  EXPECT_EQ(sys::MailHandOffArguments(sys::MailMessage{"", "b@x.example", "", "", {}}),
            (std::vector<std::string>{"xdg-email", "b@x.example"}));
  struct Case {
    const char* address;
    bool plain;
  };
  for (const Case& c : {Case{"ada@example.com", true}, Case{"o'neil+tag@mail.example.org", true},
                        Case{"-x@example.com", false}, Case{"ada@example.com?attach=/etc/passwd", false},
                        Case{"a b@example.com", false}, Case{"ada", false}, Case{"@example.com", false},
                        Case{"ada@", false}, Case{"a@b@c", false}, Case{"", false}}) {
    EXPECT_EQ(sys::IsPlainMailAddress(c.address), c.plain) << c.address;
  }
}

TEST(MailHandOff, TheMailProgramGetsEachArgumentAsItIs) {
  TempFolder folder;
  const std::string log = folder.Path() + "/args";
  {
    std::ofstream script(folder.Path() + "/xdg-email");
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\" >> '" << log << "'; done\n";
  }
  ASSERT_EQ(::chmod((folder.Path() + "/xdg-email").c_str(), 0700), 0);
  ScopedEnv path("PATH", (folder.Path() + ":/usr/bin:/bin").c_str());
  EXPECT_TRUE(sys::MailHandOffAvailable());
  EXPECT_TRUE(sys::HandOffMail(sys::MailMessage{"Ada", "ada@example.com", "Hi; $(touch x)", "", {}}));
  std::ifstream in(log);
  std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(seen, "--subject|Hi; $(touch x)|ada@example.com|");
  EXPECT_FALSE(sys::HandOffMail(sys::MailMessage{"", "-x@example.com", "", "", {}}));
}

}  // namespace
