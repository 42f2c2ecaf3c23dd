// The form setup window: typed counts and measurements reach the working
// copy only when the sheet takes them, OK hands the changed layout to the
// designer (and nothing when nothing changed), Cancel puts the grid
// switches back, the label form types count rows and columns, and the
// layout page shows the pictures of its measurements.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_window_fixture.h"
#include "core/alerts.h"
#include "data/preferences.h"
#include "core/intl_settings.h"
#include "core/string_lists.h"
#include "forms/designer/designer_canvas.h"
#include "forms/designer/form_choices.h"
#include "forms/designer/form_setup_window.h"
#include "forms/designer/program_picture_pixels.h"
#include "scoped_env.h"
#include "sys/profile.h"
#include "temp_folder.h"
#include "win/headless.h"
#include "win/painting.h"
#include "windows/event_queues.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace {

// Opens the real setup window on a small layout, drives it through its controller or its controls,
// and reads back the working copy, the fields' enabled state, the preferences or the painted
// pixels. The fixture's Open passes a callback that stores a confirmed layout in handed_, and Pump
// lets the window's messages and events run before results are read. Refused entries show up as
// alert numbers in this list. It lives at file scope because the responder captures nothing, and
// it is emptied for each test.
std::vector<std::int16_t> alerts;

class FormSetupWindowTest : public analysistest::AnalysisWindowTest {
 protected:
  void SetUp() override {
    SetUpWindows(RegisterFormSetupWindow);
    alerts.clear();
    // The responder answers each alert at once with 1, so a refused entry does not leave the test
    // waiting for a user.
    SetAlertResponder([](std::int16_t id) -> std::int16_t {
      alerts.push_back(id);
      return 1;
    });
    layout_.form = {0, 0, 8500, 11000};
    // The one element ends half an inch short of the sheet's right edge at 20000, so a left of one
    // inch must be refused.
    FormElement far;
    SetFormElementKind(&far, kFormElementRectangle);
    far.rect = {18500, 100, 19500, 600};
    layout_.elements = {far};
  }
  // The responder is taken out before the windows are torn down, so it does not outlive the test.
  void TearDown() override {
    SetAlertResponder(nullptr);
    AnalysisWindowTest::TearDown();
  }
  // Several rounds are run, so that work queued while one round is handled gets its turn in a
  // later one.
  static void Pump() {
    for (int i = 0; i < 3; ++i) {
      window_test::PumpAsMainLoop();
      ProcessAppEvents();
    }
  }
  // Opens the window for a form type and makes its slot the current one. The result is null when
  // the controller is missing or of another class, so callers check it before use. The callback
  // holds this fixture, and a layout stored in handed_ stays there through later openings in the
  // same test.
  FormSetupWindow* Open(std::int32_t formType) {
    OpenFormSetup(formType, layout_, [this](const FormLayout& changed) { handed_ = changed; });
    Pump();
    CurrentWindow = FindWindowSlot(kFormSetupKind);
    return dynamic_cast<FormSetupWindow*>(GetKindController(kFormSetupKind));
  }
  // A field that is not found counts as not enabled, so a false result alone does not prove that
  // the field exists.
  bool Enabled(std::int32_t id) const {
    const std::int32_t own = FindWindowSlot(kFormSetupKind);
    const std::int32_t index = FindFieldIndexById(id, own);
    return index >= 0 && (AppWindows[own].fields[index].flags & kFieldEnabled) != 0;
  }

  FormLayout layout_;
  // Empty until the callback runs, which tells a confirm without changes from one that handed back
  // a layout.
  std::optional<FormLayout> handed_;
};

