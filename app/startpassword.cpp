#include "app/startpassword.h"

#include "resources/resource.h"
#include "store/stammdaten.h"
#include "ui/htmlmessagebox.h"
#include "ui/newdialog.h"

namespace {

constexpr int kMaxTries = 5;

class CBasicPasswordDlg : public CNewDialog {
public:
    CBasicPasswordDlg() : CNewDialog(IDD_START_PASSWORD, nullptr) {}

    void OnOK() override {
        CString typed;
        GetDlgItemText(IDC_START_PASSWORD_EDIT, typed);
        int result = CheckStartPasswordEntry(typed, m_tries);
        if (result > 0) {
            EndDialog(IDOK);
            return;
        }
        HtmlMessageBoxId(IDS_START_PASSWORD_WRONG, 0x40, 0);
        if (result < 0) {
            EndDialog(IDCANCEL);
            return;
        }
        HWND edit = ::GetDlgItem(m_hWnd, IDC_START_PASSWORD_EDIT);
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, WPARAM(edit), TRUE);
        ::SendMessage(edit, EM_SETSEL, 0, -1);
    }

private:
    int m_tries = 0;
};

} // namespace

int CheckStartPasswordEntry(const char* typed, int& failedTries) {
    CStammdaten settings;
    if (settings.CheckAccessPassword(typed ? typed : "")) return 1;
    return ++failedTries >= kMaxTries ? -1 : 0;
}

StartPasswordPrompt& StartPasswordPromptHook() {
    static StartPasswordPrompt prompt = nullptr;
    return prompt;
}

int RunBasicPasswordPrompt() {
    CBasicPasswordDlg dialog;
    return int(dialog.DoModal());
}

int RunStartPasswordPrompt() {
    StartPasswordPrompt prompt = StartPasswordPromptHook();
    return prompt ? prompt() : RunBasicPasswordPrompt();
}
