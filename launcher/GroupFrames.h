/*
 * Declares the shared column-of-items group and its six concrete groups. Each concrete class has
 * one pointer field per calculator, and the base constructor fills these fields from the table it
 * is given.
 */
#pragma once
// The six groups of launchpad's list and their calculators.
#include "launcher/GroupFrm.h"

#include <initializer_list>

class TItemFrame;

// A group whose items stand in one column in the order given.
class TCalcGroupFrame : public TGroupFrame {
    Q_OBJECT
public:
    // One row of a group's table: where to store the new frame, its object name, its caption, and
    // the calculator type as an int that is cast to TCalcType.
    struct TItem {
        TItemFrame** Frame;
        const char* Name;
        const char16_t* Caption;
        int CalcType;
    };
    // The items stand 37 pixels apart; the frame is `height` pixels high.
    TCalcGroupFrame(QWidget* AOwner, const char16_t* ACaption, const char* APicture, int AHeight,
                    std::initializer_list<TItem> AItems);

    // The items from the top.
    QList<TItemFrame*> Items() const { return FItems; }

private:
    // Kept in table order. The list frame walks it for keyboard navigation.
    QList<TItemFrame*> FItems;
};

// Each concrete group only passes its table to the base constructor. Its fields match the table
// rows one to one.
class TWagesFrame : public TCalcGroupFrame {
    Q_OBJECT
public:
    explicit TWagesFrame(QWidget* AOwner = nullptr);
    TItemFrame* LaborSalaryFrame;
    TItemFrame* CivilSalaryFrame;
};

class TInterestFrame : public TCalcGroupFrame {
    Q_OBJECT
public:
    explicit TInterestFrame(QWidget* AOwner = nullptr);
    TItemFrame* TaxInterestFrame;
    TItemFrame* CivilInterestFrame;
    TItemFrame* CommerceInterestFrame;
    TItemFrame* ContractInterestFrame;
};

class TTravelsFrame : public TCalcGroupFrame {
    Q_OBJECT
public:
    explicit TTravelsFrame(QWidget* AOwner = nullptr);
    TItemFrame* MileageAllowanceFrame;
    TItemFrame* DomesticAllowanceFrame;
    TItemFrame* AbroadAllowanceFrame;
    TItemFrame* StaysFrame;
    TItemFrame* LocalTravelsFrame;
};

class TVerifiersFrame : public TCalcGroupFrame {
    Q_OBJECT
public:
    explicit TVerifiersFrame(QWidget* AOwner = nullptr);
    TItemFrame* NipFrame;
    TItemFrame* ViesFrame;
    TItemFrame* IbanFrame;
    TItemFrame* NrbFrame;
};

class TConvertersFrame : public TCalcGroupFrame {
    Q_OBJECT
public:
    explicit TConvertersFrame(QWidget* AOwner = nullptr);
    TItemFrame* DistanceFrame;
    TItemFrame* AreaFrame;
    TItemFrame* VolumeFrame;
    TItemFrame* MassFrame;
};

class TMiscelaneousFrame : public TCalcGroupFrame {
    Q_OBJECT
public:
    explicit TMiscelaneousFrame(QWidget* AOwner = nullptr);
    TItemFrame* ProlongationFeeFrame;
    TItemFrame* DepreciationFrame;
    TItemFrame* CurrenciesFrame;
    TItemFrame* VatFrame;
};
