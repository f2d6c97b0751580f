// The DCT decoding core against libjpeg: the corpus's JPEGs, variants made with cjpeg
// and libjpeg's encoder, the colour-transform rules, restart intervals, damaged and
// refused streams.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "Corpus.h"
#include "DCTDecoder.h"
#include "JpegOracle.h"

namespace vandrel::codecs {
namespace {

using testing::decodeWithLibjpeg;
using testing::JpegImage;
using testing::quoted;
using testing::readFile;
using testing::run;
using testing::ScratchDir;
using testing::writeFile;

// When HeaderOk is false the other fields keep their defaults. Rows counts what was really
// delivered and may be below Height, and Samples is trimmed to those rows.
struct Decoded {
  bool HeaderOk = false;
  bool Transformed = false;
  int Width = 0;
  int Height = 0;
  int Components = 0;
  int Rows = 0;
  std::vector<uint8_t> Samples;
};

Decoded decodeOurs(const std::vector<uint8_t>& bytes, DCTOptions options = {}) {
  MemoryByteSource source(bytes);
  DCTDecoder decoder(source, options);
  Decoded d;
  d.HeaderOk = decoder.ReadHeader();
  if (!d.HeaderOk) {
    std::vector<uint8_t> row(16);
    // After a refused header ReadRow must refuse too, even if a caller ignores the result of
    // ReadHeader.
    EXPECT_FALSE(decoder.ReadRow(row.data()));
    return d;
  }
  d.Width = decoder.Width();
  d.Height = decoder.Height();
  d.Components = decoder.Components();
  d.Transformed = decoder.ColorTransformed();
  const size_t stride = decoder.RowBytes();
  // The whole picture is allocated at once so that ReadRow can write each row straight to its
  // place, stride bytes after the one before.
  d.Samples.resize(stride * d.Height);
  while (d.Rows < d.Height && decoder.ReadRow(d.Samples.data() + stride * d.Rows)) {
    ++d.Rows;
  }
  std::vector<uint8_t> extra(stride);
  // Reading past the end must keep failing, both after a full picture and after damage has cut the
  // rows short. The spare buffer keeps this call away from the samples.
  EXPECT_FALSE(decoder.ReadRow(extra.data()));
  d.Samples.resize(stride * d.Rows);
  return d;
}

double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Buffers of different size score 0, so a wrong shape also fails the 45 dB limit.
  if (a.size() != b.size() || a.empty()) {
    return 0;
  }
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = double(a[i]) - double(b[i]);
    sum += d * d;
  }
  if (sum == 0) {
    // Identical data has no error and would divide by zero, so a value well above the limit is
    // returned.
    return 99;
  }
  // If each sample is off by one, the mean square error is 1 and the result about 48.1 dB, which
  // passes; off by two gives about 42.1 dB, which does not.
  return 10 * std::log10(255.0 * 255.0 / (sum / double(a.size())));
}

// Every row decoded, same shape as the reference and within 45 dB of it.
void expectMatches(const Decoded& ours, const JpegImage& ref) {
  // A failed assertion leaves only this function; the calling test carries on with its next case.
  ASSERT_TRUE(ref.Ok);
  ASSERT_TRUE(ours.HeaderOk);
  EXPECT_EQ(ours.Width, ref.Width);
  EXPECT_EQ(ours.Height, ref.Height);
  EXPECT_EQ(ours.Components, ref.Components);
  EXPECT_EQ(ours.Rows, ours.Height);
  EXPECT_GE(psnr(ours.Samples, ref.Samples), 45.0);
}

// Offset of the n-th (0-based) marker `code` (the byte after 0xFF), or npos.
size_t findMarker(const std::vector<uint8_t>& b, uint8_t code, int n = 0) {
  for (size_t i = 0; i + 1 < b.size(); ++i) {
    // The counter goes down only when both bytes match, because && stops early. Segment lengths
    // are not followed, so the same byte pair inside a segment's payload would count as well.
    if (b[i] == 0xFF && b[i + 1] == code && n-- == 0) {
      return i;
    }
  }
  return std::string::npos;
}

// Removes the segment of marker `code` (with its length field).
std::vector<uint8_t> dropSegment(std::vector<uint8_t> b, uint8_t code) {
  const size_t at = findMarker(b, code);
  if (at != std::string::npos) {
    // The length is big-endian and includes its own two bytes but not the marker's. A length of 16
    // therefore removes 18 bytes.
    const size_t len = (size_t(b[at + 2]) << 8) | b[at + 3];
    b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + 2 + len));
  }
  return b;
}

