// The GMime entry points the MIME reading calls, loaded with the library on the first mail read
// (platform/sys/lazylibrary.h), and the three GObject calls of GMime's type macros: the program is
// linked against neither (GLib, which the toolkit loads anyway, stays linked).
#include <gmime/gmime.h>

#include "platform/sys/lazylibrary.h"

namespace {
// The file name carries the interface version, 3.0, and behind .so the ABI number, which is the
// form a runtime installation provides; the bare .so link usually comes with a development
// package. The signatures below are those of the gmime.h this is compiled against, so another ABI
// number here needs the matching header and a check of every entry.
platform::LazyLibrary g_gmime("libgmime-3.0.so.0");
// Kept apart from g_gmime because its three entries belong to another library. g_object_unref
// gives a reference back; the two type checks are what macros such as GMIME_PART(x) and
// GMIME_IS_PART(x) expand to, together with a get_type entry from the list below. Code that uses
// nothing but such a macro therefore still needs both entries.
platform::LazyLibrary g_gobject("libgobject-2.0.so.0");
} // namespace

extern "C" {

// An entry gives the library object, the return type, the name, the parameter list, the same
// parameters as bare arguments, and last an expression of the return type: void() where nothing is
// returned, nullptr for most pointers, FALSE for a gboolean, -1 for the byte count of a write. For
// a GType, 0 is G_TYPE_INVALID, a type no object has; the cast names its own instance. The types
// must follow the headers exactly: with C linkage the symbol name carries no parameter types, so
// the linker cannot notice a wrong one.
ZULAUF_LAZY_CALL(g_gobject, void, g_object_unref, (gpointer object), (object), void())
ZULAUF_LAZY_CALL(g_gobject, GTypeInstance*, g_type_check_instance_cast,
                 (GTypeInstance * instance, GType iface_type), (instance, iface_type), instance)
ZULAUF_LAZY_CALL(g_gobject, gboolean, g_type_check_instance_is_a,
                 (GTypeInstance * instance, GType iface_type), (instance, iface_type), FALSE)

ZULAUF_LAZY_CALL(g_gmime, gboolean, g_mime_content_type_is_type,
                 (GMimeContentType * content_type, const char* type, const char* subtype),
                 (content_type, type, subtype), FALSE)
ZULAUF_LAZY_CALL(g_gmime, ssize_t, g_mime_data_wrapper_write_to_stream,
                 (GMimeDataWrapper * wrapper, GMimeStream* stream), (wrapper, stream), -1)
ZULAUF_LAZY_CALL(g_gmime, void, g_mime_init, (void), (), void())
ZULAUF_LAZY_CALL(g_gmime, GDateTime*, g_mime_message_get_date, (GMimeMessage * message), (message), nullptr)
ZULAUF_LAZY_CALL(g_gmime, InternetAddressList*, g_mime_message_get_from, (GMimeMessage * message), (message),
                 nullptr)
ZULAUF_LAZY_CALL(g_gmime, GMimeObject*, g_mime_message_get_mime_part, (GMimeMessage * message), (message),
                 nullptr)
ZULAUF_LAZY_CALL(g_gmime, const char*, g_mime_message_get_subject, (GMimeMessage * message), (message),
                 nullptr)
ZULAUF_LAZY_CALL(g_gmime, void, g_mime_multipart_foreach,
                 (GMimeMultipart * multipart, GMimeObjectForeachFunc callback, gpointer user_data),
                 (multipart, callback, user_data), void())
ZULAUF_LAZY_CALL(g_gmime, GType, g_mime_multipart_get_type, (void), (), 0)
ZULAUF_LAZY_CALL(g_gmime, const char*, g_mime_object_get_content_disposition_parameter,
                 (GMimeObject * object, const char* name), (object, name), nullptr)
ZULAUF_LAZY_CALL(g_gmime, GMimeContentType*, g_mime_object_get_content_type, (GMimeObject * object), (object),
                 nullptr)
ZULAUF_LAZY_CALL(g_gmime, const char*, g_mime_object_get_content_type_parameter,
                 (GMimeObject * object, const char* name), (object, name), nullptr)
ZULAUF_LAZY_CALL(g_gmime, const char*, g_mime_object_get_disposition, (GMimeObject * object), (object),
                 nullptr)
ZULAUF_LAZY_CALL(g_gmime, const char*, g_mime_param_get_value, (GMimeParam * param), (param), nullptr)
ZULAUF_LAZY_CALL(g_gmime, GMimeParam*, g_mime_param_list_get_parameter,
                 (GMimeParamList * list, const char* name), (list, name), nullptr)
ZULAUF_LAZY_CALL(g_gmime, GMimeParamList*, g_mime_param_list_parse,
                 (GMimeParserOptions * options, const char* str), (options, str), nullptr)
ZULAUF_LAZY_CALL(g_gmime, GMimeMessage*, g_mime_parser_construct_message,
                 (GMimeParser * parser, GMimeParserOptions* options), (parser, options), nullptr)
ZULAUF_LAZY_CALL(g_gmime, GMimeParser*, g_mime_parser_new_with_stream, (GMimeStream * stream), (stream),
                 nullptr)
ZULAUF_LAZY_CALL(g_gmime, GMimeDataWrapper*, g_mime_part_get_content, (GMimePart * mime_part), (mime_part),
                 nullptr)
ZULAUF_LAZY_CALL(g_gmime, GType, g_mime_part_get_type, (void), (), 0)
ZULAUF_LAZY_CALL(g_gmime, GType, g_mime_stream_mem_get_type, (void), (), 0)
ZULAUF_LAZY_CALL(g_gmime, GMimeStream*, g_mime_stream_mem_new_with_buffer, (const char* buffer, size_t len),
                 (buffer, len), nullptr)
ZULAUF_LAZY_CALL(g_gmime, GMimeStream*, g_mime_stream_mem_new_with_byte_array, (GByteArray * array), (array),
                 nullptr)
ZULAUF_LAZY_CALL(g_gmime, void, g_mime_stream_mem_set_owner, (GMimeStreamMem * mem, gboolean owner),
                 (mem, owner), void())
ZULAUF_LAZY_CALL(g_gmime, char*, g_mime_text_part_get_text, (GMimeTextPart * mime_part), (mime_part), nullptr)
ZULAUF_LAZY_CALL(g_gmime, GType, g_mime_text_part_get_type, (void), (), 0)
ZULAUF_LAZY_CALL(g_gmime, InternetAddress*, internet_address_list_get_address,
                 (InternetAddressList * list, int index), (list, index), nullptr)
ZULAUF_LAZY_CALL(g_gmime, int, internet_address_list_length, (InternetAddressList * list), (list), 0)
ZULAUF_LAZY_CALL(g_gmime, const char*, internet_address_mailbox_get_addr, (InternetAddressMailbox * mailbox),
                 (mailbox), nullptr)
ZULAUF_LAZY_CALL(g_gmime, GType, internet_address_mailbox_get_type, (void), (), 0)

} // extern "C"
