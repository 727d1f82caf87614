// Waiting for a condition in the tests that drive windows: the event loop runs meanwhile.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop until `done` holds or the time is up; false on time-out.
// A real event loop runs, so the thread goes idle between events as in the program.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    if (done()) return true;
    QEventLoop loop;
    QElapsedTimer t;
    t.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || t.elapsed() > timeoutMs) loop.quit();
    });
    poll.start(5);
    loop.exec();
    return done();
}
