/*
 * Chooses the engine that PDF callers get: the one put in force by SetEngine, or the real one
 * while none is set.
 */
#include "platform/pdf/pdfengine.h"
#include "platform/sys/lasterror.h"

namespace pdf {

Engine& RealEngine(); // popplerengine.cpp

namespace {

class NullEngineImpl : public Engine {
public:
    bool IsUsable() const override { return false; }
    std::unique_ptr<Document> Open(const char*, const char*) override {
        SetLastError(ERROR_SUCCESS); // nothing was read: no file to report
        return nullptr;
    }
    std::unique_ptr<Document> OpenData(const std::string&) override { return nullptr; }
    bool EmbedFileAndSave(const char*, const char*, const char*) override { return false; }
};

// Not owned: an engine set here must outlive its use.
Engine* g_engine = nullptr;

} // namespace

Engine& NullEngine() {
    static NullEngineImpl engine;
    return engine;
}

Engine& GetEngine() {
    return g_engine ? *g_engine : RealEngine();
}

// Passing the returned pointer back later restores the earlier state, null included.
Engine* SetEngine(Engine* engine) {
    Engine* previous = g_engine;
    g_engine = engine;
    return previous;
}

} // namespace pdf
