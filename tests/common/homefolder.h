// The user's home for one test: the file dialog starts in its documents folder ("Documents").
#pragma once

#include <cstdlib>
#include <string>

class HomeFolder {
public:
    explicit HomeFolder(const std::string& home) {
        if (const char* old = std::getenv("HOME")) m_old = old;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~HomeFolder() { ::setenv("HOME", m_old.c_str(), 1); }
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;

private:
    std::string m_old;
};
