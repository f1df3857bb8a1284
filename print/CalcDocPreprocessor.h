#pragma once
// The common base of every calculator's report: page set-up, default font
// and style classes that all reports share, and the closing lines that name
// the program and the moment the document was made.
#include "print/DocPreprocessorBase.h"

// A report class derives from it, holds a pointer to the window's result
// record (neither copied nor freed), and writes its body: first
// <p class="h1">title</p>, then its paragraphs and tables, every text
// through StrForRenderW, and as its last step GenerateProgramInfo.
class TCalcDocScript : public TStandardDocumentScript {
public:
    // Margins of 20 mm, Arial 12, the classes "h1", "table" and "subtext".
    TCalcDocScript();

    // Appends the program line and the date-and-time line to FOutput; only
    // while Make runs.
    virtual void GenerateProgramInfo();
};
