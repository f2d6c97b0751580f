#include "TvdPDContentStream.h"

#include <algorithm>
#include <exception>

#include "ContentOperands.h"
#include "TvdMemoryStream.h"
#include "TvdPDExportDevice.h"
#include "TvdPDLexer.h"
#include "TvdPDParser.h"
#include "TvdPDRenderCache.h"
#include "TvdPDState.h"
#include "TvdPDStream.h"

namespace vandrel::pdf {

// One entry of the operator table. numArgs n >= 0 needs at least n operands (the
// oldest n are used); -n allows 0 to n. kinds gives the operand kind per position,
// its last letter repeating: n number, i integer (a real is accepted and
// truncated), s string, m name, a array, D dictionary or name, N number or name.
struct TvdPDContentStream::Operator {
  std::string_view name;
  int8_t numArgs;
  std::string_view kinds;
  Handler handler;
};

namespace {

bool kindFits(char kind, const TvdPDBaseObject& obj) {
  switch (kind) {
    case 'n':
    case 'i':
      return obj.IsNumber();
    case 's':
      return obj.IsString();
    case 'm':
      return obj.IsName();
    case 'a':
      return obj.IsArray();
    case 'D':
      return obj.IsDict() || obj.IsName();
    case 'N':
      return obj.IsNumber() || obj.IsName();
    default:
      return false;
  }
}

// The operators that set a colour or colour space.
bool isColourOperator(std::string_view name) {
  static constexpr std::string_view kNames[] = {"CS", "G", "K", "RG", "SC", "SCN",
                                                "cs", "g", "k", "rg", "sc", "scn"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

}  // namespace

const TvdPDContentStream::Operator* TvdPDContentStream::findOperator(std::string_view name) {
  using C = TvdPDContentStream;
  // Sorted by name (byte order) for the binary search below. Unknown operators
  // are ignored everywhere, so BX and EX (compatibility sections) need no count.
  static constexpr Operator kTable[] = {
      {"\"", 3, "nns", &C::opNextLineShowSpaced},
      {"'", 1, "s", &C::opNextLineShow},
      {"B", 0, "", &C::opFillStroke},
      {"B*", 0, "", &C::opEOFillStroke},
      {"BDC", 2, "mD", &C::opBeginMarkedContent},
      {"BI", 0, "", &C::opBeginImage},
      {"BMC", 1, "m", &C::opBeginMarkedContent},
      {"BT", 0, "", &C::opBeginText},
      {"BX", 0, "", &C::opNone},
      {"CS", 1, "m", &C::opStrokeColorSpace},
      {"DP", 2, "mD", &C::opNone},
      {"Do", 1, "m", &C::opXObject},
      {"EI", 0, "", &C::opNone},
      {"EMC", 0, "", &C::opEndMarkedContent},
      {"ET", 0, "", &C::opEndText},
      {"EX", 0, "", &C::opNone},
      {"F", 0, "", &C::opFill},
      {"G", 1, "n", &C::opStrokeGray},
      {"ID", 0, "", &C::opNone},
      {"J", 1, "i", &C::opLineCap},
      {"K", 4, "n", &C::opStrokeCMYK},
      {"M", 1, "n", &C::opMiterLimit},
      {"MP", 1, "m", &C::opNone},
      {"Q", 0, "", &C::opRestore},
      {"RG", 3, "n", &C::opStrokeRGB},
      {"S", 0, "", &C::opStroke},
      {"SC", -32, "n", &C::opStrokeColor},
      {"SCN", -33, "N", &C::opStrokeColorN},
      {"T*", 0, "", &C::opNextLine},
      {"TD", 2, "n", &C::opTextMoveSet},
      {"TJ", 1, "a", &C::opShowTextArray},
      {"TL", 1, "n", &C::opLeading},
      {"Tc", 1, "n", &C::opCharSpace},
      {"Td", 2, "n", &C::opTextMove},
      {"Tf", 2, "mn", &C::opFont},
      {"Tj", 1, "s", &C::opShowText},
      {"Tm", 6, "n", &C::opTextMatrix},
      {"Tr", 1, "i", &C::opRender},
      {"Ts", 1, "n", &C::opRise},
      {"Tw", 1, "n", &C::opWordSpace},
      {"Tz", 1, "n", &C::opHorizScaling},
      {"W", 0, "", &C::opClip},
      {"W*", 0, "", &C::opEOClip},
      {"b", 0, "", &C::opCloseFillStroke},
      {"b*", 0, "", &C::opCloseEOFillStroke},
      {"c", 6, "n", &C::opCurveTo},
      {"cm", 6, "n", &C::opConcat},
      {"cs", 1, "m", &C::opFillColorSpace},
      {"d", 2, "an", &C::opDash},
      {"d0", 2, "n", &C::opGlyphWidth},
      {"d1", 6, "n", &C::opGlyphWidthAndBox},
      {"f", 0, "", &C::opFill},
      {"f*", 0, "", &C::opEOFill},
      {"g", 1, "n", &C::opFillGray},
      {"gs", 1, "m", &C::opGState},
      {"h", 0, "", &C::opClosePath},
      {"i", 1, "n", &C::opFlatness},
      {"j", 1, "i", &C::opLineJoin},
      {"k", 4, "n", &C::opFillCMYK},
      {"l", 2, "n", &C::opLineTo},
      {"m", 2, "n", &C::opMoveTo},
      {"n", 0, "", &C::opEndPath},
      {"q", 0, "", &C::opSave},
      {"re", 4, "n", &C::opRectangle},
      {"rg", 3, "n", &C::opFillRGB},
      {"ri", 1, "m", &C::opNone},
      {"s", 0, "", &C::opCloseStroke},
      {"sc", -32, "n", &C::opFillColor},
      {"scn", -33, "N", &C::opFillColorN},
      {"sh", 1, "m", &C::opShade},
      {"v", 4, "n", &C::opCurveToV},
      {"w", 1, "n", &C::opLineWidth},
      {"y", 4, "n", &C::opCurveToY},
  };
  static_assert(
      std::is_sorted(std::begin(kTable), std::end(kTable),
                     [](const Operator& a, const Operator& b) { return a.name < b.name; }));
  const auto* it =
      std::lower_bound(std::begin(kTable), std::end(kTable), name,
                       [](const Operator& op, std::string_view n) { return op.name < n; });
  return it != std::end(kTable) && it->name == name ? it : nullptr;
}

bool TvdPDContentStream::operandsFit(const Operator& op, Args args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const char kind = op.kinds[std::min(i, op.kinds.size() - 1)];
    if (!kindFits(kind, *args[i])) {
      return false;
    }
  }
  return true;
}

TvdPDContentStream::TvdPDContentStream(TvdPDRenderCache& aCache, TvdPDBaseObject* aStream)
    : FCache(aCache), FStream(As<TvdPDStream>(aStream)) {}

TvdPDContentStream::~TvdPDContentStream() = default;

void TvdPDContentStream::TakePendingFrom(TvdPDContentStream& previous) {
  FArgs = std::move(previous.FArgs);
  previous.FArgs.clear();
  FFontChanged = previous.FFontChanged;
  // A marked-content section may span the streams of a page.
  FMarkedHidden = std::move(previous.FMarkedHidden);
  FHiddenSections = previous.FHiddenSections;
  FMarkedOverflow = previous.FMarkedOverflow;
}

void TvdPDContentStream::Display(TvdPDExportDevice* aExportDev,
                                 int pageNum,
                                 const TvdPDRect* pageBox,
                                 int rotate,
                                 double vDPI,
                                 double hDPI,
                                 TvdPDResource* aResources) {
  FExportDev = aExportDev;
  FPageResource = aResources;
  if (!FState) {
    FState = std::make_shared<TvdPDState>(hDPI, vDPI, rotate, pageBox);
  }
  FState->SetPageNumber(pageNum);
  FExportDev->SetDefaultCTM(FState->GetCTM());
  FExportDev->UpdateAll(*FState);
  try {
    run();
  } catch (const std::exception&) {
    // The stream ends here; the page goes on with its next stream, without the
    // path of the operator that failed.
    FArgs.clear();
    FState->ClearPath();
    FClip = TvdClip::clipNone;
  }
  FParser.reset();
}

bool TvdPDContentStream::DispalyObject(TvdPDExportDevice* aExportDev,
                                       std::shared_ptr<TvdPDState> aState,
                                       TvdPDResource* aResources) {
  FExportDev = aExportDev;
  FState = std::move(aState);
  FPageResource = aResources;
  FIsNestedCall = true;
  const int depth = FExportDev->GetSaveDepth();
  bool complete = true;
  try {
    run();
  } catch (const std::exception&) {
    complete = false;
  }
  FParser.reset();
  FArgs.clear();
  if (!complete) {
    FExportDev->RestoreToDepth(depth);
  }
  return complete && !FCache.GetBudget().Exhausted();
}

bool TvdPDContentStream::RunNested(TvdPDExportDevice* aExportDev,
                                   TvdPDBaseObject* aStream,
                                   std::shared_ptr<TvdPDState> aState,
                                   TvdPDResource* aResources,
                                   bool isPatternStream) {
  TvdPDRenderCache* cache = aExportDev->GetRenderCache();
  if (cache == nullptr) {
    return false;
  }
  TvdPDContentStream nested(*cache, aStream);
  nested.SetPatternStream(isPatternStream);
  return nested.DispalyObject(aExportDev, std::move(aState), aResources);
}

void TvdPDContentStream::run() {
  if (FStream == nullptr) {
    return;
  }
  FBytes = FCache.GetContentBytes(FStream);
  FParser = std::make_unique<TvdPDParser>(
      nullptr, std::make_unique<TvdPDLexer>(std::make_unique<TvdMemoryStream>(FBytes)), false);
  TvdPDRenderBudget& budget = FCache.GetBudget();
  for (;;) {
    std::unique_ptr<TvdPDBaseObject> obj = FParser->GetObject();
    if (obj->IsEOF()) {
      return;
    }
    if (const auto* cmd = As<TvdPDCommand>(obj.get())) {
      if (!budget.Spend()) {
        return;
      }
      dispatch(cmd->Value());
      FArgs.clear();
    } else if (FArgs.size() < kMaxOperands) {
      FArgs.push_back(std::move(obj));
    }
  }
}

void TvdPDContentStream::dispatch(std::string_view name) {
  const Operator* op = findOperator(name);
  if (op == nullptr || (FUncolouredGlyph && isColourOperator(name))) {
    return;
  }
  Args args(FArgs);
  if (op->numArgs >= 0) {
    if (args.size() < static_cast<size_t>(op->numArgs)) {
      return;
    }
    args = args.first(static_cast<size_t>(op->numArgs));
  } else if (args.size() > static_cast<size_t>(-op->numArgs)) {
    return;
  }
  if (!operandsFit(*op, args)) {
    return;
  }
  (this->*op->handler)(args);
}

void TvdPDContentStream::SaveState() {
  FExportDev->SaveState(*FState);
  FState = TvdPDState::Save(FState);
  ++FSaveLevel;
}

void TvdPDContentStream::RestoreState() {
  if (FSaveLevel > 0) {
    --FSaveLevel;
  } else if (FIsNestedCall) {
    return;
  }
  // A Q without its q keeps the state; the device is told all the same, and a
  // device whose stack is empty ignores it.
  FState = TvdPDState::Restore(FState);
  FExportDev->RestoreState(*FState);
}

void TvdPDContentStream::opSave(Args) {
  SaveState();
}

void TvdPDContentStream::opRestore(Args) {
  RestoreState();
}

void TvdPDContentStream::opConcat(Args a) {
  const TvdPDMatrix m = operands::matrix(a);
  FState->ConcatCTM(m);
  FFontChanged = true;
  FExportDev->UpdateCTM(*FState, m);
}

}  // namespace vandrel::pdf
