// The base device: the order of UpdateAll and the default-CTM conversions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TvdPDExportDevice.h"
#include "TvdPDRecordingDevice.h"
#include "TvdPDState.h"

namespace vandrel::pdf {
namespace {

// The operation names of the recorded lines.
std::vector<std::string> names(const TvdPDRecordingDevice& dev) {
  std::vector<std::string> out;
  for (const std::string& line : dev.Lines()) {
    out.push_back(line.substr(0, line.find(' ')));
  }
  return out;
}

TEST(ExportDevice, UpdateAllCallsEveryParameterInOrder) {
  TvdPDRecordingDevice dev;
  TvdPDState state(72, 72, 0, nullptr);
  dev.UpdateAll(state);
  EXPECT_EQ(names(dev),
            (std::vector<std::string>{
                "UpdateLineDash", "UpdateFlatness", "UpdateLineJoin", "UpdateLineCap",
                "UpdateMiterLimit", "UpdateLineWidth", "UpdateStrokeAdjust", "UpdateFillColorSpace",
                "UpdateFillColor", "UpdateStrokeColorSpace", "UpdateStrokeColor", "UpdateBlendMode",
                "UpdateFillOpacity", "UpdateStrokeOpacity", "UpdateFillOverPrint",
                "UpdateStrokeOverPrint", "UpdateTransfer"}));
  EXPECT_FALSE(dev.FUseDrawChar || dev.FUpsideDown || dev.FCIDToGIDNeeded);
}

TEST(ExportDevice, DefaultCTMConversionsAndHelpers) {
  TvdPDRecordingDevice dev;
  const TvdPDRect box(0, 0, 612, 792);
  const TvdPDState state(100, 100, 90, &box);
  dev.SetDefaultCTM(state.GetCTM());
  double dx = 0, dy = 0, ux = 0, uy = 0;
  dev.ConvertUserToDev(612, 0, dx, dy);
  EXPECT_NEAR(dx, 0, 1e-9);
  EXPECT_NEAR(dy, 0, 1e-9);
  dev.ConvertDevToUser(1100, 850, ux, uy);
  EXPECT_NEAR(ux, 0, 1e-9);
  EXPECT_NEAR(uy, 792, 1e-9);
  EXPECT_TRUE(dev.CheckPageSlice(nullptr, 100, 100, 0, false, false, 0, 0, 0, 0));
  TvdPDState s(72, 72, 0, nullptr);
  EXPECT_FALSE(dev.BeginType3Char(s, 0, 0, 0, 0, 65, u"A", 1));
  EXPECT_EQ(dev.GetFlippedMatrix(TvdPDMatrix(1, 2, 3, 4, 5, 6)), TvdPDMatrix(1, -2, -3, 4, 5, -6));

  s.MoveTo(5, 9);
  s.LineTo(-3, 2);
  s.LineTo(4, 12);
  double minX = 0, maxY = 0;
  dev.GetPathBounds(s.GetPath(), minX, maxY);
  EXPECT_EQ(minX, -3);
  EXPECT_EQ(maxY, 12);

  // The recording device writes paths and colours as text.
  dev.Clear();
  s.ClosePath();
  s.SetFillColor(TvdColor{{32768}});
  dev.UpdateFillColor(s);
  dev.Fill(s);
  EXPECT_EQ(dev.Lines(), (std::vector<std::string>{"UpdateFillColor 32768 32768 32768",
                                                   "Fill 5,9 -3,2 4,12 5,9 h"}));
}

}  // namespace
}  // namespace vandrel::pdf
