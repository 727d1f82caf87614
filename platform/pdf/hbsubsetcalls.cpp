// The harfbuzz-subset entry points the embedded fonts call (fontsubset.cpp), loaded with the
// library on the first subset (platform/sys/lazylibrary.h): the program is not linked against
// it. The plain harfbuzz calls come from libharfbuzz, which the toolkit loads anyway.
#include <hb-subset.h>

#include "platform/sys/lazylibrary.h"

namespace {
platform::LazyLibrary g_hbSubset("libharfbuzz-subset.so.0");
} // namespace

extern "C" {

ZULAUF_LAZY_CALL(g_hbSubset, hb_subset_input_t*, hb_subset_input_create_or_fail, (void), (), nullptr)
ZULAUF_LAZY_CALL(g_hbSubset, void, hb_subset_input_destroy, (hb_subset_input_t * input), (input), void())
ZULAUF_LAZY_CALL(g_hbSubset, hb_set_t*, hb_subset_input_unicode_set, (hb_subset_input_t * input), (input),
                 hb_set_get_empty())
ZULAUF_LAZY_CALL(g_hbSubset, void, hb_subset_input_set_flags, (hb_subset_input_t * input, unsigned value),
                 (input, value), void())
ZULAUF_LAZY_CALL(g_hbSubset, hb_face_t*, hb_subset_or_fail,
                 (hb_face_t * source, const hb_subset_input_t* input), (source, input), nullptr)

} // extern "C"
