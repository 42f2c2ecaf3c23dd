// The window that combines two records of one kind: it shows the record to
// keep and the record to merge into it side by side, lets the user pick each
// by typing its name (resolved through a type-ahead lookup) or from a list,
// checks the choice and runs the combine when the Combine button (0x4001)
// is pressed. The kept record is the controller's record; choosing it
// reloads the window. The merged record lives only in the document.
//
// Field ids (kind 230 uses 1 to 29, kind 231 30 to 59); the units digit
// gives the role. First layout (groups 10 and 30): x1 the merged record's
// name, x2 its list button, x3 its second line; x6 to x8 the same for the
// kept record. Second layout (groups 20 and 40): x1, x2 merged and x6, x7
// kept; kind 231 adds 48 and 49, the second lines of the merged and kept
// record. Every other field of the range stays hidden.
//
// Every failure is an error code on one of the document's two records,
// shown by ReportErrors and then cleared; the edit restarts on the name
// field of the record concerned, and a kept record that vanished closes the
// window after its message.
#pragma once

#include <cstdint>
#include <memory>

#include "objects/combine_document.h"
#include "objects/lookup_fields.h"
#include "windows/window_controller.h"

class CombineWindowController : public WindowController {
 public:
  // Takes the document and both lookups (the first for the kept record's
  // name fields, the second for the merged record's).
  CombineWindowController(std::int32_t kind, CombineDocument* document, TypeAheadLookup* firstLookup,
                          TypeAheadLookup* secondLookup);

  std::int32_t SetRecordId(std::int32_t id) override;
  std::int32_t OnOpen() override;
  std::int32_t OnOpenWithRecord(std::int32_t id, std::int32_t doOpen) override;
  std::int32_t OnRefresh() override;
  std::int32_t LoadFieldText(std::int32_t fieldIndex, const sys::CString& text) override;
  sys::CString FieldText(std::int32_t fieldId) override;
  std::int32_t OnFieldEditBegin(sys::CString& text) override;
  std::int32_t OnFieldEditEnd(std::int32_t failed) override;
  std::int32_t OnFieldHit(std::int32_t fieldIndex) override;
  std::int32_t OnItemHit(win::HWND control) override;
  std::int32_t AcceptHandedRecord(sys::CString& text, std::int32_t value, std::int32_t queryOnly) override;
  std::int32_t UpdateFieldEnable(std::int32_t fieldIndex, std::int32_t force, std::int32_t recordId) override;
  std::int32_t UpdateItemState(std::int32_t itemIndex, std::int32_t flag) override;
  std::int32_t UpdateControlState(win::HWND control, std::int32_t flag) override;
  // The reload, then the state of the window's buttons.
  std::int32_t Reload(std::int32_t flag) override;
  bool HasPreReload() override { return true; }

  virtual bool ConfirmCombine() { return true; }
  // Shows the kept record's error, else the merged record's, and clears
  // both; 0 when neither had one.
  virtual std::int32_t ReportErrors();
  virtual std::int32_t HideField(std::int32_t fieldIndex, std::int32_t flag);
  // Commits the edit and combines; non-zero when the records were combined.
  virtual std::int32_t RunCombine();
  // Whether both records pass their checks; the checks' errors are cleared.
  virtual bool CanCombineNow();
  virtual CombineDocument& Document() { return *document_; }
  virtual bool UsesSecondLayout() { return false; }
  virtual std::int32_t ChooseKeptRecord(std::int32_t id) { return id; }
  virtual std::int32_t ChooseMergedRecord(std::int32_t id) { return id; }
  // The record's name (line 0) or second line (line 1).
  virtual sys::CString RecordText(std::int32_t /*id*/, std::int32_t /*line*/) { return sys::CString(); }
  virtual std::int32_t NameMaxLength(std::int32_t /*flag*/) { return 0; }
  // The kept record's noun (item 1 of its message list), capitalised and
  // in the plural when asked: category -> Categories, class -> Classes.
  virtual sys::CString RecordTypeNoun(bool capitalised, bool plural);
  virtual std::int32_t ItemTypeBase() { return 6; }

  std::int32_t KeptId() { return Document().Kept().GetId(); }
  std::int32_t MergedId() { return Document().Merged().GetId(); }
  void SetKeptId(std::int32_t id);
  void SetMergedId(std::int32_t id);
  void UpdateTitle();
  void UpdateCombineButtonText();

 private:
  // The name field of the merged (or kept) record in the layout shown.
  std::int32_t NameFieldOf(bool merged);
  void BuildBothLists();

  bool busy_ = false;
  std::unique_ptr<CombineDocument> document_;
  std::unique_ptr<TypeAheadLookup> firstLookup_;
  std::unique_ptr<TypeAheadLookup> secondLookup_;
};
