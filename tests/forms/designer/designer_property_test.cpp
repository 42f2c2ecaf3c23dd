// The designer against a model written apart from it (designer_model.h):
// random sequences of tool creations, clicks and Shift-clicks, arrow moves
// with and without snapping, drags, handle resizes, line-end drags,
// deletes, copy, cut, paste, Select All, front and back, variant changes,
// form moves, inserted fields, undo and save-then-reload. After every step
// the elements, their order and flags, the selection count and the changed
// mark are the model's; no active element leaves the sheet or crosses the
// form's left or top edge; and Undo twice gives the layout back.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "core/alerts.h"
#include "core/memory.h"
#include "core/resource_files.h"
#include "forms/designer/designer_commands.h"
#include "forms/designer/designer_editing.h"
#include "forms/designer/designer_file.h"
#include "forms/designer/designer_undo.h"
#include "forms/designer/designer_model.h"
#include "forms/form_file.h"
#include "forms/form_test_bytes.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "win/headless.h"

namespace {

namespace dm = designer_model;

// A 24-bit picture two pixels wide and one high: a width-to-height ratio
// of 2.
std::vector<std::uint8_t> WidePicture() {
  // The header is 40 bytes: 12 from the loop, 4 from the two 16-bit values and 24 zeros. One row
  // of two 3-byte pixels is 6 bytes, padded to a multiple of 4, hence the 8.
  std::vector<std::uint8_t> dib;
  for (const std::int64_t v : {40, 2, 1}) formstest::Put32(&dib, v);
  formstest::Put16(&dib, 1);
  formstest::Put16(&dib, 24);
  for (int i = 0; i < 6; ++i) formstest::Put32(&dib, 0);
  dib.resize(dib.size() + 8, 0x7F);
  return dib;
}

// Used both to seed the designer and to compare it with the model, so text and picture get the
// same fixed contents each time. The pen of a line or rectangle goes into font.
FormElement ToElement(const dm::El& e) {
  FormElement element;
  element.rect = AppRect{e.l, e.t, e.r, e.b};
  element.item = e.item;
  element.variant = static_cast<std::int16_t>(e.variant);
  SetFormElementKind(&element, static_cast<std::uint32_t>(e.kind));
  SetFormElementBand(&element, static_cast<std::uint32_t>(e.band));
  if (e.sel) element.flags |= kFormFlagSelected;
  if (e.inactive) element.flags |= kFormFlagInactive;
  if (e.hidden) element.flags |= kFormFlagHidden;
  if (e.own) element.flags |= kFormFlagOwnText;
  if (e.kind == dm::kText) element.text = "Words";
  if (e.kind == dm::kPicture) element.picture = WidePicture();
  if (e.kind == dm::kRect || e.kind == dm::kLine) element.font = static_cast<std::int16_t>(e.pen);
  return element;
}

std::string Describe(const FormElement& e) {
  std::ostringstream out;
  out << "kind " << FormElementKind(e) << " band " << FormElementBand(e) << " variant " << e.variant << " item "
      << e.item << " rect " << e.rect.left << "," << e.rect.top << "," << e.rect.right << "," << e.rect.bottom
      << " flags " << std::hex << (e.flags & (kFormFlagSelected | kFormFlagInactive | kFormFlagHidden | kFormFlagOwnText));
  return out.str();
}

class DesignerPropertyTest : public ::testing::Test {
 protected:
  // The clipboard outlives a test, so it is emptied here, in TearDown and for every seed;
  // otherwise a paste could bring in elements the model has not seen. The responder answers each
  // alert with 1, so no step waits for a user.
  void SetUp() override {
    win::headless::Reset();
    OpenApplicationResourceFiles();
    MakeMemoryReserve();
    DesignerClipboard().clear();
    SetAlertResponder([](std::int16_t) -> std::int16_t { return 1; });
  }
  void TearDown() override {
    SetAlertResponder(nullptr);
    DesignerClipboard().clear();
    CloseResourceFiles();
  }

