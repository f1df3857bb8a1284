#pragma once
// The language shell of libglossa.so: a header and named sections of named
// texts, with the reader and writer of its file format (ShellFile.cpp).
#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

namespace Glossa {

// A name as the shells compare it: the ASCII letters in lower case.
QString FoldName(QStringView name);
// True when the text can name a section or a value: not empty, no control
// characters, no blank at either end.
bool IsValidName(QStringView name);

// An ordered list of named items, searched by name through an index that is
// rebuilt only after a deletion or a move.
template <class Item>
class TNamedList {
public:
    int Count() const { return int(FItems.size()); }
    bool IsIndex(qint64 index) const { return index >= 0 && index < qint64(FItems.size()); }
    Item& operator[](int index) { return FItems[std::size_t(index)]; }
    const Item& operator[](int index) const { return FItems[std::size_t(index)]; }

    // The index of the item of that name, -1 when absent.
    int Find(QStringView name) const
    {
        if (!FIndexValid) {
            FIndex.clear();
            for (int i = 0; i < Count(); ++i)
                FIndex.insert(FoldName(FItems[std::size_t(i)].Name), i);
            FIndexValid = true;
        }
        return FIndex.value(FoldName(name), -1);
    }
    // Appends an item of that name (the caller has made sure it is absent).
    int Append(const QString& name)
    {
        Item item;
        item.Name = name;
        FItems.push_back(std::move(item));
        if (FIndexValid)
            FIndex.insert(FoldName(name), Count() - 1);
        return Count() - 1;
    }
    // The index of the item of that name, appended when absent.
    int FindOrAppend(const QString& name)
    {
        const int found = Find(name);
        return found >= 0 ? found : Append(name);
    }
    bool Delete(qint64 index)
    {
        if (!IsIndex(index))
            return false;
        FItems.erase(FItems.begin() + index);
        FIndexValid = false;
        return true;
    }
    bool Move(qint64 from, qint64 to)
    {
        if (!IsIndex(from) || !IsIndex(to))
            return false;
        Item item = std::move(FItems[std::size_t(from)]);
        FItems.erase(FItems.begin() + from);
        FItems.insert(FItems.begin() + to, std::move(item));
        FIndexValid = false;
        return true;
    }
    // False when another item has that name.
    bool Rename(qint64 index, const QString& name)
    {
        if (!IsIndex(index))
            return false;
        const int other = Find(name);
        if (other >= 0 && other != index)
            return false;
        FItems[std::size_t(index)].Name = name;
        FIndexValid = false;
        return true;
    }

private:
    std::vector<Item> FItems;
    mutable QHash<QString, int> FIndex;
    mutable bool FIndexValid = true;
};

struct TValue {
    QString Name;
    QString Text;
};

struct TSection {
    QString Name;
    TNamedList<TValue> Values;
};

struct TShell {
    QString Symbol;
    QString Name;
    QString FileName;
    TNamedList<TSection> Sections;

    // The text of that section and value; null when either is absent.
    const QString* Find(QStringView section, QStringView value) const;
};

// The largest language file the reader takes.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

// Reads the bytes of a language file into the shell: with takeHeader its
// header takes the file's Symbol and Name; the sections and values are added
// to those the shell holds, a value of a name already there taking the new
// text. False when the format refuses the bytes; the shell may then hold part
// of them, so callers read into a shell of their own.
bool ReadShell(QByteArrayView bytes, TShell& shell, bool takeHeader);
// The shell as a language file.
QByteArray WriteShell(const TShell& shell);
// A text written with the format's escapes read back; false for an escape
// the format does not know.
bool UnescapeText(QStringView raw, QString& text);
// Makes the target hold exactly the sections and values of the reference,
// keeping its own texts where a value is in both; the number of sections and
// values added and removed.
int AlignShell(TShell& target, const TShell& reference);

} // namespace Glossa
