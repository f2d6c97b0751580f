#include "TvdFileStream.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "TvdPDExceptions.h"

namespace vandrel::pdf {

std::shared_ptr<TvdPlatformFile> TvdPlatformFile::Open(const std::string& FileName) {
  struct stat st {};
  if (::stat(FileName.c_str(), &st) != 0) {
    throw ExFileNotFound();
  }
  int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw ExFileOpenError();
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw ExFileOpenError();
  }
  // A shared lock only: it keeps nobody from reading (or, being advisory, writing) the
  // file. When another process holds an exclusive lock we read all the same.
  (void)::flock(fd, LOCK_SH | LOCK_NB);
  return std::shared_ptr<TvdPlatformFile>(
      new TvdPlatformFile(fd, static_cast<uint64_t>(st.st_size)));
}

TvdPlatformFile::~TvdPlatformFile() {
  ::close(FFd);  // closing releases the lock
}

size_t TvdPlatformFile::ReadAt(uint64_t Offset, uint8_t* Buffer, size_t Count) const {
  size_t done = 0;
  while (done < Count) {
    ssize_t n = ::pread(FFd, Buffer + done, Count - done, static_cast<off_t>(Offset + done));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    done += static_cast<size_t>(n);
  }
  return done;
}

TvdFileStream::TvdFileStream(std::shared_ptr<const TvdPlatformFile> FileStream, uint64_t AStart,
                             uint64_t ALength, bool ALimited)
    : FFile(std::move(FileStream)),
      FStart(AStart),
      FLength(ALength),
      FLimited(ALimited),
      FPosition(AStart),
      FBuffer(new uint8_t[kBufferSize]) {}

bool TvdFileStream::Refill() {
  uint64_t next = static_cast<uint64_t>(GetPosition());
  size_t want = kBufferSize;
  if (FLimited) {
    uint64_t end = FStart + FLength;
    if (end < FStart || next >= end) {
      return false;
    }
    if (end - next < want) {
      want = static_cast<size_t>(end - next);
    }
  }
  size_t got = FFile->ReadAt(next, FBuffer.get(), want);
  FPosition = next;
  FPos = FBuffer.get();
  FEnd = FPos + got;
  return got > 0;
}

int64_t TvdFileStream::GetPosition() const {
  return static_cast<int64_t>(FPosition + static_cast<uint64_t>(FPos - FBuffer.get()));
}

void TvdFileStream::SetPosition(int64_t APosition) {
  FPosition = APosition < 0 ? 0 : static_cast<uint64_t>(APosition);
  FPos = FEnd = FBuffer.get();
}

void TvdFileStream::Reset() {
  SetPosition(static_cast<int64_t>(FStart));
}

std::unique_ptr<TvdBaseStream> TvdFileStream::MakeSubStream(uint64_t AStart, uint64_t ALength,
                                                            bool ALimited) const {
  return std::make_unique<TvdFileStream>(FFile, AStart, ALength, ALimited);
}

void TvdFileStream::MoveStart(int64_t Delta) {
  FStart = static_cast<uint64_t>(static_cast<int64_t>(FStart) + Delta);
  Reset();
}

}  // namespace vandrel::pdf
