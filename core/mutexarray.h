// MutexArrayT<T>: a list with the mutex that guards it (a queue of texts between a worker and
// the user-interface thread, a list of names two threads add to). Invariants:
// 1. Every read or change of the items happens while the caller holds m_mutex, taken with a
//    time limit (CMutex::Lock); a caller that does not get it leaves the list alone.
// 2. The mutex may be taken again by the thread that holds it (CMutex is recursive).
#pragma once

#include "core/uniarray.h"
#include "platform/mfc/cmutex.h"

template <class T> class MutexArrayT : public Uni::ArrayT<T> {
public:
    CMutex m_mutex;
};
