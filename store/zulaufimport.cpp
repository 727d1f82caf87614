// Filling an invoice from its document: the e-invoice service's answer and the PDF branch.
// Invariants:
// 1. A failed service call leaves the invoice cleared.
// 2. An impossible date becomes the empty date at once.
// 3. Items of different rates never add up in one slot silently: the second rate goes to a
//    free VAT slot, or, when there is none, m_importWarning asks the user to check the amounts.
//    Refused rates and amounts that leave the int32 range are reported the same way.
// 4. The PDF branch takes the recognition rule's own automatic payment and adds none.
#include "store/zulauf.h"

#include "core/bytearray.h"
#include "core/filehelpers.h"
#include "core/programfolders.h"
#include "store/documentservices.h"
#include "store/firma.h"
#include "store/stammdaten.h"
#include "store/storetexts.h"
#include "store/vatrules.h"
#include "store/ixrechnungclient.h"
#include "store/zahlarten.h"

#include <climits>

namespace {
constexpr UINT kAmountsUnclearText = 29617; // string table

int MethodForCode(int code) {
    switch (code) {
    case 10:
        return 0;
    case 31:
        return 8;
    case 54:
        return 4;
    case 59:
        return 2;
    case 60:
        return 10;
    default:
        return 1;
    }
}

// The method of the default list's index: by position while the list still has the default
// name there, else by that name wherever the user moved it.
int MapMethod(int index) {
    CZahlarten& methods = GetZahlarten();
    CString wanted = StoreText(UINT(CZahlarten::DefaultStringId(index)), CZahlarten::DefaultName(index));
    if (methods.GetName(index).CompareNoCase(wanted) == 0) return index;
    for (int i = 0; i < CGruppen::kMax; ++i)
        if (methods.Exists(i) && methods.GetName(i).CompareNoCase(wanted) == 0) return i;
    return index;
}

CDate DateFromNumber(int value) {
    unsigned v = unsigned(value);
    const int day = int(v % 100), month = int((v % 10000) / 100), year = int(v / 10000);
    CDate date;
    if (month < 1 || month > 12 || day < 1 || day > CDate::MonthLength(month, year) ||
        !date.Set(day, month, year))
        date.Clear();
    return date;
}

CString ReplaceExtension(CString name) {
    CString lower = name;
    lower.MakeLower();
    for (int at = lower.Find(".xml"); at >= 0; at = lower.Find(".xml", at + 4)) {
        name = name.Left(at) + ".pdf" + name.Mid(at + 4);
        lower = lower.Left(at) + ".pdf" + lower.Mid(at + 4);
    }
    return name;
}

CString LowerExtension(const char* path) {
    const CString text(path ? path : "");
    const int dot = text.ReverseFind('.');
    CString ext = dot < 0 ? CString() : text.Mid(dot + 1);
    ext.MakeLower();
    return ext;
}
} // namespace

bool CZulauf::IsXmlDocument(const char* path) {
    return LowerExtension(path) == "xml";
}

bool CZulauf::ImportDocument(const char* path) {
    if (LowerExtension(path) == "pdf") return ImportPdf(path);
    if (IsXmlDocument(path)) return ImportXRechnung(path);
    return false;
}

