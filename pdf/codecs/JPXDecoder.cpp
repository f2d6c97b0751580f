#include "JPXDecoder.h"

#include <openjpeg.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace vandrel::codecs {

namespace {

// Components decoded at most (colour, opacity and any others a file declares).
constexpr uint32_t kMaxComponents = 32;
// Deeper components are cut to this precision before scaling.
constexpr uint32_t kMaxPrecision = 31;
// Reference grids larger than this are refused before anything is allocated: even at
// a reduced resolution OpenJPEG sizes its code-block structures by the full grid.
constexpr uint64_t kMaxGridSamples = uint64_t{1} << 31;

// OpenJPEG sets up every tile of the grid while it reads the main header, so
// a grid of more tiles than this must be backed by at least a tile-part header (SOT
// and SOD, 14 bytes) per tile; otherwise a few bytes could declare tens of thousands
// of tiles and keep the decoder busy for seconds.
constexpr uint64_t kFreeTiles = 4096;
constexpr uint64_t kTilePartHeaderBytes = 14;

constexpr std::array<uint8_t, 12> kJp2Signature = {0,   0,   0,    0x0C, 'j',  'P',
                                                   ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
constexpr std::array<uint8_t, 4> kCodestreamStart = {0xFF, 0x4F, 0xFF, 0x51};

// OpenJPEG reads its input through callbacks; this one serves a byte vector.
struct MemoryInput {
  const std::vector<uint8_t>& Bytes;
  size_t Pos = 0;

  static OPJ_SIZE_T Read(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* in = static_cast<MemoryInput*>(user);
    const size_t n = std::min<size_t>(count, in->Bytes.size() - in->Pos);
    if (n == 0) {
      return static_cast<OPJ_SIZE_T>(-1);
    }
    std::memcpy(buffer, in->Bytes.data() + in->Pos, n);
    in->Pos += n;
    return n;
  }
  static OPJ_OFF_T Skip(OPJ_OFF_T count, void* user) {
    auto* in = static_cast<MemoryInput*>(user);
    if (count < 0) {
      const auto back = std::min<uint64_t>(static_cast<uint64_t>(-count), in->Pos);
      in->Pos -= back;
      return -static_cast<OPJ_OFF_T>(back);
    }
    const auto ahead = std::min<uint64_t>(static_cast<uint64_t>(count), in->Bytes.size() - in->Pos);
    in->Pos += ahead;
    return static_cast<OPJ_OFF_T>(ahead);
  }
  static OPJ_BOOL Seek(OPJ_OFF_T pos, void* user) {
    auto* in = static_cast<MemoryInput*>(user);
    if (pos < 0 || static_cast<uint64_t>(pos) > in->Bytes.size()) {
      return OPJ_FALSE;
    }
    in->Pos = static_cast<size_t>(pos);
    return OPJ_TRUE;
  }
};

void Quiet(const char* /*message*/, void* /*user*/) {}

struct CodecDeleter {
  void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamDeleter {
  void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};

uint64_t CeilDiv(uint64_t a, uint64_t b) {
  return b == 0 ? 0 : (a + b - 1) / b;
}

// Samples of all components when both sides are halved Reduction times.
uint64_t SamplesAt(const opj_image_t& image, int reduction) {
  uint64_t total = 0;
  for (uint32_t c = 0; c < image.numcomps; ++c) {
    const opj_image_comp_t& comp = image.comps[c];
    const uint64_t w =
        CeilDiv(CeilDiv(image.x1, comp.dx) - CeilDiv(image.x0, comp.dx), uint64_t{1} << reduction);
    const uint64_t h =
        CeilDiv(CeilDiv(image.y1, comp.dy) - CeilDiv(image.y0, comp.dy), uint64_t{1} << reduction);
    total += w * h;
  }
  return total;
}

uint32_t ReadBigEndian(const std::vector<uint8_t>& bytes, size_t pos, int count) {
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) {
    v = (v << 8) | bytes[pos + i];
  }
  return v;
}

// Zero bytes appended to a cut codestream, at most, for its last tile part: an
// empty packet header is a zero bit, so the decoder reads the packets that are
// missing as empty and keeps what arrived.
constexpr size_t kMinFill = size_t{1} << 20;

// Completes the tile parts whose declared length (Psot of an SOT marker) runs past
// the end of the data: with zero bytes when few are missing, else by cutting the
// length to what is left, since OpenJPEG allocates a tile part's declared length
// before it reads it and a few damaged bytes could ask for gigabytes. A cut
// codestream is thus read whole, without the decoder's lenient mode, which on
// some damaged data reads far outside its buffers. Every SOT marker segment
// (FF90 with its fixed length 10) is looked for byte by byte rather than by following
// the markers' lengths, because OpenJPEG skips fill bytes and unknown markers that such
// a walk would lose step on; coded data never holds FF90, so valid files are untouched.
// The data are our copy.
void CompleteTileParts(std::vector<uint8_t>& bytes) {
  constexpr std::array<uint8_t, 4> kSotStart = {0xFF, 0x90, 0x00, 0x0A};
  constexpr size_t kSotSize = 12;
  auto from = static_cast<size_t>(
      std::search(bytes.begin(), bytes.end(), kCodestreamStart.begin(), kCodestreamStart.end()) -
      bytes.begin());
  for (;;) {
    // Positions, not iterators: the bytes grow when a tile part is filled.
    const auto pos = static_cast<size_t>(
        std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                    kSotStart.begin(), kSotStart.end()) -
        bytes.begin());
    if (pos + kSotSize > bytes.size()) {
      return;
    }
    const uint32_t length = ReadBigEndian(bytes, pos + 6, 4);
    const size_t fill = length - std::min<size_t>(length, bytes.size() - pos);
    if (fill > 0 && fill <= std::max(kMinFill, bytes.size())) {
      bytes.resize(bytes.size() + fill, 0);
    } else if (fill > 0) {
      const auto left = static_cast<uint32_t>(bytes.size() - pos);
      for (int i = 0; i < 4; ++i) {
        bytes[pos + 6 + i] = static_cast<uint8_t>(left >> (24 - 8 * i));
      }
    }
    from = pos + kSotSize;
  }
}

// Whether the tile grid the SIZ marker declares is small enough, or backed by enough
// data, to be set up (see kFreeTiles). SIZ follows the codestream's start directly; a
// malformed one is left to OpenJPEG to refuse.
bool TileGridPlausible(const std::vector<uint8_t>& bytes) {
  const auto start = std::search(bytes.begin(), bytes.end(), kCodestreamStart.begin(),
                                 kCodestreamStart.end());
  const auto siz = static_cast<size_t>(start - bytes.begin());
  if (bytes.size() - siz < 40) {
    return true;
  }
  const auto field = [&](size_t offset) -> uint64_t { return ReadBigEndian(bytes, siz + offset, 4); };
  const uint64_t width = field(8), height = field(12);
  const uint64_t tileWidth = field(24), tileHeight = field(28);
  const uint64_t tileX = field(32), tileY = field(36);
  if (tileWidth == 0 || tileHeight == 0 || tileX >= width || tileY >= height) {
    return true;
  }
  const uint64_t tiles = CeilDiv(width - tileX, tileWidth) * CeilDiv(height - tileY, tileHeight);
  return tiles <= kFreeTiles || tiles <= bytes.size() / kTilePartHeaderBytes;
}

}  // namespace

