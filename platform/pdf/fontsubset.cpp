/*
 * Looks for an installed font file, has harfbuzz cut it down to the characters in use, and fills
 * an EmbeddedFont with the subset's bytes and its metrics in 1/1000 em. Advances, ascent, descent
 * and cap height come from the subset, the bounding box from the whole face. The harfbuzz objects
 * created here sit in owning pointers, so an early false return frees what was made before it. The
 * result is written only once the subset's bytes are there.
 */
#include "platform/pdf/fontsubset.h"

#include "platform/sys/codepage.h"

#include <hb-subset.h>
#include <hb.h>

#include <filesystem>
#include <algorithm>
#include <memory>

namespace pdf {
namespace {

template <class T, void (*Destroy)(T*)> struct Deleter {
    void operator()(T* p) const { Destroy(p); }
};
using Blob = std::unique_ptr<hb_blob_t, Deleter<hb_blob_t, hb_blob_destroy>>;
using Face = std::unique_ptr<hb_face_t, Deleter<hb_face_t, hb_face_destroy>>;
using Font = std::unique_ptr<hb_font_t, Deleter<hb_font_t, hb_font_destroy>>;
using Input = std::unique_ptr<hb_subset_input_t, Deleter<hb_subset_input_t, hb_subset_input_destroy>>;

// Converts font units to 1/1000 em, cutting toward zero: 1139 units at 2048 per em give 556. The
// product is taken in 64 bits so that it cannot overflow an int.
int PerMille(hb_position_t value, unsigned upem) {
    return upem ? int((long long)value * 1000 / (long long)upem) : 0;
}

} // namespace

std::string SansFontFile(bool bold) {
    const char* name = bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf";
    for (const char* folder : {"/usr/share/fonts/truetype/liberation/",
                               "/usr/share/fonts/truetype/liberation2/", "/usr/share/fonts/liberation/"}) {
        std::error_code ec;
        const std::string path = std::string(folder) + name;
        // With ec a missing folder gives false instead of an exception, and the next folder is
        // tried.
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return std::string();
}

bool MakeEmbeddedSansFont(bool bold, const std::string& usedCodes, EmbeddedFont& out) {
    const std::string path = SansFontFile(bold);
    if (path.empty()) return false;
    Blob file(hb_blob_create_from_file_or_fail(path.c_str()));
    if (!file) return false;
    Face face(hb_face_create(file.get(), 0));
    if (!face || hb_face_get_glyph_count(face.get()) == 0) return false;

    Input input(hb_subset_input_create_or_fail());
    if (!input) return false;
    // The set belongs to input, so it is filled here but not destroyed.
    hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
    hb_set_add(unicodes, 0x20);
    for (unsigned char c : usedCodes)
        if (c >= 32) hb_set_add(unicodes, cp1252::ToUnicode(c));
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
    Face subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset) return false;
    Blob bytes(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(bytes.get(), &length);
    if (!data || length == 0) return false;
    // Copied, because data points into the blob, which is released on return.
    out.program.assign(data, length);

    Font font(hb_font_create(subset.get()));
    const unsigned upem = hb_face_get_upem(subset.get());
    // With the scale equal to upem, harfbuzz reports positions in font units, the input PerMille
    // needs.
    hb_font_set_scale(font.get(), int(upem), int(upem));
    out.widths.fill(0);
    // Code 32 goes to widths[0], code 255 to widths[223].
    for (int code = 32; code <= 255; ++code) {
        hb_codepoint_t glyph = 0;
        if (!hb_font_get_nominal_glyph(font.get(), cp1252::ToUnicode((unsigned char)code), &glyph)) continue;
        out.widths[size_t(code - 32)] = PerMille(hb_font_get_glyph_h_advance(font.get(), glyph), upem);
    }
    hb_font_extents_t extents{};
    hb_font_get_h_extents(font.get(), &extents);
    out.ascent = PerMille(extents.ascender, upem);
    out.descent = PerMille(extents.descender, upem);
    hb_position_t capHeight = 0;
    // A font that states no cap height gets the ascent in its place.
    out.capHeight = hb_ot_metrics_get_position(font.get(), HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight)
                        ? PerMille(capHeight, upem)
                        : out.ascent;
    // The font's bounding box, from the glyphs of the whole face.
    Font whole(hb_font_create(face.get()));
    hb_font_set_scale(whole.get(), int(upem), int(upem));
    hb_glyph_extents_t g{};
    int box[4] = {0, 0, 0, 0};
    const unsigned glyphs = hb_face_get_glyph_count(face.get());
    for (unsigned i = 0; i < glyphs; ++i) {
        if (!hb_font_get_glyph_extents(whole.get(), i, &g)) continue;
        box[0] = std::min(box[0], PerMille(g.x_bearing, upem));
        // Harfbuzz's y axis points up and a glyph's height is negative, so the bottom edge is the
        // sum: a bearing of 1400 and a height of -1800 give -400.
        box[1] = std::min(box[1], PerMille(g.y_bearing + g.height, upem));
        box[2] = std::max(box[2], PerMille(g.x_bearing + g.width, upem));
        box[3] = std::max(box[3], PerMille(g.y_bearing, upem));
    }
    std::copy(box, box + 4, out.bbox);
    out.stemV = bold ? 140 : 80;
    out.postScriptName = bold ? "LiberationSans-Bold" : "LiberationSans";
    return true;
}

} // namespace pdf
