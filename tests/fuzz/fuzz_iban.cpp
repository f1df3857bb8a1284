// The IBAN check of the built-in table and the domestic number's forms.
#include "FuzzCharmap.h"
#include "FuzzInput.h"
#include "verify/Iban.h"
#include "verify/Nrb.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text = FuzzInput::Text(data + 1, size - 1, data[0] & 1);

    Iban::TIbanInfo info;
    info.Iban = text;
    Iban::GetIbanTable()->Validate(info); // raises nothing for any text
    if (info.Valid && !info.Country)
        std::abort();

    const QString normal = Nrb::NormalizeNrb(text);
    if (!normal.startsWith(u"PL"))
        std::abort();
    (void)Nrb::FormatNrb(text);

    Nrb::TNrbClient client;
    (void)client.CheckSortCode(text);
    (void)client.CheckSortCode(normal.mid(4, 8));
    return 0;
}