// Typed inches become thousandths: 4.25 gives a width of 4250, and 25 gives a top of 25000, past
// the sheet. A refused entry raises exactly one alert and leaves the working copy alone, while an
// accepted one raises none.
TEST_F(FormSetupWindowTest, TypedValuesKeepToTheSheet) {
  struct Case {
    const char* what;
    std::int32_t field;
    const char* typed;
    bool taken;
    AppRect form;
    std::int16_t formsDown;
  } const cases[] = {
      {"a top of 25 inches", kSetupTop, "25", false, {0, 0, 8500, 11000}, 1},
      {"a height of 20 inches", kSetupHeight, "20", true, {0, 0, 8500, 20000}, 1},
      {"a left that takes an element off", kSetupLeft, "1", false, {0, 0, 8500, 11000}, 1},
      {"a width of 4.25 inches", kSetupWidth, "4.25", true, {0, 0, 4250, 11000}, 1},
      {"no forms on a sheet", kSetupFormsDown, "0", false, {0, 0, 8500, 11000}, 1},
      {"three forms on a sheet", kSetupFormsDown, "3", true, {0, 0, 8500, 11000}, 3},
  };
  for (const Case& c : cases) {
    // Each case opens the window anew and cancels it, so a value accepted in one case cannot reach
    // the next.
    FormSetupWindow* w = Open(0);
    ASSERT_NE(w, nullptr);
    alerts.clear();
    EXPECT_EQ(w->TakeTyped(c.field, c.typed), c.taken) << c.what;
    EXPECT_EQ(alerts.size(), c.taken ? 0u : 1u) << c.what;
    const AppRect& f = w->Work().header.form;
    EXPECT_TRUE(f.left == c.form.left && f.top == c.form.top && f.right == c.form.right && f.bottom == c.form.bottom)
        << c.what << ": " << f.left << " " << f.top << " " << f.right << " " << f.bottom;
    EXPECT_EQ(w->Work().header.formsDown, c.formsDown) << c.what;
    w->Cancel();
    Pump();
    EXPECT_FALSE(handed_.has_value()) << c.what;
    // A negative slot means that no window of this kind is left open.
    EXPECT_LT(FindWindowSlot(kFormSetupKind), 0) << c.what;
  }
}

// The same fixture confirms twice. The first confirm must not run the callback, or handed_ would
// already be filled when the second one is checked.
TEST_F(FormSetupWindowTest, OkHandsBackOnlyAChangedLayout) {
  FormSetupWindow* w = Open(0);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Confirm());
  Pump();
  EXPECT_FALSE(handed_.has_value()) << "nothing touched, nothing changed";

  w = Open(0);
  ASSERT_TRUE(w->TakeTyped(kSetupHeight, "10"));
  w->SelectPage(kSetupPicturePage);
  w->ChoosePicture({1, 2, 3});
  w->ChoosePlacement(kFormPictureCentred);
  ASSERT_TRUE(w->Confirm());
  Pump();
  ASSERT_TRUE(handed_.has_value());
  EXPECT_EQ(handed_->form.bottom, 10000);
  // The two elements are the rectangle from the set-up and the new background, which comes last.
  ASSERT_EQ(handed_->elements.size(), 2u);
  EXPECT_NE(handed_->elements.back().flags & kFormFlagBackground, 0u);
  EXPECT_EQ(handed_->elements.back().picturePlacement, kFormPictureCentred);
  EXPECT_EQ(layout_.elements.size(), 1u) << "the designer's own copy is the designer's to change";
}

// The two switches start at opposite values, so a Cancel that wrote one fixed value to both would
// fail. The buttons are clicked rather than the controller called, which covers the path from
// control to preference as well.
TEST_F(FormSetupWindowTest, CancelPutsTheGridSwitchesBack) {
  SetPreferenceFlag(kPrefShowGrid, 1);
  SetPreferenceFlag(kPrefSnapToGrid, 0);
  FormSetupWindow* w = Open(0);
  ASSERT_NE(w, nullptr);
  w->SelectPage(kSetupPicturePage);
  const std::int32_t own = FindWindowSlot(kFormSetupKind);
  ClickControl(FindChildWindowById(kSetupShowGrid, own));
  ClickControl(FindChildWindowById(kSetupSnapToGrid, own));
  Pump();
  EXPECT_EQ(GetPreferenceFlag(kPrefShowGrid), 0) << "the switches take effect at once";
  EXPECT_EQ(GetPreferenceFlag(kPrefSnapToGrid), 1);
  ClickControl(FindChildWindowById(kSetupCancelButton, own));
  Pump();
  EXPECT_EQ(GetPreferenceFlag(kPrefShowGrid), 1);
  EXPECT_EQ(GetPreferenceFlag(kPrefSnapToGrid), 0);
  EXPECT_FALSE(handed_.has_value());
}

