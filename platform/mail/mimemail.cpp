/*
 * Turns raw message bytes into a MimeMail and decodes single file names from IMAP parameters, both
 * with GMime. ParseMimeMail reads the header fields first, then sends the body parts through
 * Visit, which sorts them into attachments and the one plain text, using a WalkState to remember
 * what it has found. DecodeAttachmentName needs no message: it rebuilds a parameter string and has
 * GMime parse that. Both entry points call InitOnce before any other GMime call, and strings are
 * copied out before their GMime owners are released.
 */
#include "platform/mail/mimemail.h"

#include <gmime/gmime.h>

#include <mutex>

namespace platform {

namespace {
// The once flag lets several threads make their first call at the same time; g_mime_init still
// runs a single time.
void InitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Owns one GObject reference and drops it at scope end, on early returns too. Copying is deleted
// because two owners would drop the same reference twice.
template <typename T> struct GUnref {
    T* p;
    explicit GUnref(T* q) : p(q) {}
    ~GUnref() {
        if (p) g_object_unref(p);
    }
    GUnref(const GUnref&) = delete;
    GUnref& operator=(const GUnref&) = delete;
};

std::string Text(const char* s) {
    return s ? std::string(s) : std::string();
}

std::string PartFileName(GMimeObject* part) {
    const char* name = g_mime_object_get_content_disposition_parameter(part, "filename");
    // An empty "filename" counts as missing, so the content type's "name" still gets its chance.
    if (!name || !*name) name = g_mime_object_get_content_type_parameter(part, "name");
    return Text(name);
}

bool IsAttachmentDisposition(GMimeObject* part) {
    const char* d = g_mime_object_get_disposition(part);
    return d && g_ascii_strcasecmp(d, "attachment") == 0;
}

// Gives the bytes with the transfer encoding (such as base64) undone, or an empty string for an
// object that is not a leaf part or has no content.
std::string DecodedContent(GMimeObject* object) {
    if (!GMIME_IS_PART(object)) return std::string();
    GMimeDataWrapper* wrapper = g_mime_part_get_content(GMIME_PART(object));
    if (!wrapper) return std::string();
    GByteArray* bytes = g_byte_array_new();
    GMimeStream* stream = g_mime_stream_mem_new_with_byte_array(bytes);
    // The array must outlive the stream's unref: it is freed separately below, and a stream that
    // owned it would free it a second time.
    g_mime_stream_mem_set_owner(GMIME_STREAM_MEM(stream), FALSE);
    g_mime_data_wrapper_write_to_stream(wrapper, stream);
    std::string out(reinterpret_cast<const char*>(bytes->data), bytes->len);
    g_object_unref(stream);
    g_byte_array_free(bytes, TRUE);
    return out;
}

struct WalkState {
    MimeMail* mail;
    bool withContents;
    bool haveText = false;
};

// The file name decides first, so a named text/plain part is an attachment even when shown inline
// and never becomes the body text. Returning on a multipart does not cut off its children, since
// the foreach in ParseMimeMail walks into them itself.
void Visit(GMimeObject*, GMimeObject* part, gpointer data) {
    auto* state = static_cast<WalkState*>(data);
    if (GMIME_IS_MULTIPART(part)) return;
    std::string name = PartFileName(part);
    if (!name.empty()) {
        MimeAttachment a;
        a.name = std::move(name);
        if (state->withContents) a.content = DecodedContent(part);
        state->mail->attachments.push_back(std::move(a));
        return;
    }
    if (!state->haveText && GMIME_IS_TEXT_PART(part) && !IsAttachmentDisposition(part)) {
        GMimeContentType* type = g_mime_object_get_content_type(part);
        if (type && g_mime_content_type_is_type(type, "text", "plain")) {
            // GMime hands over a newly allocated string here, unlike the borrowed ones elsewhere,
            // hence the g_free after copying.
            char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(part));
            state->mail->plainText = Text(text);
            g_free(text);
            state->haveText = true;
        }
    }
}

// Leaves the date invalid and all zero when there is no date or it cannot be converted. The
// message keeps ownership of utc; only the converted local value is released here.
void ReadDate(GMimeMessage* message, MimeDate& date) {
    GDateTime* utc = g_mime_message_get_date(message);
    if (!utc) return;
    GDateTime* local = g_date_time_to_local(utc);
    if (!local) return;
    date.valid = true;
    date.year = g_date_time_get_year(local);
    date.month = g_date_time_get_month(local);
    date.day = g_date_time_get_day_of_month(local);
    date.hour = g_date_time_get_hour(local);
    date.minute = g_date_time_get_minute(local);
    g_date_time_unref(local);
}

void ReadFrom(GMimeMessage* message, std::string& out) {
    InternetAddressList* from = g_mime_message_get_from(message);
    if (!from) return;
    for (int i = 0; i < internet_address_list_length(from); ++i) {
        InternetAddress* a = internet_address_list_get_address(from, i);
        // A list entry can also be a group, which has no address of its own; the loop passes over
        // it to the first plain mailbox.
        if (INTERNET_ADDRESS_IS_MAILBOX(a)) {
            out = Text(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)));
            return;
        }
    }
}

