// The in-memory form of PDF values: the base class, its kinds and the scalar values.
//
// Objects are owned through std::unique_ptr. Containers own their elements; a value
// resolved through a reference belongs to the document's object cache, and callers that
// keep it take a Clone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vandrel::pdf {

// Kinds of object, in this order.
enum class TvdPDObjTypes : uint8_t {
  otBoolean,
  otInteger,
  otReal,
  otString,
  otName,
  otCommand,
  otNull,
  otEOF,
  otError,
  otArray,
  otDict,
  otIndirectRef,
  otStream,
  otNone,
};

class TvdPDBaseObject;

// What containers resolve indirect references through (the document). Returns the object
// with that number, owned by the resolver, or nullptr when it cannot be had.
class TvdPDObjectResolver {
 public:
  virtual TvdPDBaseObject* GetObject(int32_t ObjectNumber) = 0;

 protected:
  ~TvdPDObjectResolver() = default;
};

class TvdPDBaseObject {
 public:
  TvdPDBaseObject() = default;
  TvdPDBaseObject(const TvdPDBaseObject&) = default;
  TvdPDBaseObject& operator=(const TvdPDBaseObject&) = delete;
  virtual ~TvdPDBaseObject() = default;

  virtual TvdPDObjTypes GetType() const = 0;
  // A new object with the same payload and numbers (see each kind for what is shared).
  virtual std::unique_ptr<TvdPDBaseObject> Clone() const = 0;
  // Sets the owning document for reference resolution, recursively for containers.
  virtual void SetParentDoc(TvdPDObjectResolver* /*ADoc*/) {}

  bool IsBoolean() const { return GetType() == TvdPDObjTypes::otBoolean; }
  bool IsInteger() const { return GetType() == TvdPDObjTypes::otInteger; }
  bool IsReal() const { return GetType() == TvdPDObjTypes::otReal; }
  bool IsNumber() const { return IsInteger() || IsReal(); }
  bool IsString() const { return GetType() == TvdPDObjTypes::otString; }
  bool IsName() const { return GetType() == TvdPDObjTypes::otName; }
  bool IsNull() const { return GetType() == TvdPDObjTypes::otNull; }
  bool IsArray() const { return GetType() == TvdPDObjTypes::otArray; }
  bool IsDict() const { return GetType() == TvdPDObjTypes::otDict; }
  bool IsStream() const { return GetType() == TvdPDObjTypes::otStream; }
  bool IsIndirectRef() const { return GetType() == TvdPDObjTypes::otIndirectRef; }
  bool IsCommand() const { return GetType() == TvdPDObjTypes::otCommand; }
  bool IsError() const { return GetType() == TvdPDObjTypes::otError; }
  bool IsEOF() const { return GetType() == TvdPDObjTypes::otEOF; }
  // Kind tests with an argument: name equal to AName (escape-decoded first), command
  // equal to ACommand, dictionary (or stream dictionary) whose Type is ADictType.
  virtual bool IsName(std::string_view /*AName*/) const { return false; }
  virtual bool IsCommand(std::string_view /*ACommand*/) const { return false; }
  virtual bool IsDict(std::string_view /*ADictType*/) const { return false; }

  static const char* GetTypeName(TvdPDObjTypes AType);
  const char* GetTypeName() const { return GetTypeName(GetType()); }

  int32_t GetObjNumber() const { return FObjNumber; }
  uint32_t GetGenNumber() const { return FGenNumber; }
  void SetObjNumber(int32_t Value) { FObjNumber = Value; }
  void SetGenNumber(uint32_t Value) { FGenNumber = Value; }
  bool GetIsChanged() const { return FIsChanged; }
  void SetIsChanged(bool Value) { FIsChanged = Value; }

 protected:
  int32_t FObjNumber = -1;           // -1 for a direct object
  uint32_t FGenNumber = 0xFFFFFFFF;  // all bits for a direct object
  bool FIsChanged = false;
};

// Helper for the Clone of the leaf kinds.
template <class T>
std::unique_ptr<TvdPDBaseObject> CloneAs(const T& Source) {
  return std::make_unique<T>(Source);
}

class TvdPDNull final : public TvdPDBaseObject {
 public:
  TvdPDObjTypes GetType() const override { return TvdPDObjTypes::otNull; }
  std::unique_ptr<TvdPDBaseObject> Clone() const override { return CloneAs(*this); }
};

class TvdPDEOF final : public TvdPDBaseObject {
 public:
  TvdPDObjTypes GetType() const override { return TvdPDObjTypes::otEOF; }
  std::unique_ptr<TvdPDBaseObject> Clone() const override { return CloneAs(*this); }
};

class TvdPDError final : public TvdPDBaseObject {
 public:
  TvdPDObjTypes GetType() const override { return TvdPDObjTypes::otError; }
  std::unique_ptr<TvdPDBaseObject> Clone() const override { return CloneAs(*this); }
};

