// The resource compiler's model of a script: the subset of the Win32 resource language the
// program uses (STRINGTABLE, DIALOG/DIALOGEX with the control statements, MENU, ACCELERATORS,
// BITMAP, ICON, CURSOR), parsed into plain structures and written out as C++ tables.
//
// Rules the compiler enforces (each a build failure with file and line):
// 1. Syntax: every statement has its parts in order; a missing BEGIN/END, comma or number fails.
// 2. Names: an identifier must be defined in the header, by a #define in the script, or be one of
//    the standard Win32 names (styles, IDOK ...); anything else is an unknown name.
// 3. Duplicate ids: two strings, two dialogs, two menus or two pictures of one kind with the same
//    id; two controls of one dialog with the same id (other than -1).
// 4. Texts are UTF-8 in the script and become 1252; a character 1252 lacks is an error.
// 5. Referenced files (bitmaps, icons, cursors) must exist; their bytes are embedded.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rc {

struct Error {
    std::string file;
    int line = 0;
    std::string message;
    std::string Text() const { return file + ":" + std::to_string(line) + ": error: " + message; }
};

using Defines = std::map<std::string, long long>;

struct Control {
    std::string className;
    std::string text;
    int32_t textId = 0;
    int32_t id = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    uint32_t helpId = 0;
};

struct Dialog {
    int32_t id = 0;
    bool extended = false;
    int x = 0, y = 0, cx = 0, cy = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    std::string caption, className, fontFace;
    int32_t menuId = 0;
    int fontSize = 0, fontWeight = 0, fontCharSet = 1;
    bool fontItalic = false;
    std::vector<Control> controls;
};

struct MenuItem {
    std::string text;
    uint32_t id = 0;
    uint32_t flags = 0;
    std::vector<MenuItem> children;
};

struct Menu {
    int32_t id = 0;
    std::vector<MenuItem> items;
};

// One key of an accelerator table: flags are the Win32 FVIRTKEY (1), FNOINVERT (2), FSHIFT (4),
// FCONTROL (8) and FALT (16); key is a virtual-key code with FVIRTKEY, else a character.
struct Accelerator {
    uint8_t flags = 0;
    uint16_t key = 0;
    uint32_t command = 0;
};

struct AcceleratorTable {
    int32_t id = 0;
    std::vector<Accelerator> keys;
};

struct Binary {
    int32_t id = 0;
    std::string type; // "Bitmap", "Icon", "Cursor"
    std::string path; // as written in the script
    std::vector<unsigned char> data;
};

struct Script {
    std::map<uint32_t, std::string> strings;
    std::vector<Dialog> dialogs;
    std::vector<Menu> menus;
    std::vector<AcceleratorTable> accelerators;
    std::vector<Binary> binaries;
    std::vector<std::string> dependencies; // files read besides the script and the header
};

// The standard names a script may use without defining them.
const Defines& StandardNames();

// Reads the "#define NAME value" lines of a header (other lines are ignored).
bool ParseHeader(const std::string& text, const std::string& file, Defines& defines, Error& error);

// Parses a script; files it references are read relative to baseDir.
bool ParseScript(const std::string& text, const std::string& file, const std::string& baseDir,
                 const Defines& defines, Script& script, Error& error);

// The whole file at path into out; false when it cannot be read.
bool ReadFile(const std::string& path, std::string& out);

// Reads the headers' ids and parses the script (files it references are read relative to the
// script's folder). A fault gives false and error (line 0 for a file that cannot be read).
bool LoadScript(const std::string& scriptPath, const std::vector<std::string>& headerPaths, Script& script,
                Error& error);

// The C++ source of the resource table (platform/win/resource_data.h), given by the function
// `tableName` of namespace platform::res.
std::string WriteCpp(const Script& script, const std::string& sourceName,
                     const std::string& tableName = "ProgramResources");

} // namespace rc
