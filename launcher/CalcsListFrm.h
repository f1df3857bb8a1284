#pragma once
// launchpad's scrolling list of the six groups of calculators.
#include <QScrollArea>

class TWagesFrame;
class TInterestFrame;
class TTravelsFrame;
class TVerifiersFrame;
class TConvertersFrame;
class TMiscelaneousFrame;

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

protected:
    void wheelEvent(QWheelEvent* event) override;
};
