#include "TvdPDPostScriptFunction.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace vandrel::pdf {

namespace {

using Op = TvdPDPostScriptFunction::Op;
using Kind = TvdPDPostScriptFunction::Kind;
using Value = TvdPDPostScriptFunction::Value;
using Instr = TvdPDPostScriptFunction::Instr;

struct OpName {
  std::string_view name;
  Op op;
};

// Sorted by name for binary search.
constexpr OpName kOps[] = {
    {"abs", Op::Abs},
    {"add", Op::Add},
    {"and", Op::And},
    {"atan", Op::Atan},
    {"bitshift", Op::Bitshift},
    {"ceiling", Op::Ceiling},
    {"copy", Op::Copy},
    {"cos", Op::Cos},
    {"cvi", Op::Cvi},
    {"cvr", Op::Cvr},
    {"div", Op::Div},
    {"dup", Op::Dup},
    {"eq", Op::Eq},
    {"exch", Op::Exch},
    {"exp", Op::Exp},
    {"false", Op::False},
    {"floor", Op::Floor},
    {"ge", Op::Ge},
    {"gt", Op::Gt},
    {"idiv", Op::Idiv},
    {"index", Op::Index},
    {"le", Op::Le},
    {"ln", Op::Ln},
    {"log", Op::Log},
    {"lt", Op::Lt},
    {"mod", Op::Mod},
    {"mul", Op::Mul},
    {"ne", Op::Ne},
    {"neg", Op::Neg},
    {"not", Op::Not},
    {"or", Op::Or},
    {"pop", Op::Pop},
    {"roll", Op::Roll},
    {"round", Op::Round},
    {"sin", Op::Sin},
    {"sqrt", Op::Sqrt},
    {"sub", Op::Sub},
    {"true", Op::True},
    {"truncate", Op::Truncate},
    {"xor", Op::Xor},
};

bool isWhite(char c) {
  return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

bool isDelim(char c) {
  return c == '%' || c == '(' || c == ')' || c == '/' || c == '<' || c == '>' || c == '[' ||
         c == ']' || c == '{' || c == '}';
}

class Compiler {
 public:
  explicit Compiler(std::string_view text) : text_(text) {}

  bool program(std::vector<Instr>& code) {
    skip();
    if (pos_ >= text_.size() || text_[pos_] != '{') {
      return false;
    }
    ++pos_;
    return block(code, 1);
  }

 private:
  void skip() {
    while (pos_ < text_.size()) {
      if (isWhite(text_[pos_])) {
        ++pos_;
      } else if (text_[pos_] == '%') {
        while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') {
          ++pos_;
        }
      } else {
        break;
      }
    }
  }

  std::string_view word() {
    const size_t start = pos_;
    while (pos_ < text_.size() && !isWhite(text_[pos_]) && !isDelim(text_[pos_])) {
      ++pos_;
    }
    return text_.substr(start, pos_ - start);
  }

  static bool number(std::string_view w, Value& v) {
    if (w.empty()) {
      return false;
    }
    const char* first = w.data();
    const char* last = w.data() + w.size();
    if (*first == '+') {
      ++first;
    }
    if (w.find_first_of(".eE") == std::string_view::npos) {
      int64_t i = 0;
      auto [p, ec] = std::from_chars(first, last, i);
      // Integers beyond 32 bits are read as reals, as PostScript does.
      if (ec == std::errc() && p == last && i >= INT32_MIN && i <= INT32_MAX) {
        v = {Kind::Int, i, 0.0};
        return true;
      }
    }
    double r = 0;
    auto [p, ec] = std::from_chars(first, last, r);
    if (ec != std::errc() || p != last) {
      return false;
    }
    v = {Kind::Real, 0, r};
    return true;
  }

  // Compiles up to and including the closing brace of a block.
  bool block(std::vector<Instr>& code, int depth) {
    if (depth > TvdPDPostScriptFunction::kMaxNesting) {
      return false;
    }
    while (true) {
      skip();
      if (pos_ >= text_.size()) {
        return false;
      }
      const char c = text_[pos_];
      if (c == '}') {
        ++pos_;
        return true;
      }
      if (c == '{') {
        ++pos_;
        std::vector<Instr> thenCode;
        if (!block(thenCode, depth + 1)) {
          return false;
        }
        skip();
        std::vector<Instr> elseCode;
        bool hasElse = false;
        if (pos_ < text_.size() && text_[pos_] == '{') {
          ++pos_;
          if (!block(elseCode, depth + 1)) {
            return false;
          }
          hasElse = true;
          skip();
        }
        const std::string_view w = word();
        if (hasElse ? w != "ifelse" : w != "if") {
          return false;
        }
        const int32_t thenLen = static_cast<int32_t>(thenCode.size()) + (hasElse ? 1 : 0);
        code.push_back({Op::JumpIfFalse, thenLen + 1, {}});
        code.insert(code.end(), thenCode.begin(), thenCode.end());
        if (hasElse) {
          code.push_back({Op::Jump, static_cast<int32_t>(elseCode.size()) + 1, {}});
          code.insert(code.end(), elseCode.begin(), elseCode.end());
        }
        continue;
      }
      if (isDelim(c)) {
        return false;
      }
      const std::string_view w = word();
      Value v{};
      if (number(w, v)) {
        code.push_back({Op::Push, 0, v});
        continue;
      }
      const auto* it =
          std::lower_bound(std::begin(kOps), std::end(kOps), w,
                           [](const OpName& a, std::string_view b) { return a.name < b; });
      if (it == std::end(kOps) || it->name != w) {
        return false;
      }
      code.push_back({it->op, 0, {}});
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
};

double num(const Value& v) {
  return v.kind == Kind::Real ? v.r : static_cast<double>(v.i);
}

Value makeReal(double r) {
  return {Kind::Real, 0, r};
}

Value makeInt(int64_t i) {
  return {Kind::Int, i, 0.0};
}

Value makeBool(bool b) {
  return {Kind::Bool, b ? 1 : 0, 0.0};
}

bool isNum(const Value& v) {
  return v.kind != Kind::Bool;
}

// Integer results that leave the 32-bit range of PostScript become reals.
Value intOrReal(int64_t wide) {
  if (wide >= INT32_MIN && wide <= INT32_MAX) {
    return makeInt(wide);
  }
  return makeReal(static_cast<double>(wide));
}

double toDegrees(double rad) {
  double d = rad * 180.0 / std::numbers::pi;
  if (d < 0) {
    d += 360.0;
  }
  return d;
}

}  // namespace

TvdPDPostScriptFunction::TvdPDPostScriptFunction(std::vector<double> domain,
                                                 std::vector<double> range,
                                                 std::span<const uint8_t> program) {
  Init(std::move(domain), std::move(range));
  if (FM < 1 || !FHasRange || FN < 1) {
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(program.data()), program.size());
  FOk = compile(text);
}

bool TvdPDPostScriptFunction::compile(std::string_view text) {
  Compiler compiler(text);
  return compiler.program(FCode);
}

std::unique_ptr<TvdPDFunction> TvdPDPostScriptFunction::Copy() const {
  return std::make_unique<TvdPDPostScriptFunction>(*this);
}

void TvdPDPostScriptFunction::Transform(const TvdFuncValues& aInput, TvdFuncValues& aOutput) const {
  if (!FOk) {
    return;
  }
  Value stack[kMaxStack];
  int depth = 0;
  for (int i = 0; i < FM && i < kMaxStack; ++i) {
    stack[depth++] = makeReal(ClampToDomain(i, aInput[i]));
  }
  const bool ok = run(stack, depth) && depth >= FN;
  for (int j = 0; j < FN; ++j) {
    double v = 0.0;
    if (ok && isNum(stack[depth - FN + j])) {
      v = num(stack[depth - FN + j]);
    }
    aOutput[j] = ClampToRange(j, v);
  }
}

bool TvdPDPostScriptFunction::run(Value* s, int& n) const {
  auto need = [&](int k) { return n >= k; };
  auto room = [&](int k) { return n + k <= kMaxStack; };
  const size_t size = FCode.size();
  size_t pc = 0;
  while (pc < size) {
    const Instr& in = FCode[pc];
    ++pc;
    switch (in.op) {
      case Op::Push:
        if (!room(1)) {
          return false;
        }
        s[n++] = in.value;
        break;
      case Op::JumpIfFalse:
        if (!need(1) || s[n - 1].kind != Kind::Bool) {
          return false;
        }
        --n;
        if (s[n].i == 0) {
          pc += static_cast<size_t>(in.jump) - 1;
        }
        break;
      case Op::Jump:
        pc += static_cast<size_t>(in.jump) - 1;
        break;
      case Op::Abs:
      case Op::Neg: {
        if (!need(1) || !isNum(s[n - 1])) {
          return false;
        }
        Value& v = s[n - 1];
        const bool negate = in.op == Op::Neg || num(v) < 0;
        if (negate) {
          v = v.kind == Kind::Int ? intOrReal(-v.i) : makeReal(-v.r);
        }
        break;
      }
      case Op::Add:
      case Op::Sub:
      case Op::Mul: {
        if (!need(2) || !isNum(s[n - 2]) || !isNum(s[n - 1])) {
          return false;
        }
        const Value a = s[n - 2];
        const Value b = s[n - 1];
        --n;
        if (a.kind == Kind::Int && b.kind == Kind::Int) {
          // Both operands fit in 32 bits, so the 64-bit result is exact.
          const int64_t r = in.op == Op::Add ? a.i + b.i : in.op == Op::Sub ? a.i - b.i : a.i * b.i;
          s[n - 1] = intOrReal(r);
        } else {
          const double x = num(a);
          const double y = num(b);
          s[n - 1] = makeReal(in.op == Op::Add ? x + y : in.op == Op::Sub ? x - y : x * y);
        }
        break;
      }
      case Op::Div:
      case Op::Atan:
      case Op::Exp: {
        if (!need(2) || !isNum(s[n - 2]) || !isNum(s[n - 1])) {
          return false;
        }
        const double x = num(s[n - 2]);
        const double y = num(s[n - 1]);
        --n;
        double r = 0;
        if (in.op == Op::Div) {
          if (y == 0) {
            return false;
          }
          r = x / y;
        } else if (in.op == Op::Atan) {
          if (x == 0 && y == 0) {
            return false;
          }
          r = toDegrees(std::atan2(x, y));
        } else {
          r = std::pow(x, y);
        }
        s[n - 1] = makeReal(r);
        break;
      }
      case Op::Idiv:
      case Op::Mod: {
        if (!need(2) || s[n - 2].kind != Kind::Int || s[n - 1].kind != Kind::Int ||
            s[n - 1].i == 0) {
          return false;
        }
        const int64_t a = s[n - 2].i;
        const int64_t b = s[n - 1].i;
        --n;
        s[n - 1] = intOrReal(in.op == Op::Idiv ? a / b : a % b);
        break;
      }
      case Op::Ceiling:
      case Op::Floor:
      case Op::Round:
      case Op::Truncate: {
        if (!need(1) || !isNum(s[n - 1])) {
          return false;
        }
        Value& v = s[n - 1];
        if (v.kind == Kind::Real) {
          v.r = in.op == Op::Ceiling ? std::ceil(v.r)
                : in.op == Op::Floor ? std::floor(v.r)
                : in.op == Op::Round ? std::floor(v.r + 0.5)
                                     : std::trunc(v.r);
        }
        break;
      }
      case Op::Cos:
      case Op::Sin:
      case Op::Sqrt:
      case Op::Ln:
      case Op::Log:
      case Op::Cvr: {
        if (!need(1) || !isNum(s[n - 1])) {
          return false;
        }
        const double x = num(s[n - 1]);
        double r = x;
        switch (in.op) {
          case Op::Cos:
            r = std::cos(x * std::numbers::pi / 180.0);
            break;
          case Op::Sin:
            r = std::sin(x * std::numbers::pi / 180.0);
            break;
          case Op::Sqrt:
            if (x < 0) {
              return false;
            }
            r = std::sqrt(x);
            break;
          case Op::Ln:
          case Op::Log:
            if (x <= 0) {
              return false;
            }
            r = in.op == Op::Ln ? std::log(x) : std::log10(x);
            break;
          default:
            break;
        }
        s[n - 1] = makeReal(r);
        break;
      }
      case Op::Cvi: {
        if (!need(1) || !isNum(s[n - 1])) {
          return false;
        }
        const double t = std::trunc(num(s[n - 1]));
        if (!(t >= INT32_MIN && t <= INT32_MAX)) {
          return false;
        }
        s[n - 1] = makeInt(static_cast<int64_t>(t));
        break;
      }
      case Op::And:
      case Op::Or:
      case Op::Xor: {
        if (!need(2)) {
          return false;
        }
        const Value a = s[n - 2];
        const Value b = s[n - 1];
        const bool bools = a.kind == Kind::Bool && b.kind == Kind::Bool;
        const bool ints = a.kind == Kind::Int && b.kind == Kind::Int;
        if (!bools && !ints) {
          return false;
        }
        --n;
        const int64_t r = in.op == Op::And  ? (a.i & b.i)
                          : in.op == Op::Or ? (a.i | b.i)
                                            : (a.i ^ b.i);
        s[n - 1] = bools ? makeBool(r != 0) : makeInt(r);
        break;
      }
      case Op::Not: {
        if (!need(1)) {
          return false;
        }
        Value& v = s[n - 1];
        if (v.kind == Kind::Bool) {
          v.i = v.i ? 0 : 1;
        } else if (v.kind == Kind::Int) {
          v.i = ~v.i;
        } else {
          return false;
        }
        break;
      }
      case Op::Bitshift: {
        if (!need(2) || s[n - 2].kind != Kind::Int || s[n - 1].kind != Kind::Int) {
          return false;
        }
        // PostScript integers are 32 bits wide; shift their bit pattern.
        const uint32_t bits = static_cast<uint32_t>(s[n - 2].i);
        const int64_t shift = s[n - 1].i;
        --n;
        uint32_t r = 0;
        if (shift >= 0 && shift < 32) {
          r = bits << shift;
        } else if (shift < 0 && shift > -32) {
          r = bits >> (-shift);
        }
        s[n - 1] = makeInt(static_cast<int32_t>(r));
        break;
      }
      case Op::Eq:
      case Op::Ne: {
        if (!need(2)) {
          return false;
        }
        const Value a = s[n - 2];
        const Value b = s[n - 1];
        bool eq = false;
        if (isNum(a) && isNum(b)) {
          eq = num(a) == num(b);
        } else if (a.kind == Kind::Bool && b.kind == Kind::Bool) {
          eq = a.i == b.i;
        }
        --n;
        s[n - 1] = makeBool(in.op == Op::Eq ? eq : !eq);
        break;
      }
      case Op::Ge:
      case Op::Gt:
      case Op::Le:
      case Op::Lt: {
        if (!need(2) || !isNum(s[n - 2]) || !isNum(s[n - 1])) {
          return false;
        }
        const double a = num(s[n - 2]);
        const double b = num(s[n - 1]);
        --n;
        const bool r = in.op == Op::Ge   ? a >= b
                       : in.op == Op::Gt ? a > b
                       : in.op == Op::Le ? a <= b
                                         : a < b;
        s[n - 1] = makeBool(r);
        break;
      }
      case Op::True:
      case Op::False:
        if (!room(1)) {
          return false;
        }
        s[n++] = makeBool(in.op == Op::True);
        break;
      case Op::Copy: {
        if (!need(1) || s[n - 1].kind != Kind::Int) {
          return false;
        }
        const int64_t k = s[n - 1].i;
        --n;
        if (k < 0 || k > n || n + k > kMaxStack) {
          return false;
        }
        for (int64_t i = 0; i < k; ++i) {
          s[n + i] = s[n - k + i];
        }
        n += static_cast<int>(k);
        break;
      }
      case Op::Dup:
        if (!need(1) || !room(1)) {
          return false;
        }
        s[n] = s[n - 1];
        ++n;
        break;
      case Op::Exch:
        if (!need(2)) {
          return false;
        }
        std::swap(s[n - 1], s[n - 2]);
        break;
      case Op::Index: {
        if (!need(1) || s[n - 1].kind != Kind::Int) {
          return false;
        }
        const int64_t k = s[n - 1].i;
        --n;
        if (k < 0 || k >= n) {
          return false;
        }
        s[n] = s[n - 1 - k];
        ++n;
        break;
      }
      case Op::Pop:
        if (!need(1)) {
          return false;
        }
        --n;
        break;
      case Op::Roll: {
        if (!need(2) || s[n - 2].kind != Kind::Int || s[n - 1].kind != Kind::Int) {
          return false;
        }
        const int64_t count = s[n - 2].i;
        int64_t j = s[n - 1].i;
        n -= 2;
        if (count < 0 || count > n) {
          return false;
        }
        if (count > 0) {
          // Positive j rolls towards the top: the top j elements move to the bottom
          // of the rolled group.
          j %= count;
          if (j < 0) {
            j += count;
          }
          std::rotate(s + n - count, s + n - j, s + n);
        }
        break;
      }
    }
  }
  return true;
}

}  // namespace vandrel::pdf
