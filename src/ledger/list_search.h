// The search of a list window: what it looks at (a pop-up of named
// choices), how it matches (begins with or contains, pop-up of string list
// 1735) and the text typed for it. A list window that searches derives
// from SearchListWindow, which runs the pop-ups and the search field and
// empties the search when the window closes; the list's builder keeps
// only the records whose chosen value ListSearch_Matches.
#pragma once

#include <cstdint>
#include <string>

#include "core/field_text.h"
#include "objects/list_window_controller.h"

constexpr std::int32_t kMatchBeginsWith = 0;
constexpr std::int32_t kMatchContains = 1;

struct ListSearch {
  std::string text;
  std::int32_t by = 0;
  std::int32_t match = kMatchContains;
};

// Whether the value begins with or contains the search text, ignoring
// letter case; every value matches an empty text.
bool ListSearch_Matches(const ListSearch& search, const std::string& value);

class SearchListWindow : public ListWindowController {
 public:
  static constexpr std::int32_t kSearchByField = 200;
  static constexpr std::int32_t kMatchField = 201;

  // search lasts for the run; byNames is the string list of its choices;
  // textField is the field the search text is typed into.
  SearchListWindow(std::int32_t kind, std::int16_t recordList, std::int32_t detailKind, ListSearch& search,
                   std::int16_t byNames, std::int32_t textField);

  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnClose() override;
  using ListWindowController::OnKey;
  std::int32_t OnKey(std::int32_t code) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  // Searches for the text as the search field would, and lists the
  // records that match.
  void Search(const char* text);

 protected:
  // Draws the texts of the two pop-ups and the search field.
  void DrawSearchFields();
  // Installs the list's filter and builds the list again.
  virtual void ApplySearch() = 0;
  ListSearch& search_;

 private:
  std::int16_t byNames_;
  std::int32_t textField_;
  std::int16_t recordList_;
};
