// The cloud drive's taker of live messages (posted to the main frame with wParam 53355). The
// cloud drive lives in a layer above the frame and registers it at start-up; it acts only while
// the cloud drive is switched on.
#pragma once

class XJsonValue;

using CloudLiveMessageTaker = void (*)(const XJsonValue& message);
// Registers the taker (null removes it).
void SetCloudLiveMessageTaker(CloudLiveMessageTaker taker);
CloudLiveMessageTaker GetCloudLiveMessageTaker();
