/*
 * Opens the two banking files through the shared store class, looking the path up again whenever a
 * closed store is opened.
 */
#include "intake/banking/bankingbase.h"

#include "intake/banking/fundixpaths.h"
#include "platform/sys/filepath.h"
#include "platform/sys/lasterror.h"

CString CBankingBase::GetPath() const {
    return GetFundix2File();
}

CString CBankingBase3::GetPath() const {
    return GetFundix3File();
}

BOOL CBankingBase::Open() {
    if (!IsOpen()) {
        CString path = GetPath();
        if (path.IsEmpty() || !platform::FileExists(path.str())) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
        // The path is remembered before the base class opens it, so reopening the same file skips
        // the release.
        if (path != m_openedPath) {
            ReleaseFile();
            m_openedPath = path;
        }
    }
    return CVarBase::Open();
}

CBankingBase& GetBankingBase() {
    static CBankingBase base;
    return base;
}

CBankingBase3& GetBankingBase3() {
    static CBankingBase3 base;
    return base;
}
