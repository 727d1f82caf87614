/*
 * Drives the invoice entry dialog, whose fields hold the state while the controls mirror it. A
 * handler first reads the controls with UpdateData(TRUE) and stops if that fails, then changes the
 * fields, writes them back with UpdateData(FALSE) and renews the texts, visibility and positions
 * that the data exchange does not cover. Opening records the template's control places before
 * anything is moved. A company typed as text has no id until a lookup, the chooser or OK settles
 * it. OK runs its checks in a fixed order and calls the confirm step last, so a refusal leaves the
 * dialog open.
 */
#include "entry/rechnungdlg.h"

#include "core/amounttext.h"
#include "core/translationtable.h"
#include "entry/firmawaehlendlg.h"
#include "entry/mwstsatzdlg.h"
#include "entry/skontodlg.h"
#include "platform/mfc/ddx.h"
#include "store/firma.h"
#include "store/firmencache.h"
#include "store/gruppen.h"
#include "store/rechnungsnummernindex.h"
#include "store/recordhelpers.h"
#include "store/stammdaten.h"
#include "store/zahlarten.h"
#include "store/zulaufgruppen.h"
#include "ui/choicemenu.h"
#include "ui/ddxhelpers.h"
#include "entry/gruppenui.h"
#include "ui/htmlmessagebox.h"
#include "ui/htmltextctrl.h"
#include "ui/metromenu.h"
#include "core/markupescape.h"
#include "ui/theme.h"
#include "ui/xdropdownctrl.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
constexpr UINT kStyleInfo = 0x40;
constexpr UINT kStyleQuestionCancelDefault = 0x121;
// These two values come back through the same variable as the ids of groups or payment methods, so
// they have to stay apart from every id the lists can hold.
constexpr int kNewEntryValue = 400;
constexpr int kNewPaymentValue = 401;
constexpr int kSeveralRates = 255;
constexpr int kCurrentRateImage = kCheckMarkImage; // the tick of the command pictures
constexpr UINT kMenuFlags = 0;        // left-aligned: the menu opens under its link, over the dialog
constexpr int kGroupOfferLimit = 399; // 399 groups end the "new group" offer
constexpr COLORREF kPanelBorder = 0xD2D2D2;
constexpr COLORREF kPanelFill = 0xF8F8F8;

// The number stands first, so LeadingNumber can read it back when the user edits the text, as in
// "12 Muster".
CString CompanyText(uint32_t id) {
    CString text;
    text.Format("%lu %s", (unsigned long)CFirmenCache::GetNumber(id), LPCTSTR(CFirmenCache::GetName(id)));
    return text;
}

// Walks the whole map and returns the first company with this number; 0 means that none has it.
uint32_t FindIdByNumber(long number) {
    const IntKeyMap& numbers = CFirmenCache::GetNumberMap();
    for (int i = 0; i < numbers.GetCount(); ++i)
        if (long(numbers.GetNumberAt(i)) == number) return numbers.GetIdAt(i);
    return 0;
}

CDate Today() {
    CDate today;
    today.SetToday();
    return today;
}
} // namespace

// Reads the number at the start of the text and ignores what follows: "12 Muster" gives 12,
// "Muster" gives 0. A value that does not fit an int also gives 0, so callers can cast the result
// to int without loss.
long LeadingNumber(const char* text) {
    if (!text) return 0;
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || n > INT_MAX || n < INT_MIN) return 0;
    return n;
}

// Splits what the user typed for a new company: "12 Muster GmbH" gives number 12 and name "Muster
// GmbH", "Muster GmbH" is all name because it has no leading number, and "12" is a number without
// a name.
TypedCompany ParseTypedCompany(const CString& text) {
    TypedCompany company;
    const long n = LeadingNumber(text);
    const int blank = text.Find(' ');
    if (blank >= 0 && n > 0) {
        // The words after the first, joined again with one blank each: the text after the
        // first blank as it stands (empty words between two blanks are kept).
        company.nummer = int(n);
        company.name = text.Mid(blank + 1);
    } else if (n == 0) {
        company.name = text;
    } else {
        company.nummer = int(n);
    }
    return company;
}

