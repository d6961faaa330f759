#pragma once
// Counts constructions and destructions, to prove that a killed task's locals are destroyed.

namespace testing_support {

struct Counted {
  static inline int constructed = 0;
  static inline int destroyed = 0;
  static void reset() { constructed = destroyed = 0; }
  static int alive() { return constructed - destroyed; }
  Counted() { ++constructed; }
  Counted(const Counted&) { ++constructed; }
  ~Counted() { ++destroyed; }
};

}  // namespace testing_support
