/*
 * Writes a complete PDF in memory: each page shows its picture with the recognised words laid over
 * it as invisible, searchable text. Object numbers are reserved first, so objects can refer to
 * each other before they are written, and the object writer notes each byte offset for the
 * cross-reference table. For every page the page object, its compressed content and its image are
 * written; the shared font objects follow once. The archive form adds XMP metadata and an sRGB
 * output intent. The catalog comes last, followed by the table and trailer.
 */
#include "PdfWriter.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>

#include "GlyphlessFont.h"
#include "PicturePlacement.h"
#include "SrgbProfile.h"
#include "Utf16.h"

namespace zidir {
namespace {

// Collects numbered indirect objects and writes them with a cross-reference
// table (ISO 32000-1 7.5.4) and trailer.
class ObjectWriter {
 public:
  // The comment line with four bytes above 127 tells transfer programs that the file is binary.
  explicit ObjectWriter(const std::string& version) {
    out_ = "%PDF-" + version + "\n%\xE2\xE3\xCF\xD3\n";
  }
  // Numbers start at 1, as object 0 heads the free list. Each reserved number must be written
  // before finish(), or its table entry would point to offset 0.
  int reserve() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size());
  }
  void object(int number, const std::string& body) {
    offsets_[static_cast<size_t>(number - 1)] = out_.size();
    out_ += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  // A stream; dictionary holds the entries besides /Length.
  void stream(int number, const std::string& dictionary, const std::string& data) {
    // The offset must be taken before anything of the object is appended, since readers jump
    // straight to it. The data must already be encoded as the dictionary's filter says; /Length
    // leaves out the line break before endstream.
    offsets_[static_cast<size_t>(number - 1)] = out_.size();
    out_ += std::to_string(number) + " 0 obj\n<< " + dictionary + " /Length " +
            std::to_string(data.size()) + " >>\nstream\n";
    out_ += data;
    out_ += "\nendstream\nendobj\n";
  }
  // Call once, at the end: the buffer is moved out to the caller.
  std::string finish(const std::string& trailerEntries) {
    const size_t xref = out_.size();
    out_ += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    char line[24];
    for (const size_t offset : offsets_) {
      // A table entry must be exactly 20 bytes, hence the space before the line break; readers
      // find an entry by multiplying.
      std::snprintf(line, sizeof(line), "%010zu 00000 n \n", offset);
      out_ += line;
    }
    out_ += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " " + trailerEntries +
            " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return std::move(out_);
  }

 private:
  std::string out_;
  std::vector<size_t> offsets_;
};

std::string ref(int number) {
  return std::to_string(number) + " 0 R";
}

// Compresses at the highest level. Failure is thrown, not returned, so callers can use the result
// directly inside an expression.
std::string deflated(const std::string& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                9) != Z_OK) {
    throw std::bad_alloc();
  }
  out.resize(size);
  return out;
}

// A decimal with at most two places (a hundredth of a point is far below a pixel
// at any scanning resolution), without trailing zeros.
std::string number(double value) {
  // Stripping stops at the decimal point, so 12.50 becomes 12.5 and 100.00 becomes 100, not 1. A
  // tiny negative value prints as -0.00 and ends up as 0.
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f", value);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" || s.empty() ? "0" : s;
}

std::string hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof(text), "%04X", value & 0xFFFF);
  return text;
}

// Every code is the UTF-16 code unit of its character, so one range maps all of
// them to themselves. The text layer never uses the surrogates (characters beyond
// the BMP are shown as U+FFFD).
std::string toUnicodeCMap() {
  return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
         "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
         "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
         "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
         "1 beginbfrange\n<0000> <FFFF> <0000>\nendbfrange\n"
         "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// Hex string of a word's UTF-16 code units; returns the number of glyphs.
size_t wordCodes(const std::string& text, std::string& hex) {
  // Appends four hex digits per glyph to hex without clearing it, so the caller passes an empty
  // string: "Ab" adds 00410062 and returns 2. The count must match the codes written, because the
  // caller computes the word's natural width from it.
  const std::u16string units = utf8ToUtf16(text);
  size_t glyphs = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    char16_t unit = units[i];
    if (unit >= 0xD800 && unit < 0xE000) {
      if (unit < 0xDC00 && i + 1 < units.size()) {
        ++i;  // the pair stands for one character
      }
      unit = 0xFFFD;
    }
    // Control characters are dropped; a word made only of them returns 0 and is skipped by the
    // caller.
    if (unit < 0x20) {
      continue;
    }
    hex += hex4(unit);
    ++glyphs;
  }
  return glyphs;
}

