// CIndexBase: the small file beside a fixed-size record file that mirrors it slot by slot with
// the fields searches need (53-byte CDataSet entries, never scrambled). Invariants:
// 1. Entry n describes record n of the data file.
// 2. It is opened (created when missing) for its whole life and closed when destroyed; a file
//    that cannot be opened leaves it closed, and its owner then goes without it.
#pragma once

#include "store/base.h"
#include "store/dataset.h"

class CIndexBase : public CBase {
public:
    static constexpr int kEntrySize = 53;

    CIndexBase(const CString& path, BOOL useNumberIndex, std::vector<int32_t>* ownerNumberIndex);
    ~CIndexBase() override;
    CString GetFilePath() const override { return m_path; }

private:
    CString m_path;
};