std::filesystem::path testImage() {
  return vandrel::testing::corpusFile("public/libjpeg-turbo/testorig.ppm");
}

TEST(DCTDecoderCorpus, EveryJpegMatchesLibjpegOrIsRefusedCleanly) {
  const std::vector<std::string> files = {
      "generated/images/photo-baseline-420.jpg",
      "generated/images/photo-baseline-444.jpg",
      "generated/images/photo-cmyk.jpg",
      "generated/images/photo-gray.jpg",
      "generated/images/photo-optimized-huffman.jpg",
      "generated/images/photo-progressive.jpg",
      "generated/images/photo-rgb-notransform.jpg",
      "ocr/synth/en-2col-p1.jpeg-q20.jpg",
      "ocr/synth/en-gpl-p1.jpeg-q20.jpg",
      "ocr/synth/en-man-p1.rot-0.7-noise.jpg",
      "ocr/synth/fr-man-p1.rot-0.7-noise.jpg",
      "ocr/synth/pl-man-p1.scanlike-rot3.jpg",
      "ocr/synth/tr-man-p2.scanlike-rot3.jpg",
      "public/libjpeg-turbo/testorig.jpg",
      "public/ocrmypdf/baiona_color.jpg",
      "public/serenity/jpg/buggie-cmyk.jpg",
      "public/serenity/jpg/gradient_empty_icc.jpg",
      "public/serenity/jpg/grayscale_app14.jpg",
      "public/serenity/jpg/grayscale_mcu.jpg",
      "public/serenity/jpg/non_ascii_app.jpg",
      "public/serenity/jpg/odd-restart.jpg",
      "public/serenity/jpg/oss-fuzz-testcase-59785.jpg",
      "public/serenity/jpg/oss-fuzz-testcase-62584.jpg",
      "public/serenity/jpg/oss-fuzz-testcase-63815.jpg",
      "public/serenity/jpg/random_bytes_between_segments.jpg",
      "public/serenity/jpg/rgb24.jpg",
      "public/serenity/jpg/several_scans.jpg",
      "public/serenity/jpg/several_scans_odd_number_mcu.jpg",
      "public/serenity/jpg/spectral_selection.jpg",
      "public/serenity/jpg/successive_approximation.jpg",
      "public/serenity/jpg/ycck-1111.jpg",
      "public/serenity/jpg/ycck-2111.jpg",
  };
  int compared = 0;
  for (const auto& name : files) {
    SCOPED_TRACE(name);
    const auto path = vandrel::testing::corpusFile(name);
    if (!std::filesystem::exists(path)) {
      continue;
    }
    const auto bytes = readFile(path);
    // Our decoder runs before the reference is judged, so damaged files are put through it as
    // well.
    const Decoded ours = decodeOurs(bytes);
    const JpegImage ref = decodeWithLibjpeg(bytes);
    if (!ref.Ok || ref.Warnings != 0) {
      continue;  // damaged: decoding it without a crash is all that is asked
    }
    expectMatches(ours, ref);
    ++compared;
  }
  // Files that libjpeg finds damaged do not count, so a skip means that no intact file was there
  // to compare.
  if (compared == 0) {
    GTEST_SKIP() << "corpus not available";
  }
}

TEST(DCTDecoderCorpus, ArithmeticAnd12BitAreRefused) {
  for (const char* name : {"public/libjpeg-turbo/testimgari.jpg", "public/libjpeg-turbo/monkey12.jpg"}) {
    SCOPED_TRACE(name);
    const auto path = vandrel::testing::corpusFile(name);
    VANDREL_REQUIRE_CORPUS_FILE(path);
    // The refusal has to come from ReadHeader; decodeOurs then also checks that no row follows.
    EXPECT_FALSE(decodeOurs(readFile(path)).HeaderOk);
  }
}