struct JPXDecoder::Image {
  struct Deleter {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
  };
  std::unique_ptr<opj_image_t, Deleter> Planes;
};

JPXDecoder::JPXDecoder(ByteSource& source, JPXOptions options)
    : FSource(source), FOptions(options) {}

JPXDecoder::~JPXDecoder() = default;

bool JPXDecoder::ReadHeader() {
  std::vector<uint8_t> bytes;
  {
    std::array<uint8_t, 16384> block;
    for (size_t n; bytes.size() < FOptions.MaxInputBytes && (n = FSource.Read(block)) > 0;) {
      bytes.insert(bytes.end(), block.begin(),
                   block.begin() + std::min(n, FOptions.MaxInputBytes - bytes.size()));
    }
  }
  OPJ_CODEC_FORMAT format;
  if (bytes.size() >= kJp2Signature.size() &&
      std::equal(kJp2Signature.begin(), kJp2Signature.end(), bytes.begin())) {
    format = OPJ_CODEC_JP2;
  } else if (bytes.size() >= kCodestreamStart.size() &&
             std::equal(kCodestreamStart.begin(), kCodestreamStart.end(), bytes.begin())) {
    format = OPJ_CODEC_J2K;
  } else {
    return false;
  }
  if (!TileGridPlausible(bytes)) {
    return false;
  }
  CompleteTileParts(bytes);

  MemoryInput input{bytes};
  std::unique_ptr<opj_stream_t, StreamDeleter> stream(
      opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
  std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_decompress(format));
  if (!stream || !codec) {
    throw std::bad_alloc();
  }
  opj_stream_set_user_data(stream.get(), &input, nullptr);
  opj_stream_set_user_data_length(stream.get(), bytes.size());
  opj_stream_set_read_function(stream.get(), &MemoryInput::Read);
  opj_stream_set_skip_function(stream.get(), &MemoryInput::Skip);
  opj_stream_set_seek_function(stream.get(), &MemoryInput::Seek);
  opj_set_info_handler(codec.get(), Quiet, nullptr);
  opj_set_warning_handler(codec.get(), Quiet, nullptr);
  opj_set_error_handler(codec.get(), Quiet, nullptr);

  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec.get(), &parameters)) {
    return false;
  }
  // One thread: decoding runs beside the rest of the page on a shared machine.
  opj_codec_set_threads(codec.get(), 1);

  opj_image_t* header = nullptr;
  const bool headerRead = opj_read_header(stream.get(), codec.get(), &header);
  FImage = std::make_unique<Image>();
  FImage->Planes.reset(header);
  if (!headerRead || header == nullptr || header->numcomps == 0 ||
      header->numcomps > kMaxComponents || header->x1 <= header->x0 || header->y1 <= header->y0) {
    FImage.reset();
    return false;
  }
  for (uint32_t c = 0; c < header->numcomps; ++c) {
    if (header->comps[c].dx == 0 || header->comps[c].dy == 0) {
      FImage.reset();
      return false;
    }
  }
  if (SamplesAt(*header, 0) > kMaxGridSamples) {
    FImage.reset();
    return false;
  }
  while (SamplesAt(*header, FReduction) > FOptions.MaxSamples) {
    if (++FReduction > 31) {
      FImage.reset();
      return false;
    }
  }
  if (FReduction > 0 &&
      !opj_set_decoded_resolution_factor(codec.get(), static_cast<OPJ_UINT32>(FReduction))) {
    // The codestream has fewer resolution levels than the reduction needs.
    FImage.reset();
    return false;
  }
  if (!opj_decode(codec.get(), stream.get(), header)) {
    FImage.reset();
    return false;
  }
  opj_end_decompress(codec.get(), stream.get());
  for (uint32_t c = 0; c < header->numcomps; ++c) {
    const opj_image_comp_t& comp = header->comps[c];
    if (comp.data == nullptr || comp.w == 0 || comp.h == 0 || comp.prec == 0) {
      FImage.reset();
      return false;
    }
  }
  Layout();
  return FWidth > 0 && FHeight > 0 && !FColorComps.empty();
}