// The spacing pop-up shows on the grid's page only; what is chosen is kept
// for the user at once, and Cancel does not take it back. Each entry of
// both spacing lists names the spacing the designer draws for it.
TEST_F(FormSetupWindowTest, TheGridSpacingIsKeptAtOnceAndEachEntryNamesItsSpacing) {
  FormSetupWindow* w = Open(0);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(Enabled(kSetupGridSpacing));
  w->SelectPage(kSetupPicturePage);
  EXPECT_TRUE(Enabled(kSetupGridSpacing));
  w->ChooseGridSpacing(3);
  EXPECT_EQ(LoadDesignerGridIndex(), 3);
  w->Cancel();
  Pump();
  EXPECT_EQ(LoadDesignerGridIndex(), 3);

  struct Case {
    std::int16_t list;
    bool metric;
    // Turns an entry's number into inches: the metric list is in centimetres, so its entries are
    // divided by 2.54.
    double unitInches;
  } const lists[] = {{kMetricGridSpacings, true, 1 / 2.54}, {kInchGridSpacings, false, 1.0}};
  for (const Case& c : lists) {
    for (std::int16_t index = 0; index < 5; ++index) {
      // The string list counts its entries from 1 and the spacing index from 0, hence the added
      // one.
      const std::string text = GetIndString(c.list, static_cast<std::int16_t>(index + 1)).c_str();
      ASSERT_FALSE(text.empty()) << c.list << " " << index;
      double value = 0;
      // An entry may be a fraction or a decimal. The fraction is tried first, since atof would
      // stop at the slash: 1/4 scans as two numbers and gives 0.25, while 0.5 matches only one and
      // falls to atof.
      if (int num = 0, den = 0; std::sscanf(text.c_str(), "%d/%d", &num, &den) == 2)
        value = static_cast<double>(num) / den;
      else
        value = std::atof(text.c_str());
      EXPECT_NEAR(value * c.unitInches, GridSpacingInches(index, c.metric), 1e-9) << text;
    }
    EXPECT_TRUE(GetIndString(c.list, 6).GetLength() == 0) << "no spacing beyond the five";
  }
}

TEST_F(FormSetupWindowTest, LabelFormTypesCountRowsAndColumns) {
  // Types 8, 11 and 17 count labels, while 0 and 18 do not, 18 being the neighbour just past a
  // label type. Rows and columns are enabled exactly when the forms-down field is not.
  for (const std::int32_t formType : {0, 8, 11, 17, 18}) {
    ASSERT_NE(Open(formType), nullptr) << formType;
    FormSetupWindow* w = dynamic_cast<FormSetupWindow*>(GetKindController(kFormSetupKind));
    w->SelectPage(kSetupLayoutPage);
    const bool labels = formType != 0 && formType != 18;
    EXPECT_EQ(IsLabelFormType(formType), labels) << formType;
    EXPECT_EQ(Enabled(kSetupFormsDown), !labels) << formType;
    EXPECT_EQ(Enabled(kSetupLabelRows), labels) << formType;
    EXPECT_EQ(Enabled(kSetupLabelColumns), labels) << formType;
    EXPECT_FALSE(Enabled(kSetupPlacement)) << formType;
    w->Cancel();
    Pump();
  }
}

