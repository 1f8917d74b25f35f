#pragma once

namespace LvTest {

// For a test about what a process does before anything else has run in it
// (once-per-process start-up, texts before they are loaded, counters that
// start with the process): run among other tests in one process, the test
// runs alone in a new process of this binary instead, and that run's outcome
// is the test's own. Use at the top of the test:
//
//     if (LvTest::RunInOwnProcess())
//         return;
//
// Answers true in the calling process once the new one has finished (a
// failure there is reported here), false in the new process, which goes on
// with the test.
bool RunInOwnProcess();

// Whether this process is such a new process.
bool IsOwnProcess();

} // namespace LvTest
