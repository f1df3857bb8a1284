/*
 * Gives the shells their name rules, a lookup of one text by section and value, and a merge that
 * makes a target's structure match a reference. AlignShell first adds what the target lacks, then
 * deletes what the reference lacks.
 */
#include "libs/glossa/Shell.h"

namespace Glossa {

QString FoldName(QStringView name)
{
    QString folded = name.toString();
    for (QChar& c : folded) {
        // Only ASCII A to Z are lowered, so other cased letters stay distinct names.
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

bool IsValidName(QStringView name)
{
    if (name.isEmpty() || name.front() == u' ' || name.back() == u' ')
        return false;
    for (QChar c : name) {
        // Rejects C0 controls and DEL; every character above 0x7F passes.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

const QString* TShell::Find(QStringView section, QStringView value) const
{
    const int s = Sections.Find(section);
    if (s < 0)
        return nullptr;
    const int v = Sections[s].Values.Find(value);
    return v < 0 ? nullptr : &Sections[s].Values[v].Text;
}

int AlignShell(TShell& target, const TShell& reference)
{
    int changes = 0;
    for (int s = 0; s < reference.Sections.Count(); ++s) {
        const TSection& from = reference.Sections[s];
        int t = target.Sections.Find(from.Name);
        if (t < 0) {
            t = target.Sections.Append(from.Name);
            ++changes;
        }
        TNamedList<TValue>& values = target.Sections[t].Values;
        for (int v = 0; v < from.Values.Count(); ++v) {
            if (values.Find(from.Values[v].Name) < 0) {
                // The text is copied only for added values; values already present keep the
                // target's text.
                values[values.Append(from.Values[v].Name)].Text = from.Values[v].Text;
                ++changes;
            }
        }
    }
    // t advances only when nothing is deleted, because Delete shifts later sections down.
    for (int t = 0; t < target.Sections.Count();) {
        const int s = reference.Sections.Find(target.Sections[t].Name);
        if (s < 0) {
            target.Sections.Delete(t);
            ++changes;
            continue;
        }
        TNamedList<TValue>& values = target.Sections[t].Values;
        for (int v = 0; v < values.Count();) {
            if (reference.Sections[s].Values.Find(values[v].Name) < 0) {
                values.Delete(v);
                ++changes;
            } else {
                ++v;
            }
        }
        ++t;
    }
    // A new section with two values counts 3: one section plus two values.
    return changes;
}

} // namespace Glossa
