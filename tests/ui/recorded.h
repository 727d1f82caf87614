// Reading the recording DC's log in the user-interface tests.
#pragma once

#include "markup_fixture.h"
#include "platform/win/gdi/recording_dc.h"
#include "platform/mfc/clistctrl.h"
#include "platform/win/gdi/dc.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

struct RecordingCanvas {
    HDC hdc;
    CDC* dc;
    RecordingCanvas(int w, int h) {
        EnsureMarkupGuiApp();
        hdc = gdi::CreateRecordingDC(w, h);
        dc = CDC::FromHandle(hdc);
    }
    ~RecordingCanvas() { DeleteDC(hdc); }
    std::vector<std::string> Calls() const { return gdi::RecordedCalls(hdc); }
    void Clear() { gdi::ClearRecordedCalls(hdc); }
    // The calls that start with `prefix`.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : Calls())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
};

// One drawn text with the font weight and text colour in effect when it was drawn.
struct DrawnText {
    std::string call; // the DrawText line
    int weight = 0;   // from the last SelectFont
    int height = 0;
    std::string color; // from the last SetTextColor, "0x......"
};

inline std::vector<DrawnText> DrawnTexts(const std::vector<std::string>& calls) {
    std::vector<DrawnText> out;
    int weight = 0, height = 0;
    std::string color;
    for (const std::string& c : calls) {
        if (c.rfind("SelectFont(", 0) == 0) {
            // SelectFont(face,height,weight...)
            size_t a = c.find(','), b = c.find(',', a + 1);
            height = std::stoi(c.substr(a + 1, b - a - 1));
            weight = std::stoi(c.substr(b + 1));
        } else if (c.rfind("SetTextColor(", 0) == 0) {
            color = c.substr(13, 8);
        } else if (c.rfind("DrawText(", 0) == 0) {
            out.push_back({c, weight, height, color});
        }
    }
    return out;
}

inline std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
inline std::string Format(const char* fmt, ...) {
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

// Draws row `item` of an owner-drawn report list into a recording DC, as the list view asks for
// it, and gives the calls.
inline std::vector<std::string> DrawListRow(CListCtrl& list, int item, bool selected = false) {
    RecordingCanvas canvas(400, 240);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.itemID = UINT(item);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = selected ? ODS_SELECTED : 0;
    dis.hDC = canvas.hdc;
    list.GetItemRect(item, &dis.rcItem, LVIR_BOUNDS);
    list.DrawItem(&dis);
    return canvas.Calls();
}

// A print job's log in short: one letter for each call that starts with one of the prefixes,
// "!" for a call the recording printer was told to fail.
inline std::string LetterWalk(const std::vector<std::string>& log,
                              const std::vector<std::pair<const char*, char>>& letters) {
    std::string out;
    for (const std::string& c : log) {
        if (c.find("=fail") != std::string::npos) {
            out += '!';
            continue;
        }
        for (const auto& [prefix, letter] : letters)
            if (c.rfind(prefix, 0) == 0) out += letter;
    }
    return out;
}
