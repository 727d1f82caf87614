// The libzip entry points the archive code calls, loaded with the library on the first backup,
// restore or take-over (platform/sys/lazylibrary.h): the program is not linked against libzip.
// Without the library an archive cannot be opened or made, and says so (ZIP_ER_INTERNAL).
#include <zip.h>

#include "platform/sys/lazylibrary.h"

#include <cstdarg>

namespace {
// Shared by the wrappers below, which each look up their function in it by name. The 4 in the file
// name is the library's binary interface version. The function types come from zip.h, so header
// and library name must describe the same interface, or calls would pass wrong arguments.
platform::LazyLibrary g_zip("libzip.so.4");
// Given by the wrappers that return an error text, so a caller may copy the result into a string
// without testing for null, as WriteZipEntry's helper does with zip_strerror. It is static text
// and must not be freed.
const char kNoLibrary[] = "the ZIP library cannot be loaded";
} // namespace

extern "C" {

// Has the name and signature that zip.h declares, so callers use the header as usual and link to
// this definition. It is written out by hand because its failure also has to fill errorp, which a
// plain fallback value cannot do.
zip_t* zip_open(const char* path, int flags, int* errorp) {
    // The lookup runs once, on the first call, and the language makes this start-up safe between
    // threads. A null result is kept as well: this function does not look again later in the same
    // process. The decltype takes the pointer type from the header, so the two cannot drift apart.
    static const auto call = g_zip.Get<decltype(&zip_open)>("zip_open");
    if (call) return call(path, flags, errorp);
    // A caller may pass null for errorp and then sees only the null archive.
    if (errorp) *errorp = ZIP_ER_INTERNAL;
    return nullptr;
}

// A bit map of source commands: built here, it needs no library.
zip_int64_t zip_source_make_command_bitmap(zip_source_cmd_t command, ...) {
    // Each command is a bit position: open, read, close and stat are 0 to 3 in libzip, so a list
    // of these four gives 1 + 2 + 4 + 8 = 15.
    zip_int64_t bitmap = ZIP_SOURCE_MAKE_COMMAND_BITMASK(command);
    va_list commands;
    va_start(commands, command);
    // The list has to end with a negative number, usually -1; without it va_arg would read past
    // the arguments. The test is for >= 0 and not for nonzero because 0 is a real command (open).
    // The commands arrive as int through the variable arguments.
    for (int next; (next = va_arg(commands, int)) >= 0;) bitmap |= ZIP_SOURCE_MAKE_COMMAND_BITMASK(next);
    va_end(commands);
    return bitmap;
}

// The last argument of each line is what the call gives when the library's function is not there.
// It is the failure value of that function in libzip: -1 for counts and status, nullptr for
// objects, an error code or a text for the error calls. Callers' usual checks therefore work
// unchanged. A void call does nothing then, so a structure passed to zip_stat_init or
// zip_error_init stays unset and must not be read before a later call has succeeded.
ZULAUF_LAZY_CALL(g_zip, int, zip_close, (zip_t * archive), (archive), -1)
ZULAUF_LAZY_CALL(g_zip, void, zip_discard, (zip_t * archive), (archive), void())
ZULAUF_LAZY_CALL(g_zip, void, zip_error_clear, (zip_t * archive), (archive), void())
ZULAUF_LAZY_CALL(g_zip, int, zip_error_code_zip, (const zip_error_t* error), (error), ZIP_ER_INTERNAL)
ZULAUF_LAZY_CALL(g_zip, void, zip_error_fini, (zip_error_t * error), (error), void())
ZULAUF_LAZY_CALL(g_zip, void, zip_error_init, (zip_error_t * error), (error), void())
ZULAUF_LAZY_CALL(g_zip, void, zip_error_init_with_code, (zip_error_t * error, int code), (error, code),
                 void())
ZULAUF_LAZY_CALL(g_zip, void, zip_error_set, (zip_error_t * error, int zip, int system), (error, zip, system),
                 void())
ZULAUF_LAZY_CALL(g_zip, const char*, zip_error_strerror, (zip_error_t * error), (error), kNoLibrary)
ZULAUF_LAZY_CALL(g_zip, zip_int64_t, zip_error_to_data,
                 (const zip_error_t* error, void* data, zip_uint64_t length), (error, data, length), -1)
ZULAUF_LAZY_CALL(g_zip, zip_t*, zip_fdopen, (int fd, int flags, int* errorp), (fd, flags, errorp), nullptr)
ZULAUF_LAZY_CALL(g_zip, int, zip_fclose, (zip_file_t * file), (file), -1)
ZULAUF_LAZY_CALL(g_zip, zip_int64_t, zip_file_add,
                 (zip_t * archive, const char* name, zip_source_t* source, zip_flags_t flags),
                 (archive, name, source, flags), -1)
ZULAUF_LAZY_CALL(g_zip, int, zip_file_get_external_attributes,
                 (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_uint8_t* system,
                  zip_uint32_t* attributes),
                 (archive, index, flags, system, attributes), -1)
ZULAUF_LAZY_CALL(g_zip, const char*, zip_file_strerror, (zip_file_t * file), (file), kNoLibrary)
ZULAUF_LAZY_CALL(g_zip, zip_file_t*, zip_fopen_index,
                 (zip_t * archive, zip_uint64_t index, zip_flags_t flags), (archive, index, flags), nullptr)
ZULAUF_LAZY_CALL(g_zip, zip_file_t*, zip_fopen_index_encrypted,
                 (zip_t * archive, zip_uint64_t index, zip_flags_t flags, const char* password),
                 (archive, index, flags, password), nullptr)
ZULAUF_LAZY_CALL(g_zip, zip_int64_t, zip_fread, (zip_file_t * file, void* buffer, zip_uint64_t length),
                 (file, buffer, length), -1)
ZULAUF_LAZY_CALL(g_zip, zip_error_t*, zip_get_error, (zip_t * archive), (archive), nullptr)
ZULAUF_LAZY_CALL(g_zip, zip_int64_t, zip_get_num_entries, (zip_t * archive, zip_flags_t flags),
                 (archive, flags), -1)
ZULAUF_LAZY_CALL(g_zip, zip_int64_t, zip_name_locate, (zip_t * archive, const char* name, zip_flags_t flags),
                 (archive, name, flags), -1)
ZULAUF_LAZY_CALL(g_zip, zip_t*, zip_open_from_source, (zip_source_t * source, int flags, zip_error_t* error),
                 (source, flags, error), nullptr)
ZULAUF_LAZY_CALL(g_zip, int, zip_register_cancel_callback_with_state,
                 (zip_t * archive, zip_cancel_callback callback, void (*freeState)(void*), void* state),
                 (archive, callback, freeState, state), -1)
ZULAUF_LAZY_CALL(g_zip, int, zip_register_progress_callback_with_state,
                 (zip_t * archive, double precision, zip_progress_callback callback, void (*freeState)(void*),
                  void* state),
                 (archive, precision, callback, freeState, state), -1)
ZULAUF_LAZY_CALL(g_zip, int, zip_set_file_compression,
                 (zip_t * archive, zip_uint64_t index, zip_int32_t method, zip_uint32_t level),
                 (archive, index, method, level), -1)
ZULAUF_LAZY_CALL(g_zip, zip_source_t*, zip_source_buffer,
                 (zip_t * archive, const void* data, zip_uint64_t length, int freeData),
                 (archive, data, length, freeData), nullptr)
ZULAUF_LAZY_CALL(g_zip, zip_source_t*, zip_source_buffer_create,
                 (const void* data, zip_uint64_t length, int freeData, zip_error_t* error),
                 (data, length, freeData, error), nullptr)
ZULAUF_LAZY_CALL(g_zip, int, zip_source_close, (zip_source_t * source), (source), -1)
ZULAUF_LAZY_CALL(g_zip, void, zip_source_free, (zip_source_t * source), (source), void())
ZULAUF_LAZY_CALL(g_zip, zip_source_t*, zip_source_function_create,
                 (zip_source_callback callback, void* state, zip_error_t* error), (callback, state, error),
                 nullptr)
ZULAUF_LAZY_CALL(g_zip, void, zip_source_keep, (zip_source_t * source), (source), void())
ZULAUF_LAZY_CALL(g_zip, int, zip_source_open, (zip_source_t * source), (source), -1)
ZULAUF_LAZY_CALL(g_zip, zip_int64_t, zip_source_read,
                 (zip_source_t * source, void* data, zip_uint64_t length), (source, data, length), -1)
ZULAUF_LAZY_CALL(g_zip, int, zip_source_stat, (zip_source_t * source, zip_stat_t* stat), (source, stat), -1)
ZULAUF_LAZY_CALL(g_zip, int, zip_stat_index,
                 (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* stat),
                 (archive, index, flags, stat), -1)
ZULAUF_LAZY_CALL(g_zip, void, zip_stat_init, (zip_stat_t * stat), (stat), void())
ZULAUF_LAZY_CALL(g_zip, const char*, zip_strerror, (zip_t * archive), (archive), kNoLibrary)

} // extern "C"