// Variants of one picture made by cjpeg, covering the coding processes and layouts.
TEST(DCTDecoderGenerated, CjpegVariantsMatchLibjpeg) {
  VANDREL_REQUIRE_CORPUS_FILE(testImage());
  ScratchDir dir;
  // This scan script puts components 0, 1 and 2 into a scan each, so the decoder has to gather the
  // whole picture before it can give a complete row.
  writeFile(dir / "separate.scans", {'0', ';', '1', ';', '2', ';', '\n'});
  const std::vector<std::pair<std::string, std::string>> variants = {
      {"baseline 4:2:0", ""},
      {"4:2:2", "-sample 2x1"},
      {"4:4:0", "-sample 1x2"},
      {"4:4:4", "-sample 1x1"},
      {"4:1:1", "-sample 4x1"},
      {"3x2 luma", "-sample 3x2"},
      {"grey", "-grayscale"},
      {"optimised tables", "-optimize"},
      {"quality 100", "-quality 100 -sample 1x1"},
      {"progressive 4:2:0", "-progressive"},
      {"progressive grey", "-progressive -grayscale"},
      {"progressive 4:4:4", "-progressive -sample 1x1"},
      {"restart every MCU", "-restart 1B"},
      {"restart every 3 MCUs 4:4:4", "-restart 3B -sample 1x1"},
      {"restart every MCU row", "-restart 1"},
      {"progressive with restarts", "-progressive -restart 2B"},
      {"RGB without transform", "-rgb"},
      {"one scan per component", "-scans " + quoted(dir / "separate.scans")},
  };
  for (const auto& [label, args] : variants) {
    SCOPED_TRACE(label);
    const auto out = dir / "v.jpg";
    // The same output file is overwritten for each variant, so its bytes are read back before the
    // next round.
    ASSERT_TRUE(run("cjpeg " + args + " -outfile " + quoted(out) + " " + quoted(testImage())));
    const auto bytes = readFile(out);
    expectMatches(decodeOurs(bytes), decodeWithLibjpeg(bytes));
  }
}

