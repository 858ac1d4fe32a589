#pragma once
// Clocks and local-time texts; the operating-system calls live in tiempo.cpp only.
#include <string>

namespace tiempo {

// Wall clock: seconds since the epoch, fractional.
double ahora();

// Monotonic clock, in seconds, for measuring intervals (round clock, save throttling).
double monotono();

// Local time of `segundos_epoch` formatted with strftime's `formato`
// ("%Y-%m-%d %H:%M:%S" for people, "%Y-%m-%d %H-%M" for file names).
std::string local(double segundos_epoch, const char* formato);

}  // namespace tiempo