  // Both bounds are included. Every choice draws from the one seeded generator, so adding,
  // dropping or reordering a draw changes the rest of that seed's sequence.
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // A layout of a few elements of each kind inside an 8 by 10 inch form.
  void Start(std::uint32_t seed) {
    random_.seed(seed);
    model_ = dm::Model{};
    DesignerClipboard().clear();
    const int left = Uniform(0, 4) * 125, top = Uniform(0, 4) * 125;
    model_.lay.fl = left, model_.lay.ft = top, model_.lay.fr = left + 8000, model_.lay.fb = top + 10000;
    const int count = Uniform(3, 9);
    for (int i = 0; i < count; ++i) {
      dm::El e;
      const int kinds[] = {dm::kData, dm::kText, dm::kPicture, dm::kRect, dm::kLine, dm::kBarcode};
      e.kind = kinds[Uniform(0, 5)];
      e.band = Uniform(0, 3) == 0 ? 1 : 0;
      e.variant = Uniform(0, 3) == 0 ? 2 : 0;
      e.item = e.kind == dm::kData || e.kind == dm::kBarcode ? 700 + Uniform(0, 4) : 0;
      e.own = e.kind == dm::kText;
      e.pen = e.kind == dm::kRect || e.kind == dm::kLine ? Uniform(1, 3) : 0;
      e.inactive = Uniform(0, 9) == 0;
      e.hidden = Uniform(0, 9) == 0;
      // The ranges keep every element inside the form: at most 6000 + 1500 = 7500 across and 8000
      // + 600 = 8600 down. Lines start level, with top and bottom equal.
      e.l = Uniform(0, 60) * 100, e.t = Uniform(0, 80) * 100;
      e.r = e.l + Uniform(2, 15) * 100, e.b = e.t + (e.kind == dm::kLine ? 0 : Uniform(2, 6) * 100);
      model_.lay.els.push_back(e);
    }
    for (int item = 700; item <= 703; ++item) {
      dm::El field;
      field.kind = dm::kData, field.item = item, field.band = item == 703 ? 1 : 0;
      field.r = 1500, field.b = 200;
      model_.fields.push_back(field);
    }
    model_.saved = dm::Unselected(model_.lay);

    state_ = DesignerState{};
    state_.layout = FormLayout{};
    state_.layout->form = AppRect{model_.lay.fl, model_.lay.ft, model_.lay.fr, model_.lay.fb};
    for (const dm::El& e : model_.lay.els) state_.layout->elements.push_back(ToElement(e));
    for (const dm::El& e : model_.fields) state_.fieldList.push_back(ToElement(e));
    state_.savedLayout = state_.layout;
    state_.layoutSource = kLayoutSourceCustom;
    state_.entry.name = "Property";
    state_.entry.formName = "Property";
    // Saving gets a copy, so nothing it does to the layout can reach the state under test. The
    // file then exists under the entry's name before the first save step.
    FormLayout written = *state_.layout;
    ASSERT_TRUE(FormFile_Save(0, &written, DesignerLayoutPath("Property"), "Property"));
  }

  // Returns -1 for an empty layout, without a draw. The cast is needed because drawing advances
  // the generator.
  int RandomElement() const {
    return model_.lay.els.empty() ? -1 : const_cast<DesignerPropertyTest*>(this)->Uniform(0, static_cast<int>(model_.lay.els.size()) - 1);
  }

  // A point on an element (its middle) or anywhere on the form.
  void RandomPoint(int* x, int* y) {
    // With elements present, three draws in four aim at one, so that clicks often hit something.
    // The other points may lie up to 300 left of the form or above it.
    const int at = RandomElement();
    if (at >= 0 && Uniform(0, 3) != 0) {
      const dm::El& e = model_.lay.els[static_cast<std::size_t>(at)];
      *x = (e.l + e.r) / 2, *y = (e.t + e.b) / 2;
    } else {
      *x = Uniform(-300, 8500), *y = Uniform(-300, 10500);
    }
  }

  std::string Step(const std::string& what) {
    ++steps_;
    return what;
  }

