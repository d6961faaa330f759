#pragma once
// razuzo advise: the exact value of each choice in a situation given as cards.

#include <iosfwd>

namespace razuzo {

// argv[0] is "advise". Returns the exit status: 0, or 2 after one line on err.
int runAdviseCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace razuzo
