#pragma once

// Checked preconditions. Z_EXPECTS(condition) is an expression that is true
// when the condition holds. When it does not, a debug build stops on the spot,
// so a caller's mistake shows where it is made; a release build logs the
// failed condition with its place in the category "lorvanta.assert" and the
// expression is false, so the caller takes its documented recovery path:
//
//     if (!Z_EXPECTS(row < rowCount)) return ZData::InvalidIndex;
//
// Z_ASSERT(condition) is the statement form for preconditions that have no
// recovery path of their own ("callers hold the lock"). Conditions from outside
// input (a file, a device, the user) are not preconditions: those are checked
// and answered with the documented error, never with these macros.
namespace ZAssert {

// Logs the failed condition; stops the process when stopping is on. Answers
// false, the value of the failed Z_EXPECTS.
bool Failed(const char* condition, const char* file, int line, const char* function);

// On in builds with Qt debug output (the test build), off in release builds.
// Tests of a release recovery path switch it off for their own duration.
bool StopsOnFailure();
void SetStopOnFailure(bool stop);

// True on the thread of the application object, and when there is none yet.
bool IsMainThread();

} // namespace ZAssert

#define Z_EXPECTS(condition)                                                                                 \
    (static_cast<bool>(condition) ? true : ZAssert::Failed(#condition, __FILE__, __LINE__, __func__))

#define Z_ASSERT(condition) static_cast<void>(Z_EXPECTS(condition))
