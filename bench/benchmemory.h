// Memory figures shared by the benchmarks: this process's own resident memory from the kernel.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// A line of /proc/self/status in megabytes: "VmRSS:" (resident now) or "VmHWM:" (the peak).
inline double StatusMb(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string name(field);
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name, 0) == 0) return std::atof(line.c_str() + name.size()) / 1024.0;
    return 0;
}

// Starts the peak ("VmHWM:") afresh at the resident memory of now.
inline void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace bench
