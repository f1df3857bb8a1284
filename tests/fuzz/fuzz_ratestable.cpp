// The rate table's reader over any bytes, then the period ends and one fee
// over the table it read: a table with an invalid date may only raise the
// conversion error; any other ends with a finite fee.
#include "fee/Calccommons.h"
#include "frame/RtlUtils.h"

#include <QBuffer>

#include <cmath>
#include <cstdlib>

using namespace Pentarataxcalc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CInterestRatesArray table;
    table.Add(new CInterestRate);
    const bool loaded = table.LoadFromStream(&buffer);
    const bool marked = size >= 2 && data[0] == 0xFF && data[1] == 0xFE;
    if (loaded && !marked)
        std::abort();
    if (!marked && table.Count() != 1)
        std::abort();
    if (marked && table.Count() > int((size - 2) / 40 + 1))
        std::abort();

    try {
        table.SetPeriodEnds();
        CInterestAmountsArray amounts;
        CProlongationFeeData fee;
        fee.FirstDay.Assign(1989, 9, 1);
        fee.LastDay.Assign(2030, 12, 31);
        fee.DecisionDate.Assign(2026, 6, 30);
        fee.BaseAmount = 100000;
        fee.RatesTable = &table;
        fee.Amounts = &amounts;
        CalculateProlongationFee(fee);
        if (!std::isfinite(fee.Fee) || amounts.Count() > table.Count())
            std::abort();
    } catch (const EConvertError&) {
        // A record with an invalid date.
    }
    return 0;
}
