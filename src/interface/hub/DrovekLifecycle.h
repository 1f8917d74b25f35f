#pragma once

namespace Drovek {

// Builds the hardware hub once (the application passes true: polling on
// main-thread timers); Hardware() answers it from then on.
void StartDrovek(bool timerMode);
// Deletes the hub if it exists; Hardware() answers none afterwards.
void StopDrovek();

} // namespace Drovek