bool CZulauf::ImportXRechnung(const char* arg) {
    Clear();
    m_importWarning.Empty();
    CString source(arg ? arg : "");
    std::unique_ptr<IXRechnungClient> client = CreateXRechnungClient();
    if (!client) return false;
    const bool isXml = !source.IsEmpty() && source[0] == '<';
    if (!(isXml ? client->ParseXmlText(source) : client->ParseFile(source))) return false;
    const XJsonValue& answer = client->GetAnswer();
    const XJsonValue& x = answer.Get("xrechnung");

    CString pdf64 = answer.Get("pdf").ToString();
    if (!isXml && !pdf64.IsEmpty()) {
        // A name of its own in the temporary folder: an earlier rendering still in use (or any
        // other file there) is never written over.
        CString name = ClaimUniqueFileName(GetTempFolderPath(""), ReplaceExtension(GetFileNamePart(source)));
        CString target = name.IsEmpty() ? CString() : GetTempFolderPath(name);
        ByteArray pdf;
        if (!target.IsEmpty() && pdf.FromBase64(pdf64) && pdf.SaveFile(target)) {
            if (IDocumentServices* services = GetDocumentServices())
                services->PdfEmbedFileAndSave(target, source);
        }
        m_quelldatei = target;
        m_ursprungsname = GetFileNamePart(source);
    }

    m_nummer = x.Get("id").ToString();
    m_datum = DateFromNumber(x.Get("date").GetInt());
    m_faellig = DateFromNumber(x.Get("due").GetInt());
    m_text = StoreText(349, "X-Rechnung vom [DATUM]");
    m_text.Replace("[DATUM]", m_datum.IsSet() ? m_datum.Format() : CString());

    for (int i = 0; i < 3; ++i) m_mwstSatz[i] = VatRateCache::GetRate(i), m_betrag[i] = 0;
    bool slotUsed[3] = {};
    bool check = false;
    const XJsonValue& items = x.Get("total").Get("items");
    for (int i = 0; i < items.GetCount(); ++i) {
        const XJsonValue& item = items.GetAt(i);
        int rate = item.Get("percent").GetInt(), net = item.Get("net").GetInt();
        if (rate <= -10000) {
            check = true;
            continue;
        }
        int slot = NearestMwstIndex(rate);
        if (slot > 0 && slotUsed[slot] && m_mwstSatz[slot] != rate) {
            int other = 3 - slot;
            if (!slotUsed[other])
                slot = other;
            else
                check = true;
        }
        long long sum = (long long)m_betrag[slot] + net;
        if (sum > INT_MAX || sum < INT_MIN) {
            check = true;
            continue;
        }
        m_betrag[slot] = int(sum);
        m_mwstSatz[slot] = rate;
        slotUsed[slot] = true;
    }
    m_mehrereSaetze = 1;
    int gross = 0;
    if (!TryVatGrossFromNet(m_betrag[1], m_mwstSatz[1], gross) ||
        !TryVatGrossFromNet(m_betrag[2], m_mwstSatz[2], gross))
        check = true;
    if (check)
        m_importWarning =
            StoreText(kAmountsUnclearText, "Die Betr\xE4ge der Rechnung konnten nicht eindeutig \xFC"
                                           "bernommen werden. Bitte "
                                           "pr\xFC"
                                           "fen Sie die Betr\xE4ge und Steuers\xE4tze.");

    int paid = x.Get("total").Get("paid").GetInt();
    if (paid != 0) {
        CZahlung payment;
        payment.m_datum.SetToday();
        payment.m_zahlart = MapMethod(MethodForCode(x.Get("payment").Get("code").GetInt()));
        payment.m_betrag = paid;
        payment.m_text = StoreText(236, "Automatische Zahlung");
        m_zahlungen.Add(payment);
    }

    CString seller = x.Get("seller").Get("company").ToString();
    if (seller.IsEmpty()) seller = x.Get("seller").Get("name").ToString();
    m_firmaId = seller.IsEmpty() ? 0 : int32_t(CFirma::FindOrCreate(seller));
    m_gruppe = CStammdaten().GetXRechnungGroup();
    return true;
}

bool CZulauf::ImportPdf(const char* path) {
    IDocumentServices* services = GetDocumentServices();
    if (!services) return false;
    PdfTextResult result;
    if (!services->PdfReadAllText(path, result)) return false;
    if (!result.embeddedXml.IsEmpty()) return ImportXRechnung(result.embeddedXml);
    uint32_t rule = services->FindMatchingPdfRule(result);
    if (rule == 0) return false;
    PdfRuleOutcome outcome;
    return services->ApplyPdfRule(rule, *this, result, outcome);
}
