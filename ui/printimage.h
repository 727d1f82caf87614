// CPrintImage: one image file that elements of a print document show. Invariants:
// 1. Every record made in the process, the documents' null images included, takes the next
//    id of one process-wide counter that starts at 1, so an id names one record.
// 2. The bitmap is decoded once, by Load; a file that cannot be decoded leaves no bitmap and
//    the record draws nothing.
#pragma once

#include "platform/mfc/afx.h"

#include <memory>

namespace Gdiplus {
class Bitmap;
}

class CPrintImage {
public:
    CPrintImage();
    ~CPrintImage();
    CPrintImage(const CPrintImage&) = delete;
    CPrintImage& operator=(const CPrintImage&) = delete;

    // Remembers the file name and decodes the file; false when it cannot be decoded.
    bool Load(const CString& fileName);
    Gdiplus::Bitmap* GetBitmap() const { return m_image.get(); }

    int m_id;
    int m_outputId = 0; // the image number a PDF writer gave the file in its last output
    CString m_fileName;

private:
    std::unique_ptr<Gdiplus::Bitmap> m_image;
};
