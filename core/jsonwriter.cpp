/*
 * Turns a tree of JSON values into compact text by appending to one growing CString. WriteValue
 * chooses the form by the value's type, and WriteChildren calls back into it, so a nested tree is
 * written depth first. Names and texts go through JsonQuoteStringTo, which works on Windows-1252
 * bytes. The ToJson overloads start the recursion at the value itself; the UTF-8 form converts the
 * finished text afterwards.
 */
#include "core/jsonwriter.h"

#include "core/texthelpers.h"
#include "core/xjsonvalue.h"
#include "platform/sys/codepage.h"

#include <cstring>

namespace {

// A NUL byte is not kept, which is what stops the copying loop in JsonQuoteStringTo at the end of
// a zero-terminated text.
bool IsKeptByte(unsigned char c) {
    if (c >= 0x20 && c <= 0x7E) return c != '"' && c != '\\';
    // The German umlauts and sharp s of the Western European code page.
    return c == 0xC4 || c == 0xD6 || c == 0xDC || c == 0xDF || c == 0xE4 || c == 0xF6 || c == 0xFC;
}

const char* ShortEscape(unsigned char c) {
    switch (c) {
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    default:
        return nullptr;
    }
}

void WriteValue(const XJsonValue& value, CString& out);

void WriteChildren(const XJsonValue& value, CString& out, bool named) {
    out += named ? '{' : '[';
    for (int i = 0; i < value.GetCount(); ++i) {
        const XJsonValue& child = value.GetAt(i);
        if (i > 0) out += ',';
        if (named) {
            JsonQuoteStringTo(out, child.GetName(), child.GetName().GetLength());
            out += ':';
        }
        WriteValue(child, out);
    }
    out += named ? '}' : ']';
}

void WriteValue(const XJsonValue& value, CString& out) {
    switch (value.GetType()) {
    case JSON_EMPTY:
        out += "{}";
        break;
    case JSON_NULL:
        out += "null";
        break;
    case JSON_INT:
        out.AppendFormat("%d", value.GetValue());
        break;
    case JSON_BOOL:
        // A stored 1 is true; any other number is written as false.
        out += value.GetValue() == 1 ? "true" : "false";
        break;
    case JSON_DECIMAL:
        out += JsonFormatDecimal(value.GetValue());
        break;
    case JSON_ARRAY:
        WriteChildren(value, out, false);
        break;
    case JSON_OBJECT:
        WriteChildren(value, out, true);
        break;
    default:
        JsonQuoteStringTo(out, value.GetText(), value.GetText().GetLength());
        break;
    }
}

} // namespace

CString JsonEscapeChar(char c) {
    CString s;
    s.Format("\\u%04X", unsigned(cp1252::ToUnicode((unsigned char)c)));
    return s;
}

void JsonQuoteStringTo(CString& out, const char* text, int length) {
    out += '"';
    const char* p = text ? text : "";
    const char* end = p + (text ? length : 0);
    while (p < end && *p) {
        const char* run = p;
        while (p < end && IsKeptByte((unsigned char)*p)) ++p;
        out.Append(run, int(p - run));
        // The run ended at the length, at a NUL or at a byte to escape; just the last case goes
        // on.
        if (p >= end || *p == 0) break;
        const char* shortForm = ShortEscape((unsigned char)*p);
        out += shortForm ? CString(shortForm) : JsonEscapeChar(*p);
        ++p;
    }
    out += '"';
}

CString JsonQuoteString(const char* text) {
    CString out;
    JsonQuoteStringTo(out, text, text ? int(std::strlen(text)) : 0);
    return out;
}

// Digits are padded with zeros so that one is left before the point once it is inserted, and a
// minus sign widens the field by one: 50 becomes "05" and then "0.5", -5 becomes "-005" and then
// "-0.05".
CString JsonFormatDecimal(int hundredths) {
    CString s;
    long long h = hundredths;
    if (h % 100 == 0) {
        s.Format("%d.0", int(h / 100));
    } else if (h % 10 == 0) {
        s.Format("%0*d", h < 0 ? 3 : 2, int(h / 10));
        s.Insert(s.GetLength() - 1, '.');
    } else {
        s.Format("%0*d", h < 0 ? 4 : 3, hundredths);
        s.Insert(s.GetLength() - 2, '.');
    }
    return s;
}

void XJsonValue::ToJson(CString& out) const {
    WriteValue(*this, out);
}

CString XJsonValue::ToJson() const {
    CString out;
    WriteValue(*this, out);
    return out;
}

CString XJsonValue::ToJsonUtf8() const {
    return CString(cp1252::ToUtf8(ToJson().view()));
}
