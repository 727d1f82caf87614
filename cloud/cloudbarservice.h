// CCloudBarService: what the cloud banner of the frame does with the cloud drive: its button
// connects the drive again, and its probe asks the service's health with a client of its own.
// Invariants:
// 1. The probe never uses the drive's client: before a probe run starts, the user-interface
//    thread copies the drive's client (settings and login state) into a snapshot; each probe
//    makes a temporary client from the snapshot, offline flag cleared and silent, so that it
//    asks the user nothing.
// 2. The banner leaves only when the drive's client holds a token: a connect that ended offline
//    keeps it.
// 3. The program registers the one service at start and removes it at exit; the client's switch
//    to offline shows the banner through the same registration.
#pragma once

#include "frame/cloudbarlink.h"

#include <memory>

class XCloudClient;

class CCloudBarService : public ICloudBarLink {
public:
    CCloudBarService();
    ~CCloudBarService() override;

    BOOL Connect() override;
    bool IsOnline() override;
    void PrepareProbe() override;
    bool Probe() override;

private:
    std::unique_ptr<XCloudClient> m_snapshot;
};

// Registers the banner's link and the client's way to show the banner (off: removes both).
void RegisterCloudBarService(bool on);