// Fields 51 to 54 show pictures 4030 to 4033 on the layout page only, and
// again when the page comes back; they never take a click.
TEST_F(FormSetupWindowTest, TheLayoutPageShowsThePicturesOfItsMeasurements) {
  FormSetupWindow* w = Open(0);
  ASSERT_NE(w, nullptr);
  const std::int32_t own = FindWindowSlot(kFormSetupKind);
  const win::HWND hwnd = AppWindows[own].hwnd;
  // The layout page comes twice, with the picture page between, to show that the pictures go away
  // and are drawn again.
  for (const std::int32_t page : {kSetupLayoutPage, kSetupPicturePage, kSetupLayoutPage}) {
    // What was there before is painted over, so that only this page's
    // drawing can put a picture back.
    gdi::HDC dc = win::GetDC(hwnd);
    for (std::int32_t field = kSetupTopPicture; field <= kSetupWidthPicture; ++field) {
      const gdi::RECT rect = GetFieldRectById(field, own);
      gdi::FillRect(dc, &rect, static_cast<gdi::HBRUSH>(gdi::GetStockObject(gdi::BLACK_BRUSH)));
    }
    win::ReleaseDC(hwnd, dc);
    w->SelectPage(page);
    Pump();
    // Painting still pending is carried out here, before the pixels are compared.
    win::UpdateWindow(hwnd);
    for (std::int32_t field = kSetupTopPicture; field <= kSetupWidthPicture; ++field) {
      // The picture number follows from the field number: 3979 + 51 is 4030, and 3979 + 54 is
      // 4033.
      const designertest::ProgramPicture picture(3979 + field);
      ASSERT_NE(picture.bits, nullptr) << field;
      EXPECT_EQ(designertest::ShowsStretched(hwnd, GetFieldRectById(field, own), picture), page == kSetupLayoutPage)
          << "field " << field << " on page " << page;
      EXPECT_FALSE(Enabled(field)) << field;
    }
  }
  w->Cancel();
  Pump();
}

// Sizes are kept in thousandths and shown without trailing zeros, so 8500 reads 8.5 and 8268 reads
// 8.268. Index 2 lies past the two papers and gives the fallback text instead of a read beyond the
// list.
TEST_F(FormSetupWindowTest, ThePaperSizeTextInInches) {
  const std::vector<PaperSize> papers{{8500, 11000}, {8268, 11693}};
  EXPECT_STREQ(PaperSizeText(papers, 0).c_str(), "(8.5 x 11 in)");
  EXPECT_STREQ(PaperSizeText(papers, 1).c_str(), "(8.268 x 11.693 in)");
  EXPECT_STREQ(PaperSizeText(papers, 2).c_str(), "(a size the program does not know)");
}

// With the system's measurement set to metric, a form one inch wide shows
// its width in centimetres with three decimals.
TEST_F(FormSetupWindowTest, AMetricSettingShowsCentimetres) {
  TempFolder folder;
  // The profile is pointed at a file in a temporary folder before the setting is written, so that
  // the metric choice goes there.
  ScopedEnv profile("ZORV_SYSTEM_PROFILE", folder.Native("win.ini").c_str());
  ASSERT_TRUE(sys::WriteProfileString("intl", "iMeasure", "0"));
  // The settings are read again now and once more after the test, whatever
  // it found.
  struct Reread {
    Reread() { DestroyIntlSettings(); }
    // This object is declared last and so destroyed first, while the profile setting and its
    // folder are still in place.
    ~Reread() { DestroyIntlSettings(); }
  } reread;
  // At 2.54 centimetres to the inch, 1000 shows as 2.540 and 11000 as 27.940.
  layout_.form = {0, 0, 1000, 11000};
  FormSetupWindow* w = Open(0);
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->FieldText(kSetupWidth).c_str(), "2.540");
  EXPECT_STREQ(w->FieldText(kSetupHeight).c_str(), "27.940");
  w->Cancel();
  Pump();
}

}  // namespace
