// The number of cores this process may run on: its CPU affinity (taskset, a
// container's CPU set), which std::thread::hardware_concurrency ignores; at least 1.
#pragma once

#include <sched.h>

#include <algorithm>
#include <thread>

namespace zidir {

inline int usableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return std::max(1, CPU_COUNT(&set));
  }
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace zidir
