/*
 * Turns relative file names into an opened folder handle and a plain name. Open comes first;
 * Staged and Live then share one lookup that opens subfolders through their root's handle and
 * caches them, and Replaced checks the cached handles against their names.
 */
#include "app/movefolders.h"

#include "platform/sys/lasterror.h"

bool MoveFolders::Open(const CString& baseFolder, const CString& stageName) {
    m_staged.clear();
    m_live.clear();
    m_stageName = stageName;
    return m_base.Open(baseFolder.str()) && m_stage.OpenIn(m_base, stageName.str());
}

CString MoveFolders::SubOf(const CString& relative) {
    const int slash = relative.Find('/');
    return slash < 0 ? CString() : relative.Left(slash);
}

const MoveFolders::Folder* MoveFolders::In(const Folder& root, std::map<CString, Folder>& subs,
                                           const CString& relative, CString& name) {
    const CString sub = SubOf(relative);
    // For "sub/name" the folder part has 3 characters, so Mid(4) skips the slash too.
    name = sub.IsEmpty() ? relative : relative.Mid(sub.GetLength() + 1);
    if (sub.IsEmpty()) return &root;
    auto it = subs.find(sub);
    if (it != subs.end()) return &it->second;
    Folder folder;
    // A failed open is not cached, so the next call for that subfolder tries again.
    if (!folder.OpenIn(root, sub.str())) return nullptr;
    // Map entries do not move when others are added, so the returned pointer holds until Open
    // clears the maps.
    return &subs.emplace(sub, std::move(folder)).first->second;
}

CString MoveFolders::Replaced() const {
    if (!m_stage.StillAt(m_base, m_stageName.str())) return m_stage.Path().c_str();
    for (const auto* subs : {&m_staged, &m_live})
        for (const auto& [sub, folder] : *subs)
            if (!folder.StillAt(subs == &m_staged ? m_stage : m_base, sub.str()))
                return folder.Path().c_str();
    return CString();
}
