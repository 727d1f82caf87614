// UniLibSettings: the one process-wide record through which the application tells the
// library who it is. Invariants:
// 1. Built with the library defaults on first use of GetUniLibSettings; destroyed at exit.
// 2. The application writes it during start-up on the user-interface thread before the
//    library's start-up reads it; afterwards only the auto-update switch changes (once).
#pragma once

#include "platform/mfc/cstring.h"

struct UniLibSettings {
    int m_aboutBitmap = 24589;
    int m_versionTextId = 29040;
    int m_programIdTextId = 29039;
    CString m_languageFile = "lang_mylib.ini"; // empty: the language settings are not loaded
    CString m_companyKey = "quandor";          // registry key of the profile
    CString m_programName;                     // internal short name
    int m_gradient = 0;                        // copied into theme switch 0 at start-up
    int m_edition = 0;                         // 0 own edition, 1 and 2 partner editions
    CString m_partnerVersionText;
    int m_autoUpdateService = 0;
    CString m_updaterProgram;
    int m_emergencyModeOffer = 0;
};

UniLibSettings& GetUniLibSettings();
