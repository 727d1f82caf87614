// CScanSettingsDlg: dialog 24632, the settings of one scan (resolution, colour mode, paper
// source) on the opened device. Invariants:
// 1. Each list offers what the device offers, the device's own names shown in German where
//    they are known; a list the device has nothing for is disabled.
// 2. The entries of `choice` are selected when the device offers them, else 200 dpi (or the
//    nearest resolution), colour and the flatbed.
// 3. OK writes the selection into `choice` and sets the device; Cancel changes neither.
#pragma once

#include "platform/scan/scandevice.h"
#include "ui/newdialog.h"

#include <string>
#include <vector>

constexpr UINT kScanSettingsTemplate = 24632;
constexpr int kScanSettingsDevice = 1017;
constexpr int kScanSettingsResolution = 1020;
constexpr int kScanSettingsMode = 1021;
constexpr int kScanSettingsSource = 1022;

// The settings a user chose for the scanner; kept for the next scan of this program run.
struct ScanChoice {
    std::string device; // the system's device name
    int resolution = 0;
    std::string mode;
    std::string source;
};

class CScanSettingsDlg : public CNewDialog {
public:
    CScanSettingsDlg(CWnd* parent, platform::ScanDevice& device, const CString& deviceText,
                     ScanChoice& choice);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The German name of a device's mode or source name.
    static CString ModeText(const std::string& mode);
    static CString SourceText(const std::string& source);
    // Applies the choice to the device as far as it goes (used without the dialog, too).
    static void Apply(platform::ScanDevice& device, const ScanChoice& choice);

private:
    platform::ScanDevice& m_device;
    CString m_deviceText;
    ScanChoice& m_choice;
    std::vector<int> m_resolutions;
    std::vector<std::string> m_modes;
    std::vector<std::string> m_sources;
};
