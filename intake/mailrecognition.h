// Working out a mail's recognition label, as the inbox shows it. Invariants:
// 1. A mail is examined only when it is not deleted, has no label, and its recognition stamp
//    is empty or earlier than the rules stamp ("RulesChanged"): every attachment is read at
//    most once per mail and change of the rules.
// 2. A PDF that carries an e-invoice XML is "Zugferd" even when a rule would match it; else a
//    matching rule that loads gives its name. An XML file whose root is an invoice is
//    "XRechnung". Anything else stays without a label.
// 3. After an examination the stamp is the current time and the record is saved, whatever the
//    outcome (a failed save only means the next fill examines the mail again).
#pragma once

#include "core/datetime.h"

class CMyMail;

constexpr const char* kLabelZugferd = "Zugferd";
constexpr const char* kLabelXRechnung = "XRechnung";

// Whether invariant 1 asks for an examination of the mail.
bool NeedsRecognition(const CMyMail& mail, const CDateTime& rulesStamp);
// Examines the mail when it needs it (invariants 1 to 3); true when it was examined.
bool RecognizeMail(CMyMail& mail, const CDateTime& rulesStamp);
