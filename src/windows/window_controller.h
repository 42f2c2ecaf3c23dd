// The controller object of a class-based window kind: one per kind, made on
// demand by the class factory and owned by the window procedure registry,
// which hands it every event the kind has no plain procedure for.
//
// This is the least form the registry needs: each event operation answers 0
// (not handled) unless a kind's class overrides it.
#pragma once

#include <cstdint>

#include "core/keyboard_events.h"
#include "sys/cstring.h"
#include "win/window.h"

class WindowController {
 public:
  virtual ~WindowController() = default;

  virtual std::int32_t OnOpenWithRecord(std::int32_t /*parameter*/, std::int32_t /*flag*/) { return 0; }
  virtual std::int32_t OnPaintExtra(std::int32_t /*flag*/) { return 0; }
  virtual std::int32_t OnItemHit(win::HWND /*control*/) { return 0; }
  virtual std::int32_t OnRefresh() { return 0; }
  virtual std::int32_t OnFieldHit(std::int32_t /*field*/) { return 0; }
  virtual std::int32_t LoadList(std::int32_t /*rows*/) { return 0; }
  virtual std::int32_t LoadAllFields() { return 0; }
  virtual std::int32_t OnFieldEditBegin(sys::CString& /*text*/) { return 0; }
  virtual std::int32_t OnFieldEditEnd(std::int32_t /*failure*/) { return 0; }
  virtual std::int32_t OnClose() { return 0; }
  virtual std::int32_t Revert() { return 0; }
  virtual std::int32_t SetEraseItemText(sys::CString& /*text*/) { return 0; }
  virtual std::int32_t OnFocusOutOfView() { return 0; }
  virtual std::int32_t OnTabKey() { return 0; }
  virtual std::int32_t OnOpen() { return 0; }
  virtual std::int32_t OnLineCommand(std::int32_t /*item*/) { return 0; }
  virtual std::int32_t OnPrint() { return 0; }
  virtual std::int32_t OnRecap(std::int32_t /*query*/) { return 0; }
  virtual std::int32_t RefreshList(std::int32_t /*flag*/) { return 0; }
  virtual std::int32_t OnSelectAll(std::int32_t /*flag*/) { return 0; }
  virtual std::int32_t AcceptHandedRecord(sys::CString& /*text*/, std::int32_t /*value*/, std::int32_t /*query*/) {
    return 0;
  }
  virtual std::int32_t OnEnterField(std::int32_t /*field*/) { return 0; }
  // The title of a field's companion radio button.
  virtual sys::CString FieldText(std::int32_t /*fieldId*/) { return sys::CString(); }
  // The window's layout was loaded and its resources asked for move-down lists.
  virtual void OnLayoutLoaded() {}
  // Whether the controller takes the keys of its window (asked with 1): by
  // default it does not.
  virtual std::int32_t AcceptsKeys(std::int32_t ask) { return ask == 0 ? 1 : 0; }
  // A key of the window: 1 when handled.
  virtual std::int32_t OnKey(const KeyEvent& /*key*/) { return 0; }
};
