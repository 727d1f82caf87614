// The calls of the PDF module's own files, which its table (pdfmoduleentry.cpp) hands out; the
// qpdf calls that keep their names are declared in qpdfobjects.h, qpdfpages.h and qpdfpdfa.h.
#pragma once

#include "platform/pdf/pdfmodule.h"

class QPDF;

namespace pdf {

// popplerdocument.cpp
std::unique_ptr<ModuleDocument> OpenPopplerFile(int fd, const std::string& passwordUtf8);
std::unique_ptr<ModuleDocument> OpenPopplerData(const std::string& bytes);

// qpdfobjects.cpp
bool QpdfWriteWithEmbeddedFile(int pdfFd, const std::string& fileBytes, const std::string& titleUtf8,
                               ByteSink& out);
// Parses the PDF of the open file fd into q from its first byte, through a copy of the
// descriptor that q closes; throws as qpdf does when the file cannot be read.
void QpdfProcessDescriptor(QPDF& q, int fd);

// qpdfpages.cpp
bool QpdfInsertPageFiles(const std::string& pdf, const std::vector<std::pair<int, int>>& inserts,
                         std::string& out);

} // namespace pdf
