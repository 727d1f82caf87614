// CRechnungBetraege: the amount block of the invoice dialog without its windows: the three VAT
// slots with net, VAT and gross, the single- or several-rates mode, the entry of nets or gross
// amounts, the discount's payable amount and the due-date rules. Invariants:
// 1. After RecalcAmounts, Vats[i] = Gross[i] - Nets[i] for every slot, and in single-rate mode
//    the net and gross of the slots other than Slot are 0.
// 2. Conversions go through the shared VAT rules (store/vatrules.h): a rate at or below -100 %
//    passes the amount through like 0 %, and results saturate at the int32 limits, so no
//    conversion divides by zero or converts a double that does not fit.
// 3. Several-rates mode always enters nets; the user leaves it only by closing the dialog.
// 4. The payable amount shown is the amount an immediate payment books: the total less the
//    rounded discount (store/vatrules.h SkontoOfGross), so what the dialog shows is what the
//    invoice's payment will be.
// 5. A due date once set is never removed by emptying its field, and never moved when the
//    invoice date changes.
#pragma once

#include "core/date.h"

#include <cstdint>

class CRechnungBetraege {
public:
    CRechnungBetraege();

    // Derives the dependent amounts of all three slots from the entered ones.
    void RecalcAmounts();
    // Sets MultiRate, EnterNets and Slot from the amounts and "DefaultMwstIndex".
    void ChooseAmountMode(int defaultMwstIndex);
    // The slot a new single-rate invoice starts in: 0 to 2 as set, anything else 2.
    static int DefaultSlot(int defaultMwstIndex);

    // The rate menu: another slot takes the entered amount of the current one; several rates.
    void MoveToSlot(int slot);
    void SwitchToMultiRate();
    // The entry links of single-rate mode; false when the mode does not allow the switch.
    bool SwitchEntry(bool enterNets);

    int GetTotal() const;
    // The amount the invoice's payment books after the discount (invariant 4).
    int GetPayable() const;
    // The entered amount of the shown slot (net or gross by the entry mode).
    int GetEnteredOfSlot() const;

    // The due-date field left: a number of up to three digits counts days from the invoice
    // date (today when empty), other text is read as a date; FaelligText shows the result.
    void ApplyDueDateText(const CDate& today);
    // The invoice date left: an empty due date becomes the invoice date plus `frist` days.
    void ApplyDefaultDueDate(int frist);
    // The discount dialog's starting date: SkontoBis when set, else the invoice date (today
    // when empty) plus `days`.
    CDate SkontoStartDate(int days, const CDate& today) const;

    int Rates[3];
    int Nets[3] = {};
    int Vats[3] = {};
    int Gross[3] = {};
    int Slot = 2;
    bool MultiRate = false;
    bool EnterNets = false;
    CDate Datum;
    CDate Faellig;
    CString FaelligText;
    int Skonto = 0;
    CDate SkontoBis;
    uint32_t RecordId = 0;
};
