// Statements printed from the forms batch window, read back from their
// PDF file: random customers with invoices and payments before and after
// the statement date each get one statement whose statement date, aging
// buckets and total due are those of the statement model
// (statement_aging_model.py), written apart from the code, both dated today
// and limited to the as-of date.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>

#include "core/intl_settings.h"
#include "data/preferences.h"
#include "forms/batch_print_run.h"
#include "forms/batch_statement_options.h"
#include "forms/batch_window.h"
#include "forms/form_field_table.h"
#include "forms/forms_window_fixture.h"
#include "model_output.h"
#include "objects/batch_selection.h"
#include "win/painting.h"
#include "windows/window_accessors.h"
#include "objects/list_refresh.h"
#include "objects/record_list_build.h"
#include "objects/record_list_forms.h"
#include "reports/computed_field_reading.h"

namespace {

using fieldreading::Make;
using formstest::AnswerFileDialog;
using formstest::PdfWord;
using formstest::PdfWords;

constexpr std::int16_t kAsOfOption = 1041;
constexpr std::int16_t kStatementKindOption = 796;
constexpr std::int16_t kSaleKind = 20;
constexpr std::int16_t kPaymentLineKind = 10;

template <typename T>
void Put(std::uint8_t* r, int offset, T value) {
  std::memcpy(r + offset, &value, sizeof value);
}

struct Payment {
  DayNumber date;
  double amount;
};
struct Invoice {
  std::string number;
  DayNumber date;
  double total;
  std::vector<Payment> payments;
  double BalanceDue() const {
    double due = total;
    for (const Payment& p : payments) due -= p.amount;
    return std::round(due * 100) / 100;
  }
};
struct Customer {
  std::string name;
  std::vector<Invoice> invoices;
};

std::string Money(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string IsoDate(DayNumber d) {
  DateRec r{};
  DayNumberToDateRec(d, &r);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", r.year, r.month, r.day);
  return text;
}

// A printed amount ("$1,234.50", a negative one "($1,234.50)") as its
// figure with two decimals.
std::string Figure(const std::string& printed) {
  std::string digits;
  for (const char c : printed)
    if (c != '$' && c != ',' && c != '(' && c != ')') digits += c;
  const double figure = std::atof(digits.c_str());
  return Money(!printed.empty() && printed[0] == '(' ? 0 - figure : figure);
}

class StatementBatchTest : public formstest::FormsWindowTest {
 protected:
  void RegisterWindows() override {
    InstallFormsListCases();
    RegisterBatchWindow();
  }
  void SetUp() override {
    FormsWindowTest::SetUp();
    if (IsSkipped()) return;
    CreateCompanyAndUser();
    RegisterFormFields();
  }
  void TearDown() override {
    CurrentBatchSelection() = BatchSelection{};
    SetListRebuiltHook(kFormsRecordsList, nullptr);
    SetRecordListCase(kFormsRecordsList, nullptr);
    FormsWindowTest::TearDown();
  }
  // The customer card with its balance, its open invoices each with its
  // balance due and the payment lines applied to it.
  static void Write(const Customer& c) {
    double balance = 0;
    for (const Invoice& i : c.invoices) balance += i.BalanceDue();
    const std::int32_t card = WriteCard(c.name, balance);
    for (const Invoice& i : c.invoices) {
      const std::int32_t sale = WriteSale(card, i);
      for (const Payment& p : i.payments) {
        Make(kRecordTypeJournal, kPaymentLineKind, journal::kSize, [&](std::uint8_t* r) {
          Put(r, journal::kAmount, p.amount);
          Put(r, 52, sale);
          Put(r, journal::kDate, p.date);
          Put<std::uint32_t>(r, journal::kFlags, journal::kCredit);
        });
      }
    }
  }
  static std::int32_t WriteCard(const std::string& name, double balance) {
    return Make(kRecordTypeCard, card::kCustomer, card::kSize, [&](std::uint8_t* r) {
      std::memcpy(r + card::kName, name.data(), name.size());
      Put(r, card::kBalanceBase + 8, balance);
    });
  }
  // An open invoice of the customer owing its balance due.
  static std::int32_t WriteSale(std::int32_t card, const Invoice& i) {
    return Make(kRecordTypeDocument, kSaleKind, sale::kSize, [&](std::uint8_t* r) {
      Put(r, 12, kSaleKind);
      Put(r, sale::kSubtotal, i.total);
      Put(r, sale::kBalanceDue, i.BalanceDue());
      Put(r, sale::kCard, card);
      Put(r, sale::kDate, i.date);
      Put(r, sale::kStatus, kStatusOpen);
      std::memcpy(r + sale::kNumber, i.number.data(), i.number.size());
    });
  }
  // The model's input line of a customer's statement: aging by days at
  // the company's 30 and 60 days, invoices without terms or interest, the
  // balance due of each and its payments as credits.
  static std::string ModelInput(const Customer& c, DayNumber statement, bool asOf) {
    std::ostringstream in;
    in << "1 30 60 " << IsoDate(statement) << " 0 " << (asOf ? 1 : 0) << " " << c.invoices.size();
    for (const Invoice& i : c.invoices) {
      in << " sale " << Money(i.BalanceDue()) << " " << IsoDate(i.date) << " 0 0 " << i.payments.size();
      for (const Payment& p : i.payments) in << " " << IsoDate(p.date) << " " << Money(p.amount) << " 1";
    }
    return in.str();
  }
  // What the foot of a customer's printed statement says: the four
  // buckets and the total due (an empty bucket as 0.00); and the date
  // printed after "Date:".
  static std::string Printed(const std::vector<PdfWord>& page, std::string* date) {
    std::vector<std::pair<double, std::string>> labels, totals;
    double dateTop = -1, dateRight = 0;
    for (const PdfWord& w : page) {
      if (w.text == "Date:" && w.top < 2000) {
        dateTop = w.top;
        dateRight = w.right;
      }
    }
    for (const PdfWord& w : page) {
      if (std::fabs(w.top - 9000) < 30 && (w.text == "Current" || w.text == "Past" || w.text == "Total"))
        labels.emplace_back(w.left, w.text);
      if (std::fabs(w.top - 9250) < 30) totals.emplace_back(w.left, Figure(w.text));
      if (dateTop >= 0 && std::fabs(w.top - dateTop) < 30 && w.left > dateRight) *date = w.text;
    }
    std::sort(labels.begin(), labels.end());
    std::vector<std::string> columns(labels.size(), "0.00");
    for (const auto& [left, figure] : totals) {
      std::size_t nearest = 0;
      for (std::size_t k = 1; k < labels.size(); ++k)
        if (std::fabs(labels[k].first - left) < std::fabs(labels[nearest].first - left)) nearest = k;
      if (!labels.empty()) columns[nearest] = figure;
    }
    std::string out;
    for (const std::string& column : columns) out += (out.empty() ? "" : " ") + column;
    return out;
  }
  // The figure in the Balance Due column of the row of the invoice
  // number; empty when there is no such row.
  static std::string RowBalance(const std::vector<PdfWord>& page, const std::string& number) {
    const auto row = std::find_if(page.begin(), page.end(), [&](const PdfWord& w) { return w.text == number; });
    if (row == page.end()) return "";
    for (const PdfWord& w : page)
      if (std::fabs(w.top - row->top) < 30 && w.left >= 6500) return Figure(w.text);
    return "";
  }
  // The click opens the statement kind pop-up; Down and Return then pick
  // its second item, activity statements.
  static void ChooseActivityStatements(const window_test::KindWindowDriver& batch) {
    win::RECT popup = GetFieldRectById(kFormsBatchStatementKindField, batch.Slot());
    ClientRectToScreen(AppWindows[batch.Slot()].hwnd, &popup);
    win::headless::Click(win::POINT{(popup.left + popup.right) / 2, (popup.top + popup.bottom) / 2});
    win::headless::PressKey(win::VK_DOWN);
    win::headless::PressKey(win::VK_RETURN);
    window_test::KindWindowDriver::Settle();
  }
  void SetAsOf(bool on) {
    ASSERT_TRUE(BeginUpdate());
    SetUserDisplayOption(kAsOfOption, on ? 1 : 0, false);
    EndUpdate();
  }
  // The statement kind the batch window opens with, as the user's options
  // keep it.
  static void KeepStatementKind(bool activity) {
    ASSERT_TRUE(BeginUpdate());
    SetUserDisplayOption(kStatementKindOption, activity ? 1 : 0, true);
    EndUpdate();
  }
  // Sales > Print Statements: the batch window lists the customers owing,
  // Mark All ticks them and Print prints them to the PDF file.
  // With a start date, they are activity statements of the period.
  void PrintStatements(DayNumber statement, const std::string& path, DayNumber start = 0) {
    CurrentBatchSelection() = BatchSelection{};
    ChangeBatchGroup(&CurrentBatchSelection(), kGroupStatements);
    KeepStatementKind(start != 0);
    if (start != 0) {
      DayNumber keptAside = 0;
      ChooseStatementKind(&CurrentBatchSelection(), kActivityStatementChoice, statement, false, &keptAside);
      CurrentBatchSelection().fromDate = start;
    }
    CurrentBatchSelection().toDate = statement;
    Open(kFormsBatchWindowKind);
    const window_test::KindWindowDriver batch{kFormsBatchWindowKind};
    ASSERT_GE(batch.Slot(), 0) << Shown();
    batch.ClickButton(kFormsBatchMarkAllButton);
    win::RECT print{};
    win::GetWindowRect(FindChildWindowById(kFormsBatchPrintButton, batch.Slot()), &print);
    win::headless::Click(win::POINT{(print.left + print.right) / 2, (print.top + print.bottom) / 2});
    AnswerFileDialog(path);
    window_test::KindWindowDriver::Settle();
    PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    window_test::KindWindowDriver::Settle();
  }
};

TEST_F(StatementBatchTest, EachCustomersStatementGivesTheModelsBalances) {
  std::mt19937 random(8124);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const DayNumber statement = DayNumberOf(2025, 6, 30);
  const char* names[] = {"Alder", "Birch", "Cedar", "Elm", "Hazel", "Larch"};
  std::vector<Customer> customers;
  int number = 100;
  for (const char* name : names) {
    Customer c{name, {}};
    const int invoices = pick(1, 4);
    for (int k = 0; k < invoices; ++k) {
      Invoice i{"00000" + std::to_string(++number), statement - pick(-5, 120), pick(1000, 250000) / 100.0, {}};
      // Payments leave something owing; some come after the statement.
      double left = i.total;
      const int payments = pick(0, 2);
      for (int p = 0; p < payments && left > 1; ++p) {
        const double amount = std::max(0.01, std::floor(left * pick(10, 60)) / 100.0);
        i.payments.push_back({i.date + pick(1, 60), amount});
        left -= amount;
      }
      c.invoices.push_back(i);
    }
    std::sort(c.invoices.begin(), c.invoices.end(), [](const Invoice& a, const Invoice& b) { return a.date < b.date; });
    Write(c);
    customers.push_back(c);
  }
  for (const bool asOf : {false, true}) {
    SetAsOf(asOf);
    std::vector<std::string> inputs;
    for (const Customer& c : customers) inputs.push_back(ModelInput(c, statement, asOf));
    const std::vector<std::string> answers = formsmodel::ModelAnswers("statement_aging_model.py", inputs);
    ASSERT_EQ(answers.size(), customers.size());
    const std::string path = folder_.Native(asOf ? "as of.pdf" : "today.pdf");
    PrintStatements(statement, path);
    const std::vector<PdfWord> words = PdfWords(path);
    for (std::size_t k = 0; k < customers.size(); ++k) {
      const auto named = std::find_if(words.begin(), words.end(),
                                      [&](const PdfWord& w) { return w.text == customers[k].name; });
      ASSERT_NE(named, words.end()) << customers[k].name << " has a statement" << Shown();
      std::vector<PdfWord> page;
      std::copy_if(words.begin(), words.end(), std::back_inserter(page),
                   [&](const PdfWord& w) { return w.page == named->page; });
      // The model gives each row, the buckets 0 to 3, the total due,
      // interest and the last row again: the foot shows the buckets and
      // the total due.
      std::istringstream answer(answers[k]);
      std::vector<std::string> figures{std::istream_iterator<std::string>(answer), std::istream_iterator<std::string>()};
      ASSERT_EQ(figures.size(), customers[k].invoices.size() + 7);
      std::string expected;
      for (std::size_t f = customers[k].invoices.size(); f < customers[k].invoices.size() + 5; ++f)
        expected += (expected.empty() ? "" : " ") + figures[f];
      std::string date;
      EXPECT_EQ(Printed(page, &date), expected) << customers[k].name << " as of " << asOf << ": " << inputs[k];
      // Each invoice's row shows the balance the model ages it by, so the
      // rows add up to the total due.
      for (std::size_t i = 0; i < customers[k].invoices.size(); ++i) {
        EXPECT_EQ(RowBalance(page, customers[k].invoices[i].number), figures[i])
            << customers[k].name << " invoice " << customers[k].invoices[i].number << " as of " << asOf;
      }
      EXPECT_EQ(date, std::string(FormatDate(statement, 0).c_str())) << customers[k].name;
    }
  }
}

// A customer's transaction as recording leaves it: a sale debits the
// receivables line of the invoice, a payment credits it beside the bank's
// debit, each line naming the customer as the card whose balance it moves.
struct Activity {
  std::string reference;
  DayNumber date;
  double amount;  // a sale's total; 0 - the amount paid for a payment
};

void WriteTransaction(std::int32_t customer, std::int32_t sale, const Activity& a) {
  static std::int32_t set = 9000;
  ++set;
  const bool payment = a.amount < 0;
  const std::int16_t kind = payment ? 30 : 26;
  for (std::int32_t n = 0; n < 2; ++n) {
    // Line 0 is the receivables line of a sale and the bank line of a payment.
    const bool receivables = (n == 0) != payment;
    const bool credit = n == 1;
    Make(kRecordTypeJournal, kPaymentLineKind, journal::kSize, [&](std::uint8_t* r) {
      Put(r, journal::kAmount, std::fabs(a.amount));
      Put(r, journal::kBalanceCard, customer);
      Put(r, journal::kCard, customer);
      Put(r, journal::kDocument, receivables ? sale : 0);
      Put(r, journal::kSetId, set);
      Put(r, journal::kLineNumber, n);
      Put(r, journal::kDate, a.date);
      Put(r, journal::kJournalClass, static_cast<std::int16_t>(payment ? 4 : 1));
      Put(r, journal::kSourceKind, kind);
      Put(r, journal::kSecondKind, kind);
      std::memcpy(r + journal::kReference, a.reference.data(), a.reference.size());
      const std::uint32_t applied = receivables ? (1u << journal::kCardKindShift) | (1u << journal::kDocumentIndexShift) : 0;
      Put<std::uint32_t>(r, journal::kFlags, applied | (credit ? journal::kCredit : 0u));
    });
  }
}

// Activity statements printed from the batch window: random customers with
// invoices and payments before, inside and after the period each get a row
// per sale and payment of the period in date order with its date, number,
// the change to the balance and the balance after it, which runs from what
// the customer owed the day before the period; the model is the customer's
// ledger kept in the test.
TEST_F(StatementBatchTest, ActivityStatementsRunTheBalanceThroughThePeriodsSalesAndPayments) {
  std::mt19937 random(4417);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const DayNumber start = DayNumberOf(2025, 6, 1);
  const DayNumber end = DayNumberOf(2025, 6, 30);
  const char* names[] = {"Aspen", "Beech", "Holly", "Maple", "Rowan"};
  struct Expected {
    std::string name;
    std::vector<Activity> rows;
    double broughtForward = 0;
  };
  std::vector<Expected> expected;
  int number = 200;
  for (const char* name : names) {
    Expected e{name, {}, 0};
    std::vector<Activity> all;
    std::vector<std::pair<Invoice, std::vector<Activity>>> invoices;
    std::vector<DayNumber> used;
    // Each transaction of a customer on a day of its own, so the rows have one order.
    auto freeDay = [&](DayNumber low, DayNumber high) {
      for (;;) {
        const DayNumber d = low + pick(0, static_cast<int>(high - low));
        if (std::find(used.begin(), used.end(), d) == used.end()) {
          used.push_back(d);
          return d;
        }
      }
    };
    double owedNow = 0;
    const int count = pick(2, 6);
    for (int k = 0; k < count; ++k) {
      Invoice i{"S" + std::to_string(++number), freeDay(start - 45, end + 10), pick(1000, 90000) / 100.0, {}};
      std::vector<Activity> acts{{i.number, i.date, i.total}};
      double left = i.total;
      const int payments = pick(0, 3);
      for (int p = 0; p < payments; ++p) {
        const double paid = std::floor(left * pick(10, 50)) / 100.0;
        if (paid < 0.01) break;
        const DayNumber day = freeDay(i.date + 1, i.date + 40);
        i.payments.push_back({day, paid});
        acts.push_back({"P" + std::to_string(++number), day, 0 - paid});
        left -= paid;
      }
      owedNow += i.BalanceDue();
      invoices.emplace_back(i, acts);
    }
    const std::int32_t card = WriteCard(e.name, std::round(owedNow * 100) / 100);
    for (const auto& [invoice, acts] : invoices) {
      const std::int32_t sale = WriteSale(card, invoice);
      for (const Activity& a : acts) {
        WriteTransaction(card, sale, a);
        if (a.date < start) e.broughtForward += a.amount;
        if (a.date >= start && a.date <= end) e.rows.push_back(a);
      }
    }
    std::sort(e.rows.begin(), e.rows.end(), [](const Activity& a, const Activity& b) { return a.date < b.date; });
    expected.push_back(e);
  }
  const std::string path = folder_.Native("activity.pdf");
  PrintStatements(end, path, start);
  const std::vector<PdfWord> words = PdfWords(path);
  for (const Expected& e : expected) {
    const auto named = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == e.name; });
    ASSERT_NE(named, words.end()) << e.name << " has a statement" << Shown();
    std::vector<PdfWord> page;
    std::copy_if(words.begin(), words.end(), std::back_inserter(page),
                 [&](const PdfWord& w) { return w.page == named->page; });
    // The rows as printed, top to bottom: date, number, change, balance.
    std::vector<std::pair<double, std::string>> printed;
    for (const PdfWord& w : page) {
      if (w.top < 3890 || w.top > 8800 || w.left >= 1600) continue;
      std::string row = w.text;
      for (const double left : {1700.0, 5100.0, 6600.0})
        for (const PdfWord& o : page)
          if (std::fabs(o.top - w.top) < 30 && o.left > left - 10 && o.left < left + 1400)
            row += " " + (left < 5000 ? o.text : Figure(o.text));
      printed.emplace_back(w.top, row);
    }
    std::sort(printed.begin(), printed.end());
    std::vector<std::string> rows;
    for (const auto& [top, row] : printed) rows.push_back(row);
    std::vector<std::string> want;
    double balance = std::round(e.broughtForward * 100) / 100;
    for (const Activity& a : e.rows) {
      balance = std::round((balance + a.amount) * 100) / 100;
      want.push_back(std::string(FormatDate(a.date, 0).c_str()) + " " + a.reference + " " + Money(a.amount) +
                     " " + Money(balance));
    }
    EXPECT_EQ(rows, want) << e.name << " brought forward " << Money(e.broughtForward);
    std::string totalDue;
    for (const PdfWord& w : page)
      if (std::fabs(w.top - 9250) < 30 && w.left >= 6500) totalDue = Figure(w.text);
    EXPECT_EQ(totalDue, Money(balance)) << e.name << ": the total due is the balance at the end of the period";
    // The balance the period opens with stands under its dates; none is
    // shown for nothing owed.
    std::string opening;
    for (const PdfWord& w : page)
      if (std::fabs(w.top - 1350) < 30 && w.left >= 6700) opening = Figure(w.text);
    const double broughtForward = std::round(e.broughtForward * 100) / 100;
    EXPECT_EQ(opening, broughtForward == 0 ? "" : Money(broughtForward)) << e.name << ": the opening balance";
  }
}

