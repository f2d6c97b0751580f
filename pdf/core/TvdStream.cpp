#include "TvdStream.h"

#include <algorithm>
#include <cstring>

namespace vandrel::pdf {

size_t TvdStream::Read(std::span<uint8_t> Buffer) {
  size_t done = 0;
  while (done < Buffer.size()) {
    if (FPos == FEnd && !Refill()) {
      break;
    }
    size_t n = std::min<size_t>(Buffer.size() - done, static_cast<size_t>(FEnd - FPos));
    std::memcpy(Buffer.data() + done, FPos, n);
    FPos += n;
    done += n;
  }
  return done;
}

std::vector<uint8_t> TvdStream::ReadAll(size_t Limit) {
  std::vector<uint8_t> out;
  while (out.size() < Limit) {
    if (FPos == FEnd && !Refill()) {
      break;
    }
    size_t n = std::min<size_t>(Limit - out.size(), static_cast<size_t>(FEnd - FPos));
    out.insert(out.end(), FPos, FPos + n);
    FPos += n;
  }
  return out;
}

size_t TvdStream::Skip(size_t Count) {
  size_t done = 0;
  while (done < Count) {
    if (FPos == FEnd && !Refill()) {
      break;
    }
    size_t n = std::min<size_t>(Count - done, static_cast<size_t>(FEnd - FPos));
    FPos += n;
    done += n;
  }
  return done;
}

std::string TvdStream::ReadLine(size_t Count) {
  std::string line;
  if (LookChar() < 0) {
    return line;
  }
  while (line.size() < Count) {
    int c = GetChar();
    if (c < 0 || c == '\n') {
      break;
    }
    if (c == '\r' && LookChar() == '\n') {
      break;
    }
    line.push_back(static_cast<char>(c));
  }
  return line;
}

}  // namespace vandrel::pdf
