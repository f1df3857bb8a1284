#pragma once
// launchpad's scrolling list of the six groups of calculators.
#include <QList>
#include <QScrollArea>

class TWagesFrame;
class TInterestFrame;
class TTravelsFrame;
class TVerifiersFrame;
class TConvertersFrame;
class TMiscelaneousFrame;
class TItemFrame;

class TCalcsListFrame : public QScrollArea {
    Q_OBJECT
public:
    explicit TCalcsListFrame(QWidget* AOwner = nullptr);

    TWagesFrame* WagesFrame;
    TInterestFrame* InterestFrame;
    TTravelsFrame* TravelsFrame;
    TVerifiersFrame* VerifiersFrame;
    TConvertersFrame* ConvertersFrame1;
    TMiscelaneousFrame* MiscelaneousFrame1;

    // The wheel moves the list by -WheelDelta / 20 pixels (6 a notch), kept
    // within the scroll bar's range; Handled is left as it came.
    void FrameMouseWheel(int WheelDelta, bool& Handled);

    // The calculators' entries from the top, in the order the keyboard
    // focus takes them: the arrow keys move it to the next or previous one,
    // and the list scrolls to the entry that takes it.
    QList<TItemFrame*> Items() const { return FItems; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<TItemFrame*> FItems;
};