void JPXDecoder::Layout() {
  const opj_image_t& image = *FImage->Planes;
  const uint32_t n = image.numcomps;
  const OPJ_COLOR_SPACE cs = image.color_space;
  const bool enumerated = cs == OPJ_CLRSPC_SRGB || cs == OPJ_CLRSPC_GRAY || cs == OPJ_CLRSPC_SYCC ||
                          cs == OPJ_CLRSPC_EYCC || cs == OPJ_CLRSPC_CMYK;
  for (uint32_t c = 0; c < n; ++c) {
    if (image.comps[c].alpha != 0) {
      FAlphaComp = FAlphaComp < 0 ? static_cast<int>(c) : FAlphaComp;
    } else {
      FColorComps.push_back(static_cast<int>(c));
    }
  }
  if (FAlphaComp < 0) {
    // Without a channel definition: grey with opacity, or RGB with opacity.
    const bool greyAlpha = n == 2 && (cs == OPJ_CLRSPC_GRAY || !enumerated);
    const bool rgbAlpha =
        n == 4 && (cs == OPJ_CLRSPC_SRGB || cs == OPJ_CLRSPC_SYCC || cs == OPJ_CLRSPC_EYCC);
    if (greyAlpha || rgbAlpha) {
      FAlphaComp = static_cast<int>(n - 1);
      FColorComps.pop_back();
    }
  }
  FBits = 8;
  for (int c : FColorComps) {
    if (image.comps[c].prec > 8) {
      FBits = 16;
    }
  }
  const size_t colors = FColorComps.size();
  if (colors == 3) {
    const opj_image_comp_t& y = image.comps[FColorComps[0]];
    const opj_image_comp_t& cb = image.comps[FColorComps[1]];
    const opj_image_comp_t& cr = image.comps[FColorComps[2]];
    const bool subsampled = cb.dx > y.dx || cb.dy > y.dy || cr.dx > y.dx || cr.dy > y.dy;
    FYcc = cs == OPJ_CLRSPC_SYCC || cs == OPJ_CLRSPC_EYCC || (!enumerated && subsampled);
  }
  if (colors == 1) {
    FColorSpace = JPXColorSpace::Gray;
  } else if (colors == 3) {
    FColorSpace = JPXColorSpace::RGB;
  } else if (colors == 4) {
    FColorSpace = JPXColorSpace::CMYK;
  }
  // The size of the reference grid at the decoded resolution; components sampled more
  // coarsely are stretched over it.
  const uint64_t scale = uint64_t{1} << FReduction;
  FWidth = static_cast<uint32_t>(CeilDiv(image.x1, scale) - CeilDiv(image.x0, scale));
  FHeight = static_cast<uint32_t>(CeilDiv(image.y1, scale) - CeilDiv(image.y0, scale));
}