CRechnungDlg::CRechnungDlg(CWnd* parent) : CNewDialog(kRechnungTemplate, parent) {
    m_crOuterBack = 0xDCDCDC;
}

// ---- Opening ------------------------------------------------------------------------------------

BOOL CRechnungDlg::OnInitDialog() {
    CNewDialog::OnInitDialog();
    // Must run while the controls still stand where the template put them; PlaceAmountControls
    // moves them later and works from these recorded places.
    RecordPlaces();
    if (IDocumentServices* services = GetDocumentServices())
        m_preview = services->AttachDocumentView(this, kPreview);
    // The texts of the amount block stand on its panel.
    for (int id : {kTotalLabel, kNet0Label, kRate1Link, kRate2Link, kVat1, kVat2, kNetText, kGrossText,
                   kNetLabel, kSkontoLink, kPayable})
        if (auto* text = dynamic_cast<CHtmlTextCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, id))))
            text->m_backColor = kPanelFill;
    // The links are reached with Tab and act on Enter and Space, so amounts at any rate, a
    // discount and the payment can be entered without the mouse.
    for (int id : {kRate1Link, kRate2Link, kNetText, kVat1, kGrossText, kSkontoLink, kPaymentLink})
        if (auto* link = dynamic_cast<CHtmlTextCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, id))))
            link->SetLinkFocus(true);
    // Only a new invoice with a waiting document is analysed. This comes before the mode choice
    // and the recalculation, so amounts present after it still take part in both.
    if (RecordId == 0 && !PendingSource.IsEmpty()) AnalyseDocument();
    FillGroupCombo();
    ChooseAmountMode(CStammdaten().GetDefaultMwstIndex());
    if (FirmaId != 0) FirmaText = CompanyText(FirmaId);
    // Equal texts tell OnKillFocusCompany that nothing was typed, so leaving the field untouched
    // does not start a lookup.
    ShownFirmaText = FirmaText;
    UpdatePaymentText();
    // ChooseAmountMode only sets the mode and the slot; the dependent amounts have to be derived
    // before the texts are written from them.
    RecalcAmounts();
    UpdateAmountTexts();
    UpdateLayout();
    PlaceAmountControls();
    FaelligText = Faellig.IsSet() ? Faellig.Format() : CString();
    if (CWnd* payable = GetDlgItem(kPayable)) payable->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    UpdateData(FALSE);
    ShowDocumentPreview();
    return TRUE;
}

// Gives the control's corner in the dialog's client coordinates, the form SetWindowPos needs for a
// child window; a control that does not exist gives 0,0.
POINT CRechnungDlg::TopLeft(int id) const {
    RECT r{};
    if (HWND h = ::GetDlgItem(m_hWnd, id)) {
        ::GetWindowRect(h, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    }
    return POINT{r.left, r.top};
}

void CRechnungDlg::RecordPlaces() {
    // Builds a place from the column of one control and the row of another. D, for example, is the
    // column of kNetLabel in the row of kVat1, where the rate link stands at one rate.
    auto at = [this](int xFrom, int yFrom) { return POINT{TopLeft(xFrom).x, TopLeft(yFrom).y}; };
    m_places[A] = TopLeft(kNet1);
    m_places[B] = TopLeft(kNet);
    m_places[C] = TopLeft(kVat1);
    m_places[D] = at(kNetLabel, kVat1);
    m_places[E] = TopLeft(kVat2);
    m_places[F] = TopLeft(kTotalLabel);
    m_places[G] = at(kNetLabel, kTotalLabel);
    m_places[H] = TopLeft(kGross);
    m_places[I] = at(kNet1, kTotalLabel);
    m_places[J] = TopLeft(kGrossText);
    m_places[K] = TopLeft(kPayable);
    m_places[L] = at(kTotalLabel, kPayable);
    RECT link{};
    if (HWND h = ::GetDlgItem(m_hWnd, kSkontoLink)) {
        ::GetWindowRect(h, &link);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&link), 2);
    }
    // Keeps the template's distance between the discount text and the payable amount, so
    // FitDiscountLink can restore it wherever the payable amount goes.
    m_discountGap = m_places[K].x - link.right;
}

