// Record references and record objects: the small objects through which
// business code handles one record of the company file.
//
// A RecordRef names a record by type and id. A RecordObject adds the record
// itself: it uses the record on demand and counts its uses, opens update
// brackets that nest with every other update of the program, creates,
// marks and deletes its record, and reports failures through its embedded
// RecordErrorReporter. Failures: a missing record, an invalid key or a
// refused lock make an operation return false and set the reporter's code
// to -1; HasFailed also reports the program-wide error flag.
//
// Design notes
//  States: detached (id 0), naming a record, holding it (record set, use
//  count >= 1); independently an update depth >= 0.
//  1. The use count is 0 exactly when no record is held.
//  2. The object begins the engine's update only from the program's
//     outermost bracket, and ends it from the same bracket; brackets opened
//     inside another update only count.
//  3. Destroying an object releases its record and closes every bracket it
//     still has open, so no object leaves a record used or the file locked.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

constexpr std::int32_t kMaxRecordId = 2147483639;
constexpr std::int16_t kRecordFileCount = 48;
constexpr std::int16_t kMaxRecordKind = 228;

bool IsValidRecordKind(std::int32_t kind);

class RecordRef {
 public:
  RecordRef(std::int16_t type, std::int32_t id) : id_(id), type_(type) {}
  RecordRef(const RecordRef&) = default;
  RecordRef& operator=(const RecordRef&) = default;
  virtual ~RecordRef() = default;
  virtual bool SetType(std::int16_t type);
  virtual bool SetId(std::int32_t id);
  virtual void SetTypeAndId(std::int16_t type, std::int32_t id);

  std::int32_t GetId() const { return id_; }
  std::int16_t GetType() const { return type_; }
  bool IsIdInvalid() const;
  bool IsTypeInvalid() const;
  bool IsKeyInvalid() const { return IsIdInvalid() || IsTypeInvalid(); }
  bool IsKeyValid() const { return !IsKeyInvalid(); }
  // A valid key of a record that exists.
  bool IsValid() const;

 protected:
  std::int32_t id_;
  std::int16_t type_;
};

class ErrorReporter {
 public:
  virtual ~ErrorReporter() = default;
  virtual std::int32_t* ErrorCodeRef() { return &code_; }
  virtual void SetError(std::int32_t code) { code_ = code; }
  virtual std::int32_t GetError() const { return code_; }
  virtual bool HasFailed() const;
  virtual bool Succeeded() const { return !HasFailed(); }
  virtual void ClearError() { code_ = 0; }

 protected:
  std::int32_t code_ = 0;  // 0 none, -1 a failure without message, n failure number n
};

// Failure number n is item first + n - 1 of the string list.
class RecordErrorReporter : public ErrorReporter {
 public:
  RecordErrorReporter(std::int32_t listId, std::int32_t firstIndex) : listId_(listId), firstIndex_(firstIndex) {}
  // Stores a nonzero code, shows the stored failure's text (if any) and
  // clears it; true when there was a failure, shown or silent.
  virtual bool ReportRecordError(std::int32_t code);
  // n = 0: the current code; -1 and 0 codes have no text.
  virtual sys::CString GetRecordErrorText(std::int32_t n) const;
  std::int32_t MessageListId() const { return listId_; }

 private:
  std::int32_t listId_;
  std::int32_t firstIndex_;
};

class RecordObject : public RecordRef, public RecordErrorReporter {
 public:
  RecordObject(std::int16_t type, std::int32_t id, std::int32_t listId, std::int32_t firstIndex);
  RecordObject(const RecordObject&) = delete;
  RecordObject& operator=(const RecordObject&) = delete;
  ~RecordObject() override;

  bool SetType(std::int16_t type) override;
  bool SetId(std::int32_t id) override;
  virtual bool PointToSame(const RecordObject& other);
  // Copies id, type and kind as they stand, keeping a held record.
  virtual void CopyKey(const RecordObject* other);
  virtual bool StoreFields();
  virtual bool LoadFields();
  virtual bool HasValidType() const;
  virtual std::int32_t Create();
  virtual bool Delete();
  // After the object created or deleted its record.
  virtual void OnRecordChanged() {}

  // Names another record, releasing the held one whatever its use count.
  void SetRecord(std::int16_t type, std::int32_t id);
  void SetRecordOf(const RecordObject& other);
  void SetKey(const RecordObject& other);
  bool IsSameRecord(const RecordObject& other) const;
  std::int32_t* IdRef() { return &id_; }
  std::uint8_t* GetRecord() const { return record_; }
  bool HasRecord() const { return record_ != nullptr; }
  std::int32_t UseCount() const { return useCount_; }
  std::int32_t UpdateDepth() const { return depth_; }

  bool Use();
  // Use, with a missing record an internal error.
  bool UseOrFail();
  void Release(bool force = false);

  bool BeginUpdate();
  void EndUpdate();
  bool BeginAndUse();
  bool ReleaseAndEnd();
  // Field id: type x 525 + index; -1 the whole record; 0 nothing.
  bool MarkChanged(std::int32_t fieldId);
  bool MarkReleaseEnd(bool mark, std::int32_t fieldId);

  void SetKind(std::int32_t kind);
  std::int16_t GetKind() const { return kind_; }
  // The new record's id, or 0.
  std::int32_t CreateRecord(std::int32_t kind);

 private:
  bool UseWith(std::uint8_t* (*use)(std::int16_t, std::int32_t));

  std::uint8_t* record_ = nullptr;
  std::int16_t kind_ = 0;
  std::int32_t useCount_ = 0;
  std::int32_t depth_ = 0;
  std::int32_t engineLevel_ = 0;  // the depth of the bracket that began the engine's update
};

// Record objects bound to one record type; they add nothing else.
template <std::int16_t Type>
class TypedRecordObject : public RecordObject {
 public:
  explicit TypedRecordObject(std::int32_t id, std::int32_t listId = 0, std::int32_t firstIndex = 1)
      : RecordObject(Type, id, listId, firstIndex) {}
};

// The company information record.
class RecordObject1 : public RecordObject {
 public:
  RecordObject1();
};

// The system record of kind 129.
class RecordObject1b : public RecordObject {
 public:
  RecordObject1b();
};

using RecordObject11 = TypedRecordObject<11>;
class RecordObject11b : public TypedRecordObject<11> {
 public:
  using TypedRecordObject<11>::TypedRecordObject;
};
using RecordObject12 = TypedRecordObject<12>;
using RecordObject15 = TypedRecordObject<15>;
