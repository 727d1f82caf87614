// The data-safety dialogs with their pictures, as the program shows them: the take-over hint, the
// restore's information with its warning, the update options and the download at work. Each
// picture stands where its template puts it and shows the drawing, not an empty place; pictures
// "sicherheit-*.png" go to the build folder for people to look at.
#include "app/restoreinfodlg.h"
#include "app/uebernahmedlg.h"
#include "app/unidownloaddlg.h"
#include "app/uniupdatedlg.h"
#include "app/zulaufapp.h"
#include "tests/app/mainframepage.h"
#include "tests/common/pumpuntil.h"

#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// How many pixels of the dialog's bitmap statics are neither white nor the background at their
// corner: the drawings' ink; `bitmaps` counts the statics.
int BitmapInk(CDialog& dlg, const QImage& shot, int& bitmaps) {
    int ink = 0;
    bitmaps = 0;
    for (HWND child = ::GetWindow(dlg.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char cls[32] = {};
        ::GetClassName(child, cls, sizeof cls);
        if (std::string(cls) != "Static" || (::GetWindowLong(child, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP)
            continue;
        ++bitmaps;
        RECT r{};
        ::GetWindowRect(child, &r);
        POINT origin{0, 0};
        ::ClientToScreen(dlg.m_hWnd, &origin);
        const QColor back = shot.pixelColor(r.left - origin.x, r.top - origin.y);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const QColor c = shot.pixelColor(x - origin.x, y - origin.y);
                if (c != back && c != QColor(Qt::white)) ++ink;
            }
    }
    return ink;
}

struct Shot {
    QImage image;
    int bitmaps = 0;
    int ink = 0;
};

// Shows `dlg` modally, takes its picture once it is up, then ends it with `end`.
Shot Take(CDialog& dlg, const char* file, std::function<void()> end) {
    Shot shot;
    QTimer::singleShot(0, [&] {
        PumpUntil([&] { return dlg.m_hWnd && ::IsWindowVisible(dlg.m_hWnd); }, 10000);
        dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpUntil([] { return false; }, 200);
        shot.image = platform::win::ClientWidgetOf(dlg.m_hWnd)->grab().toImage();
        shot.ink = BitmapInk(dlg, shot.image, shot.bitmaps);
        shot.image.save(QString::fromStdString(TestBuildFolder() + "/" + file));
        end();
    });
    dlg.DoModal();
    return shot;
}

TEST(SafetyDialogPictures, EveryPictureIsDrawnBesideItsText) {
    if (!AfxGetApp()) new CWinApp("test_app");
    CzulaufApp::SetTheme();
    CUniValueMap info;
    info.SetString("station", "buero-pc");
    info.SetString("created", "2026-12-16 16:26:00");
    UebernahmeHinweisDlg hint(nullptr);
    RestoreInfoDlg restore(nullptr, info);
    CUniUpdateDlg update(nullptr);
    CUniDownloadDlg download(nullptr, [](CWorkerProgress& progress) {
        while (!progress.IsCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return 0;
    });
    struct Case {
        CDialog* dlg;
        const char* file;
        int bitmaps;
    } cases[] = {
        {&hint, "sicherheit-uebernahme-hinweis.png", 1},
        {&restore, "sicherheit-wiederherstellen.png", 2},
        {&update, "sicherheit-internetupdate.png", 1},
        {&download, "sicherheit-download.png", 1},
    };
    for (const Case& c : cases) {
        CDialog* dlg = c.dlg;
        const Shot shot = Take(*dlg, c.file, [dlg] { dlg->PostMessage(WM_COMMAND, IDCANCEL, 0); });
        ASSERT_FALSE(shot.image.isNull()) << c.file;
        EXPECT_EQ(shot.bitmaps, c.bitmaps) << c.file;
        EXPECT_GT(shot.ink, 150 * c.bitmaps) << c.file << ": a picture is missing";
    }
}

} // namespace