// ---- Data exchange ----------------------------------------------------------------------------

void CRechnungDlg::DoDataExchange(CDataExchange* pDX) {
    CNewDialog::DoDataExchange(pDX);
    const CString currency = GetCurrencySymbol();
    DDX_AmountEdit(pDX, kNet0, Nets[0], currency);
    DDX_AmountEdit(pDX, kNet1, Nets[1], currency);
    // With several rates this field is the third net and always belongs to slot 2; with one rate
    // it follows the chosen slot.
    DDX_AmountEdit(pDX, kNet, MultiRate ? Nets[2] : Nets[Slot], currency);
    DDX_AmountEdit(pDX, kGross, Gross[Slot], currency);
    DDX_Text(pDX, kNumber, Nummer);
    DDX_DateEdit(pDX, kDate, Datum);
    // Exchanged as text and not as a date, because the user may type a day count, which
    // ApplyDueDateText turns into a date when the field is left.
    DDX_Text(pDX, kDueDate, FaelligText);
    DDX_Text(pDX, kTitle, Titel);
    // An invoice without a group keeps it until the user picks one.
    XDropDownCtrl* group = GetGroupDropDown();
    if (!pDX->m_bSaveAndValidate || (group && group->GetCurSel() >= 0)) DDX_DropDownId(pDX, kGroup, Gruppe);
    DDX_Text(pDX, kCompany, FirmaText);
}

// ---- Amount texts and layout ------------------------------------------------------------------

void CRechnungDlg::UpdateAmountTexts() {
    CString text;
    if (MultiRate) {
        SetDlgItemText(kRate1Link, FormatTextNew(151, LPCTSTR(FormatProzent(Rates[1]))));
        SetDlgItemText(kRate2Link, FormatTextNew(151, LPCTSTR(FormatProzent(Rates[2]))));
        SetDlgItemText(kVat1, FormatCentsWithCurrency(Vats[1]));
        SetDlgItemText(kVat2, FormatCentsWithCurrency(Vats[2]));
        text.Format("<b>%s</b>", LPCTSTR(FormatCentsWithCurrency(GetTotal())));
        SetDlgItemText(kGrossText, text);
    } else {
        const CString gross = FormatCentsWithCurrency(Gross[Slot]);
        const CString net = FormatCentsWithCurrency(Nets[Slot]);
        // The amount that is not being entered carries the link, and clicking it makes that amount
        // the entered one. While gross is entered, kGrossText is hidden and its plain text is not
        // seen.
        if (EnterNets)
            text.Format("<b><link>%s</link></b>", LPCTSTR(gross));
        else
            text.Format("<b>%s</b>", LPCTSTR(gross));
        SetDlgItemText(kGrossText, text);
        if (EnterNets)
            SetDlgItemText(kNetText, net);
        else {
            text.Format("<b><link>%s</link></b>", LPCTSTR(net));
            SetDlgItemText(kNetText, text);
        }
        SetDlgItemText(kVat1, FormatTextNew(152, LPCTSTR(FormatProzent(Rates[Slot]))));
        SetDlgItemText(kVat2, FormatCentsWithCurrency(Vats[Slot]));
    }
    SetDlgItemText(kPayable, FormatCentsWithCurrency(GetPayable()));
    if (Skonto < 1) {
        SetDlgItemText(kSkontoLink, LoadedText(155));
    } else {
        SetDlgItemText(kSkontoLink,
                       FormatTextNew(154, LPCTSTR(FormatProzent(Skonto)), LPCTSTR(SkontoBis.Format())));
    }
}

