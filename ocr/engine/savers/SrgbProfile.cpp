#include "SrgbProfile.h"

#include <cmath>
#include <string_view>

namespace zidir {
namespace {

// A compact ICC version 2 display profile of sRGB: the primaries adapted to the D50
// connection space as a matrix and one tone curve shared by the three channels. It is
// built here rather than read from a system file because the common system copies
// carry large tables that every PDF/A file would embed for nothing.
constexpr int kCurvePoints = 256;

struct Xyz {
  double x, y, z;
};

constexpr Xyz kD50{0.9642, 1.0, 0.8249};
constexpr Xyz kRed{0.4360747, 0.2225045, 0.0139322};
constexpr Xyz kGreen{0.3850649, 0.7168786, 0.0971045};
constexpr Xyz kBlue{0.1430804, 0.0606169, 0.7141733};

class ProfileBytes {
 public:
  void u8(uint8_t v) { bytes_.push_back(v); }
  void u16(uint32_t v) {
    u8(static_cast<uint8_t>(v >> 8));
    u8(static_cast<uint8_t>(v));
  }
  void u32(uint32_t v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  }
  void ascii(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void xyz(const Xyz& v) {
    for (double component : {v.x, v.y, v.z}) {  // s15Fixed16Number
      u32(static_cast<uint32_t>(static_cast<int32_t>(std::lround(component * 65536))));
    }
  }
  void zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
  void align4() { zeros((4 - bytes_.size() % 4) % 4); }
  void put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      bytes_[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
  }
  size_t size() const { return bytes_.size(); }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

uint32_t signature(std::string_view four) {
  uint32_t v = 0;
  for (char c : four) {
    v = (v << 8) | static_cast<uint8_t>(c);
  }
  return v;
}

void xyzElement(ProfileBytes& p, const Xyz& v) {
  p.ascii("XYZ ");
  p.zeros(4);
  p.xyz(v);
}

void toneCurve(ProfileBytes& p) {
  p.ascii("curv");
  p.zeros(4);
  p.u32(kCurvePoints);
  for (int i = 0; i < kCurvePoints; ++i) {
    const double v = i / double(kCurvePoints - 1);
    const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    p.u16(static_cast<uint32_t>(std::lround(linear * 65535)));
  }
}

void description(ProfileBytes& p) {
  constexpr std::string_view kName = "sRGB IEC61966-2.1";
  p.ascii("desc");
  p.zeros(4);
  p.u32(static_cast<uint32_t>(kName.size() + 1));
  p.ascii(kName);
  p.zeros(1 + 4 + 4 + 2 + 1 + 67);  // the name's end; no Unicode nor ScriptCode name
}

void copyright(ProfileBytes& p) {
  p.ascii("text");
  p.zeros(4);
  p.ascii("No copyright, use freely");
  p.zeros(1);
}

}  // namespace

std::vector<uint8_t> srgbProfile() {
  struct Element {
    std::string_view tags;  // signatures of the tags sharing the element, 4 characters each
    void (*write)(ProfileBytes&);
  };
  static constexpr Element kElements[] = {
      {"desc", description},
      {"cprt", copyright},
      {"wtpt", [](ProfileBytes& p) { xyzElement(p, kD50); }},
      {"rXYZ", [](ProfileBytes& p) { xyzElement(p, kRed); }},
      {"gXYZ", [](ProfileBytes& p) { xyzElement(p, kGreen); }},
      {"bXYZ", [](ProfileBytes& p) { xyzElement(p, kBlue); }},
      {"rTRCgTRCbTRC", toneCurve},
  };
  size_t tagCount = 0;
  for (const Element& element : kElements) {
    tagCount += element.tags.size() / 4;
  }

  ProfileBytes p;
  p.zeros(4);  // size, filled in at the end
  p.zeros(4);  // no preferred colour management module
  p.u32(0x02100000);
  p.ascii("mntrRGB XYZ ");
  for (uint32_t part : {2026u, 1u, 1u, 0u, 0u, 0u}) {  // date and time of creation
    p.u16(part);
  }
  p.ascii("acsp");
  p.zeros(4 + 4 + 4 + 4 + 8 + 4);  // platform, flags, maker, model, attributes, intent
  p.xyz(kD50);
  p.zeros(4 + 16 + 28);  // creator, profile identifier, reserved
  p.u32(static_cast<uint32_t>(tagCount));
  size_t entry = p.size();
  p.zeros(tagCount * 12);
  for (const Element& element : kElements) {
    p.align4();
    const size_t at = p.size();
    element.write(p);
    for (size_t i = 0; i < element.tags.size(); i += 4, entry += 12) {
      p.put32(entry, signature(element.tags.substr(i, 4)));
      p.put32(entry + 4, static_cast<uint32_t>(at));
      p.put32(entry + 8, static_cast<uint32_t>(p.size() - at));
    }
  }
  p.align4();
  p.put32(0, static_cast<uint32_t>(p.size()));
  return p.take();
}

}  // namespace zidir
