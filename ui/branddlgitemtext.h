// Branding of dialog texts for editions sold under a partner's name (core/webaddresses.h).
#pragma once

#include "platform/mfc/afxwin.h"

// Replaces the text of the dialog's control `id` by BrandCompanyName of it; a missing control
// is left alone.
void BrandDlgItemText(CWnd* dialog, int id);
