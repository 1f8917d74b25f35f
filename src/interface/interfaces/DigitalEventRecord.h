#pragma once

class TalvoInterfaceChannel;

// One edge (or count report) of a digital input, built by the interface that
// read it on its own stack and passed by reference to the consumers of one
// poll; nobody keeps it.
struct DigitalEventRecord
{
    // What happened on the input.
    enum State : unsigned char { Blocked = 1, Unblocked = 2, CountReport = 3 };

    // Seconds since sampling started, in the producer's time base.
    double time = 0.0;
    // The count that goes with the event; 0 when the producer has none.
    int count = 0;
    // The digital input; not owned.
    TalvoInterfaceChannel* channel = nullptr;
    // A State; consumers ignore any other value.
    unsigned char state = 0;
};