// The statement kind pop-up and the dates each kind shows: an invoice
// statement is dated today and takes a typed as-of date; activity
// statements show their period, which Print refuses without a start or
// with its start after its end; the box limits an invoice statement to its
// as-of date.
TEST_F(StatementBatchTest, TheStatementKindShowsItsDatesAndPrintChecksThePeriod) {
  TodayDayNumber = DayNumberOf(2025, 6, 18);
  Write(Customer{"Alder", {Invoice{"00000101", DayNumberOf(2025, 5, 2), 120, {}}}});
  CurrentBatchSelection() = BatchSelection{};
  ChangeBatchGroup(&CurrentBatchSelection(), kGroupStatements);
  Open(kFormsBatchWindowKind);
  const window_test::KindWindowDriver batch{kFormsBatchWindowKind};
  ASSERT_GE(batch.Slot(), 0) << Shown();
  const BatchSelection& s = CurrentBatchSelection();
  const auto shown = [&](std::int32_t field) { return FindFieldIndexById(field, batch.Slot()) >= 0 &&
                                                       !IsFieldHiddenById(field, batch.Slot()); };
  EXPECT_EQ(FormTypeForGroup(s), 15);
  EXPECT_EQ(s.toDate, TodayDayNumber) << "an invoice statement is dated today";
  EXPECT_TRUE(shown(kFormsBatchAsOfField));
  EXPECT_FALSE(shown(kFormsBatchPeriodFromField));
  // The as-of box holds its words whole, and ends inside the window.
  win::HWND boxWindow = FindChildWindowById(kFormsBatchAsOfBox, batch.Slot());
  ASSERT_NE(boxWindow, nullptr);
  win::RECT client{}, box{};
  win::GetClientRect(AppWindows[batch.Slot()].hwnd, &client);
  win::GetWindowRect(boxWindow, &box);
  win::POINT corner{box.right, box.bottom};
  win::ScreenToClient(AppWindows[batch.Slot()].hwnd, &corner);
  EXPECT_LE(corner.x, client.right);
  char words[64] = {};
  const int length = win::GetWindowText(boxWindow, words, sizeof words);
  gdi::HDC dc = win::GetDC(boxWindow);
  const auto font = reinterpret_cast<gdi::HGDIOBJ>(win::SendMessage(boxWindow, win::WM_GETFONT, 0, 0));
  const gdi::HGDIOBJ before = gdi::SelectObject(dc, font);
  gdi::SIZE extent{};
  gdi::GetTextExtentPoint32(dc, words, length, &extent);
  gdi::SelectObject(dc, before);
  win::ReleaseDC(boxWindow, dc);
  constexpr int kBoxAndGap = 13 + 4;
  EXPECT_LE(kBoxAndGap + extent.cx, box.right - box.left) << "\"" << words << "\" cut";
  batch.Picture("statements_batch_invoice.png");

  batch.Type(kFormsBatchAsOfField, "5/31/25");
  win::headless::PressKey(win::VK_TAB);
  window_test::PumpAsMainLoop();
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(s.toDate, DayNumberOf(2025, 5, 31));

  // The box changes the batch's working copy; the user's settings keep it
  // once a run starts.
  batch.ClickButton(kFormsBatchAsOfBox);
  EXPECT_EQ(OptionBits(s.secondOptions, 1, 1), 1u);
  EXPECT_EQ(GetUserDisplayOption(kStatementAsOfOption, false), 0);
  batch.ClickButton(kFormsBatchAsOfBox);
  EXPECT_EQ(OptionBits(s.secondOptions, 1, 1), 0u);

  ChooseActivityStatements(batch);
  ASSERT_EQ(FormTypeForGroup(s), 16) << "activity statements";
  EXPECT_TRUE(shown(kFormsBatchPeriodFromField));
  EXPECT_TRUE(shown(kFormsBatchPeriodToField));
  EXPECT_FALSE(shown(kFormsBatchAsOfField));
  EXPECT_EQ(s.fromDate, DayNumberOf(2025, 5, 1)) << "the period starts on the first of its end's month";
  EXPECT_EQ(s.toDate, DayNumberOf(2025, 5, 31));
  EXPECT_TRUE(s.useDateRange);
  batch.Picture("statements_batch_activity.png");

  struct Case {
    const char* from;
    const char* refusal;  // the start of the message shown; empty: printed
  };
  const std::string noStart = GetIndString(kFormsBatchCheckTexts, kNoActivityStartItem).c_str();
  const std::string outOfOrder = GetIndString(kFormsBatchCheckTexts, kActivityDatesOutOfOrderItem).c_str();
  ASSERT_FALSE(noStart.empty());
  ASSERT_FALSE(outOfOrder.empty());
  const Case cases[] = {{"", noStart.c_str()}, {"6/1/25", outOfOrder.c_str()}};
  for (const Case& c : cases) {
    batch.Type(kFormsBatchPeriodFromField, c.from);
    win::headless::PressKey(win::VK_TAB);
    window_test::PumpAsMainLoop();
    window_test::KindWindowDriver::Settle();
    MarkAllRecords(true);
    Shown().clear();
    batch.ClickButton(kFormsBatchPrintButton);
    window_test::KindWindowDriver::Settle();
    EXPECT_NE(Shown().find(c.refusal), std::string::npos) << c.from << ": " << Shown();
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path())) << c.from << ": nothing printed";
  }
}

