// MoveFolders: the folders one run of a restore's moves works in, each opened once, so that the
// moves go where the checks looked. Invariants:
// 1. The base folder is opened by the path the program reaches it by (any mount or linked
//    path); the staging folder is one entry of it and every subfolder one entry of the base or
//    the staging folder, opened only when that entry is a folder and no link.
// 2. A file is named relative to the staging folder or to the base folder: "name" or
//    "sub/name", each part a plain name. A subfolder is opened at its first use and kept for
//    the run: later changes of the names above it do not move where the run works.
// 3. Replaced names the first folder that is no longer the entry it was opened as (swapped for
//    a link or another folder since), "" while every one is.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/sys/folderhandle.h"

#include <map>

class MoveFolders {
public:
    using Folder = platform::FolderHandle;

    // Opens the base folder and the staging folder `stageName` in it; false (last error set)
    // when either cannot be opened, the staging folder being a link included.
    bool Open(const CString& baseFolder, const CString& stageName);
    const Folder& Base() const { return m_base; }
    const Folder& Stage() const { return m_stage; }
    const CString& StageName() const { return m_stageName; }

    // The folder of a relative path below the staging folder (Staged) or the base folder (Live)
    // and the file's name in it; nullptr (last error set) when the folder cannot be opened.
    const Folder* Staged(const CString& relative, CString& name) {
        return In(m_stage, m_staged, relative, name);
    }
    const Folder* Live(const CString& relative, CString& name) { return In(m_base, m_live, relative, name); }

    // See 3; the folder's path.
    CString Replaced() const;

    // "sub" of "sub/name", "" for a plain name.
    static CString SubOf(const CString& relative);

private:
    const Folder* In(const Folder& root, std::map<CString, Folder>& subs, const CString& relative,
                     CString& name);

    Folder m_base, m_stage;
    CString m_stageName;
    std::map<CString, Folder> m_staged, m_live; // by subfolder name
};
