// Shortest round-trip float text for saved records and reading messages.
//
// nlohmann prints 1e15 as "1e+15"; saved records want "1000000000000000.0", so
// every float we write or quote goes through here. The digits are the shortest
// that read back to the same value at the float's own width (std::to_chars);
// the layout depends on the decimal exponent d of the first digit:
//   f64: plain for d in [-5, 15], f32: plain for d in [-6, 12], otherwise
//   exponent form "1.5e-7", "1e+16" (sign always written).
// A whole plain value ends in ".0"; negative zero is "-0.0".
#pragma once

#include <string>

namespace qmx::rec {

// Callers must pass finite values; a non-finite value gives "NaN"/"inf"
// text, which is never valid JSON, so writers check first.
std::string format_f64(double v);
std::string format_f32(float v);

}  // namespace qmx::rec