// The statement kind chosen in the batch window is kept in the user's
// options once a batch of that kind is printed, and the next batch opens
// with it; closed without printing, the kept kind stays.
TEST_F(StatementBatchTest, TheStatementKindPrintedIsTheOneTheNextBatchOpensWith) {
  TodayDayNumber = DayNumberOf(2025, 6, 18);
  Write(Customer{"Alder", {Invoice{"00000101", DayNumberOf(2025, 5, 2), 120, {}}}});
  KeepStatementKind(false);
  const auto openBatch = [] {
    CurrentBatchSelection() = BatchSelection{};
    ChangeBatchGroup(&CurrentBatchSelection(), kGroupStatements);
    Open(kFormsBatchWindowKind);
  };
  const auto closeBatch = [] {
    PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    window_test::KindWindowDriver::Settle();
  };
  openBatch();
  const window_test::KindWindowDriver batch{kFormsBatchWindowKind};
  ASSERT_GE(batch.Slot(), 0) << Shown();
  ChooseActivityStatements(batch);
  ASSERT_EQ(FormTypeForGroup(CurrentBatchSelection()), 16);
  closeBatch();
  openBatch();
  ASSERT_GE(batch.Slot(), 0) << Shown();
  EXPECT_EQ(FormTypeForGroup(CurrentBatchSelection()), 15) << "not printed: not kept";

  ChooseActivityStatements(batch);
  batch.Type(kFormsBatchPeriodFromField, "5/1/25");
  win::headless::PressKey(win::VK_TAB);
  window_test::PumpAsMainLoop();
  window_test::KindWindowDriver::Settle();
  batch.ClickButton(kFormsBatchMarkAllButton);
  win::RECT print{};
  win::GetWindowRect(FindChildWindowById(kFormsBatchPrintButton, batch.Slot()), &print);
  win::headless::Click(win::POINT{(print.left + print.right) / 2, (print.top + print.bottom) / 2});
  const std::string path = folder_.Native("activity.pdf");
  AnswerFileDialog(path);
  window_test::KindWindowDriver::Settle();
  EXPECT_TRUE(std::filesystem::exists(path)) << Shown();
  EXPECT_EQ(GetUserDisplayOption(kStatementKindOption, true), 1);
  EXPECT_EQ(GetUserDisplayOption(kStatementKindOption, false), 0) << "the e-mail mode keeps its own kind";
  closeBatch();
  openBatch();
  ASSERT_GE(batch.Slot(), 0) << Shown();
  EXPECT_EQ(FormTypeForGroup(CurrentBatchSelection()), 16);
  closeBatch();
}

