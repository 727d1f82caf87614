// XCloudStore: the process-wide controller of the cloud drive: its settings, the REST client,
// the table caches of the registered record classes, the connect path and the transfers that
// move all data into the cloud or back. Invariants:
// 1. The enabled flag starts false, is never read from the settings, and changes only when the
//    user confirms new settings (EditSettings); everything else looks at it and acts only when
//    it is set.
// 2. The store owns its record instances (one per registered record class), its tables and
//    its client; GetAt of an invalid index gives the default record, never null.
// 3. The password stays in memory in the clear; the settings record holds it only scrambled,
//    only while the cloud is enabled, and only in the current user's own settings, never in
//    the data folder that other users share.
// 4. Every address of the service is https; the base address refuses anything else.
// 5. Stop returns the store to a state without tables and without login; enabled flag, user
//    and password stay.
#pragma once

#include "cloud/vardata3.h"
#include "cloud/xcloudclient.h"
#include "cloud/xtablearray.h"
#include "core/backgroundcall.h"
#include "core/classvector.h"
#include "core/mutexarray.h"
#include "platform/mfc/afx.h"

class CWnd;
class XProgress;

// The records are the base (ClassVector: owned instances, a spare record for a bad index).
class XCloudStore : public ClassVector<VarData3> {
public:
    XCloudStore();
    ~XCloudStore() override;
    XCloudStore(const XCloudStore&) = delete;
    XCloudStore& operator=(const XCloudStore&) = delete;

    // Logs in and opens the tables; TRUE when the program can work with the cloud (online or
    // offline), FALSE when the user cancelled or the cloud is not enabled.
    BOOL Connect();
    void Stop();
    void ClearTables();
    // The reaction to a failed login by the client's last status; TRUE = try again.
    BOOL HandleConnectError();
    // Runs the cloud option page; TRUE when the user confirmed changed settings.
    BOOL EditSettings(CWnd* parent);
    BOOL SaveSettings();
    // Moves all local data into the cloud (or back) in a progress dialog; TRUE when the
    // transfer ran to its end.
    BOOL EnableService(CWnd* parent);
    BOOL DisableService(CWnd* parent);
    static int UploadAllWorker(void* store, XProgress* dialog);
    static int DownloadAllWorker(void* store, XProgress* dialog);
    // Runs `worker` in the progress dialog with the live channel paused.
    BOOL RunTransfer(CWnd* parent, int (*worker)(void* store, XProgress* dialog));

    XTableArray m_tables;
    XCloudClient m_client{this};
    MutexArrayT<CString> m_pendingNames;
    bool m_enabled = false;
    CString m_user;
    CString m_password;
    // Declared last: a running job may touch everything above (core/backgroundcall.h).
    CBackgroundCall m_worker[2];
};

// The store, built on first use and destroyed at exit.
XCloudStore& GetCloudStore();
// Whether the store exists and its enabled flag is set, without building it.
bool IsCloudEnabled();
// Hands a live message (posted to the main frame) to the tables while the cloud is enabled.
void TakeCloudLiveMessage(const XJsonValue& message);

// "%s.%lu" of the computer name and the tick count modulo 10000, formed once per run.
CString GetClientInstanceId();

// The HTTPS base address of the cloud service: the setting "CloudApiAddress" of "GLOBAL" when
// it is an https address, else the built-in one. Read at start by InitCloudApiBaseAddress.
CString GetCloudApiBaseAddress();
void InitCloudApiBaseAddress();
// Sets the address (tests, the start-up); an address that is not https is refused (FALSE).
BOOL SetCloudApiBaseAddress(const CString& address);

// The cloud files whose download the service answered with 404 ("folder/name").
MutexArrayT<CString>& CloudMissingFiles();
// Adds the text once; FALSE when the list's lock was not obtained (500 ms).
BOOL RememberCloudFileMissing(const CString& text);
