#include "fee/Interestcommons.h"

#include "fee/Calccommons.h"
#include "platform/TempFolder.h"
#include "platform/WinResources.h"

#include <QDir>
#include <QTemporaryFile>

#include <cerrno>

#include <unistd.h>

namespace Pentarataxcalc {

namespace {
struct TRatesTableSource {
    int ResourceId;
    const char* FilePrefix;
};
// The resource and the beginning of the temporary file's name, by type.
constexpr TRatesTableSource Sources[] = {
    {10001, "~ratestable"},      {10002, "~ccratestable"},       {10003, "~ccdelayratestable"},
    {10004, "~comhcratestable"}, {10005, "~comnhcratestable"},
};
} // namespace

void LoadRatesTable(uint32_t AType)
{
    CInterestRatesArray* table = RatesArrayOfType(AType);
    if (!table)
        return;
    const TRatesTableSource& source = Sources[AType - 1];
    const QByteArray bytes = LoadRCData(source.ResourceId);

    // Created with a unique name, for this user only, and removed when it
    // goes out of scope, whatever happens in between. The message names the
    // folder that was asked for.
    const QString folder = TempFolder();
    QTemporaryFile file(folder + u'/' + QString::fromLatin1(source.FilePrefix) + QStringLiteral("-XXXXXX.tmp"));
    if (!file.open())
        throw EFCreateError(
            TempFileFailure(QStringLiteral("tabeli stóp procentowych"), folder, TempFolderReason(folder, file)));
    // Written straight to the file, so that what stops a write is known.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t put = ::write(file.handle(), bytes.constData() + done, std::size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            throw EFCreateError(
                QStringLiteral("Nie można zapisać pliku tymczasowego tabeli stóp procentowych „%1”: %2.")
                    .arg(QDir::toNativeSeparators(file.fileName()), FileErrorCause(put < 0 ? errno : ENOSPC)));
        done += put;
    }
    file.close();
    table->LoadFromFile(QFile::encodeName(file.fileName()));
}

} // namespace Pentarataxcalc