// The as-of box is the batch's own until a batch prints: closed without
// printing, the user's settings keep the limit they had and the next batch
// opens without it; printed, the limit is kept and the next batch opens
// with it.
TEST_F(StatementBatchTest, TheAsOfLimitIsKeptOnceABatchPrints) {
  TodayDayNumber = DayNumberOf(2025, 6, 18);
  Write(Customer{"Alder", {Invoice{"00000101", DayNumberOf(2025, 5, 2), 120, {}}}});
  KeepStatementKind(false);
  SetAsOf(false);
  const window_test::KindWindowDriver batch{kFormsBatchWindowKind};
  const auto openBatch = [&] {
    CurrentBatchSelection() = BatchSelection{};
    ChangeBatchGroup(&CurrentBatchSelection(), kGroupStatements);
    Open(kFormsBatchWindowKind);
    ASSERT_GE(batch.Slot(), 0) << Shown();
  };
  const auto boxChecked = [&] {
    return win::SendMessage(FindChildWindowById(kFormsBatchAsOfBox, batch.Slot()), win::BM_GETCHECK, 0, 0) != 0;
  };
  openBatch();
  batch.ClickButton(kFormsBatchAsOfBox);
  EXPECT_TRUE(boxChecked());
  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();
  EXPECT_EQ(GetUserDisplayOption(kAsOfOption, false), 0) << "closed without printing";
  openBatch();
  EXPECT_FALSE(boxChecked());

  batch.ClickButton(kFormsBatchAsOfBox);
  batch.ClickButton(kFormsBatchMarkAllButton);
  win::RECT print{};
  win::GetWindowRect(FindChildWindowById(kFormsBatchPrintButton, batch.Slot()), &print);
  win::headless::Click(win::POINT{(print.left + print.right) / 2, (print.top + print.bottom) / 2});
  const std::string path = folder_.Native("invoice.pdf");
  AnswerFileDialog(path);
  window_test::KindWindowDriver::Settle();
  EXPECT_TRUE(std::filesystem::exists(path)) << Shown();
  EXPECT_EQ(GetUserDisplayOption(kAsOfOption, false), 1) << "kept by the run";
  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();
  openBatch();
  EXPECT_TRUE(boxChecked());
  PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
  window_test::KindWindowDriver::Settle();
}

