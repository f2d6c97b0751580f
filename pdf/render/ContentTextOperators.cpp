// Text-state, text-positioning and text-showing operators of the interpreter
// (ISO 32000-1 9.3, 9.4). The text position is kept as an offset (cur x, cur y)
// in the space of the text matrix set by BT/Tm; each shown glyph goes to the
// device at that offset and moves it by its advance (ISO 32000-1 9.4.4).
#include <string>

#include "ContentOperands.h"
#include "TvdPD8bitFont.h"
#include "TvdPDArray.h"
#include "TvdPDContentStream.h"
#include "TvdPDExportDevice.h"
#include "TvdPDFont.h"
#include "TvdPDRenderCache.h"
#include "TvdPDResource.h"
#include "TvdPDState.h"

namespace vandrel::pdf {

using operands::number;

namespace {

void startTextObject(TvdPDState& state, const TvdPDMatrix& m) {
  state.SetTextMatrix(m);
  state.SetLinePos(0, 0);
  state.SetCurPoint(0, 0);
}

}  // namespace

void TvdPDContentStream::showText(const TvdPDBaseObject* operand) {
  const auto* str = As<TvdPDString>(operand);
  TvdPDFont* font = FState->GetFont();
  if (str == nullptr || font == nullptr) {
    return;
  }
  if (FFontChanged) {
    FExportDev->UpdateFont(*FState);
    FFontChanged = false;
  }
  const std::string bytes = str->GetBytes();
  const double size = FState->GetFontSize();
  const double scaling = FState->GetHorizScaling();
  const bool vertical = font->WritingMode() == TvdWritingMode::wmVertical;
  // Type 3 fonts are simple fonts; the device may leave their glyph procedures to us.
  auto* type3 = font->GetFontType() == TvdPDFontType::Type3 && FExportDev->FInterpretType3Chars
                    ? static_cast<TvdPD8bitFont*>(font)
                    : nullptr;
  FExportDev->BeginString(*FState);
  TvdCharInfo info;
  for (size_t index = 0; font->GetNextChar(bytes, index, info); index += info.Processed) {
    // The glyph's displacement (ISO 32000-1 9.4.4): along the line, or down it in
    // vertical writing, where the glyph hangs from its vertical origin, the
    // position vector v away from the horizontal one (9.7.4.3).
    double spacing = FState->GetCharSpace();
    if (info.IsWordSpace) {
      spacing += FState->GetWordSpace();
    }
    double dx = 0;
    double dy = 0;
    double x = FState->GetCurX();
    double y = FState->GetCurY() + FState->GetRise();
    if (vertical) {
      dy = info.Dy * size + spacing;
      x -= info.Vx * size * scaling;
      y -= info.Vy * size;
    } else {
      dx = (info.Dx * size + spacing) * scaling;
    }
    if (size != 0 && !hidden()) {
      if (type3 != nullptr) {
        showType3Glyph(*type3, info, x, y);
      } else {
        FExportDev->DrawChar(*FState, x, y, dx, dy, info.CID, info.GID, std::string(info.CharName));
      }
    }
    FState->TextShift(dx, dy);
    if (info.Processed == 0) {
      break;
    }
  }
  FExportDev->EndString(*FState);
}

void TvdPDContentStream::opShowText(Args a) {
  if (FState->GetFont() == nullptr) {
    return;
  }
  FExportDev->BeginStringOp(*FState);
  showText(a[0].get());
  FExportDev->EndStringOp(*FState);
}

void TvdPDContentStream::opShowTextArray(Args a) {
  const auto* array = As<TvdPDArray>(a[0].get());
  if (FState->GetFont() == nullptr) {
    return;
  }
  const bool vertical = FState->GetFont()->WritingMode() == TvdWritingMode::wmVertical;
  FExportDev->BeginStringOp(*FState);
  for (size_t i = 0; i < array->GetLength(); ++i) {
    const TvdPDBaseObject* element = array->Get(i);
    if (element == nullptr) {
      continue;
    }
    if (element->GetType() == TvdPDObjTypes::otString) {
      showText(element);
    } else if (vertical) {
      // A number moves the next glyph by thousandths of the font size: back along
      // a horizontal line, down a vertical one (ISO 32000-1 9.4.4).
      const double shift = -number(*element) / 1000 * FState->GetFontSize();
      FState->TextShift(0, shift);
      FExportDev->UpdateTextShift(*FState, shift);
    } else {
      const double shift =
          -number(*element) / 1000 * FState->GetFontSize() * FState->GetHorizScaling();
      FState->TextShift(shift, 0);
      FExportDev->UpdateTextShift(*FState, shift);
    }
  }
  FExportDev->EndStringOp(*FState);
}

void TvdPDContentStream::opBeginText(Args) {
  startTextObject(*FState, TvdPDMatrix());
  FFontChanged = true;
  FExportDev->UpdateTextMatrix(*FState);
  FExportDev->UpdateTextPos(*FState);
}

void TvdPDContentStream::opEndText(Args) {
  FExportDev->EndTextObject(*FState);
}

void TvdPDContentStream::opTextMatrix(Args a) {
  startTextObject(*FState, operands::matrix(a));
  FFontChanged = true;
  FExportDev->UpdateTextMatrix(*FState);
  FExportDev->UpdateTextPos(*FState);
}

void TvdPDContentStream::opFont(Args a) {
  // A font missing from the resources changes nothing, not even the size.
  if (FPageResource == nullptr) {
    return;
  }
  const std::string& name = As<TvdPDName>(a[0].get())->GetValue();
  const TvdPDBaseObject* obj = FPageResource->LookUp(TvdPDResourceCategory::Font, name);
  if (obj == nullptr) {
    return;
  }
  FState->SetFont(FCache.GetFont(obj, name));
  FState->SetFontSize(number(a, 1));
  FFontChanged = true;
}

void TvdPDContentStream::opCharSpace(Args a) {
  FState->SetCharSpace(number(a, 0));
  FExportDev->UpdateCharSpace(*FState);
}

void TvdPDContentStream::opWordSpace(Args a) {
  FState->SetWordSpace(number(a, 0));
  FExportDev->UpdateWordSpace(*FState);
}

void TvdPDContentStream::opHorizScaling(Args a) {
  FState->SetHorizScaling(number(a, 0) / 100);
  FFontChanged = true;
  FExportDev->UpdateHorizScaling(*FState);
}

void TvdPDContentStream::opLeading(Args a) {
  FState->SetLeading(number(a, 0));
}

void TvdPDContentStream::opRise(Args a) {
  FState->SetRise(number(a, 0));
  FExportDev->UpdateRise(*FState);
}

void TvdPDContentStream::opRender(Args a) {
  FState->SetRender(operands::integer(a, 0, 0, 7));
  FExportDev->UpdateRender(*FState);
}

void TvdPDContentStream::opTextMove(Args a) {
  FState->TextMoveTo(FState->GetLineX() + number(a, 0), FState->GetLineY() + number(a, 1));
  FExportDev->UpdateTextPos(*FState);
}

void TvdPDContentStream::opTextMoveSet(Args a) {
  FState->SetLeading(-number(a, 1));
  opTextMove(a);
}

void TvdPDContentStream::opNextLine(Args) {
  FState->TextMoveTo(FState->GetLineX(), FState->GetLineY() - FState->GetLeading());
  FExportDev->UpdateTextPos(*FState);
}

void TvdPDContentStream::opNextLineShow(Args a) {
  opNextLine({});
  opShowText(a);
}

void TvdPDContentStream::opNextLineShowSpaced(Args a) {
  FState->SetWordSpace(number(a, 0));
  FState->SetCharSpace(number(a, 1));
  FExportDev->UpdateWordSpace(*FState);
  FExportDev->UpdateCharSpace(*FState);
  opNextLine({});
  opShowText(a.subspan(2));
}

}  // namespace vandrel::pdf
