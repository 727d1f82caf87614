// WsUrl: the parts of a WebSocket address. Parsing always succeeds: the text is trimmed and
// lower-cased, a leading "wss://" or "ws://" is removed, the path is what follows the last "/"
// (without it), the port the number after the last ":" (443 when there is none), the rest is
// the host.
#pragma once

#include "platform/mfc/afx.h"

struct WsUrl {
    CString host;
    CString path;
    int port = 443;

    void Parse(const CString& url);
};
