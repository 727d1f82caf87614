/*
 * Turns an exception pointer into text: the registered translator is asked first, otherwise the
 * exception is rethrown here so that the catch clauses can tell its type.
 */
#include "platform/win/exceptiontranslator.h"

namespace platform::win {

namespace {
ExceptionTranslator g_translator = nullptr;
} // namespace

void SetExceptionTranslator(ExceptionTranslator translator) {
    g_translator = translator;
}

std::string DescribeException(std::exception_ptr error) {
    std::string text;
    if (g_translator && g_translator(error, text)) return text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace platform::win
