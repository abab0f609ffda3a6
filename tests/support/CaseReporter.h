#pragma once

namespace kova::test {

// ctest runs a program's cases in one process, in random order, with the
// brief printer (only failures are printed). This makes such a run say plainly
// which case went wrong and how to get the same order again:
// - the seed of the order, with the flags that repeat it;
// - at the end, the cases that failed;
// - a case still running after caseTimeLimitSeconds (a deadlock) is named
//   and the program ends, well before ctest's limit for the whole program;
// - a case that crashes the program is named before it dies.
void installCaseReporter(int caseTimeLimitSeconds);

} // namespace kova::test
