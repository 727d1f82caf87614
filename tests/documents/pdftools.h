// The outside readers that check the PDFs the program writes: qpdf and poppler's command-line
// tools, which nobody here wrote. Each runs without a shell between it and its arguments.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

struct ToolResult {
    int status = -1; // the exit code, -1 when the tool could not run
    std::string out; // standard output and error together
};

inline ToolResult RunTool(const std::vector<std::string>& argv) {
    ToolResult result;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return result;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// `qpdf --check` accepts the file.
inline ToolResult QpdfCheck(const std::string& path) {
    return RunTool({"qpdf", "--check", path});
}

// The text poppler reads from the file, in reading order, as UTF-8.
inline std::string PopplerText(const std::string& path) {
    return RunTool({"pdftotext", "-enc", "UTF-8", path, "-"}).out;
}

// A value line of pdfinfo ("Pages", "Page size", ...), without its label.
inline std::string PdfInfo(const std::string& path, const std::string& key) {
    const std::string out = RunTool({"pdfinfo", path}).out;
    size_t at = out.find(key + ":");
    if (at == std::string::npos) return std::string();
    at = out.find_first_not_of(' ', at + key.size() + 1);
    return out.substr(at, out.find('\n', at) - at);
}
