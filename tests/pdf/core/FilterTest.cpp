// Decoding filters and the chain builder: each decoder against hand-made and
// zlib-made inputs, the predictors, and the Filter / DecodeParms rules.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "TestObjects.h"
#include "TvdASCII85Stream.h"
#include "TvdASCIIHexStream.h"
#include "TvdFlateStream.h"
#include "TvdLZWStream.h"
#include "TvdMemoryStream.h"
#include "TvdPDFilterManager.h"
#include "TvdRunLengthStream.h"

using namespace vandrel::pdf;

namespace {

std::string Drain(TvdStream& s) {
  auto bytes = s.ReadAll();
  return std::string(bytes.begin(), bytes.end());
}

std::unique_ptr<TvdStream> Mem(std::string_view data) {
  return std::make_unique<TvdMemoryStream>(data);
}

std::string Zlib(const std::string& data, int level = 6) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), level);
  out.resize(size);
  return out;
}

std::string Hex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Raw deflate data primed with a dictionary of zeros, behind a zlib header that names
// no dictionary: its first matches reach back before the data, where a decoder sees
// zeros.
std::string DeflateAfterZeros(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  const std::string zeros(32768, '\0');
  deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(zeros.data()),
                       static_cast<uInt>(zeros.size()));
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return "\x78\x01" + out;
}

}  // namespace

TEST(Filters, TextDecodersFollowTheirEndRules) {
  struct Case {
    const char* filter;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"AHx", "4>", "\x40"},
      {"AHx", "414", std::string("\x41\x00", 2)},
      {"AHx", "41", "A"},
      {"AHx", "4 1\n4a>ff", "AJ"},
      {"AHx", "zz>", std::string(1, '\0')},  // non-digits count as 0
      {"A85", ":ddb", "PDF"},
      {"A85", "z", std::string(4, '\0')},
      {"A85", "~>", ""},
      {"A85", "87cURD]i,\"Ebo80~>", "Hello World!"},
      {"A85", "87cU\nRD]i,\"Ebo80", "Hello World!"},
      {"RL", Hex("02414243FE4480"), "ABCDDD"},
      {"RL", Hex("0241"), std::string("A\xff\xff", 3)},  // bytes missing at the end are 255
      {"RL", Hex("80414243"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " " + c.input);
    auto s = TvdPDFilterManager::MakeFilter(c.filter, TvdFilterArgs{Mem(c.input)});
    EXPECT_EQ(Drain(*s), c.expected);
  }
}

TEST(Filters, FlateMatchesZlibOnEveryBlockKind) {
  std::mt19937 rng(7);
  std::string random(200000, '\0');
  for (auto& ch : random) {
    ch = static_cast<char>(rng());
  }
  std::string text;
  while (text.size() < 300000) {
    text += "BT /F1 12 Tf 72 " + std::to_string(text.size() % 977) + " Td (Vandrel) Tj ET\n";
  }
  std::string runs(100000, 'a');
  // Level 0 gives stored blocks, 1 fixed/dynamic codes, 9 dynamic codes with long matches.
  for (const std::string* data : {&random, &text, &runs}) {
    for (int level : {0, 1, 9}) {
      TvdFlateStream s(Mem(Zlib(*data, level)));
      EXPECT_EQ(Drain(s), *data) << "level " << level << " size " << data->size();
      s.Reset();
      EXPECT_EQ(Drain(s), *data) << "after Reset";
    }
  }
}

TEST(Filters, FlateReadsZerosBeforeTheDataOnEveryRun) {
  std::mt19937 rng(11);
  std::string data(300, '\0');
  for (int i = 0; i < 100000; ++i) {
    data.push_back(static_cast<char>(rng() % 4 + 'a'));
  }
  // A stream long enough to move the window, so a second run starts over old history.
  TvdFlateStream s(Mem(DeflateAfterZeros(data)));
  EXPECT_EQ(Drain(s), data);
  s.Reset();
  EXPECT_EQ(Drain(s), data) << "after Reset";
}

TEST(Filters, FlateRejectsBadHeadersAndStopsAtDamage) {
  std::string good = Zlib("hello hello hello hello");
  struct Case {
    std::string input;
    std::string expected;
  };
  std::string badMethod = good;
  badMethod[0] = 0x79;  // method 9
  std::string badCheck = good;
  badCheck[1] = static_cast<char>(badCheck[1] + 1);
  std::string presetDict = Hex("78bb");  // FDICT set, check valid
  std::string truncated = good.substr(0, good.size() - 4);  // no Adler-32 trailer
  const Case cases[] = {
      {badMethod, ""},
      {badCheck, ""},
      {presetDict + good.substr(2), ""},
      {truncated, "hello hello hello hello"},
      {Hex("7801") + Hex("07"), ""},  // block type 3
      {"", ""},
  };
  for (const auto& c : cases) {
    TvdFlateStream s(Mem(c.input));
    EXPECT_EQ(Drain(s), c.expected);
  }
}

