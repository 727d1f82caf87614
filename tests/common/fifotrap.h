// A FIFO that tells whether anything opened it for reading: a watcher opens its writing end
// without blocking every few milliseconds, which succeeds only while a reader has it open, and
// then lets that reader go on (it reads an empty file) instead of waiting for ever. Put where a
// link below the data folder points, it shows that the file behind the link was never read.
#pragma once

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class FifoTrap {
public:
    explicit FifoTrap(std::string path) : m_path(std::move(path)) {
        m_made = ::mkfifo(m_path.c_str(), 0600) == 0;
        m_watcher = std::thread([this] {
            while (!m_stop.load()) {
                const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_opened.store(true);
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~FifoTrap() {
        m_stop.store(true);
        m_watcher.join();
    }
    FifoTrap(const FifoTrap&) = delete;
    FifoTrap& operator=(const FifoTrap&) = delete;

    bool Made() const { return m_made; }
    // Whether a reader ever had the FIFO open.
    bool Opened() const { return m_opened.load(); }

private:
    std::string m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false}, m_opened{false};
    std::thread m_watcher;
};
