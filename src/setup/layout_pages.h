// The pages of the assistants laid out by their window resources (the purge
// windows among them): every page's fields and controls are in the one
// layout, and a page is shown by hiding what belongs to the other pages.
// Each window lists its items with the page each shows on.
#pragma once

#include <cstdint>
#include <vector>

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

  // The frame and fill bits of each field as the layout gave them.
  std::vector<std::uint32_t> looks_;
};
// Whether the item of the id is shown on the page.
bool IsOnPage(const std::vector<PageItem>& items, std::int32_t id, int page);