// Pixel boxes count down from the top of the page, PDF coordinates up from the bottom, so heightPt
// is needed to turn them over.
std::string pageContent(const SavedPage& page, double heightPt) {
  std::string out = "q";
  for (const double value : pictureMatrix(page)) {
    out += " " + number(value);
  }
  out += " cm /Im0 Do Q\n";
  // Points per pixel, separately for each axis because the two resolutions may differ: 300 dpi
  // gives 0.24.
  const double sx = 72.0 / page.dpiX;
  const double sy = 72.0 / page.dpiY;
  std::string text;
  for (const auto& block : page.result.blocks) {
    for (const auto& paragraph : block.paragraphs) {
      for (const auto& line : paragraph.lines) {
        // At least one pixel high, so the font size, a divisor below, cannot be zero. A line from
        // 950 to 1000 at 300 dpi is 12 pt high; on a 792 pt page its bottom lies at 552 and the
        // baseline at 554.4, since the descent is a fifth of an em.
        const double lineHeight = std::max(1, line.box.bottom - line.box.top) * sy;
        const double fontSize = lineHeight;
        // The font's ascent and descent span one em, so a glyph's box covers the
        // line's box from its bottom.
        const double baseline = heightPt - line.box.bottom * sy -
                                fontSize * GlyphlessFont::kDescent / GlyphlessFont::kUnitsPerEm;
        text += "/F1 " + number(fontSize) + " Tf\n";
        // The first word is placed with Tm; the others move by Td from the start
        // of the word before, which is shorter.
        bool first = true;
        double previousLeft = 0.0;
        // Empty at the start of each line, so the first word shown sets its own scale.
        std::string previousScale;
        for (const auto& word : line.words) {
          std::string hex;
          const size_t glyphs = wordCodes(word.text, hex);
          // Skipped before any position is updated, so the next word still moves from the last one
          // shown; it also keeps natural above zero.
          if (glyphs == 0) {
            continue;
          }
          const double wordWidth = std::max(1, word.box.right - word.box.left) * sx;
          // Width the glyphs would take unscaled, each being half an em: five glyphs at 12 pt take
          // 30 pt. If the word's box is 36 pt wide, the scale becomes 120 percent and the
          // selectable text covers the printed word.
          const double natural = static_cast<double>(glyphs) * fontSize *
                                 GlyphlessFont::kAdvance / GlyphlessFont::kUnitsPerEm;
          const std::string scale = number(std::round(1000.0 * wordWidth / natural) / 10.0);
          // Tz stays in force until changed, so equal neighbours need no second one.
          if (scale != previousScale) {
            text += scale + " Tz ";
            previousScale = scale;
          }
          // Rounded to hundredths before the differences are taken, so each written step is exact
          // and errors do not add up along the line.
          const double left = std::round(word.box.left * sx * 100.0) / 100.0;
          if (first) {
            text += "1 0 0 1 " + number(left) + " " + number(baseline) + " Tm";
          } else {
            // Td counts from the start of the previous word, not from where its text ended, and is
            // not stretched by Tz.
            text += number(left - previousLeft) + " 0 Td";
          }
          text += " <" + hex + "> Tj\n";
          first = false;
          previousLeft = left;
        }
      }
    }
  }
  // Rendering mode 3 neither fills nor strokes, so the text can be searched and selected but not
  // seen. A page without lines gets no text object.
  if (!text.empty()) {
    out += "BT 3 Tr\n" + text + "ET\n";
  }
  return out;
}

