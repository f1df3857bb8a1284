#pragma once
// The report of acctverify: the number, whether it is valid, the institution
// and the branch that the bank registry gave for it, and the note on what
// the verification does and does not prove.
#include "print/CalcDocPreprocessor.h"
#include "verify/Nrb.h"

class TNrbScript : public TCalcDocScript {
public:
    TNrbScript();
    ~TNrbScript() override;

    // The window's verification record; neither copied nor freed.
    Nrb::TNrbInfo* FNrbInfo = nullptr;

    void GenerateBody() override;
};

// The note below the results, in the window and in the report alike.
const UnicodeString& NrbNote();
