/*
 * Keeps one open PDF with its path and passes page requests to PdfPages, which accepts a null
 * document, so those methods need no check of their own. Load sets document and path together;
 * Close drops both along with the noted files. EmbedFile collects paths, and SaveToFile hands them
 * to the engine one by one and then goes back through Load.
 */
#include "documents/pdfloadeddocument.h"

#include "core/filehelpers.h"
#include "documents/pdfpages.h"
#include "platform/mfc/cdc.h"
#include "platform/pdf/pdfengine.h"

#include <climits>

CPdfLoadedDocument::CPdfLoadedDocument() = default;
CPdfLoadedDocument::~CPdfLoadedDocument() {
    Close();
}

// Because Close runs first, path must not point into m_path. The path is stored only after a
// successful open, so it stays empty while no document is held.
bool CPdfLoadedDocument::Load(const char* path) {
    Close();
    SetLastError(ERROR_SUCCESS); // an engine that opens nothing has read no file
    pdf::Engine& engine = pdf::GetEngine();
    if (!engine.IsUsable() || !path || !*path) return false;
    m_doc = engine.Open(path, "");
    if (m_doc) m_path = path;
    return m_doc != nullptr;
}

void CPdfLoadedDocument::Close() {
    m_doc.reset();
    m_path.Empty();
    m_pendingFiles.clear();
}

int CPdfLoadedDocument::GetPageCount() const {
    return m_doc ? m_doc->PageCount() : 0;
}

void CPdfLoadedDocument::GetPageSize(int& width, int& height, int page) const {
    PdfPages::PageSize(m_doc.get(), page, width, height);
}

bool CPdfLoadedDocument::RenderPage(CDC* dc, int page, double dpi) const {
    return PdfPages::Render(m_doc.get(), dc ? dc->GetSafeHdc() : nullptr, page, dpi);
}

bool CPdfLoadedDocument::GetPageText(int page, std::string& utf8) const {
    return PdfPages::Text(m_doc.get(), page, utf8);
}

// The file must exist now but is embedded only by SaveToFile; closing or loading before that
// forgets it.
bool CPdfLoadedDocument::EmbedFile(const char* filePath) {
    if (!m_doc || !filePath || !FileExists(filePath)) return false;
    m_pendingFiles.push_back(filePath);
    return true;
}

bool CPdfLoadedDocument::SaveToFile() {
    if (!m_doc) return false;
    pdf::Engine& engine = pdf::GetEngine();
    // A copy, because Load empties m_path through Close before it opens the path.
    CString path = m_path;
    std::vector<CString> files;
    // The noted files leave the member here, so a failed save does not try them again next time.
    files.swap(m_pendingFiles);
    bool ok = true;
    // The first failure stops the engine calls: if the second of three files fails, the third is
    // not tried.
    for (const CString& file : files) ok = ok && engine.EmbedFileAndSave(path, file, GetFileNamePart(file));
    // Must be read before Load, which resets the last error to ERROR_SUCCESS.
    const DWORD failure = ok ? ERROR_SUCCESS : GetLastError();
    // The wrapper shows what is on disk now, embedded or not; the caller learns why the
    // embedding failed, not how the reload went.
    Load(path);
    if (!ok) SetLastError(failure);
    return ok && m_doc != nullptr;
}

bool CPdfLoadedDocument::ReadAllText(PdfTextResult& result) const {
    if (!m_doc) return false;
    bool ok = PdfPages::ReadTexts(*m_doc, result);
    result.m_embeddedFiles.clear();
    if (!ok) return false;
    int k = 0;
    for (const pdf::EmbeddedFile& file : m_doc->EmbeddedFiles()) {
        // Counts skipped entries too, so the number is the file's place in the PDF: if the first
        // of two is empty, the second keeps number 2.
        ++k;
        if (file.name.IsEmpty() || file.size == 0) continue;
        auto* item = new EmbededFileItem;
        item->number = k;
        item->name = GetFileNamePart(file.name);
        item->size = file.size > INT_MAX ? INT_MAX : int(file.size);
        result.m_embeddedFiles.Add(item);
    }
    result.embeddedXml = ExtractInvoiceXml();
    return true;
}

CString CPdfLoadedDocument::ExtractInvoiceXml() const {
    return m_doc ? CString(m_doc->FindInvoiceXml()) : CString();
}

// Both arrays are emptied even without a document and then grow in step, so titles[i] belongs to
// pages[i].
int CPdfLoadedDocument::GetOutlineTitles(CStringArray& titles, CDWordArray& pages) const {
    titles.RemoveAll();
    pages.RemoveAll();
    if (!m_doc) return 0;
    for (const pdf::OutlineEntry& entry : m_doc->Outline()) {
        pages.Add(DWORD(entry.page));
        titles.Add(entry.title);
    }
    return int(titles.GetSize());
}
