/*
 * Checks GetMd5Hex and the Md5 class behind the same digest. A table of fixed digests covers the
 * one-call route, and the second test feeds one text to Md5 in uneven pieces and expects the same
 * result. The order Update, Final, ToHex matters: ToHex is empty before Final, and data added
 * after Final is ignored.
 */
#include "core/md5.h"

#include <gtest/gtest.h>

namespace {

// Bytes (7i + 3) mod 256: every byte value, 0x80 and above and one zero byte included.
CString Pattern(int n) {
    std::string s;
    // The first zero byte sits at index 219 (7 * 219 + 3 = 1536 = 6 * 256), so of the lengths used
    // here only 1000 contains any.
    for (int i = 0; i < n; ++i) s += char((i * 7 + 3) % 256);
    return CString(s);
}

// MD5 appends one marker byte and an eight-byte length: 55 bytes still fit one 64-byte block (55 +
// 1 + 8), 56 need a second.
TEST(Md5, TestVectorsAndPaddingBoundaries) {
    const struct {
        CString text;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {Pattern(55), "52c0e574e1198de5fe3f8f11440dcb1b"},
        {Pattern(56), "46c9907fc908ee68b1e7b8e71286a518"},
        {Pattern(63), "a62f6d59e837867693f042f5b8f5a236"},
        {Pattern(64), "7160b8fb5e9e4023d549c3971fbaeead"},
        {Pattern(65), "70bd662e7aefbda85a0f7244167b7897"},
        {Pattern(128), "10b2da1a82f16d99a81a7203fe9f02cb"},
        {Pattern(1000), "10046f077f2082ac19676b8079f1cb1a"},
        {"\xE4\xF6\xFC\xDF\x80\xFF", "59179697a0c4d3bb0d3af8095000c2f9"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetMd5Hex(c.text), c.hex) << c.text.GetLength() << " bytes";
}

TEST(Md5, PiecewiseUpdateAndFinalisedState) {
    Md5 md5;
    EXPECT_EQ(md5.ToHex(), ""); // not finalised
    CString text = Pattern(200);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.GetString());
    // The pieces are 1, 4, 13, 40, 51, 14, 43 and 34 bytes. Several straddle a 64-byte block edge,
    // for example 58 to 109, so buffered leftovers must be joined correctly. The last step would
    // be 60 and is cut to what remains.
    for (size_t done = 0, step = 1; done < 200; done += step, step = step * 3 % 70 + 1)
        md5.Update(bytes + done, std::min<size_t>(step, 200 - done));
    md5.Final();
    EXPECT_EQ(md5.ToHex(), GetMd5Hex(text));
    md5.Update(bytes, 10); // ignored once finalised
    md5.Final();
    EXPECT_EQ(md5.ToHex(), GetMd5Hex(text));
    // Init with a text replaces the finalised state and finalises again by itself: no Update or
    // Final follows.
    md5.Init("abc");
    EXPECT_EQ(md5.ToHex(), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
