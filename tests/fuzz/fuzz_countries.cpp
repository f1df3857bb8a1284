// The travel country table's reader over any text, split into lines as a
// text resource is.
#include "FuzzCharmap.h"
#include "FuzzInput.h"
#include "frame/RtlUtils.h"
#include "travel/Calccommons.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    QLocale::setDefault((mode & 2) ? QLocale(QLocale::English, QLocale::UnitedStates)
                                   : QLocale(QLocale::Polish, QLocale::Poland));
    QStringList lines;
    StringListSetText(lines, FuzzInput::Text(data + 1, size - 1, mode & 1));

    Pentarataxcalc::CForeignTripCountriesArray table;
    if (table.ParseLines(lines) != lines.size() || table.Count() > lines.size())
        std::abort();
    for (int i = 0; i < table.Count(); ++i) {
        const Pentarataxcalc::CForeignTripCountry* country = *CommonIterator<Pentarataxcalc::CForeignTripCountry>(&table, i);
        if (!country || !std::isfinite(country->AllowanceRate) || !std::isfinite(country->HotelLimit))
            std::abort();
    }
    // Reading again replaces every record.
    table.ParseLines(lines);
    return 0;
}
