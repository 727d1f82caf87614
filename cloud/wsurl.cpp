#include "cloud/wsurl.h"

void WsUrl::Parse(const CString& url) {
    host = url;
}
