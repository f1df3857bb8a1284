#include "print/PreviewProgressForm.h"

#include "frame/FormLayout.h"
#include "platform/Application.h"
#include "ui_PreviewProgressForm.h"

TLazyForm<TPreviewProgressWnd> PreviewProgressWnd;

TPreviewProgressWnd::TPreviewProgressWnd(QWidget* AOwner) : TBaseForm(AOwner), FUi(new Ui::TPreviewProgressWnd)
{
    FUi->setupUi(this);
    // A tool window without system buttons, above the other windows.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    LMessage = FUi->LMessage;
    BCancel = FUi->BCancel;

    const QFont font = PixelFont(QStringLiteral("Arial"), 11);
    LMessage->setFont(font);
    BCancel->setFont(font);

    connect(this, &TBaseForm::OnShow, this, &TPreviewProgressWnd::FormShow);
    ConnectHandler(BCancel, &QPushButton::clicked, this, &TPreviewProgressWnd::BCancelClick);
    FormCreate();
}

TPreviewProgressWnd::~TPreviewProgressWnd() { delete FUi; }

void TPreviewProgressWnd::FormCreate() { FStatus = true; }

void TPreviewProgressWnd::FormShow()
{
    FStatus = true;
    BCancel->setFocus();
}

void TPreviewProgressWnd::BCancelClick()
{
    FStatus = false;
    hide();
}

void TPreviewProgressWnd::SetForPrinting()
{
    setWindowTitle(QStringLiteral("Drukowanie"));
    LMessage->setText(QStringLiteral("Trwa generowanie wydruku..."));
}

void TPreviewProgressWnd::SetForPreview()
{
    setWindowTitle(QStringLiteral("Podgląd wydruku"));
    LMessage->setText(QStringLiteral("Trwa generowanie podglądu..."));
}

void TPreviewProgressWnd::SetForPDF()
{
    setWindowTitle(QStringLiteral("Dokument PDF"));
    LMessage->setText(QStringLiteral("Trwa generowanie dokumentu PDF..."));
}
