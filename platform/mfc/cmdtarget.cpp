/*
 * Finds the message-map entry for a window message or a command by walking static tables from the
 * most derived class down to CCmdTarget, whose empty table ends the chain. FindMessageEntry serves
 * window messages and keeps its answers in a per-thread cache; OnCmdMsg matches commands, updates
 * and notifications afresh on each call and runs the thunk itself. The two accept disjoint kinds
 * of entry, so neither picks up one meant for the other.
 */
#include "platform/mfc/cmdtarget.h"

#include "platform/win/waitcursor.h"
#include "platform/win/winuser.h"

#include <unordered_map>
#include <utility>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

namespace {

// Message maps are static and never change, so the answer for a (map, message) pair is kept,
// per thread (windows live on the UI thread; no lock on every message). A miss is kept only
// below the registered-message range: a registered id may be handed out after the first search.
struct MapKeyHash {
    size_t operator()(const std::pair<const AFX_MSGMAP*, UINT>& k) const {
        return std::hash<const void*>()(k.first) ^ (size_t(k.second) * 0x9E3779B97F4A7C15ULL);
    }
};
using MessageCache =
    std::unordered_map<std::pair<const AFX_MSGMAP*, UINT>, const AFX_MSGMAP_ENTRY*, MapKeyHash>;

const AFX_MSGMAP_ENTRY* SearchMessageMaps(const AFX_MSGMAP* first, UINT message) {
    for (const AFX_MSGMAP* map = first; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nSig == AfxSig_msg && e->nMessage == message) return e;
            // The entry points at the variable holding the number, so the value is read at search
            // time; the last test keeps a variable that is still 0 from matching message 0.
            if (e->nSig == AfxSig_registered && e->pRegistered && *e->pRegistered == message && message)
                return e;
        }
    }
    return nullptr;
}

} // namespace

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
    thread_local MessageCache cache;
    const AFX_MSGMAP* first = GetMessageMap();
    const std::pair<const AFX_MSGMAP*, UINT> key{first, message};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const AFX_MSGMAP_ENTRY* found = SearchMessageMaps(first, message);
    if (found || message < 0xC000) cache.emplace(key, found);
    return found;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    UINT message = WM_COMMAND;
    UINT code = UINT(nCode);
    // CN_UPDATE_COMMAND_UI is -1 and would split into message 0xFFFF and code 0xFFFF, so it is
    // kept whole and paired with WM_COMMAND.
    if (nCode != CN_UPDATE_COMMAND_UI) {
        // For example, 0x004E0002 splits into message 0x004E (WM_NOTIFY) and code 2.
        message = HIWORD(UINT(nCode));
        code = LOWORD(UINT(nCode));
        if (message == 0) message = WM_COMMAND;
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage != message || e->nSig == AfxSig_msg || e->nSig == AfxSig_registered) continue;
            if (e->nCode != code || nID < e->nID || nID > e->nLastID) continue;
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pfn = e->pfn;
                return TRUE;
            }
            AfxCall call{message, 0, 0, nID, pExtra};
            auto* ui = e->nSig == AfxSig_cmdUI ? static_cast<CCmdUI*>(pExtra) : nullptr;
            // Cleared before the call because one CCmdUI may serve many items, as in
            // AfxUpdateMenuCommands; a flag left set would make a handled update look passed on.
            if (ui) ui->m_bContinueRouting = FALSE;
            LRESULT r = e->pfn(this, call);
            // An update handler that calls ContinueRouting lets the next target decide.
            if (ui && ui->m_bContinueRouting) return FALSE;
            // FALSE from an Ex handler ends the search of this object, base maps included, and
            // leaves the command to whatever target the caller tries next.
            if (e->nSig == AfxSig_cmdEx || e->nSig == AfxSig_notifyEx) return r ? TRUE : FALSE;
            return TRUE;
        }
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor() {
    platform::win::BeginWaitCursor();
}

void CCmdTarget::EndWaitCursor() {
    platform::win::EndWaitCursor();
}
