// The language file of libglossa.so.
//
// A language file is UTF-8 text (a byte-order mark at its start is skipped);
// lines end with LF or CR LF:
//
//     glossa 1                 the first line: the format's mark and version
//     Symbol=PL                the header, before the first section: the
//     Name=Polski              language's symbol and its display name
//     [Przyciski]              a section line; the section's values follow it
//     OK=Zatwierdź             a value: its name, '=', its text
//     Pytanie=Czy zapisać\nplik %1?
//
// - Blank lines, and lines whose first character other than a blank or a tab
//   is ';', are skipped.
// - A section line is '[', the section's name and ']' (blanks and tabs
//   around it are allowed). A value line is the value's name, the first '='
//   not escaped, and the text: everything after that '=' to the end of the
//   line, blanks included.
// - Names are trimmed of blanks and tabs at both ends; they must not be empty
//   or hold control characters. Names are compared without regard to ASCII
//   letter case: a second section line of a name continues that section, a
//   second value of a name in one section replaces the text of the first.
// - The header names only Symbol and Name (in any letter case), each at most
//   once in effect; either may be missing.
// - In names and texts a backslash begins an escape: \\ backslash, \n line
//   feed, \r carriage return, \t tab, \= equals sign, \[ opening bracket,
//   \; semicolon. The writer escapes backslashes, line feeds and carriage
//   returns in texts, and backslashes, '=', '[' and ';' in names.
//
// A file is refused as a whole when its first line is not the mark, a line
// is none of the above (a value line or an unknown name before the first
// section, a section line without its ']', a line without '=', an empty or
// invalid name), an escape is unknown or ends the line, the bytes are not
// valid UTF-8 or hold a zero byte, or it is larger than MaxFileSize.
#include "libs/glossa/Shell.h"

#include <QStringDecoder>

namespace Glossa {

namespace {

constexpr QStringView Mark = u"glossa 1";

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView TrimBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && IsBlank(s[begin]))
        ++begin;
    while (end > begin && IsBlank(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

// The position of the first '=' that no backslash escapes, -1 when none.
qsizetype FindSeparator(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\')
            ++i;
        else if (line[i] == u'=')
            return i;
    }
    return -1;
}

bool ReadName(QStringView raw, QString& name)
{
    QString text;
    if (!UnescapeText(raw, text))
        return false;
    name = TrimBlanks(text).toString();
    return IsValidName(name);
}

void AppendEscaped(QString& out, QStringView text, bool name)
{
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'=':
        case u'[':
        case u';':
            if (name)
                out += u'\\';
            out += c;
            break;
        default:
            out += c;
        }
    }
}

} // namespace

bool UnescapeText(QStringView raw, QString& text)
{
    text.clear();
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != u'\\') {
            text += c;
            continue;
        }
        if (++i == raw.size())
            return false;
        switch (raw[i].unicode()) {
        case u'\\':
            text += u'\\';
            break;
        case u'n':
            text += u'\n';
            break;
        case u'r':
            text += u'\r';
            break;
        case u't':
            text += u'\t';
            break;
        case u'=':
        case u'[':
        case u';':
            text += raw[i];
            break;
        default:
            return false;
        }
    }
    return true;
}

bool ReadShell(QByteArrayView bytes, TShell& shell, bool takeHeader)
{
    if (bytes.size() > MaxFileSize || bytes.contains('\0'))
        return false;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;

    QString symbol = shell.Symbol;
    QString name = shell.Name;
    int section = -1;
    bool first = true;
    qsizetype pos = 0;
    while (pos <= text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(pos, end - pos);
        pos = end + 1;
        if (line.endsWith(u'\r'))
            line.chop(1);

        if (first) {
            if (TrimBlanks(line) != Mark)
                return false;
            first = false;
            continue;
        }
        const QStringView trimmed = TrimBlanks(line);
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;

        if (trimmed.startsWith(u'[')) {
            if (!trimmed.endsWith(u']') || trimmed.size() < 2)
                return false;
            QString sectionName;
            if (!ReadName(trimmed.mid(1, trimmed.size() - 2), sectionName))
                return false;
            section = shell.Sections.FindOrAppend(sectionName);
            continue;
        }

        const qsizetype separator = FindSeparator(line);
        if (separator < 0)
            return false;
        QString valueName;
        QString valueText;
        if (!ReadName(line.left(separator), valueName) || !UnescapeText(line.mid(separator + 1), valueText))
            return false;
        if (section < 0) {
            const QString key = FoldName(valueName);
            if (key == u"symbol")
                symbol = valueText;
            else if (key == u"name")
                name = valueText;
            else
                return false;
            continue;
        }
        TNamedList<TValue>& values = shell.Sections[section].Values;
        values[values.FindOrAppend(valueName)].Text = valueText;
    }
    if (first)
        return false;
    if (takeHeader) {
        shell.Symbol = symbol;
        shell.Name = name;
    }
    return true;
}

QByteArray WriteShell(const TShell& shell)
{
    QString out;
    out += Mark;
    out += u"\nSymbol=";
    AppendEscaped(out, shell.Symbol, false);
    out += u"\nName=";
    AppendEscaped(out, shell.Name, false);
    out += u'\n';
    for (int s = 0; s < shell.Sections.Count(); ++s) {
        const TSection& section = shell.Sections[s];
        out += u"\n[";
        AppendEscaped(out, section.Name, true);
        out += u"]\n";
        for (int v = 0; v < section.Values.Count(); ++v) {
            AppendEscaped(out, section.Values[v].Name, true);
            out += u'=';
            AppendEscaped(out, section.Values[v].Text, false);
            out += u'\n';
        }
    }
    return out.toUtf8();
}

} // namespace Glossa
