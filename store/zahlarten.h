// CZahlarten: the payment methods ("zahlarten.txt"); the defaults are the eleven methods from
// "Bar" to "PayPal" in their fixed order, which the e-invoice payment codes rely on.
#pragma once

#include "store/gruppen.h"

class CZahlarten : public CGruppen {
public:
    static constexpr int kDefaultCount = 11;

    CZahlarten();
    void SetDefaults() override;
    // The German default name and string id of a default method (0..10).
    static const char* DefaultName(int index);
    static int DefaultStringId(int index);
};

// The process-wide payment methods, made and loaded at the first call.
CZahlarten& GetZahlarten();