// The colour space is stored without its slash and gets one here, whereas the filter brings its
// own because it may be an array. Optional entries are left out when empty.
std::string imageDictionary(const EncodedImage& image) {
  std::string d = "/Type /XObject /Subtype /Image /Width " + std::to_string(image.width) +
                  " /Height " + std::to_string(image.height) + " /ColorSpace /" +
                  image.colourSpace + " /BitsPerComponent " +
                  std::to_string(image.bitsPerComponent) + " /Filter " + image.filter;
  if (!image.decodeParms.empty()) {
    d += " /DecodeParms " + image.decodeParms;
  }
  if (!image.decode.empty()) {
    d += " /Decode " + image.decode;
  }
  return d;
}

// One moment in both notations. The document information and the XMP packet are filled from the
// same value, because PDF/A expects them to agree.
struct Timestamps {
  std::string pdf;  // D:YYYYMMDDHHmmSS+00'00'
  std::string xmp;  // YYYY-MM-DDTHH:mm:SS+00:00
};

Timestamps now() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  // Broken down as UTC, which makes the fixed +00 offset in both formats true.
  std::tm utc{};
  gmtime_r(&t, &utc);
  char pdf[32];
  char xmp[32];
  std::strftime(pdf, sizeof(pdf), "D:%Y%m%d%H%M%S+00'00'", &utc);
  std::strftime(xmp, sizeof(xmp), "%Y-%m-%dT%H:%M:%S+00:00", &utc);
  return {pdf, xmp};
}

// Sixteen random bytes as 32 hex digits, ready to stand between angle brackets in the trailer.
std::string fileIdentifier() {
  std::random_device random;
  std::string hex;
  char digits[4];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(digits, sizeof(digits), "%02X", random() & 0xFF);
    hex += digits;
  }
  return hex;
}

// Inserted unescaped into both XML and PDF literal strings, so it must contain no markup
// characters, parentheses or backslashes.
constexpr const char* kProducer = "Vandrel";

// Declares PDF/A-2 level B, so it belongs only in files that also carry the output intent; write()
// adds the two together.
std::string xmpPacket(const Timestamps& time) {
  return std::string(
             "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
             "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
             "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
             "<rdf:Description rdf:about=\"\" "
             "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" "
             "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" "
             "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
             "<pdfaid:part>2</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n"
             "<pdf:Producer>") +
         kProducer + "</pdf:Producer>\n<xmp:CreatorTool>" + kProducer +
         "</xmp:CreatorTool>\n<xmp:CreateDate>" + time.xmp + "</xmp:CreateDate>\n<xmp:ModifyDate>" +
         time.xmp + "</xmp:ModifyDate>\n</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n"
                    "<?xpacket end=\"w\"?>";
}

}  // namespace