  // One random step on both.
  std::string RandomStep() {
    // A case that needs values draws them once for both sides; separate draws would set model and
    // designer apart. Creations, clicks and arrows hold several of the 20 numbers and so come up
    // more often.
    int x = 0, y = 0;
    switch (Uniform(0, 19)) {
      case 0: case 1: {
        const int tools[] = {kDesignerToolText, kDesignerToolRectangle, kDesignerToolLine};
        const int tool = tools[Uniform(0, 2)];
        RandomPoint(&x, &y);
        const int dx = Uniform(-800, 2500), dy = Uniform(-800, 2500);
        model_.Create(tool, x, y, dx, dy);
        ResetDesignerUndo(&state_);
        NewElementDefaults defaults;
        defaults.text = "Words";
        CreateElement(&state_, tool, x, y, defaults);
        if (tool == kDesignerToolRectangle) ApplyResize(&state_, 0, 4, dx, dy, 0);
        if (tool == kDesignerToolLine) {
          // Copied, not referenced, as ApplyLineEnd changes the element. CreateElement puts the
          // new one at index 0, hence the 0 in both drags. The designer's text takes no drag.
          const AppRect line = state_.layout->elements[0].rect;
          ApplyLineEnd(&state_, 0, true, line.right + dx, line.bottom + dy);
        }
        FinishCreatingElement(&state_);
        return Step("create");
      }
      case 2: case 3: case 4: {
        const bool shift = Uniform(0, 2) == 0;
        RandomPoint(&x, &y);
        model_.Click(x, y, shift);
        ClickCanvas(&state_, x, y, shift, false);
        return Step(shift ? "shift-click" : "click");
      }
      case 5: case 6: {
        const int key = Uniform(0, 3);
        // The model takes the position in this array, so its order must match the model's
        // numbering of directions.
        const std::int32_t keys[] = {kDesignerKeyRight, kDesignerKeyLeft, kDesignerKeyDown, kDesignerKeyUp};
        model_.Arrow(key);
        ArrowKeyMove(&state_, keys[key]);
        return Step("arrow");
      }
      case 7: {
        const int dx = Uniform(-120, 120), dy = Uniform(-120, 120);
        if (model_.Selected() == 0) return Step("no drag");
        model_.Drag(dx, dy);
        MoveSelectionWithUndo(&state_, dx, dy);
        return Step("drag");
      }
      case 8: {
        const int at = RandomElement();
        if (at < 0 || model_.lay.els[static_cast<std::size_t>(at)].kind == dm::kLine) return Step("no resize");
        const int handle = Uniform(1, 8), dx = Uniform(-3000, 3000), dy = Uniform(-3000, 3000);
        // The model is given 2.0 outright, from WidePicture's two by one pixels, while the
        // designer works the ratio out from its own element; 0 leaves the proportions free.
        const double ratio = model_.lay.els[static_cast<std::size_t>(at)].kind == dm::kPicture ? 2.0 : 0.0;
        model_.Resize(static_cast<std::size_t>(at), handle, dx, dy, ratio);
        ApplyResize(&state_, at, handle, dx, dy, PictureAspectRatio(state_.layout->elements[static_cast<std::size_t>(at)]));
        return Step("resize");
      }
      case 9: {
        const int at = RandomElement();
        if (at < 0 || model_.lay.els[static_cast<std::size_t>(at)].kind != dm::kLine) return Step("no line");
        const bool end = Uniform(0, 1) == 1;
        RandomPoint(&x, &y);
        model_.LineEnd(static_cast<std::size_t>(at), end, x, y);
        ApplyLineEnd(&state_, at, end, x, y);
        return Step("line end");
      }
      case 10:
        model_.Delete();
        DesignerEditCommand(&state_, kDesignerCommandDelete);
        return Step("delete");
      case 11:
        model_.Copy();
        DesignerEditCommand(&state_, kDesignerCommandCopy);
        return Step("copy");
      case 12:
        // The designer has one command for cutting; the model needs the copy before the delete, or
        // nothing selected would be left to copy.
        model_.Copy();
        model_.Delete();
        DesignerEditCommand(&state_, kDesignerCommandCut);
        return Step("cut");
      case 13:
        model_.Paste();
        DesignerEditCommand(&state_, kDesignerCommandPaste);
        return Step("paste");
      case 14:
        model_.SelectAll();
        SelectAllElements(&state_);
        return Step("select all");
      case 15: {
        const bool front = Uniform(0, 1) == 0;
        model_.Restack(front);
        if (front) {
          BringSelectionToFront(&state_);
        } else {
          SendSelectionToBack(&state_);
        }
        return Step(front ? "front" : "back");
      }
      case 16: {
        const int choice = Uniform(0, 3);
        if (choice == 0) {
          const auto variant = static_cast<std::int16_t>(Uniform(0, 1) * 2);
          if (variant != model_.variant) model_.variant = variant, model_.ClearSelection();
          SelectDesignerVariant(&state_, variant);
          return Step("variant");
        }
        if (choice == 1) {
          model_.snap = state_.grid.snap = Uniform(0, 1) == 1;
          model_.gridIndex = state_.grid.index = static_cast<std::int16_t>(Uniform(0, 5));
          model_.metric = state_.grid.metric = Uniform(0, 3) == 0;
          return Step("grid");
        }
        const int dx = Uniform(-4, 4) * 125, dy = Uniform(-4, 4) * 125;
        model_.MoveForm(dx, dy);
        MoveFormLikeSetup(dx, dy);
        return Step("form setup");
      }
      case 17: {
        std::vector<std::int32_t> chosen;
        // Positions 0 to 5 go beyond the four fields in the list, and one may be drawn twice, so
        // out-of-range and repeated choices come up too.
        for (int n = Uniform(1, 3); n > 0; --n) chosen.push_back(Uniform(0, 5));
        model_.Insert(std::vector<int>(chosen.begin(), chosen.end()));
        InsertChosenFields(&state_, chosen);
        std::string list = "insert fields";
        for (const std::int32_t p : chosen) list += " " + std::to_string(p);
        return Step((list + " variant " + std::to_string(model_.variant)).c_str());
      }
      case 18:
        model_.Undo();
        DesignerEditCommand(&state_, kDesignerCommandUndo);
        return Step("undo");
      default:
        SaveAndReload();
        return Step("save and reload");
    }
  }

