// Whether the test program was built with the address sanitizer. That build
// checks memory safety, and its instrumented code runs some thirty times
// slower: a test of scale takes a smaller world there and keeps its full
// size in the Release build.
#pragma once

namespace test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderSanitizers = true;
#else
inline constexpr bool kUnderSanitizers = false;
#endif

}  // namespace test
