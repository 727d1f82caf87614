// CCloudAccount: the user's account of the older cloud connection (user, password, whether the
// cloud is used), and the account page in the browser. Invariants:
// 1. One process-wide record, built on first use with empty texts, flags 0 and no handler;
//    the program never sets the use-cloud flag, so the exit's cache writing returns at once.
// 2. The password reaches a settings file only while the cloud is used, scrambled, and only
//    in the current user's own settings; the shared data folder never holds it (a value left
//    there by an older version is removed on the next save).
// 3. The account page's address carries neither the user nor the password hash: the user
//    logs in on the page itself.
#pragma once

#include "platform/mfc/afx.h"

class CWnd;

// The application's transfer of the cloud data to the local disk (none in this program).
class ICloudTransferHandler {
public:
    virtual int TransferToLocal(CWnd* window) = 0;
    virtual void SpareA() {}
    virtual void SpareB() {}
    virtual void Release() = 0;

protected:
    virtual ~ICloudTransferHandler() = default;
};

class CCloudAccount {
public:
    CCloudAccount() = default;
    ~CCloudAccount();
    CCloudAccount(const CCloudAccount&) = delete;
    CCloudAccount& operator=(const CCloudAccount&) = delete;

    // Writes "clouduser" and "usecloud" into "GLOBAL" of the settings file (invariant 2 for
    // the password).
    void Save();
    // Writes the caches of the online tables (all but "files"); true when there was nothing
    // to write or every cache was written.
    bool SaveFilesCache();

    CPtrArray m_pending;
    CString m_settingsPath;
    CString m_user;
    CString m_password;
    int m_useCloud = 0;
    int m_cacheTables = 0;
    ICloudTransferHandler* m_handler = nullptr;
};

CCloudAccount& InitCloudAccount();
CCloudAccount& GetCloudAccount();

// The handler's transfer to the local disk; 0 while the online data service is not online.
int CloudTransferToLocal(CWnd* window);
// Opens the account page for the online data service client's user; returns 1.
int CloudOpenAccountPage(int page);
// Opens the account page (page 3: the storage upgrade); returns 1.
int CloudOpenAccountPageFor(const CString& user, const CString& passwordHash, int page);
// The maker's home page for the current language, over https.
CString GetSecureHomepageUrl();
// The account page's address for an edition (invariant 3).
CString MakeCloudAccountPageAddress(int edition, int page);
