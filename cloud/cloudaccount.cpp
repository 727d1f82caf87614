#include "cloud/cloudaccount.h"

#include "cloud/sqlonlineclient.h"
#include "cloud/sqltableregistry.h"
#include "core/textscrambler.h"
#include "core/texthelpers.h"
#include "core/unilibsettings.h"
#include "core/unistammdaten.h"
#include "core/webaddresses.h"
#include "platform/mfc/winappprofile.h"

#include <vector>

namespace {

constexpr const char* kUserKey = "clouduser";
constexpr const char* kPasswordKey = "cloudpw";
constexpr const char* kUseKey = "usecloud";
// The current user's own settings (invariant 2).
constexpr const char* kUserSection = "Cloud";

} // namespace

CCloudAccount::~CCloudAccount() {
    if (m_handler) m_handler->Release();
    m_handler = nullptr;
}

void CCloudAccount::Save() {
    CUniStammdaten settings(m_settingsPath);
    settings.SetGlobal(kUserKey, EncodeScrambled(m_user, 0));
    CString use;
    use.Format("%d", m_useCloud);
    settings.SetGlobal(kUseKey, use);
    // The shared data folder is read by everyone who works on it: the password never goes
    // there, and one that an older version put there goes away.
    if (!settings.GetGlobal(kPasswordKey, "").IsEmpty()) settings.DeleteGlobal(kPasswordKey);
    CWinAppProfile& profile = AfxGetAppProfile();
    if (m_useCloud)
        profile.WriteProfileString(kUserSection, kPasswordKey, EncodeScrambled(m_password, 0));
    else if (!profile.GetProfileString(kUserSection, kPasswordKey, "").IsEmpty())
        profile.WriteProfileString(kUserSection, kPasswordKey, "");
}

bool CCloudAccount::SaveFilesCache() {
    if (!m_useCloud) return true;
    if (GetSqlOnlineClient().m_disabled || !m_cacheTables) return true;
    std::vector<CSqlTableDef*> tables;
    GetSqlTableRegistry().GetAll(tables);
    for (CSqlTableDef* table : tables) {
        if (table->m_name.CompareNoCase("files") == 0) continue;
        if (!table->SaveCache()) return false;
    }
    return true;
}

CCloudAccount& InitCloudAccount() {
    static CCloudAccount* account = [] {
        static CCloudAccount instance;
        // The online data service writes the caches once when it gives up the service.
        GetSqlOnlineClient().m_saveCaches = [] { return GetCloudAccount().SaveFilesCache(); };
        return &instance;
    }();
    return *account;
}

CCloudAccount& GetCloudAccount() {
    return InitCloudAccount();
}

int CloudTransferToLocal(CWnd* window) {
    if (!GetSqlOnlineClient().m_online) return 0;
    CCloudAccount& account = GetCloudAccount();
    account.m_pending.RemoveAll();
    return account.m_handler ? account.m_handler->TransferToLocal(window) : 0;
}

CString GetSecureHomepageUrl() {
    // The cloud drive's pages are asked for over TLS like every other address of the drive.
    CString home = GetHomepageUrl();
    if (home.Left(7).CompareNoCase("http://") == 0) home = "https://" + home.Mid(7);
    return home;
}

CString MakeCloudAccountPageAddress(int edition, int page) {
    CString address;
    if (edition > 1)
        address.Format("https://%s/kunden.php", GetEditionDomain());
    else
        address.Format("%s/myclouddrive.php?cdvpage=%d", GetSecureHomepageUrl(), page);
    return address;
}

int CloudOpenAccountPage(int page) {
    CSqlOnlineClient& client = GetSqlOnlineClient();
    return CloudOpenAccountPageFor(client.m_user, client.m_passwordHash, page);
}

int CloudOpenAccountPageFor(const CString&, const CString&, int page) {
    // Neither the user nor the password hash goes into the address (invariant 3): addresses
    // end up in the browser's history and in server logs.
    OpenDocument(MakeCloudAccountPageAddress(GetUniLibSettings().m_edition, page));
    return 1;
}
