// The update check and the installer download. Invariants:
// 1. The query goes to the update host over HTTPS with certificate and host checks, a connect
//    and a total time-out, never on the user-interface thread; only an answer with status 200
//    counts, and an answer without "version" is no answer.
// 2. The update host is the setting "UpdateHost" of "GLOBAL" (the maker's host when empty;
//    the environment's ZULAUF_UPDATE_HOST stands above both); a host given with "http://" is
//    still asked over HTTPS.
// 3. The installation identifier "snr" is a random UUID made on first use and kept in the
//    computer's section of the settings.
// 4. The installer is a program for another system: it is downloaded into the user's download
//    folder under a temporary name, kept only when its size is the announced one, and never
//    started; the user is told where it lies and may open that folder.
// 5. The start-up check runs in the background and hands a found version to the main window
//    (WM_UPDATE_FOUND); the program never waits for it at start, and it is stopped and joined
//    at exit.
#pragma once

#include "platform/mfc/afx.h"

#include <atomic>
#include <cstdint>

class CWnd;

constexpr UINT IDS_NO_CONNECTION = 29035;
constexpr UINT IDS_VERSION_CURRENT = 29036;
constexpr UINT IDS_NEW_PRODUCT = 29037;
constexpr UINT IDS_NEW_VERSION = 29038;
constexpr UINT IDS_UPDATE_SAVED = 2966;
constexpr UINT IDS_UPDATE_SAVED_BUTTONS = 2967;
constexpr UINT IDS_UPDATE_NOT_SAVED = 2968;
constexpr UINT IDS_UPDATE_CHECKING = 2971;

struct UpdateAnswer {
    int version = -1;
    int64_t size = 0;
};

// The text between "<body...>" and "</body>"; empty when either is missing.
CString GetHtmlBody(const CString& text);
// Reads "version" and "size" from the answer (cut to its body when it has "<body").
void ParseUpdateAnswer(const CString& text, UpdateAnswer& answer);
CString GetUpdateHost();
CString GetInstallationId();

// What a newest version means for the running one.
enum class UpdateOffer { NoAnswer, Current, Newer, NewProduct };
UpdateOffer ClassifyUpdate(int newest, int current);

// Asks the update host (worker thread); true when a 200 answer came. cancel may be null.
bool UniQueryUpdateServer(UpdateAnswer& answer, const std::atomic<bool>* cancel);

// Command 32904: the update options dialog; 1 when an installer was downloaded.
int ShowAutoUpdateOptions(CWnd* parent);
// "Jetzt prüfen...": the check with its messages; 1 when an installer was downloaded.
int UniCheckForUpdate(const char* setupFile, CWnd* parent);
// Start-up: starts the background check (invariant 5); never starts an installer.
void UniSilentUpdate(const char* setupFile, CWnd* mainWnd);
// The main window's answer to WM_UPDATE_FOUND: the question and the download.
void OfferFoundUpdate(CWnd* mainWnd);
// Exit: stops and joins the start-up check.
void StopSilentUpdate();
// Downloads the installer with the progress dialog; true with its path when it was saved.
bool UniRunDownloadDlg(const char* setupFile, int64_t expectedSize, CWnd* parent,
                       CString* savedPath = nullptr);
// Tells where the installer lies and opens its folder on request.
void ShowDownloadedInstaller(const CString& path);
