#pragma once
// Reading values from parsed JSON (jansson). None of these raises: a null
// object, an absent key or a value of another type gives the empty text,
// false or 0.
#include "platform/SysUtils.h"

#include <jansson.h>

// The string value of Key, decoded from UTF-8.
UnicodeString JsonGetString(json_t* Object, const AnsiString& Key);
// True only when Key holds JSON true.
bool JsonGetBool(json_t* Object, const AnsiString& Key);
// The value of Key when it is a JSON real (written with a fraction or an
// exponent); 0 for a JSON integer and every other type.
double JsonGetNumber(json_t* Object, const AnsiString& Key);
// The string item at Index, decoded from UTF-8; empty when Index is out of
// range (negative included), Array is no array or the item no string.
UnicodeString JsonGetArrayString(json_t* Array, int Index);
