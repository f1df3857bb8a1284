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
#include "platform/WinTypes.h"

#include <QByteArrayList>

class QFileDialog;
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

// ------------------------------------------------------------ PDF output

// The class library's printer orientations.
enum TPrinterOrientation : int {
    poPortrait = 0,
    poLandscape = 1,
};

struct TPDFParams {
    TPrinterOrientation Orientation = poPortrait;
    DWORD PageHeight = 0; // of the upright page, millimetres
    DWORD PageWidth = 0;
    DWORD Resolution = 0; // pixels per inch of the drawing surface
    bool AsGraphics = false; // each page one picture, else drawings
    bool AskForPath = false; // ask for the file name with the save dialog
    AnsiString UsersPath;   // receives the name chosen in the dialog
};

struct TPDFSignatureParams {
    AnsiString InputFileName;
    AnsiString OpenPassword;
    AnsiString SignatureFieldName;
    AnsiString OutputFileName;
    AnsiString PFXFileName;
    AnsiString PFXPassword;
    AnsiString Reason;
    AnsiString Location;
    AnsiString ContactInfo;
};

// Portrait A4 at 300 pixels per inch, as drawings, without the dialog;
// UsersPath stays as it was.
void InitPDFParams(TPDFParams& AParams);
// The current printer's orientation and sheet (the upright page in whole
// millimetres), 300 pixels per inch, as drawings, without the dialog.
void InitPDFParamsFromPrinter(TPDFParams& AParams);

// Lays the script out on pages of the parameters' size and writes them into
// the PDF file AFileName (or the name chosen in the save dialog), the
// document's title as its title. True when the whole file was written;
// false, with no file of that name written, when the script was refused,
// the run was cancelled, the dialog was cancelled or the file could not be
// written. Every temporary file of the run is removed on every way out.
bool SaveDocumentToPDF(QIODevice& AScript, const AnsiString& AFileName, TPDFParams& AParams, bool AShowProgress);
bool SaveDocumentToPDF(const QByteArrayList& AScript, const AnsiString& AFileName, TPDFParams& AParams,
                       bool AShowProgress);
bool SaveDocumentToPDF(const AnsiString& AScript, const AnsiString& AFileName, TPDFParams& AParams,
                       bool AShowProgress);

// The save dialog of the PDF output, made on first use and kept, with its
// folder, until the program ends (null before).
QFileDialog* PDFSaveDialog();

// Signs the PDF file InputFileName into OutputFileName with the certificate
// of the PKCS#12 file; when both names lead to the same file (the same name,
// or the same device and inode), the signed file replaces the input in one
// step and keeps its permissions. Raises Exception when signing fails (the
// input then untouched; a text of its own when the PKCS#12 file's
// encryption is not supported) or the input cannot be replaced. The
// passwords are used for this call only.
void SignPDF(TPDFSignatureParams& AParams);

// Whether a PDF file that Qt's PDF engine wrote is whole: it ends as a PDF
// file ends, its cross-reference table is where the end says, and every
// object is where the table says. The engine counts what it meant to write,
// so a write that did not reach the file moves everything after it.
bool PdfDataComplete(const QByteArray& data);
// The same check of a PDF file, read in pieces: the file's end, its table
// and the start of each object. False for a file that cannot be read or is
// not a regular file.
bool PdfFileComplete(const QString& AFile);
