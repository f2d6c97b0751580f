#include "TvdScanResolution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "TvdMemoryStream.h"
#include "TvdPDArray.h"
#include "TvdPDPage.h"
#include "TvdPDParser.h"
#include "TvdPDStream.h"

namespace vandrel::pdf {

namespace {

constexpr size_t kMaxContentBytes = 512 * 1024;  // a scan's content is a few lines
constexpr int kMaxOperators = 20000;
constexpr int kMaxSaveDepth = 64;
constexpr double kMinCoverage = 0.98;
constexpr double kMinScanDpi = 72;  // below it a scan is drawn at the requested resolution
constexpr double kMaxScanDpi = 600;
constexpr double kMaxPixels = 40e6;
constexpr double kMaxOffsetPixels = 0.5;  // of a scan shown pixel for pixel

// [a b c d e f], row-vector convention: x' = a x + c y + e, y' = b x + d y + f.
using Matrix = std::array<double, 6>;
constexpr Matrix kIdentity = {1, 0, 0, 1, 0, 0};

Matrix Multiply(const Matrix& m, const Matrix& n) {  // m then n
  return {m[0] * n[0] + m[1] * n[2],        m[0] * n[1] + m[1] * n[3],
          m[2] * n[0] + m[3] * n[2],        m[2] * n[1] + m[3] * n[3],
          m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

std::vector<uint8_t> ReadContents(TvdPDDictionary& pageDict) {
  std::vector<TvdPDStream*> parts;
  TvdPDBaseObject* contents = pageDict.LookUp("Contents");
  if (auto* s = As<TvdPDStream>(contents)) {
    parts.push_back(s);
  } else if (auto* a = As<TvdPDArray>(contents)) {
    for (size_t i = 0; i < a->GetLength(); ++i) {
      if (auto* part = As<TvdPDStream>(a->Get(i))) {
        parts.push_back(part);
      }
    }
  }
  std::vector<uint8_t> all;
  for (TvdPDStream* part : parts) {
    auto data = part->GetDecodedData(kMaxContentBytes + 1);
    all.insert(all.end(), data.begin(), data.end());
    all.push_back('\n');  // content streams join at token boundaries
    if (all.size() > kMaxContentBytes) {
      return {};
    }
  }
  return all;
}

// The image XObject named Name in the page's resources, or nullptr.
TvdPDStream* LookUpImage(TvdPDPage& page, const std::string& name) {
  TvdPDResource* resources = page.GetResource();
  auto* dict = resources ? resources->GetBaseObject() : nullptr;
  auto* xobjects = dict ? dict->LookUpAs<TvdPDDictionary>("XObject") : nullptr;
  auto* image = xobjects ? xobjects->LookUpAs<TvdPDStream>(name) : nullptr;
  if (image == nullptr || image->GetDict()->LookUpName("Subtype") != "Image") {
    return nullptr;
  }
  return image;
}

// The image's placement (its unit square mapped by Placed) measured against the page.
std::optional<TvdExportResolution> Measure(TvdPDPage& page,
                                           TvdPDStream& image,
                                           const Matrix& placed) {
  const int64_t w = image.GetDict()->LookUpInt("Width", 0);
  const int64_t h = image.GetDict()->LookUpInt("Height", 0);
  if (w <= 0 || h <= 0) {
    return std::nullopt;
  }
  auto box = page.GetCropBox();
  if (!box) {
    box = page.GetMediaBox();
  }
  if (!box) {
    return std::nullopt;
  }
  const double bx0 = std::min(box->Left(), box->Right());
  const double bx1 = std::max(box->Left(), box->Right());
  const double by0 = std::min(box->Top(), box->Bottom());
  const double by1 = std::max(box->Top(), box->Bottom());
  const auto [a, b, c, d, e, f] = placed;
  const double ix0 = e + std::min(0.0, a) + std::min(0.0, c);
  const double ix1 = e + std::max(0.0, a) + std::max(0.0, c);
  const double iy0 = f + std::min(0.0, b) + std::min(0.0, d);
  const double iy1 = f + std::max(0.0, b) + std::max(0.0, d);
  const double overlap = std::max(0.0, std::min(bx1, ix1) - std::max(bx0, ix0)) *
                         std::max(0.0, std::min(by1, iy1) - std::max(by0, iy0));
  const double area = (bx1 - bx0) * (by1 - by0);
  if (!(area > 0) || overlap < kMinCoverage * area) {
    return std::nullopt;
  }
  // Only upright or quarter-turned images have one resolution per page axis.
  const double eps = 1e-6 * (std::abs(a) + std::abs(b) + std::abs(c) + std::abs(d));
  TvdExportResolution r;
  if (std::abs(b) <= eps && std::abs(c) <= eps) {
    r = {static_cast<double>(w) * 72 / std::abs(a), static_cast<double>(h) * 72 / std::abs(d)};
  } else if (std::abs(a) <= eps && std::abs(d) <= eps) {
    r = {static_cast<double>(h) * 72 / std::abs(c), static_cast<double>(w) * 72 / std::abs(b)};
  } else {
    return std::nullopt;
  }
  int32_t rotate = ((page.GetRotate() % 360) + 360) % 360;
  if (rotate == 90 || rotate == 270) {
    std::swap(r.hDpi, r.vDpi);
  }
  if (!std::isfinite(r.hDpi) || !std::isfinite(r.vDpi)) {
    return std::nullopt;
  }
  return r;
}

bool IsPainting(const std::string& op) {
  static const std::array<std::string_view, 13> kOps = {"f", "F",  "f*", "S",  "s",  "B", "B*",
                                                        "b", "b*", "sh", "BI", "d0", "d1"};
  return std::find(kOps.begin(), kOps.end(), op) != kOps.end();
}

bool IsTextShowing(const std::string& op) {
  return op == "Tj" || op == "TJ" || op == "'" || op == "\"";
}

}  // namespace

std::optional<TvdScanImage> FindScanImage(TvdPDPage& Page) {
  TvdPDDictionary* pageDict = Page.GetBaseObject();
  if (pageDict == nullptr || pageDict->LookUp("Annots") != nullptr) {
    return std::nullopt;  // annotations draw on top of the page
  }
  std::vector<uint8_t> content = ReadContents(*pageDict);
  if (content.empty()) {
    return std::nullopt;
  }
  auto stream = std::make_unique<TvdMemoryStream>(std::span<const uint8_t>(content));
  stream->Reset();
  TvdPDParser parser(nullptr, std::make_unique<TvdPDLexer>(std::move(stream)), false);
  std::vector<Matrix> saved;
  Matrix ctm = kIdentity;
  std::vector<std::unique_ptr<TvdPDBaseObject>> operands;
  int64_t renderMode = 0;
  std::optional<TvdScanImage> found;
  for (int ops = 0; ops < kMaxOperators; ++ops) {
    auto obj = parser.GetObject();
    if (obj->IsEOF()) {
      return found;
    }
    if (!obj->IsCommand()) {
      operands.push_back(std::move(obj));
      continue;
    }
    const std::string& op = static_cast<TvdPDCommand*>(obj.get())->Value();
    if (op == "q") {
      if (saved.size() >= kMaxSaveDepth) {
        return std::nullopt;
      }
      saved.push_back(ctm);
    } else if (op == "Q") {
      if (!saved.empty()) {
        ctm = saved.back();
        saved.pop_back();
      }
    } else if (op == "cm") {
      if (operands.size() < 6) {
        return std::nullopt;
      }
      Matrix m;
      for (size_t i = 0; i < 6; ++i) {
        auto& o = operands[operands.size() - 6 + i];
        if (!o->IsNumber()) {
          return std::nullopt;
        }
        m[i] = o->IsInteger() ? static_cast<double>(As<TvdPDInteger>(o.get())->GetValue())
                              : As<TvdPDReal>(o.get())->GetValue();
      }
      ctm = Multiply(m, ctm);
    } else if (op == "Tr") {
      auto* mode = operands.empty() ? nullptr : As<TvdPDInteger>(operands.back().get());
      renderMode = mode ? mode->GetValue() : 0;
    } else if (op == "Do") {
      auto* name = operands.empty() ? nullptr : As<TvdPDName>(operands.back().get());
      TvdPDStream* image = name ? LookUpImage(Page, name->GetValue()) : nullptr;
      if (image == nullptr || found || !Measure(Page, *image, ctm)) {
        return std::nullopt;  // a form, a second image, nothing drawable, or too small
      }
      found = TvdScanImage{image, ctm};
    } else if (IsPainting(op) || (IsTextShowing(op) && renderMode != 3)) {
      return std::nullopt;
    }
    operands.clear();
  }
  return std::nullopt;
}

bool ShownAsGreyPixels(const TvdScanImage& Scan, const TvdPageGeometry& Page,
                       TvdExportResolution Dpi, int64_t Bits) {
  const TvdPDDictionary& dict = *Scan.Image->GetDict();
  auto* imageMask = dict.LookUpAs<TvdPDBoolean>("ImageMask");
  if (dict.LookUpName("ColorSpace") != "DeviceGray" ||
      dict.LookUpInt("BitsPerComponent", 0) != Bits || (imageMask && imageMask->GetValue()) ||
      dict.LookUp("Mask") != nullptr || dict.LookUp("SMask") != nullptr) {
    return false;
  }
  const int64_t width = dict.LookUpInt("Width", 0);
  const int64_t height = dict.LookUpInt("Height", 0);
  const auto [a, b, c, d, e, f] = Scan.Placed;
  const double sx = Dpi.hDpi / 72;
  const double sy = Dpi.vDpi / 72;
  return Page.Rotate == 0 && Page.PixelWidth(Dpi.hDpi) == width &&
         Page.PixelHeight(Dpi.vDpi) == height && std::abs(b * sy) < kMaxOffsetPixels &&
         std::abs(c * sx) < kMaxOffsetPixels && std::abs(a * sx - width) < kMaxOffsetPixels &&
         std::abs(d * sy - height) < kMaxOffsetPixels &&
         std::abs((e - Page.Left) * sx) < kMaxOffsetPixels &&
         std::abs((Page.Bottom + Page.Height - (f + d)) * sy) < kMaxOffsetPixels;
}

std::optional<TvdExportResolution> FindScanResolution(TvdPDPage& Page,
                                                      const std::optional<TvdScanImage>& Scan) {
  return Scan ? Measure(Page, *Scan->Image, Scan->Placed) : std::nullopt;
}

TvdExportResolution ChooseExportResolution(const TvdPageGeometry& Page,
                                           const std::optional<TvdExportResolution>& Scan,
                                           TvdExportResolution Requested) {
  if (!Scan) {
    return Requested;
  }
  auto pick = [](double scan, double requested) {
    const double own = scan >= kMinScanDpi ? scan : std::max(scan, requested);
    double v = std::min(own, std::max(kMaxScanDpi, requested));
    double whole = std::round(v);
    return std::abs(v - whole) < 0.01 ? whole : v;  // 299.99999 is 300
  };
  TvdExportResolution r{pick(Scan->hDpi, Requested.hDpi), pick(Scan->vDpi, Requested.vDpi)};
  const double pixels = (Page.Width * r.hDpi / 72) * (Page.Height * r.vDpi / 72);
  if (pixels > kMaxPixels) {
    const double s = std::sqrt(kMaxPixels / pixels);
    r.hDpi = std::max(Requested.hDpi, std::floor(r.hDpi * s));
    r.vDpi = std::max(Requested.vDpi, std::floor(r.vDpi * s));
  }
  return r;
}

}  // namespace vandrel::pdf
