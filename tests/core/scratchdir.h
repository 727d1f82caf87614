// A temporary folder of the test's own, removed with everything in it at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zulauf-test-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        // mkdtemp returns null on failure; the path then stays empty and the destructor removes
        // nothing.
        m_path = made ? made : "";
    }
    ~ScratchDir() {
        // With an error code remove_all reports failure without throwing a filesystem error out of
        // the destructor.
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // The folder, ending in "/".
    std::string Path() const { return m_path + "/"; }
    std::string File(const std::string& name) const { return Path() + name; }
    // Binary mode keeps the bytes unchanged. Subfolders in the name must exist already; MakeDir
    // creates them, parents included.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(File(name), std::ios::binary) << bytes;
    }
    void MakeDir(const std::string& name) const { std::filesystem::create_directories(File(name)); }

private:
    std::string m_path;
};
