#include "platform/WinShell.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QUrl>

namespace {

QString FromUtf8(const char* s) { return s ? QString::fromUtf8(s) : QString(); }
QString FromUtf16(const char16_t* s) { return s ? QString::fromUtf16(s) : QString(); }

bool LogCall(const QString& verb, const QString& file, const QString& parameters)
{
    const QByteArray path = qgetenv("PZ_SHELLEXECUTE_LOG");
    if (path.isEmpty())
        return false;
    QFile log(QString::fromLocal8Bit(path));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        QTextStream out(&log);
        out.setEncoding(QStringConverter::Utf8);
        out << verb << '\t' << file << '\t' << parameters << '\n';
    }
    return true;
}

// A link names its scheme ("https:", "mailto:"); a path does not.
bool IsLink(const QString& file)
{
    const QUrl url(file, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1 && !file.startsWith(u'/');
}

std::intptr_t Open(const QString& verb, const QString& file, const QString& parameters, const QString& directory,
                   qint64* processId = nullptr)
{
    const bool logged = LogCall(verb, file, parameters);
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return SE_ERR_NOASSOC;
    if (IsLink(file)) {
        if (logged)
            return SE_ERR_SUCCESS;
        return QDesktopServices::openUrl(QUrl(file)) ? SE_ERR_SUCCESS : SE_ERR_NOASSOC;
    }
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists())
        return SE_ERR_FNF;
    if (info.isFile() && info.isExecutable()) {
        // A program started by the shell owns no console: it must not share
        // (and die with) the standard channels of the program that started it.
        QProcess process;
        process.setProgram(info.absoluteFilePath());
        process.setArguments(QProcess::splitCommand(parameters));
        process.setWorkingDirectory(directory);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        return process.startDetached(processId) ? SE_ERR_SUCCESS : SE_ERR_ACCESSDENIED;
    }
    if (logged)
        return SE_ERR_SUCCESS;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? SE_ERR_SUCCESS
                                                                                   : SE_ERR_NOASSOC;
}

} // namespace

std::intptr_t ShellExecuteA(QWidget*, const char* verb, const char* file, const char* parameters,
                            const char* directory, int)
{
    return Open(FromUtf8(verb), FromUtf8(file), FromUtf8(parameters), FromUtf8(directory));
}

std::intptr_t ShellExecuteW(QWidget*, const char16_t* verb, const char16_t* file, const char16_t* parameters,
                            const char16_t* directory, int)
{
    return Open(FromUtf16(verb), FromUtf16(file), FromUtf16(parameters), FromUtf16(directory));
}

BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info)
{
    if (!info)
        return FALSE;
    qint64 process = 0;
    info->hInstApp = Open(FromUtf8(info->lpVerb), FromUtf8(info->lpFile), FromUtf8(info->lpParameters),
                          FromUtf8(info->lpDirectory), &process);
    info->hProcess = info->hInstApp > 32 ? process : 0;
    return info->hInstApp > 32 ? TRUE : FALSE;
}
