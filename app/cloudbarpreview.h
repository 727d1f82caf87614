// The desktop tests' way to the cloud banner and the cloud transfer progress: nothing in the
// program shows them while the cloud drive stays off. The environment variable
// "ZULAUF_TEST_CLOUD_BANNER" names what to show once the main window is painted:
// "offline" the banner with its probe (which finds no service), "available" the banner after
// a probe that found one (a stand-in answers, its connect does nothing), "progress" the
// progress dialog with a transfer that waits for "Abbrechen". Each prints a line to say so.
#pragma once

class CWnd;

void ShowCloudBarPreviewForTest(CWnd* main, bool painted);
