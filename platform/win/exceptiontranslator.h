// What the dispatch logs for an exception a window procedure threw. The window layer knows the
// standard library's exceptions; the class library registers a translator for its own (thrown
// as pointers that must be freed), so the layer needs none of its headers. Invariants:
// 1. The translator is asked first; true means it knew the exception, gave its text and freed
//    whatever the exception owned.
// 2. Without a translator, or when it does not know the exception, std::exception gives its
//    what() and anything else "unknown exception".
#pragma once

#include <exception>
#include <string>

namespace platform::win {

using ExceptionTranslator = bool (*)(std::exception_ptr error, std::string& text);
void SetExceptionTranslator(ExceptionTranslator translator);
// The text of the exception in flight (see above).
std::string DescribeException(std::exception_ptr error);

} // namespace platform::win
