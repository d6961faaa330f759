#pragma once
// A property every input must keep. A broken one aborts, so that libFuzzer keeps the input
// that broke it and the replay program fails.

#include <cstdio>
#include <cstdlib>

namespace razuzo_fuzz {

inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

}  // namespace razuzo_fuzz