  // The form setup window's confirmed move of the form, one undo step.
  void MoveFormLikeSetup(int dx, int dy) {
    // Works on a copy and returns before the first snapshot when something would leave the sheet,
    // so a refused move adds no undo step and changes nothing. The model must refuse in the same
    // cases.
    AppRect form = state_.layout->form;
    form.left += dx, form.right += dx, form.top += dy, form.bottom += dy;
    if (form.left < 0 || form.top < 0 || form.right > kDesignerSheetLimit || form.bottom > kDesignerSheetLimit) return;
    for (const FormElement& e : state_.layout->elements) {
      // Elements are placed relative to the form and travel with it, so they too must fit at the
      // new place. Those neither shown nor flagged as background do not hold the form back.
      if (!IsElementShown(e) && (e.flags & kFormFlagBackground) == 0) continue;
      if (form.left + std::min(e.rect.left, e.rect.right) < 0 || form.left + std::max(e.rect.left, e.rect.right) > kDesignerSheetLimit ||
          form.top + std::min(e.rect.top, e.rect.bottom) < 0 || form.top + std::max(e.rect.top, e.rect.bottom) > kDesignerSheetLimit) {
        return;
      }
    }
    // The two snapshots bracket the change, true before it and false after, so Undo can go back
    // and then forward again.
    TakeUndoSnapshot(&state_, true);
    state_.layout->form = form;
    TakeUndoSnapshot(&state_, false);
  }

  // Saved in place and read back as the designer opens it: the same
  // elements with the selection cleared.
  void SaveAndReload() {
    // Taken before saving, because pictures are renumbered on the way through the file and the
    // model knows only the numbers from before.
    const FormLayout before = *state_.layout;
    ASSERT_TRUE(SaveDesignerLayoutInPlace(&state_));
    FormDesignerRequest request;
    request.formType = 0;
    request.layoutSource = kLayoutSourceCustom;
    request.entry = state_.entry;
    // The model keeps its grid settings over a reload, so the state's are carried across; losing
    // them could make the next snapped move differ.
    const DesignerGrid grid = state_.grid;
    DesignerState reloaded;
    ASSERT_TRUE(LoadDesignerLayout(&reloaded, request)) << "the saved layout reads back";
    reloaded.grid = grid;
    ASSERT_EQ(reloaded.layout->elements.size(), before.elements.size());
    for (std::size_t i = 0; i < before.elements.size(); ++i) {
      FormElement want = before.elements[i];
      want.flags &= ~kFormFlagSelected;
      FormElement got = reloaded.layout->elements[i];
      if (FormElementKind(want) == kFormElementPicture) got.item = want.item;  // pictures are renumbered
      EXPECT_EQ(got, want) << i << ": " << Describe(got) << " / " << Describe(want);
    }
    EXPECT_EQ(reloaded.layout->form.left, before.form.left);
    EXPECT_EQ(reloaded.layout->form.top, before.form.top);
    EXPECT_FALSE(reloaded.changed);
    std::vector<FormElement> fields = std::move(state_.fieldList);
    state_ = std::move(reloaded);
    state_.fieldList = std::move(fields);  // the test's own field list, not the invoice's
    state_.layout->elements = before.elements;  // the picture numbers as the model keeps them
    // The elements put back still carry the selection they had before saving, which the reload had
    // cleared.
    for (FormElement& e : state_.layout->elements) e.flags &= ~kFormFlagSelected;
    // savedLayout has to follow, or it would keep the file's picture numbers and differ from the
    // layout without an edit.
    state_.savedLayout = state_.layout;
    // The model takes the same fresh start: nothing selected, saved equal to current, no undo and
    // variant 0.
    model_.lay = dm::Unselected(model_.lay);
    model_.saved = model_.lay;
    model_.ResetUndo();
    model_.variant = 0;
  }

