#include "TvdEncryptionSettings.h"

#include <algorithm>

#include "TvdPDArray.h"
#include "TvdPDDictionary.h"

namespace vandrel::pdf {

namespace {

std::optional<std::string> StringBytes(TvdPDBaseObject* Obj) {
  auto* s = As<TvdPDString>(Obj);
  return s ? std::optional<std::string>(s->GetBytes()) : std::nullopt;
}

TvdCryptMethod MethodOf(const TvdPDDictionary& Filter) {
  const std::string cfm = Filter.LookUpName("CFM");
  if (cfm == "V2") {
    return TvdCryptMethod::cmRC4;
  }
  if (cfm == "AESV2") {
    return TvdCryptMethod::cmAESV2;
  }
  if (cfm == "AESV3") {
    return TvdCryptMethod::cmAESV3;
  }
  return TvdCryptMethod::cmNone;  // /None, absent or unknown: the data is in the clear
}

// A /Length in bits (40 to 128); some writers give bytes, which are taken as such.
std::optional<size_t> KeyBytes(const TvdPDDictionary& Dict) {
  auto* len = As<TvdPDInteger>(Dict.LookUp("Length"));
  if (len == nullptr) {
    return std::nullopt;
  }
  const int64_t v = len->GetValue();
  const int64_t bytes = v <= 16 ? v : v / 8;
  return static_cast<size_t>(std::clamp<int64_t>(bytes, 5, 16));
}

}  // namespace

std::optional<TvdEncryptionSettings> TvdEncryptionSettings::Read(const TvdPDDictionary& Encrypt,
                                                                 const TvdPDDictionary* Trailer) {
  if (Encrypt.LookUpName("Filter") != "Standard") {
    return std::nullopt;
  }
  TvdEncryptionSettings s;
  auto* v = As<TvdPDInteger>(Encrypt.LookUp("V"));
  auto* r = As<TvdPDInteger>(Encrypt.LookUp("R"));
  auto* p = As<TvdPDInteger>(Encrypt.LookUp("P"));
  auto o = StringBytes(Encrypt.LookUp("O"));
  auto u = StringBytes(Encrypt.LookUp("U"));
  if (r == nullptr || p == nullptr || !o || !u) {
    return std::nullopt;
  }
  s.V = v ? static_cast<int>(std::clamp<int64_t>(v->GetValue(), -1, 99)) : 0;
  s.R = static_cast<int>(std::clamp<int64_t>(r->GetValue(), -1, 99));
  s.P = static_cast<int32_t>(static_cast<uint32_t>(p->GetValue()));
  s.O = std::move(*o);
  s.U = std::move(*u);
  if (s.R < 2 || s.R > 6 || s.V < 0 || s.V == 3 || s.V > 5) {
    return std::nullopt;
  }
  if (Trailer != nullptr) {
    if (auto* id = Trailer->LookUpAs<TvdPDArray>("ID"); id && id->GetLength() > 0) {
      s.FileID = StringBytes(id->Get(0)).value_or("");
    }
  }
  if (auto* em = As<TvdPDBoolean>(Encrypt.LookUp("EncryptMetadata"))) {
    s.EncryptMetadata = em->GetValue();
  }

  if (s.V >= 4) {
    // Crypt filters: StmF and StrF name them, /Identity is always there.
    s.CryptFilters["Identity"] = TvdCryptMethod::cmNone;
    bool anyAes128 = false;
    std::optional<size_t> filterLength;
    if (auto* cf = Encrypt.LookUpAs<TvdPDDictionary>("CF")) {
      for (size_t i = 0; i < cf->GetLength(); ++i) {
        auto* f = As<TvdPDDictionary>(cf->GetValue(i));
        if (f == nullptr || cf->GetKey(i) == "Identity") {
          continue;
        }
        const TvdCryptMethod m = MethodOf(*f);
        s.CryptFilters[cf->GetKey(i)] = m;
        anyAes128 = anyAes128 || m == TvdCryptMethod::cmAESV2;
        if (m == TvdCryptMethod::cmRC4 && !filterLength) {
          filterLength = KeyBytes(*f);
        }
      }
    }
    auto named = [&](std::string_view Key) {
      const std::string name = Encrypt.LookUpName(Key);
      return s.FilterMethod(name.empty() ? "Identity" : name);
    };
    s.StmF = named("StmF");
    s.StrF = named("StrF");
    const std::string eff = Encrypt.LookUpName("EFF");
    s.EFF = eff.empty() ? s.StmF : s.FilterMethod(eff);
    if (s.V == 5) {
      s.KeyLength = 32;
    } else if (anyAes128) {
      // AESV2 is AES-128 whatever Length says.
      s.KeyLength = 16;
    } else {
      const auto given = KeyBytes(Encrypt);
      s.KeyLength = given.value_or(filterLength.value_or(16));
      s.KeyLengthAssumed = !given && !filterLength;
    }
  } else {
    s.StmF = s.StrF = s.EFF = TvdCryptMethod::cmRC4;
    const auto given = s.V <= 1 ? std::optional<size_t>(5) : KeyBytes(Encrypt);
    s.KeyLength = given.value_or(5);
    s.KeyLengthAssumed = !given;
  }
  if (s.R == 2) {
    s.KeyLength = 5;  // revision 2 keys are always 40 bits (ISO 32000-1 Algorithm 2)
  }
  if (s.R >= 5) {
    auto oe = StringBytes(Encrypt.LookUp("OE"));
    auto ue = StringBytes(Encrypt.LookUp("UE"));
    if (s.V != 5 || !oe || !ue || s.O.size() < 48 || s.U.size() < 48 || oe->size() < 32 ||
        ue->size() < 32) {
      return std::nullopt;
    }
    s.OE = std::move(*oe);
    s.UE = std::move(*ue);
    s.KeyLength = 32;
  } else if (s.O.size() < 32 || s.U.size() < 32 || s.V == 5) {
    // Revisions 2 to 4 compare 32-byte values (the U check 16 of them from revision 3).
    return std::nullopt;
  }
  return s;
}

TvdCryptMethod TvdEncryptionSettings::FilterMethod(std::string_view Name) const {
  auto it = CryptFilters.find(Name);
  return it == CryptFilters.end() ? TvdCryptMethod::cmNone : it->second;
}

TvdUserPermissions TvdEncryptionSettings::PermissionsFromP() const {
  using T = TvdUserPermissionsType;
  const std::pair<uint32_t, T> bits[] = {
      {0x4, T::AllowPrint},         {0x8, T::AllowModify},        {0x10, T::AllowCopy},
      {0x20, T::AllowAnnotation},   {0x100, T::AllowFormFill},    {0x200, T::AllowAccessibility},
      {0x400, T::AllowDocAssembly}, {0x800, T::AllowHighResPrint}};
  TvdUserPermissions out = 0;
  for (const auto& [bit, type] : bits) {
    const bool upper = bit >= 0x100;
    if ((static_cast<uint32_t>(P) & bit) != 0 && (!upper || R >= 3)) {
      out |= Permission(type);
    }
  }
  return out;
}

}  // namespace vandrel::pdf
