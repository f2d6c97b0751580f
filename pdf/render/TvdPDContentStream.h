// The content-stream interpreter (ISO 32000-1 8.2, 7.8.2): reads the operators of
// one content stream and turns them into changes of the graphics state and calls
// on a drawing device.
//
// A page's streams run through TvdPDContents; forms, tiling-pattern cells,
// soft-mask groups and Type 3 glyph procedures run nested through DispalyObject.
// Malformed content never throws out of either entry: an operator with missing
// resources or bad operands is skipped, and any failure ends only the run it
// happened in (a page stream, or one nested run). Operators are dispatched through
// one sorted table of names, operand rules and handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TvdPDRect.h"

namespace vandrel::pdf {

class TvdPDBaseObject;
class TvdPDColorSpace;
class TvdPDDictionary;
class TvdPD8bitFont;
class TvdPDExportDevice;
class TvdPDParser;
class TvdPDRenderCache;
class TvdPDResource;
class TvdPDState;
class TvdPDStream;
struct TvdCharInfo;

class TvdPDContentStream {
 public:
  // aStream is the content stream (borrowed; anything but a stream gives a run
  // without operators). aCache is the document's render cache (borrowed).
  TvdPDContentStream(TvdPDRenderCache& aCache, TvdPDBaseObject* aStream);
  ~TvdPDContentStream();
  TvdPDContentStream(const TvdPDContentStream&) = delete;
  TvdPDContentStream& operator=(const TvdPDContentStream&) = delete;

  // Interprets the stream as one of a page's streams. Without a state given by
  // SetState, a fresh one is made from the rotation, page box (nullptr: none) and
  // resolutions. aResources are the page's resources (may be nullptr).
  void Display(TvdPDExportDevice* aExportDev,
               int pageNum,
               const TvdPDRect* pageBox,
               int rotate,
               double vDPI,
               double hDPI,
               TvdPDResource* aResources);

  // Interprets the stream nested (form XObject, pattern cell, soft-mask group,
  // glyph procedure) on aState with aResources (may be nullptr). A failure inside
  // ends only this run; the device's save stack is then restored to its depth at
  // entry. Returns false when the run was cut short (failure or spent budget).
  bool DispalyObject(TvdPDExportDevice* aExportDev,
                     std::shared_ptr<TvdPDState> aState,
                     TvdPDResource* aResources);

  // The nested run a device makes for a form, pattern cell or soft-mask group:
  // a content stream over aStream with the device's render cache, run with
  // DispalyObject. Returns false when the run was cut short or the device has
  // no render cache.
  static bool RunNested(TvdPDExportDevice* aExportDev,
                        TvdPDBaseObject* aStream,
                        std::shared_ptr<TvdPDState> aState,
                        TvdPDResource* aResources,
                        bool isPatternStream = false);

  std::shared_ptr<TvdPDState> GetCurrentState() const { return FState; }
  // The state the next Display starts from (a page's later streams continue the
  // earlier stream's state).
  void SetState(std::shared_ptr<TvdPDState> aState) { FState = std::move(aState); }
  // Operands left over at the end of the previous stream of the page, and the owed
  // font update, handed on to the next stream.
  void TakePendingFrom(TvdPDContentStream& previous);
  // This stream is a tiling-pattern cell.
  void SetPatternStream(bool value) { FIsPatternStream = value; }

  // The q and Q actions.
  void SaveState();
  void RestoreState();

  // At most this many operands are held; more are dropped.
  static constexpr size_t kMaxOperands = 32;

 private:
  using Args = std::span<const std::unique_ptr<TvdPDBaseObject>>;
  using Handler = void (TvdPDContentStream::*)(Args);
  struct Operator;
  enum class TvdClip : uint8_t { clipNone, clipNormal, clipEO };

  static const Operator* findOperator(std::string_view name);
  static bool operandsFit(const Operator& op, Args args);
  // Runs the main loop over the stream; failures pass to the caller.
  void run();
  void dispatch(std::string_view name);
  void pathEnd();
  // A paint operator: nothing without a current point; painting only with a path.
  template <class Paint>
  void paint(Paint&& draw);
  // Draws the inline image whose expanded dictionary is dict and whose data are
  // FBytes[start, end).
  void drawInlineImage(std::unique_ptr<TvdPDDictionary> dict, size_t start, size_t end);
  // Installs the soft mask of an ExtGState (/SMask dictionary).
  void applySoftMask(const TvdPDDictionary* smask);
  void setDash(const TvdPDBaseObject& array, double phase);
  void setColorSpace(bool fill, const std::string& name);
  void setColorN(bool fill, Args args);
  void setDeviceColor(bool fill, std::shared_ptr<TvdPDColorSpace> space, Args args);

