// XCloudClient: the client of the cloud drive's REST service: login with token and drive data,
// the file calls (list, upload, download, delete) and the table calls (status, get, query, save,
// insert, delete), all through one request routine. Invariants:
// 1. Every request but the login goes to drive url + relative path and carries the header
//    "apikey:" + token once logged in; the service is reached only over https with the
//    certificate checked (an address with another scheme is refused with status 500).
// 2. Offline (GoOffline) every file and table call but GetItem fails at once without a request;
//    a new login exchange clears the offline flag.
// 3. Request tries an exchange at most twice, a second time only when the caller asked for one
//    retry or the user chose "Wiederholen"; a status below 400 is never sent again.
// 4. Nothing secret reaches the request log: the login exchange is never logged, and every
//    text is masked before it is written: the password wherever it stands, and the value of
//    every "password", "token" and "data64" member (the last replaced by its length).
// 5. A file name chosen by the service becomes a local file only as one plain component inside
//    the cloud files folder (no "/", "\", NUL, "." or ".."), checked again on the resolved path.
// 6. With the silent flag set HandleError asks the user nothing and never retries after the
//    first failure.
#pragma once

#include "cloud/filetimestamp.h"
#include "cloud/xlivesocket.h"
#include "core/date.h"
#include "core/myhttp.h"
#include "core/xjsonvalue.h"
#include "platform/mfc/afx.h"

#include <cstdint>

class XCloudStore;
class CDateTime;

class XCloudClient {
public:
    // Pseudo statuses next to the HTTP ones.
    static constexpr int kNoAnswer = 0;
    static constexpr int kLoginWithoutToken = 403;
    static constexpr int kOpenFailed = 500;
    static constexpr int kNoConnection = 501;

    explicit XCloudClient(XCloudStore* owner = nullptr);
    ~XCloudClient();
    XCloudClient(const XCloudClient&) = delete;
    XCloudClient& operator=(const XCloudClient&) = delete;

    // One REST exchange (with retries); `json` is the body on entry and the parsed answer on
    // return (empty when the answer is no JSON). Returns the status.
    int Request(const CString& url, const char* method, XJsonValue& json, bool retryOnce, bool handleErrors);
    // The reaction to the attempts-th failed attempt (from 0): true = send again.
    bool HandleError(int attempts);

    bool Login(const CString& user, const CString& password);
    bool DoLogin();
    bool CheckHealth();

    bool ListFiles(const CString& folder, CStringArray& names);
    // The name the service stored the file under, empty on any failure.
    CString UploadFile(const CString& folder, const CString& localPath);
    bool DownloadFile(const CString& folder, const CString& name, const CString& localPath);
    bool DeleteFile(const CString& path);

    bool PostTables(XJsonValue& json);
    bool GetItem(const CString& table, unsigned long id, XJsonValue& json);
    bool QueryItems(const CString& table, XJsonValue& json, int pageSize, const CString& fields);
    bool UpdateItem(const CString& table, XJsonValue& items);
    bool InsertItem(const CString& table, XJsonValue& items);
    bool DeleteItems(const CString& table, const XJsonValue& ids);
    bool DeleteItem(const CString& table);

    void GoOffline();
    void Reset();
    void CopyFrom(const XCloudClient& other);

    CString GetLogPath() const;
    void Log(const CString& text);
    // The text as the request log shows it (invariant 4).
    CString MaskLogText(const CString& text) const;

    bool IsLoggedIn() const { return !m_token.IsEmpty(); }
    bool IsOffline() const { return m_offline != 0; }

    XCloudStore* m_owner = nullptr;
    XLiveSocket m_socket;
    MyHttp m_http;
    BYTE m_offline = 0;
    BYTE m_silent = 0;
    CString m_user;
    CString m_password;
    CString m_token;
    CString m_driveUrl;
    int32_t m_driveId = 0;
    CDate m_endDate;
    int32_t m_capacity = 0;
    XJsonValue m_drive;
    int32_t m_status = 0;
    CString m_errorText;

private:
    // Set while the login exchange runs: its body is not logged.
    bool m_hideRequestBody = false;
    bool StoreItemAnswer(const char* method, const CString& table, XJsonValue& items);
};

// The process-wide client inside the cloud store (built with the store on first use).
XCloudClient& GetCloudClient();
// Whether "folder/encoded name" is on the cloud store's list of files the service answered 404.
bool IsCloudFileKnownMissing(const CString& key);
// True for a name that may become a file inside the cloud files folder (invariant 5).
bool IsSafeCloudFileName(const CString& name);
// The local path of a service-chosen name inside the cloud files folder, empty when the name is
// not safe or its resolved path leaves the folder.
CString CloudFilePathForName(const CString& name);

// Shows the cloud banner in its offline state (probe started); the frame registers the routine
// that does it. False when nothing is registered (no main window or no banner).
using CloudBannerShowFunction = bool (*)();
void SetCloudBannerShowFunction(CloudBannerShowFunction function);
bool ShowCloudBannerOffline();
