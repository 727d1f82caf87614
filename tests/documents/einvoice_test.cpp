// Real e-invoices made by others: the hybrid PDFs give exactly their attached XML, the plain
// one gives none, page counts and first words match the reference values, and every XRechnung
// file is recognised.
#include "core/xjsonvalue.h"
#include "documents/pdfaccess.h"
#include "documents/pdfloadeddocument.h"
#include "documents/pdfregel.h"
#include "platform/crypto/sha256.h"
#include "platform/sys/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Checks the PDF reader and the XRechnung test against sample files, with expected.json as the
// table of cases. Folder gives the base path from which the loader, the fixture and both tests
// form their file names; it is empty when the environment variable is unset, and SetUp then skips
// the test before a sample is opened. Each test walks one part of the JSON, "pdf" or "xml", in
// which the name of an entry is also the name of the file in the sub-folder pdf/ or xrechnung/.
std::string Folder() {
    const char* data = std::getenv("ZULAUF_TESTDATA");
    return data ? std::string(data) + "/einvoice/" : std::string();
}

bool LoadExpected(XJsonValue& expected) {
    std::ifstream in(Folder() + "expected.json", std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    return expected.Parse(text.str().c_str());
}

// Tolower is undefined for negative values, and char may be signed, hence the unsigned char
// parameter.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

class EInvoices : public ::testing::Test {
protected:
    void SetUp() override {
        // Missing samples skip the test, but an expected.json that is there and cannot be parsed
        // fails it.
        if (Folder().empty() || !std::filesystem::exists(Folder() + "expected.json"))
            GTEST_SKIP() << "no e-invoice samples in $ZULAUF_TESTDATA/einvoice";
        ASSERT_TRUE(LoadExpected(m_expected));
    }
    XJsonValue m_expected;
};

TEST_F(EInvoices, HybridPdfsGiveTheirAttachedXml) {
    const XJsonValue& pdfs = m_expected.Get("pdf");
    // With no entries the loop would check nothing and the test would still pass.
    ASSERT_GT(pdfs.GetCount(), 0);
    for (int i = 0; i < pdfs.GetCount(); ++i) {
        const XJsonValue& e = pdfs.GetAt(i);
        std::string name = e.GetName().str();
        SCOPED_TRACE(name);
        PdfTextResult r;
        ASSERT_TRUE(PdfReadAllText((Folder() + "pdf/" + name).c_str(), r));
        CPdfLoadedDocument doc;
        ASSERT_TRUE(doc.Load((Folder() + "pdf/" + name).c_str()));
        EXPECT_EQ(e.Get("pages").GetInt(), doc.GetPageCount());

        CString attachment = e.Get("attachment").ToString();
        // An entry without an attachment may have a value of type 0, an empty text or the text
        // "null".
        if (e.Get("attachment").GetType() == 0 || attachment.IsEmpty() || attachment == "null") {
            EXPECT_TRUE(r.embeddedXml.IsEmpty());
            EXPECT_EQ(0, r.m_embeddedFiles.GetCount());
        } else {
            EXPECT_EQ(size_t(e.Get("attachment_bytes").GetInt()), r.embeddedXml.str().size());
            EXPECT_EQ(Lower(e.Get("attachment_sha256").ToString().str()),
                      Lower(platform::Sha256Hex(r.embeddedXml.str())));
            // The XML's bytes are compared above; this looks for the attachment's name among all
            // embedded files, in whatever order they come.
            bool listed = false;
            for (int k = 0; k < r.m_embeddedFiles.GetCount(); ++k)
                listed |= r.m_embeddedFiles.GetAt(k)->name == attachment;
            EXPECT_TRUE(listed) << attachment.str();
        }

        // Every reference word stands in the text (the reference cuts words at spaces too).
        std::set<std::string> words;
        for (int k = 0; k < r.GetCount(); ++k) {
            CString run = r.GetRun(k);
            // The loop ends because each call takes the word it returns off run, until an empty
            // word comes back.
            for (CString w = PdfTextNextWord(run); !w.IsEmpty(); w = PdfTextNextWord(run))
                words.insert(w.str());
        }
        const XJsonValue& first = e.Get("first_words");
        int missing = 0;
        for (int k = 0; k < first.GetCount(); ++k) {
            // The words of the PDF are held in 1252, where "ü" is one byte; in UTF-8 it is two, so
            // an unconverted word would not be found.
            std::string word = cp1252::FromUtf8(first.GetAt(k).ToString().str()); // the reference is UTF-8
            if (!words.count(word)) {
                ++missing;
                ADD_FAILURE() << "word not found: " << cp1252::ToUtf8(word);
            }
        }
        EXPECT_EQ(0, missing);
    }
}

TEST_F(EInvoices, EveryXRechnungFileIsRecognised) {
    const XJsonValue& xmls = m_expected.Get("xml");
    ASSERT_GT(xmls.GetCount(), 0);
    for (int i = 0; i < xmls.GetCount(); ++i) {
        std::string name = xmls.GetAt(i).GetName().str();
        EXPECT_TRUE(IsXRechnungFile((Folder() + "xrechnung/" + name).c_str())) << name;
    }
}

} // namespace
