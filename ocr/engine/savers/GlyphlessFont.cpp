/*
 * Assembles a small TrueType font in memory and returns its bytes. program() fills one big-endian
 * buffer per table and lists the tables already sorted by tag, the order a font directory needs.
 * It then writes the directory with checksums and offsets and appends the tables, each padded to
 * four bytes. The whole-font checksum is patched into head last, because it depends on all the
 * other bytes.
 */
#include "GlyphlessFont.h"

#include <string>
#include <utility>

namespace zidir {
namespace {

class Bytes {
 public:
  // Keeps the low eight bits, so u16 and u32 can pass wider values unmasked: the descent -200,
  // cast to 0xFF38, goes out as FF 38.
  void u8(unsigned v) { data.push_back(static_cast<uint8_t>(v)); }
  void u16(unsigned v) { u8(v >> 8); u8(v); }
  void u32(uint32_t v) { u16(v >> 16); u16(v & 0xFFFF); }
  void tag(const char* t) { for (int i = 0; i < 4; ++i) u8(static_cast<unsigned char>(t[i])); }
  std::vector<uint8_t> data;
};

// Adds the table up as big-endian 32-bit words, wrapping on overflow. Bytes past the end count as
// zero, so the 54-byte head sums the same as its padded 56 bytes.
uint32_t checksum(const std::vector<uint8_t>& table) {
  uint32_t sum = 0;
  for (size_t i = 0; i < table.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) {
      word = word << 8 | (i + k < table.size() ? table[i + k] : 0);
    }
    sum += word;
  }
  return sum;
}

}  // namespace

// Tables after the TrueType reference (Apple TrueType Reference Manual / OpenType
// 1.9): head, hhea, maxp, hmtx, loca, glyf, cmap, name, post, in tag order.
std::vector<uint8_t> GlyphlessFont::program() {
  const unsigned kGlyphs = 2;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> tables;

  Bytes cmap;  // format 4 with only the final segment: no character is mapped
  cmap.u16(0); cmap.u16(1);
  // The subtable starts at byte 12, after the 4-byte header and one 8-byte record.
  cmap.u16(3); cmap.u16(1); cmap.u32(12);
  cmap.u16(4); cmap.u16(24); cmap.u16(0);
  cmap.u16(2); cmap.u16(2); cmap.u16(0); cmap.u16(0);
  cmap.u16(0xFFFF); cmap.u16(0); cmap.u16(0xFFFF); cmap.u16(1); cmap.u16(0);
  tables.emplace_back("cmap", cmap.data);

  tables.emplace_back("glyf", std::vector<uint8_t>{});  // both glyphs have no outline

  Bytes head;
  head.u32(0x00010000); head.u32(0x00010000);
  head.u32(0);  // checkSumAdjustment, filled in below
  head.u32(0x5F0F3CF5); head.u16(0x000B); head.u16(kUnitsPerEm);
  for (int i = 0; i < 4; ++i) head.u32(0);  // created, modified
  head.u16(0); head.u16(static_cast<uint16_t>(kDescent)); head.u16(kAdvance); head.u16(kAscent);
  head.u16(0); head.u16(8); head.u16(2); head.u16(0); head.u16(0);  // short loca
  tables.emplace_back("head", head.data);

  Bytes hhea;
  hhea.u32(0x00010000); hhea.u16(kAscent); hhea.u16(static_cast<uint16_t>(kDescent)); hhea.u16(0);
  hhea.u16(kAdvance); hhea.u16(0); hhea.u16(0); hhea.u16(kAdvance);
  hhea.u16(1); hhea.u16(0); hhea.u16(0);
  for (int i = 0; i < 4; ++i) hhea.u16(0);
  hhea.u16(0); hhea.u16(kGlyphs);
  tables.emplace_back("hhea", hhea.data);

  Bytes hmtx;
  for (unsigned i = 0; i < kGlyphs; ++i) { hmtx.u16(kAdvance); hmtx.u16(0); }
  tables.emplace_back("hmtx", hmtx.data);

  Bytes loca;
  // One offset more than there are glyphs; equal neighbours mean an outline of length zero.
  for (unsigned i = 0; i <= kGlyphs; ++i) loca.u16(0);
  tables.emplace_back("loca", loca.data);

  Bytes maxp;
  maxp.u32(0x00010000); maxp.u16(kGlyphs);
  for (int i = 0; i < 13; ++i) maxp.u16(i == 5 || i == 6 ? 1 : 0);  // zones, twilight
  tables.emplace_back("maxp", maxp.data);

  Bytes name;  // one family name record, Windows Unicode BMP, English
  const std::string family = "VandrelGlyphless";
  name.u16(0); name.u16(1); name.u16(18);
  name.u16(3); name.u16(1); name.u16(0x409); name.u16(1);
  name.u16(static_cast<unsigned>(family.size() * 2)); name.u16(0);
  for (const char c : family) name.u16(static_cast<unsigned char>(c));
  tables.emplace_back("name", name.data);

  Bytes post;
  post.u32(0x00030000);
  for (int i = 0; i < 7; ++i) post.u32(0);
  tables.emplace_back("post", post.data);

  Bytes font;
  const unsigned count = static_cast<unsigned>(tables.size());
  unsigned power = 1;
  unsigned log2 = 0;
  // Largest power of two within the table count: nine tables give 8 and 3, so the search fields
  // become 128, 3 and 16.
  while (power * 2 <= count) { power *= 2; ++log2; }
  font.u32(0x00010000); font.u16(count); font.u16(power * 16); font.u16(log2);
  font.u16(count * 16 - power * 16);
  uint32_t offset = 12 + 16 * count;
  size_t headOffset = 0;
  for (const auto& [tag, table] : tables) {
    font.tag(tag.c_str()); font.u32(checksum(table)); font.u32(offset);
    font.u32(static_cast<uint32_t>(table.size()));
    if (tag == "head") headOffset = offset;
    // The directory records the true length, but the offset advances by the padded one and must
    // match the padding done below.
    offset += static_cast<uint32_t>((table.size() + 3) & ~size_t{3});
  }
  for (const auto& entry : tables) {
    font.data.insert(font.data.end(), entry.second.begin(), entry.second.end());
    font.data.resize((font.data.size() + 3) & ~size_t{3}, 0);
  }
  // Summed while the field in head is still zero; with the difference written there, the whole
  // font sums to the constant modulo 2^32.
  const uint32_t adjustment = 0xB1B0AFBA - checksum(font.data);
  for (int i = 0; i < 4; ++i) {
    font.data[headOffset + 8 + static_cast<size_t>(i)] = static_cast<uint8_t>(adjustment >> (24 - 8 * i));
  }
  return font.data;
}

}  // namespace zidir
