#include "TvdCryptStream.h"

#include <array>
#include <cstring>
#include <optional>

#include "crypto/TvdAES.h"
#include "crypto/TvdRC4.h"

namespace vandrel::pdf {

namespace {

constexpr size_t kChunk = 16384;

// PKCS#5: the last byte n (1 to 16) repeated n times. Anything else stays as data.
void StripPadding(std::vector<uint8_t>& Plain) {
  if (Plain.empty()) {
    return;
  }
  const uint8_t n = Plain.back();
  if (n == 0 || n > TvdAES::kBlock || n > Plain.size()) {
    return;
  }
  for (size_t i = Plain.size() - n; i < Plain.size(); ++i) {
    if (Plain[i] != n) {
      return;
    }
  }
  Plain.resize(Plain.size() - n);
}

class TvdDecrypt final : public TvdDecode {
 public:
  TvdDecrypt(TvdStream* ASource, TvdCryptMethod AMethod, std::vector<uint8_t> AKey)
      : TvdDecode(ASource), FMethod(AMethod), FKey(std::move(AKey)) {
    if (FMethod == TvdCryptMethod::cmAESV2 || FMethod == TvdCryptMethod::cmAESV3) {
      FKey.resize(FMethod == TvdCryptMethod::cmAESV3 ? 32 : 16);
      FAES.emplace(FKey);
    }
  }

  void Reset() override {
    FSource->Reset();
    FRC4.reset();
    if (FMethod == TvdCryptMethod::cmRC4) {
      FRC4.emplace(FKey);
    }
    FHaveIV = false;
    FIn.clear();
    FOut.clear();
    FOutPos = 0;
    FDone = false;
  }

  size_t Decode(uint8_t* Out, size_t Count) override {
    switch (FMethod) {
      case TvdCryptMethod::cmNone:
        return FSource->Read({Out, Count});
      case TvdCryptMethod::cmRC4: {
        const size_t n = FSource->Read({Out, Count});
        FRC4->Crypt(Out, Out, n);
        return n;
      }
      default:
        break;
    }
    while (FOutPos == FOut.size() && !FDone) {
      FillAES();
    }
    const size_t n = std::min(Count, FOut.size() - FOutPos);
    if (n == 0) {
      return 0;
    }
    std::memcpy(Out, FOut.data() + FOutPos, n);
    FOutPos += n;
    return n;
  }

 private:
  // Reads the next piece of ciphertext and deciphers every complete block but the
  // last one, which is held back until the end shows whether it carries the padding.
  void FillAES() {
    FOut.clear();
    FOutPos = 0;
    if (!FHaveIV) {
      if (FSource->Read(FIV) < FIV.size()) {
        FDone = true;  // no complete initialisation vector: no data
        return;
      }
      FHaveIV = true;
    }
    const size_t had = FIn.size();
    FIn.resize(had + kChunk);
    const size_t got = FSource->Read({FIn.data() + had, kChunk});
    FIn.resize(had + got);
    const bool atEnd = got == 0 || FSource->LookChar() < 0;
    size_t blocks = FIn.size() / TvdAES::kBlock;
    if (!atEnd && blocks > 0) {
      --blocks;
    }
    const size_t bytes = blocks * TvdAES::kBlock;
    FOut.assign(FIn.begin(), FIn.begin() + static_cast<ptrdiff_t>(bytes));
    FIn.erase(FIn.begin(), FIn.begin() + static_cast<ptrdiff_t>(bytes));
    FAES->DecryptCBC(FOut, FIV);
    if (atEnd) {
      // A trailing partial block cannot be deciphered in CBC mode and is dropped.
      FDone = true;
      StripPadding(FOut);
    }
  }

  TvdCryptMethod FMethod;
  std::vector<uint8_t> FKey;
  std::optional<TvdRC4> FRC4;
  std::optional<TvdAES> FAES;
  std::array<uint8_t, 16> FIV{};
  bool FHaveIV = false;
  bool FDone = false;
  std::vector<uint8_t> FIn;   // ciphertext not yet deciphered
  std::vector<uint8_t> FOut;  // plaintext not yet delivered
  size_t FOutPos = 0;
};

}  // namespace

TvdCryptStream::TvdCryptStream(std::unique_ptr<TvdStream> AStream,
                               TvdCryptMethod Method,
                               std::vector<uint8_t> ObjectKey)
    : TvdFilterStream(std::move(AStream), TvdStreamType::stCrypt) {
  SetDecoder(std::make_unique<TvdDecrypt>(FStream, Method, std::move(ObjectKey)));
}

std::string TvdCryptStream::DecryptBytes(std::string_view Data,
                                         TvdCryptMethod Method,
                                         std::span<const uint8_t> ObjectKey) {
  std::vector<uint8_t> bytes(Data.begin(), Data.end());
  switch (Method) {
    case TvdCryptMethod::cmNone:
      break;
    case TvdCryptMethod::cmRC4:
      TvdRC4(ObjectKey).Crypt(bytes);
      break;
    case TvdCryptMethod::cmAESV2:
    case TvdCryptMethod::cmAESV3: {
      if (bytes.size() < TvdAES::kBlock) {
        return {};
      }
      std::vector<uint8_t> key(ObjectKey.begin(), ObjectKey.end());
      key.resize(Method == TvdCryptMethod::cmAESV3 ? 32 : 16);
      std::array<uint8_t, 16> iv;
      std::memcpy(iv.data(), bytes.data(), iv.size());
      bytes.erase(bytes.begin(), bytes.begin() + TvdAES::kBlock);
      bytes.resize(bytes.size() - bytes.size() % TvdAES::kBlock);
      TvdAES(key).DecryptCBC(bytes, iv);
      StripPadding(bytes);
      break;
    }
  }
  return {bytes.begin(), bytes.end()};
}

}  // namespace vandrel::pdf
