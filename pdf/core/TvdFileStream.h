// Raw stream over an open file. Many file streams share one open file; each reads at
// its own offset with pread, so readers never disturb each other.
#pragma once

#include <memory>
#include <string>

#include "TvdBaseStream.h"

namespace vandrel::pdf {

// An open file, read-only, shared by every stream over it. Opening takes a shared
// advisory lock at most: other programs keep reading and writing the file.
class TvdPlatformFile {
 public:
  // Throws ExFileNotFound when the file does not exist, ExFileOpenError when it cannot
  // be opened for reading.
  static std::shared_ptr<TvdPlatformFile> Open(const std::string& FileName);
  ~TvdPlatformFile();
  TvdPlatformFile(const TvdPlatformFile&) = delete;
  TvdPlatformFile& operator=(const TvdPlatformFile&) = delete;

  // Reads up to Count bytes at Offset; returns the bytes read (0 at the end or on error).
  size_t ReadAt(uint64_t Offset, uint8_t* Buffer, size_t Count) const;
  uint64_t Size() const { return FSize; }

 private:
  TvdPlatformFile(int Fd, uint64_t Size) : FFd(Fd), FSize(Size) {}
  int FFd;
  uint64_t FSize;
};

class TvdFileStream final : public TvdBaseStream {
 public:
  TvdFileStream(std::shared_ptr<const TvdPlatformFile> FileStream, uint64_t AStart,
                uint64_t ALength, bool ALimited);

  void Reset() override;
  int64_t GetPosition() const override;
  void SetPosition(int64_t APosition) override;
  TvdStreamType GetType() const override { return TvdStreamType::stFile; }
  uint64_t GetSize() const override { return FFile->Size(); }
  std::unique_ptr<TvdBaseStream> MakeSubStream(uint64_t AStart, uint64_t ALength,
                                               bool ALimited) const override;
  uint64_t GetStart() const override { return FStart; }
  void MoveStart(int64_t Delta) override;
  const std::shared_ptr<const TvdPlatformFile>& GetFile() const { return FFile; }

 protected:
  bool Refill() override;

 private:
  static constexpr size_t kBufferSize = 4096;
  std::shared_ptr<const TvdPlatformFile> FFile;
  uint64_t FStart;
  uint64_t FLength;
  bool FLimited;
  uint64_t FPosition = 0;  // absolute offset of FBuffer[0]
  std::unique_ptr<uint8_t[]> FBuffer;
};

}  // namespace vandrel::pdf
