#include "cloud/cloudbarservice.h"

#include "cloud/xcloudclient.h"
#include "cloud/xcloudstore.h"
#include "frame/xcloudbar.h"

CCloudBarService::CCloudBarService() = default;

CCloudBarService::~CCloudBarService() = default;

BOOL CCloudBarService::Connect() {
    return GetCloudStore().Connect();
}

bool CCloudBarService::IsOnline() {
    return GetCloudClient().IsLoggedIn();
}

void CCloudBarService::PrepareProbe() {
    if (!m_snapshot) m_snapshot = std::make_unique<XCloudClient>();
    m_snapshot->CopyFrom(GetCloudClient());
}

bool CCloudBarService::Probe() {
    if (!m_snapshot) return false;
    XCloudClient probe;
    probe.CopyFrom(*m_snapshot);
    probe.m_offline = 0;
    probe.m_silent = 1;
    return (probe.IsLoggedIn() || probe.DoLogin()) && probe.CheckHealth();
}

namespace {
bool ShowBanner() {
    return ShowCloudBar();
}
} // namespace

void RegisterCloudBarService(bool on) {
    // Made and ended by the program's start and exit, while the toolkit is there (its client
    // holds a socket); the banner's probe has ended with the main window before the exit.
    static std::unique_ptr<CCloudBarService> service;
    SetCloudBarLink(nullptr);
    SetCloudBannerShowFunction(nullptr);
    service.reset();
    if (!on) return;
    service = std::make_unique<CCloudBarService>();
    SetCloudBarLink(service.get());
    SetCloudBannerShowFunction(&ShowBanner);
}
