// The cross-reference table: one entry per object number, read from classic tables,
// cross-reference streams, hybrid files and incremental updates (ISO 32000-1 7.5.4,
// 7.5.6, 7.5.8), and rebuilt once by scanning the file when it is missing or wrong.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "TvdBaseStream.h"
#include "TvdPDBaseObject.h"
#include "TvdPDDictionary.h"

namespace vandrel::pdf {

class TvdObjectStream;
class TvdPDParser;
class TvdStandardSecurityHandler;

enum class TvdPDXRefEntrytype : uint8_t { xeFree, xeUnCompressed, xeCompressed };

struct TvdPDXRefEntry {
  TvdPDXRefEntrytype FEntryType = TvdPDXRefEntrytype::xeFree;
  bool FDefined = false;     // set by the first (newest) section that lists the entry
  uint32_t FOffset = 0;      // file offset; for a compressed entry the object stream
  uint32_t FGenNum = 65535;  // generation; for a compressed entry the index in the stream
  uint32_t GetGenNum() const { return FGenNum >= 65535 ? 65535 : FGenNum; }
};

class TvdPDXRef {
 public:
  // AStream is the raw stream over the whole file, borrowed from the reader.
  TvdPDXRef(TvdPDObjectResolver* AParentDoc, TvdBaseStream* AStream);
  ~TvdPDXRef();

  // Reads every section from the last one back along the Prev chain (a chain that comes
  // back to an offset already read ends there), rebuilding by a scan when the data is
  // bad. Returns false when the table had to be rebuilt. Throws ExInvalidPDFFile for an
  // empty file and ExImproperCrossRefTableOrStream when the rebuild finds no trailer.
  bool GenerateTable();
  // A new object owned by the caller; a TvdPDError when it cannot be had. An object
  // whose fetch is already in progress (a stream whose Filter, DecodeParms or globals
  // lead back to itself, an object stream holding itself, ...) is not fetched again: the
  // nested request yields a TvdPDNull, as does a request nested deeper than
  // kMaxFetchDepth.
  std::unique_ptr<TvdPDBaseObject> Fetch(int32_t ANum);
  // False while ANum is being fetched, when fetches are nested kMaxFetchDepth deep, and
  // while the table itself is being read or rebuilt (references met then cannot be
  // resolved against a table that is not complete): Fetch would then answer null.
  // Resolvers ask this to avoid caching that answer.
  bool CanFetch(int32_t ANum) const;
  // Fetches nest when building one object needs another (a stream's filter parameters,
  // the object stream holding an object); real files stay within a handful of levels.
  static constexpr size_t kMaxFetchDepth = 32;

  TvdPDDictionary* GetTrailorDict() const { return FTrailerDict.get(); }
  // The offset given after the last "startxref" (0 when none is usable); cached.
  int64_t GetStartXref();
  size_t GetSize() const { return FEntries.size(); }
  const TvdPDXRefEntry* GetEntry(size_t Index) const {
    return Index < FEntries.size() ? &FEntries[Index] : nullptr;
  }
  bool IsEntryFree(size_t Index) const;
  // The numbers of all objects the table lists as in use or compressed, in reading
  // order: by file offset, then grouped by object stream.
  std::vector<int32_t> GetObjectNumbers() const;
  TvdPDObjectResolver* GetParentDoc() const { return FParentDoc; }
  // The document's decryption, borrowed (nullptr: not encrypted). Set once the password
  // has been checked; objects fetched from then on are deciphered.
  void SetSecurityHandler(const TvdStandardSecurityHandler* AHandler);
  const TvdStandardSecurityHandler* GetSecurityHandler() const { return FSecurity; }
  TvdBaseStream* GetStream() const { return FStream; }
  bool GetIsRebuilt() const { return FRebuilt; }
  bool GetWriteAsStream() const { return FWriteAsStream; }

  // Known results of searches for "endstream": the first one at or after Start is at
  // Found (-1: none up to the end of the file). Shared by every parser of the file, so
  // that a file full of unterminated streams is still scanned in linear time.
  std::optional<int64_t> LookupEndstream(int64_t Start) const;
  void RememberEndstream(int64_t Start, int64_t Found);

  // Entry list bookkeeping used by the readers and the rebuild.
  bool EnsureSize(uint64_t Count);  // false when Count is beyond what this file can hold
  void DefineEntry(size_t Index,
                   TvdPDXRefEntrytype AType,
                   uint32_t AOffset,
                   uint32_t AGen,
                   bool AReplace);

 private:
  friend class TvdPDFFaultTolerance;
  // Reads the section at Offset; its Prev, if any. Marks FOk false on a structural error.
  std::optional<int64_t> ReadSection(int64_t Offset);
  std::optional<int64_t> ReadClassicTable(TvdPDParser& Parser,
                                          std::unique_ptr<TvdPDBaseObject> First);
  std::optional<int64_t> ReadXRefStream(TvdPDBaseObject& Obj);
  bool ReadXRefStreamAt(int64_t Offset);
  // Whether the trailer's Root names an object the table lists as in use.
  bool RootIsListed() const;
  // Marks ANum as being fetched for its lifetime; false when it may not be.
  class FetchScope {
   public:
    FetchScope(TvdPDXRef& AXRef, int32_t ANum);
    ~FetchScope();
    FetchScope(const FetchScope&) = delete;
    FetchScope& operator=(const FetchScope&) = delete;
    explicit operator bool() const { return FEntered; }

   private:
    TvdPDXRef& FXRef;
    bool FEntered;
  };
  // Marks the table as being read or rebuilt for its lifetime.
  class TableScope {
   public:
    explicit TableScope(TvdPDXRef& AXRef) : FXRef(AXRef) { ++FXRef.FTableBusy; }
    ~TableScope() { --FXRef.FTableBusy; }
    TableScope(const TableScope&) = delete;
    TableScope& operator=(const TableScope&) = delete;

   private:
    TvdPDXRef& FXRef;
  };
  std::unique_ptr<TvdPDBaseObject> FetchRetrying(int32_t ANum);
  std::unique_ptr<TvdPDBaseObject> FetchOnce(int32_t ANum);
  size_t IndexOf(int32_t ANum) const;

  TvdPDObjectResolver* FParentDoc;
  TvdBaseStream* FStream;
  std::vector<TvdPDXRefEntry> FEntries;
  std::unique_ptr<TvdPDDictionary> FTrailerDict;
  std::optional<int64_t> FStartXref;
  bool FOk = true;
  bool FWriteAsStream = false;
  bool FRebuilt = false;
  int FXRefEntriesCount = 0;  // classic subsection headers read
  bool FFirstSubsectionAt1 = false;
  bool FFirstListedFree = false;
  uint64_t FMaxEntries;
  std::unique_ptr<TvdObjectStream> FObjectStream;  // the one object stream kept unpacked
  const TvdStandardSecurityHandler* FSecurity = nullptr;
  int FTableBusy = 0;                      // table reads and rebuilds in progress
  std::vector<int32_t> FFetching;          // objects being fetched, outermost first
  std::map<int64_t, int64_t> FEndstreams;  // search start -> "endstream" found
};

}  // namespace vandrel::pdf