// Makes a quoted string: a"b becomes "a\"b". Line breaks are dropped and quotes and backslashes
// escaped, so a value cannot end its own parameter.
std::string QuoteParam(const std::string& value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '\r' || c == '\n') continue;
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

// Builds "; k=v; ..." from the parameters, the extended RFC 2231 forms unquoted, and lets
// GMime decode it.
std::string DecodeParam(const std::vector<std::pair<std::string, std::string>>& params, const char* wanted) {
    if (params.empty()) return std::string();
    std::string text;
    for (const auto& [key, value] : params) {
        bool keyOk = !key.empty();
        // Accepts printable ASCII without separators. Bytes from 128 up fail whether char is
        // signed (negative) or not (above 126); a rejected key drops just its own parameter.
        for (char c : key) keyOk = keyOk && c > ' ' && c < 127 && c != '=' && c != ';' && c != '"';
        if (!keyOk) continue;
        bool extended = key.back() == '*';
        bool valueOk = true;
        // An extended value holding a space, control character, ';' or quote would break the list
        // apart if left bare, so it is quoted after all.
        for (char c : value) valueOk = valueOk && (unsigned char)c > ' ' && c != ';' && c != '"' && c != 127;
        text += "; " + key + "=" + (extended && valueOk ? value : QuoteParam(value));
    }
    GMimeParamList* list = g_mime_param_list_parse(nullptr, text.c_str());
    if (!list) return std::string();
    std::string out;
    if (GMimeParam* p = g_mime_param_list_get_parameter(list, wanted)) out = Text(g_mime_param_get_value(p));
    g_object_unref(list);
    return out;
}
} // namespace

MimeMail ParseMimeMail(const std::string& bytes, bool withContents) {
    InitOnce();
    MimeMail mail;
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size());
    GUnref<GMimeStream> streamRef(stream);
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    GUnref<GMimeParser> parserRef(parser);
    GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
    if (!message) return mail;
    GUnref<GMimeMessage> messageRef(message);
    ReadFrom(message, mail.fromAddress);
    mail.subject = Text(g_mime_message_get_subject(message));
    ReadDate(message, mail.date);
    WalkState state{&mail, withContents};
    GMimeObject* body = g_mime_message_get_mime_part(message);
    // The foreach takes multiparts only, so a message with a single part is handed to Visit
    // directly.
    if (body) {
        if (GMIME_IS_MULTIPART(body))
            g_mime_multipart_foreach(GMIME_MULTIPART(body), Visit, &state);
        else
            Visit(nullptr, body, &state);
    }
    return mail;
}

std::string DecodeAttachmentName(const std::vector<std::pair<std::string, std::string>>& typeParams,
                                 const std::vector<std::pair<std::string, std::string>>& dispositionParams) {
    InitOnce();
    std::string name = DecodeParam(dispositionParams, "filename");
    if (name.empty()) name = DecodeParam(typeParams, "name");
    return name;
}

} // namespace platform
