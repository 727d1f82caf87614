// What the cloud banner needs of the cloud drive, which lives in a layer above the frame. The
// cloud drive registers its link at start-up; without one the banner never finds the service
// and its button connects nothing. Invariants:
// 1. Connect, IsOnline and PrepareProbe run on the user-interface thread; Probe runs on the
//    banner's worker thread and must not touch a window or the drive's own client: it works on
//    what PrepareProbe took before the worker started.
// 2. Probe never asks the user anything: its failures are silent.
#pragma once

#include "platform/win/types.h"

class ICloudBarLink {
public:
    virtual ~ICloudBarLink() = default;
    // Logs in again and opens the tables; TRUE when the program can work with the cloud, online
    // or offline.
    virtual BOOL Connect() = 0;
    // The drive's client holds a login token.
    virtual bool IsOnline() = 0;
    // Before the probe starts: takes what the probes need of the drive's client.
    virtual void PrepareProbe() {}
    // One health check of the service with a copy of the drive's client; true when it answered.
    virtual bool Probe() = 0;
};

// Registers the link (null removes it); the caller keeps it alive while it is registered.
void SetCloudBarLink(ICloudBarLink* link);
ICloudBarLink* GetCloudBarLink();
