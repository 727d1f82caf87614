// SANE's own "test" scanner for the tests: a private configuration folder whose dll.conf names
// only the "test" backend (or nothing, for a system without scanners), with the backend's
// settings in test.conf. SANE reads SANE_CONFIG_DIR once per process, so the folder is one
// per test process; each object writes the two files anew, and SANE reads them at its next
// start (every acquisition starts it).
#pragma once

#include "tests/common/tempdir.h"

#include <cstdlib>
#include <string>

class SaneTestDevice {
public:
    // `settings` are extra lines of test.conf (the backend's start values).
    explicit SaneTestDevice(bool attached = true, const std::string& settings = "", int devices = 1) {
        static TempDir folder;
        static const bool pointed = ::setenv("SANE_CONFIG_DIR", folder.path().c_str(), 1) == 0;
        (void)pointed;
        m_folder = folder.path();
        folder.Write("dll.conf", attached ? "test\n" : "");
        folder.Write("test.conf", "number_of_devices " + std::to_string(devices) +
                                      "\ntest-picture \"Color pattern\"\n" + settings);
    }
    SaneTestDevice(const SaneTestDevice&) = delete;
    SaneTestDevice& operator=(const SaneTestDevice&) = delete;
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
};
