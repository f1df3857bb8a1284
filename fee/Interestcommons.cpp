#include "fee/Interestcommons.h"

#include "fee/Calccommons.h"
#include "platform/WinResources.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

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
    // goes out of scope, whatever happens in between. Qt gives no temporary
    // folder when the one named is not there; the message then names the
    // folder that was asked for.
    QString folder = QDir::tempPath();
    if (folder.isEmpty()) {
        folder = qEnvironmentVariable("TMPDIR");
        if (folder.isEmpty())
            folder = QStringLiteral("/tmp");
    }
    QTemporaryFile file(folder + u'/' + QString::fromLatin1(source.FilePrefix) + QStringLiteral("-XXXXXX.tmp"));
    if (!file.open()) {
        const QFileInfo info(folder);
        const QString reason = !info.exists()        ? QStringLiteral("folder nie istnieje")
                               : !info.isDir()       ? QStringLiteral("to nie jest folder")
                               : !info.isWritable()  ? QStringLiteral("brak prawa zapisu w folderze")
                                                     : file.errorString();
        throw EFCreateError(QStringLiteral("Nie można utworzyć pliku tymczasowego tabeli stóp procentowych w "
                                           "folderze „%1”: %2.")
                                .arg(QDir::toNativeSeparators(folder), reason));
    }
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw EFCreateError(QStringLiteral("Nie można zapisać pliku tymczasowego tabeli stóp procentowych „%1”: %2.")
                                .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    file.close();
    table->LoadFromFile(QFile::encodeName(file.fileName()));
}

} // namespace Pentarataxcalc
