// Whether the online data service's client is online, for the status bar's "Online" pane. The
// client lives in a layer above the frame and registers the query at start-up; without one the
// service counts as offline.
#pragma once

using OnlineStateQuery = bool (*)();
// Registers the query (null removes it).
void SetOnlineStateQuery(OnlineStateQuery query);
OnlineStateQuery GetOnlineStateQuery();
