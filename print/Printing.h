#pragma once
// Printing and previewing a document script: the renderer lays the script
// out for the current printer and draws its pages onto the printer or into
// the print preview window. A script may come as a stream, as a list of
// UTF-8 lines or as one 8-bit string.
//
// One run at a time: every run shares the unit's render parameters record
// and title. A run that shows progress processes window messages while it
// works and can be cancelled from the progress box; without progress a run
// blocks until it ends.
#include "platform/SysUtils.h"

#include <QByteArrayList>

class QIODevice;
class TPrintPreviewWnd;

// Settings kept for the PDF output's signature; empty at start and when the
// program ends.
extern AnsiString PDFCertificateFile;
extern AnsiString PDFCertificatePassword;

// Prints pages AFirstPage to ALastPage (from 1; 0 and 0 print the whole
// document) on the current printer. True when every page was handed to the
// printer; false when nothing could be printed (no printer, a script the
// renderer cannot read, a cancelled run). The job is named after the
// script's title. The stream is read from its start; the caller keeps it.
bool PrintDocument(QIODevice& AScript, bool AShowProgress, int AFirstPage, int ALastPage);
bool PrintDocument(const QByteArrayList& AScript, bool AShowProgress, int AFirstPage, int ALastPage);
void PrintDocument(const AnsiString& AScript, bool AShowProgress, int AFirstPage, int ALastPage);

// Lays the document out for the current printer and shows it modally in
// APreviewWnd (the shared PrintPreviewWnd when none is given). Gives the
// window's modal result (mrOk when the user chose Print) or mrCancel when
// the window was not shown. APrecisePreview lays the pages out at the
// printer's resolution (at most 600 pixels per inch) instead of the
// screen's. The list form also makes the list the window's Script, so that
// the window can lay the document out again for another printer.
int PreviewDocument(QIODevice& AScript, bool AShowProgress, TPrintPreviewWnd* APreviewWnd, bool APrecisePreview);
int PreviewDocument(QByteArrayList& AScript, bool AShowProgress, TPrintPreviewWnd* APreviewWnd,
                    bool APrecisePreview);
int PreviewDocument(const AnsiString& AScript, bool AShowProgress, TPrintPreviewWnd* APreviewWnd,
                    bool APrecisePreview);
