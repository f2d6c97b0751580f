// Type 4, PostScript calculator (ISO 32000-1 7.10.5). The program is compiled
// once into a flat list of instructions with forward jumps for if and ifelse,
// so evaluation runs each instruction at most once: no loops, no recursion, a
// bounded operand stack.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "TvdPDFunction.h"

namespace vandrel::pdf {

class TvdPDPostScriptFunction : public TvdPDFunction {
 public:
  // Domain and range are both required. A program that does not parse makes
  // the function unusable (IsOk false).
  TvdPDPostScriptFunction(std::vector<double> domain,
                          std::vector<double> range,
                          std::span<const uint8_t> program);

  std::unique_ptr<TvdPDFunction> Copy() const override;
  int GetType() const override { return 4; }
  void Transform(const TvdFuncValues& aInput, TvdFuncValues& aOutput) const override;

  // Operand stack depth (the implementation limit of ISO 32000-1 Annex C).
  static constexpr int kMaxStack = 100;
  // Deepest nesting of braces accepted.
  static constexpr int kMaxNesting = 64;

  enum class Op : uint8_t {
    Push,
    JumpIfFalse,
    Jump,
    Abs,
    Add,
    Atan,
    Ceiling,
    Cos,
    Cvi,
    Cvr,
    Div,
    Exp,
    Floor,
    Idiv,
    Ln,
    Log,
    Mod,
    Mul,
    Neg,
    Round,
    Sin,
    Sqrt,
    Sub,
    Truncate,
    And,
    Bitshift,
    Eq,
    False,
    Ge,
    Gt,
    Le,
    Lt,
    Ne,
    Not,
    Or,
    True,
    Xor,
    Copy,
    Dup,
    Exch,
    Index,
    Pop,
    Roll,
  };

  enum class Kind : uint8_t { Int, Real, Bool };

  // Left uninitialised by default: the operand stack of every evaluation is an
  // array of these, and only the slots pushed are ever read.
  struct Value {
    Kind kind;
    int64_t i;  // Int and Bool
    double r;   // Real
  };

  struct Instr {
    Op op = Op::Push;
    int32_t jump = 0;  // relative forward distance for the jumps
    Value value{};     // for Push
  };

 private:
  bool compile(std::string_view text);
  // Runs the program on stack; false on a run-time error.
  bool run(Value* stack, int& depth) const;

  std::vector<Instr> FCode;
};

}  // namespace vandrel::pdf
