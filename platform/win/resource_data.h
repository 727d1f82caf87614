// The program's resources as the resource compiler (tools/rc) writes them: plain constant
// tables linked into the program. Texts are 1252 bytes; dialog coordinates are dialog units.
// The loaders (resources.h) and the dialog and menu code read these; nothing writes them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::res {

struct StringEntry {
    uint32_t id;
    const char* text;
};

struct DialogItem {
    const char* className; // "Button", "Edit", "Static", "ListBox", "ComboBox", "ScrollBar" or custom
    const char* text;      // caption; "" when none
    int32_t textId;        // a resource id given in place of the caption (ICON, SS_BITMAP), else 0
    int32_t id;            // control id (-1 for IDC_STATIC)
    uint32_t style;        // WS_CHILD | WS_VISIBLE | the statement's defaults | the given style
    uint32_t exStyle;
    int16_t x, y, cx, cy;
    uint32_t helpId;
};

struct DialogTemplate {
    int32_t id;
    bool extended; // DIALOGEX
    uint32_t style;
    uint32_t exStyle;
    int16_t x, y, cx, cy;
    const char* caption;
    const char* className; // "" for the standard dialog class
    int32_t menuId;        // 0 when none
    int16_t fontPointSize; // 0 when the script names no font
    int16_t fontWeight;
    bool fontItalic;
    uint8_t fontCharSet;
    const char* fontFace;
    const DialogItem* items;
    int32_t itemCount;
};

struct MenuItem {
    const char* text;         // "" for a separator
    uint32_t id;              // command id; 0 for popups and separators
    uint32_t flags;           // MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_MENUBREAK,
                              // MF_MENUBARBREAK, MF_HELP (Win32 values)
    const MenuItem* children; // the popup's items
    int32_t childCount;
};

struct MenuTemplate {
    int32_t id;
    const MenuItem* items;
    int32_t itemCount;
};

// One key of an accelerator table (Win32's ACCEL): flags FVIRTKEY 1, FNOINVERT 2, FSHIFT 4,
// FCONTROL 8, FALT 16; key a virtual-key code with FVIRTKEY, else a character code.
struct AcceleratorKey {
    uint8_t flags;
    uint16_t key;
    uint32_t command;
};

struct AcceleratorTemplate {
    int32_t id;
    const AcceleratorKey* keys;
    int32_t keyCount;
};

enum class BinaryType { Bitmap, Icon, Cursor };

struct BinaryResource {
    int32_t id;
    BinaryType type;
    const unsigned char* data; // the file's bytes (PNG, BMP, ICO or CUR as the script named it)
    size_t size;
};

struct ResourceTable {
    const StringEntry* strings; // sorted by id
    int32_t stringCount;
    const DialogTemplate* dialogs;
    int32_t dialogCount;
    const MenuTemplate* menus;
    int32_t menuCount;
    const BinaryResource* binaries;
    int32_t binaryCount;
    const AcceleratorTemplate* accelerators;
    int32_t acceleratorCount;
};

// The program's own table, generated from resources/zulauf3.rc.
const ResourceTable& ProgramResources();

} // namespace platform::res