// Four-component images written with libjpeg's encoder, with and without the Adobe
// YCCK transform (flag 2 and 0).
std::vector<uint8_t> encodeCmyk(const JpegImage& rgb, bool ycck) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // With a null pointer libjpeg allocates the buffer itself and leaves it to the caller, hence the
  // free at the end.
  jpeg_mem_dest(&cinfo, &mem, &size);
  cinfo.image_width = static_cast<JDIMENSION>(rgb.Width);
  cinfo.image_height = static_cast<JDIMENSION>(rgb.Height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  // jpeg_set_defaults picks a colour space from in_color_space, so that field is set before it and
  // the final choice is made after it.
  jpeg_set_colorspace(&cinfo, ycck ? JCS_YCCK : JCS_CMYK);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> line(static_cast<size_t>(rgb.Width) * 4);
  while (cinfo.next_scanline < cinfo.image_height) {
    // The source must have three components a pixel, since the row offset and the reads below step
    // by 3.
    const uint8_t* src = rgb.Samples.data() + size_t(cinfo.next_scanline) * rgb.Width * 3;
    for (int x = 0; x < rgb.Width; ++x) {
      line[x * 4 + 0] = src[x * 3 + 0];
      line[x * 4 + 1] = src[x * 3 + 1];
      line[x * 4 + 2] = src[x * 3 + 2];
      // The three colours are taken over unchanged as the first three inks, and the fourth is the
      // mean of the first and third: 100 and 201 give 150. All four planes thus vary with the
      // picture.
      line[x * 4 + 3] = static_cast<uint8_t>((src[x * 3] + src[x * 3 + 2]) / 2);
    }
    JSAMPROW row = line.data();
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The pointer and size are final only after jpeg_finish_compress, and the copy is taken before
  // the buffer is freed.
  std::vector<uint8_t> bytes(mem, mem + size);
  jpeg_destroy_compress(&cinfo);
  free(mem);
  return bytes;
}

TEST(DCTDecoderGenerated, CmykWithAndWithoutAdobeTransform) {
  const auto path = vandrel::testing::corpusFile("public/libjpeg-turbo/testorig.jpg");
  VANDREL_REQUIRE_CORPUS_FILE(path);
  const JpegImage rgb = decodeWithLibjpeg(readFile(path));
  for (bool ycck : {true, false}) {
    SCOPED_TRACE(ycck ? "YCCK" : "CMYK");
    const auto bytes = encodeCmyk(rgb, ycck);
    const Decoded ours = decodeOurs(bytes);
    // Matching samples alone would not show which path was taken, so the decoder's own report of
    // the transform is checked too.
    EXPECT_EQ(ours.Transformed, ycck);
    expectMatches(ours, decodeWithLibjpeg(bytes));
  }
}

// The rules that decide the colour transform, each checked against libjpeg decoding
// the same stream into the colour space the rule implies.
TEST(DCTDecoderColour, TransformRules) {
  VANDREL_REQUIRE_CORPUS_FILE(testImage());
  ScratchDir dir;
  ASSERT_TRUE(run("cjpeg -sample 1x1 -outfile " + quoted(dir / "ycc.jpg") + " " + quoted(testImage())));
  ASSERT_TRUE(run("cjpeg -rgb -outfile " + quoted(dir / "rgb.jpg") + " " + quoted(testImage())));
  const auto ycc = readFile(dir / "ycc.jpg");
  // The JFIF segment by itself settles the question in favour of YCbCr, so it is removed to let
  // the component ids decide.
  const auto noJfif = dropSegment(ycc, 0xE0);
  auto rgbIds = noJfif;
  const size_t sof = findMarker(rgbIds, 0xC0);
  ASSERT_NE(sof, std::string::npos);
  // Marker, length, precision, height, width and count take 10 bytes, so the first id is at offset
  // 10. Each component entry has 3 bytes, which puts the others at 13 and 16.
  rgbIds[sof + 10] = 'R';
  rgbIds[sof + 13] = 'G';
  rgbIds[sof + 16] = 'B';
  const size_t sos = findMarker(rgbIds, 0xDA);
  ASSERT_NE(sos, std::string::npos);
  // The scan header names the same ids, after marker, length and count in 5 bytes and then in
  // steps of 2. Both headers must agree, or the scan would refer to components that the frame does
  // not have.
  rgbIds[sos + 5] = 'R';
  rgbIds[sos + 7] = 'G';
  rgbIds[sos + 9] = 'B';
  const auto adobeNoTransform = readFile(dir / "rgb.jpg");

  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
    int colorTransform;
    bool expectTransform;
    J_COLOR_SPACE refOut;
  };
  // Only the ids are changed in rgbIds, while its samples stay YCbCr. Where no transform is
  // expected, the reference output space is chosen so that libjpeg hands over the stored values
  // unconverted too.
  const std::vector<Case> cases = {
      {"JFIF, undecided", ycc, -1, true, JCS_RGB},
      {"ids 1 2 3 without JFIF", noJfif, -1, true, JCS_RGB},
      {"ids R G B without JFIF", rgbIds, -1, false, JCS_UNKNOWN},
      {"ColorTransform 0 on JFIF", ycc, 0, false, JCS_YCbCr},
      {"Adobe flag 0 beats ColorTransform 1", adobeNoTransform, 1, false, JCS_RGB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Decoded ours = decodeOurs(c.bytes, DCTOptions{c.colorTransform});
    EXPECT_EQ(ours.Transformed, c.expectTransform);
    expectMatches(ours, decodeWithLibjpeg(c.bytes, c.refOut));
  }
}

TEST(DCTDecoderEdges, SingleComponentSamplingIsIgnored) {
  VANDREL_REQUIRE_CORPUS_FILE(testImage());
  ScratchDir dir;
  ASSERT_TRUE(run("cjpeg -grayscale -outfile " + quoted(dir / "g.jpg") + " " + quoted(testImage())));
  const auto bytes = readFile(dir / "g.jpg");
  auto patched = bytes;
  const size_t sof = findMarker(patched, 0xC0);
  ASSERT_NE(sof, std::string::npos);
  // Offset 11 is the sampling byte after the first id, and 0x22 declares 2 by 2. A scan with a
  // single component is coded block by block whatever the factors say, so the output must be
  // identical to the last bit.
  patched[sof + 11] = 0x22;
  const Decoded plain = decodeOurs(bytes);
  const Decoded declared2x2 = decodeOurs(patched);
  EXPECT_EQ(declared2x2.Rows, plain.Height);
  EXPECT_EQ(declared2x2.Samples, plain.Samples);
}

// Damage ends the rows after those already delivered, and those rows are exact.
TEST(DCTDecoderEdges, DamageEndsTheRows) {
  VANDREL_REQUIRE_CORPUS_FILE(testImage());
  ScratchDir dir;
  ASSERT_TRUE(run("cjpeg -restart 1B -outfile " + quoted(dir / "r.jpg") + " " + quoted(testImage())));
  ASSERT_TRUE(run("cjpeg -outfile " + quoted(dir / "b.jpg") + " " + quoted(testImage())));
  ASSERT_TRUE(run("cjpeg -progressive -outfile " + quoted(dir / "p.jpg") + " " + quoted(testImage())));
  const auto restart = readFile(dir / "r.jpg");
  const auto baseline = readFile(dir / "b.jpg");
  const auto progressive = readFile(dir / "p.jpg");

  // 227 pixels of 4:2:0 are 15 MCUs a row; the 21st restart marker sits in MCU row 2.
  auto wrongRestart = restart;
  // Restart markers cycle through eight codes. Index 20 has code 20 % 8 = 4, and two markers with
  // that code come before it, so the third 0xD4 is looked up and turned into 0xD5.
  const size_t rst = findMarker(wrongRestart, 0xD0 + 20 % 8, 20 / 8);
  ASSERT_NE(rst, std::string::npos);
  wrongRestart[rst + 1] = 0xD0 + 21 % 8;
  auto truncated = baseline;
  truncated.resize(baseline.size() / 2);
  auto sosOnly = baseline;
  // Only the two marker bytes of the scan header are kept, so its length field is already missing.
  sosOnly.resize(findMarker(baseline, 0xDA) + 2);

  struct Case {
    const char* label;
    // The streams are held by reference, so the local vectors above must live as long as the
    // table.
    const std::vector<uint8_t>& damaged;
    const std::vector<uint8_t>& intact;
    int minRows;
    int maxRows;
  };
  // The first row of MCUs is complete before the wrong marker and is 16 pixels high, hence exactly
  // 16 rows. For the halved file only a range is given, as the cut falls at no particular row.
  const std::vector<Case> cases = {
      {"wrong restart marker", wrongRestart, restart, 16, 16},
      {"truncated sequential", truncated, baseline, 16, 140},
      {"truncated progressive keeps every row", progressive, progressive, 149, 149},
      {"scan header cut off", sosOnly, baseline, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Decoded full = decodeOurs(c.intact);
    const Decoded cut = decodeOurs(c.damaged);
    EXPECT_GE(cut.Rows, c.minRows);
    EXPECT_LE(cut.Rows, c.maxRows);
    if (cut.Rows > 0 && c.minRows != 149) {
      // Samples holds only delivered rows, so this compares the start of the intact picture with
      // them. Equality can be exact because both sides come from our own decoder.
      EXPECT_TRUE(std::equal(cut.Samples.begin(), cut.Samples.end(), full.Samples.begin()));
    }
  }
  auto progressiveCut = progressive;
  // Progressive scans refine the whole picture in turn, so losing the last third of the data costs
  // detail and not height; all 149 rows are still due.
  progressiveCut.resize(progressive.size() * 2 / 3);
  const Decoded partial = decodeOurs(progressiveCut);
  EXPECT_EQ(partial.Rows, 149);
}

TEST(DCTDecoderEdges, UnsupportedProcessesGiveNoRows) {
  VANDREL_REQUIRE_CORPUS_FILE(testImage());
  ScratchDir dir;
  ASSERT_TRUE(run("cjpeg -arithmetic -outfile " + quoted(dir / "a.jpg") + " " + quoted(testImage())));
  ASSERT_TRUE(run("cjpeg -outfile " + quoted(dir / "b.jpg") + " " + quoted(testImage())));
  auto lossless = readFile(dir / "b.jpg");
  // The byte after 0xFF names the coding process; 0xC3 declares a lossless frame in place of
  // baseline.
  lossless[findMarker(lossless, 0xC0) + 1] = 0xC3;
  auto twelveBit = readFile(dir / "b.jpg");
  // The sample precision follows the marker and length, at offset 4. The coded data stays as it
  // was, so the header alone must lead to the refusal.
  twelveBit[findMarker(twelveBit, 0xC0) + 4] = 12;
  // The empty vector stands for a source with no data, which must fail in the header as the
  // unsupported processes do.
  for (const auto& bytes : {readFile(dir / "a.jpg"), lossless, twelveBit, std::vector<uint8_t>{}}) {
    EXPECT_FALSE(decodeOurs(bytes).HeaderOk);
  }
}

}  // namespace
}  // namespace vandrel::codecs
