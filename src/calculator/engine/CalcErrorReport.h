#pragma once

// The calculator's error report for structural faults met while a text is
// processed (the evaluator's null or unknown nodes): while a parse runs on
// the calling thread, the message goes through that parser's log and marks
// an error span; otherwise it is dropped.
void yyerror(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
