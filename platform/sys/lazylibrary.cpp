/*
 * Opens a shared library on the first symbol lookup, under one mutex common to all LazyLibrary
 * objects, and resolves names after releasing it.
 */
#include "platform/sys/lazylibrary.h"

#include <cstdio>
#include <dlfcn.h>
#include <mutex>

namespace platform {

namespace {
std::mutex& OpenMutex() {
    static std::mutex mutex;
    return mutex;
}
} // namespace

void* LazyLibrary::Symbol(const char* name) {
    void* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(OpenMutex());
        if (!m_tried) {
            // Set even when dlopen fails, so a missing library is reported once and not tried
            // again.
            m_tried = true;
            m_handle = ::dlopen(m_soname, RTLD_NOW | RTLD_LOCAL);
            if (!m_handle) std::fprintf(stderr, "zulauf3: %s\n", ::dlerror());
        }
        handle = m_handle;
    }
    return handle ? ::dlsym(handle, name) : nullptr;
}

bool LazyLibrary::IsLoaded() const {
    std::lock_guard<std::mutex> lock(OpenMutex());
    return m_handle != nullptr;
}

} // namespace platform
