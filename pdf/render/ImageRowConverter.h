// Turns unpacked image sample rows into 8-bit channels for the picture: the
// colour of each pixel with its colour-key alpha (four channels, colour
// premultiplied), the stencil of an image mask or the grey of a soft mask (one
// channel). Common cases (one component, separable RGB) go through tables made
// once per image.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vandrel::pdf {

class TvdPDImageColorMap;
class TvdPDImageStream;

class ImageRowConverter {
 public:
  // Pixels of map's colour space with nComps components; colorKey holds a
  // minimum and a maximum per component (empty for none), compared with the
  // raw samples. map is borrowed.
  static ImageRowConverter ForColor(const TvdPDImageColorMap& map,
                                    int nComps,
                                    std::vector<double> colorKey);
  // 255 where the stencil paints: for sample 0 when paintZero, for sample 1
  // when paintOne.
  static ImageRowConverter ForStencil(bool paintZero, bool paintOne);
  // The decoded grey value of the pixels.
  static ImageRowConverter ForGray(const TvdPDImageColorMap& map, int nComps);

  int Channels() const { return FMode == Mode::Stencil || FMode == Mode::Gray ? 1 : 4; }
  // Writes width x Channels() bytes for the current row of samples.
  void Convert(const TvdPDImageStream& samples, int width, uint8_t* out) const;
  // The same for a row of one byte per sample (as TvdPDImageStream::GetSamples gives),
  // without a colour key.
  void Convert(std::span<const uint8_t> samples, int width, uint8_t* out) const;

  // Whether a picture of bits-deep samples may be reduced before it is converted, which
  // saves converting every source pixel: when the colour of averaged samples is about
  // the average of their colours. So it is for 8- and 16-bit samples of a space other
  // than Indexed whose conversion costs more than table reads, and exactly so for
  // one-component 1-bit samples, whose average is a mix of the two colours. Never
  // with a colour key.
  bool ConvertsAverages(int bits) const;
  // The channels to average for a row of samples (width x components bytes): the
  // samples themselves, or 0 and 255 for 1-bit samples.
  void SamplesToAverage(std::span<const uint8_t> samples, uint8_t* out) const;
  // Converts a reduced row of such averages into width x Channels() bytes.
  void ConvertAverages(std::span<const uint8_t> averages, int width, uint8_t* out) const;

 private:
  enum class Mode { Stencil, Gray, OneComponent, SeparableRGB, Generic };

  explicit ImageRowConverter(Mode mode) : FMode(mode) {}
  void applyColorKey(const TvdPDImageStream& samples, int width, uint8_t* out) const;

  Mode FMode;
  const TvdPDImageColorMap* FMap = nullptr;
  int FNComps = 1;
  std::vector<double> FColorKey;
  // Per sample value: the channel bytes (OneComponent: R, G, B in tables 0-2;
  // SeparableRGB: table c gives channel c of component c; Gray and Stencil:
  // table 0).
  std::array<std::array<uint8_t, 256>, 3> FTables{};
};

}  // namespace vandrel::pdf
