#include "cloud/xcloudclient.h"

XCloudClient::XCloudClient(XCloudStore* owner) : m_owner(owner) {
    Reset();
}
XCloudClient::~XCloudClient() {
    m_socket.Disconnect();
}
int XCloudClient::Request(const CString&, const char*, XJsonValue&, bool, bool) {
    return 0;
}
bool XCloudClient::HandleError(int) {
    return false;
}
bool XCloudClient::Login(const CString&, const CString&) {
    return false;
}
bool XCloudClient::DoLogin() {
    return false;
}
bool XCloudClient::CheckHealth() {
    return false;
}
bool XCloudClient::ListFiles(const CString&, CStringArray& names) {
    names.RemoveAll();
    return false;
}
CString XCloudClient::UploadFile(const CString&, const CString&) {
    return CString();
}
bool XCloudClient::DownloadFile(const CString&, const CString&, const CString&) {
    return false;
}
bool XCloudClient::DeleteFile(const CString&) {
    return false;
}
bool XCloudClient::PostTables(XJsonValue&) {
    return false;
}
bool XCloudClient::GetItem(const CString&, unsigned long, XJsonValue&) {
    return false;
}
bool XCloudClient::QueryItems(const CString&, XJsonValue&, int, const CString&) {
    return false;
}
bool XCloudClient::UpdateItem(const CString&, XJsonValue&) {
    return false;
}
bool XCloudClient::InsertItem(const CString&, XJsonValue&) {
    return false;
}
bool XCloudClient::DeleteItems(const CString&, const XJsonValue&) {
    return false;
}
bool XCloudClient::DeleteItem(const CString&) {
    return false;
}
void XCloudClient::GoOffline() {
    m_offline = 1;
}
void XCloudClient::Reset() {
    m_token.Empty();
    m_offline = m_silent = 0;
}
void XCloudClient::CopyFrom(const XCloudClient&) {}
CString XCloudClient::GetLogPath() const {
    return CString();
}
void XCloudClient::Log(const CString&) {}
CString XCloudClient::MaskLogText(const CString& text) const {
    return text;
}
bool XCloudClient::StoreItemAnswer(const char*, const CString&, XJsonValue&) {
    return false;
}
XCloudClient& GetCloudClient() {
    static XCloudClient client;
    return client;
}
bool IsCloudFileKnownMissing(const CString&) {
    return false;
}
bool SetFileTimeFromStamp(const CString&, const CDateTime&) {
    return false;
}
bool IsSafeCloudFileName(const CString&) {
    return false;
}
CString CloudFilePathForName(const CString&) {
    return CString();
}
namespace {
CloudBannerShowFunction g_bannerShow = nullptr;
}
void SetCloudBannerShowFunction(CloudBannerShowFunction function) {
    g_bannerShow = function;
}
bool ShowCloudBannerOffline() {
    return g_bannerShow && g_bannerShow();
}