std::string PdfWriter::write(const std::vector<SavedPage>& pages, bool archive) {
  ObjectWriter pdf(archive ? "1.7" : "1.5");
  const int catalog = pdf.reserve();
  const int pageTree = pdf.reserve();
  const int info = pdf.reserve();
  const int font = pdf.reserve();
  const int cidFont = pdf.reserve();
  const int descriptor = pdf.reserve();
  const int fontFile = pdf.reserve();
  const int toUnicode = pdf.reserve();
  const int cidToGid = pdf.reserve();
  const Timestamps time = now();

  std::string kids;
  for (const auto& page : pages) {
    const int pageObject = pdf.reserve();
    const int content = pdf.reserve();
    const int image = pdf.reserve();
    kids += ref(pageObject) + " ";
    // Size in points: 2480 pixels at 300 dpi make 595.2. Both resolutions must be above zero.
    const double widthPt = page.result.width * 72.0 / page.dpiX;
    const double heightPt = page.result.height * 72.0 / page.dpiY;
    pdf.object(pageObject, "<< /Type /Page /Parent " + ref(pageTree) + " /MediaBox [0 0 " +
                               number(widthPt) + " " + number(heightPt) +
                               "] /Resources << /XObject << /Im0 " + ref(image) +
                               " >> /Font << /F1 " + ref(font) + " >> >> /Contents " +
                               ref(content) + " >>");
    pdf.stream(content, "/Filter /FlateDecode", deflated(pageContent(page, heightPt)));
    // The picture is already compressed by the filter its dictionary names, so it goes in as it
    // is.
    pdf.stream(image, imageDictionary(page.image),
               std::string(page.image.data.begin(), page.image.data.end()));
  }
  // Can only be written after the loop, when all page references are known, though the pages
  // already point to it by its reserved number.
  pdf.object(pageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                           std::to_string(pages.size()) + " >>");

  // Identity-H reads two bytes per character and takes them as the CID, which fits the four hex
  // digits written per glyph.
  pdf.object(font, "<< /Type /Font /Subtype /Type0 /BaseFont /VandrelGlyphless /Encoding "
                   "/Identity-H /DescendantFonts [" + ref(cidFont) + "] /ToUnicode " +
                       ref(toUnicode) + " >>");
  // With no width array, /DW applies to every code. It must stay equal to the advance used for the
  // natural width, or words would miss their boxes.
  pdf.object(cidFont,
             "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /VandrelGlyphless /CIDSystemInfo "
             "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                 ref(descriptor) + " /DW " + std::to_string(GlyphlessFont::kAdvance) +
                 " /CIDToGIDMap " + ref(cidToGid) + " >>");
  pdf.object(descriptor, "<< /Type /FontDescriptor /FontName /VandrelGlyphless /Flags 5 "
                         "/FontBBox [0 " + std::to_string(GlyphlessFont::kDescent) + " " +
                             std::to_string(GlyphlessFont::kAdvance) + " " +
                             std::to_string(GlyphlessFont::kAscent) + "] /ItalicAngle 0 /Ascent " +
                             std::to_string(GlyphlessFont::kAscent) + " /Descent " +
                             std::to_string(GlyphlessFont::kDescent) +
                             " /CapHeight 700 /StemV 80 /FontFile2 " + ref(fontFile) + " >>");
  const auto program = GlyphlessFont::program();
  // /Length1 is the size of the font program before compression.
  pdf.stream(fontFile, "/Filter /FlateDecode /Length1 " + std::to_string(program.size()),
             deflated(std::string(program.begin(), program.end())));
  pdf.stream(toUnicode, "/Filter /FlateDecode", deflated(toUnicodeCMap()));
  // Every code shows glyph 1, the blank glyph, never .notdef (glyph 0).
  std::string gids;
  // Two bytes per code, high byte first: code 0x0041 finds its glyph number at bytes 130 and 131.
  // The repeating pattern deflates to very little.
  gids.reserve(2 * 65536);
  for (int i = 0; i < 65536; ++i) {
    gids += '\0';
    gids += '\1';
  }
  pdf.stream(cidToGid, "/Filter /FlateDecode", deflated(gids));

  pdf.object(info, std::string("<< /Producer (") + kProducer + ") /Creator (" + kProducer +
                       ") /CreationDate (" + time.pdf + ") /ModDate (" + time.pdf + ") >>");
  std::string catalogEntries = "/Type /Catalog /Pages " + ref(pageTree);
  // These two numbers are reserved only here, so an ordinary file has no unused entries in its
  // table.
  if (archive) {
    const int metadata = pdf.reserve();
    const int profile = pdf.reserve();
    // Left uncompressed so that programs can find the packet without parsing the PDF.
    pdf.stream(metadata, "/Type /Metadata /Subtype /XML", xmpPacket(time));
    const auto icc = srgbProfile();
    // /N 3 states the number of colour components and has to match the RGB profile.
    pdf.stream(profile, "/N 3 /Filter /FlateDecode",
               deflated(std::string(icc.begin(), icc.end())));
    catalogEntries += " /Metadata " + ref(metadata) +
                      " /OutputIntents [<< /Type /OutputIntent /S /GTS_PDFA1 "
                      "/OutputConditionIdentifier (sRGB IEC61966-2.1) /Info (sRGB IEC61966-2.1) "
                      "/DestOutputProfile " + ref(profile) + " >>]";
  }
  // Written last because its entries depend on the archive branch.
  pdf.object(catalog, "<< " + catalogEntries + " >>");
  const std::string id = fileIdentifier();
  // Both identifiers are equal in a newly created file; a program that later updates it changes
  // only the second.
  return pdf.finish("/Root " + ref(catalog) + " /Info " + ref(info) + " /ID [<" + id + "> <" +
                    id + ">]");
}

}  // namespace zidir
