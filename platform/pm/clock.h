// The clock: real (monotonic milliseconds) by default, or virtual, where time
// moves only when told to: by a script's wait, an idle jump to the next
// timer, a sleep, a beep, or an idle step.
#pragma once

#include <cstdint>

namespace tirel::platform {

uint64_t clock_now();
bool clock_is_virtual();
void clock_set_virtual(bool on);  // the virtual clock starts at 0
void clock_sleep(uint64_t ms);
// Sets the time a script's wait lets pass; loops go on reading the script
// once it is over.
void clock_wait(uint64_t ms);
bool clock_waiting();  // a script's wait is not over yet
// pm_idle_wait for a loop that takes only input (pointer tracking): timers
// do not end the wait.
void pm_input_wait();

}  // namespace tirel::platform