  void Check(const std::string& step, std::uint32_t seed) {
    const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(steps_) + " (" + step + ")";
    const std::vector<FormElement>& got = state_.layout->elements;
    ASSERT_EQ(got.size(), model_.lay.els.size()) << where;
    for (std::size_t i = 0; i < got.size(); ++i) {
      const FormElement want = ToElement(model_.lay.els[i]);
      // Flags outside the mask are not compared here, nor are text, pen and picture; the Undo
      // comparison below takes in whole elements.
      const std::uint32_t mask = 0xFu | (0xFu << 12) | kFormFlagSelected | kFormFlagInactive | kFormFlagHidden | kFormFlagOwnText;
      const bool same = (got[i].flags & mask) == (want.flags & mask) && got[i].variant == want.variant &&
                        got[i].item == want.item && got[i].rect.left == want.rect.left &&
                        got[i].rect.top == want.rect.top && got[i].rect.right == want.rect.right &&
                        got[i].rect.bottom == want.rect.bottom;
      ASSERT_TRUE(same) << where << " element " << i << ": " << Describe(got[i]) << " / model " << Describe(want);
      if ((got[i].flags & kFormFlagInactive) != 0) continue;
      const AppRect& r = got[i].rect;
      const AppRect& form = state_.layout->form;
      // min and max allow for edges in either order. These are EXPECTs, so one step reports every
      // edge that is out and the run goes on, while a mismatch with the model stops it.
      EXPECT_GE(std::min(r.left, r.right), 0) << where << " element " << i << " crosses the form's left";
      EXPECT_GE(std::min(r.top, r.bottom), 0) << where << " element " << i << " crosses the form's top";
      EXPECT_LE(form.left + std::max(r.left, r.right), kDesignerSheetLimit) << where << " element " << i;
      EXPECT_LE(form.top + std::max(r.top, r.bottom), kDesignerSheetLimit) << where << " element " << i;
    }
    ASSERT_EQ(state_.layout->form.left, model_.lay.fl) << where;
    ASSERT_EQ(state_.selectionCount, CountSelectedElements(*state_.layout)) << where;
    ASSERT_EQ(state_.changed, model_.Changed()) << where;
    ASSERT_EQ(DesignerCanUndo(state_), model_.UndoAvailable()) << where;
    // A copy, so that the trial leaves the run's own state as it was. The second Undo acts as redo
    // and must bring back the present layout; with nothing to undo the trial is skipped.
    DesignerState twice = state_;
    if (DesignerUndo(&twice)) {
      ASSERT_TRUE(DesignerUndo(&twice)) << where;
      for (std::size_t i = 0; i < got.size(); ++i) {
        // at() throws if the layout came back shorter, before the size check below is reached;
        // that check finds extra elements.
        FormElement a = twice.layout->elements.at(i), b = got[i];
        a.flags &= ~kFormFlagSelected;
        b.flags &= ~kFormFlagSelected;
        ASSERT_EQ(a, b) << where << ": Undo twice, element " << i;
      }
      ASSERT_EQ(twice.layout->elements.size(), got.size()) << where;
    }
  }

  std::mt19937 random_;
  dm::Model model_;
  DesignerState state_;
  int steps_ = 0;
};

TEST_F(DesignerPropertyTest, RandomEditingFollowsTheModel) {
  // Start writes a real layout file, so the data folder is pointed at a temporary one before the
  // forms folder is asked for. The folder object is declared first and so outlives the environment
  // setting.
  TempFolder data;
  ScopedEnv env("XDG_DATA_HOME", data.Path().c_str());
  ASSERT_FALSE(GetFormsFolder(true, false).empty());
  // 60 seeds with 120 steps each give 7200 steps, the same on every run with the same standard
  // library, so the seed and step in a message are enough to find a failure again.
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    Start(seed);
    steps_ = 0;
    for (int n = 0; n < 120; ++n) {
      const std::string step = RandomStep();
      Check(step, seed);
      // A failed ASSERT in Start, SaveAndReload or Check returns only from its own function;
      // without this test the run would go on with model and designer apart.
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