  // Inside a marked-content section whose optional content is off nothing is painted;
  // the graphics state and clipping still change (ISO 32000-1 8.11.3.2).
  bool hidden() const { return FHiddenSections > 0; }
  // An /OC entry of an XObject or of BDC properties: true when it hides its content.
  bool hiddenBy(const TvdPDBaseObject* oc);

  // Handlers, one per operator family.
  void opNone(Args) {}
  void opSave(Args);
  void opRestore(Args);
  void opConcat(Args);
  // Marked content (BMC, BDC, EMC) with optional content.
  void opBeginMarkedContent(Args);
  void opEndMarkedContent(Args);
  // Paths and clips.
  void opMoveTo(Args);
  void opLineTo(Args);
  void opCurveTo(Args);
  void opCurveToV(Args);
  void opCurveToY(Args);
  void opRectangle(Args);
  void opClosePath(Args);
  void opEndPath(Args);
  void opClip(Args);
  void opEOClip(Args);
  void opStroke(Args);
  void opCloseStroke(Args);
  void opFill(Args);
  void opEOFill(Args);
  void opFillStroke(Args);
  void opEOFillStroke(Args);
  void opCloseFillStroke(Args);
  void opCloseEOFillStroke(Args);
  // Line parameters.
  void opLineWidth(Args);
  void opLineCap(Args);
  void opLineJoin(Args);
  void opMiterLimit(Args);
  void opDash(Args);
  void opFlatness(Args);
  // Colours.
  void opFillColorSpace(Args);
  void opStrokeColorSpace(Args);
  void opFillColor(Args);
  void opStrokeColor(Args);
  void opFillColorN(Args);
  void opStrokeColorN(Args);
  void opFillGray(Args);
  void opStrokeGray(Args);
  void opFillRGB(Args);
  void opStrokeRGB(Args);
  void opFillCMYK(Args);
  void opStrokeCMYK(Args);
  // Resources.
  void opShade(Args);
  void opXObject(Args);
  void opGState(Args);
  void opBeginImage(Args);
  // Text state and positioning.
  void opBeginText(Args);
  void opEndText(Args);
  void opFont(Args);
  void opCharSpace(Args);
  void opWordSpace(Args);
  void opHorizScaling(Args);
  void opLeading(Args);
  void opRise(Args);
  void opRender(Args);
  void opTextMove(Args);
  void opTextMoveSet(Args);
  void opTextMatrix(Args);
  void opNextLine(Args);
  void opNextLineShow(Args);
  void opNextLineShowSpaced(Args);
  void opShowText(Args);
  void opShowTextArray(Args);
  // Shows one string operand with the state's font, glyph by glyph.
  void showText(const TvdPDBaseObject* operand);
  // Type 3 glyph procedures: d0 and d1 start one; a glyph is drawn by running its
  // procedure nested with the glyph origin at (x, y) in the text matrix's space.
  void opGlyphWidth(Args);
  void opGlyphWidthAndBox(Args);
  void showType3Glyph(TvdPD8bitFont& font, const TvdCharInfo& info, double x, double y);

  TvdPDRenderCache& FCache;
  TvdPDStream* FStream;
  TvdPDExportDevice* FExportDev = nullptr;
  std::shared_ptr<TvdPDState> FState;
  TvdPDResource* FPageResource = nullptr;
  std::shared_ptr<const std::vector<uint8_t>> FBytes;
  std::unique_ptr<TvdPDParser> FParser;
  TvdClip FClip = TvdClip::clipNone;
  std::vector<std::unique_ptr<TvdPDBaseObject>> FArgs;
  bool FFontChanged = false;
  bool FIsPatternStream = false;
  // A nested run: a Q without a q of the same run is ignored, so the run cannot
  // restore states its caller saved.
  bool FIsNestedCall = false;
  int FSaveLevel = 0;
  // A Type 3 glyph procedure; after d1 it paints in the colour of the text and its
  // own colour operators are ignored (ISO 32000-1 9.6.5).
  bool FIsGlyphProc = false;
  bool FUncolouredGlyph = false;
  // Open marked-content sections, each whether it hides; deeper nesting is only counted.
  std::vector<bool> FMarkedHidden;
  int FHiddenSections = 0;
  size_t FMarkedOverflow = 0;
};

}  // namespace vandrel::pdf
