// PDF functions (ISO 32000-1 7.10): tint transforms and shading functions.
// MakeFunction builds one from a dictionary, a stream or the name /Identity;
// Transform evaluates it. Malformed function objects never throw: they give no
// function. Evaluation never throws either; a calculator program that fails at
// run time gives its outputs as 0 clamped to the range.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "TvdColor.h"

namespace vandrel::pdf {

class TvdPDBaseObject;

// Inputs and outputs of a function: at most 32 of each.
using TvdFuncValues = std::array<double, kMaxColorComps>;

// Linear mapping of x from [x0, x1] onto [y0, y1]; y0 when the source interval
// is empty (instead of a division by zero).
double Interpolate(double x, double x0, double x1, double y0, double y1);

class TvdPDFunction {
 public:
  virtual ~TvdPDFunction() = default;

  // Builds a function from aFuncObj (borrowed). Returns nullptr when the object
  // is not a function or the function is not usable. Never throws on malformed
  // input.
  static std::unique_ptr<TvdPDFunction> MakeFunction(const TvdPDBaseObject* aFuncObj);

  virtual std::unique_ptr<TvdPDFunction> Copy() const = 0;
  // 0, 2, 3, 4, or -1 for /Identity.
  virtual int GetType() const = 0;
  // Reads the first GetInputCount() inputs and writes the first
  // GetOutputCount() outputs; the other outputs are left as they are.
  virtual void Transform(const TvdFuncValues& aInput, TvdFuncValues& aOutput) const = 0;
  virtual bool IsOk() const { return FOk; }

  int GetInputCount() const { return FM; }
  int GetOutputCount() const { return FN; }
  bool HasRange() const { return FHasRange; }
  const std::vector<double>& GetDomain() const { return FDomain; }
  const std::vector<double>& GetRange() const { return FRange; }

 protected:
  TvdPDFunction() = default;
  TvdPDFunction(const TvdPDFunction&) = default;
  TvdPDFunction& operator=(const TvdPDFunction&) = default;

  // Domain: 2m values; Range: 2n values or empty. m and n are capped at 32.
  // Returns false when either has an odd or out-of-bounds shape.
  bool Init(std::vector<double> domain, std::vector<double> range);
  double ClampToDomain(int i, double x) const;
  double ClampToRange(int j, double y) const;

  std::vector<double> FDomain;
  std::vector<double> FRange;
  int FM = 0;
  int FN = 0;
  bool FHasRange = false;
  bool FOk = false;
};

// The name /Identity: 32 inputs and outputs, each output equal to its input.
class TvdPDIdentityFunction : public TvdPDFunction {
 public:
  TvdPDIdentityFunction();
  std::unique_ptr<TvdPDFunction> Copy() const override;
  int GetType() const override { return -1; }
  void Transform(const TvdFuncValues& aInput, TvdFuncValues& aOutput) const override;
};

}  // namespace vandrel::pdf
