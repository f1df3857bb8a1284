#pragma once
// intlverify's report: the verified IBAN, whether it is valid, the
// country's name, required length and SEPA membership, and the note.
#include "print/CalcDocPreprocessor.h"

namespace Iban {
struct TIbanInfo;
}

class TIbanScript : public TCalcDocScript {
public:
    TIbanScript();
    ~TIbanScript() override;

    void GenerateBody() override;

    // The window's result record: read while Make runs, neither copied nor freed.
    Iban::TIbanInfo* FIbanInfo = nullptr;
};
