// Recording fakes of the dialogs, the message box, the document services and the clipboard.
#pragma once

#include "core/messageboxsink.h"
#include "store/documentservices.h"
#include "store/invoicedialogs.h"
#include "store/ixrechnungclient.h"
#include "store/recordhelpers.h"

#include <functional>
#include <string>
#include <vector>

// Takes the place of the invoice dialogs for as long as it lives and puts the previous ones back
// when destroyed. Nested fakes must therefore go in reverse order of creation. A test sets result
// to choose the button and the on... functions to type into the dialog.
class FakeDialogs : public IInvoiceDialogs {
public:
    FakeDialogs() { m_previous = SetInvoiceDialogs(this); }
    ~FakeDialogs() override { SetInvoiceDialogs(m_previous); }

    // The data is copied before the hook runs, so rechnungIn shows what the program passed in, not
    // what the test typed. The confirm step is asked only for result 1; if it refuses, the caller
    // gets 2 although result says 1.
    int RunRechnungDlg(CWnd*, RechnungDlgData& d) override {
        calls.push_back("Rechnung");
        rechnungIn = d;
        if (onRechnung) onRechnung(d);
        // A refused confirm step keeps the real dialog open; the user then cancels it.
        if (result == 1 && d.confirm && !d.confirm(d)) return 2;
        return result;
    }
    int RunZahlungEditDlg(CWnd*, ZahlungEditDlgData& d) override {
        calls.push_back("Zahlung");
        zahlungIn = d;
        if (onZahlung) onZahlung(d);
        return result;
    }
    int RunZahlungenDlg(CWnd*, CZulauf&, ZahlungenDlgData& d) override {
        calls.push_back("Zahlungen");
        zahlungenIn = d;
        // Reports a change whatever result is, so callers take the path for edited payments even
        // after a cancel.
        d.changed = 1;
        return result;
    }
    int RunFirmaDlg(CWnd*, FirmaDlgData& d) override {
        calls.push_back("Firma");
        firmaIn = d;
        if (onFirma) onFirma(d);
        if (result == 1 && d.confirm && !d.confirm(d)) return 2;
        return result;
    }
    int RunGruppeEditDlg(CWnd*, GruppeEditDlgData& d) override {
        calls.push_back("Gruppe");
        if (onGruppe) onGruppe(d);
        return result;
    }
    // Leaves no entry in calls, unlike the other dialogs.
    int RunGruppenDlg(CWnd*, GruppenDlgData&) override { return result; }

    int result = 1;
    std::vector<std::string> calls;
    RechnungDlgData rechnungIn;
    ZahlungEditDlgData zahlungIn;
    ZahlungenDlgData zahlungenIn;
    FirmaDlgData firmaIn;
    std::function<void(RechnungDlgData&)> onRechnung;
    std::function<void(ZahlungEditDlgData&)> onZahlung;
    std::function<void(FirmaDlgData&)> onFirma;
    std::function<void(GruppeEditDlgData&)> onGruppe;

private:
    IInvoiceDialogs* m_previous;
};

class FakeMessageBox : public IMessageBoxSink {
public:
    FakeMessageBox() { m_previous = SetMessageBoxSink(this); }
    ~FakeMessageBox() override { SetMessageBoxSink(m_previous); }
    // The text is stored before answering; the button flags are ignored, so the test must choose
    // an answer that fits the box.
    int ShowMessageBox(const CString& markup, UINT, UINT) override {
        texts.push_back(markup.str());
        return answer;
    }
    int answer = 1;
    std::vector<std::string> texts;

private:
    IMessageBoxSink* m_previous;
};

class FakeClipboard : public IClipboardDocs {
public:
    FakeClipboard() { m_previous = SetClipboardDocs(this); }
    ~FakeClipboard() override { SetClipboardDocs(m_previous); }
    // Reports the clipboard as opened whatever offer.opened says; the other fields come from
    // offer, which the test fills.
    void ReadClipboard(ClipboardOffer& o) override {
        o.opened = true;
        o.hasText = offer.hasText, o.hasBitmap = offer.hasBitmap, o.hasFiles = offer.hasFiles;
        o.files.Copy(offer.files);
    }
    ClipboardOffer offer;

private:
    IClipboardDocs* m_previous;
};

class FakeDocuments : public IDocumentServices {
public:
    FakeDocuments() { m_previous = SetDocumentServices(this); }
    ~FakeDocuments() override { SetDocumentServices(m_previous); }
    // The result is handed over even when readOk is false, so a test can also supply data for a
    // failed read.
    bool PdfReadAllText(const char*, PdfTextResult& r) override {
        r = result;
        return readOk;
    }
    uint32_t FindMatchingPdfRule(const PdfTextResult&) override { return rule; }
    // Ignores the rule id and the text: it counts the call, lets onApply change the invoice and
    // reports an automatic payment. FindMatchingPdfRule answers with rule, 0 unless the test sets
    // it.
    bool ApplyPdfRule(uint32_t, CZulauf& invoice, const PdfTextResult&, PdfRuleOutcome& o) override {
        applied++;
        if (onApply) onApply(invoice);
        o.autoPayment = 1;
        return true;
    }
    CString ScanToTempPdf(CWnd*) override { return scanned; }
    bool PdfEmbedFileAndSave(const char* pdf, const char* file) override {
        // Logged as one string, for example "a.pdf|b.xml", so a test can compare both paths at
        // once.
        embedded.push_back(std::string(pdf) + "|" + file);
        return true;
    }
    bool readOk = true;
    PdfTextResult result;
    uint32_t rule = 0;
    int applied = 0;
    std::function<void(CZulauf&)> onApply;
    CString scanned;
    std::vector<std::string> embedded;

private:
    IDocumentServices* m_previous;
};

// An e-invoice client that logs its calls and answers with canned JSON (or fails).
class CannedClient : public IXRechnungClient {
public:
    // The log belongs to the caller and must outlive the client.
    CannedClient(std::string answer, bool ok, std::vector<std::string>* log)
        : m_text(std::move(answer)), m_ok(ok), m_log(log) {}
    bool ParseFile(const char* path) override { return Answer(std::string("file ") + path); }
    bool ParseXmlText(const char* xml) override { return Answer(std::string("xml ") + xml); }
    const XJsonValue& GetAnswer() const override { return m_answer; }

private:
    // Logs first, so refused calls show up too. With m_ok false the earlier answer stays as it
    // was; otherwise the canned text is parsed anew, and text that is not valid JSON also counts
    // as a failure.
    bool Answer(const std::string& call) {
        m_log->push_back(call);
        if (!m_ok) return false;
        return m_answer.Parse(m_text.c_str()) != FALSE;
    }
    std::string m_text;
    bool m_ok;
    std::vector<std::string>* m_log;
    XJsonValue m_answer;
};
