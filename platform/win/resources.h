// The resource loaders: string table, pictures, dialog and menu templates, all read from the
// tables the resource compiler made of resources/zulauf3.rc (resource_data.h).
//
// 1. Ids are 16-bit; a name given as MAKEINTRESOURCE(id) is looked up by that id. Named (string)
//    resources do not exist in this program; loading one by a file name needs LR_LOADFROMFILE.
// 2. Pictures are decoded from the embedded file each time they are loaded; the caller owns the
//    returned bitmap and deletes it with DeleteObject.
// 3. A missing resource fails softly: 0, nullptr or an empty text, with ERROR_RESOURCE_NAME_NOT_FOUND.
#pragma once

#include "platform/win/gdi/gdi.h"
#include "platform/win/resource_data.h"

#include <string>

struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) ((LPCTSTR)(ULONG_PTR)(WORD)(i))
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#endif

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x0000
#define LR_LOADFROMFILE 0x0010
#define LR_DEFAULTSIZE 0x0040
#define LR_CREATEDIBSECTION 0x2000
#define LR_SHARED 0x8000

namespace platform::res {

// The table the loaders read: the program's own unless a test installs another (nullptr
// restores the program's).
const ResourceTable& Resources();
void SetResources(const ResourceTable* table);
// A second table the loaders search for an id the first one lacks: the tests' own dialogs,
// menus and strings, which the program does not carry (nullptr removes it).
void SetExtraResources(const ResourceTable* table);

const StringEntry* FindString(uint32_t id);
const DialogTemplate* FindDialog(int32_t id);
const MenuTemplate* FindMenu(int32_t id);
const AcceleratorTemplate* FindAccelerators(int32_t id);
const BinaryResource* FindBinary(BinaryType type, int32_t id);

// The string-table text of an id (1252); false when there is none.
bool LoadProgramString(UINT id, std::string& out);

} // namespace platform::res

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);
#define LoadStringA LoadString
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
#define LoadBitmapA LoadBitmap
// Bitmaps, icons and cursors; cx/cy other than 0 scale a bitmap or pick and scale the icon
// size. Icons and cursors are new records the caller destroys, except with LR_SHARED.
HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
#define LoadImageA LoadImage
