#pragma once
// The base of every window of the suite.
#include "platform/WinTypes.h"

#include <QDialog>
#include <QPointer>

class QPushButton;
class QWindow;

// While one lives, a window of the suite that is asked to close (its close
// box, Esc, the "close" request of another program) stays open and closes
// once the last one has gone: work that must not be cut off (a print being
// handed over) ends first, and the user sees its outcome. GUI thread only.
class TCloseDeferral {
public:
    TCloseDeferral();
    ~TCloseDeferral();
    TCloseDeferral(const TCloseDeferral&) = delete;
    TCloseDeferral& operator=(const TCloseDeferral&) = delete;
    // Whether a close is waiting for the deferrals to end.
    static bool CloseWaiting();
};

enum TFormStyle { fsNormal, fsMDIChild };
enum TPopupMode { pmNone, pmAuto, pmExplicit };

// What the native window is created with; WndParent is its owner window.
struct TCreateParams {
    QWindow* WndParent = nullptr;
};

class TBaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TBaseForm(QWidget* AOwner = nullptr);
    ~TBaseForm() override;

    bool DynamicPopup() const { return FDynamicPopup; }
    void SetDynamicPopup(bool value) { FDynamicPopup = value; }
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle value) { FFormStyle = value; }
    TPopupMode PopupMode() const { return FPopupMode; }
    QWidget* PopupParent() const { return FPopupParent; }

    // Shows the form modally and returns its modal result (mrOk, mrCancel, ...).
    int ShowModal();
    // Ends a modal run with the given result; mrNone keeps it running.
    void SetModalResult(int result);
    int ModalResult() const { return result(); }

    // The button that Esc presses; Enter presses the default button.
    static void SetCancel(QPushButton* button, bool cancel = true);
    static bool IsCancel(const QPushButton* button);

    virtual void OnBeforeShellLoad();
    virtual void OnShellLoaded();
    virtual void OnBeforeXDIChange();
    virtual void OnXDIChanged();
    virtual void MakeActive();
    virtual void CenterOnDesktop();
    virtual void InitializeDynamicPopup(QWidget* AParent);
    virtual void UninitializeDynamicPopup();
    virtual QWidget* FindParentForm(QWidget* AChild);
    virtual TBaseForm* FindParentBaseForm(QWidget* AChild);

    void accept() override;
    void reject() override;
    void setVisible(bool visible) override;

Q_SIGNALS:
    // The form events that descendants connect their handlers to.
    void OnShow();
    void OnActivate();
    void OnClose();

protected:
    virtual void CreateParams(TCreateParams& Params);

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void PlaceOnScreenCentre();
    void KeepFrameOnScreen();
    void ApplyCreateParams();
    void SelectOnActivation();

    bool FDynamicPopup = false;
    TFormStyle FFormStyle = fsNormal;
    TPopupMode FPopupMode = pmNone;
    QPointer<QWidget> FPopupParent;
    bool FPlaced = false;
    // Placed before the window manager told the size of the frame: checked
    // again once it has.
    bool FFramePending = false;
    // Shown and not yet active since: see setVisible.
    bool FSelectOnActivate = false;
};
