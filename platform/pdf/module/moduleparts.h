// The calls of the PDF module's own files, which its table (pdfmoduleentry.cpp) hands out; the
// qpdf calls that keep their names are declared in qpdfobjects.h, qpdfpages.h and qpdfpdfa.h.
#pragma once

#include "platform/pdf/pdfmodule.h"

namespace pdf {

// popplerdocument.cpp
std::unique_ptr<ModuleDocument> OpenPopplerFile(const std::string& fsPath, const std::string& passwordUtf8);
std::unique_ptr<ModuleDocument> OpenPopplerData(const std::string& bytes);

// qpdfobjects.cpp
bool QpdfWriteWithEmbeddedFile(const std::string& fsPdfPath, const std::string& fsFilePath,
                               const std::string& titleUtf8, ByteSink& out);

} // namespace pdf
