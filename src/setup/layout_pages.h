// The pages of the assistants laid out by their window resources (the purge
// windows, the new-year and new company assistants, the integrity check):
// every page's fields and controls are in the one layout, and a page is
// shown by hiding what belongs to the other pages. Each window lists its
// items with the page each shows on. Also what these windows share: their
// check boxes, pop-up fields (chosen with the mouse or the keyboard), texts
// drawn by the window and texts typed in place, and opening a window of a
// kind with its own controller.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/keyboard_events.h"
#include "gfx/gdi.h"
#include "objects/list_view.h"
#include "windows/window_controller.h"

// What an item of a page is.
enum class PageItemKind {
  kField,    // a field of the layout
  kPopup,    // a pop-up field with its text and arrow (ids id to id + 2)
  kControl,  // a child control (button, check box, radio button)
  kList,     // a list control: the cells it contains and its scroll bar
};

// The page of an item that is on every page, and of one the window never
// shows (an option another kind of the window has).
constexpr int kOnEveryPage = -1;
constexpr int kNeverShown = -2;

struct PageItem {
  std::int32_t id = 0;
  int page = kOnEveryPage;
  PageItemKind kind = PageItemKind::kField;
};

// The pages of one open window.
class LayoutPages {
 public:
  // Shows the page's items (and those on every page) of the window at the
  // index and hides the others; a hidden field is neither framed nor
  // filled, so that only the shown page is painted, and a shown one takes
  // back the frame and fill its layout gave it.
  void Show(std::int32_t windowIndex, const std::vector<PageItem>& items, int page);

 private:
  void ShowField(std::int32_t windowIndex, std::int32_t id, bool shown);
  void ShowList(std::int32_t windowIndex, std::int32_t id, bool shown);

  // The frame and fill bits of each field (by id) as the layout gave them.
  std::map<std::int32_t, std::uint32_t> looks_;
};
// Whether the item of the id is shown on the page.
bool IsOnPage(const std::vector<PageItem>& items, std::int32_t id, int page);

// Check boxes and radio buttons of the window at the index.
bool IsLayoutBoxChecked(std::int32_t windowIndex, std::int32_t id);
void CheckLayoutBox(std::int32_t windowIndex, std::int32_t id, bool on);

// Runs the pop-up field's list of items under its text field (id + 1,
// which holds its state; its frame is never enabled): the item chosen, or
// current when the field is not usable or nothing was chosen. The field has
// the keyboard afterwards.
int ChooseFromPopup(std::int32_t windowIndex, std::int32_t popup, const std::vector<std::string>& items, int current);

// The text a pop-up field shows for its choice: the item chosen, nothing
// when the choice is outside the items.
sys::CString PopupChoiceText(const std::vector<std::string>& items, int choice);

// The pop-up (of those given) whose frame has the keyboard in the window,
// when the key drops a pop-up's list (Space, F4 or Alt+Down); 0 otherwise.
std::int32_t PopupOpenedByKey(std::int32_t windowIndex, const std::vector<std::int32_t>& popups, const KeyEvent& key);

// Draws the controller's FieldText of each shown field of texts, wrapped in
// the field, the boxed ones on a cleared background (a field in edit shows
// in the edit control instead), and the text of each shown pop-up field.
void PaintLayoutTexts(WindowController& controller, std::int32_t windowIndex, const std::vector<std::int32_t>& texts,
                      const std::vector<std::int32_t>& boxed, const std::vector<std::int32_t>& popups);

// The first count items of the string list.
std::vector<std::string> StringListItems(std::int16_t list, std::int16_t count);

// A step of a set-up page's step list: its label and bullet fields, the
// area marking it under the mouse, its state (0 not visited, 1 current, 2
// visited) and its label's text.
struct SetupStep {
  std::int32_t label;
  std::int32_t bullet;
  std::int32_t area;
  int state;
  std::string text;
};
// Draws the background picture down the left of the window, to the given
// gap before the content field, and over it each step: the current step's
// label bold and its bullet filled, a visited one's bullet ringed, one not
// visited grey and hollow, the step under the mouse in the highlight
// colour; the labels aligned as asked (DT_LEFT or DT_RIGHT).
void PaintSetupSteps(std::int32_t windowIndex, std::int32_t picture, std::int32_t contentField, int gap,
                     const std::vector<SetupStep>& steps, std::uint32_t labelAlign);
// The step area the mouse entered or left is drawn again; the window holds
// the mouse while a step is marked, so that leaving it by the window's edge
// still clears the mark.
void RedrawSetupStepArea(std::int32_t windowIndex, std::int32_t area);

// Frames the list control of the window with its scroll bar inside the
// frame, at the right; the frame grows with the list as the window grows.
void FrameLayoutList(std::int32_t windowIndex, std::int32_t listControl);

// A text typed into a field of the window, which shows it; a field in edit
// takes it into its edit control, which it ends with.
void ShowTypedText(std::int32_t windowIndex, std::int32_t field, const char* text);

// Opens the kind's window with the controller, which the kind then owns
// (the one it had goes); the controller goes again when the window did not
// open. False, with the failure flag, when it did not.
bool OpenWithController(std::int32_t kind, WindowController* controller);

// The texts of the fields an assistant types in place, by field.
class TypedTexts {
 public:
  // Empty for a field not typed yet.
  std::string Get(std::int32_t field) const;
  // Keeps at most length characters of the text and shows them in the
  // field of the window.
  void Type(std::int32_t windowIndex, std::int32_t field, const char* text, std::size_t length);
  std::string& operator[](std::int32_t field) { return texts_[field]; }

 private:
  std::map<std::int32_t, std::string> texts_;
};

// The controller of a paged assistant with texts typed in place: it hands
// a typed field's text to the edit and takes it back when the edit ends;
// other fields edit as a list window's do.
class LayoutAssistant : public ListViewController {
 public:
  explicit LayoutAssistant(std::int32_t kind) : ListViewController(kind, 0, 0, 0, 0, 0) {}
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;

 protected:
  // The most characters typed into the field; 0 for a field not typed in
  // place.
  virtual std::size_t TypedLength(std::int32_t field) const = 0;
  virtual std::string TypedText(std::int32_t field) const = 0;
  virtual void SetTypedText(std::int32_t field, const char* text) = 0;
};
