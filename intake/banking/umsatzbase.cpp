/*
 * Sets up the record file for CUmsatz records and guards its opening, so that a missing file ends
 * in an error code instead of reaching CBase::Open.
 */
#include "intake/banking/umsatzbase.h"

#include "intake/banking/fundixpaths.h"
#include "intake/banking/umsatz.h"
#include "platform/sys/filepath.h"
#include "platform/sys/lasterror.h"

CUmsatzBase::CUmsatzBase() {
    SetControlSize(CUmsatz::kSize);
    CUmsatz prototype;
    Init(prototype, 576, "umsatz.dat", FALSE, TRUE);
    SetUseIndex(FALSE);
    SetScrambled(TRUE);
}

CString CUmsatzBase::GetFilePath() const {
    return GetFundixUmsatzFile();
}

// An already open file skips the check; otherwise an empty path counts as a missing file.
BOOL CUmsatzBase::Open() {
    if (!IsOpen()) {
        CString path = GetFilePath();
        if (path.IsEmpty() || !platform::FileExists(path.str())) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
    }
    return CBase::Open();
}

CUmsatzBase& GetUmsatzBase() {
    static CUmsatzBase base;
    return base;
}