// In e-mail mode another statement kind first asks whether to go on and
// lose the e-mail texts edited: No keeps the kind; in print mode nothing
// is asked.
TEST_F(StatementBatchTest, AnotherStatementKindInEmailModeAsksBeforeTheTextsAreLost) {
  struct Case {
    std::int32_t mode;
    std::int16_t answer;
    bool asks;
    std::int32_t formType;
  };
  const Case cases[] = {{kFormsBatchEmailMode, 2, true, 15},
                        {kFormsBatchEmailMode, 1, true, 16},
                        {kFormsBatchPrintMode, 1, false, 16}};
  TodayDayNumber = DayNumberOf(2025, 6, 18);
  Write(Customer{"Alder", {Invoice{"00000101", DayNumberOf(2025, 5, 2), 120, {}}}});
  const std::string question = GetIndString(kBatchMessageList, 112).c_str();
  ASSERT_FALSE(question.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", answer " << c.answer);
    CurrentBatchSelection() = BatchSelection{};
    ChangeBatchGroup(&CurrentBatchSelection(), kGroupStatements);
    Open(kFormsBatchWindowKind);
    const window_test::KindWindowDriver batch{kFormsBatchWindowKind};
    ASSERT_GE(batch.Slot(), 0);
    if (c.mode == kFormsBatchEmailMode) batch.ClickButton(kFormsBatchEmailMode);
    ASSERT_GT(RecordListCount(kFormsRecordsList), 0);
    AnswerAlertsWith(c.answer);
    ChooseActivityStatements(batch);
    EXPECT_EQ(Asked(), c.asks ? std::vector<std::string>{question} : std::vector<std::string>{});
    EXPECT_EQ(FormTypeForGroup(CurrentBatchSelection()), c.formType);
    PostAppEvent(kCloseKindQueue, kFormsBatchWindowKind, 0);
    window_test::KindWindowDriver::Settle();
  }
}

}  // namespace
