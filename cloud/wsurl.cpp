/*
 * Cuts from the right, path before port, so a colon after the last slash is not taken for the
 * port: "host:8443/live" gives "host", 8443 and "live".
 */
#include "cloud/wsurl.h"

#include <cstdlib>

void WsUrl::Parse(const CString& url) {
    CString text = url;
    text.Trim();
    text.MakeLower();
    if (text.Left(6) == "wss://")
        text = text.Mid(6);
    else if (text.Left(5) == "ws://")
        text = text.Mid(5);
    const int slash = text.ReverseFind('/');
    path.Empty();
    if (slash >= 0) {
        path = text.Mid(slash + 1);
        text = text.Left(slash);
    }
    port = 443;
    const int colon = text.ReverseFind(':');
    if (colon >= 0) {
        const CString number = text.Mid(colon + 1);
        // A colon without a number keeps 443.
        if (!number.IsEmpty()) port = std::atoi(number);
        text = text.Left(colon);
    }
    host = text;
}