uint32_t JPXDecoder::Sample(int comp, uint32_t x, uint32_t y) const {
  const opj_image_comp_t& c = FImage->Planes->comps[comp];
  const uint32_t col = std::min(c.dx == 1 ? x : x / c.dx, c.w - 1);
  const uint32_t row = std::min(c.dy == 1 ? y : y / c.dy, c.h - 1);
  int64_t v = c.data[static_cast<size_t>(row) * c.w + col];
  uint32_t prec = c.prec;
  if (c.sgnd != 0) {
    v += int64_t{1} << (std::min(prec, kMaxPrecision) - 1);
  }
  if (prec > kMaxPrecision) {
    v >>= prec - kMaxPrecision;
    prec = kMaxPrecision;
  }
  const int64_t inMax = (int64_t{1} << prec) - 1;
  v = std::clamp<int64_t>(v, 0, inMax);
  const auto bits = static_cast<uint32_t>(FBits);
  if (prec == bits) {
    return static_cast<uint32_t>(v);
  }
  if (prec > bits) {
    return static_cast<uint32_t>(v >> (prec - bits));
  }
  const int64_t outMax = (int64_t{1} << bits) - 1;
  return static_cast<uint32_t>((v * outMax + inMax / 2) / inMax);
}

void JPXDecoder::Put(uint8_t*& out, uint32_t value) const {
  if (FBits == 16) {
    *out++ = static_cast<uint8_t>(value >> 8);
  }
  *out++ = static_cast<uint8_t>(value);
}

bool JPXDecoder::ReadRow(uint8_t* row) {
  if (!FImage || FNextRow >= FHeight) {
    return false;
  }
  const uint32_t y = FNextRow++;
  uint8_t* out = row;
  if (FYcc) {
    // ITU-R BT.601 full range, in 16.16 fixed point, at the output depth.
    const int64_t max = (int64_t{1} << FBits) - 1;
    const int64_t half = int64_t{1} << (FBits - 1);
    for (uint32_t x = 0; x < FWidth; ++x) {
      const int64_t l = int64_t{Sample(FColorComps[0], x, y)} << 16;
      const int64_t cb = int64_t{Sample(FColorComps[1], x, y)} - half;
      const int64_t cr = int64_t{Sample(FColorComps[2], x, y)} - half;
      const int64_t rgb[3] = {l + 91881 * cr, l - 22554 * cb - 46802 * cr, l + 116130 * cb};
      for (int64_t v : rgb) {
        Put(out, static_cast<uint32_t>(std::clamp<int64_t>((v + 32768) >> 16, 0, max)));
      }
    }
    return true;
  }
  for (uint32_t x = 0; x < FWidth; ++x) {
    for (int c : FColorComps) {
      Put(out, Sample(c, x, y));
    }
  }
  return true;
}

std::vector<uint8_t> JPXDecoder::ReadAlpha() const {
  std::vector<uint8_t> alpha;
  if (!FImage || FAlphaComp < 0) {
    return alpha;
  }
  alpha.resize(static_cast<size_t>(FWidth) * FHeight * (FBits / 8));
  uint8_t* out = alpha.data();
  for (uint32_t y = 0; y < FHeight; ++y) {
    for (uint32_t x = 0; x < FWidth; ++x) {
      Put(out, Sample(FAlphaComp, x, y));
    }
  }
  return alpha;
}

}  // namespace vandrel::codecs
