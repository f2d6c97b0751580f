// The DCTDecode and CCITTFaxDecode filters as the chain builder makes them from a
// stream dictionary: decode parameters reach the cores, output equals the cores'
// rows, and the pull interface (look-ahead, reset) behaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CCITTFaxDecoder.h"
#include "CodecTestSupport.h"
#include "Corpus.h"
#include "DCTDecoder.h"
#include "TvdMemoryStream.h"
#include "TvdPDFilterManager.h"
#include "TvdPDParser.h"

namespace vandrel::pdf {
namespace {

// The parsed object is released into a shared dictionary, so ownership passes to the filter chain.
// The memory stream is built over a span of `data`, so callers keep that vector alive while they
// read.
std::unique_ptr<TvdPDStream> chain(const std::string& dictText, const std::vector<uint8_t>& data) {
  auto obj = TvdPDParser::ParseText(dictText);
  EXPECT_TRUE(obj && obj->IsDict());
  std::shared_ptr<TvdPDDictionary> dict(static_cast<TvdPDDictionary*>(obj.release()));
  return TvdPDFilterManager::GetFilter(dict, std::make_unique<TvdMemoryStream>(std::span<const uint8_t>(data)));
}

// Reference path for the DCT test: it runs the core decoder directly, without dictionary or
// filter, and joins its rows. A refused header gives an empty vector.
std::vector<uint8_t> coreDCT(const std::vector<uint8_t>& data, int colorTransform) {
  codecs::MemoryByteSource source(data);
  codecs::DCTDecoder decoder(source, codecs::DCTOptions{colorTransform});
  std::vector<uint8_t> out;
  if (!decoder.ReadHeader()) {
    return out;
  }
  // The row buffer is sized only after ReadHeader has succeeded, and ReadRow overwrites it on each
  // pass.
  std::vector<uint8_t> row(decoder.RowBytes());
  while (decoder.ReadRow(row.data())) {
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

TEST(FilterAdapters, DCTDecodeDeliversTheCoreSamples) {
  const auto path = vandrel::testing::corpusFile("public/libjpeg-turbo/testorig.jpg");
  VANDREL_REQUIRE_CORPUS_FILE(path);
  const auto jpeg = codecs::testing::readFile(path);
  struct Case {
    const char* dict;
    int colorTransform;
  };
  // The cases vary the filter name, the array form and the parameters. Without DecodeParms the
  // filter must match the core run with -1.
  for (const Case& c : {Case{"<< /Filter /DCTDecode >>", -1},
                        Case{"<< /Filter /DCT /DecodeParms << /ColorTransform 0 >> >>", 0},
                        Case{"<< /Filter [/DCTDecode] /DecodeParms [<< /ColorTransform 1 >>] >>", 1}}) {
    SCOPED_TRACE(c.dict);
    auto stream = chain(c.dict, jpeg);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetStream()->GetType(), TvdStreamType::stDCT);
    const auto expected = coreDCT(jpeg, c.colorTransform);
    // 227 x 149 pixels of 3 bytes make 101469. Without this check, two empty outputs would compare
    // equal.
    EXPECT_EQ(expected.size(), 227u * 149u * 3u);
    EXPECT_EQ(stream->GetDecodedData(), expected);
    EXPECT_EQ(stream->GetDecodedData(), expected);  // a second Reset starts again
  }
  // Damaged data gives what was decoded before the damage, never an exception.
  auto cut = jpeg;
  cut.resize(jpeg.size() / 2);
  auto stream = chain("<< /Filter /DCTDecode >>", cut);
  const auto partial = stream->GetDecodedData();
  EXPECT_LT(partial.size(), 227u * 149u * 3u);
  // Output stops on a row boundary: the size is a multiple of 681 bytes, and zero rows would also
  // pass.
  EXPECT_EQ(partial.size() % (227u * 3u), 0u);
  // Only the start and end markers, with no frame between them. The temporary vector lives until
  // the whole expression ends, so it outlasts the read.
  EXPECT_TRUE(chain("<< /Filter /DCTDecode >>", {0xFF, 0xD8, 0xFF, 0xD9})->GetDecodedData().empty());
}

TEST(FilterAdapters, CCITTFaxDecodeReadsItsParameters) {
  struct Case {
    const char* dict;
    std::vector<uint8_t> data;  // T.6 codes: each 1 bit is a vertical-0 code, one white row
    std::vector<uint8_t> expected;
  };
  // With 10 columns a row takes two bytes: eight white 1 bits, then two more and six zero padding
  // bits, giving 0xFF 0xC0. In the /Rows 2 case, 0xFF holds eight codes but only two rows may come
  // out.
  const std::vector<Case> cases = {
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 8 >> >>", {0x80}, {0xFF}},
      {"<< /Filter /CCF /DecodeParms << /K -1 /Columns 8 /BlackIs1 true >> >>", {0x80}, {0x00}},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 10 >> >>", {0x80}, {0xFF, 0xC0}},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 8 /Rows 2 /EndOfBlock false >> >>",
       {0xFF}, {0xFF, 0xFF}},
      // K of the wrong type falls back to 0: one-dimensional white 8 ("10011").
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /K /Wrong /Columns 8 >> >>", {0x98}, {0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dict);
    auto stream = chain(c.dict, c.data);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetStream()->GetType(), TvdStreamType::stCCITTFax);
    EXPECT_EQ(stream->GetDecodedData(), c.expected);
  }
}

// Sixteen white columns give exactly two 0xFF bytes. As they are equal, the final -1 is what
// proves the count: a LookChar that consumed a byte would bring the end earlier.
TEST(FilterAdapters, LookCharTwiceThenGetCharGiveOneByte) {
  auto white = chain("<< /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 16 >> >>", {0x80});
  white->Reset();
  EXPECT_EQ(white->LookChar(), 0xFF);
  EXPECT_EQ(white->LookChar(), 0xFF);
  EXPECT_EQ(white->GetChar(), 0xFF);
  EXPECT_EQ(white->GetChar(), 0xFF);
  EXPECT_EQ(white->LookChar(), -1);
  EXPECT_EQ(white->GetChar(), -1);
}

}  // namespace
}  // namespace vandrel::pdf
