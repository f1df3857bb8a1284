#include "travel/townfare/CalcDocPreprocessor.h"

TLocalTravelsAllowanceScript::TLocalTravelsAllowanceScript() = default;

TLocalTravelsAllowanceScript::~TLocalTravelsAllowanceScript() = default;

UnicodeString TLocalTravelsAllowanceScript::CountLabel() { return QStringLiteral("doby: "); }

UnicodeString TLocalTravelsAllowanceScript::RateLabel() { return QStringLiteral("Stawka za dobę: "); }
