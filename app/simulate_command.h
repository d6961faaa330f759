#pragma once
// razuzo simulate: rounds of the rules alone, for the return of a strategy.

#include <iosfwd>

namespace razuzo {

// argv[0] is "simulate". Returns the exit status: 0, or 2 after one line on err.
int runSimulateCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace razuzo
