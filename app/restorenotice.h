// RestoreNotice: what a start says about a restore or take-over that a kill or a power cut cut
// short, so that a user whose program vanished can tell whose data he now has. Invariants:
// 1. Each staging folder a start met (RestoreStage::Outcome) gives one notice: finished (a
//    restore names the archive's date, the "created" of its information file as the moves put it
//    in place), dropped (the data are unchanged), not finished (tried again at the next start,
//    with the files that could not be moved) or refused (the list was not followed, with the
//    folder's new name and the store's log that holds why). A list refused after moves were
//    made says that the data are half restored and where the automatic backup lies, never that
//    nothing was moved.
// 2. The start writes each notice's log line into the main store's log as it finishes the
//    moves, and shows each message once, when its main window is there; the next start finds no
//    staging folder and says nothing more (only a folder that is still there is told again).
// 3. Names and texts from the disk are escaped in the message; the log line is one line.
#pragma once

#include "app/restorestage.h"
#include "core/univaluemap.h"

constexpr UINT IDS_RESTORE_FINISHED_DATED = 2900;
constexpr UINT IDS_RESTORE_FINISHED = 2901;
constexpr UINT IDS_RESTORE_DROPPED = 2902;
constexpr UINT IDS_TAKEOVER_FINISHED = 2903;
constexpr UINT IDS_TAKEOVER_DROPPED = 2904;
constexpr UINT IDS_RESTORE_NOT_FINISHED = 2905;
constexpr UINT IDS_TAKEOVER_NOT_FINISHED = 2906;
constexpr UINT IDS_MOVE_LIST_REFUSED = 2907;
constexpr UINT IDS_MOVE_LIST_REFUSED_PARTLY = 2908;

class RestoreNotice {
public:
    // `info`: the restored information file's lines (empty when there is none).
    RestoreNotice(const RestoreStage::Outcome& outcome, const CUniValueMap& info);

    const RestoreStage::Outcome& GetOutcome() const { return m_outcome; }
    // The line for the store's log (invariant 2).
    CString LogLine() const;
    // The message's markup and its message-box style.
    CString Message(UINT& style) const;
    // Shows the message (invariant 2).
    void Show() const;

private:
    RestoreStage::Outcome m_outcome;
    CUniValueMap m_info;
};
