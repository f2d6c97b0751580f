// Internal entry points of the colour-space and function factories that carry
// the nesting depth through nested descriptions.
#pragma once

#include <memory>

namespace vandrel::pdf {

class TvdPDBaseObject;
class TvdPDColorSpace;
class TvdPDFunction;

namespace factories {

std::unique_ptr<TvdPDColorSpace> makeColorSpace(const TvdPDBaseObject* obj, int depth);
std::unique_ptr<TvdPDFunction> makeFunction(const TvdPDBaseObject* obj, int depth);

}  // namespace factories
}  // namespace vandrel::pdf
