// Reading and writing one named entry of a ZIP archive. Invariants:
// 1. Reading never trusts the archive: a damaged archive, a missing entry, a wrong password
//    or an entry larger than maxBytes gives false and no partial text.
// 2. The password is asked for only when the entry is encrypted, and only for reading.
// 3. Writing makes a new archive with one unencrypted, deflated entry in memory and writes it
//    whole (WholeFileWrite): an old file of that name stays until the archive is complete.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

bool ReadZipEntry(const std::string& archive, const std::string& entry,
                  const std::function<std::string()>& password, size_t maxBytes, std::string* out);

enum class ZipWriteResult { Ok, CreateFailed, AppendFailed, ContentFailed, WriteFailed };

// error receives the library's text when the final write fails.
ZipWriteResult WriteZipEntry(const std::string& archive, const std::string& entry, const std::string& bytes,
                             std::string* error);

} // namespace platform
