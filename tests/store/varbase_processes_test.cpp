// Several program copies (real processes) insert, save, grow and delete on one file at once.
#include "workload.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

TEST(VarBaseProcesses, ManyWritersLoseNothingAndNeverShareAnId) {
    constexpr int kWriters = 4, kSteps = 2000;
    TempDir dir;
    std::string path = dir / "zulauf3.vdt";
    std::vector<pid_t> children;
    for (int owner = 1; owner <= kWriters; ++owner) {
        pid_t child = fork();
        if (child == 0) {
            CVarBase store(path.c_str());
            store.SetLockRetry(1, 30000); // many writers: retry often, give up late
            FILE* log = std::fopen((dir / ("ops" + std::to_string(owner))).c_str(), "w");
            Workload w(store, owner, 60, unsigned(owner * 77), log);
            int refused = 0;
            for (int i = 0; i < kSteps; ++i) refused += !w.Step();
            std::ofstream out(dir / ("live" + std::to_string(owner)));
            for (const auto& [slot, s] : w.Live()) out << s.id << " " << s.number << " " << s.length << "\n";
            out.close();
            std::fclose(log);
            _exit(refused == 0 ? 0 : 3);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer was refused";
    }
    std::map<uint32_t, RecordState> want;
    for (int owner = 1; owner <= kWriters; ++owner) {
        std::ifstream in(dir / ("live" + std::to_string(owner)));
        RecordState s;
        while (in >> s.id >> s.number >> s.length) {
            EXPECT_EQ(want.count(s.id), 0u) << "id " << s.id << " handed out twice";
            want[s.id] = s;
        }
    }
    std::map<uint32_t, RecordState> file = ReadAll(path);
    for (const auto& [id, s] : want) {
        auto it = file.find(id);
        if (it == file.end())
            ADD_FAILURE() << "lost " << id << " " << s.number << " " << s.length;
        else if (!(it->second == s))
            ADD_FAILURE() << "changed " << id << " " << s.number << "/" << it->second.number << " "
                          << s.length << "/" << it->second.length;
    }
    for (const auto& [id, s] : file)
        if (!want.count(id)) ADD_FAILURE() << "extra " << id << " " << s.number << " " << s.length;
    // Refused writes would have left log entries; any entry there must be well-formed.
    std::string log = dir.Read("zulauf3.vdt-log.txt");
    std::regex entry("([A-Z]+\\(\\d+\\) - [^\\r\\n]*\\r\\n([^\\r\\n]+\\r\\n)*)?"
                     "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d [^\\r\\n]*\\r\\n\\r\\n");
    std::string rest = log;
    std::smatch m;
    while (!rest.empty() && std::regex_search(rest, m, entry, std::regex_constants::match_continuous))
        rest = m.suffix();
    EXPECT_TRUE(rest.empty()) << rest.substr(0, 200);
}
