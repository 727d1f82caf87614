// CScanDeviceDlg: dialog 24631, the choice of a scanner when several are attached. Invariants:
// 1. The list shows every device as "vendor model" (the device name when both are empty), in
//    the order the system gives them; the device chosen last is selected, else the first.
// 2. OK (or a double click on a row) ends with the selected device's index in m_nChoice;
//    Cancel leaves it at -1.
#pragma once

#include "platform/scan/scandevice.h"
#include "ui/newdialog.h"

#include <vector>

constexpr UINT kScanDeviceTemplate = 24631;
constexpr int kScanDeviceList = 1005;

class CScanDeviceDlg : public CNewDialog {
public:
    CScanDeviceDlg(CWnd* parent, const std::vector<platform::ScanDeviceInfo>& devices, const CString& last);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The text a device is shown with (program text).
    static CString DeviceText(const platform::ScanDeviceInfo& device);

    int m_nChoice = -1;

private:
    const std::vector<platform::ScanDeviceInfo>& m_devices;
    CString m_last;
};
