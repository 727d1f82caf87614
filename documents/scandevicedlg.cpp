/*
 * Lets the user pick one of the scanners passed in. OnInitDialog adds one row per device in vector
 * order, and OnOK takes the selected row directly as the index for m_nChoice. The vector is held
 * by reference, so the caller must keep it alive and unchanged while the dialog is open.
 */
#include "documents/scandevicedlg.h"

#include "platform/mfc/clistbox.h"
#include "platform/sys/codepage.h"

CScanDeviceDlg::CScanDeviceDlg(CWnd* parent, const std::vector<platform::ScanDeviceInfo>& devices,
                               const CString& last)
    : CNewDialog(kScanDeviceTemplate, parent), m_devices(devices), m_last(last) {}

CString CScanDeviceDlg::DeviceText(const platform::ScanDeviceInfo& device) {
    std::string text = device.vendor;
    if (!device.model.empty()) text += (text.empty() ? "" : " ") + device.model;
    if (text.empty()) text = device.name;
    return CString(cp1252::FromUtf8(text).c_str());
}

BOOL CScanDeviceDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    auto* list = static_cast<CListBox*>(GetDlgItem(kScanDeviceList));
    if (!list) return TRUE;
    int select = 0;
    for (size_t i = 0; i < m_devices.size(); ++i) {
        list->AddString(DeviceText(m_devices[i]));
        // Compares the device name, not the shown text, as two scanners of one model read the
        // same; without a match row 0 stays selected.
        if (m_devices[i].name == std::string(m_last)) select = int(i);
    }
    list->SetCurSel(select);
    GotoDlgCtrl(list);
    // FALSE keeps the focus just set on the list.
    return FALSE;
}

void CScanDeviceDlg::OnOK() {
    auto* list = static_cast<CListBox*>(GetDlgItem(kScanDeviceList));
    const int row = list ? list->GetCurSel() : -1;
    // Without a valid row the dialog stays open.
    if (row < 0 || row >= int(m_devices.size())) return;
    m_nChoice = row;
    EndDialog(IDOK);
}

BOOL CScanDeviceDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kScanDeviceList && HIWORD(wParam) == LBN_DBLCLK) {
        OnOK();
        return TRUE;
    }
    return CNewDialog::OnCommand(wParam, lParam);
}
