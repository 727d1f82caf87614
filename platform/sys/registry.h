// The registry of the current user, kept in a file of ours. Invariants:
// 1. The file is an INI file (read and written through the private-profile layer, so several
//    program copies share it safely): a section per registry key, named by the key's path
//    below HKEY_CURRENT_USER with "\" between the parts, and a line per value.
// 2. The file is $ZULAUF_REGISTRY_FILE when that is set (tests), else
//    $XDG_CONFIG_HOME/zulauf3/registry.ini (XDG_CONFIG_HOME defaulting to ~/.config); its
//    folder is created on the first write.
// 3. Key paths match without regard to case, as in the registry; "/" and "\" both separate
//    the parts and empty parts are skipped. Every value reads as text.
// 4. HKEY_LOCAL_MACHINE is empty: nothing of another program is installed here.
// 5. A key part with "]" or a control character, and a value name with "=", are refused.
#pragma once

#include <string>

namespace platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

std::string RegistryFilePath();
// The normalised key path ("Software\quandor\zulauf3"), empty when it has no part or a part
// that cannot be stored.
std::string RegistryKeyPath(const std::string& keyPath);
// The value's text; false when the key or the value is missing.
bool RegistryRead(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                  std::string& value);
// Creates the key path as needed and writes the value (current user only).
bool RegistryWrite(const std::string& keyPath, const std::string& valueName, const std::string& value);

} // namespace platform
