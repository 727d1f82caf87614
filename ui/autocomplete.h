// AutoComplete: the list of texts a flat edit offers while the user types. The edit that takes
// it owns it and hands the texts to the platform's completer; the completer shows the texts
// that begin with what was typed (any letter case) and puts the chosen one into the edit.
#pragma once

#include "platform/mfc/afx.h"

#include <vector>

class AutoComplete {
public:
    AutoComplete() = default;
    explicit AutoComplete(const CStringArray& texts);

    void Add(const CString& text) { m_strings.push_back(text); }
    // The text at `index`, or an empty one for an index outside the list.
    const CString& GetAt(int index) const;
    int GetCount() const { return int(m_strings.size()); }
    const std::vector<CString>& Strings() const { return m_strings; }

private:
    std::vector<CString> m_strings;
    CString m_spare;
};
