/*
 * Reads one entry out of a ZIP archive and writes an archive that holds a single entry.
 * ReadZipEntry finds the entry, checks its stated size and reads it into a local string, which
 * reaches the caller only when everything has succeeded. WriteZipEntry begins the target file,
 * lets BuildArchive fill a memory source and has WriteOut copy that source into the file. The
 * memory source is reference counted across these steps, so the order of keep, close and free
 * matters.
 */
#include "platform/zip/zipentry.h"

#include "platform/sys/filepath.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/wholefilewrite.h"

#include <zip.h>

namespace platform {

bool ReadZipEntry(const std::string& archive, const std::string& entry,
                  const std::function<std::string()>& password, size_t maxBytes, std::string* out) {
    out->clear();
    int error = 0;
    zip_t* zip = zip_open(ToFsPath(archive).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) return false;
    bool ok = false;
    zip_stat_t st;
    zip_stat_init(&st);
    zip_int64_t index = zip_name_locate(zip, entry.c_str(), ZIP_FL_ENC_RAW);
    // A field of st counts only when its bit in valid is set. The size is compared with maxBytes
    // before the string is allocated.
    if (index >= 0 && zip_stat_index(zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size <= maxBytes) {
        zip_file_t* file = nullptr;
        bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        if (encrypted) {
            std::string secret = password ? password() : std::string();
            if (!secret.empty())
                file = zip_fopen_index_encrypted(zip, zip_uint64_t(index), 0, secret.c_str());
        } else {
            file = zip_fopen_index(zip, zip_uint64_t(index), 0);
        }
        if (file) {
            std::string text(size_t(st.size), '\0');
            zip_int64_t got = text.empty() ? 0 : zip_fread(file, text.data(), text.size());
            // The whole entry must come out, and its checksum must hold (checked at the end).
            char extra = 0;
            // Reading one byte past the stated size has to give 0: 1 would mean more data than
            // stated, -1 an error such as a wrong checksum.
            ok = got == zip_int64_t(text.size()) && zip_fread(file, &extra, 1) == 0;
            // zip_fclose stands first so that it runs even when ok is already false.
            ok = zip_fclose(file) == 0 && ok;
            if (ok) *out = std::move(text);
        }
    }
    zip_discard(zip);
    return ok;
}

namespace {

// Writes the finished in-memory archive as the file; last error set on failure.
bool WriteOut(zip_source_t* memory, WholeFileWrite& file) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(memory, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(memory) != 0) {
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    std::string bytes(size_t(st.size), '\0');
    zip_int64_t got = bytes.empty() ? 0 : zip_source_read(memory, bytes.data(), bytes.size());
    zip_source_close(memory);
    if (got != zip_int64_t(bytes.size())) {
        SetLastError(ERROR_READ_FAULT);
        return false;
    }
    return file.Write(bytes) && file.Commit();
}

// Builds the archive in memory; the caller owns `memory`, which receives the archive.
ZipWriteResult BuildArchive(zip_source_t* memory, const std::string& entry, const std::string& bytes,
                            std::string* error) {
    zip_error_t openError;
    zip_error_init(&openError);
    zip_t* zip = zip_open_from_source(memory, ZIP_CREATE | ZIP_TRUNCATE, &openError);
    zip_error_fini(&openError);
    if (!zip) return ZipWriteResult::CreateFailed;
    zip_source_keep(memory); // the archive releases its reference when it is closed
    // The last 0 leaves the memory with the caller. libzip reads it in zip_close, so bytes must
    // live until then.
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    if (!source) {
        zip_discard(zip);
        return ZipWriteResult::ContentFailed;
    }
    if (zip_file_add(zip, entry.c_str(), source, ZIP_FL_ENC_GUESS) < 0) {
        // zip_file_add takes over the source only on success, so after a failure it is freed here.
        zip_source_free(source);
        zip_discard(zip);
        return ZipWriteResult::AppendFailed;
    }
    if (zip_close(zip) != 0) {
        // A failed zip_close leaves the archive open: its error text can still be read, and
        // zip_discard has to free it.
        if (error) *error = zip_strerror(zip);
        zip_discard(zip);
        return ZipWriteResult::WriteFailed;
    }
    return ZipWriteResult::Ok;
}

} // namespace

ZipWriteResult WriteZipEntry(const std::string& archive, const std::string& entry, const std::string& bytes,
                             std::string* error) {
    WholeFileWrite file;
    if (!file.Begin(ToFsPath(archive))) return ZipWriteResult::CreateFailed;
    zip_error_t memoryError;
    zip_error_init(&memoryError);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &memoryError);
    zip_error_fini(&memoryError);
    if (!memory) return ZipWriteResult::CreateFailed;
    ZipWriteResult result = BuildArchive(memory, entry, bytes, error);
    if (result == ZipWriteResult::Ok && !WriteOut(memory, file)) {
        if (error) *error = GetErrorText(GetLastError());
        result = ZipWriteResult::WriteFailed;
    }
    // Gives back the reference from zip_source_buffer_create, after WriteOut has read the bytes.
    zip_source_free(memory);
    return result;
}

} // namespace platform
