// ByteArray: the byte buffer through which documents travel to and from web services, with
// Base64, hexadecimal text and whole-file reading and writing. Invariants:
// 1. Base64 output uses the standard alphabet with "=" padding and no line breaks. Input also
//    accepts the URL-safe alphabet ("-" and "_"); every character outside the alphabet
//    (padding, line breaks, blanks) is skipped, so padding is optional.
// 2. Hexadecimal text is upper case, two digits per byte, high half first.
// 3. SaveFile writes the file whole (platform::WriteWholeFile), so a failed write leaves the
//    previous file as it was.
// 4. Only ReadFileAsBase64 reports to the user (the file-error box, for a file that cannot be
//    opened); everything else reports through its result.
#pragma once

#include "core/uniarray.h"
#include "platform/mfc/afx.h"

class ByteArray : public Uni::ArrayT<unsigned char> {
public:
    void Append(const void* data, int count);
    void AppendReversed(const void* data, int count);
    void FromString(const CString& text);
    CString ToHex() const;
    CString ToBase64() const { return Base64Encode(); }
    CString Base64Encode() const;
    BOOL FromBase64(const CString& text);
    // Replaces the contents by the whole file; a read error surfaces as the file exception.
    BOOL ReadFile(CFile& file);
    BOOL SaveFile(const char* path) const;
    BOOL WriteToFile(CFile& file) const;
};

// The Base64 text of a whole file; empty on any failure.
CString ReadFileAsBase64(const char* path);
// The Base64 text of count bytes (the encoder behind ByteArray::Base64Encode).
CString EncodeBase64(const unsigned char* data, size_t count);