class TvdPDBoolean final : public TvdPDBaseObject {
 public:
  explicit TvdPDBoolean(bool AValue = false) : FValue(AValue) {}
  TvdPDObjTypes GetType() const override { return TvdPDObjTypes::otBoolean; }
  std::unique_ptr<TvdPDBaseObject> Clone() const override { return CloneAs(*this); }
  bool GetValue() const { return FValue; }
  void SetBool(bool AValue) { FValue = AValue; }

 private:
  bool FValue;
};

class TvdPDInteger final : public TvdPDBaseObject {
 public:
  // Integers are made from 32-bit values (sign-extended); the payload is 64-bit.
  explicit TvdPDInteger(int32_t AValue = 0) : FValue(AValue) {}
  TvdPDObjTypes GetType() const override { return TvdPDObjTypes::otInteger; }
  std::unique_ptr<TvdPDBaseObject> Clone() const override { return CloneAs(*this); }
  int64_t GetValue() const { return FValue; }
  void SetValue(int64_t AValue) { FValue = AValue; }

 private:
  int64_t FValue;
};

class TvdPDReal final : public TvdPDBaseObject {
 public:
  explicit TvdPDReal(double AValue = 0) : FValue(AValue) {}
  TvdPDObjTypes GetType() const override { return TvdPDObjTypes::otReal; }
  std::unique_ptr<TvdPDBaseObject> Clone() const override { return CloneAs(*this); }
  double GetValue() const { return FValue; }
  void SetValue(double AValue) { FValue = AValue; }

 private:
  double FValue;
};

class TvdPDString final : public TvdPDBaseObject {
 public:
  TvdPDString(std::string AValue, bool AIsHex) : FValue(std::move(AValue)), FIsHex(AIsHex) {}
  TvdPDObjTypes GetType() const override { return TvdPDObjTypes::otString; }
  std::unique_ptr<TvdPDBaseObject> Clone() const override { return CloneAs(*this); }
  // The stored bytes; for a hex string its hex-digit text.
  const std::string& GetString() const { return FValue; }
  bool IsHexString() const { return FIsHex; }
  // Replaces the stored bytes (decryption puts the deciphered bytes in place).
  void SetValue(std::string AValue, bool AIsHex) {
    FValue = std::move(AValue);
    FIsHex = AIsHex;
  }
  // The string's bytes: hex text turned into bytes (an odd final digit completed with 0,
  // UTF-16BE text behind FEFF turned into 8-bit text), other strings as stored.
  std::string GetHexToString() const;
  // The string's bytes: hex digits decoded in pairs (other characters skipped, an odd
  // last digit completed with 0), other strings as stored. No text conversion.
  std::string GetBytes() const;

 private:
  std::string FValue;
  bool FIsHex;
};

class TvdPDName final : public TvdPDBaseObject {
 public:
  // ARawText is the token text without the slash; its #xx escapes are decoded here.
  explicit TvdPDName(std::string_view ARawText) : FValue(DecodeEscapes(ARawText)) {}
  TvdPDObjTypes GetType() const override { return TvdPDObjTypes::otName; }
  std::unique_ptr<TvdPDBaseObject> Clone() const override { return CloneAs(*this); }
  using TvdPDBaseObject::IsName;
  bool IsName(std::string_view AName) const override { return FValue == DecodeEscapes(AName); }
  const std::string& GetValue() const { return FValue; }
  void SetName(std::string_view ARawText) { FValue = DecodeEscapes(ARawText); }
  // "#" and two hex digits give that byte; "#" and two other characters are dropped
  // with them; a "#" among the last two characters is dropped alone.
  static std::string DecodeEscapes(std::string_view Text);

 private:
  std::string FValue;
};

// Keywords, operators and the delimiters "[", "]", "<<", ">>".
class TvdPDCommand final : public TvdPDBaseObject {
 public:
  explicit TvdPDCommand(std::string AValue) : FValue(std::move(AValue)) {}
  TvdPDObjTypes GetType() const override { return TvdPDObjTypes::otCommand; }
  std::unique_ptr<TvdPDBaseObject> Clone() const override { return CloneAs(*this); }
  using TvdPDBaseObject::IsCommand;
  bool IsCommand(std::string_view ACommand) const override { return FValue == ACommand; }
  const std::string& Value() const { return FValue; }

 private:
  std::string FValue;
};

class TvdPDIndirectRef final : public TvdPDBaseObject {
 public:
  TvdPDIndirectRef(int32_t AObjNum, uint32_t AGenNum) {
    FObjNumber = AObjNum;
    FGenNumber = AGenNum;
  }
  TvdPDObjTypes GetType() const override { return TvdPDObjTypes::otIndirectRef; }
  std::unique_ptr<TvdPDBaseObject> Clone() const override { return CloneAs(*this); }
};

// Typed views: the object as T when it is of that kind, else nullptr.
template <class T>
T* As(TvdPDBaseObject* Obj) {
  return dynamic_cast<T*>(Obj);
}
template <class T>
const T* As(const TvdPDBaseObject* Obj) {
  return dynamic_cast<const T*>(Obj);
}

}  // namespace vandrel::pdf
