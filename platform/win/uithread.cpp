#include "platform/win/uithread.h"

#include "platform/win/window.h"

namespace platform::win {
bool IsUserInterfaceThread() {
    return IsUiThread();
}
} // namespace platform::win
