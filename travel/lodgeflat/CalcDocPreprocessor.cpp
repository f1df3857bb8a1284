#include "travel/lodgeflat/CalcDocPreprocessor.h"

TStaysAllowanceScript::TStaysAllowanceScript() = default;

TStaysAllowanceScript::~TStaysAllowanceScript() = default;

UnicodeString TStaysAllowanceScript::CountLabel() { return QStringLiteral("Liczba noclegów: "); }

UnicodeString TStaysAllowanceScript::RateLabel() { return QStringLiteral("Stawka za nocleg: "); }
