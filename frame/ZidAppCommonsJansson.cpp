#include "frame/ZidAppCommonsJansson.h"

#include "frame/Charmap.h"

namespace {
UnicodeString StringValue(json_t* value)
{
    const char* text = json_string_value(value); // null for a missing value or another type
    return text ? UTF8ToUnicode_2(AnsiString(text)) : UnicodeString();
}
} // namespace

UnicodeString JsonGetString(json_t* Object, const AnsiString& Key)
{
    return StringValue(json_object_get(Object, Key.constData()));
}

bool JsonGetBool(json_t* Object, const AnsiString& Key)
{
    json_t* value = json_object_get(Object, Key.constData());
    return value && json_is_true(value);
}

double JsonGetNumber(json_t* Object, const AnsiString& Key)
{
    return json_real_value(json_object_get(Object, Key.constData()));
}

UnicodeString JsonGetArrayString(json_t* Array, int Index)
{
    if (Index < 0)
        return UnicodeString();
    return StringValue(json_array_get(Array, std::size_t(Index)));
}
