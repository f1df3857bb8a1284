#include "tests/verify/NrbTestData.h"

namespace NrbTestData {

QString RegistryPath(const QString& sortCode)
{
    return QStringLiteral("/api/v1/zapytanie1/?nrRozliczeniowy=") + sortCode + QStringLiteral("&format=json");
}

QString SortCode(const QString& first7)
{
    static const int weights[7] = {3, 9, 7, 1, 3, 9, 7};
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += (first7.at(i).unicode() - u'0') * weights[i];
    return first7 + QString::number((10 - sum % 10) % 10);
}

QString NrbOf(const QString& sortCode, const QString& account)
{
    int rest = 0;
    for (QChar c : QString(sortCode + account + QStringLiteral("252100")))
        rest = (rest * 10 + (c.unicode() - u'0')) % 97;
    return QStringLiteral("%1").arg(98 - rest, 2, 10, QLatin1Char('0')) + sortCode + account;
}

} // namespace NrbTestData
