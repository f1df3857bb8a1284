#pragma once
// Valid Polish account numbers and registry queries made for the tests.
#include <QString>

namespace NrbTestData {

// The registry's path and query for a sort code.
QString RegistryPath(const QString& sortCode);
// The seven digits followed by the check digit of the sort-code weights.
QString SortCode(const QString& first7);
// A valid NRB of the sort code, its IBAN check digits computed for
// PL + sort code + account.
QString NrbOf(const QString& sortCode, const QString& account = QStringLiteral("0000123456789012"));

} // namespace NrbTestData
