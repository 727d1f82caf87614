// The SANE entry points the scanner code calls, loaded with the library on the first look for a
// scanner (platform/sys/lazylibrary.h): the program is not linked against libsane.
#include <sane/sane.h>

#include "platform/sys/lazylibrary.h"

namespace {
// The one library object behind all the calls below. The name carries the major version, so it
// matches the runtime library and not the unversioned development link.
platform::LazyLibrary g_sane("libsane.so.1");
} // namespace

extern "C" {

// Each entry gives the library, return type, name, parameters, the arguments to pass on and, last,
// the result used when the library cannot serve the call. Signatures must agree with sane.h, which
// the scanner code is compiled against. The last values suit the callers in scandevice.cpp:
// SANE_STATUS_IO_ERROR from sane_init leaves a ScanSystem not ready, and a null descriptor reads
// as an option the device does not have.
ZULAUF_LAZY_CALL(g_sane, SANE_Status, sane_init, (SANE_Int * version, SANE_Auth_Callback authorize),
                 (version, authorize), SANE_STATUS_IO_ERROR)
ZULAUF_LAZY_CALL(g_sane, void, sane_exit, (void), (), void())
ZULAUF_LAZY_CALL(g_sane, SANE_Status, sane_get_devices, (const SANE_Device*** list, SANE_Bool localOnly),
                 (list, localOnly), SANE_STATUS_IO_ERROR)
ZULAUF_LAZY_CALL(g_sane, SANE_Status, sane_open, (SANE_String_Const name, SANE_Handle* handle),
                 (name, handle), SANE_STATUS_IO_ERROR)
ZULAUF_LAZY_CALL(g_sane, void, sane_close, (SANE_Handle handle), (handle), void())
ZULAUF_LAZY_CALL(g_sane, const SANE_Option_Descriptor*, sane_get_option_descriptor,
                 (SANE_Handle handle, SANE_Int option), (handle, option), nullptr)
ZULAUF_LAZY_CALL(g_sane, SANE_Status, sane_control_option,
                 (SANE_Handle handle, SANE_Int option, SANE_Action action, void* value, SANE_Int* info),
                 (handle, option, action, value, info), SANE_STATUS_IO_ERROR)
ZULAUF_LAZY_CALL(g_sane, SANE_Status, sane_get_parameters, (SANE_Handle handle, SANE_Parameters* parameters),
                 (handle, parameters), SANE_STATUS_IO_ERROR)
ZULAUF_LAZY_CALL(g_sane, SANE_Status, sane_start, (SANE_Handle handle), (handle), SANE_STATUS_IO_ERROR)
ZULAUF_LAZY_CALL(g_sane, SANE_Status, sane_read,
                 (SANE_Handle handle, SANE_Byte* data, SANE_Int maxLength, SANE_Int* length),
                 (handle, data, maxLength, length), SANE_STATUS_IO_ERROR)
ZULAUF_LAZY_CALL(g_sane, void, sane_cancel, (SANE_Handle handle), (handle), void())

} // extern "C"
