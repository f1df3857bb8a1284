#include "frame/FloatInvariant.h"

#include "frame/ZidAppCommonsNumUtils.h"

double StrToFloatInvariant(const UnicodeString& text) { return NumUtilsDetail::ReadDecimalParts(text, QChar(u'.')); }
