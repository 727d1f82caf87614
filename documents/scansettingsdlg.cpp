/*
 * Offers the resolutions, modes and paper sources a scanner reports and applies the user's picks
 * to it. OnInitDialog copies the three lists from the device and fills the combo boxes in the same
 * order, so OnOK can use each combo index on its vector. The picks go into the caller's
 * ScanChoice, held by reference, and from there through Apply to the device. ModeText and
 * SourceText serve the display only; the device's own strings are what is stored and sent back.
 */
#include "documents/scansettingsdlg.h"

#include "core/markupescape.h"
#include "core/translationtable.h"
#include "platform/mfc/ccombobox.h"
#include "platform/sys/codepage.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kDefaultResolution = 200;
// The names of the scanner's colour modes and paper sources (string table, translated).
constexpr UINT kColourText = 29624, kGreyText = 29625, kBlackWhiteText = 29626, kHalftoneText = 29627,
               kFlatbedText = 29628, kDuplexText = 29629, kFeederText = 29630;

// The unsigned char parameter matters: std::tolower is undefined for negative values, which UTF-8
// bytes above 0x7F are where char is signed.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Compares exactly, including case, and gives -1 for a value not in the list.
template <class T> int IndexOf(const std::vector<T>& list, const T& value) {
    auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : int(it - list.begin());
}

} // namespace

CScanSettingsDlg::CScanSettingsDlg(CWnd* parent, platform::ScanDevice& device, const CString& deviceText,
                                   ScanChoice& choice)
    : CNewDialog(kScanSettingsTemplate, parent), m_device(device), m_deviceText(deviceText),
      m_choice(choice) {}

// Known names are matched without regard to case; an unknown mode is shown under the device's own
// name rather than dropped.
CString CScanSettingsDlg::ModeText(const std::string& mode) {
    const std::string m = Lower(mode);
    if (m == "color" || m == "colour") return FormatTextOr(kColourText, "Farbe");
    if (m == "gray" || m == "grey" || m == "grayscale") return FormatTextOr(kGreyText, "Graustufen");
    if (m == "lineart" || m == "binary" || m == "black & white" || m == "monochrome")
        return FormatTextOr(kBlackWhiteText, "Schwarzwei\xDF");
    if (m == "halftone") return FormatTextOr(kHalftoneText, "Raster");
    return CString(cp1252::FromUtf8(mode).c_str());
}

CString CScanSettingsDlg::SourceText(const std::string& source) {
    const std::string s = Lower(source);
    if (s == "flatbed" || s == "normal") return FormatTextOr(kFlatbedText, "Flachbett");
    // Duplex is found anywhere in the name, so "ADF Duplex" gets this text, while the feeder names
    // below must match as a whole: "ADF Back" is shown unchanged.
    if (s.find("duplex") != std::string::npos) return FormatTextOr(kDuplexText, "Einzug (beidseitig)");
    if (s == "automatic document feeder" || s == "adf" || s == "adf front" || s == "feeder")
        return FormatTextOr(kFeederText, "Einzug");
    return CString(cp1252::FromUtf8(source).c_str());
}

void CScanSettingsDlg::Apply(platform::ScanDevice& device, const ScanChoice& choice) {
    // The mode and source first: they may change the resolutions on offer.
    if (!choice.mode.empty()) device.SetMode(choice.mode);
    // An empty string or a resolution of 0 means no choice was made and leaves the device's
    // setting alone.
    if (!choice.source.empty()) device.SetSource(choice.source);
    if (choice.resolution > 0) device.SetResolution(choice.resolution);
}

BOOL CScanSettingsDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    // The text is markup because of the bold tag, so the device name is escaped; a "<" in it would
    // otherwise be read as the start of a tag.
    SetDlgItemText(kScanSettingsDevice, "<b>" + EscapeMarkup(m_deviceText));
    m_resolutions = m_device.Resolutions();
    m_modes = m_device.Modes();
    m_sources = m_device.Sources();

    auto* resolution = static_cast<CComboBox*>(GetDlgItem(kScanSettingsResolution));
    auto* mode = static_cast<CComboBox*>(GetDlgItem(kScanSettingsMode));
    auto* source = static_cast<CComboBox*>(GetDlgItem(kScanSettingsSource));
    if (resolution) {
        int select = 0, best = 1 << 30;
        // Selects the offered resolution nearest to the wanted one: for 200 and the list 75, 150,
        // 300 the distances are 125, 50 and 100, so 150 is taken. On a tie the earlier entry
        // stays, as only a smaller distance replaces it.
        const int wanted = m_choice.resolution > 0 ? m_choice.resolution : kDefaultResolution;
        for (size_t i = 0; i < m_resolutions.size(); ++i) {
            CString text;
            text.Format("%d dpi", m_resolutions[i]);
            resolution->AddString(text);
            const int distance = std::abs(m_resolutions[i] - wanted);
            if (distance < best) best = distance, select = int(i);
        }
        // An empty list gets no selection and a disabled combo box, so OnOK then leaves the
        // earlier resolution in the choice.
        resolution->SetCurSel(m_resolutions.empty() ? -1 : select);
        resolution->EnableWindow(!m_resolutions.empty());
    }
    if (mode) {
        for (const std::string& m : m_modes) mode->AddString(ModeText(m));
        // The preselection falls back in steps: the mode chosen before, then one named "color" in
        // any case, then the device's current mode, and at last the first entry. The loop's select
        // < 0 condition skips it when the first step succeeded.
        int select = IndexOf(m_modes, m_choice.mode);
        for (size_t i = 0; select < 0 && i < m_modes.size(); ++i)
            if (Lower(m_modes[i]) == "color") select = int(i);
        if (select < 0) select = IndexOf(m_modes, m_device.Mode());
        mode->SetCurSel(m_modes.empty() ? -1 : std::max(0, select));
        mode->EnableWindow(!m_modes.empty());
    }
    if (source) {
        for (const std::string& s : m_sources) source->AddString(SourceText(s));
        // Sources have no preferred name: after the earlier choice comes the device's current
        // source, then the first entry.
        int select = IndexOf(m_sources, m_choice.source);
        if (select < 0) select = IndexOf(m_sources, m_device.Source());
        source->SetCurSel(m_sources.empty() ? -1 : std::max(0, select));
        source->EnableWindow(!m_sources.empty());
    }
    return TRUE;
}

void CScanSettingsDlg::OnOK() {
    // Gives -1 for a missing combo box as well as for one without a selection; the range checks
    // below then keep the old value of that field.
    auto pick = [this](int id) {
        auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
        return combo ? combo->GetCurSel() : -1;
    };
    const int r = pick(kScanSettingsResolution), m = pick(kScanSettingsMode), s = pick(kScanSettingsSource);
    if (r >= 0 && r < int(m_resolutions.size())) m_choice.resolution = m_resolutions[size_t(r)];
    if (m >= 0 && m < int(m_modes.size())) m_choice.mode = m_modes[size_t(m)];
    if (s >= 0 && s < int(m_sources.size())) m_choice.source = m_sources[size_t(s)];
    // Runs after all three fields are updated, so fields without a new pick are applied again with
    // their earlier values.
    Apply(m_device, m_choice);
    EndDialog(IDOK);
}
