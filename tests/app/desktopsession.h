// The program on a desktop of its own for the desktop and journey tests: an X server (Xvfb)
// with a window manager, the program started on a data folder and ended through its exit
// socket, the X tools that press keys, click and read window properties, and pictures of the
// whole screen in the build folder for people to look at.
#pragma once

#include "platform/sys/exitsocket.h"
#include "spawnprogram.h"
#include "tests/common/tempdir.h"

#include <QRect>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

inline const char* const kServer = "/usr/bin/Xvfb";
inline const char* const kWindowManager = "/usr/bin/openbox";
inline const char* const kXdotool = "/usr/bin/xdotool";
inline const char* const kXprop = "/usr/bin/xprop";
inline const char* const kSetxkbmap = "/usr/bin/setxkbmap";

// Runs a tool to its end and returns what it printed.
inline std::string RunTool(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    Child tool = Start(args, "/", env, true);
    if (tool.pid <= 0) return std::string();
    tool.WaitFor("\x01", 10000); // reads until the tool closes its output
    tool.WaitExit(10000);
    return tool.output;
}

// A window's place on the screen as xdotool reports it ("Position: x,y" and "Geometry: wxh").
inline QRect WindowPlace(const std::string& report) {
    int x = 0, y = 0, w = 0, h = 0;
    const size_t at = report.find("Position:"), size = report.find("Geometry:");
    if (at == std::string::npos || size == std::string::npos) return QRect();
    std::sscanf(report.c_str() + at, "Position: %d,%d", &x, &y);
    std::sscanf(report.c_str() + size, "Geometry: %dx%d", &w, &h);
    return QRect(x, y, w, h);
}

class DesktopSession : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {kServer, kWindowManager, kXdotool, kXprop})
            if (!std::filesystem::exists(tool)) GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(m_server.Start("1920x1080x24", m_dir.path())) << m_server.Log();
        m_display = m_server.Display();
        m_wm = Start({kWindowManager}, m_dir.path(), {m_display}, true);
        ASSERT_GT(m_wm.pid, 0);
        ::usleep(500000);
    }
    void TearDown() override {
        if (m_wm.pid > 0) {
            ::kill(m_wm.pid, SIGTERM);
            m_wm.WaitExit(10000);
        }
        m_server.Stop();
    }
    std::string Tool(std::vector<std::string> args) { return RunTool(args, {m_display}); }
    void Keys(const std::vector<std::string>& keys) {
        for (const std::string& k : keys) Tool({kXdotool, "key", "--delay", "80", k});
        ::usleep(400000);
    }
    // Types `text` into the window that has the keys.
    void Type(const std::string& text) { Tool({kXdotool, "type", "--delay", "20", text}); }
    void Click(int x, int y, int times = 1) {
        if (times == 1)
            Tool({kXdotool, "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
        else
            Tool({kXdotool, "mousemove", std::to_string(x), std::to_string(y), "click", "--repeat",
                  std::to_string(times), "--delay", "80", "1"});
    }
    std::string ActiveWindow() {
        std::string id = Tool({kXdotool, "getactivewindow"});
        id = id.substr(0, id.find('\n'));
        return !id.empty() && id.find_first_not_of("0123456789") == std::string::npos ? id : std::string();
    }
    // Waits until the active window is one that `wanted` accepts; returns it ("" after `ms`).
    std::string WaitForActive(const std::function<bool(const std::string&)>& wanted, int ms = 10000) {
        for (int i = 0; i < ms / 100; ++i) {
            std::string w = ActiveWindow();
            if (!w.empty() && wanted(w)) return w;
            ::usleep(100000);
        }
        return std::string();
    }
    // Waits until the active window is another than `other`; returns it ("" after `ms`).
    std::string WaitForActiveOtherThan(const std::string& other, int ms = 10000) {
        return WaitForActive([&](const std::string& w) { return w != other; }, ms);
    }
    // Waits until the active window's title contains `part`; returns it ("" after `ms`).
    std::string WaitForActiveTitled(const std::string& part, int ms = 10000) {
        return WaitForActive(
            [&](const std::string& w) {
                return Tool({kXdotool, "getwindowname", w}).find(part) != std::string::npos;
            },
            ms);
    }
    std::string Property(const std::string& window, const char* name) {
        return Tool({kXprop, "-id", window, name});
    }
    // The top of the window manager's stacking order.
    std::string TopWindow() {
        std::string list = Tool({kXprop, "-root", "_NET_CLIENT_LIST_STACKING"});
        size_t last = list.rfind("0x");
        return last == std::string::npos ? std::string()
                                         : list.substr(last, list.find_first_of(",\n", last) - last);
    }
    std::string Picture(const std::string& name) {
        std::string path = BuildFolder() + "/" + name;
        Tool({BuildFolder() + "/tests/app/screengrab", path});
        return path;
    }
    // The window a dialog is transient for (its owner for the window manager), or "".
    std::string OwnerOf(const std::string& dialog) {
        const std::string line = Property(dialog, "WM_TRANSIENT_FOR");
        const size_t at = line.find("0x");
        return at == std::string::npos ? std::string()
                                       : std::to_string(std::stoul(line.substr(at), nullptr, 16));
    }
    // The dialog's middle stands on the main window's middle, as the program's own dialogs are
    // placed (the window manager's frame may shift it by a few pixels); ExpectCentredIn with
    // places read before.
    void ExpectCentredOn(const std::string& dialog, const std::string& main, const char* what) {
        ExpectCentredIn(Place(dialog), Place(main), what);
    }
    // Where a window stands (empty for a window that is gone).
    QRect Place(const std::string& window) {
        return WindowPlace(Tool({kXdotool, "getwindowgeometry", window}));
    }
    static void ExpectCentredIn(const QRect& d, const QRect& m, const char* what) {
        ASSERT_FALSE(d.isEmpty() || m.isEmpty()) << what;
        EXPECT_LE(std::abs(d.center().x() - m.center().x()), 4)
            << what << " " << d.x() << "," << d.y() << " " << d.width() << "x" << d.height() << " in "
            << m.x() << "," << m.y() << " " << m.width() << "x" << m.height();
        EXPECT_LE(std::abs(d.center().y() - m.center().y()), 12) << what << " " << d.x() << "," << d.y();
    }
    Child StartProgram(const std::string& folder, std::vector<std::string> env = {},
                       const std::string& program = ProgramPath()) {
        std::string run = m_dir / "run";
        std::filesystem::create_directories(run);
        std::filesystem::permissions(run, std::filesystem::perms::owner_all);
        for (const char* e : {"QT_QPA_PLATFORM=xcb", "ZULAUF_FIRST_PAINT_REPORT=1"}) env.push_back(e);
        env.push_back(m_display);
        env.push_back("XDG_RUNTIME_DIR=" + run);
        env.push_back("ZULAUF_REGISTRY_FILE=" + m_dir / "registry.ini");
        return Start({program}, folder, env, true);
    }
    void EndProgram(Child& program) {
        EXPECT_EQ(platform::SendExitRequest(26, m_dir / "run/zulauf3"), 1);
        EXPECT_EQ(program.WaitExit(20000), 0);
    }

    TempDir m_dir;
    XServer m_server;
    Child m_wm;
    std::string m_display;
};