void CRechnungDlg::Show(int id, bool shown) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

// Sets visibility only; PlaceAmountControls sets the positions. Several-rates mode always has
// EnterNets set, so the net field and the gross total show there without a case of their own.
void CRechnungDlg::UpdateLayout() {
    for (int id : {kNet0, kNet1, kRate2Link, kRate1Link, kNet0Label, kTotalRule}) Show(id, MultiRate);
    Show(kNetLabel, !MultiRate);
    Show(kGrossText, EnterNets);
    Show(kNet, EnterNets);
    Show(kGross, !EnterNets);
    Show(kNetText, !EnterNets);
    Show(kPayable, Skonto != 0);
    // The payment state can be chosen only while the invoice is new.
    Show(kPaymentLink, RecordId == 0);
    Invalidate();
}

void CRechnungDlg::MoveTo(int id, Place place) {
    if (CWnd* w = GetDlgItem(id))
        w->SetWindowPos(nullptr, m_places[place].x, m_places[place].y, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The template holds the arrangement for several rates. At one rate the remaining controls move
// into the places that the hidden ones leave free, so a change of mode needs this call besides
// UpdateLayout.
void CRechnungDlg::PlaceAmountControls() {
    const bool multi = MultiRate;
    MoveTo(kVat1, multi ? C : D);
    MoveTo(kVat2, multi ? E : C);
    MoveTo(kNetText, multi ? B : A);
    MoveTo(kNet, multi ? B : A);
    MoveTo(kTotalLabel, multi ? F : G);
    MoveTo(kGross, multi ? H : I);
    MoveTo(kGrossText, multi ? J : F);
    MoveTo(kPayable, multi ? K : L);
    FitDiscountLink(multi ? K : L);
}

void CRechnungDlg::FitDiscountLink(Place payable) {
    // The discount text ends where the payable amount beside it begins: across the panel at
    // several rates, in the label column (on two lines) at one rate.
    HWND h = ::GetDlgItem(m_hWnd, kSkontoLink);
    if (!h) return;
    RECT r;
    ::GetWindowRect(h, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    // With the payable amount at x 300, a gap of 10 and the link starting at 40, the text gets a
    // width of 250. A width of zero or less leaves the control as it is.
    const int width = m_places[payable].x - m_discountGap - r.left;
    if (width > 0 && width != r.right - r.left)
        ::SetWindowPos(h, nullptr, 0, 0, width, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CRechnungDlg::DrawBackground(CDC* dc, const RECT& clip) {
    CNewDialog::DrawBackground(dc, clip);
    // The frame control only marks where the panel goes; its rectangle gives the size of the
    // rounded box painted here, one frame for each mode.
    HWND frame = ::GetDlgItem(m_hWnd, MultiRate ? kMultiFrame : kSingleFrame);
    if (!frame) return;
    RECT r;
    ::GetWindowRect(frame, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    const int saved = dc->SaveDC();
    // An empty clip rectangle stands for no restriction; intersecting with it would suppress the
    // whole panel.
    if (!::IsRectEmpty(&clip)) dc->IntersectClipRect(&clip);
    CPen pen(PS_SOLID, 1, kPanelBorder);
    CBrush brush(kPanelFill);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    dc->RoundRect(r.left, r.top, r.right, r.bottom, 5, 5);
    // Puts the old pen, brush and clip region back before the local pen and brush are destroyed,
    // since a GDI object must not be deleted while it is selected.
    dc->RestoreDC(saved);
}

// ---- Amount handlers ----------------------------------------------------------------------------

void CRechnungDlg::RefocusCurrent() {
    // Setting the focus through the dialog manager selects an edit field's text again, which
    // UpdateData(FALSE) has just rewritten.
    if (HWND focus = ::GetFocus()) SendMessage(WM_NEXTDLGCTL, WPARAM(focus), TRUE);
}

void CRechnungDlg::Focus(int id) {
    if (CWnd* w = GetDlgItem(id)) GotoDlgCtrl(w);
}

void CRechnungDlg::OnKillFocusAmount() {
    // Reads every field and not just the one being left, so the recalculation starts from what the
    // dialog shows now. The write-back then shows the amounts in their normal format.
    if (!UpdateData(TRUE)) return;
    RecalcAmounts();
    UpdateData(FALSE);
    UpdateAmountTexts();
    RefocusCurrent();
}

void CRechnungDlg::OnSwitchToGross() {
    if (!UpdateData(TRUE)) return;
    if (!EnterNets || MultiRate) return;
    // The gross derived so far becomes the entered amount, and the net is computed from it anew.
    SwitchEntry(false);
    UpdateData(FALSE);
    UpdateLayout();
    UpdateAmountTexts();
    // The field was hidden until UpdateLayout ran, and a hidden window is no use as a focus
    // target, so this has to come last.
    Focus(kGross);
}

void CRechnungDlg::OnSwitchToNet() {
    if (!UpdateData(TRUE)) return;
    if (EnterNets || MultiRate) return;
    SwitchEntry(true);
    UpdateData(FALSE);
    UpdateLayout();
    UpdateAmountTexts();
    Focus(kNet);
}

void CRechnungDlg::ScreenBelow(int id, int& x, int& y) const {
    RECT r{};
    HWND h = ::GetDlgItem(m_hWnd, id);
    if (h) ::GetWindowRect(h, &r);
    // Starts with the control's lower left corner, which stays in use for a control without a
    // link.
    x = r.left, y = r.bottom;
    // Under the link itself where the control shows one.
    if (auto* text = dynamic_cast<CHtmlTextCtrl*>(CWnd::FromHandlePermanent(h));
        text && text->GetLinkAreas().GetSize()) {
        const POINT at = text->GetLinkScreenPos(FALSE);
        x = at.x, y = at.y;
    }
}

void CRechnungDlg::OnChooseRate() {
    // With several rates kVat1 shows a plain VAT amount, so there is no rate to choose under it.
    if (MultiRate || !UpdateData(TRUE)) return;
    CChoiceMenu menu;
    for (int slot = 0; slot < 3; ++slot)
        menu.AddItem(FormatHundredths(Rates[slot], "%"), slot == Slot ? kCurrentRateImage : -1, slot);
    menu.AddItem("", -1, int(kChoiceSeparator));
    menu.AddItem(345, -1, kSeveralRates);
    int x = 0, y = 0, choice = Slot;
    ScreenBelow(kVat1, x, y);
    if (!menu.Track(&choice, this, kMenuFlags, 0, 0, x, y)) return;
    ApplyRateChoice(choice);
}

void CRechnungDlg::ApplyRateChoice(int choice) {
    // 255 lies outside the slot numbers 0 to 2, so one menu value can name either a slot or the
    // several-rates mode.
    if (choice == kSeveralRates) {
        SwitchToMultiRate();
        UpdateData(FALSE);
        UpdateAmountTexts();
        UpdateLayout();
        PlaceAmountControls();
        // The panel now follows the other frame and controls have moved, so the background and the
        // children are all painted again.
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        // The rate's link is a plain amount now: the keys go on in the first net field.
        Focus(kNet0);
        return;
    }
    if (choice < 0 || choice > 2 || choice == Slot) return;
    // The entered amount moves along to the new slot: a gross of 119.00 stays 119.00 and only its
    // net and VAT change with the rate.
    MoveToSlot(choice);
    UpdateData(FALSE);
    UpdateAmountTexts();
}

// Changes the rate in this dialog's fields alone. The entered side keeps its amount and the other
// one follows: a net of 100.00 going from 19 % to 7 % changes its gross from 119.00 to 107.00.
bool CRechnungDlg::EditRate(int slot) {
    if (!UpdateData(TRUE)) return false;
    CMwstSatzDlg dlg(this);
    dlg.Satz = Rates[slot];
    if (dlg.DoModal() != IDOK) return false;
    Rates[slot] = dlg.Satz;
    RecalcAmounts();
    UpdateData(FALSE);
    UpdateAmountTexts();
    return true;
}

void CRechnungDlg::OnEditReducedRate() {
    // Slot 1 is the one whose rate UpdateAmountTexts writes into kRate1Link; kRate2Link goes with
    // slot 2 in the same way.
    EditRate(1);
}

void CRechnungDlg::OnEditNormalRate() {
    EditRate(2);
}

void CRechnungDlg::OnKillFocusDueDate() {
    if (!UpdateData(TRUE)) return;
    ApplyDueDateText(Today());
    // Replaces the typed text by the resulting date; text that cannot be read as a date gives way
    // to the earlier due date.
    UpdateData(FALSE);
}

void CRechnungDlg::OnKillFocusDate() {
    if (!UpdateData(TRUE)) return;
    // Fills the due date only while it is unset, so correcting the invoice date later leaves it
    // alone.
    ApplyDefaultDueDate(CStammdaten().GetDefaultFrist());
    UpdateData(FALSE);
    RefocusCurrent();
}

void CRechnungDlg::OnSkonto() {
    if (!UpdateData(TRUE)) return;
    CStammdaten settings;
    CSkontoDlg dlg(this);
    dlg.Aktiv = Skonto > 0;
    // Without a discount the dialog starts with the default rate but is not active, so confirming
    // it unchanged still leaves the discount at 0.
    dlg.Satz = Skonto != 0 ? Skonto : settings.GetDefaultSkonto();
    dlg.Bis = SkontoStartDate(settings.GetDefaultSkontoDays(), Today());
    if (dlg.DoModal() != IDOK) return;
    // Switching the discount off stores 0, which also hides the payable amount; the date is kept
    // and is the starting date the next time.
    Skonto = dlg.Aktiv ? dlg.Satz : 0;
    SkontoBis = dlg.Bis;
    UpdateData(FALSE);
    UpdateAmountTexts();
    UpdateLayout();
}

// ---- Company ------------------------------------------------------------------------------------

void CRechnungDlg::SetCompany(uint32_t id) {
    // The id, the text and the last shown text change together; otherwise the next loss of focus
    // would take the new text for typed input and look it up again.
    FirmaId = id;
    FirmaText = CompanyText(id);
    ShownFirmaText = FirmaText;
}

void CRechnungDlg::OnKillFocusCompany() {
    if (!UpdateData(TRUE)) return;
    if (FirmaText == ShownFirmaText || FirmaText.IsEmpty()) return;
    // Changed text no longer belongs to the old company. If the lookup finds nothing the id stays
    // 0, and OK creates a company from the text.
    FirmaId = 0;
    CFirmenCache::CatchUp(); // a company another copy added is found, not made twice
    const long n = LeadingNumber(FirmaText);
    // A positive leading number decides alone: "12 Muster" finds company 12 whatever its name.
    // Only text without such a number is looked up by name.
    const uint32_t found = n <= 0 ? CFirmenCache::FindIdByName(FirmaText) : FindIdByNumber(n);
    if (found != 0) {
        SetCompany(found);
        UpdateData(FALSE);
        Focus(kTitle);
    }
    // Remembers the text even when nothing was found, so leaving the field again does not repeat
    // the search.
    ShownFirmaText = FirmaText;
}

void CRechnungDlg::OnChooseCompany() {
    if (!UpdateData(TRUE)) return;
    CFirmaWaehlenDlg chooser(this);
    if (chooser.DoModal() != IDOK) return;
    FirmaId = chooser.m_nFirmaId;
    if (FirmaId != 0) FirmaText = CompanyText(FirmaId);
    ShownFirmaText = FirmaText;
    UpdateData(FALSE);
    Focus(kTitle);
}

bool CRechnungDlg::CreateTypedCompany() {
    const TypedCompany typed = ParseTypedCompany(FirmaText);
    CFirma firma;
    firma.m_nummer = typed.nummer;
    firma.m_name = typed.name;
    // The user completes the typed number and name in the company editor; if it is not stored, the
    // invoice keeps its typed text and no id.
    if (!firma.EditAndStore(this)) return false;
    SetCompany(firma.m_id);
    UpdateData(FALSE);
    return true;
}

// ---- Group and payment --------------------------------------------------------------------------

XDropDownCtrl* CRechnungDlg::GetGroupDropDown() const {
    HWND h = m_hWnd ? ::GetDlgItem(m_hWnd, kGroup) : nullptr;
    return h ? dynamic_cast<XDropDownCtrl*>(CWnd::FromHandlePermanent(h)) : nullptr;
}

void CRechnungDlg::FillGroupCombo() {
    XDropDownCtrl* dropDown = GetGroupDropDown();
    if (!dropDown) return;
    CZulaufgruppen& groups = GetZulaufgruppen();
    GetSymbolItems(groups, dropDown->m_items);
    if (m_bEntryEditors && dropDown->m_items.GetCount() < kGroupOfferLimit)
        dropDown->AddItem(dropDown->m_items.GetCount(), LoadedText(153));
}

void CRechnungDlg::OnGroupDropdown() {
    // Saved before UpdateData overwrites Gruppe with the value of the "new group" entry, so a
    // cancelled editor can bring the earlier group back.
    const int old = Gruppe;
    if (!UpdateData(TRUE) || Gruppe != kNewEntryValue) return;
    // The editor takes the focus away (and a field that loses it reads the controls again):
    // the choice is settled once it has closed.
    const int added = AddEntryAndSave(GetZulaufgruppen(), this);
    // The list has to contain the new group before UpdateData(FALSE) can select it.
    if (added >= 0) FillGroupCombo();
    Gruppe = added >= 0 ? added : old;
    UpdateData(FALSE);
}

void CRechnungDlg::UpdatePaymentText() {
    CString state, text;
    // A negative Zahlart means that no payment method is chosen.
    if (Zahlart < 0) {
        state.Format("<red>%s", LPCTSTR(LoadedText(156)));
    } else {
        // The name goes into marked-up text, so it is escaped; a "<" in a method's name would
        // otherwise be read as a tag.
        const CString paid = FormatTextNew(344, LPCTSTR(EscapeMarkup(GetZahlarten().GetName(Zahlart))));
        state.Format("<green>%s", LPCTSTR(paid));
    }
    text.Format("<link>%s</link>", LPCTSTR(state));
    SetDlgItemText(kPaymentLink, text);
}

void CRechnungDlg::OnPaymentState() {
    if (!UpdateData(TRUE)) return;
    CZahlarten& methods = GetZahlarten();
    CChoiceMenu menu;
    // Here kNewEntryValue marks the entry for no payment method, which is turned into -1 below;
    // adding a method has its own value.
    menu.AddItem(156, -1, kNewEntryValue);
    menu.AddItem("", -1, int(kChoiceSeparator));
    GetSortedNames(methods, menu);
    if (m_bEntryEditors) {
        menu.AddItem("", -1, int(kChoiceSeparator));
        menu.AddItem(196, -1, kNewPaymentValue);
    }
    int x = 0, y = 0, choice = -1;
    ScreenBelow(kPaymentLink, x, y);
    if (!menu.Track(&choice, this, kMenuFlags, GetThemeValue(ThemeValue::Symbols), 0, x, y)) return;
    if (choice == kNewEntryValue) {
        Zahlart = -1;
    } else if (choice == kNewPaymentValue) {
        const int added = AddEntryAndSave(methods, this);
        // A cancelled editor leaves the earlier payment method in place.
        if (added >= 0) Zahlart = added;
    } else {
        Zahlart = choice;
    }
    UpdateLayout();
    UpdateData(FALSE);
    UpdatePaymentText();
}

// ---- Commands and OK ----------------------------------------------------------------------------

BOOL CRechnungDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Sorts notifications by code first and control second: a field that loses the focus is read
    // and settled, a click runs a command. What no case takes goes on to the base class.
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == EN_KILLFOCUS) {
        switch (id) {
        case kNet0:
        case kNet1:
        case kNet:
        case kGross:
            OnKillFocusAmount();
            return TRUE;
        case kDueDate:
            OnKillFocusDueDate();
            return TRUE;
        case kDate:
            OnKillFocusDate();
            return TRUE;
        case kCompany:
            OnKillFocusCompany();
            return TRUE;
        default:
            break;
        }
    }
    // Document commands get each click first; the switch below sees only those they did not take.
    if (code == BN_CLICKED && DocumentCommand(id)) return TRUE;
    if (code == BN_CLICKED) {
        switch (id) {
        case kGrossText:
            OnSwitchToGross();
            return TRUE;
        case kNetText:
            OnSwitchToNet();
            return TRUE;
        case kVat1:
            OnChooseRate();
            return TRUE;
        case kRate1Link:
            OnEditReducedRate();
            return TRUE;
        case kRate2Link:
            OnEditNormalRate();
            return TRUE;
        case kSkontoLink:
            OnSkonto();
            return TRUE;
        case kChooseCompany:
            OnChooseCompany();
            return TRUE;
        case kPaymentLink:
            OnPaymentState();
            return TRUE;
        case kGroup:
            OnGroupDropdown();
            return TRUE;
        default:
            break;
        }
    }
    return CNewDialog::OnCommand(wParam, lParam);
}

void CRechnungDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (Nummer.IsEmpty()) {
        HtmlMessageBoxId(334, kStyleInfo);
        return Focus(kNumber);
    }
    // Enter can trigger OK while the cursor is still in an amount field, without the loss of focus
    // that normally recalculates.
    RecalcAmounts();
    // Added in 64 bits, since three int amounts can exceed the int range and wrap to a wrong sum.
    if ((long long)Nets[0] + Nets[1] + Nets[2] == 0) {
        HtmlMessageBoxId(335, kStyleInfo);
        return;
    }
    // The new company is stored at this point, before the later checks. SetCompany has kept its
    // id, so another OK after a failed check does not create it twice.
    if (FirmaId == 0 && !FirmaText.IsEmpty() && !CreateTypedCompany()) return Focus(kCompany);
    if (Datum.IsEmpty()) {
        HtmlMessageBoxId(277, kStyleInfo);
        return Focus(kDate);
    }
    // Reached when the company field was left empty: the user has to pick one, and closing the
    // chooser without a company returns to the dialog.
    if (FirmaId == 0) {
        CFirmaWaehlenDlg chooser(this);
        if (chooser.DoModal() != IDOK || chooser.m_nFirmaId == 0) return;
        SetCompany(chooser.m_nFirmaId);
        UpdateData(FALSE);
    }
    // Needs the final company, because a number counts as used per company. A duplicate is only
    // questioned and may be confirmed; a stored invoice is not asked, as its own number would be
    // found.
    if (RecordId == 0 && CRechnungsnummernIndex::Contains(FirmaId, Nummer) &&
        HtmlMessageBoxId(333, kStyleQuestionCancelDefault) != IDOK)
        return Focus(kNumber);
    // Runs after every check with the fields as they will be handed back; false keeps the dialog
    // open with the user's input.
    if (m_confirm && !m_confirm()) return;
    EndDialog(IDOK);
}
