// Path construction, painting, clipping and line parameters of the interpreter.
#include <cmath>
#include <vector>

#include "ContentOperands.h"
#include "TvdPDArray.h"
#include "TvdPDContentStream.h"
#include "TvdPDExportDevice.h"
#include "TvdPDState.h"

namespace vandrel::pdf {

using operands::number;

namespace {

// The current point of the path (the pending move point, or the end of the last
// subpath).
void pathPoint(const TvdPDState& state, double& x, double& y) {
  const TvdPDPath& path = state.GetPath();
  if (path.IsJustMoved()) {
    x = path.FirstX();
    y = path.FirstY();
  } else {
    x = path.LastX();
    y = path.LastY();
  }
}

}  // namespace

void TvdPDContentStream::pathEnd() {
  if (FState->IsCurrentPoint() && FClip != TvdClip::clipNone) {
    if (FClip == TvdClip::clipNormal) {
      FExportDev->Clip(*FState);
    } else {
      FExportDev->EvenOddClip(*FState);
    }
  }
  FClip = TvdClip::clipNone;
  FState->ClearPath();
}

template <class Paint>
void TvdPDContentStream::paint(Paint&& draw) {
  if (!FState->IsCurrentPoint()) {
    return;
  }
  if (FState->IsCurrentPath() && !hidden()) {
    draw();
  }
  pathEnd();
}

void TvdPDContentStream::opMoveTo(Args a) {
  FState->MoveTo(number(a, 0), number(a, 1));
}

void TvdPDContentStream::opLineTo(Args a) {
  if (FState->IsCurrentPoint()) {
    FState->LineTo(number(a, 0), number(a, 1));
  }
}

void TvdPDContentStream::opCurveTo(Args a) {
  if (FState->IsCurrentPoint()) {
    FState->CurveTo(number(a, 0), number(a, 1), number(a, 2), number(a, 3), number(a, 4),
                    number(a, 5));
  }
}

void TvdPDContentStream::opCurveToV(Args a) {
  if (FState->IsCurrentPoint()) {
    double x = 0;
    double y = 0;
    pathPoint(*FState, x, y);
    FState->CurveTo(x, y, number(a, 0), number(a, 1), number(a, 2), number(a, 3));
  }
}

void TvdPDContentStream::opCurveToY(Args a) {
  if (FState->IsCurrentPoint()) {
    const double x3 = number(a, 2);
    const double y3 = number(a, 3);
    FState->CurveTo(number(a, 0), number(a, 1), x3, y3, x3, y3);
  }
}

void TvdPDContentStream::opRectangle(Args a) {
  // A zero width or height becomes a hairline of 0.2 units, so that rules drawn
  // as empty rectangles stay visible.
  const double x = number(a, 0);
  const double y = number(a, 1);
  const double w = number(a, 2) == 0 ? 0.2 : number(a, 2);
  const double h = number(a, 3) == 0 ? 0.2 : number(a, 3);
  FState->MoveTo(x, y);
  FState->LineTo(x + w, y);
  FState->LineTo(x + w, y + h);
  FState->LineTo(x, y + h);
  FState->ClosePath();
}

void TvdPDContentStream::opClosePath(Args) {
  if (FState->IsCurrentPoint()) {
    FState->ClosePath();
  }
}

void TvdPDContentStream::opEndPath(Args) {
  pathEnd();
}

void TvdPDContentStream::opClip(Args) {
  FClip = TvdClip::clipNormal;
}

void TvdPDContentStream::opEOClip(Args) {
  FClip = TvdClip::clipEO;
}

void TvdPDContentStream::opStroke(Args) {
  paint([&] { FExportDev->Stroke(*FState); });
}

void TvdPDContentStream::opCloseStroke(Args) {
  if (FState->IsCurrentPoint()) {
    FState->ClosePath();
  }
  opStroke({});
}

void TvdPDContentStream::opFill(Args) {
  paint([&] { FExportDev->Fill(*FState); });
}

void TvdPDContentStream::opEOFill(Args) {
  paint([&] { FExportDev->EvenOddFill(*FState); });
}

void TvdPDContentStream::opFillStroke(Args) {
  paint([&] {
    FExportDev->Fill(*FState);
    FExportDev->Stroke(*FState);
  });
}

void TvdPDContentStream::opEOFillStroke(Args) {
  paint([&] {
    FExportDev->EvenOddFill(*FState);
    FExportDev->Stroke(*FState);
  });
}

void TvdPDContentStream::opCloseFillStroke(Args) {
  if (FState->IsCurrentPoint()) {
    FState->ClosePath();
  }
  opFillStroke({});
}

void TvdPDContentStream::opCloseEOFillStroke(Args) {
  if (FState->IsCurrentPoint()) {
    FState->ClosePath();
  }
  opEOFillStroke({});
}

void TvdPDContentStream::opLineWidth(Args a) {
  FState->SetLineWidth(std::abs(number(a, 0)));
  FExportDev->UpdateLineWidth(*FState);
}

void TvdPDContentStream::opLineCap(Args a) {
  FState->SetLineCap(operands::integer(a, 0, 0, 2));
  FExportDev->UpdateLineCap(*FState);
}

void TvdPDContentStream::opLineJoin(Args a) {
  FState->SetLineJoin(operands::integer(a, 0, 0, 2));
  FExportDev->UpdateLineJoin(*FState);
}

void TvdPDContentStream::opMiterLimit(Args a) {
  FState->SetMiterLimit(number(a, 0));
  FExportDev->UpdateMiterLimit(*FState);
}

void TvdPDContentStream::opDash(Args a) {
  setDash(*a[0], number(a, 1));
}

void TvdPDContentStream::setDash(const TvdPDBaseObject& array, double phase) {
  // The numbers of the array (at most 64 of them); an empty array is a solid line.
  std::vector<float> dash;
  if (const auto* arr = As<TvdPDArray>(&array)) {
    for (size_t i = 0; i < arr->GetLength() && dash.size() < 64; ++i) {
      if (const TvdPDBaseObject* e = arr->Get(i); e != nullptr && e->IsNumber()) {
        dash.push_back(static_cast<float>(number(*e)));
      }
    }
  }
  FState->SetLineDash(dash, static_cast<int>(dash.size()), phase);
  FExportDev->UpdateLineDash(*FState);
}

void TvdPDContentStream::opFlatness(Args a) {
  FState->SetFlatness(number(a, 0));
  FExportDev->UpdateFlatness(*FState);
}

}  // namespace vandrel::pdf