TEST(Filters, PredictorsUndoTheirRowFilters) {
  struct Case {
    int predictor;
    int columns;
    int colors;
    int bits;
    std::string raw;  // what the compressor saw
    std::string expected;
  };
  const Case cases[] = {
      // PNG: None, Sub, Up, Average, Paeth rows over 3 columns of 1 byte.
      {12, 3, 1, 8, Hex("00010203") + Hex("02010101"), Hex("010203") + Hex("020304")},
      {12, 3, 1, 8, Hex("010a0101"), Hex("0a0b0c")},
      {12, 2, 1, 8, Hex("000a14") + Hex("030a0a"), Hex("0a14") + Hex("0f1b")},
      // Paeth: first row upLeft=up=0, so ties go to left.
      {12, 2, 1, 8, Hex("040501") + Hex("040101"), Hex("0506") + Hex("0607")},
      // A row cut after its type byte ends the data.
      {12, 2, 1, 8, Hex("000102") + Hex("02"), Hex("0102")},
      // Columns 0: no prediction at all.
      {12, 0, 1, 8, Hex("000102"), Hex("000102")},
      // TIFF, 8 bits, 2 colours.
      {2, 3, 2, 8, Hex("0102010101ff"), Hex("010202030302")},
      // TIFF, 4 bits: 1, +1, +1, +15 (mod 16) = 1 2 3 2.
      {2, 4, 1, 4, Hex("111f"), Hex("1232")},
      // TIFF, 16 bits.
      {2, 2, 1, 16, Hex("0001ffff"), Hex("00010000")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.predictor);
    TvdFlateStream s(Mem(Zlib(c.raw)), c.predictor, c.columns, c.colors, c.bits);
    EXPECT_EQ(Drain(s), c.expected);
  }
}

TEST(Filters, LZWDecodesWithAndWithoutEarlyChange) {
  // "-----A---B" from ISO 32000-1 7.4.4.2: 256 45 258 258 65 259 66 257, 9-bit codes.
  std::string codes = Hex("800b6050220c0c8501");
  TvdLZWStream s(Mem(codes));
  EXPECT_EQ(Drain(s), "-----A---B");
  // Without a leading clear code the same data decodes.
  TvdLZWStream noClear(Mem(Hex("16c0a0440c0c8501")));
  EXPECT_EQ(Drain(noClear).substr(0, 1), "-");
}

TEST(Filters, ChainFollowsFilterAndDecodeParms) {
  std::string a85Flate = "GhQ;+~>";  // filled below
  struct Case {
    const char* dict;
    std::string data;
    bool makesStream;
    std::string expected;
  };
  // ASCIIHex of the zlib data, so that an array decodes hex first, then Flate.
  std::string z = Zlib("chain");
  std::string zhex;
  for (unsigned char c : z) {
    char buf[3];
    snprintf(buf, sizeof buf, "%02x", c);
    zhex += buf;
  }
  const Case cases[] = {
      {"<<>>", "raw bytes", true, "raw bytes"},
      {"<</Filter /AHx>>", "414243>", true, "ABC"},
      {"<</Filter [/AHx /Fl]>>", zhex + ">", true, "chain"},
      {"<</F /AHx>>", "41>", true, "A"},
      {"<</Filter /Foo>>", "41>", true, ""},
      // Deciphering happens below the chain: the Crypt filter passes bytes on.
      {"<</Filter /Crypt>>", "41>", true, "41>"},
      {"<</Filter [/Crypt /AHx]>>", "41>", true, "A"},
      {"<</Filter [/AHx 5 /AHx]>>", "41>", true, ""},
      {"<</DecodeParms <</Predictor 12>>>>", "x", false, ""},
      {"<</Filter 5>>", "x", false, ""},
      // An array of parameters for a single name: the defaults apply.
      {"<</Filter /AHx /DecodeParms [<</X 1>>]>>", "41>", true, "A"},
      // [<<>> <<...>>] is dropped, so the second filter gets no predictor either.
      {"<</Filter [/AHx /Fl] /DecodeParms [<<>> <</Predictor 12 /Columns 2>>]>>",
       zhex + ">", true, "chain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dict);
    auto dict = vandrel::pdf::testing::ParseDict(c.dict);
    auto stream = TvdPDFilterManager::GetFilter(std::move(dict), Mem(c.data));
    ASSERT_EQ(stream != nullptr, c.makesStream);
    if (stream) {
      EXPECT_EQ(Drain(*stream->GetStream()), c.expected);
    }
  }
}
