// CImage: a picture in memory with direct access to its rows, loaded from and saved to picture
// files (PNG, JPEG, BMP). Invariants:
// 1. A loaded picture has 24 bits per pixel (blue, green, red bytes) or, when it is grey, 8
//    bits (one grey byte); transparent parts lie over white. Nothing else is offered.
// 2. GetBits is the top row; GetPitch the step from one row to the next (positive, the rows
//    are top-down and padded to four bytes). The rows stay valid until Destroy or a new load.
// 3. Save writes the file whole in the format of its extension (".jpg"/".jpeg" JPEG, ".bmp"
//    BMP, else PNG); a link planted under the name is replaced, never followed, and a failed
//    write leaves the old file as it was.
// 4. Nothing throws: failures answer E_FAIL and leave the picture empty (load) or unchanged.
// 5. A picture file is read as CFile reads every file (ReadPictureFile): below the data folder
//    through it, never through a link there.
#pragma once

#include "platform/win/types.h"

#include <cstddef>
#include <memory>

#ifndef SUCCEEDED
#define SUCCEEDED(hr) (HRESULT(hr) >= 0)
#define FAILED(hr) (HRESULT(hr) < 0)
#endif

class QImage;

// Decodes the picture file at a program path (see 5); false when it cannot be read or holds no
// picture this system reads. autoTransform turns the picture as its file says (a photo's
// orientation).
bool ReadPictureFile(const char* path, QImage& picture, bool autoTransform = false);

class CImage {
public:
    CImage();
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    HRESULT Load(const char* path);
    // A whole picture file in memory (the stand-in for loading from a stream).
    HRESULT Load(const void* data, size_t size);
    HRESULT Save(const char* path, int jpegQuality = 85) const;
    // An empty picture (white) of 24 or 8 bits per pixel.
    BOOL Create(int width, int height, int bitsPerPixel);
    void Destroy();

    bool IsNull() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetBPP() const;
    int GetPitch() const;
    BYTE* GetBits();
    const BYTE* GetBits() const;

private:
    void Adopt(QImage&& picture);
    std::unique_ptr<QImage> m_image;
};
