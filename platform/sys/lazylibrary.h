// LazyLibrary: a system library the first window does not need, loaded on its first call
// instead of at start-up (each library loaded at start costs the start its pages and its
// relocations). platform/ defines the library's own entry points in a file of its own
// (curlcalls.cpp, sanecalls.cpp, gmimecalls.cpp), so the code calling them is written as if the
// library were linked, and the program is not linked against it. Invariants:
// 1. The library is opened once, by its soname, with its own symbols kept local (RTLD_LOCAL):
//    nothing else in the process binds to it.
// 2. An entry point is looked up in that library only, once, and kept; a library or entry
//    point that is missing gives null, and the calling entry point reports the library's own
//    failure value, so a missing library is a failed operation, never a crash.
// 3. Opening and looking up are safe from any thread.
#pragma once

namespace platform {

class LazyLibrary {
public:
    explicit LazyLibrary(const char* soname) : m_soname(soname) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The address of `name` in the library; null when the library or the name is missing.
    void* Symbol(const char* name);
    // The entry point `name` as a pointer of type F.
    template <class F> F Get(const char* name) { return reinterpret_cast<F>(Symbol(name)); }
    // Whether the library is loaded (tests: it is not, before its first call).
    bool IsLoaded() const;

private:
    const char* m_soname;
    void* m_handle = nullptr;
    bool m_tried = false;
};

} // namespace platform

// One entry point of a lazily loaded library: `ret name params` calls the library's `name` with
// `args`, or gives `failure` when it cannot be loaded. `library` is a LazyLibrary.
#define ZULAUF_LAZY_CALL(library, ret, name, params, args, failure)                                          \
    ret name params {                                                                                        \
        static const auto call = (library).Get<decltype(&name)>(#name);                                      \
        if (!call) return failure;                                                                           \
        return call args;                                                                                    \
    }
