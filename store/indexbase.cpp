/*
 * Sets the entry layout, shares the owner's number index on request, then opens the file; the open
 * count is 1 only when that succeeded.
 */
#include "store/indexbase.h"

#include "store/storeos.h"

CIndexBase::CIndexBase(const CString& path, BOOL useNumberIndex, std::vector<int32_t>* ownerNumberIndex)
    : m_path(path) {
    SetControlSize(kEntrySize);
    CDataSet prototype;
    Init(prototype, 68, path, FALSE, FALSE);
    if (useNumberIndex) {
        SetUseIndex(TRUE);
        ShareNumberIndex(ownerNumberIndex);
    }
    m_file = GetStoreOs().open(GetFilePath(), true);
    m_openCount = m_file ? 1 : 0;
}

CIndexBase::~CIndexBase() {
    Reset();
}
